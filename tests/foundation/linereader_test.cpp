/*
 * Checks that bytes from a data source are split into lines, as ANSI or UTF-16 text, with the
 * encoding given or detected. The tests write exact bytes to a temporary file, read them through
 * IWSFILE and LINEREADER, and compare the lines and the flag that promises more. The inputs aim at
 * byte-order marks, NULs, odd byte counts and lines that cross buffer ends. IsProbablyWide is
 * tested apart from the reader, on bytes in memory.
 */
#include "foundation/linereader.h"

#include "foundation/iwsfile.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct READOUT {
    std::vector<std::string> lines;
    // The flag as the reader last left it. It stays true when the source simply runs out and turns
    // false when a NUL or half a unit ends the text.
    bool moreLines;
};

// Reads lines as the callers do: while more lines are promised and one comes.
READOUT ReadLines(DATASOURCE& source, int encoding)
{
    LINEREADER reader(source, encoding);
    // Starts as true so that the first read is tried. The flag is tested before ReadLine is
    // called, so a line that arrives together with false is still kept, but nothing is read after
    // it.
    READOUT out{{}, true};
    STR line;
    while (out.moreLines && reader.ReadLine(line, out.moreLines))
        out.lines.push_back(static_cast<LPCSTR>(line));
    return out;
}

// Each unit of text as UTF-16, little- or big-endian.
std::string Utf16(const std::string& text, bool bigEndian)
{
    // Pairs each char with a zero byte: 'A' becomes 41 00 in little-endian order and 00 41 in
    // big-endian. This reaches no character above U+00FF; tests that need one add its bytes by
    // hand.
    std::string bytes;
    for (char ch : text) {
        bytes += bigEndian ? '\0' : ch;
        bytes += bigEndian ? ch : '\0';
    }
    return bytes;
}

class LineReaderTest : public testing::Test {
protected:
    // The lines are copied into the READOUT, so the file can be closed on return.
    READOUT ReadFileLines(const std::string& bytes, int encoding)
    {
        IWSFILE file(m_folder.Write("lines.txt", bytes).c_str(), false, REPORT_SILENT);
        return ReadLines(file, encoding);
    }

    TEMPFOLDER m_folder;
};

TEST_F(LineReaderTest, SplitsLinesOfEachEncoding)
{
    using std::string;
    // Built by count, because a string made from the literal "\0" would be empty.
    const string nul(1, '\0');
    // A line end closes a line and doesn't open another, so "\n\r\nx\n" has three lines, not four.
    // Text after the last line end still counts as a line. In "wide odd end" the 9 bytes make four
    // units and one spare byte; the spare byte is dropped and moreLines turns false.
    struct CASE {
        const char* what;
        string bytes;
        int encoding;
        std::vector<string> lines;
        bool moreLines;
    } const cases[] = {
        {"ansi CR LF", "a\r\nb", LINEREADER::ENCODING_DETECT, {"a", "b"}, true},
        {"ansi NUL ends the text", "a" + nul + "b", LINEREADER::ENCODING_DETECT, {"a"}, false},
        {"ansi NUL after lines", "a\n" + nul + "b\n", LINEREADER::ENCODING_ANSI, {"a"}, false},
        {"ansi empty lines", "\n\r\nx\n", LINEREADER::ENCODING_ANSI, {"", "", "x"}, true},
        {"one byte", "x", LINEREADER::ENCODING_DETECT, {"x"}, true},
        {"empty", "", LINEREADER::ENCODING_DETECT, {}, true},
        {"little-endian mark", "\xFF\xFE" + Utf16("A\r\nB", false), LINEREADER::ENCODING_DETECT, {"A", "B"}, true},
        {"big-endian mark", "\xFE\xFF" + Utf16("A\r\nB", true), LINEREADER::ENCODING_DETECT, {"A", "B"}, true},
        {"wide without mark", Utf16("ab\ncd\n", false), LINEREADER::ENCODING_DETECT, {"ab", "cd"}, true},
        {"wide NUL unit", Utf16("A", false) + nul + nul + Utf16("B", false), LINEREADER::ENCODING_UTF16LE, {"A"}, false},
        {"wide odd end", Utf16("AB\nC", false) + "D", LINEREADER::ENCODING_UTF16LE, {"AB", "C"}, false},
    };
    for (const CASE& c : cases) {
        const READOUT out = ReadFileLines(c.bytes, c.encoding);
        EXPECT_EQ(c.lines, out.lines) << c.what;
        EXPECT_EQ(c.moreLines, out.moreLines) << c.what;
    }
}

TEST_F(LineReaderTest, ByteTenInsideAWideUnitIsNoLineEnd)
{
    // U+010A holds the byte 0A in its low half (little-endian) or high half (big-endian).
    for (bool bigEndian : {false, true}) {
        const std::string special = bigEndian ? std::string("\x01\x0A", 2) : std::string("\x0A\x01", 2);
        // In little-endian order the bytes are 41 00 0A 01 42 00 0A 00 43 00. A search by single
        // bytes would cut the line at the third byte; the real line end is the unit 0A 00.
        const std::string bytes = Utf16("A", bigEndian) + special + Utf16("B\nC", bigEndian);
        const READOUT out = ReadFileLines(bytes, bigEndian ? LINEREADER::ENCODING_UTF16BE : LINEREADER::ENCODING_UTF16LE);
        ASSERT_EQ(2u, out.lines.size()) << bigEndian;
        // A, U+010A and B. The middle character is held to one place, but its value after
        // conversion is left open.
        EXPECT_EQ(3u, out.lines[0].size());
        EXPECT_EQ('A', out.lines[0].front());
        EXPECT_EQ('B', out.lines[0].back());
        EXPECT_EQ("C", out.lines[1]);
    }
}

// Started one byte into the file, every buffer the file hands out ends in half
// a unit; no text may be lost at those ends.
TEST_F(LineReaderTest, WideTextAcrossOddSizedChunksLosesNothing)
{
    std::string text;
    std::vector<std::string> expected;
    // Three buffers of characters make six buffers of UTF-16 bytes. The padding runs from 0 to 96
    // characters, so line ends fall at changing distances from the buffer ends.
    for (int i = 0; text.size() < 3 * IWSFILE::BUFFER_SIZE; ++i) {
        expected.push_back("line " + std::to_string(i) + std::string(i % 97, 'x'));
        text += expected.back() + "\r\n";
    }
    IWSFILE file(m_folder.Write("wide.txt", "#" + Utf16(text, false)).c_str(), false, REPORT_SILENT);
    char skipped;
    // Consumes the "#", after which the units begin at odd file offsets. If this failed, the units
    // would be read out of step, so the test stops.
    ASSERT_TRUE(file.Read(nullptr, &skipped, 1, REPORT_DEFAULT));
    const READOUT out = ReadLines(file, LINEREADER::ENCODING_UTF16LE);
    EXPECT_EQ(expected, out.lines);
    EXPECT_TRUE(out.moreLines);
}

TEST_F(LineReaderTest, LongAnsiLinesSpanBuffers)
{
    // Longer than two buffers, so wherever it starts, at least one whole buffer has no line end in
    // it and the line must be put together from several pieces.
    const std::string longLine(2 * IWSFILE::BUFFER_SIZE + 3, 'q');
    const READOUT out = ReadFileLines("first\n" + longLine + "\r\nlast", LINEREADER::ENCODING_DETECT);
    // The outer parentheses keep the macro from taking the commas in the braces as argument
    // separators.
    EXPECT_EQ((std::vector<std::string>{"first", longLine, "last"}), out.lines);
}

TEST_F(LineReaderTest, EncodingAsSetOrAsDetected)
{
    IWSFILE file(m_folder.Write("wide.txt", "\xFF\xFE" + Utf16("a\n", false)).c_str(), false, REPORT_SILENT);
    LINEREADER reader(file, LINEREADER::ENCODING_DETECT);
    // Detection waits for the first ReadLine; until then the reader reports the setting it was
    // given.
    EXPECT_EQ(LINEREADER::ENCODING_DETECT, reader.GetEncoding());
    STR line;
    bool more = true;
    ASSERT_TRUE(reader.ReadLine(line, more));
    EXPECT_EQ(LINEREADER::ENCODING_UTF16LE, reader.GetEncoding());
    for (int encoding : {LINEREADER::ENCODING_ANSI, LINEREADER::ENCODING_UTF16BE, LINEREADER::ENCODING_DETECT}) {
        // ENCODING_DETECT can be set again after an encoding was found, and is then reported in
        // place of the earlier finding.
        reader.SetEncoding(encoding);
        EXPECT_EQ(encoding, reader.GetEncoding());
    }
}

TEST(IsProbablyWide, JudgesUnitsBelow256)
{
    // Counts little-endian units whose high byte is zero. "a\0bcd\0ef" has four units, two of them
    // below 256, and half is enough; "a\0bcdefg" has one in four and is refused.
    struct CASE {
        std::string bytes;
        bool wide;
    } const cases[] = {
        {std::string("a\0b\0", 4), true},
        {std::string("ab", 2), false},
        {std::string("a\0b\0c", 5), false},          // odd counts never
        {std::string("a\0bcd\0ef", 8), true},         // half the units
        {std::string("a\0bcdefg", 8), false},         // a quarter
        {std::string(128, 'x') + std::string(8, '\0'), false},   // only the first 128 bytes count
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.wide, IsProbablyWide(reinterpret_cast<const BYTE*>(c.bytes.data()), DWORD(c.bytes.size())))
            << c.bytes.size();
}

} // namespace
