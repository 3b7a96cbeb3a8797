// The picture and package commands run in-process on a folder tree of their
// own: the pictures they take, the packages and self-installing files they
// write, the priority they set, and what a failure leaves behind.
#include "tests/script/cmdfixture.h"

#include "foundation/crc32.h"
#include "foundation/gmem.h"
#include "foundation/machinechange.h"
#include "foundation/yielder.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/iwfile.h"
#include "script/createcmds.h"
#include "script/picturecmds.h"

#include "tests/support/msgrecorder.h"
#include "tests/support/seamswap.h"

#include <memory>
#include <set>

namespace {

// Opens the package silently and lists the display path of each record in its tree. The list is
// empty for a package without records and also for one that does not open, so an absence means
// most beside a check that finds something. Bare names work because the tests run with the
// temporary folder as current folder.
std::vector<std::string> RecordPaths(LPCSTR package)
{
    int result = 0;
    std::unique_ptr<IWFILE> file(OpenIWFile(nullptr, package, IWMODE_READ, REPORT_SILENT, result, nullptr, false,
                                            IWKIND_PACKAGE));
    std::vector<std::string> paths;
    if (!file || !file->GetRecordTree())
        return paths;
    for (CMPRECITER walk(file->GetRecordTree(), WALK_EVERYTHING); walk.Next();)
        paths.push_back(std::string(walk.Current()->GetDisplayPath(true)));
    return paths;
}

// Asks only whether the file opens as a package; the unique_ptr closes it again, so a later
// command can replace it.
bool OpensAsFamilyFile(LPCSTR path)
{
    int result = 0;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(nullptr, path, IWMODE_READ, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    return file != nullptr;
}

// The size test comes first because the unsigned subtraction would wrap for a path shorter than
// the ending. Callers pass the ending with its backslash, so "\added.txt" matches the whole file
// name and not "xadded.txt".
bool HasPathEndingWith(const std::vector<std::string>& paths, const std::string& end)
{
    for (const std::string& path : paths)
        if (path.size() >= end.size() && path.compare(path.size() - end.size(), end.size(), end) == 0)
            return true;
    return false;
}

// Returns the exit code, or 0xFFFFFFFF when the program does not start. A program still running
// after 30 seconds yields STILL_ACTIVE, which is not 0 either, so a caller expecting 0 fails in
// both cases.
DWORD RunProgram(const std::string& path)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started;
    // CreateProcessA takes a writable command line, hence the local string and the pointer to its
    // first character.
    std::string commandLine = "\"" + path + "\"";
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return 0xFFFFFFFF;
    WaitForSingleObject(started.hProcess, 30000);
    DWORD code = 0xFFFFFFFF;
    GetExitCodeProcess(started.hProcess, &code);
    // The caller owns both handles, the thread's as well, although only the process is waited for.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return code;
}

// Every write into an open file fails.
DWORD FailFileData(unsigned kind, LPCSTR) { return kind == MCHANGE_FILE_DATA ? ERROR_WRITE_FAULT : 0; }

class FileCommandsTest : public COMMANDTEST {
protected:
    void SetUp() override
    {
        // The base comes first because it prepares the folder in which the tree is made. The
        // directory must then exist before a file can be written into it.
        COMMANDTEST::SetUp();
        m_tree = m_folder.Path("tree");
        CreateDirectoryA(m_tree.c_str(), nullptr);
        m_folder.Write("tree\\kept.txt", "kept");
        WriteOptionsFile("tree.qzi");
    }
    void TearDown() override
    {
        // RemoveDirectoryA only removes an empty directory, so the files go first. Where a test
        // never made added.txt, that deletion simply fails and is ignored.
        for (LPCSTR name : {"kept.txt", "added.txt"})
            DeleteFileA((m_tree + "\\" + name).c_str());
        RemoveDirectoryA(m_tree.c_str());
        COMMANDTEST::TearDown();
    }

    // A picture-options file that takes the tree with its sub-folders.
    void WriteOptionsFile(const std::string& name)
    {
        CMPDESCS options;
        // The list takes ownership of the description through the unique_ptr.
        options.InsertSorted(std::unique_ptr<LEITEM>(
            new CMPDESC(m_tree.c_str(), "", true, true, CMPDESC_ALL_SYSTEMS, false, true)));
        GMEM data;
        ASSERT_TRUE(options.Write(data));
        const DWORD length = data.GetSize();
        const DWORD crc = Crc32Buffer(data.DataAt(0), length);
        // The file is a 6-byte mark, the 4-byte length, the 4-byte checksum and then the data, so
        // 100 bytes of data make a file of 114. The checksum covers the data alone, and both
        // numbers are written in the machine's own byte order.
        std::string bytes = "ZORKEL";
        bytes.append(reinterpret_cast<const char*>(&length), 4);
        bytes.append(reinterpret_cast<const char*>(&crc), 4);
        bytes.append(reinterpret_cast<const char*>(data.DataAt(0)), length);
        m_folder.Write(name, bytes);
    }
    // Pictures before and after "added.txt" is made in the tree.
    void TakeTwoPictures()
    {
        // The order makes the only intended difference: added.txt is written after the first
        // picture and before the second, while kept.txt is in both. An ASSERT here ends this
        // helper, not the test that called it.
        ASSERT_EQ(RESULT_SUCCESS, Run("/TakePicture $before $tree.qzi"));
        m_folder.Write("tree\\added.txt", "added");
        ASSERT_EQ(RESULT_SUCCESS, Run("/TakePicture $after $tree.qzi /Priority High"));
    }
    // A set makes two listings comparable whatever order the folder returns them in. Upper and
    // lower case still count.
    std::set<std::string> Names() const
    {
        const std::vector<std::string> names = m_folder.Names();
        return std::set<std::string>(names.begin(), names.end());
    }

    std::string m_tree;
    // Records message boxes, so a test can check that a command ran without asking anything.
    MSGRECORDER m_boxes;
};

TEST_F(FileCommandsTest, OutputsGetTheExtensionOfTheirKind)
{
    m_folder.Write("a.qzf", "x");
    // Parsing alone completes the name, so no picture has to be taken to see it.
    CMDLINE picture(("/TakePicture " + m_folder.Path("pic")).c_str(), true, true);
    ASSERT_TRUE(picture.IsParsed());
    EXPECT_EQ(m_folder.Path("pic.QZF"), std::string(*picture.GetMain()->GetAt(0)));
    // The parts of a picture's split are pictures too.
    CMDLINE split(("/SplitFile " + m_folder.Path("a.qzf") + " " + m_folder.Path("user") + " " +
                   m_folder.Path("machine")).c_str(), true, true);
    // The source holds just "x", so at this stage the kind of the parts follows from the extension
    // of the source and not from its content.
    ASSERT_TRUE(split.IsParsed());
    EXPECT_EQ(m_folder.Path("user.QZF"), std::string(*split.GetMain()->GetAt(1)));
    EXPECT_EQ(m_folder.Path("machine.QZF"), std::string(*split.GetMain()->GetAt(2)));
}

// Display texts of the options TakePicture takes with one argument.
std::set<std::string> DefaultOptionTexts(const std::string& line)
{
    // The line must be a /TakePicture line, since the cast depends on it. Nothing is run: the
    // options are built and their texts collected, with equal texts merged into one.
    CMDLINE parsed(line.c_str(), true, true);
    CMPDESCS options;
    static_cast<CX_TAKEPICTURE*>(parsed.GetMain())->BuildDefaultOptions(options);
    std::set<std::string> texts;
    for (unsigned i = 0; i < options.size(); ++i) {
        STR text;
        options.GetDescription(i)->GetDisplayText(text);
        texts.insert(std::string(text));
    }
    return texts;
}

TEST_F(FileCommandsTest, OneArgumentTakesTheBuiltInDescriptions)
{
    // The expected drive texts come from the same InitDrive call on the drives of this machine, so
    // the test holds whatever disks are present.
    std::set<std::string> drives;
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const char root[] = {letter, ':', '\\', '\0'};
        if (GetDriveTypeA(root) != DRIVE_FIXED)
            continue;
        CMPDESC drive;
        ASSERT_TRUE(CMPDESC_DEF::InitDrive(drive, letter, 0));
        STR text;
        drive.GetDisplayText(text);
        drives.insert(std::string(text));
    }
    // Without a fixed drive the loop over drives further down would check nothing and still pass.
    ASSERT_FALSE(drives.empty());
    const std::set<std::string> before = DefaultOptionTexts(InFolder("/TakePicture $pic /Before"));
    EXPECT_EQ(before, DefaultOptionTexts(InFolder("/TakePicture $pic")));
    // The INI pair, the common set (with the common folders on Windows NT),
    // drive C: alone, the user's registry, the System folder, the machine
    // settings, and each fixed drive.
    EXPECT_EQ(13 + drives.size(), before.size());
    // Twelve names are listed; the entry for drive C: alone is the thirteenth. With two fixed
    // drives the set therefore holds 15 texts.
    for (LPCSTR name : {"INI-File Settings", "Program Manager Groups", "Start Menu", "Start Menu Programs",
                        "Application Data", "Desktop Folders and Shortcuts", "Common Start Menu",
                        "Common Start Menu Programs", "Common Desktop Folders and Shortcuts",
                        "Registry (Current User)", "Watch System Files", "Registry (Machine Settings)"})
        EXPECT_EQ(1u, before.count(name)) << name;
    for (const std::string& drive : drives)
        EXPECT_EQ(1u, before.count(drive)) << drive;

    // The two hardware variants leave out the System folder watch and differ by one entry: the
    // machine settings make 10 with /Hardware and 9 without.
    const std::set<std::string> hardware = DefaultOptionTexts(InFolder("/TakePicture $pic /Hardware"));
    const std::set<std::string> noHardware = DefaultOptionTexts(InFolder("/TakePicture $pic /NoHardware"));
    EXPECT_EQ(10u, hardware.size());
    EXPECT_EQ(1u, hardware.count("Registry (Machine Settings)"));
    EXPECT_EQ(0u, hardware.count("Watch System Files"));
    EXPECT_EQ(9u, noHardware.size());
    EXPECT_EQ(0u, noHardware.count("Registry (Machine Settings)"));
}

// A file command that notes the priority class it runs at and fails.
class PRIORITYPROBE : public CX_IWFILECMD {
public:
    PRIORITYPROBE() : CX_IWFILECMD(25) {}
    bool CheckArguments() override { return true; }
    std::unique_ptr<BASEYIELDER> MakeYielder(CMDOWNER*) override
    {
        return std::unique_ptr<BASEYIELDER>(new OLDBASEYIELDER(nullptr, false));
    }
    // Filled in by RunFileCommand. It stays 0, which is no priority class, if the command is never
    // reached.
    DWORD during = 0;

protected:
    int RunFileCommand(CMDOWNER*, SCRIPTCONTEXT&, BASEYIELDER* yielder) override
    {
        // Reports 0 when no yielder is passed, so the comparison in the test also proves that the
        // one from MakeYielder arrives here.
        during = yielder ? GetPriorityClass(GetCurrentProcess()) : 0;
        // Failing on purpose puts the restoring of the priority class to the test on the error
        // path.
        return RESULT_INSTALL_ERROR;
    }
};

TEST_F(FileCommandsTest, ThePriorityClassHoldsOnlyWhileTheCommandRuns)
{
    // The class is read instead of assumed, because the test program may have been started at
    // another one. "Normal" must then leave it as it is.
    const DWORD normal = GetPriorityClass(GetCurrentProcess());
    const struct {
        LPCSTR level;
        DWORD during;
    } cases[] = {{"Low", IDLE_PRIORITY_CLASS}, {"Normal", normal}, {"High", HIGH_PRIORITY_CLASS}};
    for (const auto& c : cases) {
        PRIORITYPROBE probe;
        CMDLINE option((std::string("/Priority ") + c.level).c_str(), true, true);
        // The option is parsed as a line of its own and handed to the probe, which the parser does
        // not know as a command.
        ASSERT_TRUE(probe.AcceptOption(*option.GetMain()));
        EXPECT_EQ(RESULT_INSTALL_ERROR, probe.Execute(&m_owner, m_context)) << c.level;
        EXPECT_EQ(c.during, probe.during) << c.level;
        // Checked after each level, so a class that is not restored shows up at the level that
        // caused it.
        EXPECT_EQ(normal, GetPriorityClass(GetCurrentProcess())) << c.level;
    }
    // A real command that fails early.
    EXPECT_EQ(RESULT_NO_FILE, Run("/TakePicture $pic $missing.qzi /Priority Low"));
    EXPECT_EQ(normal, GetPriorityClass(GetCurrentProcess()));
}

TEST_F(FileCommandsTest, ChangesBetweenTwoPicturesGoIntoAPackage)
{
    TakeTwoPictures();
    EXPECT_EQ(RESULT_SUCCESS, Run("/FindChanges $before.qzf $changes $after.qzf"));
    const std::vector<std::string> paths = RecordPaths("changes.qzc");
    // The pair shows that the package holds the difference and not the whole tree: the new file is
    // in, the unchanged one is out.
    EXPECT_TRUE(HasPathEndingWith(paths, "\\added.txt"));
    EXPECT_FALSE(HasPathEndingWith(paths, "\\kept.txt"));

    // Switched, the file is one that went away: no addition is found.
    m_context.SetOverwriteFiles(true);
    // With the pictures switched, added.txt is in the earlier one and missing from the later one.
    // That is a deletion, which goes into the package only when /Deletions asks for it, as the
    // next run does.
    EXPECT_EQ(RESULT_SUCCESS, Run("/FindChanges $before.qzf $changes.qzc $after.qzf /Switch"));
    EXPECT_FALSE(HasPathEndingWith(RecordPaths("changes.qzc"), "\\added.txt"));
    EXPECT_EQ(RESULT_SUCCESS, Run("/FindChanges $before.qzf $changes.qzc $after.qzf /Switch /Deletions"));
    EXPECT_TRUE(HasPathEndingWith(RecordPaths("changes.qzc"), "\\added.txt"));
    EXPECT_EQ(0u, m_boxes.Count());
}

TEST_F(FileCommandsTest, SplitFileGivesEachRecordToOneOfItsParts)
{
    TakeTwoPictures();
    ASSERT_EQ(RESULT_SUCCESS, Run("/FindChanges $before.qzf $changes $after.qzf"));
    ASSERT_EQ(RESULT_SUCCESS, Run("/SplitFile $changes.qzc $user $machine"));
    const std::vector<std::string> user = RecordPaths("user.qzc");
    const std::vector<std::string> machine = RecordPaths("machine.qzc");
    // Comparing two bools for inequality is an exclusive or: the record must be in exactly one
    // part, neither lost nor doubled.
    EXPECT_NE(HasPathEndingWith(user, "\\added.txt"), HasPathEndingWith(machine, "\\added.txt"));
    EXPECT_EQ(RESULT_NO_FILE, Run("/SplitFile $missing.qzc $user2 $machine2"));
    // A missing source is noticed before an output is created, so not even an empty part is left
    // behind.
    EXPECT_EQ(0u, Names().count("user2.qzc"));
}

TEST_F(FileCommandsTest, AnExistingOutputIsReplacedOnlyWhenAskedAndOnlyBySuccess)
{
    TakeTwoPictures();
    const std::string old = "an older package";
    const std::string package = m_folder.Write("changes.qzc", old);
    // Overwriting is still off in the context, so both commands must stop before they touch the
    // file.
    EXPECT_EQ(RESULT_OVERWRITE, Run("/FindChanges $before.qzf $changes.qzc $after.qzf"));
    EXPECT_EQ(RESULT_OVERWRITE, Run("/CreatePackage $changes.qzc"));
    EXPECT_EQ(old, TEMPFOLDER::Read(package));

    m_context.SetOverwriteFiles(true);
    // Taken before the failures, this listing is what the folder is compared with afterwards.
    const std::set<std::string> names = Names();
    {
        // The gate refuses only the writing of file data and lets other changes through, so the
        // commands get as far as filling an output and then fail. The inner scope ends the
        // refusal, which the final successful run depends on.
        const SEAMSWAP<MACHINECHANGEGATE, MACHINECHANGEGATE, &SetMachineChangeGate> failing(&FailFileData);
        EXPECT_EQ(RESULT_CORRUPT, Run("/CreatePackage $changes.qzc"));
        EXPECT_NE(RESULT_SUCCESS, Run("/FindChanges $before.qzf $changes.qzc $after.qzf"));
        EXPECT_NE(RESULT_SUCCESS, Run("/TakePicture $before.qzf $tree.qzi"));
    }
    m_folder.Write("broken.qzf", "not a picture");
    // This failure comes from unreadable input and not from a refused write, and it too must spare
    // the old package.
    EXPECT_NE(RESULT_SUCCESS, Run("/FindChanges $broken.qzf $changes.qzc $after.qzf"));
    EXPECT_EQ(old, TEMPFOLDER::Read(package));
    // The listing keeps the spelling of names, so finding "before.QZF" shows that the first
    // picture's own entry survived the failed /TakePicture on it.
    EXPECT_EQ(1u, Names().count("before.QZF"));
    std::set<std::string> after = Names();
    // broken.qzf was written after the first listing, so it is taken out before the two are
    // compared.
    after.erase("broken.qzf");
    EXPECT_EQ(names, after) << "nothing half-written is left";

    // The same command that failed above now succeeds, so it was the gate that stopped it.
    EXPECT_EQ(RESULT_SUCCESS, Run("/CreatePackage $changes.qzc"));
    EXPECT_TRUE(OpensAsFamilyFile("changes.qzc"));
    EXPECT_NE(old, TEMPFOLDER::Read(package));
}

TEST_F(FileCommandsTest, AFailingCreatePackageLeavesTheExistingPackageByteForByte)
{
    TakeTwoPictures();
    ASSERT_EQ(RESULT_SUCCESS, Run("/FindChanges $before.qzf $changes.qzc $after.qzf"));
    const std::string package = m_folder.Path("changes.qzc");
    // A real package is used here, so besides comparing bytes the test can open it afterwards and
    // still find its record.
    const std::string bytes = TEMPFOLDER::Read(package);
    const std::set<std::string> names = Names();
    m_context.SetOverwriteFiles(true);
    {
        const SEAMSWAP<MACHINECHANGEGATE, MACHINECHANGEGATE, &SetMachineChangeGate> failing(&FailFileData);
        EXPECT_EQ(RESULT_CORRUPT, Run("/CreatePackage $changes.qzc"));
    }
    EXPECT_EQ(bytes, TEMPFOLDER::Read(package));
    EXPECT_TRUE(HasPathEndingWith(RecordPaths(package.c_str()), "\\added.txt"));
    EXPECT_EQ(names, Names()) << "nothing half-written is left";
}

TEST_F(FileCommandsTest, ASelfInstallingFileCarriesThePackageAndFindsIt)
{
    TakeTwoPictures();
    ASSERT_EQ(RESULT_SUCCESS, Run("/FindChanges $before.qzf $changes $after.qzf"));
    ASSERT_EQ(RESULT_SUCCESS, Run("/CreateSIF $changes.qzc"));
    // The program file opens through the same reader as a package, so the records can be checked
    // without running it.
    EXPECT_TRUE(HasPathEndingWith(RecordPaths("changes.EXE"), "\\added.txt"));
    // Exit code 0 means that the program started, found the package it carries and ended without
    // an error.
    EXPECT_EQ(0u, RunProgram(m_folder.Path("changes.EXE")));

    // The next name is numbered; a name without a package makes an empty one.
    ASSERT_EQ(RESULT_SUCCESS, Run("/CreateSIF $changes.qzc"));
    // changes.EXE is already there, so the second run has to leave it alone and write "changes
    // (2).EXE" beside it.
    EXPECT_TRUE(HasPathEndingWith(RecordPaths("changes (2).EXE"), "\\added.txt"));
    ASSERT_EQ(RESULT_SUCCESS, Run("/CreateSIF $fresh.qzc"));
    EXPECT_EQ(0u, RunProgram(m_folder.Path("fresh.EXE")));
}

TEST_F(FileCommandsTest, SelfInstallingNamesAreNumberedUpTo1000)
{
    STR name;
    // The name is only looked for, not created, so the file has to be written before the next call
    // gives a different answer.
    ASSERT_TRUE(FindSelfInstallingName("pkg.qzc", name));
    EXPECT_STREQ("pkg.EXE", name);
    m_folder.Write("pkg.EXE", "x");
    ASSERT_TRUE(FindSelfInstallingName("pkg.qzc", name));
    EXPECT_STREQ("pkg (2).EXE", name);
    for (int number = 2; number <= 1000; ++number)
        m_folder.Write("pkg (" + std::to_string(number) + ").EXE", "x");
    // pkg.EXE and the numbers 2 to 1000 make 1000 names taken. The search ends there and returns
    // false instead of trying 1001, which the command reports as RESULT_CORRUPT.
    EXPECT_FALSE(FindSelfInstallingName("pkg.qzc", name));
    EXPECT_EQ(RESULT_CORRUPT, Run("/CreateSIF $pkg.EXE"));
}

} // namespace
