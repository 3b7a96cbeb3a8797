/*
 * Exercises a byte stream with a cursor that lies over a growing block of its own, a caller's
 * buffer or a global memory handle. Most tests are tables of small lambdas, each run on a fresh
 * stream, after which bytes, size and cursor are compared. The rule behind them is that a refused
 * read, write, seek or edit leaves data and cursor as they were, so the next call can go on from
 * there. Growth is checked by capacity, growth count and block address, and a recorder counts the
 * message boxes that failures show.
 */
#include "foundation/gmem.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> BYTES;

BYTES Contents(const GMEM& stream)
{
    // A stream without a block has no address to give, and it counts as empty here.
    const BYTE* data = stream.DataAt(0);
    return data ? BYTES(data, data + stream.GetSize()) : BYTES();
}

GMEM FilledWith(const std::string& text)
{
    // The cursor is rewound after the write, so the next write overwrites the text from its first
    // byte instead of appending.
    GMEM stream;
    EXPECT_TRUE(stream.Write(text.data(), DWORD(text.size())));
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    return stream;
}

std::string Text(const GMEM& stream)
{
    const BYTES bytes = Contents(stream);
    // Building the string from a range keeps embedded NULs, which several tests compare.
    return std::string(bytes.begin(), bytes.end());
}

TEST(GmemRecords, WritesTheEncodingAndReadsItBack)
{
    // Two bytes for a field of four: the count says 4 and the rest is filled with zeros.
    const char twoChars[] = "hi";
    // Numbers are stored low byte first, and strings as a WORD length plus bytes without a NUL; a
    // null string is written as length 0. A long count starts with a length word. Up to 65535,
    // that many zero bytes and the low word follow. Above, the length grows by 2 to hold the high
    // word first: 70000 is 0x11170, so it becomes 02 00, 01 00, 70 11. With an extra field of 2
    // and a count of 5, the two zero bytes read back as a high half of 0.
    struct {
        const char* item;
        std::function<bool(GMEM&)> write;
        BYTES bytes;
        // Returns true if the call succeeded and the value matched. The strings start as "old"
        // where the result must be empty, so a reader that leaves its target alone is noticed.
        std::function<bool(GMEM&)> readBack;
    } const cases[] = {
        {"byte", [](GMEM& m) { return m.WriteByte(0xAB); }, {0xAB},
         [](GMEM& m) { BYTE v = 0; return m.ReadByte(v) && v == 0xAB; }},
        {"word", [](GMEM& m) { return m.WriteWord(0x1234); }, {0x34, 0x12},
         [](GMEM& m) { WORD v = 0; return m.ReadWord(v) && v == 0x1234; }},
        {"dword", [](GMEM& m) { return m.WriteDword(0x12345678); }, {0x78, 0x56, 0x34, 0x12},
         [](GMEM& m) { DWORD v = 0; return m.ReadDword(v) && v == 0x12345678; }},
        {"string", [](GMEM& m) { return m.WriteString("ab"); }, {0x02, 0x00, 'a', 'b'},
         [](GMEM& m) { STR s; return m.ReadString(s) && StrEqualsText(s, "ab"); }},
        {"STR", [](GMEM& m) { return m.WriteStr(STR("xyz")); }, {0x03, 0x00, 'x', 'y', 'z'},
         [](GMEM& m) { STR s; return m.ReadString(s) && StrEqualsText(s, "xyz"); }},
        {"empty string", [](GMEM& m) { return m.WriteString(""); }, {0x00, 0x00},
         [](GMEM& m) { STR s("old"); return m.ReadString(s) && s.IsEmpty(); }},
        {"null string", [](GMEM& m) { return m.WriteString(nullptr); }, {0x00, 0x00},
         [](GMEM& m) { STR s("old"); return m.ReadString(s) && s.IsEmpty(); }},
        {"counted field", [&](GMEM& m) { return m.WriteCountedField(4, 2, twoChars); },
         {0x04, 0x00, 'h', 'i', 0x00, 0x00}, [](GMEM& m) { return m.SkipCounted(); }},
        {"empty field", [](GMEM& m) { return m.WriteCountedField(0, 0, nullptr); }, {0x00, 0x00},
         [](GMEM& m) { return m.SkipCounted(); }},
        {"empty field and word", [](GMEM& m) { return m.WriteEmptyField(0, 7); }, {0x00, 0x00, 0x07, 0x00},
         [](GMEM& m) { WORD v = 0; return m.SkipCountedReadWord(v) && v == 7; }},
        {"field of 2 and word", [](GMEM& m) { return m.WriteEmptyField(2, 0x0102); },
         {0x02, 0x00, 0x00, 0x00, 0x02, 0x01},
         [](GMEM& m) { WORD v = 0; return m.SkipCountedReadWord(v) && v == 0x0102; }},
        {"long count 5", [](GMEM& m) { return m.WriteLongCount(0, 5); }, {0x00, 0x00, 0x05, 0x00},
         [](GMEM& m) { DWORD v = 0; return m.ReadLongCount(v) && v == 5; }},
        {"long count 65535", [](GMEM& m) { return m.WriteLongCount(0, 65535); }, {0x00, 0x00, 0xFF, 0xFF},
         [](GMEM& m) { DWORD v = 0; return m.ReadLongCount(v) && v == 65535; }},
        {"long count 65536", [](GMEM& m) { return m.WriteLongCount(0, 65536); },
         {0x02, 0x00, 0x01, 0x00, 0x00, 0x00},
         [](GMEM& m) { DWORD v = 0; return m.ReadLongCount(v) && v == 65536; }},
        {"long count 70000", [](GMEM& m) { return m.WriteLongCount(0, 70000); },
         {0x02, 0x00, 0x01, 0x00, 0x70, 0x11},
         [](GMEM& m) { DWORD v = 0; return m.ReadLongCount(v) && v == 70000; }},
        {"long count 70000, field 2", [](GMEM& m) { return m.WriteLongCount(2, 70000); },
         {0x04, 0x00, 0x01, 0x00, 0x00, 0x00, 0x70, 0x11},
         [](GMEM& m) { DWORD v = 0; return m.ReadLongCount(v) && v == 70000; }},
        {"long count 5, field 2", [](GMEM& m) { return m.WriteLongCount(2, 5); },
         {0x02, 0x00, 0x00, 0x00, 0x05, 0x00},
         [](GMEM& m) { DWORD v = 0; return m.ReadLongCount(v) && v == 5; }},
    };
    for (const auto& c : cases) {
        GMEM stream;
        ASSERT_TRUE(c.write(stream)) << c.item;
        EXPECT_EQ(c.bytes, Contents(stream)) << c.item;
        // Writing left the cursor at the end; reading back has to start at the first byte.
        ASSERT_TRUE(stream.SeekTo(nullptr, 0, REPORT_SILENT));
        EXPECT_TRUE(c.readBack(stream)) << c.item;
        // Records follow one another without markers, so a reader that stopped a byte early or
        // late would misread everything after it.
        EXPECT_EQ(stream.GetSize(), stream.GetPosition()) << c.item << ": not consumed exactly";
    }
}

TEST(GmemRecords, ReadsForeignLayouts)
{
    // The text ends at its first NUL; the field is consumed whole.
    const BYTE withNul[] = {0x03, 0x00, 'a', 0x00, 'b', 0xEE};
    // The stated length is 3, so the cursor ends at 2 + 3 = 5, before the 0xEE that belongs to
    // whatever comes next.
    GMEM text(withNul, sizeof withNul);
    STR read;
    EXPECT_TRUE(text.ReadString(read));
    EXPECT_STREQ("a", read);
    EXPECT_EQ(5u, text.GetPosition());

    // A long count whose length word is 1 skips that byte; 3 skips one past the high half.
    struct {
        BYTES bytes;
        // In the second row the high half is 2 and the low half 3, which gives 0x20003.
        DWORD count;
    } const counts[] = {
        {{0x01, 0x00, 0xEE, 0x05, 0x00}, 5},
        {{0x03, 0x00, 0x02, 0x00, 0xEE, 0x03, 0x00}, 0x20003},
    };
    for (const auto& c : counts) {
        GMEM stream(c.bytes.data(), DWORD(c.bytes.size()));
        DWORD count = 0;
        EXPECT_TRUE(stream.ReadLongCount(count));
        EXPECT_EQ(c.count, count);
        EXPECT_EQ(c.bytes.size(), stream.GetPosition());
    }
}

TEST(GmemRecords, RefusesValuesTooLargeForTheirField)
{
    // One byte more than a WORD length can state.
    const std::string longText(65536, 'x');
    const char data[3] = {};
    // The last row has a field of 0xFFFF; adding the 2 bytes for the high half would make 65537,
    // too large for the length word.
    struct {
        const char* item;
        std::function<bool(GMEM&)> write;
    } const cases[] = {
        {"text of 65536 bytes", [&](GMEM& m) { return m.WriteString(longText.c_str()); }},
        {"STR of 65536 bytes", [&](GMEM& m) { return m.WriteStr(STR(longText.c_str())); }},
        {"count of 65536 in an empty field", [](GMEM& m) { return m.WriteEmptyField(0, 65536); }},
        {"data longer than its field", [&](GMEM& m) { return m.WriteCountedField(2, 3, data); }},
        {"long count with no room for its marker", [](GMEM& m) { return m.WriteLongCount(0xFFFF, 70000); }},
    };
    for (const auto& c : cases) {
        GMEM stream;
        EXPECT_FALSE(c.write(stream)) << c.item;
        // Not even the length word may be written, or a reader would find a count without its
        // data.
        EXPECT_EQ(0u, stream.GetSize()) << c.item;
        EXPECT_EQ(0u, stream.GetPosition()) << c.item;
    }
    GMEM stream;
    // Dropping one character leaves 65535, the longest text the length word can describe.
    EXPECT_TRUE(stream.WriteString(longText.substr(1).c_str()));
    EXPECT_EQ(2u + 65535u, stream.GetSize());
}

TEST(GmemRecords, TruncatedOrCorruptInputFailsWithoutMoving)
{
    // Each reader starts at `start` and must fail there, its out value untouched.
    struct {
        const char* item;
        BYTES bytes;
        // The wrapping rows start away from 0 on purpose: 1 + 0xFFFFFFFF is 0 in 32 bits, which
        // would pass a plain comparison of the end with the size.
        DWORD start;
        // Returns true for either kind of misbehaviour: the read succeeded, or the target is not
        // as expected. Numbers must keep their 9, but a failed ReadString empties its string, even
        // one that held "old".
        std::function<bool(GMEM&)> read;
    } const cases[] = {
        {"dword of 3 bytes", {1, 2, 3}, 0, [](GMEM& m) { DWORD v = 9; return m.ReadDword(v) || v != 9; }},
        {"word of 1 byte", {1}, 0, [](GMEM& m) { WORD v = 9; return m.ReadWord(v) || v != 9; }},
        {"byte of none", {}, 0, [](GMEM& m) { BYTE v = 9; return m.ReadByte(v) || v != 9; }},
        {"string longer than the data", {0x05, 0x00, 'a', 'b'}, 0,
         [](GMEM& m) { STR s("old"); return m.ReadString(s) || !s.IsEmpty(); }},
        {"string length cut short", {0x05}, 0,
         [](GMEM& m) { STR s("old"); return m.ReadString(s) || !s.IsEmpty(); }},
        {"counted field of 65535 bytes", {0xFF, 0xFF, 0x00}, 0, [](GMEM& m) { return m.SkipCounted(); }},
        {"word missing after a field", {0x01, 0x00, 0xEE, 0x07}, 0,
         [](GMEM& m) { WORD v = 9; return m.SkipCountedReadWord(v) || v != 9; }},
        {"long count skipping past the end", {0xFF, 0xFF, 0x01, 0x00, 0x05, 0x00}, 0,
         [](GMEM& m) { DWORD v = 9; return m.ReadLongCount(v) || v != 9; }},
        {"long count without its low half", {0x02, 0x00, 0x01, 0x00}, 0,
         [](GMEM& m) { DWORD v = 9; return m.ReadLongCount(v) || v != 9; }},
        {"read wrapping past 4 GB", {1, 2, 3, 4}, 1, [](GMEM& m) { BYTE b[4]; return m.Read(b, 0xFFFFFFFF); }},
        {"skip wrapping past 4 GB", {1, 2, 3, 4}, 2, [](GMEM& m) { return m.Skip(0xFFFFFFFF); }},
    };
    for (const auto& c : cases) {
        GMEM stream(c.bytes.data(), DWORD(c.bytes.size()));
        ASSERT_TRUE(stream.SeekTo(nullptr, c.start, REPORT_SILENT)) << c.item;
        EXPECT_FALSE(c.read(stream)) << c.item;
        // The multi-part readers may have taken a length word or a high half before failing, and
        // must go back over it.
        EXPECT_EQ(c.start, stream.GetPosition()) << c.item;
    }
}

TEST(GmemRecords, FailedReadLeavesTheCursorForTheNextReader)
{
    const BYTE bytes[] = {0x10, 0x00, 'a'};
    GMEM stream(bytes, sizeof bytes);
    STR text;
    EXPECT_FALSE(stream.ReadString(text));
    EXPECT_EQ(0u, stream.GetPosition());
    WORD length = 0;
    // The length word of the refused string is still there to be read as an ordinary number, 16.
    EXPECT_TRUE(stream.ReadWord(length));
    EXPECT_EQ(0x10, length);
}

TEST(GmemStorage, GrowsGeometricallyInWhole16KBUnitsWithoutMovingDataForAppends)
{
    GMEM stream;
    EXPECT_EQ(0u, stream.GetSize());
    // Reserve returns the capacity, here one unit of 16 KB, while the size becomes what was asked
    // for.
    EXPECT_EQ(16384u, stream.Reserve(1));
    EXPECT_EQ(1u, stream.GetSize());

    // Together with the one byte already there, this fills the unit to the last byte.
    const BYTES block(16383, 0x5A);
    ASSERT_TRUE(stream.SeekTo(nullptr, 1, REPORT_SILENT));
    const BYTE* before = stream.DataAt(0);
    ASSERT_TRUE(stream.Write(block.data(), DWORD(block.size())));
    // The same address shows that the append did not reallocate.
    EXPECT_EQ(before, stream.DataAt(0));
    EXPECT_EQ(16384u, stream.Reserve(16384));

    // Byte 16385 no longer fits, so the capacity doubles to 32768.
    ASSERT_TRUE(stream.WriteByte(1));
    EXPECT_EQ(32768u, stream.Reserve(0));
    // Twice the capacity is more than the 49152 bytes that 40000 round to.
    EXPECT_EQ(65536u, stream.Reserve(40000));
    // One growth each to 16384, 32768 and 65536.
    EXPECT_EQ(3u, stream.GetGrowCount());
    EXPECT_EQ(40000u, stream.GetSize());
    EXPECT_EQ(0x5A, *stream.DataAt(16383));
    EXPECT_EQ(1, *stream.DataAt(16384));
    // Bytes that Reserve adds to the data read as zero, right up to the new end.
    EXPECT_EQ(0, *stream.DataAt(16385));
    EXPECT_EQ(0, *stream.DataAt(39999));
}

TEST(GmemStorage, CapacityReservedAheadIsNotData)
{
    GMEM stream;
    ASSERT_TRUE(stream.WriteString("ab"));
    const BYTES before = Contents(stream);
    EXPECT_TRUE(stream.ReserveCapacity(100000));
    // 100000 bytes need seven units of 16384, that is 114688; six would give 98304.
    EXPECT_EQ(16384u * 7, stream.GetCapacity());
    EXPECT_EQ(before, Contents(stream));
    const BYTE* block = stream.DataAt(0);
    const BYTES more(90000, 0x5A);
    // The 4 bytes of the string and these 90000 stay below 114688, so the block must not move.
    ASSERT_TRUE(stream.Write(more.data(), DWORD(more.size())));
    EXPECT_EQ(block, stream.DataAt(0)) << "no growth while the capacity lasts";
    // A request below the present capacity succeeds with nothing to do.
    EXPECT_TRUE(stream.ReserveCapacity(10));

    MSGRECORDER boxes;
    // Failing to reserve ahead is silent and changes neither capacity nor size, since the caller
    // can still write piece by piece.
    EXPECT_FALSE(stream.ReserveCapacity(0xF0000000u));
    EXPECT_EQ(0u, boxes.Count());
    EXPECT_EQ(16384u * 7, stream.GetCapacity());
    EXPECT_EQ(before.size() + more.size(), stream.GetSize());

    char buffer[] = "abc";
    GMEM borrowed(buffer, 3);
    // The stream cannot enlarge memory that belongs to the caller.
    EXPECT_FALSE(borrowed.ReserveCapacity(100));
}

// A size a file states is taken ahead up to the limit, silently; a larger
// one is left to growth as the data come.
TEST(GmemStorage, ExpectedSizeIsTakenAheadUpToTheLimit)
{
    const struct {
        DWORD size;
        DWORD capacity;
    } cases[] = {{0, 0}, {100000, 16384 * 7}, {GMEM_EXPECT_LIMIT, GMEM_EXPECT_LIMIT}, {GMEM_EXPECT_LIMIT + 1, 0},
                 {0xF0000000u, 0}};
    for (const auto& c : cases) {
        MSGRECORDER boxes;
        GMEM stream;
        // The expectation is a hint: beyond the limit the capacity stays 0, and the size stays 0
        // in every row.
        stream.ExpectSize(c.size);
        EXPECT_EQ(c.capacity, stream.GetCapacity()) << c.size;
        EXPECT_EQ(0u, stream.GetSize()) << c.size;
        EXPECT_EQ(0u, boxes.Count()) << c.size;
    }
}

TEST(GmemStorage, FailedGrowthWritesNothingAndShowsOneBox)
{
    MSGRECORDER boxes;
    GMEM stream;
    ASSERT_TRUE(stream.WriteString("ab"));
    const BYTES before = Contents(stream);

    // A block this large is past the limit (and could not be had anyway).
    EXPECT_GT(0xF0000000u, stream.Reserve(0xF0000000u));
    // Reserve reports failure by returning a capacity below the request, with the data intact.
    EXPECT_EQ(before, Contents(stream));
    EXPECT_EQ(1u, boxes.Count());

    // Growth that would pass 4 GB fails without asking for memory.
    stream.AdvanceCursor(0xFFFFFF00u);
    EXPECT_FALSE(stream.WriteDword(1));
    // In 32 bits 0xFFFFFF00 + 0x200 wraps to 0x100, an offset inside the block, so the sum has to
    // be checked before it is used.
    EXPECT_EQ(nullptr, stream.GetWriteBuffer(0x200));
    EXPECT_FALSE(stream.Seek(nullptr, 0x200, 1, REPORT_SHOW));
    EXPECT_EQ(before, Contents(stream));
    // Even the seek that asks for a report adds no second box.
    EXPECT_EQ(1u, boxes.Count());
}

// Each growth at least doubles the block: 64 MB written in 64 KB pieces
// reallocate 11 times, where steps of 16 KB took 4096.
TEST(GmemStorage, AppendingReallocatesLogarithmicallyOften)
{
    GMEM stream;
    const BYTES piece(65536, 0x33);
    for (int i = 0; i < 1024; ++i)
        ASSERT_TRUE(stream.Write(piece.data(), DWORD(piece.size())));
    EXPECT_EQ(64u << 20, stream.GetSize());
    // The first piece needs 64 KB, and ten doublings lead from there to 64 MB, which makes 11.
    EXPECT_EQ(11u, stream.GetGrowCount());
    EXPECT_EQ(0x33, *stream.DataAt((64u << 20) - 1));
}

TEST(GmemStorage, NothingGrowsPastTheLimit)
{
    MSGRECORDER boxes;
    GMEM stream;
    ASSERT_TRUE(stream.WriteString("ab"));
    const BYTES before = Contents(stream);
    // The cursor stands at 4 after the string, so this target lies 4 bytes past the limit.
    EXPECT_FALSE(stream.Seek(nullptr, LONG(GMEM_MAX_SIZE), 1, REPORT_SILENT));
    EXPECT_GT(GMEM_MAX_SIZE + 1, stream.Reserve(GMEM_MAX_SIZE + 1));
    EXPECT_EQ(before, Contents(stream));
    // The one growth is that of the first write; refused attempts are not counted.
    EXPECT_EQ(1u, stream.GetGrowCount());
    EXPECT_EQ(1u, boxes.Count());
}

TEST(GmemStorage, SilentCallsShowNoMemoryBox)
{
    struct {
        REPORTMODE report;
        size_t boxes;
    } const cases[] = {{REPORT_DEFAULT, 0}, {REPORT_SILENT, 0}, {REPORT_SHOW, 1}};
    for (const auto& c : cases) {
        MSGRECORDER boxes;
        GMEM stream;
        // The source holds far fewer bytes than stated, so the size must be refused before
        // anything is copied.
        EXPECT_FALSE(stream.Write(nullptr, "x", 0xF0000000u, c.report));
        EXPECT_EQ(0u, stream.GetSize());
        // Write is silent by default, and a box appears just for REPORT_SHOW.
        EXPECT_EQ(c.boxes, boxes.Count()) << int(c.report);
    }
}

TEST(GmemStorage, CallerBufferIsOnlyRead)
{
    char buffer[] = "abcdef";
    {
        GMEM stream(buffer, 6);
        EXPECT_EQ(6u, stream.GetSize());
        // The capacity of a borrowed buffer is its length and stays so, whatever is asked.
        EXPECT_EQ(6u, stream.Reserve(100));
        EXPECT_FALSE(stream.WriteByte('x'));
        EXPECT_EQ(nullptr, stream.GetWriteBuffer(1));
        // One byte past the end would need growth, which a borrowed buffer does not allow.
        EXPECT_FALSE(stream.Seek(nullptr, 1, 2, REPORT_SILENT));
        EXPECT_FALSE(stream.MoveDown(1, 0, 2));
        char read[6];
        EXPECT_TRUE(stream.Read(read, 6));
        EXPECT_EQ(0, memcmp(read, "abcdef", 6));
        // The stream works on the caller's memory itself, not on a copy.
        EXPECT_EQ(buffer, reinterpret_cast<char*>(stream.DataAt(0)));
    }
    EXPECT_STREQ("abcdef", buffer);

    // A length of 0 leaves nothing to borrow, so the stream acts as a new one and allocates its
    // own block on the first write.
    GMEM empty(buffer, 0);
    EXPECT_EQ(0u, empty.GetSize());
    EXPECT_TRUE(empty.WriteByte('x'));
    EXPECT_NE(buffer, reinterpret_cast<char*>(empty.DataAt(0)));
}

TEST(GmemStorage, DuplicateAndMoveKeepTheData)
{
    GMEM original = FilledWith("record");
    std::unique_ptr<GMEM> copy = original.Duplicate();
    ASSERT_TRUE(copy);
    // The cursor is at 0, so this replaces the small r; the copy keeps its own bytes.
    ASSERT_TRUE(original.WriteByte('R'));
    EXPECT_EQ("record", Text(*copy));
    EXPECT_EQ(0u, copy->GetPosition());

    GMEM moved(std::move(original));
    EXPECT_EQ("Record", Text(moved));
    // Moving hands the block over and leaves the source an empty stream without one.
    EXPECT_EQ(0u, original.GetSize());
    EXPECT_EQ(nullptr, original.DataAt(0));
}

TEST(GmemEditing, MovesAndResizesInsideTheData)
{
    // The moves take source, target and length: bytes 4 to 6 copied to 0 give "456" and then the
    // old "3456789". Moving up may extend the data, moving down may not read past it.
    // ResizeAtCursor takes the old and new length and shifts everything from the cursor by the
    // difference: at 2, going from 1 to 3 moves "23456789" up by two, and going from 3 to 1 drops
    // "23". In the wrapping rows an end such as 2 + 0xFFFFFFFF would come out as 1.
    struct {
        const char* item;
        std::function<bool(GMEM&)> edit;
        bool ok;
        std::string result;
    } const cases[] = {
        {"move down", [](GMEM& m) { return m.MoveDown(4, 0, 3); }, true, "4563456789"},
        {"move down past the data", [](GMEM& m) { return m.MoveDown(8, 0, 3); }, false, "0123456789"},
        {"move down wrapping", [](GMEM& m) { return m.MoveDown(2, 0, 0xFFFFFFFF); }, false, "0123456789"},
        {"move up past the data", [](GMEM& m) { return m.MoveUp(6, 8, 4); }, true, "012345676789"},
        {"move up wrapping", [](GMEM& m) { return m.MoveUp(0, 0xFFFFFFFE, 4); }, false, "0123456789"},
        {"open a gap", [](GMEM& m) { m.SeekTo(nullptr, 2, REPORT_SILENT); return m.ResizeAtCursor(1, 3); }, true,
         "012323456789"},
        {"close a gap", [](GMEM& m) { m.SeekTo(nullptr, 2, REPORT_SILENT); return m.ResizeAtCursor(3, 1); }, true, "01456789"},
        {"close past the data", [](GMEM& m) { m.SeekTo(nullptr, 8, REPORT_SILENT); return m.ResizeAtCursor(3, 0); }, false,
         "0123456789"},
    };
    for (const auto& c : cases) {
        GMEM stream = FilledWith("0123456789");
        EXPECT_EQ(c.ok, c.edit(stream)) << c.item;
        EXPECT_EQ(c.result, Text(stream)) << c.item;
    }
}

TEST(GmemEditing, BytesGivenUpByAResizeReadAsZeroWhenReserved)
{
    GMEM stream = FilledWith("abcdef");
    ASSERT_TRUE(stream.SeekTo(nullptr, 2, REPORT_SILENT));
    ASSERT_TRUE(stream.ResizeAtCursor(2, 0));
    EXPECT_EQ("abef", Text(stream));
    // Closing the gap shifted "ef" down and shortened the data, which can leave the old "ef"
    // behind the new end. Growing over those places must show zeros.
    ASSERT_TRUE(stream.Seek(nullptr, 2, 2, REPORT_SILENT));
    // The explicit length keeps the two NULs in the expected string.
    EXPECT_EQ(std::string("abef\0\0", 6), Text(stream));
}

TEST(GmemPosition, SeekFromEachOrigin)
{
    // Origin 0 counts from the start, 1 from the cursor and 2 from the end; 3 is refused. From 4,
    // an offset of -4 reaches 0 and -5 is refused. Past the end, origin 0 refuses, while 1 and 2
    // grow the data: 4 + 10 gives position and size 14. A refused seek keeps position 4 and size
    // 10.
    struct {
        int origin;
        LONG offset;
        bool ok;
        DWORD position, size;
    } const cases[] = {
        {0, -1, false, 4, 10}, {0, 10, true, 10, 10}, {0, 11, false, 4, 10},
        {1, -5, false, 4, 10}, {1, -4, true, 0, 10}, {1, 3, true, 7, 10}, {1, 10, true, 14, 14},
        {2, -11, false, 4, 10}, {2, -3, true, 7, 10}, {2, 0, true, 10, 10}, {2, 2, true, 12, 12},
        {1, LONG(0x80000000), false, 4, 10}, {3, 0, false, 4, 10},
    };
    for (const auto& c : cases) {
        GMEM stream = FilledWith("0123456789");
        ASSERT_TRUE(stream.SeekTo(nullptr, 4, REPORT_SILENT));
        EXPECT_EQ(c.ok, stream.Seek(nullptr, c.offset, c.origin, REPORT_SILENT)) << c.origin << "," << c.offset;
        EXPECT_EQ(c.position, stream.GetPosition()) << c.origin << "," << c.offset;
        EXPECT_EQ(c.size, stream.GetSize()) << c.origin << "," << c.offset;
    }
}

TEST(GmemPosition, SeekPastTheEndGrowsWithZeros)
{
    GMEM stream = FilledWith("abc");
    ASSERT_TRUE(stream.Seek(nullptr, 10, 1, REPORT_SILENT));
    EXPECT_EQ(10u, stream.GetPosition());
    EXPECT_EQ(std::string("abc") + std::string(7, '\0'), Text(stream));
    // Unlike Seek from the cursor, SeekTo does not grow the data, so 11 is refused at a size of
    // 10.
    EXPECT_FALSE(stream.SeekTo(nullptr, 11, REPORT_SILENT));
}

TEST(GmemPosition, BufferedAndWriteBuffers)
{
    GMEM stream = FilledWith("0123456789");
    ASSERT_TRUE(stream.SeekTo(nullptr, 3, REPORT_SILENT));
    DWORD count = 0;
    // Hands out everything from the cursor to the end, 10 - 3 = 7 bytes, and moves the cursor past
    // it. At the end it gives null and a count of 0.
    const BYTE* bytes = stream.GetBuffered(count);
    ASSERT_EQ(7u, count);
    EXPECT_EQ('3', bytes[0]);
    EXPECT_EQ(10u, stream.GetPosition());
    EXPECT_EQ(nullptr, stream.GetBuffered(count));
    EXPECT_EQ(0u, count);

    // The two bytes are added and the cursor is moved before the caller fills them in. They must
    // be filled before further growth, which may move the block.
    BYTE* target = stream.GetWriteBuffer(2);
    ASSERT_NE(nullptr, target);
    target[0] = 'a';
    target[1] = 'b';
    EXPECT_EQ(12u, stream.GetPosition());
    EXPECT_EQ("0123456789ab", Text(stream));
}

} // namespace

TEST(GmemHandle, StreamOverAGlobalBlockKeptOrOwned)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 8);
    ASSERT_NE(nullptr, block);
    // A moveable block has no fixed address, so it must be locked to be reached and unlocked again
    // afterwards.
    memcpy(GlobalLock(block), "abcdefgh", 8);
    GlobalUnlock(block);
    {
        // The stream covers 6 of the block's 8 bytes, and the size it is given is its limit: the
        // write at 6 is refused, while one inside the data goes through.
        GMEM kept(block, 6, true, true);
        EXPECT_EQ("abcdef", Text(kept));
        ASSERT_TRUE(kept.SeekTo(nullptr, 6, REPORT_SILENT));
        EXPECT_FALSE(kept.Write("x", 1)) << "a kept block is never grown";
        ASSERT_TRUE(kept.SeekTo(nullptr, 0, REPORT_SILENT));
        EXPECT_TRUE(kept.Write("A", 1));
    }
    ASSERT_EQ(0u, GlobalFlags(block) & GMEM_LOCKCOUNT) << "unlocked again";
    // The write reached the block itself, and the two bytes beyond the stream's size are
    // untouched.
    EXPECT_EQ(0, memcmp("Abcdefgh", GlobalLock(block), 8));
    GlobalUnlock(block);

    GMEM owned(block, 100, false, false);
    EXPECT_EQ(8u, owned.GetSize()) << "cut to the block's size";
    EXPECT_FALSE(owned.Write("x", 1)) << "read-only";
    // Detaching passes the unlocked block to the caller and empties the stream, so its destructor
    // has nothing left to free.
    EXPECT_EQ(block, owned.DetachHandle());
    EXPECT_EQ(0u, owned.GetSize());
    EXPECT_EQ(nullptr, owned.DetachHandle());
    EXPECT_EQ(0u, GlobalFlags(block) & GMEM_LOCKCOUNT);
    // GlobalFree returns null on success.
    EXPECT_EQ(nullptr, GlobalFree(block)) << "the caller frees a detached block";
}

TEST(GmemHandle, GrownStreamHandsItsBlockOver)
{
    GMEM stream = FilledWith("data");
    HGLOBAL block = stream.DetachHandle();
    ASSERT_NE(nullptr, block);
    // The block may be larger than the data because capacity comes in units, so just the four
    // written bytes are compared.
    EXPECT_EQ(0, memcmp("data", GlobalLock(block), 4));
    GlobalUnlock(block);
    GlobalFree(block);
    EXPECT_EQ(nullptr, GMEM().DetachHandle());
    const char bytes[] = "caller";
    EXPECT_EQ(nullptr, GMEM(bytes, 6).DetachHandle()) << "a caller's buffer is not ours to give";
}

TEST(GmemCompare, LengthFirstThenBytes)
{
    struct {
        const char* a;
        const char* b;
        int sign;
    } const cases[] = {{"abc", "abc", 0}, {"zz", "aaa", -1}, {"aaa", "zz", 1}, {"abd", "abc", 1}, {"", "", 0}};
    // The length decides before the bytes do: "zz" sorts before "aaa".
    for (const auto& c : cases) {
        const int result = FilledWith(c.a).Compare(FilledWith(c.b));
        // The expression reduces any result to -1, 0 or 1, since the size of the number does not
        // matter.
        EXPECT_EQ(c.sign, (result > 0) - (result < 0)) << c.a << " " << c.b;
    }
}

TEST(GmemRecords, SkipCountedCountsDownOnlyOnSuccess)
{
    GMEM stream = FilledWith("12345");
    DWORD left = 10;
    EXPECT_TRUE(stream.SkipCounted(left, 3));
    EXPECT_EQ(7u, left);
    // The budget of 7 would allow three more bytes, but the stream has two left, so neither the
    // budget nor the cursor moves.
    EXPECT_FALSE(stream.SkipCounted(left, 3));
    EXPECT_EQ(7u, left);
    EXPECT_EQ(3u, stream.GetPosition());
}

// An in-place read points into the block itself and moves past the bytes;
// one that asks for more than remain gives null and leaves the cursor.
TEST(GmemRecords, InPlaceReadIsBoundedByWhatRemains)
{
    const BYTE bytes[] = {1, 2, 3, 4, 5};
    GMEM stream(bytes, sizeof bytes);
    const BYTE* at = nullptr;
    EXPECT_TRUE(stream.ReadInPlace(2, at));
    // Equal addresses show that nothing was copied, so the pointer is good just as long as the
    // bytes beneath it.
    EXPECT_EQ(bytes, at);
    EXPECT_EQ(3u, stream.Remaining());
    EXPECT_FALSE(stream.ReadInPlace(4, at));
    EXPECT_EQ(nullptr, at);
    EXPECT_EQ(2u, stream.GetPosition());
    // The refused request took nothing, so the last three bytes are still there to be read.
    EXPECT_TRUE(stream.ReadInPlace(3, at));
    EXPECT_EQ(bytes + 2, at);
    EXPECT_EQ(0u, stream.Remaining());
}
