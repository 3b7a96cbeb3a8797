#include "foundation/crc32.h"
#include "foundation/gmem.h"
#include "foundation/iwsfile.h"
#include "foundation/sysfolders.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "recbytes.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const char EVERY_SYSTEM[] = "win95/win98/winme/winnt/win2k";

std::vector<BYTE> Bytes(const GMEM& stream)
{
    return std::vector<BYTE>(stream.DataAt(0), stream.DataAt(0) + stream.GetSize());
}

STR DisplayText(const CMPDESC& description)
{
    STR text;
    description.GetDisplayText(text);
    return text;
}

std::unique_ptr<CMPDESC> BuiltIn(int entry)
{
    std::unique_ptr<CMPDESC> description(new CMPDESC);
    EXPECT_TRUE(CMPDESC_DEF::Build(entry, *description));
    return description;
}

std::unique_ptr<CMPDESC> Make(LPCSTR rootName, LPCSTR path, bool subFolders, bool folderRecords, DWORD systems,
                              bool foldersOnly, bool contents)
{
    return std::unique_ptr<CMPDESC>(
        new CMPDESC(rootName, path, subFolders, folderRecords, systems, foldersOnly, contents));
}

void ExpectSameDescription(const CMPDESC& expected, const CMPDESC& actual)
{
    EXPECT_STREQ(expected.GetName(), actual.GetName());
    EXPECT_STREQ(expected.path, actual.path);
    EXPECT_EQ(expected.subFolders, actual.subFolders);
    EXPECT_EQ(expected.folderRecords, actual.folderRecords);
    EXPECT_EQ(expected.contents, actual.contents);
    EXPECT_EQ(expected.foldersOnly, actual.foldersOnly);
    EXPECT_EQ(expected.systems, actual.systems);
}

} // namespace

TEST(CmpDesc, DefaultAndDriveDescriptions)
{
    const CMPDESC fallback;
    ExpectSameDescription(CMPDESC("Windows", "", false, false, 0x300005F, false, true), fallback);
    EXPECT_EQ(std::string("Windows ") + EVERY_SYSTEM, std::string(DisplayText(fallback)));

    CMPDESC contents;
    ASSERT_TRUE(CMPDESC_DEF::InitDrive(contents, 'D', 1));
    ExpectSameDescription(CMPDESC("D:\\", "", true, true, 0x300005F, false, true), contents);
    CMPDESC folders;
    ASSERT_TRUE(CMPDESC_DEF::InitDrive(folders, 'E', 2));
    ExpectSameDescription(CMPDESC("E:\\", "", true, true, 0x300005F, true, false), folders);
    CMPDESC whole;
    ASSERT_TRUE(CMPDESC_DEF::InitDrive(whole, 'C', 0));
    ExpectSameDescription(CMPDESC("C:\\", "", true, true, 0x300005F, false, false), whole);
    EXPECT_FALSE(CMPDESC_DEF::InitDrive(folders, 'F', 3));
    EXPECT_FALSE(CMPDESC_DEF::InitDrive(folders, 'F', -1));
    EXPECT_STREQ("E:\\", folders.GetName());

    EXPECT_FALSE(CMPDESC_DEF::Build(CMPDESC_DEF::COUNT, folders));
    EXPECT_EQ(nullptr, CMPDESC_DEF::GetDisplayName(16));
}

TEST(CmpDesc, RootTypesAndFolders)
{
    struct CASE {
        const char* rootName;
        int type;
        DWORD registryBit;
    } const cases[] = {
        {"Windows", ROOT_WINDOWS, 0},
        {"windows\\Fonts", ROOT_WINDOWS, 0},
        {"Recent Documents", ROOT_RECENT, 0},
        {"Registry (Root)", ROOT_REGISTRY_CLASSES, 1},
        {"Registry (Current User)", ROOT_REGISTRY_CURRENT_USER, 2},
        {"Registry (All Users)", ROOT_REGISTRY_USERS, 4},
        {"Registry (Machine Settings)", ROOT_REGISTRY_MACHINE, 8},
        {"C:\\", ROOT_OTHER, 0},
    };
    for (const CASE& c : cases) {
        const CMPDESC description(c.rootName, "", false, false, 0x300005F, false, true);
        EXPECT_EQ(c.type, description.GetRootType()) << c.rootName;
        EXPECT_EQ(c.registryBit, description.GetRegistryRootBit()) << c.rootName;
    }

    STR folder;
    CMPDESC("Windows\\Fonts", "", false, false, 0x300005F, false, true).ResolveRootFolder(folder);
    EXPECT_EQ(std::string(GetRootFolder(ROOT_WINDOWS)) + "\\Fonts", std::string(folder));
    CMPDESC("C:\\Data", "", false, false, 0x300005F, false, true).ResolveRootFolder(folder);
    EXPECT_STREQ("C:\\Data", folder);
    CMPDESC("Registry (Root)", "", false, false, 0x300005F, false, true).ResolveRootFolder(folder);
    EXPECT_STREQ("Registry (Root)", folder);
}

TEST(CmpDesc, DisplayTexts)
{
    struct CASE {
        std::unique_ptr<CMPDESC> description;
        std::string expected;
    } const cases[] = {
        // Built-in entries show their name alone, path case and "*.*" aside.
        {BuiltIn(0), "INI-File Settings"},
        {BuiltIn(8), "Watch All Files"},
        {Make("Windows", "*.GRP,PROGMAN.INI", false, false, 0x3000001, false, true), "Program Manager Groups"},
        {Make("Start Menu", "*.*", true, true, 0x300005F, false, true), "Start Menu"},
        // Entry 16 has no name; entry 0 for NT alone differs in the compared bits.
        {BuiltIn(16), std::string("C:\\ ") + EVERY_SYSTEM},
        {Make("Windows", "*.ini", false, false, 0x3000014, false, true), "Windows\\*.ini winnt/win2k"},
        {Make("Windows", "Fonts\\*.ttf", true, false, 0x300005F, false, true),
         std::string("Windows\\Fonts\\*.ttf + All Sub-Folders ") + EVERY_SYSTEM},
        {Make("Start Menu", "Sub\\*.lnk", true, true, 0x3000002, false, true),
         "Start Menu\\Sub\\*.lnk + Sub-Folders win95"},
        {Make("Windows", "Very Long Folder Name\\*.txt", false, false, 0x3000048, false, true),
         "Windows\\Very Long Folder Na... win98/winme"},
        {Make("Windows", "Very Long Folder Name\\*.txt", true, true, 0x3000010, false, true),
         "Windows\\Very Long Folder Na... + Sub-Folders win2k"},
        // Registry roots show no path and no sub-folder text; folders-only no path.
        {Make("Registry (Current User)", "Software", true, false, 0x3000004, false, true),
         "Registry (Current User) winnt"},
        {Make("Windows", "*.ini", true, true, 0x3000004, true, false), "Windows + Sub-Folders winnt"},
        {Make("Windows", "*.ini", false, false, 0, false, true), "Windows\\*.ini "},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.expected, std::string(DisplayText(*c.description))) << c.expected;
}

TEST(CmpDesc, CompareTakesPathFlagsAndSystemsAfterTheDisplayText)
{
    const CMPDESC startMenu("Start Menu", "", true, true, 0x300005E, false, true);
    EXPECT_EQ(0, startMenu.Compare(CMPDESC("start menu", "*.*", true, true, 0x300005E, false, true)));
    // Each shows "Start Menu": the systems alone tell them apart.
    EXPECT_LT(startMenu.Compare(CMPDESC("Start Menu", "", true, true, 0x300005F, false, true)), 0);
    EXPECT_GT(CMPDESC("Windows", "b", false, false, 0, false, true)
                  .Compare(CMPDESC("Windows", "a", false, false, 0, false, true)),
              0);

    std::unique_ptr<LEITEM> copy(startMenu.Clone());
    ASSERT_NE(nullptr, dynamic_cast<CMPDESC*>(copy.get()));
    ExpectSameDescription(startMenu, *static_cast<CMPDESC*>(copy.get()));
}

TEST(CmpDesc, SplitOptionPath)
{
    struct CASE {
        const char* path;
        const char* folder;
        const char* masks;
    } const cases[] = {
        {"", "Windows", "*.*"},
        {"*.ini,*.txt", "Windows", "*.ini,*.txt"},
        {"Fonts\\*.ttf", "Windows\\Fonts", "*.ttf"},
        {"Fonts\\", "Windows\\Fonts", "*.*"},
        {"A\\B\\x", "Windows\\A\\B", "x"},
    };
    for (const CASE& c : cases) {
        STR folder;
        STR masks;
        SplitOptionPath(CMPDESC("Windows", c.path, false, false, 0x300005F, false, true), "Windows", folder, masks);
        EXPECT_STREQ(c.folder, folder) << c.path;
        EXPECT_STREQ(c.masks, masks) << c.path;
    }
}

TEST(CmpDesc, MatchesPaths)
{
    struct CASE {
        const char* rootName;
        const char* descPath;
        DWORD systems;
        const char* path;
        bool folderAlone;
        DWORD system;
        bool expected;
    } const cases[] = {
        {"Windows", "*.ini", 0x300005F, "Windows\\win.ini", false, 0, true},
        {"Windows", "*.ini", 0x300005F, "WINDOWS\\WIN.INI", false, 0, true},
        {"Windows", "*.ini", 0x300005F, "Windows\\win.txt", false, 0, false},
        {"Windows", "*.ini", 0x300005F, "Windows\\Sub\\deep.ini", false, 0, true},   // below, flags aside
        {"Windows", "*.ini", 0x300005F, "System\\x.ini", false, 0, false},
        {"Windows", "", 0x300005F, "Windows\\readme", false, 0, true},
        {"Windows", "Fonts\\*.ttf *.fon", 0x300005F, "Windows\\Fonts\\a.fon", false, 0, true},
        {"Windows", "Fonts\\*.ttf,*.fon", 0x300005F, "Windows\\Fonts\\a.ttf", false, 0, true},
        {"Windows", "Fonts\\*.a\t*.b", 0x300005F, "Windows\\Fonts\\x.b", false, 0, true},
        {"Windows", "Fonts\\*.ttf", 0x300005F, "Windows\\FontsX\\a.ttf", false, 0, false},
        {"Windows", "Fonts\\*.ttf", 0x300005F, "Windows\\a.ttf", false, 0, false},
        {"Windows", "Fonts\\*.ttf", 0x300005F, "Windows\\Fonts", true, 0, true},
        {"Windows", "Fonts\\*.ttf", 0x300005F, "Windows\\Fonts\\Sub", true, 0, true},
        {"Windows", "Fonts\\*.ttf", 0x300005F, "Windows", true, 0, false},
        {"C:\\", "", 0x300005F, "C:\\x.txt", false, 0, true},
        {"C:\\", "", 0x300005F, "c:\\dir\\x.txt", false, 0, true},
        {"C:\\", "", 0x300005F, "D:\\x.txt", false, 0, false},
        {"C:\\Data", "", 0x300005F, "C:\\DataX\\x.txt", false, 0, false},
        {"Registry (Current User)", "", 0x300005F, "Registry (Current User)\\Software\\x", false, 0, true},
        {"Registry (Current User)", "", 0x300005F, "Registry (Root)\\x", false, 0, false},
        {"Windows", "*.ini", 0x3000004, "Windows\\win.ini", false, 2, false},
        {"Windows", "*.ini", 0x3000004, "Windows\\win.ini", false, 4, true},
    };
    for (const CASE& c : cases) {
        CMPDESCS descriptions;
        descriptions.Add(new CMPDESC(c.rootName, c.descPath, false, false, c.systems, false, true));
        bool foldersOnly = false;
        EXPECT_EQ(c.expected, descriptions.MatchPath(c.path, c.folderAlone, foldersOnly, c.system))
            << c.rootName << " | " << c.descPath << " | " << c.path;
        EXPECT_EQ(!c.expected, foldersOnly) << c.path;
    }
}

TEST(CmpDesc, FoldersOnlyHoldsWhileEveryMatchIsFoldersOnly)
{
    CMPDESCS descriptions;
    descriptions.Add(new CMPDESC("Windows", "", true, true, 0x300005F, true, false));
    descriptions.Add(new CMPDESC("Windows", "*.ini", false, false, 0x300005F, false, true));
    bool foldersOnly = false;
    EXPECT_TRUE(descriptions.MatchPath("Windows\\readme.txt", false, foldersOnly, 0));
    EXPECT_TRUE(foldersOnly);
    EXPECT_TRUE(descriptions.MatchPath("Windows\\win.ini", false, foldersOnly, 0));
    EXPECT_FALSE(foldersOnly);
}

TEST(CmpDesc, MakeRootRelativePath)
{
    const STR windows = GetRootFolder(ROOT_WINDOWS);
    const STR system = GetRootFolder(ROOT_SYSTEM);
    ASSERT_FALSE(windows.IsEmpty());
    ASSERT_FALSE(system.IsEmpty());
    STR upper(windows);
    upper.MakeUpper();
    struct CASE {
        STR diskPath;
        bool expected;
        const char* relative;
    } const cases[] = {
        {windows + "\\win.ini", true, "Windows\\win.ini"},
        {upper + "\\win.ini", true, "Windows\\win.ini"},
        {windows, true, "Windows"},
        {system + "\\drivers\\x.sys", true, "System\\drivers\\x.sys"},   // the longer root wins
        {windows + "x\\a.txt", false, ""},
        {"Q:\\nowhere\\a.txt", false, ""},
    };
    for (const CASE& c : cases) {
        STR out("unchanged");
        EXPECT_EQ(c.expected, MakeRootRelativePath(c.diskPath, out)) << c.diskPath;
        EXPECT_STREQ(c.expected ? c.relative : "unchanged", out) << c.diskPath;
    }
}

// The "Descs" section.
namespace {

// C:\ "data\*.txt", sub-folders, contents, Windows 95 only (shows "C:\...",
// so it sorts before "INI-File Settings").
CMPDESC DataDescription()
{
    return CMPDESC("C:\\", "data\\*.txt", true, false, 0x02, false, true);
}

RECBYTES DescBytes(const char* root, const char* path, BYTE sub, BYTE records, BYTE contents, DWORD systems,
                   BYTE foldersOnly)
{
    RECBYTES bytes;
    bytes.Word(0).Text(root).Text(path).Byte(sub).Byte(records).Byte(contents).Dword(systems).Byte(foldersOnly);
    return bytes;
}

std::vector<BYTE> TwoDescriptionsBytes()
{
    RECBYTES bytes;
    bytes.Word(0).Word(2);
    bytes.Raw(DescBytes("C:\\", "data\\*.txt", 1, 0, 1, 0x3000002, 0).bytes);
    bytes.Raw(DescBytes("Windows", "*.ini", 0, 0, 1, 0x300005F, 0).bytes);
    return bytes.bytes;
}

} // namespace

TEST(CmpDescStored, WritesTheLayoutAndReadsItBack)
{
    CMPDESCS descriptions;
    LEITEM* ini = BuiltIn(0)->Clone();
    LEITEM* data = DataDescription().Clone();
    ASSERT_EQ(SORTED_INSERTED, descriptions.InsertSorted(ini));
    ASSERT_EQ(SORTED_INSERTED, descriptions.InsertSorted(data));

    GMEM stream;
    ASSERT_TRUE(descriptions.Write(stream));
    // Marks already set are kept as they are, never added twice.
    EXPECT_EQ(TwoDescriptionsBytes(), Bytes(stream));

    CMPDESCS read;
    read.Add(new CMPDESC);
    ASSERT_TRUE(stream.SeekTo(nullptr, 0, REPORT_SILENT));
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(stream.GetSize(), stream.GetPosition());
    ASSERT_EQ(2u, read.size());
    CMPDESC marked = DataDescription();
    marked.systems = 0x3000002;
    ExpectSameDescription(marked, *read.GetDescription(0));
    ExpectSameDescription(*BuiltIn(0), *read.GetDescription(1));
}

TEST(CmpDescStored, ReadsHandWrittenBytes)
{
    // Extension fields with a length are skipped; any byte but 0 is true;
    // a mask without marks is upgraded (Windows 95 gains 98, then Me).
    RECBYTES bytes;
    bytes.Word(3).Byte(9).Byte(9).Byte(9).Word(1);
    bytes.Word(2).Byte(7).Byte(7).Text("Windows").Text("Fonts\\*.ttf").Byte(2).Byte(0).Byte(0xFF).Dword(0x02).Byte(0);
    GMEM stream(bytes.bytes.data(), DWORD(bytes.bytes.size()));
    CMPDESCS read;
    ASSERT_TRUE(read.Read(stream));
    ASSERT_EQ(1u, read.size());
    ExpectSameDescription(CMPDESC("Windows", "Fonts\\*.ttf", true, false, 0x300004A, false, true),
                          *read.GetDescription(0));
}

TEST(CmpDescStored, ShortStreamsKeepWhatWasRead)
{
    const std::vector<BYTE> full = TwoDescriptionsBytes();
    struct CASE {
        const char* name;
        std::vector<BYTE> bytes;
        unsigned kept;
    } cases[] = {
        {"no header", {}, 0},
        {"cut in the count", std::vector<BYTE>(full.begin(), full.begin() + 3), 0},
        {"cut in the second description", std::vector<BYTE>(full.begin(), full.end() - 1), 1},
        {"huge count", RECBYTES().Word(0).Word(0xFFFF).Raw(std::vector<BYTE>(full.begin() + 4, full.end())).bytes,
         2},
    };
    for (const CASE& c : cases) {
        GMEM stream(c.bytes.data(), DWORD(c.bytes.size()));
        CMPDESCS read;
        read.Add(new CMPDESC);
        EXPECT_FALSE(read.Read(stream)) << c.name;
        EXPECT_EQ(c.kept, read.size()) << c.name;
    }
}

// The custom picture-options file.
namespace {

std::vector<BYTE> OptionsFile(const char* signature, DWORD length, DWORD checksum, const std::vector<BYTE>& data)
{
    RECBYTES bytes;
    for (int i = 0; i < 6; ++i)
        bytes.Byte(BYTE(signature[i]));
    bytes.Dword(length).Dword(checksum).Raw(data);
    return bytes.bytes;
}

std::vector<BYTE> OptionsFile(const std::vector<BYTE>& data)
{
    return OptionsFile("ZORKEL", DWORD(data.size()), Crc32Buffer(data.data(), DWORD(data.size())), data);
}

class OptionsFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = TEMPPATH() + "\\cmpdesc_options.dat";
        m_list.Add(new CMPDESC("Marker", "", false, false, 0x300005F, false, true));
    }
    void TearDown() override
    {
        IWSFILE(m_path, true, REPORT_SILENT).Delete(nullptr, REPORT_SILENT, false);
    }

    void WriteOptions(const std::vector<BYTE>& bytes)
    {
        IWSFILE file(m_path, true, REPORT_SHOW);
        ASSERT_TRUE(file.Create(nullptr, REPORT_SHOW, false));
        ASSERT_TRUE(bytes.empty() || file.Write(nullptr, bytes.data(), DWORD(bytes.size()), REPORT_SHOW));
        ASSERT_TRUE(file.Close(nullptr, REPORT_SHOW));
    }

    STR m_path;
    CMPDESCS m_list;

    MSGRECORDER m_boxes;
};

} // namespace

TEST_F(OptionsFileTest, ReadsAWellFormedFile)
{
    WriteOptions(OptionsFile(TwoDescriptionsBytes()));
    ASSERT_TRUE(m_list.ReadFile(nullptr, m_path, true));
    ASSERT_EQ(2u, m_list.size());
    EXPECT_STREQ("C:\\", m_list.GetDescription(0)->GetName());
    ExpectSameDescription(*BuiltIn(0), *m_list.GetDescription(1));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(OptionsFileTest, CorruptFilesFailCleanly)
{
    const std::vector<BYTE> data = TwoDescriptionsBytes();
    const DWORD crc = Crc32Buffer(data.data(), DWORD(data.size()));
    std::vector<BYTE> changed = data;
    changed[8] ^= 0x20;
    std::vector<BYTE> hugeCount = data;
    hugeCount[2] = hugeCount[3] = 0xFF;
    std::vector<BYTE> leftOver = data;
    leftOver.push_back(0);
    std::vector<BYTE> truncated = OptionsFile(data);
    truncated.pop_back();
    std::vector<BYTE> trailing = OptionsFile(data);
    trailing.push_back(0);
    struct CASE {
        const char* name;
        std::vector<BYTE> bytes;
    } const cases[] = {
        {"empty file", {}},
        {"cut in the header", std::vector<BYTE>(truncated.begin(), truncated.begin() + 10)},
        {"bad signature", OptionsFile("ZORKEM", DWORD(data.size()), crc, data)},
        {"length above the limit", OptionsFile("ZORKEL", 100001, crc, data)},
        {"huge length", OptionsFile("ZORKEL", 0xFFFFFFFF, crc, data)},
        {"bad checksum", OptionsFile("ZORKEL", DWORD(data.size()), crc, changed)},
        {"data cut short", truncated},
        {"data beyond the length", trailing},
        {"no data", OptionsFile({})},
        {"huge description count", OptionsFile(hugeCount)},
        {"layout not consumed", OptionsFile(leftOver)},
    };
    for (const CASE& c : cases) {
        WriteOptions(c.bytes);
        m_boxes.Clear();
        EXPECT_FALSE(m_list.ReadFile(nullptr, m_path, false)) << c.name;
        EXPECT_TRUE(m_boxes.Boxes().empty()) << c.name;
        EXPECT_FALSE(m_list.ReadFile(nullptr, m_path, true)) << c.name;
        ASSERT_EQ(1u, m_boxes.Boxes().size()) << c.name;
        EXPECT_EQ("The file \"" + std::string(m_path) + "\" is not in the correct format.", m_boxes.Boxes()[0]) << c.name;
        ASSERT_EQ(1u, m_list.size()) << c.name;
        EXPECT_STREQ("Marker", m_list.GetDescription(0)->GetName()) << c.name;
    }
}

TEST_F(OptionsFileTest, MissingFileFails)
{
    EXPECT_FALSE(m_list.ReadFile(nullptr, m_path, false));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_FALSE(m_list.ReadFile(nullptr, m_path, true));
    EXPECT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ(1u, m_list.size());
}

TEST(CmpCnt, CountsItemsAndKeepsTheCurrentItem)
{
    CMPCNT counters;
    EXPECT_EQ(0.0, counters.GetExpectedTotal());
    const std::string longText(300, 'x');
    counters.SetCurrentItem(longText.c_str(), int(longText.size()), true);
    EXPECT_EQ(std::string(260, 'x'), std::string(counters.currentItem));
    EXPECT_TRUE(counters.currentIsFolder);
    counters.SetCurrentItem(longText.c_str(), -1, false);
    EXPECT_EQ(260, counters.currentItem.GetLength());
    counters.SetCurrentItem("abcdef", 3, false);
    EXPECT_STREQ("abc", counters.currentItem);
    EXPECT_FALSE(counters.currentIsFolder);

    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* fonts = top->EnsureFolderPath("Windows\\Fonts", false);
    ASSERT_NE(nullptr, fonts);
    counters.SetCurrentRecord(*fonts);
    EXPECT_STREQ("Windows\\Fonts", counters.currentItem);
    EXPECT_TRUE(counters.currentIsFolder);

    counters.AddDone(0xFFFFFFFF);
    counters.AddDone(0xFFFFFFFF);
    EXPECT_EQ(2u, counters.doneItems);
    EXPECT_EQ(2.0 * 0xFFFFFFFF, counters.doneBytes);
}
