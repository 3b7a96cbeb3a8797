// Choosing a package's unapply files by the per-user records and carrying
// them out, in a throwaway prefix: which installs an uninstall undoes, the
// questions it asks, the records it leaves, and another user's uninstall
// queued for that user with its records kept until it is carried out.
#include "foundation/regkey.h"
#include "install/applydecision.h"
#include "install/unapplychoice.h"
#include "install/userrecords.h"
#include "packagefiles/regapply.h"
#include "tests/install/installplay.h"
#include "tests/install/scriptedprompts.h"
#include "tests/support/outsidereg.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char ROOT[] = "C:\\ChoiceTests";
const char PACKAGE_PATH[] = "C:\\Packages\\Tool.exe";
const char ID[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";
const char UNINSTALL_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QX: {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}";

std::string At(const std::string& name)
{
    return std::string(ROOT) + "\\" + name;
}

// The chosen entries as "USER: ENTRY", the current user as "me".
std::vector<std::string> Entries(const std::vector<UNAPPLYENTRY>& chosen)
{
    std::vector<std::string> entries;
    for (const UNAPPLYENTRY& entry : chosen)
        entries.push_back((IsSameUser(entry.user, "") ? std::string("me") : LPCSTR(entry.user)) + ": "
                          + LPCSTR(entry.entry));
    return entries;
}

std::vector<std::string> List(int index, LPCSTR user, LPCSTR name)
{
    STRARRAY list;
    ReadRecordList(index, user, name, list);
    std::vector<std::string> texts;
    for (unsigned i = 0; i < list.size(); ++i)
        texts.push_back(list.GetText(static_cast<int>(i)));
    return texts;
}

class UnapplyChoiceTest : public testing::Test {
protected:
    void SetUp() override
    {
        TearDown();
        ASSERT_TRUE(CreateDirectoryA(ROOT, nullptr));
        m_request.packagePath = ID;
        m_request.showErrors = false;
    }
    void TearDown() override
    {
        RemoveDiskTree(ROOT);
        DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright");
        DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, UNINSTALL_KEY);
    }

    // One install of the package for user: it made file, and its unapply
    // file (named number) is recorded in user's list.
    std::string Install(LPCSTR user, int number, const std::string& file)
    {
        const std::string unapplyPath = At("Tool " + std::to_string(number) + ".QZR");
        INSTALLPLAY install(unapplyPath);
        install.MakeFile(At(file), "installed " + file);
        install.Keep();
        EXPECT_TRUE(RecordApply({PACKAGE_PATH, ID}, unapplyPath.c_str(), user));
        return unapplyPath;
    }

    std::vector<UNAPPLYENTRY> Choose(int expected, bool& nothingLeft)
    {
        std::vector<UNAPPLYENTRY> chosen;
        EXPECT_EQ(expected, ChooseUnapplyFiles(m_request, true, ID, chosen, nothingLeft));
        return chosen;
    }

    UNAPPLYREQUEST m_request;
    SCRIPTEDPROMPTS m_prompts{IDYES};
};

}  // namespace

TEST_F(UnapplyChoiceTest, WithoutAllOnlyTheNewestInstallIsUndoneWithAllEveryOneNewestFirst)
{
    for (const bool all : {false, true}) {
        SCOPED_TRACE(all ? "All" : "the last install");
        const std::string first = Install("", 0, "first.txt");
        const std::string second = Install("", 1, "second.txt");
        const std::string third = Install("", 2, "third.txt");
        m_request.all = all;
        bool nothingLeft = true;
        const std::vector<UNAPPLYENTRY> chosen = Choose(APPLY_OK, nothingLeft);
        const std::vector<std::string> expected = all
            ? std::vector<std::string>{"me: " + third, "me: " + second, "me: " + first}
            : std::vector<std::string>{"me: " + third};
        EXPECT_EQ(expected, Entries(chosen));
        EXPECT_EQ(all, nothingLeft);

        EXPECT_EQ(APPLY_OK, UnapplyEntries(m_request, chosen, nothingLeft));
        EXPECT_FALSE(Exists(At("third.txt")));
        EXPECT_FALSE(Exists(third));
        EXPECT_EQ(!all, Exists(At("first.txt")) && Exists(first));
        const std::vector<std::string> left = all ? std::vector<std::string>{} : std::vector<std::string>{first, second};
        EXPECT_EQ(left, List(RECORD_UNAPPLY_FILES, "", ID));
        TearDown();
        SetUp();
    }
}

TEST_F(UnapplyChoiceTest, NoRecordsGiveSixAndSayWhy)
{
    m_request.showErrors = true;
    bool nothingLeft = true;
    EXPECT_TRUE(Choose(APPLY_NO_ROLLBACK_INFO, nothingLeft).empty());
    ASSERT_EQ(1u, m_prompts.boxes.size());
    EXPECT_EQ(std::string("There is no uninstall information available for the file \"") + ID + ".\"",
              m_prompts.boxes[0].text);
}

// With show errors the question names the package as the uninstall list
// shows it; any answer but Yes, or Cancel in the prompt of a package
// installed more than once, changes nothing.
TEST_F(UnapplyChoiceTest, TheQuestionsDecide)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, &key));
    RegSetValueExA(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Tool 2.0"), 9);
    RegCloseKey(key);
    const std::string first = Install("", 0, "first.txt");
    m_request.showErrors = true;
    bool nothingLeft = false;
    {
        SCRIPTEDPROMPTS declining(IDNO);
        EXPECT_TRUE(Choose(APPLY_DECLINED, nothingLeft).empty());
        ASSERT_EQ(1u, declining.boxes.size());
        EXPECT_EQ("Are you certain you wish to uninstall the software \"Tool 2.0\"?", declining.boxes[0].text);
        EXPECT_TRUE(declining.asked.empty());
    }
    const std::string second = Install("", 1, "second.txt");
    m_prompts.unapplyAll = true;
    EXPECT_EQ(2u, Choose(APPLY_OK, nothingLeft).size());
    EXPECT_EQ(std::vector<std::string>{"Tool 2.0"}, m_prompts.asked);
    EXPECT_EQ((std::vector<std::string>{first, second}), List(RECORD_UNAPPLY_FILES, "", ID));
}

// Another user's install is not reversed from here: an unapply is queued
// for that user, once, and its record and unapply file stay until the
// queued unapply is carried out, which then takes the last record and the
// uninstall-list entry with it.
TEST_F(UnapplyChoiceTest, AnotherUsersUninstallIsQueuedAndItsRecordsGoWhenItIsCarriedOut)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_LOCAL_MACHINE, UNINSTALL_KEY, &key));
    RegSetValueExA(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Tool"), 5);
    RegCloseKey(key);
    const std::string own = Install("", 0, "own.txt");
    const std::string alices = Install("alice", 1, "alice.txt");
    for (int run = 0; run < 2; ++run) {
        bool nothingLeft = false;
        const std::vector<UNAPPLYENTRY> chosen = Choose(APPLY_OK, nothingLeft);
        EXPECT_EQ(APPLY_OK, UnapplyEntries(m_request, chosen, nothingLeft));
    }
    EXPECT_FALSE(Exists(At("own.txt")));
    EXPECT_TRUE(List(RECORD_UNAPPLY_FILES, "", ID).empty());
    EXPECT_EQ(std::vector<std::string>{alices}, List(RECORD_UNAPPLY_FILES, "alice", ID));
    EXPECT_TRUE(Exists(At("alice.txt")) && Exists(alices));
    SSTRARRAY pending;
    ListPendingEntries("alice", pending);
    ASSERT_EQ(1u, pending.size());
    STIME at;
    bool apply = true;
    STR path;
    ASSERT_TRUE(ParsePendingEntry(pending.GetText(0), at, apply, path));
    EXPECT_FALSE(apply);
    EXPECT_EQ(alices, LPCSTR(path));
    EXPECT_FALSE(QueryRegistryFromOutside(std::string("HKEY_LOCAL_MACHINE\\") + UNINSTALL_KEY).empty());

    // Alice logs on: her pending unapply runs with the unapply file as the path.
    UNAPPLYREQUEST pendingRun;
    pendingRun.packagePath = path;
    pendingRun.user = "alice";
    pendingRun.showErrors = false;
    bool nothingLeft = false;
    std::vector<UNAPPLYENTRY> chosen;
    ASSERT_EQ(APPLY_OK, ChooseUnapplyFiles(pendingRun, false, "", chosen, nothingLeft));
    EXPECT_EQ(APPLY_OK, UnapplyEntries(pendingRun, chosen, nothingLeft));
    EXPECT_FALSE(Exists(At("alice.txt")) || Exists(alices));
    EXPECT_TRUE(List(RECORD_UNAPPLY_FILES, "alice", ID).empty());
    EXPECT_TRUE(QueryRegistryFromOutside(std::string("HKEY_LOCAL_MACHINE\\") + UNINSTALL_KEY).empty());
}
