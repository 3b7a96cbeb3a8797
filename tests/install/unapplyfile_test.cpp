// Unapply files in a throwaway prefix: their names in the unapply folder,
// what each rollback mode keeps when a run succeeds or fails (a failed run
// is reversed at once from the file, registry changes included), and what a
// save that fails does.
#include "foundation/regkey.h"
#include "foundation/settings.h"
#include "install/unapplyfile.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/regapply.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/wkstnrq.h"
#include "tests/support/machinefault.h"
#include "tests/support/outsidereg.h"
#include "tests/support/prefixsnapshot.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const int GENERAL = 2;
const int DIRECTORIES = 4;
const char FOLDER[] = "C:\\Unapply";
const char TEST_KEY[] = "HKEY_CURRENT_USER\\Software\\UnapplyTests";

STR TestProduct()
{
    return "Unapply Tests";
}

// True for a folder as well as for a file. Any failure to read the attributes counts as absence.
bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Leaves an empty file and cuts an existing one to nothing. The ASSERT needs a void function, and
// when it fails it ends only this helper, not the test that called it.
void Touch(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    fclose(file);
}

// The uninstall's part that matters here: every registry rollback tree of
// the file undone.
class REGISTRYREVERSAL : public UNAPPLYREVERSAL {
public:
    // Answers true only when all four trees are there and each one is undone, so a missing tree
    // counts as a failed reversal. The count lets a test tell a run that was reversed from one
    // that had nothing to undo.
    bool Reverse(HWND, IWFILE& file, BASEYIELDER& yielder) override
    {
        ++calls;
        bool undone = true;
        // Root types 10-13 are the roots of bits 1, 2, 4 and 8.
        int rootType = 10;
        // Bit and root type advance together: ApplyValue's root bit 2 is the second pass, so its
        // undo is looked up in tree 11.
        for (DWORD bit = 1; bit <= 8; bit <<= 1, ++rootType) {
            REGHIERKEY* tree = file.GetRollbackRegistryTree(rootType);
            // The earlier result stands last in the condition so that a failure in one tree
            // doesn't keep the later trees from being undone.
            undone = (tree && RemoveRegistryRollback(*tree, bit, nullptr, &yielder, false)) && undone;
        }
        return undone;
    }
    int calls = 0;
};

// The package being installed: an empty package file.
std::unique_ptr<IWFILE> MakePackage(const char* path)
{
    CreateDirectoryA("C:\\Packages", nullptr);
    int result = 0;
    return std::unique_ptr<IWFILE>(
        OpenIWFile(nullptr, path, IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
}

// The package file lives as long as the fixture, while the unapply folder and the registry are
// reset by TearDown. Tests with several cases call TearDown themselves between cases, so it has to
// work when repeated or with nothing to clear, and must leave the package open.
class UnapplyFileTest : public testing::Test {
protected:
    ~UnapplyFileTest() override
    {
        // Closed before the delete, since Windows can refuse to delete a file that is still open.
        // The members are destroyed after this body, so the package object is still there to be
        // closed.
        m_packageFile->Close(nullptr, REPORT_SILENT);
        DeleteFileA("C:\\Packages\\Setup.exe");
    }
    void SetUp() override
    {
        SetSettingString(DIRECTORIES, "Unapply Folder", FOLDER);
        SetKeepSetting(1);
    }
    void TearDown() override
    {
        WIN32_FIND_DATAA found;
        // The search fails when a test never made the folder, and the file deletion is then
        // skipped.
        HANDLE find = FindFirstFileA("C:\\Unapply\\*", &found);
        if (find != INVALID_HANDLE_VALUE) {
            // The search also returns "." and "..", for which DeleteFileA just fails.
            do
                DeleteFileA((std::string(FOLDER) + "\\" + found.cFileName).c_str());
            while (FindNextFileA(find, &found));
            // The search handle has to be closed first, or it could hold the folder and keep it
            // from being removed.
            FindClose(find);
        }
        RemoveDirectoryA(FOLDER);
        DeleteRegistryKeyTree(HKEY_CURRENT_USER, "Software\\UnapplyTests");
        // Takes away what Record wrote under Users, so one test's records can't satisfy the checks
        // of another.
        DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright");
    }
    static void SetKeepSetting(DWORD keep) { CREGKEY(GENERAL, true, false).WriteDword("Keep Unapply Files", keep); }

    // Writes a value into the registry with file recording its undo.
    static void ApplyValue(UNAPPLYFILE& file)
    {
        REGHIERKEY diff;
        // The size 4 is the three letters of "new" and the terminating null.
        diff.FindKeyByPath("Software\\UnapplyTests", true)
            ->AddValueData("V", REG_SZ, 4, reinterpret_cast<const BYTE*>("new"));
        REGAPPLYRUN run;
        run.rootBit = 2;
        // This link makes the run record its undo in the file. Without it a failed run would have
        // nothing from which to take the value back.
        run.rollback = &file;
        ASSERT_TRUE(diff.Apply(run));
    }

    // Must stay declared before m_package: members are initialised in order of declaration, and
    // the reference is bound by dereferencing this pointer.
    const std::unique_ptr<IWFILE> m_packageFile = MakePackage("C:\\Packages\\Setup.exe");
    IWFILE& m_package = *m_packageFile;
    REGISTRYREVERSAL m_reversal;
    const PRODUCTNAMESWAP m_product{TestProduct};
};

}  // namespace

TEST_F(UnapplyFileTest, NamesCountUpFromThePackagesBaseName)
{
    CreateDirectoryA(FOLDER, nullptr);
    // The second case shows that the folder comes from the argument, not from the package's own
    // path. The third has a gap: with "Setup" and "Setup 2" taken, the answer is "Setup 1", so the
    // lowest free number is used, not the highest plus one. A null extension keeps the package's
    // own, as in Tool.pkg.
    const struct {
        std::vector<const char*> existing;
        const char* package;
        const char* extension;
        const char* expected;
    } cases[] = {
        {{}, "C:\\Packages\\Setup.exe", "QZR", "C:\\Unapply\\Setup.QZR"},
        {{"Setup.QZR", "Setup 1.QZR", "Setup 2.QZR"}, "D:\\Setup.exe", "QZR", "C:\\Unapply\\Setup 3.QZR"},
        {{"Setup.QZR", "Setup 2.QZR"}, "Setup.exe", "QZR", "C:\\Unapply\\Setup 1.QZR"},
        {{}, "C:\\Packages\\Tool.pkg", nullptr, "C:\\Unapply\\Tool.pkg"},
    };
    for (const auto& c : cases) {
        for (const char* name : c.existing)
            Touch(std::string(FOLDER) + "\\" + name);
        STR path;
        UNAPPLYFILE::NameUnapplyFile(path, c.package, FOLDER, c.extension);
        EXPECT_STREQ(c.expected, path) << c.package;
        // The names of one case would count as taken in the next. TearDown removes the folder too,
        // so it is made again.
        TearDown();
        CreateDirectoryA(FOLDER, nullptr);
    }
    // Starts with text in it, to show that a missing folder clears the path instead of leaving the
    // old value.
    STR path("left");
    UNAPPLYFILE::NameUnapplyFile(path, "Setup.exe", "C:\\No Such Folder", "QZR");
    EXPECT_STREQ("", path);
    UNAPPLYFILE::NameUnapplyFile(path, "Setup.exe", "", "QZR");
    EXPECT_STREQ("", path);
}

TEST_F(UnapplyFileTest, ThreeKeptInstallsGiveThreeFiles)
{
    // Nothing is cleaned up between the passes: each kept file takes a name, which pushes the next
    // install to the following number.
    for (const char* expected : {"C:\\Unapply\\Setup.QZR", "C:\\Unapply\\Setup 1.QZR", "C:\\Unapply\\Setup 2.QZR"}) {
        UNAPPLYFILE file(nullptr, true, "", m_package, false, ROLLBACK_KEEP, nullptr, nullptr, &m_reversal);
        ASSERT_TRUE(file.IsOk());
        EXPECT_STREQ(expected, file.GetPath());
        EXPECT_TRUE(file.Finish(true, true));
        EXPECT_TRUE(Exists(expected));
    }
}

// Each rollback mode and setting, after a run that succeeded or failed: is
// the file kept, is the run reversed, and what does Finish answer.
TEST_F(UnapplyFileTest, FinishKeepsOrReversesByModeAndOutcome)
{
    // With NoRollback the file is still made in the unapply folder, because a failing run needs it
    // for its reversal; only success drops it. NoRollbackInfo does the same with a temporary file.
    // On failure the mode makes no difference: the run is reversed and the file goes.
    const struct {
        const char* name;
        int mode;
        DWORD keepSetting;
        bool success;
        bool inFolder;   // made in the unapply folder, else a temporary file
        bool kept;
        bool reversed;
    } cases[] = {
        {"keep, success", ROLLBACK_KEEP, 0, true, true, true, false},
        {"NoRollback, success", ROLLBACK_NONE, 1, true, true, false, false},
        {"NoRollbackInfo, success", ROLLBACK_NO_INFO, 1, true, false, false, false},
        {"as the setting (keep), success", ROLLBACK_SETTING, 1, true, true, true, false},
        {"as the setting (do not keep), success", ROLLBACK_SETTING, 0, true, true, false, false},
        {"keep, failure", ROLLBACK_KEEP, 1, false, true, false, true},
        {"NoRollback, failure", ROLLBACK_NONE, 1, false, true, false, true},
        {"as the setting, failure", ROLLBACK_SETTING, 1, false, true, false, true},
        {"NoRollbackInfo, failure", ROLLBACK_NO_INFO, 1, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetKeepSetting(c.keepSetting);
        // The reversal object is shared by all cases, so the count starts again for each.
        m_reversal.calls = 0;
        UNAPPLYFILE file(nullptr, true, "", m_package, false, c.mode, nullptr, nullptr, &m_reversal);
        ASSERT_TRUE(file.IsOk());
        ASSERT_NE(nullptr, file.GetFamilyFile());
        EXPECT_EQ(!c.inFolder, file.IsTemporary());
        EXPECT_EQ(c.inFolder, Exists("C:\\Unapply\\Setup.QZR"));
        // Copied before Finish, so that the later check looks for the same file whatever Finish
        // does with the object.
        const std::string path = static_cast<LPCSTR>(file.GetPath());
        EXPECT_TRUE(Exists(path));
        ApplyValue(file);
        // The answer is the outcome of the run, not of the reversal: a failed run that was undone
        // completely still gives false.
        EXPECT_EQ(c.success, file.Finish(true, c.success));
        EXPECT_EQ(c.kept, Exists(path));
        EXPECT_EQ(c.reversed ? 1 : 0, m_reversal.calls);
        const auto registry = QueryRegistryFromOutside(TEST_KEY);
        // Entries are written as subkey, bar, value name; the value lies directly in the test key,
        // so nothing stands before the bar.
        EXPECT_EQ(c.reversed ? 0u : 1u, registry.count("|V"));
        // A kept Setup.QZR would make the next temporary-file case find a file in the folder, and
        // a value left behind would look like one that was not reversed.
        TearDown();
    }
}

// A kept file that cannot be saved would leave the run's changes without
// their undo: the run is reversed and fails.
TEST_F(UnapplyFileTest, AFailedSaveReversesTheRun)
{
    UNAPPLYFILE file(nullptr, true, "", m_package, false, ROLLBACK_KEEP, nullptr, nullptr, &m_reversal);
    ApplyValue(file);
    {
        // Set up only after the value is applied, so the recording succeeds and the failure falls
        // within Finish. The scope ends before the machine is examined.
        MACHINEFAULT fault(1, MCHANGE_FILE_DATA, ERROR_DISK_FULL, true);
        EXPECT_FALSE(file.Finish(true, true));
    }
    EXPECT_EQ(1, m_reversal.calls);
    // The whole key has to be gone, not only the value, since the run created both.
    EXPECT_TRUE(QueryRegistryFromOutside(TEST_KEY).empty());
    EXPECT_FALSE(Exists("C:\\Unapply\\Setup.QZR"));
}

TEST_F(UnapplyFileTest, RecordNamesTheFileOnlyWhenItStays)
{
    {
        UNAPPLYFILE file(nullptr, true, "", m_package, false, ROLLBACK_KEEP, nullptr, nullptr, &m_reversal);
        ASSERT_TRUE(file.Finish(true, true));
        ASSERT_TRUE(file.Record());
    }
    {
        // With this mode the file is temporary and gone after Finish, so Record has a time to
        // write for alice but no file to name.
        UNAPPLYFILE file(nullptr, true, "", m_package, true, ROLLBACK_NO_INFO, "alice", nullptr, &m_reversal);
        ASSERT_TRUE(file.Finish(true, true));
        ASSERT_TRUE(file.Record());
    }
    // Named by the package's file id.
    const std::string id = static_cast<LPCSTR>(RecordedPackageOf(m_package).id);
    ASSERT_EQ(36u, id.size());
    auto records = QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright\\Users");
    EXPECT_EQ("REG_MULTI_SZ C:\\Unapply\\Setup.QZR", records["<common>\\Unapply Files|" + id]);
    EXPECT_EQ("REG_MULTI_SZ " + id, records["<common>\\File Identifiers|C:\\Packages\\Setup.exe"]);
    EXPECT_EQ(1u, records.count("<common>\\Apply Times|" + id));
    EXPECT_EQ(1u, records.count("alice\\Apply Times|" + id));
    EXPECT_EQ(0u, records.count("alice\\Unapply Files"));
}

TEST_F(UnapplyFileTest, AUserFileOfAPseudoUserIsRefused)
{
    // The user's name becomes a key under Users, beside "<common>". A name in angle brackets could
    // meet such a reserved key, and a backslash would lead into a nested one.
    for (const char* user : {"<common>", "<pending>", "DOMAIN\\alice"}) {
        UNAPPLYFILE file(nullptr, true, "", m_package, true, ROLLBACK_KEEP, user, nullptr, &m_reversal);
        EXPECT_FALSE(file.IsOk()) << user;
        EXPECT_EQ(nullptr, file.GetFamilyFile()) << user;
    }
}

// Whichever change of a run fails (the unapply file's making, writing or
// saving, a registry change), a run that fails leaves the registry and the
// unapply folder as they were.
TEST_F(UnapplyFileTest, AFaultAtAnyChangeOfARunLeavesNothingWhenTheRunFails)
{
    // Made before the snapshot, so that the folder itself is not counted as a difference when a
    // failed run leaves it in place.
    CreateDirectoryA(FOLDER, nullptr);
    const PREFIXSNAPSHOT filesBefore = PREFIXSNAPSHOT::TakeFiles({FOLDER});
    const auto registryBefore = QueryRegistryFromOutside(TEST_KEY);
    // One whole install. A file that could not be made ends it before the registry is touched;
    // otherwise the result of Apply goes to Finish, which reverses at once if it is false. The
    // file object is destroyed before the caller compares anything.
    auto run = [&]() {
        UNAPPLYFILE file(nullptr, true, "", m_package, false, ROLLBACK_KEEP, nullptr, nullptr, &m_reversal);
        if (!file.IsOk())
            return false;
        REGHIERKEY diff;
        diff.FindKeyByPath("Software\\UnapplyTests\\Made", true)
            ->AddValueData("V", REG_SZ, 4, reinterpret_cast<const BYTE*>("new"));
        REGAPPLYRUN apply;
        apply.rootBit = 2;
        apply.rollback = &file;
        const bool applied = diff.Apply(apply);
        return file.Finish(true, applied);
    };
    unsigned changes = 0;
    {
        // A first run without a fault counts the changes, which sets how far the loop below goes.
        MACHINEFAULT count;
        ASSERT_TRUE(run());
        changes = count.Changes();
    }
    ASSERT_GE(changes, 5u);
    unsigned failedRuns = 0;
    for (unsigned n = 1; n <= changes; ++n) {
        SCOPED_TRACE("change " + std::to_string(n));
        // Clears what the counting run or the previous pass kept, so that each pass starts from
        // the state of the two snapshots.
        TearDown();
        CreateDirectoryA(FOLDER, nullptr);
        bool succeeded = false;
        {
            MACHINEFAULT fault(n, MCHANGE_REGISTRY | MCHANGE_FILE | MCHANGE_FILE_DATA);
            succeeded = run();
        }
        // A run may get through in spite of the fault, and its changes then rightly stay. Only
        // failed runs have to match the state before.
        if (succeeded)
            continue;
        ++failedRuns;
        EXPECT_EQ(RegistryText(registryBefore), RegistryText(QueryRegistryFromOutside(TEST_KEY)));
        EXPECT_EQ("", PREFIXSNAPSHOT::TakeFiles({FOLDER}).DifferenceFrom(filesBefore));
    }
    // Without this the test would pass even if no fault ever stopped a run and nothing was
    // compared.
    EXPECT_GT(failedRuns, 0u);
}

// The common file carries the package's reboot settings; the user file does
// not.
TEST_F(UnapplyFileTest, TheCommonFileTakesThePackagesRebootSettings)
{
    m_package.GetRequirements()->SetRebootMode(REBOOT_FORCED);
    m_package.GetRequirements()->SetRebootPrompt(false);
    m_package.GetRequirements()->SetRebootMessage("Setup restarts the computer.");
    // Both passes give the name "alice", so the flag alone decides which kind of file is made.
    for (bool userFile : {false, true}) {
        SCOPED_TRACE(userFile ? "user file" : "common file");
        {
            UNAPPLYFILE file(nullptr, true, "", m_package, userFile, ROLLBACK_KEEP, "alice", nullptr, &m_reversal);
            ASSERT_TRUE(file.Finish(true, true));
        }
        int result = 0;
        std::unique_ptr<IWFILE> written(
            OpenIWFile(nullptr, "C:\\Unapply\\Setup.QZR", IWMODE_READ, REPORT_SILENT, result, nullptr, true, 0));
        ASSERT_TRUE(written);
        const WKSTNRQ& requirements = *written->GetRequirements();
        EXPECT_EQ(userFile ? REBOOT_NONE : REBOOT_FORCED, requirements.GetRebootMode());
        // The package's prompt was switched off above, so false means the setting was carried
        // over; the user file shows true.
        EXPECT_EQ(userFile, requirements.GetRebootPrompt());
        EXPECT_STREQ(userFile ? "" : "Setup restarts the computer.", requirements.GetRebootMessage());
        // Closed and released before TearDown, which has to delete this file: if it stayed, the
        // second pass would write "Setup 1.QZR" and the test would read the old one again.
        written->Close(nullptr, REPORT_SILENT);
        written.reset();
        TearDown();
        SetUp();
    }
}
