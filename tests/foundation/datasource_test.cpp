/*
 * Checks the shared behaviour of DATASOURCE: when a failure shows a message box, how numbers and
 * texts are laid out, and how bytes are copied or moved. GMEM supplies memory streams, while
 * CHUNKSTREAM limits each chunk and refuses a write buffer, so the same copy can be tried along
 * both routes. RECORDINGYIELDER sits in the copy loop, counting polls and keeping the status
 * lines. Tests that count boxes use a fixture whose recorder collects them.
 */
#include "foundation/datasource.h"
#include "foundation/gmem.h"
#include "foundation/yielder.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// A stream like a buffered file: it gives its bytes chunk by chunk and no
// write buffer. It can claim more bytes than it can give, as a damaged file does.
class CHUNKSTREAM : public DATASOURCE {
public:
    CHUNKSTREAM(const char* name, std::string bytes, DWORD chunk, REPORTMODE defaultReport = REPORT_SHOW)
        : DATASOURCE(defaultReport, true), m_name(name), m_bytes(std::move(bytes)), m_chunk(chunk)
    {
    }

    std::string m_name;
    std::string m_bytes;
    DWORD m_chunk;
    // Only GetSize adds this. With 4 real bytes and 6 claimed it reports 10, yet GetBuffered hands
    // out 4 and then nullptr, which is how a test makes a chunk unreadable.
    DWORD m_claimedExtra = 0;
    DWORD m_position = 0;

    DWORD GetPosition() const override { return m_position; }
    const BYTE* GetBuffered(DWORD& count) override
    {
        // The position is compared with the size before subtracting, since the unsigned difference
        // would wrap past the end. Ten bytes in chunks of 4 come out as 4, 4 and 2, then a count
        // of 0.
        count = std::min<DWORD>(m_chunk, m_position < m_bytes.size() ? DWORD(m_bytes.size()) - m_position : 0);
        if (count == 0)
            return nullptr;
        const BYTE* bytes = reinterpret_cast<const BYTE*>(m_bytes.data()) + m_position;
        m_position += count;
        return bytes;
    }
    BYTE* GetWriteBuffer(DWORD) override { return nullptr; }
    STR GetName() const override { return STR(m_name.c_str()); }
    bool Open(HWND, bool, REPORTMODE) override { return true; }
    bool Read(HWND, void* buffer, DWORD count, REPORTMODE) override
    {
        // All or nothing: a short read leaves the position alone. The count is held against the
        // bytes left, because adding it to the position could wrap a DWORD.
        if (m_position > m_bytes.size() || count > m_bytes.size() - m_position)
            return false;
        memcpy(buffer, m_bytes.data() + m_position, count);
        m_position += count;
        return true;
    }
    bool Seek(HWND, LONG, int, REPORTMODE) override { return false; }
    bool SeekTo(HWND, DWORD position, REPORTMODE) override
    {
        if (position > m_bytes.size())
            return false;
        m_position = position;
        return true;
    }
    DWORD GetSize() const override { return DWORD(m_bytes.size()) + m_claimedExtra; }
    bool Write(HWND, const void* buffer, DWORD count, REPORTMODE) override
    {
        // Overwrites what lies under the position and appends the rest: 4 bytes written at 4 in a
        // stream of 6 replace 2 and leave 8. The position must not be past the end, where
        // std::string::replace throws.
        m_bytes.replace(m_position, std::min<size_t>(count, m_bytes.size() - m_position),
                        static_cast<const char*>(buffer), count);
        m_position += count;
        return true;
    }
};

// Records the status texts and answers stop at poll number stopAt (1-based; 0 never).
class RECORDINGYIELDER : public BASEYIELDER {
public:
    explicit RECORDINGYIELDER(int stopAt) : m_stopAt(stopAt) {}

    std::vector<std::string> m_lines;
    int m_polls = 0;

    void Cancel() override {}
    // Counting comes before comparing, so stopAt 2 lets the first poll pass and refuses the
    // second. Later polls would pass again, so the caller has to stop at the first refusal.
    bool Continue() override { return ++m_polls != m_stopAt; }
    void SetStatusLines(LPCSTR l0, LPCSTR l1, LPCSTR l2, LPCSTR l3, LPCSTR l4) override
    {
        m_lines = {l0, l1, l2, l3, l4};
    }
    void SetStatus(int line, LPCSTR text) override { m_lines.at(size_t(line)) = text; }

private:
    int m_stopAt;
};

// Collects every message box shown during a test.
class DataSourceBoxes : public testing::Test {
protected:
    MSGRECORDER m_boxes;
};

const UINT UNABLE_TO_READ_FILE = 534;

TEST_F(DataSourceBoxes, ReportModesResolveAgainstTheDefault)
{
    struct {
        REPORTMODE defaultMode, callMode;
        bool shown;
    } const cases[] = {
        {REPORT_SHOW, REPORT_DEFAULT, true}, {REPORT_SHOW, REPORT_SILENT, false}, {REPORT_SHOW, REPORT_SHOW, true},
        {REPORT_SILENT, REPORT_DEFAULT, false}, {REPORT_SILENT, REPORT_SHOW, true},
        {REPORT_SILENT, REPORTMODE(7), true}, // a number outside the named modes shows
    };
    for (const auto& c : cases) {
        m_boxes.Clear();
        // A stream shows no more than one box, so each case needs a new one; a shared stream would
        // stay quiet after the first.
        CHUNKSTREAM stream("Setup.dat", "", 1, c.defaultMode);
        // Asking must not use up the box, as ReportError comes right after and is still expected
        // to show it. ReportError returns false whether or not a box appears.
        EXPECT_EQ(c.shown, stream.ShouldReport(c.callMode));
        EXPECT_FALSE(stream.ReportError(nullptr, UNABLE_TO_READ_FILE, c.callMode));
        EXPECT_EQ(c.shown ? 1u : 0u, m_boxes.Shown().size()) << int(c.defaultMode) << "," << int(c.callMode);
    }
    ASSERT_FALSE(m_boxes.Shown().empty());
    EXPECT_EQ("Unable to read file \"Setup.dat.\"", m_boxes.Shown()[0].text);
    EXPECT_FALSE(m_boxes.Shown()[0].hasCaption);
    EXPECT_EQ(UINT(MB_ICONWARNING), m_boxes.Shown()[0].type & MB_ICONMASK);
}

TEST_F(DataSourceBoxes, AtMostOneBoxPerStream)
{
    CHUNKSTREAM first("First", "", 1);
    CHUNKSTREAM second("Second", "", 1);
    EXPECT_FALSE(first.ReportError(nullptr, UNABLE_TO_READ_FILE, REPORT_DEFAULT));
    // The one box of this stream is gone by now, so even an explicit REPORT_SHOW stays quiet and
    // ClaimReport refuses. The failure itself still comes back as false.
    EXPECT_FALSE(first.ReportIfFailed(nullptr, false, UNABLE_TO_READ_FILE, REPORT_SHOW));
    EXPECT_FALSE(first.ClaimReport(REPORT_SHOW));
    EXPECT_TRUE(first.ReportIfFailed(nullptr, true, UNABLE_TO_READ_FILE, REPORT_SHOW));
    EXPECT_FALSE(second.ReportError(nullptr, UNABLE_TO_READ_FILE, REPORT_DEFAULT));
    ASSERT_EQ(2u, m_boxes.Shown().size());
    EXPECT_EQ("Unable to read file \"Second.\"", m_boxes.Shown()[1].text);
}

TEST(DataSourceHelpers, DwordAndTextThroughTheInterface)
{
    GMEM stream;
    DATASOURCE& source = stream;
    ASSERT_TRUE(source.WriteDword(nullptr, 0x01020304, REPORT_SILENT));
    ASSERT_TRUE(source.WriteText(nullptr, "ok", REPORT_SILENT));
    ASSERT_TRUE(source.WriteText(nullptr, nullptr, REPORT_SILENT));
    // Four bytes for the number, lowest byte first, two for the text without an end zero, and none
    // for the null text.
    ASSERT_EQ(6u, source.GetSize());
    EXPECT_EQ(0, memcmp("\x04\x03\x02\x01ok", stream.DataAt(0), 6));

    DWORD value = 0;
    ASSERT_TRUE(source.SeekTo(nullptr, 0, REPORT_SILENT));
    EXPECT_TRUE(source.ReadDword(nullptr, value, REPORT_SILENT));
    EXPECT_EQ(0x01020304u, value);
    // Only the 2 bytes of the text are left and 4 are needed. The failed read sets the value to 0
    // and leaves the position at 4.
    EXPECT_FALSE(source.ReadDword(nullptr, value, REPORT_SILENT));
    EXPECT_EQ(0u, value);
    EXPECT_EQ(4u, source.GetPosition());
}

TEST(DataSourceHelpers, ByteAndCountedTextRoundTrip)
{
    GMEM stream;
    DATASOURCE& source = stream;
    ASSERT_TRUE(source.WriteByte(nullptr, 0xAB, REPORT_SILENT));
    ASSERT_TRUE(source.WriteCountedText(nullptr, "abc", REPORT_SILENT));
    ASSERT_TRUE(source.WriteCountedText(nullptr, nullptr, REPORT_SILENT));
    // One byte, then a 4-byte length of 3 with its three letters, then a length of 0 for the null
    // text, which therefore reads back as an empty one.
    ASSERT_EQ(1u + 7u + 4u, source.GetSize());
    EXPECT_EQ(0, memcmp("\xAB\x03\0\0\0abc\0\0\0\0", stream.DataAt(0), 12));

    ASSERT_TRUE(source.SeekTo(nullptr, 0, REPORT_SILENT));
    BYTE byte = 0;
    STR text("old");
    EXPECT_TRUE(source.ReadByte(nullptr, byte, REPORT_SILENT));
    EXPECT_EQ(0xAB, byte);
    EXPECT_TRUE(source.ReadCountedText(nullptr, text, REPORT_SILENT));
    EXPECT_STREQ("abc", text);
    EXPECT_TRUE(source.ReadCountedText(nullptr, text, REPORT_SILENT));
    EXPECT_STREQ("", text);
    EXPECT_FALSE(source.ReadByte(nullptr, byte, REPORT_SILENT));
    EXPECT_EQ(0, byte);
}

TEST_F(DataSourceBoxes, CountedTextLongerThanTheStreamIsRefused)
{
    // A length of 4 GB - 1 with three bytes behind it.
    const BYTE corrupt[] = {0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b', 'c'};
    GMEM stream(corrupt, sizeof corrupt);
    STR text("old");
    // Adding 1 to this length for an end zero would wrap it to 0, so it has to be compared as it
    // stands with the 3 bytes left. The text is emptied although the read fails.
    EXPECT_FALSE(stream.ReadCountedText(nullptr, text, REPORT_SHOW));
    EXPECT_STREQ("", text);
    ASSERT_EQ(1u, m_boxes.Shown().size());
    EXPECT_EQ("Unable to read file \"Data.\"", m_boxes.Shown()[0].text);
}

// Copies run both ways: into a memory sink (one read) and into a stream
// without a write buffer (chunk by chunk, chunks of 4).
TEST(DataSourceCopy, CopiesFromStartOrPositionUpToTheLimit)
{
    struct {
        DWORD flags, position, limit;
        std::string copied;
        DWORD positionAfter;
    } const cases[] = {
        {COPY_SOURCE_FROM_START, 5, COPY_ALL, "0123456789", 10},
        {0, 3, COPY_ALL, "3456789", 10},
        {COPY_SOURCE_FROM_START, 5, 6, "012345", 6},
        {0, 1, 5, "12345", 6},
        {COPY_SOURCE_FROM_START, 0, 0, "", 0},
        {0, 10, COPY_ALL, "", 10},
    };
    // Without the flag the copy begins at the current position: from 1 with a limit of 5 it takes
    // "12345" and ends at 6. COPY_ALL takes whatever is left, which at position 10 is nothing and
    // still a success.
    for (const auto& c : cases) {
        CHUNKSTREAM source("Source", "0123456789", 4);
        source.m_position = c.position;
        GMEM memory;
        EXPECT_TRUE(source.CopyTo(nullptr, memory, c.flags, nullptr, c.limit, REPORT_SILENT));
        EXPECT_EQ(c.copied, std::string(reinterpret_cast<const char*>(memory.DataAt(0)), memory.GetSize()));
        EXPECT_EQ(c.positionAfter, source.GetPosition());

        source.m_position = c.position;
        CHUNKSTREAM chunked("Sink", "", 4);
        EXPECT_TRUE(source.CopyTo(nullptr, chunked, c.flags, nullptr, c.limit, REPORT_SILENT));
        EXPECT_EQ(c.copied, chunked.m_bytes) << c.flags << "," << c.position << "," << c.limit;
        EXPECT_EQ(c.positionAfter, source.GetPosition()) << c.flags << "," << c.position << "," << c.limit;
    }
}

TEST(DataSourceCopy, SinkFromStartOverwrites)
{
    GMEM source;
    ASSERT_TRUE(source.WriteText(nullptr, "0123", REPORT_SILENT));
    GMEM sink;
    ASSERT_TRUE(sink.WriteText(nullptr, "abcdef", REPORT_SILENT));
    // Writing has left both streams at their ends. Without the two flags there would be nothing to
    // read, and the sink would not be overwritten; with them 4 of its 6 bytes are replaced and
    // "ef" stays.
    EXPECT_TRUE(source.CopyTo(nullptr, sink, COPY_SOURCE_FROM_START | COPY_SINK_FROM_START, nullptr, COPY_ALL,
                              REPORT_SILENT));
    EXPECT_EQ(0, memcmp("0123ef", sink.DataAt(0), 6));
    EXPECT_EQ(6u, sink.GetSize());
    EXPECT_EQ(4u, sink.GetPosition());
}

TEST_F(DataSourceBoxes, UnreadableChunkFailsAndReportsOnTheSource)
{
    struct {
        REPORTMODE report;
        size_t boxes;
    } const cases[] = {{REPORT_SHOW, 1}, {REPORT_SILENT, 0}};
    for (const auto& c : cases) {
        m_boxes.Clear();
        CHUNKSTREAM source("Damaged.cab", "0123", 4);
        // The size now says 10 while 4 bytes can be had, so the copy fails at its second chunk.
        // The first stays in the sink, and the box names the source.
        source.m_claimedExtra = 6;
        CHUNKSTREAM sink("Sink", "", 4);
        EXPECT_FALSE(source.CopyTo(nullptr, sink, COPY_SOURCE_FROM_START, nullptr, COPY_ALL, c.report));
        EXPECT_EQ("0123", sink.m_bytes);
        ASSERT_EQ(c.boxes, m_boxes.Shown().size());
        if (c.boxes) {
            EXPECT_EQ("Unable to read file \"Damaged.cab.\"", m_boxes.Shown()[0].text);
        }
    }
}

TEST(DataSourceCopy, YielderShowsProgressAndCanStop)
{
    CHUNKSTREAM source("Source", "0123456789", 4);
    CHUNKSTREAM sink("Sink", "", 4);
    RECORDINGYIELDER yielder(0);
    EXPECT_TRUE(source.CopyTo(nullptr, sink, COPY_SOURCE_FROM_START, &yielder, COPY_ALL, REPORT_SILENT));
    const std::vector<std::string> lines = {"Copying File:", "Source", "To File:", "Sink", "Bytes Copied: 10"};
    EXPECT_EQ(lines, yielder.m_lines);
    // Three chunks of 4, 4 and 2 bytes but four polls: one before each chunk and one after the
    // last. That is why stopping at 4 below gives a failure although all ten bytes have arrived.
    EXPECT_EQ(4, yielder.m_polls);

    struct {
        int stopAt;
        std::string copied;
    } const stops[] = {{1, ""}, {2, "0123"}, {4, "0123456789"}};
    for (const auto& s : stops) {
        CHUNKSTREAM from("Source", "0123456789", 4);
        CHUNKSTREAM to("Sink", "", 4);
        RECORDINGYIELDER stopping(s.stopAt);
        EXPECT_FALSE(from.CopyTo(nullptr, to, COPY_SOURCE_FROM_START, &stopping, COPY_ALL, REPORT_SILENT));
        EXPECT_EQ(s.copied, to.m_bytes) << s.stopAt;
    }
}

// A stream of `size` bytes whose byte i is i % 251, so that every offset is recognisable.
GMEM Pattern(DWORD size)
{
    GMEM stream;
    // EXPECT is used because a failing ASSERT returns without a value, which a function returning
    // GMEM cannot do.
    for (DWORD i = 0; i < size; ++i)
        EXPECT_TRUE(stream.WriteByte(BYTE(i % 251)));
    return stream;
}

TEST(DataSourceMove, MovesOverlappingRangesInBothDirections)
{
    // 70000 bytes are three chunks of the scratch block.
    struct {
        DWORD start, end, destination;
    } const cases[] = {{0, 70000, 1000}, {1000, 71000, 0}, {10, 20, 15}, {15, 25, 10}};
    for (const auto& c : cases) {
        GMEM stream = Pattern(71000);
        // The expected bytes are built from a separate copy, where the ranges cannot overlap. The
        // direction matters in the stream: moving 10-20 to 15 byte by byte from the front would
        // overwrite 15-19 before they were read.
        const std::vector<BYTE> before(stream.DataAt(0), stream.DataAt(0) + 71000);
        EXPECT_TRUE(stream.MoveBytes(nullptr, c.start, c.end, c.destination, REPORT_SILENT));
        std::vector<BYTE> expected = before;
        std::copy(before.begin() + c.start, before.begin() + c.end, expected.begin() + c.destination);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), stream.DataAt(0)))
            << c.start << "-" << c.end << " to " << c.destination;
    }
}

TEST(DataSourceMove, NothingToMoveOrOutOfRange)
{
    struct {
        DWORD start, end, destination;
        bool ok;
    } const cases[] = {
        {3, 6, 3, true}, {6, 6, 0, true}, {6, 3, 0, true},
        {5, 12, 0, false}, {0, 4, 11, false}, {0, 4, 0xFFFFFFFE, false},
    };
    // Equal, empty and reversed ranges count as nothing to move and succeed. A range that ends
    // past the 10 bytes or a destination beyond them is refused; 0xFFFFFFFE plus 4 wraps to 2, so
    // a check on the plain sum would miss it.
    for (const auto& c : cases) {
        GMEM stream = Pattern(10);
        EXPECT_EQ(c.ok, stream.MoveBytes(nullptr, c.start, c.end, c.destination, REPORT_SILENT))
            << c.start << "-" << c.end << " to " << c.destination;
        EXPECT_EQ(10u, stream.GetSize());
    }
}

} // namespace
