// Making packages with what this layer knows of shortcuts: a picture keeps
// each link as a shortcut record with its description, a compare takes a
// link only when its description changed, and the package makes the link
// again. And the round trip on this throwaway prefix: pictures of
// HKEY_CURRENT_USER and of a folder tree before and after a program is set
// up by hand, compared into a package that a reader written from the byte
// layouts alone reads back.
#include "foundation/inifile.h"
#include "foundation/inirules.h"
#include "install/shtct.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"
#include "tests/fixtures/packagereader.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/seamswap.h"
#include "tests/support/textfilerules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for both tests: m_tree is the folder being pictured, and m_files holds the pictures, the
// package and the extracted link, so that making them does not change what the next picture sees.
class PackageMakingLinksTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Shell links are COM objects, so COM is started on this thread before a link is made or
        // read; TearDown ends it after the hooks are put back.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // The hooks in force are saved and an empty set takes their place, so that
        // UseShortcutRecords does not build on what an earlier test left.
        m_previous = SetShortcutHooks(SHORTCUTHOOKS());
        UseShortcutRecords();
    }
    void TearDown() override
    {
        SetShortcutHooks(m_previous);
        CoUninitialize();
    }

    std::unique_ptr<IWFILE> Open(const std::string& name, int mode)
    {
        // The result code is dropped: callers judge the open by whether the pointer is null.
        int result = -1;
        return std::unique_ptr<IWFILE>(OpenIWFile(nullptr, m_files.Path(name).c_str(), mode, REPORT_SHOW, result,
                                                  nullptr, false, IWKIND_PACKAGE));
    }

    // Path("") ends with a backslash, which is cut off here for the picture's options; the round
    // trip adds it again to build record paths.
    std::string TreeFolder() const { return m_tree.Path("").substr(0, m_tree.Path("").size() - 1); }

    // The tree, and with registry HKEY_CURRENT_USER too.
    std::unique_ptr<IWFILE> Picture(const std::string& name, bool registry = false)
    {
        CMPDESCS options;
        options.InsertSorted(std::unique_ptr<LEITEM>(
            new CMPDESC(TreeFolder().c_str(), "", true, true, CMPDESC_ALL_SYSTEMS, false, true)));
        if (registry)
            options.InsertSorted(std::unique_ptr<LEITEM>(new CMPDESC(
                GetRootName(ROOT_REGISTRY_CURRENT_USER), "", false, false, CMPDESC_ALL_SYSTEMS, false, true)));
        std::unique_ptr<IWFILE> picture = Open(name, IWMODE_CREATE);
        EXPECT_TRUE(picture && picture->TakePicture(nullptr, options, nullptr, nullptr));
        return picture;
    }

    void Write(const std::string& name, const std::string& bytes) const { m_tree.Write(name, bytes); }

    void MakeLink(const std::string& name, const char* arguments)
    {
        // Target and description are the same for all links made here, so two links differ by
        // their arguments alone.
        SHTCT link;
        link.m_targetPath = "C:\\windows\\notepad.exe";
        link.m_arguments = arguments;
        link.m_description = "Tool";
        ASSERT_TRUE(link.CreateLink(m_tree.Path(name).c_str(), false, nullptr, nullptr));
    }

    // A later last-write time, the file's bytes left as they are.
    void Touch(const std::string& name)
    {
        const HANDLE file = CreateFileA(m_tree.Path(name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        FILETIME time;
        GetFileTime(file, nullptr, nullptr, &time);
        // The two halves are joined because the hour added below, 36,000,000,000 units of 100 ns,
        // is more than 32 bits hold; adding it to the low half alone would lose the carry.
        ULARGE_INTEGER at{{time.dwLowDateTime, time.dwHighDateTime}};
        at.QuadPart += 36000000000ULL;
        time = FILETIME{at.LowPart, at.HighPart};
        SetFileTime(file, nullptr, nullptr, &time);
        CloseHandle(file);
    }

    TEMPFOLDER m_tree;
    TEMPFOLDER m_files;
    MSGRECORDER m_boxes;
    SHORTCUTHOOKS m_previous;
};

TEST_F(PackageMakingLinksTest, ALinkCountsWhenItsDescriptionChanged)
{
    MakeLink("same.lnk", "-same");
    MakeLink("changed.lnk", "-old");
    std::unique_ptr<IWFILE> before = Picture("before.exe");
    const CMPREC* pictured = before->GetRecordTree()->FindByPath(m_tree.Path("changed.lnk").c_str(), true, false);
    ASSERT_TRUE(pictured);
    EXPECT_TRUE(pictured->flags & CMPREC_SHORTCUT);

    // Both links now have a later time, but same.lnk keeps its bytes while changed.lnk gets new
    // arguments. A compare by time would take both.
    Touch("same.lnk");
    MakeLink("changed.lnk", "-new");
    std::unique_ptr<IWFILE> after = Picture("after.exe");
    std::unique_ptr<IWFILE> package = Open("package.exe", IWMODE_CREATE);
    ASSERT_TRUE(package->FindChanges(nullptr, *before, after.get(), nullptr, nullptr, true, true, false));
    package = Open("package.exe", IWMODE_READ);
    // The reading object is opened before the assignment destroys the one that created
    // package.exe, so for a moment both exist on the same file.
    ASSERT_TRUE(package);
    EXPECT_FALSE(package->GetRecordTree()->FindByPath(m_tree.Path("same.lnk").c_str(), true, true));
    const CMPREC* record = package->GetRecordTree()->FindByPath(m_tree.Path("changed.lnk").c_str(), true, false);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->flags & CMPREC_SHORTCUT);
    SHTCT stored;
    // Reads the description out of the package's record, before any link is made from it; the
    // extraction below then checks the way back to a real link file.
    ASSERT_TRUE(ReadShortcutRecord(*package, nullptr, *record, stored));
    EXPECT_STREQ("-new", stored.m_arguments);

    const std::string made = m_files.Path("made.lnk");
    // Starts at -1 so that the 0 expected below must have been set by ExtractRecord.
    int code = -1;
    ASSERT_TRUE(package->ExtractRecord(nullptr, *record, made.c_str(), nullptr, code));
    EXPECT_EQ(0, code);
    SHTCT read;
    ASSERT_TRUE(ReadShortcutFile(made.c_str(), read, false));
    EXPECT_STREQ("-new", read.m_arguments);
    EXPECT_STREQ("Tool", read.m_description);
}

const char ROUND_TRIP_KEY[] = "Software\\RoundTrip";

void SetValue(LPCSTR key, LPCSTR name, DWORD type, const void* data, DWORD size)
{
    // RegCreateKeyExA opens the key or makes it with its missing parents, so the same helper
    // serves for the first value, later changes and the subkey.
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened,
                                             nullptr));
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExA(opened, name, 0, type, static_cast<const BYTE*>(data), size));
    RegCloseKey(opened);
}

void SetText(LPCSTR key, LPCSTR name, DWORD type, const std::string& text)
{
    // The size counts the terminating null, as the registry expects of strings: "same" is stored
    // as 5 bytes.
    SetValue(key, name, type, text.c_str(), DWORD(text.size() + 1));
}

std::string Noise(size_t n, DWORD seed)
{
    std::string bytes(n, '\0');
    for (char& b : bytes) {
        // The same length and seed give the same bytes, so expected contents are made again
        // instead of being kept. The product wraps at 32 bits. From seed 1 the first state is
        // 1103527590, and bits 16 to 23 of it give the byte 198.
        seed = seed * 1103515245 + 12345;
        b = char(seed >> 16);
    }
    return bytes;
}

std::string AsText(const fixtures::BYTEVEC& bytes)
{
    // Built from the range, not from a C string, so zero bytes inside the data survive the
    // comparison.
    return std::string(bytes.begin(), bytes.end());
}

const REGHIERVAL* FindValue(REGHIERKEY* tree, LPCSTR key, LPCSTR name)
{
    // A missing tree, key or value comes back as null, which lets the test check for absence as
    // well as presence.
    REGHIERKEY* found = tree ? tree->FindKeyByPath(key, false) : nullptr;
    return found ? found->FindValueByName(name, nullptr) : nullptr;
}

TEST_F(PackageMakingLinksTest, RoundTripOfAProgramSetUpByHand)
{
    TEXTFILERULES rules;
    // The swap points to rules, which is therefore declared first and outlives it.
    const INIRULESSWAP rulesInUse(&rules);
    // One file for each outcome: untouched, replaced, deleted, an INI file with one changed entry,
    // and a batch file that gains a line.
    Write("kept.txt", "kept");
    Write("changed.bin", Noise(5000, 1));
    Write("gone.txt", "gone");
    Write("app.ini", "[Main]\r\nKeep=1\r\nColour=red\r\n");
    Write("autoexec.bat", "@echo off\r\n");
    SetText(ROUND_TRIP_KEY, "Kept", REG_SZ, "same");
    const DWORD one = 1, two = 2;
    SetValue(ROUND_TRIP_KEY, "Changed", REG_DWORD, &one, 4);
    SetText(ROUND_TRIP_KEY, "Removed", REG_SZ, "bye");
    std::unique_ptr<IWFILE> before = Picture("before.exe", true);

    // The program, set up by hand.
    Write("new.bin", Noise(30000, 2));
    Write("small.txt", "a short text file of a few words, imploded when stored");
    Write("changed.bin", Noise(6000, 3));
    DeleteFileA(m_tree.Path("gone.txt").c_str());
    Write("app.ini", "[Main]\r\nKeep=1\r\nColour=blue\r\n");
    Write("autoexec.bat", "@echo off\r\nset TOOL=c:\\tool\r\n");
    MakeLink("tool.lnk", "-run");
    SetValue(ROUND_TRIP_KEY, "Changed", REG_DWORD, &two, 4);
    const BYTE binary[] = {1, 2, 3};
    SetValue(ROUND_TRIP_KEY, "Binary", REG_BINARY, binary, sizeof binary);
    // 9 bytes are "one" and "two" with a null after each, plus the literal's own null, which ends
    // the list.
    SetValue(ROUND_TRIP_KEY, "List", REG_MULTI_SZ, "one\0two\0", 9);
    SetText(ROUND_TRIP_KEY, "Path", REG_EXPAND_SZ, "%WINDIR%\\tool");
    SetText((std::string(ROUND_TRIP_KEY) + "\\Sub").c_str(), "V", REG_SZ, "sub");
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, ROUND_TRIP_KEY, 0, KEY_ALL_ACCESS, &key));
    RegDeleteValueA(key, "Removed");
    RegCloseKey(key);
    std::unique_ptr<IWFILE> after = Picture("after.exe", true);

    std::unique_ptr<IWFILE> package = Open("package.exe", IWMODE_CREATE);
    ASSERT_TRUE(package->FindChanges(nullptr, *before, after.get(), nullptr, nullptr, true, true, false));
    package.reset();

    // Read back from the bytes alone.
    const std::string bytes = TEMPFOLDER::Read(m_files.Path("package.exe"));
    const fixtures::BYTEVEC file(bytes.begin(), bytes.end());
    fixtures::PACKAGEVIEW view;
    std::string error;
    ASSERT_TRUE(fixtures::ReadPackage(file, view, error)) << error;
    // Lists what the package holds, so that a failed expectation below shows the paths and
    // deletions found instead.
    std::string listed;
    for (size_t i = 0; i < view.paths.size(); ++i)
        listed += view.paths[i] + ((view.records[i].flags & 0x40) ? " (deleted)\n" : "\n");
    SCOPED_TRACE(listed);
    // Returns the content as text, or a marker that tells a missing record from one that has no
    // data. An unchanged file should give the first, a deleted one the second.
    const auto data = [&](const std::string& path, bool deleted) {
        const int index = fixtures::FindRecord(view, path, deleted);
        fixtures::BYTEVEC content;
        if (index < 0)
            return std::string("<no record>");
        return fixtures::ReadRecordBytes(file, view, index, content) ? AsText(content) : "<no data>";
    };
    const std::string tree = TreeFolder() + "\\";
    EXPECT_EQ(Noise(30000, 2), data(tree + "new.bin", false));
    EXPECT_EQ("a short text file of a few words, imploded when stored", data(tree + "small.txt", false));
    EXPECT_EQ(Noise(6000, 3), data(tree + "changed.bin", false));
    EXPECT_EQ("<no record>", data(tree + "kept.txt", false));
    EXPECT_EQ("<no data>", data(tree + "gone.txt", true));
    const std::string ini = data(tree + "app.ini", false);
    EXPECT_NE(std::string::npos, ini.find("Colour=blue")) << ini;
    // Keep has the same value in both pictures, so the record must carry the changed entry and not
    // the whole INI file.
    EXPECT_EQ(std::string::npos, ini.find("Keep")) << ini;
    EXPECT_NE(std::string::npos, data(tree + "autoexec.bat", false).find("set TOOL=c:\\tool"));
    const int link = fixtures::FindRecord(view, tree + "tool.lnk", false);
    // Must stop the test here: an index of -1 turned into size_t would read far outside the
    // records.
    ASSERT_GE(link, 0);
    EXPECT_TRUE(view.records[size_t(link)].flags & 0x10);
    // The root's name serves as the record path, and two records share it: the one not marked
    // deleted holds added and changed values, the deleted one holds removed values.
    const std::string registry = GetRootName(ROOT_REGISTRY_CURRENT_USER);
    const std::string changes = data(registry, false);
    // A search for names in the raw data shows presence only; types and values are checked through
    // the registry trees further down.
    for (const char* name : {"Changed", "Binary", "List", "Path", "Sub"})
        EXPECT_NE(std::string::npos, changes.find(name)) << name;
    EXPECT_EQ(std::string::npos, changes.find("Kept"));
    EXPECT_NE(std::string::npos, data(registry, true).find("Removed"));

    // The registry pictures as this system reads them: each value's type.
    package = Open("package.exe", IWMODE_READ);
    ASSERT_TRUE(package);
    // The true here asks for the tree of added values; the same call with false, below, gives the
    // removed ones.
    REGHIERKEY* added = package->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, true, nullptr, false);
    const struct {
        LPCSTR name;
        DWORD type;
    } types[] = {{"Changed", REG_DWORD}, {"Binary", REG_BINARY}, {"List", REG_MULTI_SZ}, {"Path", REG_EXPAND_SZ}};
    for (const auto& t : types) {
        const REGHIERVAL* value = FindValue(added, ROUND_TRIP_KEY, t.name);
        ASSERT_TRUE(value) << t.name;
        EXPECT_EQ(t.type, value->GetDataType()) << t.name;
    }
    EXPECT_EQ(2u, *reinterpret_cast<const DWORD*>(FindValue(added, ROUND_TRIP_KEY, "Changed")->GetData()));
    EXPECT_TRUE(FindValue(added, (std::string(ROUND_TRIP_KEY) + "\\Sub").c_str(), "V"));
    REGHIERKEY* removed = package->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, false, nullptr, false);
    EXPECT_TRUE(FindValue(removed, ROUND_TRIP_KEY, "Removed"));
    // A changed value appears with its new data, 2, among the added ones, and its old data is not
    // listed as a removal.
    EXPECT_FALSE(FindValue(removed, ROUND_TRIP_KEY, "Changed"));
}

} // namespace
