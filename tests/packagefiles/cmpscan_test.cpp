/*
 * Checks which entries of a real folder turn into records when a CMPRECLIST scans it, and how
 * AddDiskPath adds a disk path to a record tree. The fixture makes the scratch folder before each
 * test and removes it afterwards, and both tests reach its entries through the shared folder path.
 * Scans are compared as one comma-joined string, so the order of the records counts as well as
 * their names.
 */
#include "foundation/sysfolders.h"
#include "packagefiles/cmprec.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A scratch folder holding a.txt, b.ini, c.dat and the folder sub.
class CmpRecScan : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = TEMPPATH();
        m_folder.AppendPathPart("cmpscan_test");
        CreateDirectoryA(m_folder, nullptr);
        for (const char* name : {"a.txt", "b.ini", "c.dat"})
            CloseHandle(CreateFileA(Path(name), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        CreateDirectoryA(Path("sub"), nullptr);
    }
    void TearDown() override
    {
        for (const char* name : {"a.txt", "b.ini", "c.dat"})
            DeleteFileA(Path(name));
        // RemoveDirectoryA removes only an empty folder, so the files and sub must go before the
        // scratch folder.
        RemoveDirectoryA(Path("sub"));
        RemoveDirectoryA(m_folder);
    }

    STR Path(const char* name) const
    {
        STR path(m_folder);
        path.AppendPathPart(name);
        return path;
    }

    static std::string Names(const CMPRECLIST& list)
    {
        std::string names;
        for (unsigned i = 0; i < list.size(); ++i)
            names += std::string(names.empty() ? "" : ",") + LPCSTR(list.GetAt(i)->GetName());
        return names;
    }

    STR m_folder;
};

} // namespace

TEST_F(CmpRecScan, MasksAndWantsChooseTheEntries)
{
    struct CASE {
        const char* masks;
        bool folders;
        bool files;
        const char* expected;
    };
    // The masks filter files only: sub is returned beside *.dat, and even for an empty mask,
    // whenever folders are wanted.
    const CASE cases[] = {
        {"*.txt,*.ini", false, true, "a.txt,b.ini"},
        {"*.dat", false, true, "c.dat"},
        {"*.dat", true, true, "c.dat,sub"},
        {"", true, false, "sub"},
        {"*.*", false, true, "a.txt,b.ini,c.dat"},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(Names(CMPRECLIST(m_folder, c.masks, c.folders, c.files, nullptr, nullptr, false)), c.expected)
            << c.masks << c.folders;

    // Declared before the list, so it outlives the record that points to it.
    CMPREC parent;
    CMPRECLIST marked(m_folder, "*.txt", false, true, nullptr, &parent, true);
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_TRUE(marked.GetAt(0)->IsDeleted());
    EXPECT_EQ(marked.GetAt(0)->GetParent(), &parent);
    EXPECT_EQ(marked.GetAt(0)->flags, CMPREC_FILE | CMPREC_DELETED);
}

TEST_F(CmpRecScan, AddDiskPathFollowsTheDiskAndUndoesAFailure)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    int made = 0;
    const STR disk = Path("sub");
    CMPREC* sub = top->AddDiskPath(disk, "Other\\Scratch\\sub", false, &made);
    ASSERT_NE(sub, nullptr);
    EXPECT_TRUE(sub->IsFolder());
    EXPECT_STREQ(sub->GetPath(false, false, false), "Other\\Scratch\\sub");

    // Neither none nor deeper exists on disk, so the call must fail without leaving a record for
    // none below sub.
    const STR missing = Path("sub\\none\\deeper");
    EXPECT_EQ(top->AddDiskPath(missing, "Other\\Scratch\\sub\\none\\deeper", false, &made), nullptr);
    EXPECT_EQ(made, 0);
    EXPECT_EQ(sub->GetChildCount(), 0);
}
