/*
 * Calls the exports of iwinstlb.dll by name and judges them by what they leave in the call record,
 * on disk and in the registry. Inputs go in as named variables or as the parameter text, and
 * answers come back in a variable of the same record. The return value expected here is 0 even
 * where a request is refused, so it mainly tells that the export was found. Most suite names are
 * aliases of one fixture; each suite still loads the DLL at its start and frees it at its end.
 */
#include "tests/instlib/iwinstlbfixture.h"

#include "tests/foundation/diskfixture.h"

#include <string>
#include <vector>

namespace {

using std::string;

const char* const EXPORT_NAMES[] = {
    "IWSrvcInst",    "IWSrvcStts",    "KDSrvcInst",    "KDSrvcStts",     "IWSrvcUninst",   "ShellUninst",
    "IWCheckCom",    "IWCheckRules",  "IWCheckRules2", "IWCheckRules3",  "IWCheckRules4",  "IWCheckRules5",
    "IWCheckRules6", "IWCheckRules7", "IWCheckRules8", "IWCheckRules9",  "IWCheckRules10", "IWCheckRules11",
    "IWCheckRules12", "IWCheckFileVer", "KillUninstall", "ExpandPath",
};

using IWINSTLBEXPORTS = IWINSTLB;

TEST_F(IWINSTLBEXPORTS, EveryExportIsThereUnderBothNames)
{
    // Guards the table itself: a name dropped from it would otherwise go unnoticed, as the loop
    // checks just what is listed.
    EXPECT_EQ(22u, sizeof EXPORT_NAMES / sizeof EXPORT_NAMES[0]);
    for (LPCSTR name : EXPORT_NAMES) {
        // The decorated form is that of a 32-bit stdcall function whose arguments take 4 bytes,
        // here the one record pointer: "_ExpandPath@4". Both names must lead to the same address.
        const string decorated = string("_") + name + "@4";
        const EXPORT plain = Find(name);
        EXPECT_NE(nullptr, plain) << name;
        EXPECT_EQ(plain, Find(decorated.c_str())) << decorated;
    }
}

TEST_F(IWINSTLBEXPORTS, ServiceMessagesComeFromTheLibrarysOwnStringTable)
{
    char text[128] = {};
    EXPECT_GT(LoadStringA(Module(), 950, text, sizeof text), 0);
    EXPECT_STREQ("The %s service could not be installed.", text);
    EXPECT_GT(LoadStringA(Module(), 951, text, sizeof text), 0);
    EXPECT_STREQ("The %s service could not be removed.", text);
}

using IWINSTLBVERSIONS = IWINSTLB;

TEST_F(IWINSTLBVERSIONS, FileVersionAndOriginalName)
{
    struct CASE {
        LPCSTR file;
        LPCSTR minimum;
        LPCSTR original;
        LPCSTR answer;
    };
    const CASE cases[] = {
        {"ver4_0.dll", "4.0", "", "1"},
        {"ver4_1.dll", "4.0", "", "1"},
        {"ver3_99.dll", "4.0", "", "0"},
        {"ver3_99.dll", "", "", "1"},
        {"ver4_1.dll", "4 1 0 0", "", "1"},
        {"ver4_1.dll", "4.2", "", "0"},
        {"ver4_1.dll", "4.1.0.1", "", "0"},
        {"ver4_1.dll", "4.0", "testctl.dll", "1"},
        {"ver4_1.dll", "4.0", "OTHER.DLL", "0"},
        {"ver3_99.dll", "", "OTHER.DLL", "0"},
        {"novers.dll", "", "", "0"},
        {"missing.dll", "", "", "0"},
    };
    for (const CASE& c : cases) {
        TESTRECORD record;
        record.Add("CHECKFILENAME", TestProgramFolder() + c.file).Add("CHECKFILEVER", c.minimum);
        // The answer starts as "x", which is neither result, so an export that wrote nothing would
        // fail the check.
        record.Add("CHECKFILEORIG", c.original).Add("CHECKFILERES", "x");
        EXPECT_EQ(0u, Call("IWCheckFileVer", record)) << c.file;
        EXPECT_EQ(c.answer, record.Value("CHECKFILERES")) << c.file << " " << c.minimum << " " << c.original;
        // The answer replaced "x" in its slot; a fifth variable would mean it was added beside it.
        EXPECT_EQ(4u, record.Count());
    }
}

TEST_F(IWINSTLBVERSIONS, MissingInputsReadAsEmptyAndTheAnswerIsAdded)
{
    TESTRECORD record;
    record.Add("CHECKFILENAME", TestProgramFolder() + "ver3_99.dll");
    EXPECT_EQ(0u, Call("IWCheckFileVer", record));
    EXPECT_EQ("1", record.Value("CHECKFILERES"));
    // The file name given and the answer added make two; the absent minimum and original name are
    // not stored.
    EXPECT_EQ(2u, record.Count());
    EXPECT_TRUE(record.Untouched());
}

TEST_F(IWINSTLBVERSIONS, AFullRecordGetsNoAnswer)
{
    // The file name takes the only slot. The call still returns 0, so a caller learns of the lost
    // answer only from the record.
    TESTRECORD record(1);
    record.Add("CHECKFILENAME", TestProgramFolder() + "ver4_0.dll");
    EXPECT_EQ(0u, Call("IWCheckFileVer", record));
    EXPECT_EQ("<unset>", record.Value("CHECKFILERES"));
    EXPECT_EQ(1u, record.Count());
}

TEST_F(IWINSTLBVERSIONS, TheSystemsCommonControlsAreNewEnough)
{
    TESTRECORD record;
    record.Add("NEEDCOMCTL", "1");
    EXPECT_EQ(0u, Call("IWCheckCom", record));
    EXPECT_EQ("0", record.Value("NEEDCOMCTL"));
}

using IWINSTLBSHELLUNINST = IWINSTLB;

// The test DLLs are copied into a fresh folder, as the files are deleted.
TEST_F(IWINSTLBSHELLUNINST, UnregistersAndDeletesOnlyALoadableDllNamedByItsFullPath)
{
    struct CASE {
        LPCSTR source;      // a test DLL, or null for a text file
        LPCSTR name;
        bool fullPath;
        bool deleted;
        // Whether the marker file named after the DLL's path appears.
        bool unregistered;
    };
    // Loading decides on deletion, not unregistering: novers.dll leaves no marker and is deleted
    // all the same, while the text file does not load and stays.
    const CASE cases[] = {
        {"unreg.dll", "old.dll", true, true, true},
        {"novers.dll", "plain.dll", true, true, false},
        {nullptr, "text.dll", true, false, false},
        {"unreg.dll", "relative.dll", false, false, false},
    };
    for (const CASE& c : cases) {
        TEMPFOLDER folder;
        const string path = folder.Path(c.name);
        if (c.source)
            ASSERT_TRUE(CopyFileA((TestProgramFolder() + c.source).c_str(), path.c_str(), FALSE));
        else
            folder.Write(c.name, "not a program");
        char previous[MAX_PATH];
        GetCurrentDirectoryA(MAX_PATH, previous);
        // The bare name would resolve from here, so relative.dll is kept because its path is not
        // full and not because it cannot be found.
        SetCurrentDirectoryA(folder.Path("").c_str());

        TESTRECORD record;
        record.SetParameter(c.fullPath ? path : c.name);
        EXPECT_EQ(0u, Call("ShellUninst", record)) << c.name;
        // Windows does not remove a folder that is a process's current one, so the former one is
        // set back before this round's folder goes out of scope.
        SetCurrentDirectoryA(previous);

        EXPECT_EQ(c.deleted, GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES) << c.name;
        EXPECT_EQ(c.unregistered, GetFileAttributesA((path + ".unregistered").c_str()) != INVALID_FILE_ATTRIBUTES)
            << c.name;
        EXPECT_EQ(0u, record.Count());
    }
}

TEST_F(IWINSTLBSHELLUNINST, NoParameterDoesNothing)
{
    TESTRECORD record;
    // A parameter never set and one set to empty text are separate cases, and neither may touch
    // the record.
    EXPECT_EQ(0u, Call("ShellUninst", record));
    record.SetParameter("");
    EXPECT_EQ(0u, Call("ShellUninst", record));
    EXPECT_TRUE(record.Untouched());
}

// A made-up entry under the machine's uninstall key, with one key below it.
class IWINSTLBKILLUNINSTALL : public IWINSTLB {
protected:
    static constexpr LPCSTR UNINSTALL = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    static constexpr LPCSTR ENTRY = "CollidexTestEntry";

    void SetUp() override
    {
        IWINSTLB::SetUp();
        HKEY key = nullptr;
        // RegCreateKeyExA makes missing parents too, so this one call creates both the entry and
        // the key below it.
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, Entry("\\Below").c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        RegCloseKey(key);
    }
    void TearDown() override
    {
        // RegDeleteKeyA refuses a key that has subkeys, so the lower one goes first. The results
        // are ignored, as a test may have deleted either already.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, Entry("\\Below").c_str());
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, Entry().c_str());
    }

    static string Entry(const string& below = "") { return string(UNINSTALL) + "\\" + ENTRY + below; }

    static bool Exists(const string& path)
    {
        HKEY key = nullptr;
        // Any failure to open counts as absent, a denied access included.
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    static DWORD Kill(LPCSTR name)
    {
        TESTRECORD record;
        record.Add("KILLUNINST", name);
        return Call("KillUninstall", record);
    }
};

TEST_F(IWINSTLBKILLUNINSTALL, DeletesTheNamedEntry)
{
    // Leaves the entry without subkeys, so the test covers the plain deletion of a single key.
    ASSERT_TRUE(RegDeleteKeyA(HKEY_LOCAL_MACHINE, Entry("\\Below").c_str()) == ERROR_SUCCESS);
    EXPECT_EQ(0u, Kill(ENTRY));
    EXPECT_FALSE(Exists(Entry()));
    EXPECT_TRUE(Exists(UNINSTALL));
}

TEST_F(IWINSTLBKILLUNINSTALL, RefusesAnEmptyNameAndANameWithABackslash)
{
    const string nested = string(ENTRY) + "\\Below";
    // An empty name would stand for the uninstall key itself, and one with a backslash could reach
    // another level, so all four must leave both keys in place.
    for (LPCSTR name : {"", nested.c_str(), "\\", "CollidexTestEntry\\"}) {
        EXPECT_EQ(0u, Kill(name)) << name;
        EXPECT_TRUE(Exists(Entry("\\Below"))) << name;
        EXPECT_TRUE(Exists(UNINSTALL)) << name;
    }
}

using IWINSTLBEXPANDPATH = IWINSTLB;

TEST_F(IWINSTLBEXPANDPATH, TheShortFormOfTheMainFolderBecomesItsLongForm)
{
    TEMPFOLDER folder;
    const string longPath = folder.Path("Main Folder Of Product");
    ASSERT_TRUE(CreateDirectoryA(longPath.c_str(), nullptr));
    char shortPath[MAX_PATH] = {};
    // The folder has to exist for this, since Windows looks short names up on the disk; ExpandPath
    // gets its chance before the folder is removed.
    GetShortPathNameA(longPath.c_str(), shortPath, MAX_PATH);

    TESTRECORD record;
    record.Add("MAINDIR", shortPath);
    EXPECT_EQ(0u, Call("ExpandPath", record));
    RemoveDirectoryA(longPath.c_str());
    // Were the two forms equal, the next check would pass without any expansion.
    EXPECT_NE(longPath, shortPath);
    EXPECT_EQ(longPath, record.Value("MAINDIR"));
    EXPECT_EQ(1u, record.Count());
}

TEST_F(IWINSTLBEXPANDPATH, AnEmptyOrMissingMainFolderStaysAsItIs)
{
    TESTRECORD empty;
    empty.Add("MAINDIR", "");
    EXPECT_EQ(0u, Call("ExpandPath", empty));
    EXPECT_EQ("", empty.Value("MAINDIR"));

    TESTRECORD missing;
    EXPECT_EQ(0u, Call("ExpandPath", missing));
    // No MAINDIR is added for a record that came without one.
    EXPECT_EQ(0u, missing.Count());
}

using IWINSTLBRULES = IWINSTLB;

TEST_F(IWINSTLBRULES, EachExportBringsTheRulesFileUpToItsOwnStep)
{
    TEMPFOLDER folder;
    const string rules = folder.Write("Rules.ini", "[Installation]\r\nVersion=1.01\r\n[Ignore Registry]\r\nKey=A\r\n");
    TESTRECORD record;
    record.Add("MAINDIR", folder.Path(""));

    // The second step runs on 1.01 directly and records 1.51; the first step's entries are not
    // made up for.
    EXPECT_EQ(0u, Call("IWCheckRules2", record));
    EXPECT_EQ("[Installation]\r\nVersion=1.51\r\n[Ignore Registry]\r\nKey=A\r\n"
              "Key=HKEY_LOCAL_MACHINE\\Clone\r\n",
              TEMPFOLDER::Read(rules));
    // The earlier step sorts below the recorded version now and does nothing.
    EXPECT_EQ(0u, Call("IWCheckRules", record));
    // This section is what the first step would add, so its absence shows that the step was
    // skipped.
    EXPECT_EQ(string::npos, TEMPFOLDER::Read(rules).find("Registry Counters"));
    EXPECT_EQ(0u, Call("IWCheckRules12", record));
    // The last step applies straight from 1.51, with none of the steps between having run.
    EXPECT_NE(string::npos, TEMPFOLDER::Read(rules).find("Version=4.02\r\n"));
    EXPECT_EQ(1u, record.Count());
}

TEST_F(IWINSTLBRULES, AMissingRulesFileIsNotCreated)
{
    TEMPFOLDER folder;
    TESTRECORD record;
    record.Add("MAINDIR", folder.Path(""));
    EXPECT_EQ(0u, Call("IWCheckRules", record));
    EXPECT_TRUE(folder.Names().empty());
}

} // namespace
