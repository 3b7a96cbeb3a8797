#include "foundation/ftime.h"
#include "foundation/gmem.h"
#include "packagefiles/cmprec.h"
#include "recbytes.h"
#include "tests/packagefiles/allocationcount.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

std::vector<BYTE> Bytes(const GMEM& stream)
{
    return std::vector<BYTE>(stream.DataAt(0), stream.DataAt(0) + stream.GetSize());
}

FILETIME MakeTime(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    SYSTEMTIME st = {year, month, 0, day, hour, minute, second, 0};
    return FTIME(st).Get();
}

WORD DosDate(const FILETIME& time)
{
    WORD date = 0;
    WORD dosTime = 0;
    FTIME(time).ToDosDateTime(date, dosTime);
    return date;
}

WORD DosTime(const FILETIME& time)
{
    WORD date = 0;
    WORD dosTime = 0;
    FTIME(time).ToDosDateTime(date, dosTime);
    return dosTime;
}

// Even seconds, so that the MS-DOS form keeps them exactly.
const FILETIME T1 = MakeTime(2001, 2, 3, 4, 5, 6);
const FILETIME T2 = MakeTime(2010, 6, 7, 8, 9, 10);

// top
//   Windows   folder, install mode 5, rollback mode 3
//     a.ini   file with data stored, size 5, block 2, version 1.2.3.4
std::unique_ptr<CMPREC> SampleTree()
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* windows = top->AddChild(new CMPREC("Windows", nullptr, -1, 0, CMPREC_FOLDER, 0x10, &T1), false);
    windows->installMode = 5;
    windows->SetRollbackMode(RBMODE_ALONG_PATH);
    CMPREC* file = windows->AddChild(new CMPREC("a.ini", "A~1.INI", 2, 5, CMPREC_FILE | CMPREC_STORED, 0x20, &T2), false);
    file->version.SetParts(1, 2, 3, 4);
    return top;
}

// The sample tree in the nested layout, from the layout table.
std::vector<BYTE> SampleNested()
{
    return RECBYTES()
        .Word(2).Word(0xFFFF).Word(0xFFFF)
        // top: field, flags, name, mode, attributes, time, second name, no rollback, 1 child, field
        .Word(0).Word(0x21).Text("").Byte(0).Dword(0).Dword(0).Dword(0).Text("").Byte(0).Word(0).Word(1).Word(0)
        // Windows: no size or block (folder); rollback record follows its byte
        .Word(0).Word(0x20).Text("Windows").Byte(5).Dword(0x10).Dword(T1.dwLowDateTime).Dword(T1.dwHighDateTime)
        .Text("").Byte(1)
        .Word(0).Dword(0).Dword(0).Dword(0).Text("").Dword(0).Byte(3)
        .Word(0).Word(1).Word(0)
        // a.ini: size, block, then the tagged version
        .Word(0).Word(0x88).Text("a.ini").Dword(5).Dword(2).Byte(0).Dword(0x20).Dword(T2.dwLowDateTime)
        .Dword(T2.dwHighDateTime).Text("A~1.INI").Byte(0)
        .Byte(2).Dword(0x00010002).Dword(0x00030004)
        .bytes;
}

// The sample tree in the old flat list, from the layout table.
std::vector<BYTE> SampleFlat()
{
    return RECBYTES()
        .Word(0).Word(2)
        // Windows: header 15 + 17, rollback part 17 bytes (DOS time layout)
        .Word(32).Word(17).Byte(5)
        .Word(0).Word(0).Word(0).Dword(0).Text("").Dword(0).Byte(3)
        .Dword(0).Dword(0xFFFFFFFF).Dword(0xFFFFFFFF)
        .Text("Windows").Text("").Byte(0).Byte(0).Dword(0xFFFFFFFF).Dword(0).Dword(0x10).Word(DosDate(T1))
        .Word(DosTime(T1))
        // a.ini: header 15, no rollback part
        .Word(15).Word(0).Byte(0)
        .Dword(0).Dword(0x00010002).Dword(0x00030004)
        .Text("Windows\\a.ini").Text("A~1.INI").Byte(0).Byte(1).Dword(2).Dword(5).Dword(0x20).Word(DosDate(T2))
        .Word(DosTime(T2))
        .bytes;
}

std::vector<BYTE> NestedFolderChain(int depth)
{
    RECBYTES bytes;
    bytes.Word(2).Word(0xFFFF).Word(0xFFFF);
    for (int i = 0; i <= depth; ++i) {
        bytes.Word(0).Word(i ? 0x20 : 0x21).Text(i ? "d" : "").Byte(0).Dword(0).Dword(0).Dword(0).Text("").Byte(0);
        bytes.Word(0).Word(i < depth ? 1 : 0).Word(0);
    }
    return bytes.bytes;
}

bool ReadNested(const std::vector<BYTE>& bytes, CMPREC& top)
{
    GMEM stream(bytes.data(), DWORD(bytes.size()));
    return top.ReadTree(stream);
}

bool ReadFlat(const std::vector<BYTE>& bytes, CMPREC& top)
{
    GMEM stream(bytes.data(), DWORD(bytes.size()));
    return top.ReadFlatList(nullptr, stream, nullptr);
}

// The bytes of heap blocks of 1 KB and more that reading a folder of count
// files takes, in the nested layout or the flat list.
size_t BytesTakenReadingAFolderOf(int count, bool flat)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* folder = top->AddChild(new CMPREC("Windows", nullptr, -1, 0, CMPREC_FOLDER, 0x10, &T1), false);
    for (int i = 0; i < count; ++i) {
        char name[16];
        snprintf(name, sizeof name, "f%07d.dll", i);
        folder->AddChild(new CMPREC(name, nullptr, -1, 0, CMPREC_FILE, 0x20, &T2), false);
    }
    GMEM stream;
    EXPECT_TRUE(flat ? top->WriteFlatList(stream) : top->WriteTree(stream));
    const std::vector<BYTE> bytes = Bytes(stream);
    top.reset(CMPREC::MakeTopContainer());
    ALLOCATIONCOUNT allocations(1024);
    EXPECT_TRUE(flat ? ReadFlat(bytes, *top) : ReadNested(bytes, *top));
    const size_t taken = allocations.Bytes();
    EXPECT_TRUE(top->FindByPath("Windows\\f0000000.dll", true, false));
    return taken;
}

} // namespace

// Each time a folder's record list grows its pointers are copied to a new
// block: grown by one step at a time, four times the records would take
// sixteen times the bytes; grown by half, within twice four times.
TEST(CmpRecRead, AFolderOfManyRecordsReadsInLinearBytes)
{
    for (bool flat : {false, true}) {
        SCOPED_TRACE(flat ? "flat list" : "nested layout");
        const size_t some = BytesTakenReadingAFolderOf(4000, flat);
        const size_t many = BytesTakenReadingAFolderOf(16000, flat);
        EXPECT_LE(many, 8 * some) << some << " bytes for 4000 records, " << many << " for 16000";
    }
}

TEST(CmpRecNested, TopContainerAloneIsTheDocumentedBytes)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    GMEM stream;
    ASSERT_TRUE(top->WriteTree(stream));
    const std::vector<BYTE> expected = {0x02, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0x21, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(stream), expected);
}

TEST(CmpRecNested, WritesTheLayoutAndReadsItBack)
{
    std::unique_ptr<CMPREC> top = SampleTree();
    GMEM stream;
    ASSERT_TRUE(top->WriteTree(stream));
    EXPECT_EQ(Bytes(stream), SampleNested());

    std::unique_ptr<CMPREC> read(new CMPREC);
    read->AddChild(new CMPREC("stale", nullptr, -1, 0, CMPREC_FILE, 0), false);
    ASSERT_TRUE(ReadNested(SampleNested(), *read));
    EXPECT_EQ(read->flags, CMPREC_TOP | CMPREC_FOLDER);
    ASSERT_EQ(read->GetChildCount(), 1);
    const CMPREC* windows = read->GetChild(0);
    EXPECT_EQ(windows->GetParent(), nullptr);
    EXPECT_EQ(windows->size, 0u);
    EXPECT_EQ(windows->block, -1);
    EXPECT_EQ(windows->installMode, 5);
    EXPECT_EQ(GetRollbackMode(windows->GetRbInfo()), DWORD(RBMODE_ALONG_PATH));
    const CMPREC* file = windows->GetChild(0);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->GetParent(), windows);
    EXPECT_STREQ(file->GetSecondName(), "A~1.INI");
    EXPECT_EQ(file->block, 2);
    EXPECT_EQ(file->size, 5u);
    EXPECT_EQ(file->version.GetFourth(), 4);
    EXPECT_EQ(file->GetRbInfo(), nullptr);

    GMEM again;
    ASSERT_TRUE(read->WriteTree(again));
    EXPECT_EQ(Bytes(again), SampleNested());
}

TEST(CmpRecNested, FolderCarriesNoSizeOrBlock)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    top->AddChild(new CMPREC("f", nullptr, 9, 77, CMPREC_FOLDER, 0x10), false);
    GMEM stream;
    ASSERT_TRUE(top->WriteTree(stream));
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    std::unique_ptr<CMPREC> read(new CMPREC);
    ASSERT_TRUE(read->ReadTree(stream));
    EXPECT_EQ(read->GetChild(0)->size, 0u);
    EXPECT_EQ(read->GetChild(0)->block, -1);
    EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

TEST(CmpRecNested, FileWithChildrenIsNotWrittenSilentlyWithout)
{
    std::unique_ptr<CMPREC> top = SampleTree();
    top->GetChild(0)->flags = CMPREC_FILE;
    GMEM stream;
    EXPECT_FALSE(top->WriteTree(stream));
}

TEST(CmpRecNested, CorruptStreamsFail)
{
    struct CASE {
        const char* what;
        std::vector<BYTE> bytes;
    };
    std::vector<BYTE> duplicate = RECBYTES()
                                      .Word(2).Word(0xFFFF).Word(0xFFFF)
                                      .Word(0).Word(0x21).Text("").Byte(0).Dword(0).Dword(0).Dword(0).Text("").Byte(0)
                                      .Word(0).Word(2).Word(0)
                                      .bytes;
    for (const char* name : {"a", "A"})
        duplicate = RECBYTES().Raw(duplicate).Word(0).Word(0x20).Text(name).Byte(0).Dword(0).Dword(0).Dword(0)
                        .Text("").Byte(0).Word(0).Word(0).Word(0).bytes;
    std::vector<BYTE> badVersion = SampleNested();
    badVersion[badVersion.size() - 9] = 7;
    const std::vector<BYTE> hugeCount = RECBYTES()
                                            .Word(2).Word(0xFFFF).Word(0xFFFF)
                                            .Word(0).Word(0x21).Text("").Byte(0).Dword(0).Dword(0).Dword(0).Text("")
                                            .Byte(0).Word(2).Word(0x7FFF).Word(0xFFFF).Word(0)
                                            .bytes;
    const CASE cases[] = {
        {"empty", {}},
        {"nesting deeper than the limit", NestedFolderChain(MAX_CMPREC_DEPTH + 1)},
        {"equal keys in one list", duplicate},
        {"unknown version tag", badVersion},
        {"child count beyond the stream", hugeCount},
        {"older form count beyond the stream", RECBYTES().Word(0).Word(1000).Word(0).bytes},
    };
    for (const CASE& c : cases) {
        std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
        EXPECT_FALSE(ReadNested(c.bytes, *top)) << c.what;
    }
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    EXPECT_TRUE(ReadNested(NestedFolderChain(MAX_CMPREC_DEPTH), *top));
}

TEST(CmpRecNested, EveryTruncationFailsCleanly)
{
    const std::vector<BYTE> full = SampleNested();
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
        EXPECT_FALSE(ReadNested(std::vector<BYTE>(full.begin(), full.begin() + cut), *top)) << cut;
    }
}

TEST(CmpRecNested, OlderFlatFormIsPlacedByPath)
{
    const std::vector<BYTE> bytes = RECBYTES()
                                        .Word(0).Word(1)
                                        .Word(0).Byte(3).Byte(1)
                                        .Text("Windows\\a.ini").Text("A~1.INI").Byte(0).Byte(1).Dword(2).Dword(5)
                                        .Dword(0x20).Word(DosDate(T2)).Word(DosTime(T2))
                                        .Dword(0).Dword(0x00010002).Dword(0x00030004)
                                        .Dword(1)
                                        .Word(0).Word(0).Word(0).Dword(9).Text("C:\\a.ini").Dword(0).Byte(2)
                                        .bytes;
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    ASSERT_TRUE(ReadNested(bytes, *top));
    const CMPREC* file = top->FindByPath("Windows\\a.ini", true, false);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->flags, CMPREC_FILE | CMPREC_STORED | CMPREC_COMPANION);
    EXPECT_EQ(file->installMode, 3);
    EXPECT_EQ(CompareFileTime(&file->time, &T2), 0);
    EXPECT_EQ(file->version.GetMinor(), 2);
    ASSERT_NE(file->GetRbInfo(), nullptr);
    EXPECT_EQ(file->GetRbInfo()->mode, DWORD(RBMODE_CREATED));
    EXPECT_STREQ(file->GetRbInfo()->path, "C:\\a.ini");
    const CMPREC* windows = top->GetChild(0);
    EXPECT_EQ(windows->installMode, INSTALLMODE_ALONG_PATH);
    EXPECT_EQ(GetRollbackMode(windows->GetRbInfo()), DWORD(RBMODE_ALONG_PATH));
}

TEST(CmpRecFlat, WritesTheLayoutWithHeaderLengthFifteenPlusRollback)
{
    std::unique_ptr<CMPREC> top = SampleTree();
    GMEM stream;
    ASSERT_TRUE(top->WriteFlatList(stream));
    EXPECT_EQ(Bytes(stream), SampleFlat());
}

TEST(CmpRecFlat, HandWrittenListReadsIntoTheSameTree)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    ASSERT_TRUE(ReadFlat(SampleFlat(), *top));
    GMEM nested;
    ASSERT_TRUE(top->WriteTree(nested));
    EXPECT_EQ(Bytes(nested), SampleNested());
}

TEST(CmpRecFlat, RegistryRootTakesOnlyItsData)
{
    const std::vector<BYTE> bytes = RECBYTES()
                                        .Word(0).Word(1)
                                        .Word(15).Word(0).Byte(0).Dword(0).Dword(0).Dword(0)
                                        .Text("Registry (Root)").Text("").Byte(0).Byte(1).Dword(4).Dword(99)
                                        .Dword(0x10).Word(0).Word(0)
                                        .bytes;
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    ASSERT_TRUE(ReadFlat(bytes, *top));
    const CMPREC* root = top->GetChild(0);
    EXPECT_EQ(root->flags, CMPREC_REGISTRY | CMPREC_STORED);
    EXPECT_EQ(root->attributes, 0u);
    EXPECT_EQ(root->block, 4);
    EXPECT_EQ(root->size, 99u);
}

TEST(CmpRecFlat, ZeroDateTakesTheCurrentLocalTime)
{
    const std::vector<BYTE> bytes = RECBYTES()
                                        .Word(0).Word(1)
                                        .Word(2).Word(0)
                                        .Text("Other\\f").Text("").Byte(1).Byte(0).Dword(0xFFFFFFFF).Dword(0)
                                        .Dword(0).Word(0).Word(0)
                                        .bytes;
    const FTIME before(true);
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    ASSERT_TRUE(ReadFlat(bytes, *top));
    const FTIME after(true);
    const CMPREC* record = top->FindByPath("Other\\f", true, false);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->flags, CMPREC_SHORTCUT);
    EXPECT_TRUE(FTIME(record->time).GreaterOrEqual(before) && FTIME(record->time).LessOrEqual(after));
}

// A version block of 92 bytes with fixed information of version 1.0.5.6.7.8,
// its first word stating stated bytes.
std::vector<BYTE> VersionBlock(WORD stated)
{
    RECBYTES block;
    block.Word(stated).Word(52).Word(0);
    for (const char* c = "VS_VERSION_INFO"; *c; ++c)
        block.Word(WORD(*c));
    block.Word(0).Word(0);
    block.Dword(0xFEEF04BD).Dword(0x00010000).Dword(0x00050006).Dword(0x00070008);
    for (int i = 0; i < 9; ++i)
        block.Dword(0);
    EXPECT_EQ(block.bytes.size(), 92u);
    return block.bytes;
}

// The version of a flat record whose header carries block.
VERSION VersionOfFlatRecord(const std::vector<BYTE>& block)
{
    const WORD length = WORD(block.size());
    const std::vector<BYTE> bytes = RECBYTES()
                                        .Word(0).Word(1)
                                        .Word(3 + 4 + length).Word(0).Byte(0).Dword(length).Raw(block)
                                        .Text("Windows\\v.dll").Text("").Byte(0).Byte(0).Dword(0xFFFFFFFF)
                                        .Dword(0).Dword(0).Word(DosDate(T1)).Word(DosTime(T1))
                                        .bytes;
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    EXPECT_TRUE(ReadFlat(bytes, *top));
    const CMPREC* file = top->FindByPath("Windows\\v.dll", true, false);
    return file ? file->version : VERSION();
}

TEST(CmpRecFlat, VersionBlockInTheHeaderGivesTheVersion)
{
    const VERSION version = VersionOfFlatRecord(VersionBlock(92));
    EXPECT_EQ(version.GetMS(), 0x00050006u);
    EXPECT_EQ(version.GetLS(), 0x00070008u);
}

// The system's query writes behind the length the block states, up to
// 65,535 bytes away: a block that states more than it has is refused.
TEST(CmpRecFlat, AVersionBlockLongerThanItsBytesIsNoVersion)
{
    for (WORD stated : {WORD(93), WORD(0xFFFF)}) {
        SCOPED_TRACE(stated);
        const VERSION version = VersionOfFlatRecord(VersionBlock(stated));
        EXPECT_FALSE(version.IsSet());
        EXPECT_TRUE(version.WasRead()) << "no version information";
    }
}

TEST(CmpRecFlat, CorruptStreamsFail)
{
    struct CASE {
        const char* what;
        std::vector<BYTE> bytes;
    };
    const std::vector<BYTE> body =
        RECBYTES().Text("Other\\f").Text("").Byte(0).Byte(0).Dword(0).Dword(0).Dword(0).Word(0).Word(0).bytes;
    const CASE cases[] = {
        {"count beyond the stream", RECBYTES().Word(0).Word(2).Word(15).Raw(body).bytes},
        {"header beyond the stream", RECBYTES().Word(0).Word(1).Word(0xFFF0).Raw(body).bytes},
        {"rollback part beyond the header", RECBYTES().Word(0).Word(1).Word(5).Word(40).Byte(0).Raw(body).bytes},
        {"rollback part of the wrong length",
         RECBYTES().Word(0).Word(1).Word(3 + 18).Word(18).Byte(0)
             .Word(0).Word(0).Word(0).Dword(0).Text("").Dword(0).Byte(0).Byte(0).Raw(body).bytes},
        {"version block beyond the header",
         RECBYTES().Word(0).Word(1).Word(3 + 4 + 4).Word(0).Byte(0).Dword(200).Dword(0).Raw(body).bytes},
        {"empty path", RECBYTES().Word(0).Word(1).Word(2).Word(0).Text("").Text("").Byte(0).Byte(0).Dword(0).Dword(0)
                           .Dword(0).Word(0).Word(0).bytes},
    };
    for (const CASE& c : cases) {
        std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
        EXPECT_FALSE(ReadFlat(c.bytes, *top)) << c.what;
    }
    const std::vector<BYTE> full = SampleFlat();
    for (size_t cut = 0; cut < full.size(); ++cut) {
        std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
        EXPECT_FALSE(ReadFlat(std::vector<BYTE>(full.begin(), full.begin() + cut), *top)) << cut;
    }
}

TEST(CmpRecFlat, MoreThan65535RecordsAreRefused)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* folder = top->AddChild(new CMPREC("Other", nullptr, -1, 0, CMPREC_FOLDER, 0x10), false);
    char name[16];
    for (int i = 0; i < 65535; ++i) {
        wsprintfA(name, "f%05d", i);
        folder->AddChild(new CMPREC(name, nullptr, -1, 0, CMPREC_FILE, 0), false);
    }
    GMEM stream;
    EXPECT_FALSE(top->WriteFlatList(stream));

    folder->RemoveChild(folder->GetChild(0), true);
    GMEM fits;
    ASSERT_TRUE(top->WriteFlatList(fits));
    EXPECT_EQ(std::vector<BYTE>(fits.DataAt(0), fits.DataAt(4)), (std::vector<BYTE>{0, 0, 0xFF, 0xFF}));
}
