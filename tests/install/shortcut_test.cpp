// Shortcut records: the serialised form to the byte, read back (the older
// layout, an item list, the empty link, damaged input), the order of two
// shortcuts, the network part cut from link bytes (against link files built
// from the byte layout alone), golden link files read through the shell's
// link object, links made and read again, a failed save, and a package's
// shortcut record extracted into a link.
#include "install/linkdata.h"
#include "install/shtct.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "tests/fixtures/bytesink.h"
#include "tests/fixtures/linkfile.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/machinefault.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using fixtures::BYTESINK;
using fixtures::BYTEVEC;
using fixtures::LINKFIELDS;

// Rewinds after writing, because Write leaves the position behind the last byte and a Read from
// there would find nothing. An empty vector gives an empty stream, which DamagedFormsAreRefused
// uses for its first cut.
GMEM StreamOf(const BYTEVEC& bytes)
{
    GMEM stream;
    stream.Write(bytes.data(), DWORD(bytes.size()));
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    return stream;
}

// Copies from offset 0 whatever the stream's position, so a stream that was just written or partly
// read can be compared without rewinding it. A stream without data gives an empty vector, which
// keeps the pointer arithmetic off a null pointer.
BYTEVEC BytesOf(const GMEM& stream)
{
    const BYTE* data = stream.DataAt(0);
    return data ? BYTEVEC(data, data + stream.GetSize()) : BYTEVEC();
}

// Built from the iterator range and not from a C string, so zero bytes inside a link file survive
// when it is passed on as text to be written to disk.
std::string Text(const BYTEVEC& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// This folder is virtual and has no file system path, so a shortcut to it has to carry an item
// list. If the shell call fails, list is still null and the IDL is made from null.
IDL MyComputer()
{
    LPITEMIDLIST list = nullptr;
    SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &list);
    return IDL(list);
}

// Gives the eight fields values that differ from one another, so that a field written or read out
// of place shows up as a wrong value and not as an accidental match.
void Fill(SHTCT& shortcut)
{
    shortcut.m_arguments = "-a b";
    shortcut.m_targetPath = "C:\\Tools\\tool.exe";
    shortcut.m_description = "Tool";
    shortcut.m_iconLocation = "C:\\Tools\\tool.ico";
    shortcut.m_workingFolder = "C:\\Work";
    shortcut.m_hotkey = 0x0241;
    shortcut.m_iconIndex = 2;
    shortcut.m_showCommand = 3;
}

// Wine's link object reads every link's show command as 1 (normal), so the
// links made here keep that one.
void FillForLink(SHTCT& shortcut)
{
    Fill(shortcut);
    shortcut.m_targetPath = "C:\\windows\\notepad.exe";
    shortcut.m_showCommand = 1;
}

// The shell's link object is a COM object, so COM is initialised around each test body. The folder
// is a member: it is constructed before SetUp and destroyed after TearDown, while objects local to
// a test body are gone before CoUninitialize runs.
class ShortcutTest : public testing::Test {
protected:
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }

    TEMPFOLDER m_folder;
};

TEST_F(ShortcutTest, SerialisedFormIsLaidOutToTheByte)
{
    SHTCT shortcut;
    Fill(shortcut);
    shortcut.SetRawData("RAW", 3);
    GMEM stream;
    ASSERT_TRUE(shortcut.Write(stream));

    // The expected form is the mark 0xFFFFFFFF, a zero word, the raw data's size and bytes, then
    // arguments, target, description, icon location and working folder, and last the hotkey, icon
    // index and show command. It is built by hand so that Write and Read cannot agree on a common
    // mistake.
    BYTESINK expected;
    expected.Dword(0xFFFFFFFF).Word(0).Dword(3).Raw("RAW", 3).Text("-a b").Text("C:\\Tools\\tool.exe");
    expected.Text("Tool").Text("C:\\Tools\\tool.ico").Text("C:\\Work").Word(0x0241).Dword(2).Dword(3);
    EXPECT_EQ(expected.Bytes(), BytesOf(stream));

    GMEM input = StreamOf(expected.Bytes());
    SHTCT read;
    ASSERT_TRUE(read.Read(input));
    // Nothing may be left over: a reader that stopped early would leave the stream in the wrong
    // place for whatever follows the shortcut.
    EXPECT_EQ(0u, input.Remaining());
    EXPECT_EQ(0, CompareShortcut(shortcut, read));
    // CompareShortcut ignores the description and the hotkey, so an equal result above says
    // nothing about them and they are checked by themselves.
    EXPECT_STREQ("Tool", read.m_description);
    EXPECT_EQ(0x0241, read.m_hotkey);
    ASSERT_TRUE(read.HasRawData());
    EXPECT_EQ("RAW", Text(BytesOf(*read.GetRawData())));
}

TEST_F(ShortcutTest, ATargetGivenByItsItemListRoundTrips)
{
    SHTCT shortcut;
    shortcut.SetItemIdList(MyComputer());
    ASSERT_TRUE(shortcut.HasItemIdList());
    const UINT size = IDL(MyComputer()).GetSize();
    GMEM stream;
    ASSERT_TRUE(shortcut.Write(stream));

    // An item list takes the place of the target string: a length word of size + 1, a zero byte,
    // then the list. The zero byte tells it from a path, which cannot begin with one. The three
    // zero words after it are the empty description, icon location and working folder; the fourth
    // is the hotkey. The final 1 is the show command of a shortcut that never set one.
    BYTESINK expected;
    expected.Dword(0xFFFFFFFF).Word(0).Dword(0).Word(0).Word(WORD(size + 1)).Byte(0);
    expected.Raw(shortcut.GetItemIdList(), size).Word(0).Word(0).Word(0).Word(0).Dword(0).Dword(1);
    EXPECT_EQ(expected.Bytes(), BytesOf(stream));

    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    SHTCT read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_TRUE(read.m_targetPath.IsEmpty());
    ASSERT_TRUE(read.HasItemIdList());
    EXPECT_EQ(0, CompareItemIdLists(shortcut.GetItemIdList(), read.GetItemIdList()));
    EXPECT_EQ(0, CompareShortcut(shortcut, read));
}

// A link with neither target nor item list writes an empty target; it must
// read back empty, whatever byte the next string begins with, and leave the
// later fields where they were.
TEST_F(ShortcutTest, TheEmptyLinkStaysEmpty)
{
    // The description follows the target, and its length word is stored low byte first: 0 gives 00
    // 00, 1 gives 01 00 and 256 gives 00 01. With 0 and 256 the byte after the empty target is
    // zero, just like the byte that introduces an item list, so a reader that looked at it without
    // regarding the target's zero length would go wrong.
    for (size_t descriptionLength : {0, 1, 256}) {
        SCOPED_TRACE(descriptionLength);
        SHTCT shortcut;
        shortcut.m_description = std::string(descriptionLength, 'd').c_str();
        shortcut.m_iconLocation = "icon";
        shortcut.m_iconIndex = 7;
        GMEM stream;
        ASSERT_TRUE(shortcut.Write(stream));
        stream.SeekTo(nullptr, 0, REPORT_SILENT);
        SHTCT read;
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(0u, stream.Remaining());
        EXPECT_FALSE(read.HasItemIdList());
        EXPECT_TRUE(read.m_targetPath.IsEmpty());
        EXPECT_EQ(descriptionLength, size_t(read.m_description.GetLength()));
        EXPECT_STREQ("icon", read.m_iconLocation);
        EXPECT_EQ(7, read.m_iconIndex);
    }
}

TEST_F(ShortcutTest, TheOlderLayoutWithoutItsMarkReads)
{
    // This layout starts directly with the arguments, without mark, zero word or raw data. Its
    // first four bytes here are 02 00 and the text /x, which differ from 0xFFFFFFFF, and that is
    // what tells the two layouts apart.
    BYTESINK old;
    old.Text("/x").Text("C:\\A\\b.exe").Text("B").Text("").Text("C:\\A").Word(0).Dword(0).Dword(7);
    GMEM stream = StreamOf(old.Bytes());
    SHTCT read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_FALSE(read.HasRawData());
    EXPECT_STREQ("/x", read.m_arguments);
    EXPECT_STREQ("C:\\A\\b.exe", read.m_targetPath);
    EXPECT_STREQ("C:\\A", read.m_workingFolder);
    // The show command is the last field, so a correct 7 also shows that the fields before it were
    // read with their right lengths.
    EXPECT_EQ(7, read.m_showCommand);
}

TEST_F(ShortcutTest, DamagedFormsAreRefused)
{
    SHTCT shortcut;
    Fill(shortcut);
    shortcut.SetRawData("RAW", 3);
    GMEM whole;
    ASSERT_TRUE(shortcut.Write(whole));
    const BYTEVEC bytes = BytesOf(whole);
    // Tries every proper prefix, from no bytes up to one byte short of the whole, so each field is
    // cut at its start and in its middle. The full length is left out because it reads
    // successfully.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        GMEM stream = StreamOf(BYTEVEC(bytes.begin(), bytes.begin() + cut));
        SHTCT read;
        EXPECT_FALSE(read.Read(stream)) << cut;
    }
    // Item lists whose items run past the list or miss the terminator.
    for (const BYTEVEC& list : {BYTEVEC{9, 0, 1, 2, 0, 0}, BYTEVEC{4, 0, 1, 2}, BYTEVEC{1, 0, 0, 0}}) {
        // The rest of the form is well formed, in the older layout, so a refusal can come from the
        // list alone. The first list has an item claiming 9 bytes where 6 exist; the second has a
        // complete 4-byte item but no zero word after it; the third claims a size of 1, less than
        // the size word itself takes.
        BYTESINK form;
        form.Text("").Word(WORD(list.size() + 1)).Byte(0).Raw(list).Text("").Text("").Text("").Word(0).Dword(0).Dword(1);
        GMEM stream = StreamOf(form.Bytes());
        SHTCT read;
        EXPECT_FALSE(read.Read(stream));
    }
}

// Each case changes one field of a fresh copy. Target, arguments, icon location, working folder,
// icon index and show command decide equality, the target without regard to case; description and
// hotkey do not. Tests that care about those two must check them directly.
TEST_F(ShortcutTest, ShortcutsCompareByTheirFieldsInOrder)
{
    SHTCT base;
    Fill(base);
    const struct {
        const char* what;
        void (*change)(SHTCT&);
        bool equal;
    } cases[] = {
        {"target", [](SHTCT& s) { s.m_targetPath = "C:\\Tools\\other.exe"; }, false},
        {"target's case", [](SHTCT& s) { s.m_targetPath = "c:\\TOOLS\\TOOL.EXE"; }, true},
        {"arguments", [](SHTCT& s) { s.m_arguments = "-b"; }, false},
        {"icon location", [](SHTCT& s) { s.m_iconLocation = "C:\\x.ico"; }, false},
        {"working folder", [](SHTCT& s) { s.m_workingFolder = "C:\\"; }, false},
        {"icon index", [](SHTCT& s) { s.m_iconIndex = 0; }, false},
        {"show command", [](SHTCT& s) { s.m_showCommand = 7; }, false},
        {"description", [](SHTCT& s) { s.m_description = "other"; }, true},
        {"hotkey", [](SHTCT& s) { s.m_hotkey = 0; }, true},
    };
    for (const auto& c : cases) {
        SHTCT other;
        other.CopyFrom(base);
        c.change(other);
        EXPECT_EQ(c.equal, CompareShortcut(base, other) == 0) << c.what;
        // IsEqual must agree with CompareShortcut returning 0, so a change to the fields one of
        // them looks at has to be made for the other as well.
        EXPECT_EQ(c.equal, base.IsEqual(other)) << c.what;
    }
    SHTCT none;
    SHTCT computer;
    computer.SetItemIdList(MyComputer());
    // A shortcut without any target sorts before one with an item list. The lists follow the same
    // rule: two null lists are equal, and a list sorts after null.
    EXPECT_LT(CompareShortcut(none, computer), 0);
    EXPECT_EQ(0, CompareItemIdLists(nullptr, nullptr));
    EXPECT_GT(CompareItemIdLists(computer.GetItemIdList(), nullptr), 0);
}

// Describes a link that holds both a local path and a share. The two switches vary what stands
// around the network block: wideOffsets selects the longer location header, and itemList puts an
// item list ahead of the location, which moves the block further into the file.
LINKFIELDS NetworkLink(bool wideOffsets, bool itemList)
{
    LINKFIELDS fields;
    fields.localPath = "C:\\Shared\\Tools\\tool.exe";
    fields.networkName = "\\\\SERVER\\TOOLS";
    fields.suffix = "tool.exe";
    fields.wideOffsets = wideOffsets;
    // One item whose size word counts itself: 2 bytes of size and 4 of data make 6.
    if (itemList)
        fields.itemList = {6, 0, 0x1F, 0x50, 0x10, 0x20};
    fields.arguments = "/x";
    return fields;
}

// Cutting the network block out of a link gives exactly the link built
// without one: the location shrinks, the later offsets (the wide ones of a
// 0x24 header too) move down, and the network flag and offset are cleared.
TEST_F(ShortcutTest, TheNetworkPartIsCutFromLinkBytes)
{
    for (bool wide : {false, true}) {
        for (bool itemList : {false, true}) {
            SCOPED_TRACE(std::string(wide ? "wide offsets" : "short header") + (itemList ? ", item list" : ""));
            LINKFIELDS fields = NetworkLink(wide, itemList);
            const BYTEVEC withShare = fixtures::BuildLinkFile(fields);
            // With the name cleared the builder leaves the network block out, so the same fields
            // yield the exact bytes the cut has to produce.
            fields.networkName.clear();
            const BYTEVEC local = fixtures::BuildLinkFile(fields);
            std::unique_ptr<GMEM> cut = RemoveNetworkPart(withShare.data(), DWORD(withShare.size()));
            ASSERT_TRUE(cut);
            EXPECT_EQ(local, BytesOf(*cut));
        }
    }
}

TEST_F(ShortcutTest, LinkBytesWithoutACompleteNetworkPartAreLeftAlone)
{
    LINKFIELDS localOnly = NetworkLink(true, false);
    localOnly.networkName.clear();
    // A null result means there was nothing to cut, and the caller goes on with the bytes it has.
    // Null input and a link without a share both give it.
    EXPECT_FALSE(RemoveNetworkPart(nullptr, 0));
    const BYTEVEC local = fixtures::BuildLinkFile(localOnly);
    EXPECT_FALSE(RemoveNetworkPart(local.data(), DWORD(local.size())));

    const BYTEVEC withShare = fixtures::BuildLinkFile(NetworkLink(true, true));
    const fixtures::LINKLAYOUT layout = fixtures::LinkLayoutOf(NetworkLink(true, true));
    // The lengths stop one byte short of the end of the network block, so the block is incomplete
    // in every one of them. Longer cuts would contain the whole block and are not part of this
    // rule.
    for (size_t cut = 0; cut < layout.networkBlock + layout.networkBlockSize; ++cut)
        EXPECT_FALSE(RemoveNetworkPart(withShare.data(), DWORD(cut))) << cut;

    // The name starts 0x14 bytes into the block, after its fixed fields, so a zero there makes it
    // an empty string.
    BYTEVEC emptyName = withShare;
    emptyName[layout.networkBlock + 0x14] = 0;
    EXPECT_FALSE(RemoveNetworkPart(emptyName.data(), DWORD(emptyName.size())));
    BYTEVEC blockTooLarge = withShare;
    // Changes the second byte of the block's little-endian size, which raises it to at least
    // 0x7F00, or 32512 bytes, well past the end of this small file.
    blockTooLarge[layout.networkBlock + 1] = 0x7F;
    EXPECT_FALSE(RemoveNetworkPart(blockTooLarge.data(), DWORD(blockTooLarge.size())));
}

// Link files built from the byte layout, read through the shell's link
// object: every property and the file's own bytes.
TEST_F(ShortcutTest, GoldenLinkFilesRead)
{
    for (bool unicode : {true, false}) {
        for (bool wide : {false, true}) {
            SCOPED_TRACE(std::string(unicode ? "UTF-16" : "ANSI") + (wide ? ", wide offsets" : ""));
            LINKFIELDS fields;
            fields.localPath = "C:\\windows\\notepad.exe";
            fields.wideOffsets = wide;
            fields.unicode = unicode;
            fields.description = "Edits text";
            fields.workingFolder = "C:\\windows\\temp";
            fields.arguments = "/p readme.txt";
            fields.iconLocation = "C:\\windows\\system32\\shell32.dll";
            fields.iconIndex = 4;
            fields.hotkey = 0x0654;
            const BYTEVEC bytes = fixtures::BuildLinkFile(fields);
            const std::string path = m_folder.Write("golden.lnk", Text(bytes));

            // The bytes go through a real file because the shell's link object loads from a path.
            // Paths found by the shell may come back in another case, hence the comparison of the
            // target without case.
            std::unique_ptr<SHTCT> shortcut = LoadShortcutFile(path.c_str(), false);
            ASSERT_TRUE(shortcut);
            EXPECT_STRCASEEQ("C:\\windows\\notepad.exe", shortcut->m_targetPath);
            EXPECT_STREQ("/p readme.txt", shortcut->m_arguments);
            EXPECT_STREQ("Edits text", shortcut->m_description);
            EXPECT_STREQ("C:\\windows\\temp", shortcut->m_workingFolder);
            EXPECT_STREQ("C:\\windows\\system32\\shell32.dll", shortcut->m_iconLocation);
            EXPECT_EQ(4, shortcut->m_iconIndex);
            EXPECT_EQ(1, shortcut->m_showCommand);
            EXPECT_EQ(0x0654, shortcut->m_hotkey);
            ASSERT_TRUE(shortcut->HasRawData());
            // The shortcut keeps the file's bytes unchanged beside the fields read from them;
            // CreateLink can later build a link from these bytes.
            EXPECT_EQ(bytes, BytesOf(*shortcut->GetRawData()));
        }
    }
    // A missing file and a file that is no link both give a null pointer, not a shortcut with
    // empty fields.
    EXPECT_FALSE(LoadShortcutFile(m_folder.Path("missing.lnk").c_str(), false));
    EXPECT_FALSE(LoadShortcutFile(m_folder.Write("text.lnk", "not a link").c_str(), false));
}

TEST_F(ShortcutTest, ALinkMadeReadsBackEqual)
{
    SHTCT shortcut;
    FillForLink(shortcut);
    const std::string path = m_folder.Path("made.lnk");
    ASSERT_TRUE(shortcut.CreateLink(path.c_str(), false, nullptr, nullptr));
    // Compares the fields CompareShortcut looks at, so the description and hotkey are read back
    // separately below.
    EXPECT_TRUE(ShortcutFileEquals(shortcut, path.c_str()));

    std::unique_ptr<SHTCT> read = LoadShortcutFile(path.c_str(), false);
    ASSERT_TRUE(read);
    EXPECT_STREQ("Tool", read->m_description);
    EXPECT_EQ(0x0241, read->m_hotkey);

    SHTCT other;
    other.CopyFrom(shortcut);
    other.m_arguments = "-c";
    EXPECT_FALSE(ShortcutFileEquals(other, path.c_str()));
    // A missing file counts as not equal, so callers need no check for existence first.
    EXPECT_FALSE(ShortcutFileEquals(shortcut, m_folder.Path("missing.lnk").c_str()));
}

// An expander for CreateLink: it changes the text in place, and the untyped pointer is the one
// handed to CreateLink, here the address of an int that counts the calls.
void UpperCase(STR& text, void* calls)
{
    ++*static_cast<int*>(calls);
    text.MakeUpper();
}

TEST_F(ShortcutTest, TheExpanderSeesTheFourPathFieldsOfACopy)
{
    SHTCT shortcut;
    FillForLink(shortcut);
    const std::string path = m_folder.Path("expanded.lnk");
    int calls = 0;
    ASSERT_TRUE(shortcut.CreateLink(path.c_str(), true, UpperCase, &calls));
    EXPECT_EQ(4, calls);
    // The expander works on a copy, so the caller's shortcut keeps its unexpanded text and can be
    // used for another link, while the file carries the expanded one.
    EXPECT_STREQ("-a b", shortcut.m_arguments);
    std::unique_ptr<SHTCT> read = LoadShortcutFile(path.c_str(), false);
    ASSERT_TRUE(read);
    EXPECT_STREQ("-A B", read->m_arguments);
    EXPECT_STREQ("TOOL", read->m_description);
}

// A link captured from a network share is made again from its local part.
TEST_F(ShortcutTest, ALinkFromBytesWithANetworkPartIsMadeLocal)
{
    LINKFIELDS fields = NetworkLink(true, false);
    fields.localPath = "C:\\windows\\notepad.exe";
    const BYTEVEC bytes = fixtures::BuildLinkFile(fields);
    SHTCT shortcut;
    ASSERT_TRUE(ReadShortcutFile(m_folder.Write("share.lnk", Text(bytes)).c_str(), shortcut, false));
    const std::string path = m_folder.Path("local.lnk");
    ASSERT_TRUE(shortcut.CreateLink(path.c_str(), false, nullptr, nullptr));

    // The properties checked below would not show a leftover share, so the file's own bytes are
    // searched for the server's name.
    const std::string written = TEMPFOLDER::Read(path);
    EXPECT_EQ(std::string::npos, written.find("SERVER"));
    std::unique_ptr<SHTCT> read = LoadShortcutFile(path.c_str(), false);
    ASSERT_TRUE(read);
    EXPECT_STRCASEEQ("C:\\windows\\notepad.exe", read->m_targetPath);
    EXPECT_STREQ("/x", read->m_arguments);
}

// Covers both ways CreateLink works: from the fields alone, and from the bytes kept by
// ReadShortcutFile.
TEST_F(ShortcutTest, AFailedSaveLeavesNoFile)
{
    for (bool fromBytes : {false, true}) {
        SCOPED_TRACE(fromBytes ? "from the link's bytes" : "new");
        SHTCT shortcut;
        Fill(shortcut);
        if (fromBytes) {
            const BYTEVEC bytes = fixtures::BuildLinkFile(NetworkLink(false, false));
            ASSERT_TRUE(ReadShortcutFile(m_folder.Write("source.lnk", Text(bytes)).c_str(), shortcut, false));
        }
        const std::string path = m_folder.Path("failed.lnk");
        // Created after the source file has been read, so that it affects nothing but CreateLink,
        // and destroyed at the end of the pass, so that the next pass starts without it.
        MACHINEFAULT fault(1, MCHANGE_SHORTCUT);
        EXPECT_FALSE(shortcut.CreateLink(path.c_str(), false, nullptr, nullptr));
        // Exactly one change was attempted: the failed save is not tried a second time.
        EXPECT_EQ(1u, fault.Changes());
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(path.c_str()));
    }
}

TEST_F(ShortcutTest, APackagesShortcutRecordIsExtractedAsALink)
{
    const std::string packagePath = m_folder.Path("links.exe");
    int result = -1;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(nullptr, packagePath.c_str(), IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    ASSERT_TRUE(file && file->WriteFile(nullptr, nullptr));
    CMPREC* folder = file->GetRecordTree()->EnsureFolderPath("Windows", false);
    CMPREC* record = folder->AddChild(new CMPREC("tool.lnk", nullptr, -1, 0, CMPREC_SHORTCUT, 0), false);
    CMPREC* damaged = folder->AddChild(new CMPREC("damaged.lnk", nullptr, -1, 0, CMPREC_SHORTCUT, 0), false);
    SHTCT shortcut;
    FillForLink(shortcut);
    ASSERT_TRUE(StoreShortcutRecord(*file, nullptr, *record, shortcut, nullptr));
    GMEM garbage;
    // The length word says 5 but two characters follow, so the first string runs past the end. The
    // size 4 is passed explicitly because the data contains a zero byte.
    garbage.Write("\x05\x00xy", 4);
    ASSERT_TRUE(file->StoreRecordData(nullptr, *damaged, CMPREC_SHORTCUT, garbage, nullptr));

    SHTCT stored;
    ASSERT_TRUE(ReadShortcutRecord(*file, nullptr, *record, stored));
    EXPECT_EQ(0, CompareShortcut(shortcut, stored));

    const std::string link = m_folder.Path("tool.lnk");
    int code = -1;
    // The maker is shared by the whole process. Without one, extracting a shortcut record fails
    // with code 3; the previous maker is kept so that it can be put back for later tests.
    SHORTCUTMAKER before = SetShortcutMaker(nullptr);
    EXPECT_FALSE(file->ExtractRecord(nullptr, *record, link.c_str(), nullptr, code));
    EXPECT_EQ(3, code);
    // Installs the maker that turns a shortcut record into a link, so the same record that failed
    // above now succeeds.
    UseShortcutRecords();
    const struct {
        const char* what;
        const CMPREC* record;
        std::string path;
        int code;
    } cases[] = {
        {"made", record, link, 0},
        {"description damaged", damaged, m_folder.Path("damaged.lnk"), 3},
        {"folder missing", record, m_folder.Path("none\\tool.lnk"), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before each extraction, so a code left from the case before cannot pass for this
        // one's result.
        code = -1;
        EXPECT_EQ(c.code == 0, file->ExtractRecord(nullptr, *c.record, c.path.c_str(), nullptr, code));
        EXPECT_EQ(c.code, code);
        // For the failing cases this also checks that no matching link was left at the path.
        EXPECT_EQ(c.code == 0, ShortcutFileEquals(shortcut, c.path.c_str()));
    }
    DeleteFileA(link.c_str());
    SetShortcutMaker(before);
    // The package is closed before it is deleted, since Windows normally refuses to delete a file
    // that is still open.
    file.reset();
    DeleteFileA(packagePath.c_str());
}

}  // namespace
