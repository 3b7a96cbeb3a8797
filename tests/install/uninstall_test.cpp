// Reversing unapply files in a throwaway prefix. Each test plays an install
// the way the install engine records it (files created, written over and
// deleted, folders made and removed, registry values set), writes the
// unapply file with the product's writer and reverses it; the machine is
// judged from outside: the file tree by the snapshot helper, the registry
// with reg.exe.
#include "foundation/findfile.h"
#include "install/applydecision.h"
#include "install/rebootrequest.h"
#include "install/uninstall.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/regapply.h"
#include "tests/install/installplay.h"
#include "tests/install/scriptedprompts.h"
#include "tests/support/machinefault.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/outsidereg.h"
#include "tests/support/prefixsnapshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char ROOT[] = "C:\\UninstallTests";
const char UNAPPLY_PATH[] = "C:\\UninstallTests.QZR";
const char KEY[] = "Software\\UninstallTests";
const char OUTSIDE_KEY[] = "HKEY_CURRENT_USER\\Software\\UninstallTests";

std::string At(const char* name)
{
    return std::string(ROOT) + "\\" + name;
}

class UninstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        TearDown();
        ASSERT_TRUE(CreateDirectoryA(ROOT, nullptr));
    }
    void TearDown() override
    {
        DeleteRegistryKeyTree(HKEY_CURRENT_USER, KEY);
        RemoveDiskTree(ROOT);
    }
    static PREFIXSNAPSHOT Snapshot() { return PREFIXSNAPSHOT::Take({ROOT}); }
    // The test's folder and key alone, read from outside.
    static std::string FilesAndKey()
    {
        const PREFIXSNAPSHOT files = PREFIXSNAPSHOT::TakeFiles({ROOT});
        std::string text;
        for (const std::string& entry : files.Entries())
            text += entry + "\n";
        return text + RegistryText(QueryRegistryFromOutside(OUTSIDE_KEY));
    }

    // What is there before the install: files it writes over and deletes, a
    // hidden folder it removes, a value it changes.
    static void PrepareMachine()
    {
        WriteDiskFile(At("replaced.txt"), "previous copy");
        WriteDiskFile(At("deleted.txt"), "deleted by the install");
        ASSERT_TRUE(CreateDirectoryA(At("removed").c_str(), nullptr));
        WriteDiskFile(At("removed\\inner.txt"), "inner");
        ASSERT_TRUE(SetFileAttributesA(At("removed").c_str(), FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN));
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, KEY, &key));
        RegSetValueExA(key, "Changed", 0, REG_SZ, reinterpret_cast<const BYTE*>("before"), 7);
        RegCloseKey(key);
        // Writing a family file reads the product's settings, whose key that
        // makes stays: it is not the install's change.
        INSTALLPLAY(UNAPPLY_PATH).Reopen();
    }
    static void PlayInstall(INSTALLPLAY& install)
    {
        install.MakeFolder(At("made"));
        install.MakeFolder(At("made\\deeper"));
        install.MakeFile(At("made\\deeper\\new.dll"), std::string(70000, 'n'));
        install.MakeFile(At("new.txt"), "installed");
        install.OverwriteFile(At("replaced.txt"), "installed copy, longer");
        install.RemoveFile(At("deleted.txt"));
        install.RemoveFolder(At("removed"), At("removed\\inner.txt"));
        install.SetValue(KEY, "Added", REG_DWORD, std::string("\x01\0\0\0", 4));
        install.SetValue(KEY, "Changed", REG_SZ, std::string("after", 6));
    }

    SCRIPTEDPROMPTS m_prompts;
};

}  // namespace

TEST_F(UninstallTest, AnInstallAndItsUninstallLeaveTheMachineAsItWas)
{
    PrepareMachine();
    const PREFIXSNAPSHOT before = Snapshot();
    INSTALLPLAY install(UNAPPLY_PATH);
    PlayInstall(install);
    ASSERT_NE("", Snapshot().DifferenceFrom(before));

    REBOOTREQUEST reboot;
    EXPECT_EQ(APPLY_OK, UnapplyPackageFile(install.Reopen(), nullptr, &reboot, nullptr, nullptr, true));
    EXPECT_EQ("", Snapshot().DifferenceFrom(before));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN, GetFileAttributesA(At("removed").c_str()));
    EXPECT_TRUE(m_prompts.boxes.empty());
}

// An uninstall that a failing change stops leaves undone what it undid, and
// run again it finishes the job: for every change it makes.
TEST_F(UninstallTest, AnUninstallStoppedByAFailureFinishesWhenRunAgain)
{
    PrepareMachine();
    const std::string before = FilesAndKey();
    unsigned changes = 0;
    {
        INSTALLPLAY install(UNAPPLY_PATH);
        PlayInstall(install);
        IWFILE& file = install.Reopen();
        MACHINEFAULT count;
        ASSERT_EQ(APPLY_OK, UnapplyPackageFile(file, nullptr, nullptr, nullptr, nullptr, true));
        changes = count.Changes();
    }
    ASSERT_EQ(before, FilesAndKey());
    ASSERT_GT(changes, 10u);
    MSGRECORDER boxes;
    for (unsigned n = 1; n <= changes; ++n) {
        INSTALLPLAY install(UNAPPLY_PATH);
        PlayInstall(install);
        IWFILE& file = install.Reopen();
        {
            MACHINEFAULT fault(n);
            UnapplyPackageFile(file, nullptr, nullptr, nullptr, nullptr, true);
        }
        EXPECT_EQ(APPLY_OK, UnapplyPackageFile(file, nullptr, nullptr, nullptr, nullptr, true)) << n;
        EXPECT_EQ(before, FilesAndKey()) << n;
    }
}

// What the person at the computer did after the install decides what the
// uninstall may touch.
TEST_F(UninstallTest, WhatTheUserChangedAfterTheInstallStays)
{
    const struct {
        const char* name;
        bool replaced;          // else created by the install
        const char* userWrites; // null: left as installed
        const char* expected;
    } cases[] = {
        {"created, unchanged", false, nullptr, "<missing>"},
        {"created, then changed", false, "the user's own text", "the user's own text"},
        {"replaced, unchanged", true, nullptr, "previous copy"},
        {"replaced, then changed", true, "the user's own text", "the user's own text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = At("file.txt");
        if (c.replaced)
            WriteDiskFile(path, "previous copy");
        INSTALLPLAY install(UNAPPLY_PATH);
        if (c.replaced)
            install.OverwriteFile(path, "installed copy");
        else
            install.MakeFile(path, "installed copy");
        if (c.userWrites)
            WriteDiskFile(path, c.userWrites);
        EXPECT_EQ(APPLY_OK, UnapplyPackageFile(install.Reopen(), nullptr, nullptr, nullptr, nullptr, true));
        EXPECT_EQ(c.expected, ReadDiskFile(path));
        DeleteFileA(path.c_str());
    }
}

TEST_F(UninstallTest, AFolderTheUserAddedToStaysWithWhatItHolds)
{
    INSTALLPLAY install(UNAPPLY_PATH);
    install.MakeFolder(At("made"));
    install.MakeFile(At("made\\installed.txt"), "installed");
    WriteDiskFile(At("made\\mine.txt"), "the user's");
    EXPECT_EQ(APPLY_OK, UnapplyPackageFile(install.Reopen(), nullptr, nullptr, nullptr, nullptr, true));
    EXPECT_FALSE(Exists(At("made\\installed.txt")));
    EXPECT_EQ("the user's", ReadDiskFile(At("made\\mine.txt")));
}

// A shared file that the install made and counted: it goes only when no
// count is left for it once the registry is back as it was.
TEST_F(UninstallTest, ACountedFileGoesOnlyWhenItsCountIsGone)
{
    for (const bool countedByOthers : {false, true}) {
        SCOPED_TRACE(countedByOthers ? "counted by another product too" : "counted by this install alone");
        const std::string path = At("shared.dll");
        INSTALLPLAY install(UNAPPLY_PATH);
        install.MakeFile(path, "shared code");
        install.SetValue(KEY, path.c_str(), REG_DWORD, std::string("\x01\0\0\0", 4));
        if (countedByOthers) {
            // Another product installs the same file later and counts it too.
            HKEY key = nullptr;
            ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyA(HKEY_CURRENT_USER, KEY, &key));
            const DWORD two = 2;
            RegSetValueExA(key, path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&two), 4);
            RegCloseKey(key);
        }
        EXPECT_EQ(APPLY_OK, UnapplyPackageFile(install.Reopen(), nullptr, nullptr, nullptr, nullptr, true));
        EXPECT_EQ(countedByOthers, Exists(path));
        EXPECT_EQ(countedByOthers ? 1u : 0u, QueryRegistryFromOutside(OUTSIDE_KEY).count("|" + path));
        DeleteFileA(path.c_str());
        DeleteRegistryKeyTree(HKEY_CURRENT_USER, KEY);
    }
}

// Records whose names lead out of their drive are neither deleted nor
// written: a crafted unapply file cannot reach other files.
TEST_F(UninstallTest, RecordsThatLeadOutsideTheirRootAreLeftAlone)
{
    WriteDiskFile("C:\\victim.txt", "not the package's");
    FINDFILE victim;
    ASSERT_TRUE(victim.FindFirst("C:\\victim.txt", FIND_ALL));
    INSTALLPLAY install(UNAPPLY_PATH);
    install.MakeFile(At("installed.txt"), "installed");
    CMPREC* folder = install.File().GetRecordTree()->EnsureFolderPath("C:\\UninstallTests", false);
    ASSERT_NE(nullptr, folder);
    CMPREC* up = folder->AddChild(new CMPREC("..", nullptr, -1, 0, CMPREC_FOLDER, FILE_ATTRIBUTE_DIRECTORY), false);
    ASSERT_NE(nullptr, up);
    // As a file the install created, with the victim's own time and size.
    ASSERT_NE(nullptr, up->AddChild(new CMPREC(victim.GetData(), "victim.txt"), false));
    EXPECT_EQ(APPLY_OK, UnapplyPackageFile(install.File(), nullptr, nullptr, nullptr, nullptr, true));
    EXPECT_EQ("not the package's", ReadDiskFile("C:\\victim.txt"));
    EXPECT_FALSE(Exists(At("installed.txt")));
    DeleteFileA("C:\\victim.txt");
}

TEST_F(UninstallTest, AFileThatCannotBeWrittenBackEndsTheReversal)
{
    WriteDiskFile(At("deleted.txt"), "deleted by the install");
    ASSERT_TRUE(CreateDirectoryA(At("made").c_str(), nullptr));
    WriteDiskFile(At("made\\deleted.txt"), "deleted too");
    INSTALLPLAY install(UNAPPLY_PATH);
    install.RemoveFile(At("made\\deleted.txt"));
    install.RemoveFile(At("deleted.txt"));
    // The folder becomes a file: nothing can be written into it.
    ASSERT_TRUE(RemoveDirectoryA(At("made").c_str()));
    WriteDiskFile(At("made"), "a file now");
    EXPECT_EQ(APPLY_INSTALL_ERROR, UnapplyPackageFile(install.Reopen(), nullptr, nullptr, nullptr, nullptr, true));
    ASSERT_EQ(1u, m_prompts.boxes.size());
    EXPECT_EQ("An error occurred attempting to write to the file \"" + At("made") + ".\"", m_prompts.boxes[0].text);
}
