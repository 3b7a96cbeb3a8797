/*
 * Checks the byte layout of four sections of a package file: the section directory, the list of
 * writer versions, the uninstall record and the rollback registry header. Each is written to a
 * memory stream and compared with bytes built by hand through RECBYTES, then read back from the
 * start or read from hand-made bytes. Many records open with a length-prefixed field that may be
 * empty or longer than the reader knows, so the tests vary its length and check that the stream
 * ends exactly behind the data. Tables of damaged input check that Read fails and how much of the
 * good data before the damage is kept. The registry records are applied to key trees supplied by a
 * test class.
 */
#include "foundation/ftime.h"
#include "foundation/gmem.h"
#include "foundation/osinfo.h"
#include "packagefiles/addremove.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/dirsection.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/rbregs.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/verinfos.h"
#include "recbytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies the whole stream whatever its position; the size is tested first so that DataAt is not
// called on an empty one.
std::vector<BYTE> Bytes(const GMEM& stream)
{
    if (stream.GetSize() == 0)
        return {};
    return std::vector<BYTE>(stream.DataAt(0), stream.DataAt(0) + stream.GetSize());
}

// Callers pass a named vector that outlives the stream, so nothing here depends on whether GMEM
// copies the bytes.
GMEM Over(const std::vector<BYTE>& bytes)
{
    return GMEM(bytes.data(), DWORD(bytes.size()));
}

FILETIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute)
{
    // The third member is the day of the week, given as 0; the day of the month comes after it.
    SYSTEMTIME st = {year, month, 0, day, hour, minute, 0, 0};
    return FTIME(st).Get();
}

// ---- Section directory -------------------------------------------------

std::vector<BYTE> DirectoryEntry(const char* name, LONG block, DWORD length)
{
    // An entry is an empty leading field (length 0), the name with its length in front, the block
    // number and the length. A block of -1 is stored as 0xFFFFFFFF.
    return RECBYTES().Word(0).Text(name).Dword(DWORD(block)).Dword(length).bytes;
}

// Inserts in reverse name order, so that the sorted order seen by the tests has to come from
// InsertSorted. A failed assertion leaves only this function, not the calling test.
void Fill(INFORECS& directory)
{
    INFOREC* entries[] = {new INFOREC("Ver_Infs", 3, 40), new INFOREC("Add_Remove", -1, 0)};
    for (INFOREC* entry : entries)
        ASSERT_EQ(directory.InsertSorted(entry), SORTED_INSERTED);
}

} // namespace

TEST(InfoRecsSection, EmptyDirectoryWritesFourZeros)
{
    INFORECS directory;
    GMEM stream;
    ASSERT_TRUE(directory.Write(stream));
    // Two bytes for the empty leading field and two for the count of 0.
    EXPECT_EQ(Bytes(stream), std::vector<BYTE>({0, 0, 0, 0}));
}

TEST(InfoRecsSection, WritesEntriesInNameOrderAndReadsThemBack)
{
    INFORECS directory;
    Fill(directory);
    GMEM stream;
    ASSERT_TRUE(directory.Write(stream));
    const std::vector<BYTE> expected = RECBYTES()
                                           .Word(0)
                                           .Word(2)
                                           .Raw(DirectoryEntry("Add_Remove", -1, 0))
                                           .Raw(DirectoryEntry("Ver_Infs", 3, 40))
                                           .bytes;
    EXPECT_EQ(Bytes(stream), expected);

    // Writing leaves the position at the end, so the stream must be wound back before it is read.
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    INFORECS read;
    // Present before the read and gone after it: Read replaces the contents instead of adding to
    // them.
    INFOREC* stale = new INFOREC("Stale", 1, 1);
    ASSERT_EQ(read.InsertSorted(stale), SORTED_INSERTED);
    ASSERT_TRUE(read.Read(stream));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read.GetAt(0)->GetName(), "Add_Remove");
    EXPECT_EQ(read.GetAt(0)->block, -1);
    EXPECT_EQ(read.GetAt(1)->block, 3);
    EXPECT_EQ(read.GetAt(1)->length, 40u);
    EXPECT_EQ(read.Find("Stale"), nullptr);
}

TEST(InfoRecsSection, ReadsHandWrittenLongCountAndKeepsNameOrder)
{
    // The long count in its two-word form (high word 0), entries out of order.
    const std::vector<BYTE> bytes = RECBYTES()
                                        .Word(2)
                                        .Word(0)
                                        .Word(2)
                                        .Raw(RECBYTES().Word(3).Byte(9).Byte(9).Byte(9).bytes)
                                        .Text("Zeta")
                                        .Dword(7)
                                        .Dword(70)
                                        .Raw(DirectoryEntry("alpha", 0, 5))
                                        .bytes;
    // The count is 0 * 65536 + 2. The first entry carries a three-byte leading field that has to
    // be skipped. By byte value "Zeta" would sort before "alpha", so the order checked below also
    // shows that case is ignored.
    GMEM stream = Over(bytes);
    INFORECS read;
    ASSERT_TRUE(read.Read(stream));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_STREQ(read.GetAt(0)->GetName(), "alpha");
    EXPECT_STREQ(read.GetAt(1)->GetName(), "Zeta");
    EXPECT_EQ(read.GetAt(1)->length, 70u);
    // The end position proves that no byte was left over or read twice.
    EXPECT_EQ(stream.GetPosition(), DWORD(bytes.size()));
}

TEST(InfoRecsSection, FindsIgnoringCaseAndRemovesWithItsBlock)
{
    INFORECS directory;
    Fill(directory);
    FBLOCKS table;
    LONG block = -1;
    ASSERT_EQ(table.Allocate(40, block), 0);
    // Replaces the made-up block 3 from Fill with one that the table really holds, as the stored
    // length and the removal both go through the table.
    directory.Find("Ver_Infs")->block = block;

    EXPECT_EQ(directory.IndexOf("ver_infs"), 1);
    EXPECT_EQ(directory.IndexOf("Missing"), -1);
    EXPECT_EQ(directory.Find("VER_INFS")->GetStoredLength(table), 40u);
    // Its block is -1, meaning no data, so its length is 0 without a look at the table.
    EXPECT_EQ(directory.Find("Add_Remove")->GetStoredLength(table), 0u);

    ASSERT_TRUE(directory.Remove("ver_infs", table));
    EXPECT_EQ(directory.Find("Ver_Infs"), nullptr);
    // Removing the entry also released its block, the first in the table.
    EXPECT_EQ(table.GetAt(0).used, 0u);
    EXPECT_FALSE(directory.Remove("Ver_Infs", table));
}

TEST(InfoRecsSection, CorruptDirectoryFailsKeepingWhatWasRead)
{
    const std::vector<BYTE> first = DirectoryEntry("One", 1, 1);
    // The huge count is 0xFFFFFFFF with a single entry behind it, so the read has to stop at the
    // end of the data instead of trusting the count. In the last case "ONE" equals "One" when case
    // is ignored, and the second entry is refused.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        size_t kept;
    } cases[] = {
        {"no count", {0, 0}, 0},
        {"count above the entries", RECBYTES().Word(0).Word(3).Raw(first).bytes, 1},
        {"huge long count", RECBYTES().Word(2).Word(0xFFFF).Word(0xFFFF).Raw(first).bytes, 1},
        {"name runs past the end", RECBYTES().Word(0).Word(1).Word(0).Word(50).Byte('x').bytes, 0},
        {"extension field past the end", RECBYTES().Word(0).Word(1).Word(9).bytes, 0},
        {"entry without its length", RECBYTES().Word(0).Word(1).Word(0).Text("A").Dword(1).bytes, 0},
        {"name twice", RECBYTES().Word(0).Word(2).Raw(first).Raw(DirectoryEntry("ONE", 2, 2)).bytes, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GMEM stream = Over(c.bytes);
        INFORECS read;
        EXPECT_FALSE(read.Read(stream));
        // Entries read before the damage stay in the list although Read reports failure.
        EXPECT_EQ(read.size(), c.kept);
    }
}

// ---- Writer versions ---------------------------------------------------

namespace {

// The middle text is empty on purpose, so that a zero-length text between two others is covered.
// The format is left to the constructor.
VERINFO SampleVerInfo()
{
    VERINFO info;
    info.texts[0] = "Maker";
    info.texts[1] = "";
    info.texts[2] = "Site 7";
    info.time = Time(2001, 2, 3, 4, 5);
    info.programVersion = MakeProgramVersion(4, 2);
    info.productCode = 0x0123;
    info.systemMajor = 5;
    info.systemMinor = 1;
    info.systemKind = 16;
    return info;
}

// The part of a record after its leading field. Only texts come from info; the numbers are written
// out so that the layout is checked against constants, and they fit SampleVerInfo alone. The
// caller supplies low because the old form keeps a count of seconds in that place.
std::vector<BYTE> VerInfoTail(const VERINFO& info, DWORD low)
{
    return RECBYTES()
        .Text(info.texts[0])
        .Text(info.texts[1])
        .Text(info.texts[2])
        .Dword(low)
        .Word(768)
        .Word(0x0402)
        .Word(0x0123)
        .Dword(5)
        .Dword(1)
        .Dword(16)
        .bytes;
}

// The 64-bit time is split: its high half fills the four-byte leading field, its low half follows
// the texts.
std::vector<BYTE> VerInfoBytes(const VERINFO& info)
{
    return RECBYTES().Word(4).Dword(info.time.dwHighDateTime).Raw(VerInfoTail(info, info.time.dwLowDateTime)).bytes;
}

void ExpectSameVerInfo(const VERINFO& read, const VERINFO& info)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(read.texts[i], info.texts[i]);
    EXPECT_EQ(CompareFileTime(&read.time, &info.time), 0);
    // Compared with the constant, since the sample record does not set it.
    EXPECT_EQ(read.format, 768);
    EXPECT_EQ(read.programVersion, info.programVersion);
    EXPECT_EQ(read.productCode, info.productCode);
    EXPECT_EQ(read.systemMajor, info.systemMajor);
    EXPECT_EQ(read.systemMinor, info.systemMinor);
    EXPECT_EQ(read.systemKind, info.systemKind);
}

// Eleven records a day apart, except records 4 and 5, a minute apart.
void FillEleven(VERINFOS& list, unsigned closeAfter)
{
    // Record closeAfter and the one after it get the small gap: with 4, records 4 and 5 are a
    // minute apart and the others a day. A value above 10, such as 99, leaves equal gaps
    // throughout. Each record carries its index as text, which Names turns back into a number.
    FTIME time(Time(2000, 1, 1, 0, 0));
    for (unsigned i = 0; i < 11; ++i) {
        VERINFO* info = new VERINFO;
        info->texts[0] = STR(int(i));
        info->time = time.Get();
        ASSERT_TRUE(list.Add(info));
        if (i == closeAfter)
            time.AddMinutes(1);
        else
            time.AddDays(1);
    }
}

std::vector<int> Names(const VERINFOS& list)
{
    std::vector<int> names;
    for (unsigned i = 0; i < list.size(); ++i)
        names.push_back(atoi(list.GetAt(i)->texts[0]));
    return names;
}

} // namespace

TEST(VerInfosSection, LayoutWrittenReadBackAndReadFromHandBytes)
{
    VERINFOS list;
    // Add receives a heap object, and the test does not delete it.
    list.Add(new VERINFO(SampleVerInfo()));
    GMEM stream;
    ASSERT_TRUE(list.Write(stream));
    const std::vector<BYTE> expected = RECBYTES().Word(0).Word(1).Raw(VerInfoBytes(SampleVerInfo())).bytes;
    EXPECT_EQ(Bytes(stream), expected);

    GMEM hand = Over(expected);
    VERINFOS read;
    ASSERT_TRUE(read.Read(hand));
    ASSERT_EQ(read.size(), 1u);
    ExpectSameVerInfo(*read.GetAt(0), SampleVerInfo());
    EXPECT_EQ(hand.GetPosition(), DWORD(expected.size()));
}

TEST(VerInfosSection, LeadingFieldLengthChoosesTheTimeForm)
{
    // The leading field's length decides how the time is read. With fewer than four bytes the
    // later DWORD counts seconds from the start of 1901: 86430 is one day of 86400 seconds plus
    // 30, so 2 January 1901, 00:00:30. With four or more, the first four are the high half of the
    // time and the rest is skipped.
    const VERINFO info = SampleVerInfo();
    FTIME secondDay(Time(1901, 1, 2, 0, 0));
    secondDay.AddSeconds(30);
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        FILETIME time;
    } cases[] = {
        {"old record, seconds since 1901", RECBYTES().Word(0).Raw(VerInfoTail(info, 86430)).bytes, secondDay.Get()},
        {"old record with a short field",
         RECBYTES().Word(2).Word(0xBEEF).Raw(VerInfoTail(info, 86430)).bytes, secondDay.Get()},
        {"longer field, the rest skipped",
         RECBYTES().Word(6).Dword(info.time.dwHighDateTime).Word(0xBEEF).Raw(VerInfoTail(info, info.time.dwLowDateTime)).bytes,
         info.time},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GMEM stream = Over(c.bytes);
        VERINFO read;
        ASSERT_TRUE(read.Read(stream));
        EXPECT_EQ(CompareFileTime(&read.time, &c.time), 0);
        EXPECT_STREQ(read.texts[2], "Site 7");
        EXPECT_EQ(read.systemKind, 16u);
        EXPECT_EQ(stream.GetPosition(), DWORD(c.bytes.size()));
    }
}

TEST(VerInfosSection, CorruptRecordIsDroppedAndEndsTheRead)
{
    const std::vector<BYTE> good = VerInfoBytes(SampleVerInfo());
    // Lacks only the last byte of its final DWORD, the smallest possible cut.
    const std::vector<BYTE> cut(good.begin(), good.end() - 1);
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        size_t kept;
    } cases[] = {
        {"no count", RECBYTES().Word(0).bytes, 0},
        {"count above the records", RECBYTES().Word(0).Word(2).Raw(good).bytes, 1},
        {"record cut short", RECBYTES().Word(0).Word(2).Raw(good).Raw(cut).bytes, 1},
        {"leading field past the end", RECBYTES().Word(0).Word(1).Word(40).Dword(1).bytes, 0},
        {"text past the end", RECBYTES().Word(0).Word(1).Word(4).Dword(1).Word(99).Byte('a').bytes, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GMEM stream = Over(c.bytes);
        VERINFOS read;
        EXPECT_FALSE(read.Read(stream));
        // A record that fails half way is not left in the list, even when its first fields were
        // readable.
        EXPECT_EQ(read.size(), c.kept);
    }
}

TEST(VerInfosSection, FillCurrentDescribesThisSystemAndWriter)
{
    VERINFOWRITER writer;
    writer.texts[0] = "A";
    writer.texts[2] = "C";
    writer.programVersion = MakeProgramVersion(4, 2);
    writer.productCode = 9;
    // Taken ahead of the call, so the time stamped into the record cannot be earlier.
    const FTIME before(true);
    VERINFO info;
    info.FillCurrent(writer);
    EXPECT_STREQ(info.texts[0], "A");
    EXPECT_STREQ(info.texts[1], "");
    EXPECT_STREQ(info.texts[2], "C");
    EXPECT_EQ(info.format, 768);
    EXPECT_EQ(info.programVersion, 0x0402);
    EXPECT_EQ(info.productCode, 9);
    EXPECT_EQ(info.systemKind, OSINFO().GetKindBit());
    // The version depends on the machine that runs the test, so it is only required to be set.
    EXPECT_NE(info.systemMajor, 0u);
    EXPECT_TRUE(FTIME(info.time).GreaterOrEqual(before));
}

TEST(VerInfosSection, EleventhAddKeepsTenAndTheFirstWriter)
{
    VERINFOS list;
    VERINFO* first = new VERINFO(SampleVerInfo());
    first->texts[0] = "first";
    list.Add(first);
    VERINFOWRITER writer;
    writer.texts[0] = "later";
    // One record plus ten makes eleven, one over the limit, so the last AddCurrent has to drop
    // one. The ten new times lie close together and the loss falls among them.
    for (int i = 0; i < 10; ++i)
        ASSERT_TRUE(list.AddCurrent(writer));
    ASSERT_EQ(list.size(), 10u);
    EXPECT_STREQ(list.GetAt(0)->texts[0], "first");
    EXPECT_STREQ(list.GetAt(9)->texts[0], "later");
}

TEST(VerInfosSection, ClosestNeighboursLoseTheEarlierOneButNeverTheFirst)
{
    // With 4, records 4 and 5 are closest and the earlier one goes. With 0, the earlier one is the
    // first record, which has to stay, so 1 goes instead. With 9, record 9 goes and the newest
    // survives.
    const struct {
        unsigned closeAfter;
        std::vector<int> left;
    } cases[] = {
        {4, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}},
        {0, {0, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        {9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.closeAfter);
        VERINFOS list;
        FillEleven(list, c.closeAfter);
        list.DropClosest();
        EXPECT_EQ(Names(list), c.left);
    }
}

TEST(VerInfosSection, EqualDistancesDropTheFirstPair)
{
    VERINFOS list;
    // The ten gaps are a day each, so the first pair, 0 and 1, wins the tie; as 0 has to stay, 1
    // is dropped.
    FillEleven(list, 99);
    list.DropClosest();
    EXPECT_EQ(Names(list), std::vector<int>({0, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

// ---- Uninstall record --------------------------------------------------

TEST(AddRemoveSection, LayoutWrittenAndReadBack)
{
    ADDREMOVE record;
    record.SetText("Tool");
    record.flag = 7;
    GMEM stream;
    ASSERT_TRUE(record.Write(stream));
    // A leading field of length 1 holding 0, then the flag 7, then the text behind its length 4.
    EXPECT_EQ(Bytes(stream), std::vector<BYTE>({1, 0, 0, 7, 4, 0, 'T', 'o', 'o', 'l'}));

    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    ADDREMOVE read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_STREQ(read, "Tool");
    EXPECT_EQ(read.flag, 7);
}

TEST(AddRemoveSection, NewRecordIsEmptyWithFlagZero)
{
    GMEM stream;
    ASSERT_TRUE(ADDREMOVE().Write(stream));
    EXPECT_EQ(Bytes(stream), std::vector<BYTE>({1, 0, 0, 0, 0, 0}));
}

TEST(AddRemoveSection, ReadsAnyLeadingFieldAndFailsCleanlyWhenShort)
{
    // Only the field's length is used to find the flag; its content may be anything. In the last
    // case the flag is readable and the text is not.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        bool ok;
    } cases[] = {
        {"empty leading field", RECBYTES().Word(0).Byte(1).Text("ab").bytes, true},
        {"longer leading field", RECBYTES().Word(3).Byte(5).Byte(5).Byte(5).Byte(1).Text("ab").bytes, true},
        {"leading field past the end", RECBYTES().Word(9).Byte(1).bytes, false},
        {"no flag", RECBYTES().Word(1).Byte(0).bytes, false},
        {"text past the end", RECBYTES().Word(1).Byte(0).Byte(1).Word(3).Byte('a').bytes, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GMEM stream = Over(c.bytes);
        ADDREMOVE read;
        // Old contents show whether a failed read changes anything: text and flag must both stay,
        // even if the new flag had already been read.
        read.SetText("old");
        read.flag = 9;
        EXPECT_EQ(read.Read(stream), c.ok);
        EXPECT_STREQ(read, c.ok ? "ab" : "old");
        EXPECT_EQ(read.flag, c.ok ? 1 : 9);
    }
}

// ---- Rollback registry header ------------------------------------------

namespace {

// Stands in for the owner of the rollback trees and logs each request, so the tests can check
// which roots were asked for and in what order.
class TESTTREES : public RBREGTREES {
public:
    REGHIERKEY* GetRollbackRegistryTree(int rootType) override
    {
        asked.push_back(rootType);
        // Root types run on from ROOT_REGISTRY_CLASSES, which gets tree 0. The type must be one of
        // the four that start there, as the index is not checked.
        return &trees[rootType - ROOT_REGISTRY_CLASSES];
    }

    REGHIERKEY trees[4];
    std::vector<int> asked;
};

// A registry value as stored: an empty leading field, the name, the type, then the data behind its
// size.
std::vector<BYTE> StoredValue(const char* name, DWORD type, const std::vector<BYTE>& data)
{
    return RECBYTES().Word(0).Text(name).Dword(type).Dword(DWORD(data.size())).Raw(data).bytes;
}

// The record's fields after its type and flags (or flags and type).
std::vector<BYTE> RecordTail(WORD root, const char* path, const std::vector<BYTE>& first,
                             const std::vector<BYTE>& second)
{
    // Each of the two values is announced by a byte, 1 if it follows and 0 if not; an empty vector
    // stands for an absent value.
    RECBYTES bytes;
    bytes.Word(root).Text(path);
    bytes.Byte(first.empty() ? 0 : 1).Raw(first);
    bytes.Byte(second.empty() ? 0 : 1).Raw(second);
    return bytes.bytes;
}

// The current form has an empty leading field, and the type comes before the flags.
std::vector<BYTE> Record(BYTE type, BYTE flags, WORD root, const char* path, const std::vector<BYTE>& first = {},
                         const std::vector<BYTE>& second = {})
{
    return RECBYTES().Word(0).Byte(type).Byte(flags).Raw(RecordTail(root, path, first, second)).bytes;
}

// In the old form the flags are the first byte of the leading field, which may be missing or
// followed by more bytes, and the type comes after it.
std::vector<BYTE> OldRecord(const std::vector<BYTE>& field, BYTE type, WORD root, const char* path,
                            const std::vector<BYTE>& first = {}, const std::vector<BYTE>& second = {})
{
    return RECBYTES().Word(WORD(field.size())).Raw(field).Byte(type).Raw(RecordTail(root, path, first, second)).bytes;
}

// Writes the short count with its own empty leading field, so it is good for values up to 65535;
// the test of a huge count builds its header by hand.
std::vector<BYTE> Header(DWORD count)
{
    return RECBYTES().Word(0).Byte(1).Byte(3).Word(0).Word(WORD(count)).bytes;
}

// The old form puts both format bytes inside the leading field and follows them with a plain
// two-byte count.
std::vector<BYTE> OldHeader(WORD count)
{
    return RECBYTES().Word(2).Byte(1).Byte(3).Word(count).bytes;
}

// Both values are called Path, so a changed record has the same name on either side. The data
// includes the closing zero, which DataText needs to find the end of the text.
const std::vector<BYTE> NEW_VALUE = StoredValue("Path", REG_SZ, {'n', 0});
const std::vector<BYTE> OLD_VALUE = StoredValue("Path", REG_SZ, {'o', 'l', 'd', 0});

// Gives "-" when there is no record, so that a missing value fails the comparison instead of
// crashing the test. The bytes come from the shared store behind VALDATAHIERS::Get, not from the
// record itself.
std::string DataText(const REGHIERVALDATA* record)
{
    return record ? std::string(reinterpret_cast<const char*>(VALDATAHIERS::Get().GetBytes(*record))) : "-";
}

} // namespace

TEST(RbRegsSection, HeadersWrittenByThisSystemHoldNoRecords)
{
    RBREGSHDR header;
    GMEM current;
    ASSERT_TRUE(header.Write(current));
    EXPECT_EQ(Bytes(current), std::vector<BYTE>({0, 0, 2, 2, 0, 0, 0, 0}));
    GMEM old;
    ASSERT_TRUE(header.WriteOld(old));
    EXPECT_EQ(Bytes(old), std::vector<BYTE>({2, 0, 2, 2, 0, 0}));

    // Two different values, neither of them the default 2, show that the formats are really stored
    // and not swapped.
    header.format1 = 1;
    header.format2 = 3;
    GMEM again;
    ASSERT_TRUE(header.Write(again));
    again.SeekTo(nullptr, 0, REPORT_SILENT);
    RBREGSHDR read;
    TESTTREES trees;
    ASSERT_TRUE(read.Read(again, trees));
    EXPECT_EQ(read.format1, 1);
    EXPECT_EQ(read.format2, 3);

    GMEM oldAgain;
    ASSERT_TRUE(header.WriteOld(oldAgain));
    oldAgain.SeekTo(nullptr, 0, REPORT_SILENT);
    RBREGSHDR readOld;
    ASSERT_TRUE(readOld.ReadOld(oldAgain, trees));
    EXPECT_EQ(readOld.format1, 1);
    EXPECT_EQ(readOld.format2, 3);
    EXPECT_EQ(oldAgain.GetPosition(), oldAgain.GetSize());
    // With no records in either form, no tree may be requested.
    EXPECT_TRUE(trees.asked.empty());
}

TEST(RbRegsSection, CurrentRecordsAreAppliedToTheRollbackTrees)
{
    const std::vector<BYTE> bytes = RECBYTES()
                                        .Raw(Header(5))
                                        .Raw(Record(REGKIND_KEY_REMOVED, 2, 8, "Software\\Tool"))
                                        .Raw(Record(REGKIND_VALUE_CHANGED, 1, 8, "Software\\Tool", NEW_VALUE, OLD_VALUE))
                                        .Raw(Record(REGKIND_VALUE_DELETED, 0, 2, "Env", {}, OLD_VALUE))
                                        .Raw(Record(REGKIND_KEY_PRESENT, 0, 16, "Nowhere"))
                                        .Raw(Record(REGKIND_VALUE_ADDED, 3, 1, "", NEW_VALUE))
                                        .bytes;
    GMEM stream = Over(bytes);
    RBREGSHDR header;
    TESTTREES trees;
    ASSERT_TRUE(header.Read(stream, trees));
    EXPECT_EQ(header.format1, 1);
    EXPECT_EQ(header.format2, 3);
    // The record with root code 16 is not applied, but its bytes must still be consumed, or the
    // record after it would be read from the wrong place.
    EXPECT_EQ(stream.GetPosition(), DWORD(bytes.size()));

    // The false means look up without creating, so a key that was never applied gives null. The
    // different case of the path must not matter.
    REGHIERKEY* tool = trees.trees[3].FindKeyByPath("software\\TOOL", false);
    ASSERT_NE(tool, nullptr);
    // The value record that follows for the same path must not overwrite the key's own kind and
    // flags.
    EXPECT_EQ(tool->GetKind(), REGKIND_KEY_REMOVED);
    EXPECT_EQ(tool->GetFlags(), 2);
    const REGHIERVAL* changed = tool->FindValueByName("Path", nullptr);
    ASSERT_NE(changed, nullptr);
    EXPECT_EQ(changed->GetKind(), REGKIND_VALUE_CHANGED);
    EXPECT_EQ(changed->GetFlags(), 1);
    EXPECT_EQ(DataText(changed->GetDataRecord()), "n");
    EXPECT_EQ(DataText(changed->GetOldDataRecord()), "old");

    const REGHIERVAL* deleted = trees.trees[1].FindKeyByPath("Env", false)->FindValueByName("Path", nullptr);
    ASSERT_NE(deleted, nullptr);
    EXPECT_EQ(deleted->GetKind(), REGKIND_VALUE_DELETED);
    // A deleted value has only its old data; the new side stays null.
    EXPECT_EQ(deleted->GetDataRecord(), nullptr);
    EXPECT_EQ(DataText(deleted->GetOldDataRecord()), "old");

    // An empty path puts the value on the root of the tree.
    EXPECT_NE(trees.trees[0].FindValueByName("Path", nullptr), nullptr);
    // Root code 16 names no registry root: passed over.
    EXPECT_EQ(trees.asked, std::vector<int>({13, 13, 11, 10}));
}

TEST(RbRegsSection, KeyRecordKeepsTheKeysMergedBit)
{
    TESTTREES trees;
    REGHIERKEY* key = trees.trees[3].FindKeyByPath("K", true);
    // The merged bit is set on the key before the read and is not part of the record.
    key->SetFlags(REGFLAG_MERGED | 1);
    const std::vector<BYTE> bytes = RECBYTES().Raw(Header(1)).Raw(Record(REGKIND_KEY_PRESENT, 2, 8, "K")).bytes;
    GMEM stream = Over(bytes);
    RBREGSHDR header;
    ASSERT_TRUE(header.Read(stream, trees));
    EXPECT_EQ(key->GetKind(), REGKIND_KEY_PRESENT);
    // The record's 2 replaces the earlier 1, while the merged bit survives.
    EXPECT_EQ(key->GetFlags(), REGFLAG_MERGED | 2);
}

TEST(RbRegsSection, OldRecordsTakeTheirFlagsFromTheLeadingField)
{
    const std::vector<BYTE> bytes = RECBYTES()
                                        .Raw(OldHeader(3))
                                        .Raw(OldRecord({}, REGKIND_KEY_PRESENT, 8, "A"))
                                        .Raw(OldRecord({1, 7, 7}, REGKIND_KEY_REMOVED, 8, "B"))
                                        .Raw(OldRecord({0}, REGKIND_VALUE_ADDED, 8, "C", NEW_VALUE))
                                        .bytes;
    GMEM stream = Over(bytes);
    RBREGSHDR header;
    TESTTREES trees;
    ASSERT_TRUE(header.ReadOld(stream, trees));
    EXPECT_EQ(header.format1, 1);
    EXPECT_EQ(header.format2, 3);
    EXPECT_EQ(stream.GetPosition(), DWORD(bytes.size()));
    // No leading field means no stored flags, so the default mark is used.
    EXPECT_EQ(trees.trees[3].FindKeyByPath("A", false)->GetFlags(), REGMARK_DEFAULT);
    // Only the first byte of {1, 7, 7} counts; the two sevens are skipped.
    EXPECT_EQ(trees.trees[3].FindKeyByPath("B", false)->GetFlags(), 1);
    EXPECT_EQ(trees.trees[3].FindKeyByPath("B", false)->GetKind(), REGKIND_KEY_REMOVED);
    // A stored 0 is a real value and must not be mistaken for absent flags, which would give the
    // default mark.
    EXPECT_EQ(trees.trees[3].FindKeyByPath("C", false)->FindValueByName("path", nullptr)->GetFlags(), 0);
}

TEST(RbRegsSection, OldHeaderFieldOfAnyLength)
{
    // Format bytes that the field is too short to hold keep their default of 2, and bytes beyond
    // the second are skipped. The count of 0 behind the field is found only if the length is
    // respected.
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        BYTE format1, format2;
    } cases[] = {
        {"empty", RECBYTES().Word(0).Word(0).bytes, 2, 2},
        {"one byte", RECBYTES().Word(1).Byte(5).Word(0).bytes, 5, 2},
        {"longer", RECBYTES().Word(4).Byte(5).Byte(6).Byte(7).Byte(8).Word(0).bytes, 5, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GMEM stream = Over(c.bytes);
        RBREGSHDR header;
        TESTTREES trees;
        ASSERT_TRUE(header.ReadOld(stream, trees));
        EXPECT_EQ(header.format1, c.format1);
        EXPECT_EQ(header.format2, c.format2);
        EXPECT_EQ(stream.GetPosition(), DWORD(c.bytes.size()));
    }
}

TEST(RbRegsSection, CorruptSectionsFailAfterTheGoodRecords)
{
    const std::vector<BYTE> good = Record(REGKIND_KEY_PRESENT, 0, 8, "Good");
    // Drops the last data byte, so the stored size promises one byte more than the stream holds.
    const std::vector<BYTE> cutValue(NEW_VALUE.begin(), NEW_VALUE.end() - 1);
    const struct {
        const char* what;
        std::vector<BYTE> bytes;
        // Selects ReadOld over Read, as the two forms cannot be told apart from the bytes.
        bool old;
        // False where the damage lies in the header, before any record is reached.
        bool goodApplied;
    } cases[] = {
        {"header cut short", RECBYTES().Word(0).Byte(2).bytes, false, false},
        {"count above the records", RECBYTES().Raw(Header(2)).Raw(good).bytes, false, true},
        {"huge long count", RECBYTES().Word(0).Byte(2).Byte(2).Word(2).Word(0xFFFF).Word(0xFFFF).Raw(good).bytes, false, true},
        {"unknown type", RECBYTES().Raw(Header(2)).Raw(good).Raw(Record(5, 0, 8, "X")).bytes, false, true},
        {"value record without values", RECBYTES().Raw(Header(2)).Raw(good).Raw(Record(4, 0, 8, "X")).bytes, false, true},
        {"value cut short", RECBYTES().Raw(Header(2)).Raw(good).Raw(Record(4, 0, 8, "X", cutValue)).bytes, false, true},
        {"key path past the end", RECBYTES().Raw(Header(2)).Raw(good).Word(0).Byte(1).Byte(0).Word(8).Word(90).bytes, false, true},
        {"extension field past the end", RECBYTES().Raw(Header(2)).Raw(good).Word(70).Byte(1).bytes, false, true},
        {"old header field past the end", RECBYTES().Word(9).Byte(2).Byte(2).bytes, true, false},
        {"old record flags past the end", RECBYTES().Raw(OldHeader(2)).Raw(OldRecord({}, 1, 8, "Good")).Word(4).Byte(1).bytes, true, true},
        {"old record of unknown type", RECBYTES().Raw(OldHeader(2)).Raw(OldRecord({}, 1, 8, "Good")).Raw(OldRecord({}, 9, 8, "X")).bytes, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GMEM stream = Over(c.bytes);
        RBREGSHDR header;
        TESTTREES trees;
        EXPECT_FALSE(c.old ? header.ReadOld(stream, trees) : header.Read(stream, trees));
        // Records are applied as they are read and not taken back on failure, so the good key is
        // in the tree although the call returned false.
        EXPECT_EQ(trees.trees[3].FindKeyByPath("Good", false) != nullptr, c.goodApplied);
    }
}
