/*
 * These tests build packages with the IWFILE classes and check what the packages hold when read
 * back. Most of them write a small folder tree or an in-memory registry tree, take a before and an
 * after picture, and let FindChanges write the difference into a package that is then opened
 * again. Others store, copy, merge, split, remove and repack records directly. Two helpers break
 * an operation off at a chosen point: STOPAFTER refuses the n-th poll and FAILNTHWRITE fails the
 * n-th write. Such tests first run once undisturbed to count the points, then repeat the work once
 * for each point. The fixtures keep the pictured tree and the package files in separate temporary
 * folders, which their destructors delete.
 */
#include "foundation/crc32.h"
#include "foundation/gmem.h"
#include "foundation/inifile.h"
#include "foundation/inirules.h"
#include "foundation/settings.h"
#include "foundation/yielder.h"
#include "packagefiles/blockchain.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/newiwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/variables.h"
#include "foundation/machinechange.h"
#include "packagefiles/verinfos.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/seamswap.h"
#include "tests/support/textfilerules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The settings group of "Packing Threshold".
const int SETTINGS_GENERAL = 2;

// A folder tree made by a test and removed with everything in it.
class FOLDERTREE {
public:
    // The process id in the folder name keeps two test runs at the same time apart. A folder left
    // under the same name is removed first, so each tree starts empty.
    explicit FOLDERTREE(const std::string& name)
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_root = std::string(temp) + name + "-" + std::to_string(GetCurrentProcessId());
        RemoveTree(m_root);
        CreateDirectoryA(m_root.c_str(), nullptr);
    }
    // The destructor deletes the folder on disk, so a copy would delete it while the original
    // still uses it.
    FOLDERTREE(const FOLDERTREE&) = delete;
    FOLDERTREE& operator=(const FOLDERTREE&) = delete;
    ~FOLDERTREE() { RemoveTree(m_root); }

    const std::string& Root() const { return m_root; }
    std::string Path(const std::string& relative) const { return m_root + "\\" + relative; }

    void Folder(const std::string& relative) const { CreateDirectoryA(Path(relative).c_str(), nullptr); }
    // Replaces an existing file completely. The minutes decide the write time, so two calls with
    // equal minutes give equal times however far apart they run.
    void Write(const std::string& relative, const std::string& bytes, DWORD minutes = 0) const
    {
        const HANDLE file = CreateFileA(Path(relative).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr);
        // Times a whole number of minutes apart from a fixed day.
        ULARGE_INTEGER at;
        // A FILETIME counts steps of 100 nanoseconds, so 600000000 of them make one minute. With
        // minutes = 2 the time lies 1200000000 steps, or 120 seconds, after the fixed day.
        at.QuadPart = 130000000000000000ULL + ULONGLONG(minutes) * 600000000ULL;
        FILETIME time{at.LowPart, at.HighPart};
        // Only the last write time is set; creation and access time stay as the system made them.
        // It has to follow WriteFile, which would otherwise move the time to now.
        SetFileTime(file, nullptr, nullptr, &time);
        CloseHandle(file);
    }
    void Remove(const std::string& relative) const { DeleteFileA(Path(relative).c_str()); }

private:
    // Works depth first, because RemoveDirectoryA accepts only an empty folder. When the folder
    // does not exist the search fails and the last call has nothing to remove.
    static void RemoveTree(const std::string& folder)
    {
        WIN32_FIND_DATAA entry;
        const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = entry.cFileName;
                // Without this test the "." entry would lead the recursion back into the same
                // folder without end.
                if (name == "." || name == "..")
                    continue;
                const std::string path = folder + "\\" + name;
                if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else
                    DeleteFileA(path.c_str());
            } while (FindNextFileA(search, &entry));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string m_root;
};

// A yielder that agrees to go on a given number of times and then refuses. It serves both to count
// the polls of an operation and to stop it at a particular one.
class STOPAFTER : public OLDBASEYIELDER {
public:
    explicit STOPAFTER(int answers) : OLDBASEYIELDER(nullptr, false), m_answers(answers) {}
    // The counter goes down on each poll, also after the first refusal. With m_answers = 2 the
    // answers are true, true, false, so the third poll is the one that stops the work.
    bool Continue() override { return m_answers-- > 0; }
    // Start value minus this is the number of polls made so far, which is how the tests count
    // them.
    int Left() const { return m_answers; }

private:
    int m_answers;
};

// Makes bytes that hardly compress, from a linear congruential generator whose 32-bit state wraps
// on overflow. The same n and seed give the same bytes, so a test can recompute its expected data
// instead of keeping it.
std::string Noise(size_t n, DWORD seed)
{
    std::string bytes(n, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245 + 12345;
        // Takes bits 16 to 23 of the state. Seed 1 becomes 0x41C67EA6 in the first step, so the
        // first byte is 0xC6.
        b = char(seed >> 16);
    }
    return bytes;
}

std::string Text(size_t n)
{
    std::string text;
    while (text.size() < n)
        text += "line " + std::to_string(text.size()) + " of some text that repeats\r\n";
    return text.substr(0, n);
}

// Copies the whole stream from offset 0. The length comes from the stream's size, so zero bytes
// within the data are kept.
std::string Bytes(GMEM& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.DataAt(0)), stream.GetSize());
}

// Each record of the set as "path" (a trailing backslash for a folder),
// with its data when it has some.
std::map<std::string, std::string> Records(IWFILE& file, bool deletionSet)
{
    // Keyed by full path, so a test can look up a record without knowing its place in the tree.
    // The walk covers one set at a time, normal or deleted.
    std::map<std::string, std::string> records;
    CMPRECITER walk(file.GetRecordTree(), (deletionSet ? WALK_DELETED : WALK_NORMAL) | WALK_FOLDERS | WALK_FILES
                        | WALK_SHORTCUTS | WALK_REGISTRY | WALK_FULL_PATH);
    while (walk.Next()) {
        const CMPREC& record = *walk.Current();
        std::string data;
        GMEM stream;
        // A negative block index means that the record has no data, and its entry stays an empty
        // string. A record that has a block but cannot be read gets a marker text instead, so the
        // two cases cannot be mistaken for each other.
        if (record.block >= 0)
            data = file.ReadRecordData(nullptr, record, stream, nullptr) ? Bytes(stream) : "<unreadable>";
        records[std::string(walk.GetFullPath()) + (record.IsFolder() ? "\\" : "")] = data;
    }
    return records;
}

// Passes true so that missing keys of the path are created, and uses the result without a check.
// The size counts the closing zero, which SzOf relies on when it reads the text back.
REGHIERVAL* SetSz(REGHIERKEY& tree, LPCSTR key, LPCSTR name, const std::string& text)
{
    return tree.FindKeyByPath(key, true)->AddValueData(name, REG_SZ, DWORD(text.size() + 1),
                                                       reinterpret_cast<const BYTE*>(text.c_str()));
}

std::string SzOf(const REGHIERKEY* tree, LPCSTR key, LPCSTR name)
{
    const REGHIERKEY* found = tree ? const_cast<REGHIERKEY*>(tree)->FindKeyByPath(key, false) : nullptr;
    const REGHIERVAL* value = found ? found->FindValueByName(name, nullptr) : nullptr;
    if (!value)
        return "<none>";
    return std::string(reinterpret_cast<const char*>(value->GetData()));
}

// Reads the file in pieces of up to 64 KB until a read gives no more bytes. A file that cannot be
// opened gives a marker text, so it never compares equal to an empty file.
std::string FileBytes(const std::string& path)
{
    std::string bytes;
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    char buffer[65536];
    DWORD done = 0;
    while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done > 0)
        bytes.append(buffer, done);
    CloseHandle(file);
    return bytes;
}

// The names in folder but those of made.
std::vector<std::string> Leftovers(const std::string& folder, const std::vector<std::string>& made)
{
    // The names come in the order of the file system and are compared with regard to case. A
    // folder that cannot be searched gives an empty list.
    std::vector<std::string> names;
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return names;
    do {
        const std::string name = entry.cFileName;
        if (name != "." && name != ".." && std::find(made.begin(), made.end(), name) == made.end())
            names.push_back(name);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
    return names;
}

// The common ground of the tests. m_tree is the folder that pictures record and m_files holds the
// pictures and packages themselves; because they are separate, writing a package never changes the
// tree being compared.
class PackageMakingTest : public testing::Test {
protected:
    PackageMakingTest() : m_tree("picturetree"), m_files("picturefiles") {}

    std::unique_ptr<IWFILE> Create(const std::string& name)
    {
        int result = -1;
        std::unique_ptr<IWFILE> file(OpenIWFile(nullptr, m_files.Path(name).c_str(), IWMODE_CREATE, REPORT_SHOW,
                                                result, nullptr, false, IWKIND_PACKAGE));
        // EXPECT rather than ASSERT, since the fatal form of GoogleTest works only in functions
        // returning void. On failure the caller therefore still gets the null pointer.
        EXPECT_TRUE(file);
        return file;
    }

    // Reports no failure itself: the caller decides what null means. Content, for instance, turns
    // it into a text of its own.
    std::unique_ptr<IWFILE> Open(const std::string& name)
    {
        int result = -1;
        return std::unique_ptr<IWFILE>(OpenIWFile(nullptr, m_files.Path(name).c_str(), IWMODE_WRITE, REPORT_SHOW,
                                                  result, nullptr, false, IWKIND_PACKAGE));
    }

    // The tree's folder with every file and sub-folder.
    std::unique_ptr<CMPDESCS> TreeOptions() const
    {
        // The list gets one entry for the root of m_tree, handed over as a unique_ptr so that the
        // list owns it.
        std::unique_ptr<CMPDESCS> options(new CMPDESCS);
        options->InsertSorted(std::unique_ptr<LEITEM>(
            new CMPDESC(m_tree.Root().c_str(), "", true, true, CMPDESC_ALL_SYSTEMS, false, true)));
        return options;
    }

    // Takes a picture of the tree as it is at this moment and returns it still open, ready to be
    // passed to FindChanges.
    std::unique_ptr<IWFILE> Picture(const std::string& name)
    {
        std::unique_ptr<IWFILE> picture = Create(name);
        // The option list is a temporary that lives until the end of this statement, long enough
        // for the call but no longer.
        EXPECT_TRUE(picture->TakePicture(nullptr, *TreeOptions(), nullptr, nullptr));
        return picture;
    }

    // Gives the key under which Records lists an entry of the tree. For a folder the relative name
    // has to end with a backslash, as in "empty\\".
    std::string Rec(const std::string& relative) const { return m_tree.Root() + "\\" + relative; }

    FOLDERTREE m_tree;
    FOLDERTREE m_files;
    MSGRECORDER m_boxes;
};

// A picture of ordinary files records paths but no contents, so every entry read back must have
// empty data. The folder without files must still have its own record, and the option used must
// end up in the picture's list.
TEST_F(PackageMakingTest, PictureHoldsTheTreeWithoutData)
{
    m_tree.Write("a.txt", "alpha", 1);
    m_tree.Folder("sub");
    m_tree.Write("sub\\b.txt", "beta", 2);
    m_tree.Folder("empty");
    std::unique_ptr<IWFILE> picture = Picture("before.exe");
    std::map<std::string, std::string> records = Records(*picture, false);
    EXPECT_EQ(1u, records.count(Rec("a.txt")));
    EXPECT_EQ(1u, records.count(Rec("sub\\b.txt")));
    EXPECT_EQ(1u, records.count(Rec("empty\\")));
    for (const auto& record : records)
        EXPECT_EQ("", record.second) << record.first;
    EXPECT_EQ(1u, picture->GetCmpDescs()->size());
}

// Each file stands for one case: unchanged, other time only, other size only, deleted and new. The
// pictures hold no data for such files, so FindChanges has to take the contents from disk, and the
// tree must stay as it is between the after picture and the compare.
TEST_F(PackageMakingTest, ChangesAndDeletionsOfTwoPictures)
{
    m_tree.Write("same.txt", "same", 1);
    m_tree.Write("touched.txt", "touched", 1);
    m_tree.Write("grown.txt", "grown", 1);
    m_tree.Write("gone.txt", "gone", 1);
    m_tree.Folder("kept");
    m_tree.Folder("sub");
    m_tree.Write("sub\\old.txt", "old", 1);
    std::unique_ptr<IWFILE> before = Picture("before.exe");

    m_tree.Write("touched.txt", "touched", 2);   // only its time differs
    // The minute stays 1 and only the length differs, 5 bytes before and 12 now, so this change
    // can be seen by size alone.
    m_tree.Write("grown.txt", "grown larger", 1);
    m_tree.Remove("gone.txt");
    m_tree.Write("sub\\new.txt", Text(5000), 3);
    m_tree.Folder("fresh");
    m_tree.Write("fresh\\f.bin", Noise(20000, 7), 4);
    std::unique_ptr<IWFILE> after = Picture("after.exe");

    std::unique_ptr<IWFILE> package = Create("package.exe");
    // No Save follows, so what the reopened package holds was written by FindChanges itself.
    ASSERT_TRUE(package->FindChanges(nullptr, *before, after.get(), nullptr, nullptr, true, true, false));
    package.reset();
    package = Open("package.exe");
    ASSERT_TRUE(package);

    // Not const, because operator[] is used below. A path that is missing then gives an empty
    // string, which differs from each expected content and fails the check.
    std::map<std::string, std::string> changes = Records(*package, false);
    EXPECT_EQ("touched", changes[Rec("touched.txt")]);
    EXPECT_EQ("grown larger", changes[Rec("grown.txt")]);
    EXPECT_EQ(Text(5000), changes[Rec("sub\\new.txt")]);
    EXPECT_EQ(Noise(20000, 7), changes[Rec("fresh\\f.bin")]);
    // A new folder gets a record of its own, while the unchanged folder "kept" gets none.
    EXPECT_EQ(1u, changes.count(Rec("fresh\\")));
    EXPECT_EQ(0u, changes.count(Rec("same.txt")));
    EXPECT_EQ(0u, changes.count(Rec("kept\\")));
    EXPECT_EQ(0u, changes.count(Rec("sub\\old.txt")));

    const std::map<std::string, std::string> deletions = Records(*package, true);
    // ASSERT is needed here, since at() in the next check would throw if the record were missing.
    ASSERT_EQ(1u, deletions.count(Rec("gone.txt")));
    EXPECT_EQ("", deletions.at(Rec("gone.txt")));
    // Folder records may stand in the deletion set beside the deleted file. Any other file there
    // would be deleted wrongly.
    for (const auto& record : deletions)
        EXPECT_TRUE(record.first == Rec("gone.txt") || record.first.back() == '\\') << record.first;
    EXPECT_EQ(1u, package->GetCmpDescs()->size());
}

// Without an after picture the disk as it is now is compared: what is new
// or differs in size or time is taken with its data; nothing is deleted.
TEST_F(PackageMakingTest, ChangesAgainstTheDisk)
{
    // The same kinds of change as with two pictures, but one picture only is taken. The second
    // half of the test edits the tree, and FindChanges meets the result directly.
    m_tree.Write("same.txt", "same", 1);
    m_tree.Write("touched.txt", "touched", 1);
    m_tree.Write("gone.txt", "gone", 1);
    m_tree.Folder("sub");
    m_tree.Write("sub\\old.txt", "old", 1);
    std::unique_ptr<IWFILE> before = Picture("before.exe");

    m_tree.Write("touched.txt", "touched", 2);
    m_tree.Remove("gone.txt");
    m_tree.Write("sub\\new.txt", Text(5000), 3);
    m_tree.Folder("fresh");
    m_tree.Write("fresh\\f.bin", Noise(20000, 7), 4);
    // An empty folder inside a new folder: no file leads to it, so the compare has to record it
    // for its own sake.
    m_tree.Folder("fresh\\empty");

    std::unique_ptr<IWFILE> package = Create("package.exe");
    // The null second picture is what selects the compare with the disk.
    ASSERT_TRUE(package->FindChanges(nullptr, *before, nullptr, nullptr, nullptr, true, true, false));
    package = Open("package.exe");
    ASSERT_TRUE(package);
    std::map<std::string, std::string> changes = Records(*package, false);
    EXPECT_EQ("touched", changes[Rec("touched.txt")]);
    EXPECT_EQ(Text(5000), changes[Rec("sub\\new.txt")]);
    EXPECT_EQ(Noise(20000, 7), changes[Rec("fresh\\f.bin")]);
    EXPECT_EQ(1u, changes.count(Rec("fresh\\empty\\")));
    // "gone.txt" is missing from the changes here and, by the next check, from the deletion set
    // too: against the disk its removal leaves no trace.
    for (const char* unchanged : {"same.txt", "sub\\old.txt", "gone.txt"})
        EXPECT_EQ(0u, changes.count(Rec(unchanged))) << unchanged;
    EXPECT_TRUE(Records(*package, true).empty());
    EXPECT_EQ(1u, package->GetCmpDescs()->size());
}

// A picture keeps INI and text files whole; the package takes only what
// changed in them, and nothing of one whose lines are the same.
TEST_F(PackageMakingTest, IniAndTextFilesBecomeTheirDifferences)
{
    // Declared before the swap that holds its address, so it is destroyed after it.
    TEXTFILERULES rules;
    const INIRULESSWAP rulesInUse(&rules);
    m_tree.Write("app.ini", "[Main]\r\nKeep=1\r\nColour=red\r\n", 1);
    m_tree.Write("same.ini", "[S]\r\nA=1\r\n", 1);
    m_tree.Write("autoexec.bat", "@echo off\r\npath c:\\dos\r\n", 1);
    std::unique_ptr<IWFILE> before = Picture("before.exe");
    // Unlike other files, an INI file must have its full text in the picture. The file on disk is
    // overwritten next, and the old lines could not be compared without that copy.
    GMEM kept;
    const CMPREC* pictured = before->GetRecordTree()->FindByPath(Rec("app.ini").c_str(), true, false);
    ASSERT_TRUE(pictured);
    ASSERT_TRUE(before->ReadRecordData(nullptr, *pictured, kept, nullptr));
    EXPECT_EQ("[Main]\r\nKeep=1\r\nColour=red\r\n", Bytes(kept));

    m_tree.Write("app.ini", "[Main]\r\nKeep=1\r\nColour=blue\r\n[New]\r\nX=y\r\n", 2);
    // The same lines with a later time. By size and time it counts as touched, so only a
    // comparison of the lines can keep it out of the package.
    m_tree.Write("same.ini", "[S]\r\nA=1\r\n", 2);
    m_tree.Write("autoexec.bat", "@echo off\r\npath c:\\dos;c:\\tool\r\n", 2);
    // Has no counterpart in the before picture, so there is nothing to take a difference from and
    // its whole text is expected below.
    m_tree.Write("fresh.ini", "[F]\r\nB=2\r\n", 2);
    std::unique_ptr<IWFILE> after = Picture("after.exe");

    // The disk still matches the after picture, so both ways of comparing must lead to the same
    // package.
    for (bool againstDisk : {false, true}) {
        std::unique_ptr<IWFILE> package = Create("package.exe");
        ASSERT_TRUE(package->FindChanges(nullptr, *before, againstDisk ? nullptr : after.get(), nullptr, nullptr,
                                         true, true, false));
        package = Open("package.exe");
        ASSERT_TRUE(package);
        const CMPREC* app = package->GetRecordTree()->FindByPath(Rec("app.ini").c_str(), true, false);
        ASSERT_TRUE(app) << againstDisk;
        std::unique_ptr<INIFILE> changes = package->ReadIniRecord(nullptr, *app);
        ASSERT_TRUE(changes);
        std::unique_ptr<STR> text = package->ReadRecordText(nullptr, *app);
        ASSERT_TRUE(text);
        EXPECT_NE(std::string::npos, std::string(*text).find("Colour=blue")) << *text;
        EXPECT_NE(std::string::npos, std::string(*text).find("X=y")) << *text;
        // "Keep=1" is the same on both sides. Finding it would mean that the whole file was taken
        // instead of its difference.
        EXPECT_EQ(std::string::npos, std::string(*text).find("Keep")) << *text;
        const std::map<std::string, std::string> records = Records(*package, false);
        EXPECT_EQ(0u, records.count(Rec("same.ini"))) << againstDisk;
        EXPECT_EQ("[F]\r\nB=2\r\n", records.at(Rec("fresh.ini")));
        ASSERT_EQ(1u, records.count(Rec("autoexec.bat")));
        EXPECT_NE(std::string::npos, records.at(Rec("autoexec.bat")).find("tool"));
    }
}

// Registry pictures: the changes go into the normal set; only what the
// before picture has and the after picture lacks goes into the deletion set.
TEST_F(PackageMakingTest, RegistryChangesAndRemovalsGoToTheirSets)
{
    // Both pictures get a registry tree built in memory, so the result does not depend on the
    // registry of the machine that runs the test.
    const char key[] = "Software\\Tool";
    std::unique_ptr<IWFILE> pictures[2] = {Create("before.exe"), Create("after.exe")};
    for (int i = 0; i < 2; ++i) {
        REGHIERKEY tree(GetRootName(ROOT_REGISTRY_CURRENT_USER));
        SetSz(tree, key, "Same", "same");
        // The two passes differ in four ways: "Changed" goes from "old" to "new", "Removed" gives
        // way to "Added", and the key OldKey gives way to NewKey. "Same" is equal in both and must
        // appear in neither set.
        SetSz(tree, key, "Changed", i == 0 ? "old" : "new");
        SetSz(tree, key, i == 0 ? "Removed" : "Added", "x");
        SetSz(tree, i == 0 ? "Software\\OldKey" : "Software\\NewKey", "V", "k");
        IWFILE& picture = *pictures[i];
        // The pictures are filled by hand and not by TakePicture, so the option naming the
        // registry root has to be entered here as well.
        picture.GetCmpDescs()->InsertSorted(std::unique_ptr<LEITEM>(new CMPDESC(
            GetRootName(ROOT_REGISTRY_CURRENT_USER), "", false, false, CMPDESC_ALL_SYSTEMS, false, true)));
        ASSERT_TRUE(picture.StoreRegistryRoot(nullptr, ROOT_REGISTRY_CURRENT_USER, tree, nullptr, true));
        ASSERT_TRUE(picture.Save(nullptr, IWSAVE_TRIM, nullptr));
    }
    std::unique_ptr<IWFILE> package = Create("package.exe");
    // This is the only compare in these tests whose last argument is true, and the only one after
    // which the install mode is checked.
    ASSERT_TRUE(
        package->FindChanges(nullptr, *pictures[0], pictures[1].get(), nullptr, nullptr, true, true, true));
    package = Open("package.exe");
    ASSERT_TRUE(package);
    EXPECT_EQ(8, package->GetDefaults().installMode);

    // The third argument chooses the set: true gives the normal tree and false, further down, the
    // deletion tree. This is the reverse of the flag that Records takes.
    REGHIERKEY* changes = package->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, true, nullptr, false);
    EXPECT_EQ("new", SzOf(changes, key, "Changed"));
    EXPECT_EQ("x", SzOf(changes, key, "Added"));
    EXPECT_EQ("k", SzOf(changes, "Software\\NewKey", "V"));
    EXPECT_EQ("<none>", SzOf(changes, key, "Same"));
    EXPECT_EQ("<none>", SzOf(changes, key, "Removed"));

    REGHIERKEY* removals = package->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, false, nullptr, false);
    EXPECT_EQ("x", SzOf(removals, key, "Removed"));
    EXPECT_EQ("k", SzOf(removals, "Software\\OldKey", "V"));
    // A value that only changed must not be listed for removal, although its old content is gone.
    EXPECT_EQ("<none>", SzOf(removals, key, "Changed"));
    EXPECT_EQ("<none>", SzOf(removals, key, "Same"));
    EXPECT_EQ("<none>", SzOf(removals, key, "Added"));
}

// Registry data that name a library bring the library into the package
// though its file did not change; a library that removed data named is not
// deleted by the package.
TEST_F(PackageMakingTest, LibrariesThatRegistryDataNameFollowTheirData)
{
    // Neither its size nor its time changes between the pictures, so a plain compare of files
    // would leave it out of the package.
    m_tree.Write("server.dll", "server", 1);
    m_tree.Write("old.dll", "old", 1);
    std::unique_ptr<IWFILE> pictures[2];
    for (int i = 0; i < 2; ++i) {
        // The file goes before the second picture is taken, so only the before picture knows it.
        if (i == 1)
            m_tree.Remove("old.dll");
        pictures[i] = Picture(i == 0 ? "before.exe" : "after.exe");
        IWFILE& picture = *pictures[i];
        REGHIERKEY tree(GetRootName(ROOT_REGISTRY_CURRENT_USER));
        // The value changes from "none" to the path of server.dll. This changed data, and not the
        // file, is what has to bring the library in.
        SetSz(tree, "Software\\Classes\\CLSID\\{1}\\InprocServer32", "", i == 0 ? "none" : Rec("server.dll"));
        // The path is quoted and followed by an argument, so the library's name has to be found
        // within a command line. The key exists only in the before picture and therefore counts as
        // removed.
        if (i == 0)
            SetSz(tree, "Software\\Classes\\CLSID\\{2}\\InprocServer32", "", "\"" + Rec("old.dll") + "\" -x");
        picture.GetCmpDescs()->InsertSorted(std::unique_ptr<LEITEM>(new CMPDESC(
            GetRootName(ROOT_REGISTRY_CURRENT_USER), "", false, false, CMPDESC_ALL_SYSTEMS, false, true)));
        ASSERT_TRUE(picture.StoreRegistryRoot(nullptr, ROOT_REGISTRY_CURRENT_USER, tree, nullptr, true));
        // The picture had already been taken when the registry root was added, so it is saved
        // again to include it.
        ASSERT_TRUE(picture.Save(nullptr, IWSAVE_TRIM, nullptr));
    }
    std::unique_ptr<IWFILE> package = Create("package.exe");
    ASSERT_TRUE(
        package->FindChanges(nullptr, *pictures[0], pictures[1].get(), nullptr, nullptr, true, true, false));
    package = Open("package.exe");
    ASSERT_TRUE(package);
    EXPECT_EQ("server", Records(*package, false)[Rec("server.dll")]);
    // Without the rule for libraries the file would be listed for deletion, just as "gone.txt" is
    // in the test of two pictures.
    EXPECT_EQ(0u, Records(*package, true).count(Rec("old.dll")));
}

// A compare stopped at any poll - in the walk or in the middle of
// compressing a changed file - fails and leaves no package behind.
TEST_F(PackageMakingTest, StoppedCompareFailsAndRemovesItsFile)
{
    // A large file of hardly compressible bytes, so that compressing it takes several polls.
    m_tree.Write("a.bin", Noise(300000, 3), 1);
    std::unique_ptr<IWFILE> before = Create("before.exe");
    ASSERT_TRUE(before->TakePicture(nullptr, *TreeOptions(), nullptr, nullptr));
    m_tree.Write("a.bin", Noise(300000, 4), 2);
    std::unique_ptr<IWFILE> after = Picture("after.exe");
    const int plenty = 1 << 30;
    // The first run is never refused and only counts. If Left() ends at 20 below the start value,
    // the compare polled 20 times.
    STOPAFTER counting(plenty);
    ASSERT_TRUE(Create("package.exe")->FindChanges(nullptr, *before, after.get(), nullptr, &counting, true, true,
                                                   false));
    const int polls = plenty - counting.Left();
    ASSERT_GT(polls, 5);
    // With answers = k the poll number k + 1 is refused, so the loop stops the compare at each
    // poll once. The upper bound is left out because a run with that many answers would be allowed
    // to finish.
    for (int answers = 0; answers < polls; ++answers) {
        std::unique_ptr<IWFILE> package = Create("package.exe");
        STOPAFTER stop(answers);
        EXPECT_FALSE(package->FindChanges(nullptr, *before, after.get(), nullptr, &stop, true, true, false))
            << answers;
        // The package object still exists at this point, so the file must have been removed by the
        // failed FindChanges and not by the destructor.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_files.Path("package.exe").c_str())) << answers;
    }
}

// A store stopped at any poll of its compressing fails: the record keeps no
// data, the block made for it goes again, and the file saved then opens
// with nothing of the half-made block in it.
TEST_F(PackageMakingTest, StoppedStoreLeavesNothingHalfMade)
{
    const std::string bytes = Noise(300000, 5);
    // Does one complete store in a new file and reports whether it succeeded. It is run once to
    // count the polls and then once for each poll to be refused; the file is closed on return, so
    // the caller can open it.
    const auto store = [&](BASEYIELDER* yielder, DWORD& sizeBefore) {
        std::unique_ptr<IWFILE> file = Create("stored.exe");
        CMPREC* folder = file->GetRecordTree()->EnsureFolderPath("Windows", false);
        CMPREC* record = folder->AddChild(new CMPREC("a.bin", nullptr, -1, 0, CMPREC_FILE, 0), false);
        // Saved before any data is stored, so that sizeBefore is the size of the file with the
        // bare record.
        EXPECT_TRUE(file->Save(nullptr, IWSAVE_TRIM, nullptr));
        sizeBefore = file->GetSize();
        GMEM data;
        EXPECT_TRUE(data.Write(bytes.data(), DWORD(bytes.size())));
        const bool stored = file->StoreRecordData(nullptr, *record, CMPREC_FILE, data, yielder);
        // These checks tie the result to the state: a success gives a block index, the stored flag
        // and one block, and a failure gives none of the three.
        EXPECT_EQ(stored, record->block >= 0);
        EXPECT_EQ(stored, (record->flags & CMPREC_STORED) != 0);
        EXPECT_EQ(stored ? 1u : 0u, file->GetBlockList()->size());
        // The file must also be fit to save after a stopped store; the result is what the caller
        // then opens.
        EXPECT_TRUE(file->Save(nullptr, IWSAVE_TRIM, nullptr));
        return stored;
    };
    const int plenty = 1 << 30;
    STOPAFTER counting(plenty);
    DWORD sizeBefore = 0;
    ASSERT_TRUE(store(&counting, sizeBefore));
    const int polls = plenty - counting.Left();
    ASSERT_GT(polls, 2);
    // Each pass refuses one poll later than the one before, up to the last poll of the counting
    // run.
    for (int answers = 0; answers < polls; ++answers) {
        STOPAFTER stop(answers);
        EXPECT_FALSE(store(&stop, sizeBefore)) << answers;
        std::unique_ptr<IWFILE> file = Open("stored.exe");
        ASSERT_TRUE(file) << answers;
        const CMPREC* record = file->GetRecordTree()->FindByPath("Windows\\a.bin", true, false);
        ASSERT_TRUE(record) << answers;
        EXPECT_EQ(-1, record->block) << answers;
        // The margin allows for small differences in the file's own structures. The data are
        // 300000 bytes of noise, so a remaining part of the block would soon exceed 1000 bytes.
        EXPECT_LT(file->GetSize(), sizeBefore + 1000) << answers;
    }
}

// Stored blocks travel as they lie: the copy's raw bytes are the source's,
// whatever the method that made them.
TEST_F(PackageMakingTest, InsertRecordCopyCopiesStoredBlocksRaw)
{
    std::unique_ptr<IWFILE> source = Create("source.exe");
    std::unique_ptr<IWFILE> target = Create("target.exe");
    struct {
        const char* name;
        std::string data;
        // The method expected for the data's size: the text of 1000 bytes is to be imploded and
        // the one of 50000 bytes deflated. Having both cases shows that the copy does not depend
        // on the method.
        BYTE method;
    } cases[] = {{"imploded.txt", Text(1000), BLOCK_IMPLODED}, {"deflated.txt", Text(50000), BLOCK_DEFLATED}};
    for (const auto& c : cases) {
        CMPREC* folder = source->GetRecordTree()->EnsureFolderPath("Windows\\Sub", false);
        CMPREC* record = folder->AddChild(new CMPREC(c.name, nullptr, -1, 0, CMPREC_FILE, 0), false);
        GMEM data;
        ASSERT_TRUE(data.Write(c.data.data(), DWORD(c.data.size())));
        ASSERT_TRUE(source->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
        GMEM stored, copied, expanded;
        // The last argument asks for the bytes as they are stored, without expanding them.
        ASSERT_TRUE(source->ReadRecordData(nullptr, *record, stored, nullptr, true));
        // The byte at offset 13 of the stored form names the method. Checking it makes sure that
        // each case really covers the method it is meant for.
        EXPECT_EQ(c.method, stored.DataAt(0)[13]) << c.name;

        // The target starts without these folders, so the copy has to create "Windows\\Sub" there,
        // as the path check shows.
        CMPREC* copy = target->InsertRecordCopy(nullptr, *record, *source, false, nullptr);
        ASSERT_TRUE(copy);
        EXPECT_EQ(std::string("Windows\\Sub\\") + c.name, std::string(copy->GetPath(false, false, true)));
        ASSERT_TRUE(target->ReadRecordData(nullptr, *copy, copied, nullptr, true));
        EXPECT_EQ(Bytes(stored), Bytes(copied)) << c.name;
        ASSERT_TRUE(target->ReadRecordData(nullptr, *copy, expanded, nullptr));
        // Equal raw bytes alone do not prove that the copy can be used, so it is also expanded
        // through the target file.
        EXPECT_EQ(c.data, Bytes(expanded)) << c.name;
    }
    // Into the deletion set, the folders of its path come along marked.
    const CMPREC* record = source->GetRecordTree()->FindByPath("Windows\\Sub\\imploded.txt", true, false);
    // The target already has this path in its normal set from the loop above. The copy for the
    // deletion set must be a separate, marked record.
    CMPREC* marked = target->InsertRecordCopy(nullptr, *record, *source, true, nullptr);
    ASSERT_TRUE(marked);
    EXPECT_TRUE(marked->IsDeleted());
    EXPECT_TRUE(marked->GetParent()->IsDeleted());
}

// The source gets a recognisable value in each part that can be merged. Each flag is then merged
// into a new target, and all parts are checked, those that should come along and those that should
// not.
TEST_F(PackageMakingTest, MergeFromTakesThePartsItsFlagsName)
{
    std::unique_ptr<IWFILE> source = Create("source.exe");
    source->GetCmpDescs()->InsertSorted(std::unique_ptr<LEITEM>(new CMPDESC));
    CMPREC* folder = source->GetRecordTree()->EnsureFolderPath("Windows", false);
    CMPREC* record = folder->AddChild(new CMPREC("kept.txt", nullptr, -1, 0, CMPREC_FILE, 0), false);
    GMEM data;
    ASSERT_TRUE(data.Write("contents", 8));
    ASSERT_TRUE(source->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
    source->GetDefaults().installMode = 7;
    source->GetRbRegsHeader()->format1 = 9;
    GMEM* attached = new GMEM;
    const DWORD zero = 0;
    // The attached block consists of six zero bytes followed by three letters, nine bytes in all.
    ASSERT_TRUE(attached->Write(&zero, 4) && attached->Write(&zero, 2) && attached->Write("bmp", 3));
    source->SetAttachedBlock(attached, 1);
    VERINFOWRITER writer;
    writer.texts[0] = "merged writer";
    ASSERT_TRUE(source->GetVerInfos()->AddCurrent(writer));
    ADDREMOVE addRemove;
    // ADDREMOVE is itself a string with a flag added; the cast assigns the text part alone.
    static_cast<STR&>(addRemove) = "Tool uninstall";
    addRemove.flag = 1;
    source->SetAddRemove(&addRemove);
    ASSERT_TRUE(source->Save(nullptr, IWSAVE_TRIM, nullptr));
    // Searches all entries, since a file may hold other version records beside the merged one.
    const auto hasWriter = [](IWFILE& file) {
        for (unsigned i = 0; i < file.GetVerInfos()->size(); ++i) {
            if (strcmp(file.GetVerInfos()->GetAt(i)->texts[0], "merged writer") == 0)
                return true;
        }
        return false;
    };

    // One row for each flag or combination, one column for each part. The attached block is
    // expected with IWMERGE_REQUIREMENTS. The add-remove data come with IWMERGE_ALL_BUT_RECORDS
    // but not with IWMERGE_ALL.
    struct {
        DWORD flags;
        bool descs, records, defaults, rbRegs, attached, fileId, verInfs, addRemove;
    } cases[] = {
        {IWMERGE_DESCS, true, false, false, false, false, false, false, false},
        {IWMERGE_RECORDS, false, true, false, false, false, false, false, false},
        {IWMERGE_DEFAULTS, false, false, true, false, false, false, false, false},
        {IWMERGE_RB_REGS, false, false, false, true, false, false, false, false},
        {IWMERGE_REQUIREMENTS, false, false, false, false, true, false, false, false},
        {IWMERGE_FILE_ID, false, false, false, false, false, true, false, false},
        {IWMERGE_VER_INFS, false, false, false, false, false, false, true, false},
        {IWMERGE_ADD_REMOVE, false, false, false, false, false, false, false, true},
        {IWMERGE_ALL_BUT_RECORDS, true, false, true, true, true, true, true, true},
        {IWMERGE_ALL, true, true, true, true, true, true, true, false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<IWFILE> target = Create("target.exe");
        ASSERT_TRUE(target->WriteFile(nullptr, nullptr));
        ASSERT_TRUE(target->MergeFrom(nullptr, *source, c.flags)) << c.flags;
        // Comparing the expected bool with the condition checks both directions: a part that is
        // missing and a part that was taken without being asked for both fail.
        EXPECT_EQ(c.descs, target->GetCmpDescs()->size() == 1) << c.flags;
        const CMPREC* copy = target->GetRecordTree()->FindByPath("Windows\\kept.txt", true, false);
        EXPECT_EQ(c.records, copy != nullptr) << c.flags;
        if (copy) {
            GMEM read;
            ASSERT_TRUE(target->ReadRecordData(nullptr, *copy, read, nullptr));
            EXPECT_EQ("contents", Bytes(read));
        }
        EXPECT_EQ(c.defaults, target->GetDefaults().installMode == 7) << c.flags;
        EXPECT_EQ(c.rbRegs, target->GetRbRegsHeader()->format1 == 9) << c.flags;
        EXPECT_EQ(c.attached, target->GetAttachedBlock(1) != nullptr) << c.flags;
        // A new target has an id of its own, so equality can only come from the merge.
        EXPECT_EQ(c.fileId, memcmp(&target->GetFileId().Get(), &source->GetFileId().Get(), sizeof(UUID)) == 0)
            << c.flags;
        EXPECT_EQ(c.verInfs, hasWriter(*target)) << c.flags;
        const ADDREMOVE* taken = target->GetAddRemove();
        // A target without add-remove data gives null, and the condition is then false before the
        // pointer is used.
        EXPECT_EQ(c.addRemove, taken && *taken == "Tool uninstall" && taken->flag == 1) << c.flags;
    }
}

// The split: each record goes into exactly one part, the per-user ones into
// the user part, each with its data; variables and options follow their
// category, and only the machine part keeps the free-space requirement.
TEST_F(PackageMakingTest, RebuildSplitsIntoMachineAndUserParts)
{
    std::unique_ptr<IWFILE> package = Create("package.exe");
    const std::string appData = GetRootName(ROOT_APPLICATION_DATA);
    // One file for the machine, one marked for deletion below a folder of the deletion set, and
    // one below the application data root, which belongs to the user. Each file contains its own
    // name, so data that reached the wrong record would show.
    const struct {
        std::string folder;
        const char* name;
        bool deleted;
    } files[] = {{"Windows", "app.exe", false}, {"Windows\\Old", "gone.dll", true}, {appData + "\\Tool", "user.ini", false}};
    for (const auto& f : files) {
        CMPREC* folder = package->GetRecordTree()->EnsureFolderPath(f.folder.c_str(), f.deleted);
        CMPREC* record = folder->AddChild(new CMPREC(f.name, nullptr, -1, 0, CMPREC_FILE, 0), false);
        if (f.deleted)
            record->SetMark(true);
        GMEM data;
        ASSERT_TRUE(data.Write(f.name, DWORD(strlen(f.name))));
        ASSERT_TRUE(package->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
    }
    for (int rootType : {ROOT_REGISTRY_CURRENT_USER, ROOT_REGISTRY_MACHINE}) {
        REGHIERKEY tree(GetRootName(rootType));
        // The value holds the name of its own root, which shows which registry tree it came from
        // once the package is split.
        SetSz(tree, "Software\\Tool", "V", GetRootName(rootType));
        ASSERT_TRUE(package->StoreRegistryRoot(nullptr, rootType, tree, nullptr, true));
    }
    for (int rootType : {ROOT_WINDOWS, ROOT_APPLICATION_DATA})
        package->GetCmpDescs()->InsertSorted(std::unique_ptr<LEITEM>(
            new CMPDESC(GetRootName(rootType), "", true, false, CMPDESC_ALL_SYSTEMS, false, true)));
    WKSTNRQ& requirements = *package->GetRequirements();
    for (const char* name : {"MACHINEDIR", "USERDIR"}) {
        VARIABLE* variable = new VARIABLE;
        variable->name = name;
        // Apart from the name this is the only difference between the two variables, and the
        // checks below expect it to decide the part: 0 goes to the user part and 1 to the machine
        // part.
        variable->remembered = strcmp(name, "USERDIR") == 0 ? 0 : 1;
        requirements.variables.Add(variable);
    }
    requirements.driveSpace[2] = 500;
    // Both sets are read before the split and serve as the reference for the two parts.
    const std::map<std::string, std::string> normal = Records(*package, false);
    const std::map<std::string, std::string> deleted = Records(*package, true);

    ASSERT_TRUE(package->RebuildFromFiles(nullptr, m_files.Path("machine.exe").c_str(),
                                          m_files.Path("user.exe").c_str(), true, nullptr, nullptr));
    std::unique_ptr<IWFILE> machine = Open("machine.exe");
    std::unique_ptr<IWFILE> user = Open("user.exe");
    ASSERT_TRUE(machine && user);
    // Folder records end with a backslash and are left out of the comparison, since the same
    // folder may be needed in both parts.
    const auto isLeaf = [](const std::pair<const std::string, std::string>& r) { return r.first.back() != '\\'; };
    for (bool deletionSet : {false, true}) {
        const std::map<std::string, std::string>& whole = deletionSet ? deleted : normal;
        std::map<std::string, std::string> parts[2] = {Records(*machine, deletionSet), Records(*user, deletionSet)};
        for (const auto& record : whole) {
            if (!isLeaf(record))
                continue;
            // A record belongs to the user when its path begins with the application data root or
            // names the current user's registry. Everything else is expected in the machine part.
            const bool userSide =
                record.first.find(appData) == 0 || record.first.find("Current User") != std::string::npos;
            // A count of 0 would mean a lost record and 2 a record that is installed twice.
            const int count = int(parts[0].count(record.first) + parts[1].count(record.first));
            EXPECT_EQ(1, count) << record.first;
            ASSERT_EQ(1u, parts[userSide ? 1 : 0].count(record.first)) << record.first;
            EXPECT_EQ(record.second, parts[userSide ? 1 : 0].at(record.first)) << record.first;
        }
        // The opposite direction: no part may hold a file or registry record that the package did
        // not have.
        for (const auto& part : parts) {
            for (const auto& record : part) {
                if (isLeaf(record)) {
                    EXPECT_EQ(1u, whole.count(record.first)) << record.first;
                }
            }
        }
    }
    REGHIERKEY* userTree = user->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, true, nullptr, false);
    EXPECT_EQ(GetRootName(ROOT_REGISTRY_CURRENT_USER), SzOf(userTree, "Software\\Tool", "V"));
    EXPECT_EQ(nullptr, user->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, false));
    const VARARRAY& machineVariables = machine->GetRequirements()->variables;
    const VARARRAY& userVariables = user->GetRequirements()->variables;
    ASSERT_EQ(1u, machineVariables.size());
    ASSERT_EQ(1u, userVariables.size());
    EXPECT_STREQ("MACHINEDIR", machineVariables.GetAt(0)->name);
    EXPECT_STREQ("USERDIR", userVariables.GetAt(0)->name);
    EXPECT_EQ(500u, machine->GetRequirements()->driveSpace[2]);
    EXPECT_EQ(0u, user->GetRequirements()->driveSpace[2]);
    ASSERT_EQ(1u, machine->GetCmpDescs()->size());
    ASSERT_EQ(1u, user->GetCmpDescs()->size());
    EXPECT_EQ(ROOT_APPLICATION_DATA, user->GetCmpDescs()->GetDescription(0)->GetRootType());
}

// The same path is stored once in the normal and once in the deletion set, each with a block of
// its own. Removing from one set must leave the other one's record and data alone.
TEST_F(PackageMakingTest, RemovePathReleasesTheDataOfTheSetsAsked)
{
    std::unique_ptr<IWFILE> file = Create("file.exe");
    CMPREC* top = file->GetRecordTree();
    for (bool deleted : {false, true}) {
        CMPREC* folder = top->EnsureFolderPath("Windows", deleted);
        CMPREC* record = folder->AddChild(new CMPREC("a.txt", nullptr, -1, 0, CMPREC_FILE, 0), false);
        if (deleted)
            record->SetMark(true);
        GMEM data;
        ASSERT_TRUE(data.Write("abc", 3));
        ASSERT_TRUE(file->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
    }
    ASSERT_EQ(2u, file->GetBlockList()->size());
    ASSERT_TRUE(file->Save(nullptr, IWSAVE_TRIM, nullptr));
    EXPECT_DOUBLE_EQ(0.0, file->GetUnusedFraction());
    const FBLOCKS& blocks = *file->GetBlockList();
    // The share of the first block in the capacity of both. With equal capacities it would be 0.5,
    // and this is the unused fraction expected once that block is released.
    const double share = double(blocks[0].capacity) / (blocks[0].capacity + blocks[1].capacity);

    file->RemovePath("Windows\\a.txt", true, false);
    EXPECT_FALSE(top->FindByPath("Windows\\a.txt", true, false));
    EXPECT_TRUE(top->FindByPath("Windows\\a.txt", false, true));
    // The block stays in the list with nothing used. This keeps the indexes held by other records
    // valid until a repack renumbers them.
    EXPECT_EQ(0u, blocks[0].used);
    EXPECT_DOUBLE_EQ(share, file->GetUnusedFraction());

    // An empty path stands for the whole tree, here limited to the deletion set. The "Windows"
    // folder of the normal set must survive it.
    file->RemovePath("", false, true);
    EXPECT_FALSE(top->FindByPath("Windows\\a.txt", false, true));
    EXPECT_EQ(0u, (*file->GetBlockList())[1].used);
    EXPECT_TRUE(top->FindByPath("Windows", true, false));
}

// A package of eight stored records, half of them removed again.
class RepackTest : public PackageMakingTest {
protected:
    // Each record has its own length and seed, so mixed-up blocks are noticed. Record 3, for
    // example, has 23000 bytes made with seed 4.
    static std::string Data(int i) { return Noise(20000 + 1000 * i, DWORD(i + 1)); }
    static std::string Name(int i) { return "Windows\\f" + std::to_string(i) + ".bin"; }

    // Writes "full.exe" once for each test. The tests work on copies where they change records, so
    // the original can be used again within a test.
    void SetUp() override
    {
        std::unique_ptr<IWFILE> file = Create("full.exe");
        CMPREC* folder = file->GetRecordTree()->EnsureFolderPath("Windows", false);
        for (int i = 0; i < 8; ++i) {
            CMPREC* record =
                folder->AddChild(new CMPREC(("f" + std::to_string(i) + ".bin").c_str(), nullptr, -1, 0, CMPREC_FILE, 0),
                                 false);
            GMEM data;
            const std::string bytes = Data(i);
            ASSERT_TRUE(data.Write(bytes.data(), DWORD(bytes.size())));
            ASSERT_TRUE(file->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
        }
        ASSERT_TRUE(file->Save(nullptr, IWSAVE_TRIM, nullptr));
    }

    // Opens a copy of the full package and removes the even records; gives
    // the bytes their blocks used.
    std::unique_ptr<IWFILE> HalfRemoved(const std::string& name, DWORD& removed)
    {
        // FALSE lets the copy replace an older file of the same name, so each round of a loop
        // starts from the full package.
        EXPECT_TRUE(CopyFileA(m_files.Path("full.exe").c_str(), m_files.Path(name).c_str(), FALSE));
        std::unique_ptr<IWFILE> file = Open(name);
        removed = 0;
        for (int i = 0; i < 8; i += 2) {
            const CMPREC* record = file->GetRecordTree()->FindByPath(Name(i).c_str(), true, false);
            // Has to be read before RemovePath, which sets the used size of the block to 0. The
            // records removed are 0, 2, 4 and 6, and the removal stays in memory until the file is
            // saved or repacked.
            removed += (*file->GetBlockList())[record->block].used;
            file->RemovePath(Name(i).c_str(), true, false);
        }
        return file;
    }

    // "full", "half" or what is wrong with the file.
    std::string Content(const std::string& name)
    {
        // Opens the file anew, so what is judged is what lies on disk. Each record found must also
        // give back its exact data, which makes "half" mean four intact records and not just four
        // names.
        std::unique_ptr<IWFILE> file = Open(name);
        if (!file)
            return "<does not open>";
        int present = 0;
        for (int i = 0; i < 8; ++i) {
            const CMPREC* record = file->GetRecordTree()->FindByPath(Name(i).c_str(), true, false);
            if (!record)
                continue;
            GMEM data;
            if (!file->ReadRecordData(nullptr, *record, data, nullptr) || Bytes(data) != Data(i))
                return "<record " + std::to_string(i) + " does not read back>";
            ++present;
        }
        return present == 8 ? "full" : present == 4 ? "half" : "<" + std::to_string(present) + " records>";
    }

    // The FileAlignment of the program that heads the file (0 when unread).
    static DWORD FileAlignmentOf(const std::string& path)
    {
        const std::string bytes = FileBytes(path);
        DWORD header = 0, alignment = 0;
        // The offset of the program's header is stored in the 4 bytes at 0x3C, so at least 0x40
        // bytes are needed to read it.
        if (bytes.size() < 0x40)
            return 0;
        memcpy(&header, bytes.data() + 0x3C, 4);
        // The signature (4) and the file header (20) come first; FileAlignment
        // lies 36 bytes into the optional header.
        if (header + 24 + 40 > bytes.size())
            return 0;
        // With the header at 128 the field is read at 128 + 24 + 36 = 188. The check above asks
        // for 40 bytes and not 36, because the field itself takes another 4.
        memcpy(&alignment, bytes.data() + header + 24 + 36, 4);
        return alignment;
    }

    // Gives the size on disk, or 0 when the file's attributes cannot be read. The low 32 bits are
    // enough for the small files made here.
    static DWORD SizeOf(const std::string& path)
    {
        WIN32_FILE_ATTRIBUTE_DATA data;
        return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
    }
};

TEST_F(RepackTest, RepackMovesTheUsedBlocksTogether)
{
    DWORD removed = 0;
    std::unique_ptr<IWFILE> file = HalfRemoved("half.exe", removed);
    // Taken while the removals exist only in memory, so this is still the size of the full
    // package.
    const DWORD before = SizeOf(m_files.Path("half.exe"));
    // The threshold is kept after its first reading, so a value from an earlier test has to be
    // dropped first.
    ResetPackingThreshold();
    EXPECT_GT(file->GetUnusedFraction(), GetPackingThreshold());
    ASSERT_TRUE(file->Save(nullptr, IWSAVE_IF_CHANGED, nullptr));

    const FBLOCKS& blocks = *file->GetBlockList();
    ASSERT_EQ(4u, blocks.size());
    // No block keeps room to spare after the repack.
    for (const FBLOCK& block : blocks)
        EXPECT_EQ(block.capacity, block.used);
    std::vector<LONG> indexes;
    for (int i = 1; i < 8; i += 2)
        indexes.push_back(file->GetRecordTree()->FindByPath(Name(i).c_str(), true, false)->block);
    // The remaining records 1, 3, 5 and 7 now point to blocks 0 to 3 in the same order. An index
    // left at its old value would lead to the wrong block or past the end of the list.
    EXPECT_EQ((std::vector<LONG>{0, 1, 2, 3}), indexes);
    DWORD kept = 0;
    for (const FBLOCK& block : blocks)
        kept += block.used;
    const auto& packed = static_cast<NEWIWFILE&>(*file);
    // The data region is exactly as long as the blocks together, so no gap lies between them.
    EXPECT_EQ(kept, packed.GetInfoRegion() - packed.GetDataRegion());
    file.reset();
    // The package ends where its program's last section does, at a multiple
    // of the program's file alignment.
    const DWORD alignment = FileAlignmentOf(m_files.Path("half.exe"));
    // Zero means that the alignment could not be read; it must not reach the division below.
    ASSERT_GT(alignment, 0u);
    // Rounds the expected size up to a whole number of alignment units. With an alignment of 512,
    // 1000 bytes become (1000 + 511) / 512 = 2 units, or 1024 bytes.
    EXPECT_LE(SizeOf(m_files.Path("half.exe")), (before - removed + alignment - 1) / alignment * alignment);
    EXPECT_EQ("half", Content("half.exe"));

    // Every record left extracts to a file with the CRC of its data.
    file = Open("half.exe");
    ASSERT_TRUE(file);
    for (int i = 1; i < 8; i += 2) {
        const CMPREC* record = file->GetRecordTree()->FindByPath(Name(i).c_str(), true, false);
        ASSERT_TRUE(record) << Name(i);
        const std::string extracted = m_files.Path("extracted.bin");
        int code = -1;
        ASSERT_TRUE(file->ExtractRecord(nullptr, *record, extracted.c_str(), nullptr, code)) << Name(i);
        EXPECT_EQ(0, code);
        DWORD crc = 0;
        ASSERT_TRUE(FileCrc32(nullptr, extracted.c_str(), crc));
        const std::string data = Data(i);
        EXPECT_EQ(Crc32Buffer(data.data(), DWORD(data.size())), crc) << Name(i);
        // Deleted so that the next record's check cannot be met by the file of this one.
        DeleteFileA(extracted.c_str());
    }
}

TEST_F(RepackTest, SmallUnusedShareIsNotRepacked)
{
    std::unique_ptr<IWFILE> file = Open("full.exe");
    ResetPackingThreshold();
    // Although the file is marked as changed, neither the call below nor closing the file may
    // alter its size on disk.
    file->SetChanged();
    const DWORD before = SizeOf(m_files.Path("full.exe"));
    // Starts with the value that is not expected, so the check passes only if the call sets it.
    bool repacked = true;
    EXPECT_TRUE(file->CompactIfNeeded(nullptr, nullptr, repacked));
    EXPECT_FALSE(repacked);
    file.reset();
    EXPECT_EQ(before, SizeOf(m_files.Path("full.exe")));
}

// "Packing Threshold" (in percent, read once until reset): a save repacks a
// file whose unused share reaches it, and with 0 even a file without unused
// space.
TEST_F(RepackTest, ThePackingThresholdSettingDecidesTheRepack)
{
    const HKEY root = GetRegLocationRoot(SETTINGS_GENERAL);
    const STR path = GetRegLocationPath(SETTINGS_GENERAL);
    HKEY settings = nullptr;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &settings, nullptr));
    // Writes the setting and drops the value kept in memory. Without the reset the next compare
    // would still use the old threshold.
    const auto setThreshold = [&](DWORD percent) {
        RegSetValueExA(settings, "Packing Threshold", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&percent),
                       sizeof percent);
        ResetPackingThreshold();
    };
    DWORD removed = 0;
    // The cast cuts off the fraction: a share of 0.489 gives 48. The threshold 48 is then reached
    // and 49 is not, which places the first two cases directly on either side of the limit.
    const DWORD unused = DWORD(HalfRemoved("probe.exe", removed)->GetUnusedFraction() * 100);
    ASSERT_GT(unused, 10u);
    // Beyond the two cases at the limit, 150 percent can never be reached, and 0 is reached even
    // by the full package with nothing unused.
    const struct {
        bool half;
        DWORD percent;
        bool repacks;
    } cases[] = {{true, unused, true}, {true, unused + 1, false}, {true, 10, true}, {true, 150, false},
                 {false, 0, true}, {false, 10, false}};
    for (const auto& c : cases) {
        setThreshold(c.percent);
        std::unique_ptr<IWFILE> file;
        if (c.half) {
            file = HalfRemoved("work.exe", removed);
        } else {
            ASSERT_TRUE(CopyFileA(m_files.Path("full.exe").c_str(), m_files.Path("work.exe").c_str(), FALSE));
            file = Open("work.exe");
        }
        bool repacked = !c.repacks;
        EXPECT_TRUE(file->CompactIfNeeded(nullptr, nullptr, repacked)) << c.percent;
        EXPECT_EQ(c.repacks, repacked) << (c.half ? "half, " : "full, ") << c.percent;
        file.reset();
        // Removed records leave the file only with a repack: there is no save.
        EXPECT_EQ(c.half && c.repacks ? "half" : "full", Content("work.exe")) << c.percent;
    }
    // Read once: a changed setting counts only after the reset.
    setThreshold(30);
    EXPECT_DOUBLE_EQ(0.30, GetPackingThreshold());
    const DWORD changed = 70;
    RegSetValueExA(settings, "Packing Threshold", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&changed),
                   sizeof changed);
    EXPECT_DOUBLE_EQ(0.30, GetPackingThreshold());
    ResetPackingThreshold();
    EXPECT_DOUBLE_EQ(0.70, GetPackingThreshold());
    // The value is removed and the reading reset so that later tests do not run with this
    // threshold.
    RegDeleteValueA(settings, "Packing Threshold");
    RegCloseKey(settings);
    ResetPackingThreshold();
}

// Fails the n-th change of the file system from when it is made.
class FAILNTHWRITE {
public:
    // Puts its gate in place of the current one and keeps that for the destructor, so the fault
    // ends with the object's scope. With n = 0 nothing ever fails, because the count starts at 1,
    // and the object only counts.
    explicit FAILNTHWRITE(unsigned n) : m_previous(SetMachineChangeGate(&Gate))
    {
        s_failAt = n;
        s_count = 0;
    }
    ~FAILNTHWRITE() { SetMachineChangeGate(m_previous); }
    static unsigned Count() { return s_count; }

private:
    // The gate is a plain function without an object, which is why the counters are static and
    // only one such object can be in use at a time.
    static DWORD Gate(unsigned kind, LPCSTR)
    {
        // Changes of other kinds pass and are not counted, so n refers to file changes alone.
        if (!(kind & (MCHANGE_FILE | MCHANGE_FILE_DATA)))
            return 0;
        // Exactly one change fails. With n = 3 the first two pass, the third gets the disk-full
        // error, and later ones pass again, so the clean-up after the failure can do its work.
        return ++s_count == s_failAt ? ERROR_DISK_FULL : 0;
    }

    static unsigned s_failAt;
    static unsigned s_count;
    MACHINECHANGEGATE m_previous;
};
unsigned FAILNTHWRITE::s_failAt = 0;
unsigned FAILNTHWRITE::s_count = 0;

// A repack stopped at any write leaves the package as it was.
TEST_F(RepackTest, InterruptedRepackLeavesTheOldPackage)
{
    ResetPackingThreshold();
    unsigned writes = 0;
    {
        DWORD removed = 0;
        std::unique_ptr<IWFILE> file = HalfRemoved("counted.exe", removed);
        // An undisturbed run that counts the writes of a repacking save, to set the range of the
        // loop below.
        FAILNTHWRITE count(0);
        ASSERT_TRUE(file->Save(nullptr, IWSAVE_IF_CHANGED, nullptr));
        writes = FAILNTHWRITE::Count();
    }
    ASSERT_GT(writes, 5u);
    for (unsigned n = 1; n <= writes; ++n) {
        DWORD removed = 0;
        std::unique_ptr<IWFILE> file = HalfRemoved("work.exe", removed);
        bool saved = false;
        {
            // The inner block limits the fault to the save. Closing the file and reading it back
            // run without it.
            FAILNTHWRITE fault(n);
            saved = file->Save(nullptr, IWSAVE_IF_CHANGED, nullptr);
        }
        file.reset();
        const std::string content = Content("work.exe");
        // A save may succeed despite the failed write, and then the repacked content is required.
        // If it reports failure, all eight records must still be there.
        EXPECT_TRUE(saved ? content == "half" : content == "full") << "write " << n << ": " << content;
        DeleteFileA(m_files.Path("work.exe").c_str());
    }
}

// A save stopped at any write leaves the file byte for byte as it was, or
// the complete new file.
TEST_F(RepackTest, InterruptedSaveLeavesTheOldOrTheNewFile)
{
    // Changes that stay in memory until the save: half the records removed,
    // an option added and a registry value set.
    const auto changedCopy = [&](const std::string& name) {
        DWORD removed = 0;
        std::unique_ptr<IWFILE> file = HalfRemoved(name, removed);
        file->GetCmpDescs()->InsertSorted(std::unique_ptr<LEITEM>(new CMPDESC));
        // The last argument is true here, unlike in the calls that only look, because the package
        // has no such registry tree yet and the result is used at once.
        SetSz(*file->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, true, nullptr, true), "Software\\Tool",
              "Value", "data");
        return file;
    };
    // Each copy starts as the same bytes as "full.exe", and its changes stay in memory, so these
    // are the bytes that a failed save has to leave behind.
    const std::string old = FileBytes(m_files.Path("full.exe"));
    for (int mode : {IWSAVE_PLAIN, IWSAVE_TRIM}) {
        unsigned writes = 0;
        {
            std::unique_ptr<IWFILE> file = changedCopy("new.exe");
            FAILNTHWRITE count(0);
            ASSERT_TRUE(file->Save(nullptr, mode, nullptr));
            writes = FAILNTHWRITE::Count();
        }
        // Read after the inner block has closed the file. Every copy gets the same changes, so a
        // successful save must produce the same bytes again under another file name.
        const std::string saved = FileBytes(m_files.Path("new.exe"));
        // If both states were equal, the comparison below could not tell a finished save from an
        // untouched file.
        ASSERT_NE(old, saved);
        ASSERT_GT(writes, 5u);
        for (unsigned n = 1; n <= writes; ++n) {
            std::unique_ptr<IWFILE> file = changedCopy("work.exe");
            bool done = false;
            {
                FAILNTHWRITE fault(n);
                done = file->Save(nullptr, mode, nullptr);
            }
            file.reset();
            const std::string now = FileBytes(m_files.Path("work.exe"));
            // Compares whole files, so a mixture of old and new parts fails in either case.
            EXPECT_TRUE(done ? now == saved : now == old) << "mode " << mode << ", write " << n << (done ? ": saved" : ": failed");
            // A save that failed removed its copy; one that succeeded may
            // only have failed to delete the old file's backup.
            const std::vector<std::string> left = Leftovers(m_files.Root(), {"full.exe", "new.exe", "work.exe"});
            if (!done) {
                EXPECT_EQ(std::vector<std::string>{}, left) << "mode " << mode << ", write " << n;
            }
            // Files left by this round are deleted, or the next round would find them and count
            // them as its own.
            for (const std::string& name : left)
                DeleteFileA(m_files.Path(name).c_str());
            DeleteFileA(m_files.Path("work.exe").c_str());
        }
    }
}

} // namespace
