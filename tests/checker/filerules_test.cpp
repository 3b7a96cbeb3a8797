/*
 * Runs file records through the conflict rules and checks the marks they leave. Add hangs a record
 * in its package's tree, AddFileRecord puts it by extension into the array of system or program
 * files, a rules run compares the records of an entry, and Marks turns the result into letters.
 * The fixture owns packages, trees, options and both arrays, and Reset rebuilds them between table
 * cases. The packages serve stored copies from memory, so extractions can be counted or made to
 * fail. Further tests cover sorting, lookup, removal and stopping in the arrays, and the last one
 * the temporary folder.
 */
#include "checker/cxentryarr.h"
#include "checker/cxentryextract.h"
#include "checker/cxfile.h"
#include "checker/cxoptions.h"
#include "foundation/strarray.h"
#include "packagefiles/cmprec.h"

#include "tests/checker/checkerreg.h"
#include "tests/checker/stopafter.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A package whose stored copies are known bytes, by path inside the package;
// it counts the extractions asked of it.
class STOREDPACKAGE : public CXFILE {
public:
    explicit STOREDPACKAGE(LPCSTR path) : CXFILE(path) {}

    bool ExtractFile(HWND, LPCSTR pathInPackage, LPCSTR target, bool deleted) override
    {
        // Counted before the lookup, so a failed attempt counts as well;
        // ARealCrcOfZeroIsComputedOnce relies on this when it expects 2 from a package without
        // copies.
        ++extractions;
        // The sign keeps an installed and a deleted copy of one path apart:
        // "+Windows\System\shared.exe" and "-Windows\System\shared.exe" are two keys. Add builds
        // its keys the same way, so the two places must change together.
        const auto copy = copies.find(std::string(deleted ? "-" : "+") + pathInPackage);
        if (copy == copies.end())
            return false;
        HANDLE file = CreateFileA(target, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        const bool ok = WriteFile(file, copy->second.data(), DWORD(copy->second.size()), &written, nullptr) &&
                        written == copy->second.size();
        CloseHandle(file);
        return ok;
    }

    std::map<std::string, std::string> copies;
    int extractions = 0;
};

// One record of a package: the file "shared.<ext>" unless named.
struct REC {
    int package;           // index of the package, 0-2
    LPCSTR folder;         // below the top, root name first
    // From here on the fields have defaults, so a row can stop early: {1, SYS, 200} changes the
    // size alone. Rows are filled by position, so reordering the fields changes what the tables
    // say.
    DWORD size = 100;
    VERSION version = VERSION(0x00010000, 0);
    DWORD time = 1;        // low word of the file time
    LPCSTR copy = nullptr; // the stored copy's bytes; none when null
    bool deleted = false;
    LPCSTR name = nullptr;
};

FILETIME Time(DWORD low)
{
    FILETIME time = {low, 0x01D00000};
    return time;
}

// A record tree per package, built as a package's picture holds it.
class FileRulesTest : public CheckerRegistryTest {
protected:
    // The base goes first because Reset builds a CXOPTIONS, which reads the registry that the base
    // has prepared.
    void SetUp() override
    {
        CheckerRegistryTest::SetUp();
        Reset();
    }

    // No entries, fresh options from the emptied registry, and the packages
    // a, b, c and a's path once more in other case.
    void Reset()
    {
        // The arrays are emptied before the packages are destroyed, because their records hold
        // pointers to the packages.
        systemFiles.RemoveAll();
        programFiles.RemoveAll();
        packages.clear();
        trees.clear();
        options = std::make_unique<CXOPTIONS>();
        options->temporaryFolder = "%TEMP%";
        // REC::package is an index into this list. Index 3 differs from 0 only in case, and the
        // rules take the two as one package, so records of 0 and 3 with sizes 100 and 200 give no
        // mark.
        for (LPCSTR path : {"C:\\Packages\\a.pkg", "C:\\Packages\\b.pkg", "C:\\Packages\\c.pkg", "c:\\PACKAGES\\A.PKG"}) {
            packages.push_back(std::make_unique<STOREDPACKAGE>(path));
            trees.emplace_back(CMPREC::MakeTopContainer());
        }
    }

    // Adds the record to its package's tree and to the arrays the options pick.
    void Add(const REC& rec, LPCSTR fileName)
    {
        STOREDPACKAGE& package = *packages[rec.package];
        CMPREC* folder = trees[rec.package]->EnsureFolderPath(rec.folder, rec.deleted);
        // CMPREC_STORED follows from the presence of a copy. When times differ and one copy is not
        // stored, the rules set no mark; a copy flagged as stored that then fails to extract
        // counts as CRC 0 and can set one.
        WORD flags = CMPREC_FILE | (rec.deleted ? CMPREC_DELETED : 0) | (rec.copy ? CMPREC_STORED : 0);
        const FILETIME time = Time(rec.time);
        CMPREC* record = new CMPREC(rec.name ? rec.name : fileName, nullptr, -1, rec.size, flags, 0, &time);
        record->version = rec.version;
        // The rest works with the record AddChild returns, not with the one passed in. Some tests
        // add one name to the same folder repeatedly, so a duplicate has to give a record here
        // too.
        record = folder->AddChild(record, false);
        ASSERT_NE(nullptr, record);
        // Filed under the path that ExtractFile is asked for. Assigning from a C string ends the
        // copy at its first zero byte, so the test bytes must contain none.
        if (rec.copy)
            package.copies[std::string(rec.deleted ? "-" : "+") + rec.folder + "\\" +
                           static_cast<LPCSTR>(record->GetName())] = rec.copy;
        ASSERT_TRUE(AddFileRecord(*record, package, *options, systemFiles, programFiles));
    }

    // The marks of the entry of name as letters: F folder, V version, D deletion.
    static std::string Marks(const CXENTARR& entries, LPCSTR name)
    {
        const CXENTRY* entry = entries.Find(name);
        // A missing entry must not pass for one without marks, which gives the empty string. The
        // letters come in a fixed order, so a folder and a version conflict together would read
        // "FV".
        if (!entry)
            return "no entry";
        return std::string(entry->folderConflict ? "F" : "") + (entry->versionConflict ? "V" : "") +
               (entry->deletionConflict ? "D" : "");
    }

    // Members are destroyed in reverse order, so the arrays go before the packages their records
    // point at. Keep the arrays declared after packages and trees.
    std::vector<std::unique_ptr<STOREDPACKAGE>> packages;
    std::vector<std::unique_ptr<CMPREC>> trees;
    std::unique_ptr<CXOPTIONS> options;
    EXECENTARR systemFiles;
    PROGENTARR programFiles;
};

// The two constants share the first word and differ in the second, yet act differently: against
// version 0x00010000 this one gives no mark and HAS_NO_VERSION gives V. Two records with
// HAS_NO_VERSION count as equal.
const VERSION NO_VERSION_STORED(0xFFFFFFFF, 7);
const VERSION HAS_NO_VERSION(0xFFFFFFFF, 0);

// Each case gathers its records in a single entry, "shared.exe" or "shared.dll", and checks it
// along three routes: a run on what was added, a full run after ClearMarks, and a run after each
// record. The extension picks the array and with it the rules: sizes 100 and 200 in two different
// folders give no mark for exe but F for dll. That F comes without V, so sizes do not count
// between records of different folders.
TEST_F(FileRulesTest, RulesMarkTheEntriesOfEachKind)
{
    const LPCSTR SYS = "Windows\\System";
    const LPCSTR OTHER = "Windows\\Other";
    const struct Case {
        LPCSTR what;
        LPCSTR extension;
        std::vector<REC> records;
        // Null leaves the options as Reset made them. Timestamp conflicts are ignored there, so a
        // difference in time leads to comparing the stored copies instead.
        std::function<void(CXOPTIONS&)> setOptions;
        // Indexes of the packages flagged before the records are added. Flagged packages do not
        // conflict with each other, but {0} against an unflagged package 1 with another size still
        // gives V.
        std::vector<int> previouslyChecked;
        LPCSTR marks;
    } cases[] = {
        {"all equal", "exe", {{0, SYS}, {1, SYS}}, nullptr, {}, ""},
        {"sizes differ", "exe", {{0, SYS}, {1, SYS, 200}}, nullptr, {}, "V"},
        {"versions differ", "dll", {{0, SYS}, {1, SYS, 100, VERSION(0x00020000, 0)}}, nullptr, {}, "V"},
        {"versions differ in the last word alone", "dll",
         {{0, SYS, 100, VERSION(0x00010000, 1)}, {1, SYS, 100, VERSION(0x00010000, 2)}}, nullptr, {}, "V"},
        {"no version stored never differs", "dll", {{0, SYS}, {1, SYS, 100, NO_VERSION_STORED}}, nullptr, {}, ""},
        {"two without version information", "dll", {{0, SYS, 100, HAS_NO_VERSION}, {1, SYS, 100, HAS_NO_VERSION}},
         nullptr, {}, ""},
        {"no version information against numbers", "dll", {{0, SYS, 100, HAS_NO_VERSION}, {1, SYS}}, nullptr, {},
         "V"},
        {"unknown versions on both sides", "dll", {{0, SYS, 100, VERSION()}, {1, SYS, 100, VERSION()}}, nullptr, {},
         ""},
        {"times differ, timestamps count", "exe", {{0, SYS, 100, VERSION(1, 0), 1}, {1, SYS, 100, VERSION(1, 0), 2}},
         [](CXOPTIONS& o) { o.ignoreTimestamp = false; }, {}, "V"},
        {"times differ, equal copies", "exe",
         {{0, SYS, 100, VERSION(1, 0), 1, "same"}, {1, SYS, 100, VERSION(1, 0), 2, "same"}}, nullptr, {}, ""},
        {"times differ, different copies", "exe",
         {{0, SYS, 100, VERSION(1, 0), 1, "mine"}, {1, SYS, 100, VERSION(1, 0), 2, "theirs"}}, nullptr, {}, "V"},
        {"times differ, one copy not stored", "exe",
         {{0, SYS, 100, VERSION(1, 0), 1, "mine"}, {1, SYS, 100, VERSION(1, 0), 2}}, nullptr, {}, ""},
        {"one package's path twice", "exe", {{0, SYS}, {3, SYS, 200}}, nullptr, {}, ""},
        {"program file in two folders", "exe", {{0, SYS}, {1, OTHER, 200}}, nullptr, {}, ""},
        {"system file in two folders", "dll", {{0, SYS}, {1, OTHER, 200}}, nullptr, {}, "F"},
        {"folder rule switched off", "dll", {{0, SYS}, {1, OTHER}}, [](CXOPTIONS& o) { o.ignoreFolder = true; }, {},
         ""},
        {"other folder ignored", "dll", {{0, SYS}, {1, OTHER}},
         [=](CXOPTIONS& o) { o.foldersToIgnore.AddText(OTHER); }, {}, ""},
        {"folder ignored below an entry", "dll", {{0, SYS}, {1, SYS, 200}},
         [](CXOPTIONS& o) { o.foldersToIgnore.AddText("Windows"); }, {}, ""},
        {"version rule switched off", "exe", {{0, SYS}, {1, SYS, 200}},
         [](CXOPTIONS& o) { o.ignoreVersion = true; }, {}, ""},
        {"program files switched off", "exe", {{0, SYS}, {1, SYS, 200}},
         [](CXOPTIONS& o) { o.programExtensions.SetIgnored(true); }, {}, ""},
        {"system files switched off", "dll", {{0, SYS}, {1, OTHER, 200}},
         [](CXOPTIONS& o) { o.systemExtensions.SetIgnored(true); }, {}, ""},
        {"both previously checked", "dll", {{0, SYS}, {1, SYS, 200}, {2, OTHER, 300}}, nullptr, {0, 1, 2}, ""},
        {"previously checked against a file to check", "exe", {{0, SYS}, {1, SYS, 200}}, nullptr, {0}, "V"},
        {"reference folder from the file to check", "dll", {{0, OTHER}, {1, SYS}}, nullptr, {0}, "F"},
        {"deleted where another installs", "exe", {{0, SYS, 100, VERSION(1, 0), 1, nullptr, true}, {1, SYS}},
         nullptr, {}, "D"},
        {"deleted in another folder", "exe", {{0, OTHER, 100, VERSION(1, 0), 1, nullptr, true}, {1, SYS}}, nullptr,
         {}, ""},
        {"deletion rule switched off", "exe", {{0, SYS, 100, VERSION(1, 0), 1, nullptr, true}, {1, SYS}},
         [](CXOPTIONS& o) { o.ignoreDeletion = true; }, {}, ""},
        {"deletion by a previously checked file", "exe", {{0, SYS, 100, VERSION(1, 0), 1, nullptr, true}, {1, SYS}},
         nullptr, {0}, ""},
        {"deletion in an ignored folder", "exe", {{0, SYS, 100, VERSION(1, 0), 1, nullptr, true}, {1, SYS}},
         [=](CXOPTIONS& o) { o.foldersToIgnore.AddText(SYS); }, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        if (c.setOptions)
            c.setOptions(*options);
        for (int index : c.previouslyChecked)
            packages[index]->SetPreviouslyChecked(true);
        const std::string name = std::string("shared.") + c.extension;
        for (const REC& rec : c.records)
            Add(rec, name.c_str());
        const bool previouslyChecked = !c.previouslyChecked.empty();
        CXENTARR& entries = std::string(c.extension) == "exe" ? static_cast<CXENTARR&>(programFiles) : systemFiles;

        ASSERT_TRUE(entries.RunRulesOnAdded(previouslyChecked, *options, nullptr));
        EXPECT_EQ(c.marks, Marks(entries, name.c_str()));
        // The records of a case share one name and so one entry, hence a single conflict whatever
        // the number of marks. marks[0] is the terminating zero when the case expects none.
        EXPECT_EQ(c.marks[0] ? 1u : 0u, entries.CountConflicts());
        // A full run from cleared marks finds the same.
        entries.ClearMarks();
        // The earlier run has used up the entries noted as added, so a run over the whole array is
        // needed to set the marks again.
        ASSERT_TRUE(entries.RunRules(previouslyChecked, *options, nullptr));
        EXPECT_EQ(c.marks, Marks(entries, name.c_str()));

        // So do the rules run after each record, as the check runs them
        // after each package, each run looking only at what was added.
        entries.RemoveAll();
        for (const REC& rec : c.records) {
            Add(rec, name.c_str());
            ASSERT_TRUE(entries.RunRulesOnAdded(previouslyChecked, *options, nullptr));
        }
        EXPECT_EQ(c.marks, Marks(entries, name.c_str()));
    }
}

// A file installed alike six times, the rules run after each, meets one that
// differs only at the end: the new record is compared with all before it,
// and the first reference still decides the folder.
TEST_F(FileRulesTest, RecordAddedAfterManyAlikeIsComparedWithAll)
{
    const LPCSTR SYS = "Windows\\System";
    const struct {
        LPCSTR what;
        REC last;
        LPCSTR marks;
    } cases[] = {
        {"alike", {2, SYS}, ""},
        {"another version", {2, SYS, 100, VERSION(0x00020000, 0)}, "V"},
        {"another folder", {2, "Windows\\Other"}, "F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        for (int i = 0; i < 6; ++i) {
            Add({i % 2, SYS}, "many.dll");
            ASSERT_TRUE(systemFiles.RunRulesOnAdded(false, *options, nullptr));
        }
        EXPECT_EQ("", Marks(systemFiles, "many.dll"));
        Add(c.last, "many.dll");
        ASSERT_TRUE(systemFiles.RunRulesOnAdded(false, *options, nullptr));
        EXPECT_EQ(c.marks, Marks(systemFiles, "many.dll"));
    }
}

// Sizes and versions agree and the times differ, so with the default options the CRCs of the
// stored copies are needed. The second, full run needs them again and has to find them in the
// records, which is why each extraction count stays at 1.
TEST_F(FileRulesTest, CrcOfEachCopyIsTakenOnceAndTheTemporaryFileGoes)
{
    char tempRoot[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, tempRoot));
    const std::string folder = std::string(tempRoot) + "crccopies";
    CreateDirectoryA(folder.c_str(), nullptr);
    options->temporaryFolder = folder.c_str();
    Add({0, "Windows\\System", 100, VERSION(1, 0), 1, "same"}, "shared.exe");
    Add({1, "Windows\\System", 100, VERSION(1, 0), 2, "same"}, "shared.exe");

    ASSERT_TRUE(programFiles.RunRulesOnAdded(false, *options, nullptr));
    programFiles.ClearMarks();
    ASSERT_TRUE(programFiles.RunRules(false, *options, nullptr));

    EXPECT_EQ("", Marks(programFiles, "shared.exe"));
    EXPECT_EQ(1, packages[0]->extractions);
    EXPECT_EQ(1, packages[1]->extractions);
    const CXDATA& record = *programFiles.Find("shared.exe")->GetInstalls().GetAt(0);
    EXPECT_EQ(0xFC50F144u, record.crc) << std::hex << record.crc;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*.tmp").c_str(), &found);
    EXPECT_EQ(INVALID_HANDLE_VALUE, search) << found.cFileName;
    if (search != INVALID_HANDLE_VALUE)
        FindClose(search);
    RemoveDirectoryA(folder.c_str());
}

// Bytes whose CRC-32 is 0.
const char CRC_ZERO[] = "zero\x0f\xfb\x07\xc6";

// With "Ignore Timestamp Conflicts" on and the times differing, the two CRCs
// decide; a copy that cannot be extracted has the CRC 0.
TEST_F(FileRulesTest, CrcsOfTheStoredCopiesDecideATimestampDifference)
{
    // A failed extraction enters the comparison as 0. "mine" against a failure is a non-zero value
    // against 0 and gives V; two failures are 0 against 0 and give no mark. CRC_ZERO against a
    // failure gives none either, as the values alone are compared.
    const struct {
        const char* what;
        LPCSTR first;
        LPCSTR second;
        bool firstExtracts;
        bool secondExtracts;
        const char* marks;
    } cases[] = {
        {"equal copies", "same", "same", true, true, ""},
        {"different copies", "mine", "theirs", true, true, "V"},
        {"one copy cannot be extracted", "mine", "theirs", true, false, "V"},
        {"neither copy can be extracted", "mine", "theirs", false, false, ""},
        {"a real CRC of 0 against an unextractable copy", CRC_ZERO, "theirs", true, false, ""},
        {"a real CRC of 0 against another CRC", CRC_ZERO, "theirs", true, true, "V"},
        {"two real CRCs of 0", CRC_ZERO, CRC_ZERO, true, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        Add({0, "Windows\\System", 100, VERSION(1, 0), 1, c.first}, "shared.exe");
        Add({1, "Windows\\System", 100, VERSION(1, 0), 2, c.second}, "shared.exe");
        // Clearing after Add leaves the record flagged as stored, so the rules do ask for the copy
        // and ExtractFile returns false. A null copy in REC would test something else, a copy that
        // is not stored.
        if (!c.firstExtracts)
            packages[0]->copies.clear();
        if (!c.secondExtracts)
            packages[1]->copies.clear();
        ASSERT_TRUE(programFiles.RunRulesOnAdded(false, *options, nullptr));
        EXPECT_EQ(c.marks, Marks(programFiles, "shared.exe"));
    }
}

TEST_F(FileRulesTest, ARealCrcOfZeroIsComputedOnce)
{
    Add({0, "Windows\\System", 100, VERSION(1, 0), 1, CRC_ZERO}, "shared.exe");
    Add({1, "Windows\\System", 100, VERSION(1, 0), 2, "theirs"}, "shared.exe");
    packages[1]->copies.clear();
    ASSERT_TRUE(programFiles.RunRulesOnAdded(false, *options, nullptr));
    programFiles.ClearMarks();
    ASSERT_TRUE(programFiles.RunRules(false, *options, nullptr));

    const CXDATA& record = *programFiles.Find("shared.exe")->GetInstalls().GetAt(0);
    // A CRC of 0 may be a computed value or the result of a failure. This flag tells the two apart
    // and spares package 0 a second extraction in the full run.
    EXPECT_TRUE(record.crcComputed);
    EXPECT_EQ(0u, record.crc);
    EXPECT_EQ(1, packages[0]->extractions);
    // The copy that could not be extracted is tried again on each run.
    EXPECT_EQ(2, packages[1]->extractions);
}

TEST_F(FileRulesTest, RecordsGoToTheArrayTheirExtensionPicks)
{
    // DLL now stands in both lists, as it is among the default system extensions too; lib.dll
    // landing in the program array shows that the program list wins.
    options->programExtensions.AddTextUnique("DLL");
    const struct {
        LPCSTR name;
        LPCSTR array;
    } cases[] = {
        {"run.EXE", "program"}, {"run.com", "program"}, {"lib.dll", "program"}, {"font.fon", "system"},
        {"readme.txt", "none"}, {"noextension", "none"},
    };
    for (const auto& c : cases)
        Add({0, "Windows"}, c.name);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string array = programFiles.Find(c.name) ? "program" : systemFiles.Find(c.name) ? "system" : "none";
        EXPECT_EQ(c.array, array);
    }
    // A folder record of a listed extension is no file.
    CMPREC* folder = trees[0]->EnsureFolderPath("Windows\\folder.exe", false);
    ASSERT_TRUE(AddFileRecord(*folder, *packages[0], *options, systemFiles, programFiles));
    EXPECT_EQ(nullptr, programFiles.Find("folder.exe"));
}

TEST_F(FileRulesTest, EntryRecordsKeepTheirFolderAndDisplayPath)
{
    // The two spellings must meet in one entry, which keeps the name of the first record, here the
    // deletion's. Installs and deletions are listed apart, and GetAllRecords gives the installs
    // first.
    Add({0, "Windows\\System", 100, VERSION(1, 0), 1, nullptr, true}, "gone.exe");
    Add({1, "Windows\\System", 100}, "GONE.EXE");
    const CXENTRY* entry = programFiles.Find("Gone.Exe");
    ASSERT_NE(nullptr, entry);
    EXPECT_EQ("gone.exe", std::string(entry->GetName()));
    ASSERT_EQ(1u, entry->GetInstalls().size());
    ASSERT_EQ(1u, entry->GetDeletions().size());
    EXPECT_EQ("Windows\\System", std::string(entry->GetInstalls().GetAt(0)->folder));
    EXPECT_EQ("Deleted Items\\Windows\\System", std::string(entry->GetDeletions().GetAt(0)->GetDisplayPath()));
    EXPECT_TRUE(entry->GetDeletions().GetAt(0)->IsDeletion());
    TMPDATAARR all;
    entry->GetAllRecords(all);
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ(packages[1].get(), all.GetAt(0)->package);
    EXPECT_EQ(packages[0].get(), all.GetAt(1)->package);
}

// Records of one folder share its text across packages (the rules compare
// folders by it); the text stays while any package holds it.
TEST_F(FileRulesTest, PackagesShareTheTextOfAFolderWhileAnyHoldsIt)
{
    Add({0, "Windows\\System"}, "one.dll");
    Add({1, "Windows\\System"}, "two.dll");
    Add({2, "WINDOWS\\System"}, "one.dll");
    const CXDATA& ofFirst = *systemFiles.Find("one.dll")->GetInstalls().GetAt(0);
    const CXDATA& inOtherCase = *systemFiles.Find("one.dll")->GetInstalls().GetAt(1);
    const CXDATA& ofSecond = *systemFiles.Find("two.dll")->GetInstalls().GetAt(0);
    // Addresses are compared, not text: equal ones mean that both records refer to a single shared
    // string.
    EXPECT_EQ(&ofFirst.folder, &ofSecond.folder);
    EXPECT_NE(&ofFirst.folder, &inOtherCase.folder);
    // Texts apart are still one folder when case is ignored.
    ASSERT_TRUE(systemFiles.RunRulesOnAdded(false, *options, nullptr));
    EXPECT_EQ("", Marks(systemFiles, "one.dll"));

    STRARRAY ended;
    // The records leave the array before their package is destroyed, since they point at it.
    // ofFirst must not be used from here on; ofSecond belongs to package 1 and stays valid.
    systemFiles.RemovePackage(packages[0]->GetPath(), false, *options, ended);
    packages[0].reset();
    EXPECT_EQ("Windows\\System", std::string(ofSecond.folder));
    Add({3, "Windows\\System"}, "two.dll");
    EXPECT_EQ(&ofSecond.folder, &systemFiles.Find("two.dll")->GetInstalls().GetAt(1)->folder);
}

TEST_F(FileRulesTest, RemovingAPackageEndsItsConflictsAndDropsEmptyEntries)
{
    Add({0, "Windows\\System", 100}, "both.exe");
    Add({1, "Windows\\System", 200}, "both.exe");
    Add({0, "Windows\\System", 100}, "mine.exe");
    Add({1, "Windows\\System", 100}, "theirs.exe");
    ASSERT_TRUE(programFiles.RunRulesOnAdded(false, *options, nullptr));
    ASSERT_TRUE(programFiles.AnyConflict(packages[0]->GetPath()));
    TMPENTARR conflicts;
    programFiles.CollectConflicts(conflicts, packages[1]->GetPath());
    ASSERT_EQ(1u, conflicts.size());

    STRARRAY ended;
    programFiles.RemovePackage("c:\\packages\\A.PKG", false, *options, ended);

    // The list receives names whose conflict the removal resolved: both.exe is left with one
    // install. The entry of mine.exe goes too, but it had no conflict and so is not listed.
    EXPECT_EQ(1u, ended.size());
    EXPECT_EQ("both.exe", std::string(*ended.GetAt(0)));
    ASSERT_EQ(2u, programFiles.GetCount());
    EXPECT_EQ("both.exe", std::string(programFiles.GetAt(0)->GetName()));
    EXPECT_EQ(1u, programFiles.GetAt(0)->GetInstalls().size());
    EXPECT_EQ("theirs.exe", std::string(programFiles.GetAt(1)->GetName()));
    EXPECT_EQ(0u, programFiles.CountConflicts());
    EXPECT_FALSE(programFiles.AnyConflict(nullptr));
}

TEST_F(FileRulesTest, ManyNamesStaySortedAndFoundWhileTheyArrive)
{
    // Names arrive out of order from two packages, one in three shared.
    std::vector<std::string> names;
    // 7919 has no factor in common with 3000, so the products modulo 3000 visit every number from
    // 0 to 2999 once, in scattered order: 0, 1919, 838 and so on. This is why GetCount must equal
    // names.size().
    for (int i = 0; i < 3000; ++i)
        names.push_back("f" + std::to_string((i * 7919) % 3000) + ".exe");
    for (size_t i = 0; i < names.size(); ++i) {
        Add({0, "Windows"}, names[i].c_str());
        if (i % 3 == 0)
            Add({1, "Windows"}, names[i].c_str());
        // Every name added so far is found, joined or still pending.
        if (i % 500 == 0) {
            ASSERT_NE(nullptr, programFiles.Find(names[i / 2].c_str()));
        }
    }
    ASSERT_EQ(names.size(), programFiles.GetCount());
    for (unsigned i = 1; i < programFiles.GetCount(); ++i)
        ASSERT_LT(programFiles.GetAt(i - 1)->Compare(*programFiles.GetAt(i)), 0) << i;
    EXPECT_EQ(2u, programFiles.Find("f0.exe")->GetInstalls().size());
}

// Entries added and then removed with all the others are not run again: the
// next run on added entries sees only what came after.
TEST_F(FileRulesTest, RemoveAllForgetsTheEntriesAddedSinceTheLastRun)
{
    Add({0, "Windows"}, "a.exe");
    Add({0, "Windows"}, "b.exe");
    programFiles.RemoveAll();
    Add({0, "Windows"}, "c.exe");
    STOPAFTER oneEntry(1);
    // This yielder puts up with one entry. If a.exe or b.exe were still noted as added, the run
    // would go past that limit and return false.
    EXPECT_TRUE(programFiles.RunRulesOnAdded(false, *options, &oneEntry));
    EXPECT_EQ(1u, programFiles.GetCount());
}

TEST_F(FileRulesTest, AStopFromTheYielderEndsTheRun)
{
    Add({0, "Windows"}, "a.exe");
    Add({0, "Windows"}, "b.exe");
    Add({0, "Windows"}, "c.exe");
    STOPAFTER yielder(1);
    // Three entries meet a limit of one, so the run is cut short and returns false. A limit of 3
    // equals the count and lets the run finish.
    EXPECT_FALSE(programFiles.RunRules(false, *options, &yielder));
    STOPAFTER patient(3);
    EXPECT_TRUE(programFiles.RunRules(false, *options, &patient));
}

TEST(TemporaryFolder, FirstUsableCandidateWins)
{
    char tempRoot[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, tempRoot));
    std::string temp(tempRoot);
    // GetTempPathA ends its path with a backslash, which CXTMPFLDR leaves off.
    temp.pop_back();
    EXPECT_STRCASEEQ(temp.c_str(), CXTMPFLDR(temp.c_str()));
    EXPECT_STRCASEEQ(temp.c_str(), CXTMPFLDR("%TEMP%"));
    // A missing folder given by the user is not made; the system's is used.
    EXPECT_STRCASEEQ(temp.c_str(), CXTMPFLDR((temp + "\\not there").c_str()));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA((temp + "\\not there").c_str()));

    // Made on the heap so that the delete below can show the destructor removing the folder; the
    // path is copied into made beforehand for the last check.
    EXTRACT* extract = new EXTRACT((temp + "\\not there").c_str());
    ASSERT_TRUE(extract->IsMade());
    const std::string made = static_cast<LPCSTR>(extract->GetPath());
    EXPECT_STRCASEEQ(temp.c_str(), made.substr(0, temp.size()).c_str());
    EXPECT_NE(std::string::npos, made.find("IWC"));
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(made.c_str()));
    delete extract;
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(made.c_str()));
}

}  // namespace
