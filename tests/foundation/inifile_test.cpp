/*
 * Feeds INI and text-file bytes to INIFILE from memory, from a throttled stream and from disk,
 * then compares the parsed model, the written bytes and the recorded message boxes with what each
 * case expects. ReadText and Written carry bytes in and out, and Describe flattens the model into
 * strings, so one vector comparison covers structure, numbering and order. The fixture puts a
 * fixed set of rules in force before a test body runs, because whether a name counts as a text
 * file or an INI file depends on them. Failure paths are reached through a stream that stops early
 * and through replaced Windows calls.
 */
#include "foundation/inifile.h"

#include "foundation/gmem.h"
#include "foundation/impwrappers.h"
#include "foundation/inirules.h"
#include "tests/foundation/aclfixture.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The rules as the rules file gives them by default, plus one numbered
// related key: "Group#" in [Groups] of any file.
class FAKERULES : public INIFILERULES {
public:
    // The lists overlap on purpose: WINWORD.INI matches the include pattern *.INI but is also
    // excluded, and the file-kind test expects the exclusion to win.
    FAKERULES()
    {
        m_textFiles.Split("AUTOEXEC.BAT,CONFIG.SYS", ",");
        m_include.Split("*.INI", ",");
        m_exclude.Split("WINWORD.INI,MMC.INI", ",");
    }
    const STRARRAY& GetTextFilesList() override { return m_textFiles; }
    const STRARRAY& GetIncludeIniList() override { return m_include; }
    const STRARRAY& GetExcludeIniList() override { return m_exclude; }
    int GetIniKeyRule(const INIFILE&, LPCSTR section, const KEY& key, INIRELATEDENTRY*) override
    {
        // Both names are compared without regard to case, and the key name loses its trailing
        // number first, so Group3 and Group9 in [groups] get the same rule. The entry argument is
        // left unfilled.
        const bool group = STR(section).CompareNoCase("Groups") == 0 &&
                           SplitTrailingNumber(key.GetName()).CompareNoCase("Group") == 0;
        return group ? INIRULE_RELATED : INIRULE_NONE;
    }

private:
    STRARRAY m_textFiles;
    STRARRAY m_include;
    STRARRAY m_exclude;
};

// One line of the model as "kind:fields", the kinds K key (prefix|name|value|
// comment), T text line, C comment, with the line index first.
std::string DescribeLine(INILINE& line)
{
    std::string index = std::to_string(line.GetLineIndex()) + " ";
    // Text lines are tested first because they are KEY objects too, as the cast in the copy test
    // relies on; with the two tests swapped, each text line would be printed as a key.
    if (dynamic_cast<TEXTLINE*>(&line))
        return index + "T:" + static_cast<LPCSTR>(line.GetText());
    if (KEY* key = dynamic_cast<KEY*>(&line))
        return index + "K:" + static_cast<LPCSTR>(key->GetPrefix()) + "|" + key->GetName() + "|" +
               static_cast<LPCSTR>(key->GetValue()) + "|" + static_cast<LPCSTR>(key->GetComment());
    // What is neither text line nor key keeps its full text in the name, leading blanks included,
    // so "  ; x=1" comes out as "0 C:  ; x=1".
    return index + "C:" + line.GetName();
}

// Appends to out rather than returning a list, so the caller's order of calls becomes the order of
// the description.
void DescribeLines(const DLINES& lines, const char* mark, std::vector<std::string>& out)
{
    for (LINEIT it(lines); it.More(); it.Next())
        out.push_back(mark + DescribeLine(*it.Line()));
}

// The whole model: initial section lines, then per section its leading lines
// ("lead "), its header (index, prefix|name|suffix) and its lines.
std::vector<std::string> Describe(const INIFILE& file)
{
    std::vector<std::string> out;
    DescribeLines(file.GetInitialSection().GetLines(), "init ", out);
    for (SECIT it(file.GetSections()); it.More(); it.Next()) {
        SECTION* section = it.Section();
        // Leading lines go out before the header to follow the order in the file. They are
        // numbered from 0 on their own, apart from the lines below the header.
        DescribeLines(section->GetLeadingLines(), "lead ", out);
        out.push_back("S" + std::to_string(section->GetLineIndex()) + ":" +
                      static_cast<LPCSTR>(section->GetPrefix()) + "|" + section->GetName() + "|" +
                      static_cast<LPCSTR>(section->GetSuffix()));
        DescribeLines(section->GetLines(), "", out);
    }
    return out;
}

// Every line a read makes is marked valid: headers, keys, text lines, comments.
int CountInvalidLines(const INIFILE& file)
{
    int invalid = 0;
    const auto count = [&invalid](const DLINES& lines) {
        // The negated bool adds 1 for an invalid line and 0 for a valid one. Leading lines need
        // their own pass, since they are not among the section's lines.
        for (LINEIT it(lines); it.More(); it.Next())
            invalid += !it.Line()->IsValid();
    };
    count(file.GetInitialSection().GetLines());
    for (SECIT it(file.GetSections()); it.More(); it.Next()) {
        invalid += !it.Section()->IsValid();
        count(it.Section()->GetLeadingLines());
        count(it.Section()->GetLines());
    }
    return invalid;
}

bool ReadText(INIFILE& file, const std::string& bytes)
{
    // The size is passed along with the pointer, so zero bytes inside the data, as in UTF-16 text,
    // do not end it early.
    GMEM memory(bytes.data(), static_cast<DWORD>(bytes.size()));
    return file.Read(memory);
}

std::string Written(const INIFILE& file)
{
    GMEM memory;
    // EXPECT rather than ASSERT, because a fatal googletest assertion can stand only in a function
    // that returns void.
    EXPECT_TRUE(file.WriteToMemory(memory));
    // An empty result is answered without asking for the address of byte 0, which an empty block
    // does not have.
    return memory.GetSize() ? std::string(reinterpret_cast<char*>(memory.DataAt(0)), memory.GetSize()) : "";
}

class IniFileTest : public testing::Test {
protected:
    FAKERULES m_rules;
    // Must be declared after m_rules: members are built in order and destroyed in reverse, so the
    // rules outlive the swap that points to them.
    const INIRULESSWAP m_rulesInUse{&m_rules};
    // Collects the message boxes a test causes, so tests can check both that a failure was
    // reported and that a success stayed silent.
    MSGRECORDER m_boxes;
};

TEST_F(IniFileTest, ParsesLinesAndWritesThemBack)
{
    // Each case gives the model expected after the read and the text expected from writing it,
    // since the two need not mirror the input.
    struct CASE {
        const char* what;
        const char* fileName;
        std::string text;
        std::vector<std::string> model;
        std::string written;
    };
    const CASE cases[] = {
        {"blanks around = and ; leave the key", "a.ini", "[S]\r\nkey = value ; note\r\n",
         {"S0:|S|", "0 K:|key |value|; note"}, "[S]\r\nkey =value; note\r\n"},
        {"a leading ; makes a comment, a later one belongs to the name", "a.ini",
         "[S]\r\n  ; x=1\r\na;b=1\r\n", {"S0:|S|", "0 C:  ; x=1", "1 K:|a;b|1|"}, "[S]\r\n  ; x=1\r\na;b=1\r\n"},
        {"prefix blanks, empty value, no name", "a.ini", "[S]\r\n\tk=\r\n =x\r\nplain\r\n",
         {"S0:|S|", "0 K:\t|k||", "1 C: =x", "2 C:plain"}, "[S]\r\n\tk=\r\n =x\r\nplain\r\n"},
        {"a repeated header is an ordinary line", "a.ini", "[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n",
         {"S0:|A|", "0 K:|x|1|", "S1:|B|", "0 C:[a]", "1 K:|y|2|"}, "[A]\r\nx=1\r\n[B]\r\n[a]\r\ny=2\r\n"},
        {"lines between sections lead the next header", "a.ini", "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n",
         {"S0:|A|", "0 K:|x|1|", "lead 0 C:", "lead 1 C:; about B", "S1:|B|", "0 K:|y|2|"},
         "[A]\r\nx=1\r\n\r\n; about B\r\n[B]\r\ny=2\r\n"},
        {"comments before a key stay before it", "a.ini", "[A]\r\n;c\r\nx=1\r\n;tail\r\n",
         {"S0:|A|", "0 C:;c", "1 K:|x|1|", "2 C:;tail"}, "[A]\r\n;c\r\nx=1\r\n;tail\r\n"},
        {"keys before the first header", "a.ini", ";top\r\nk=v\r\n;lead\r\n[A]\r\n",
         {"init 0 C:;top", "init 1 K:|k|v|", "lead 0 C:;lead", "S0:|A|"}, ";top\r\nk=v\r\n;lead\r\n[A]\r\n"},
        {"header prefix, empty name and suffix", "a.ini", "  [] tail ]\r\nk=v\r\n",
         {"S0:  || tail ]", "0 K:|k|v|"}, "  [] tail ]\r\nk=v\r\n"},
        {"a bracket inside a key line keeps it a key", "a.ini", "[S]\r\nk=v]x\r\n", {"S0:|S|", "0 K:|k|v]x|"},
         "[S]\r\nk=v]x\r\n"},
        {"LF-only lines are written with CR LF", "a.ini", "[A]\nk=v\n", {"S0:|A|", "0 K:|k|v|"}, "[A]\r\nk=v\r\n"},
        {"a final Ctrl-Z is dropped", "a.ini", "[A]\r\nk=v\x1a", {"S0:|A|", "0 K:|k|v|"}, "[A]\r\nk=v\r\n"},
        {"a text file needs no header", "C:\\AUTOEXEC.BAT", "@ECHO OFF\r\nSET A=1 ; x\r\n\r\n",
         {"S0:|Imagewright Initial Section|", "0 T:@ECHO OFF", "1 T:SET A=1 ; x", "2 T:"},
         "@ECHO OFF\r\nSET A=1 ; x\r\n\r\n"},
        {"a text file's headers start sections", "C:\\CONFIG.SYS", "[menu]\r\na\r\n[MENU]\r\nb\r\n",
         {"S0:|Imagewright Initial Section|", "S1:|menu|", "0 T:a", "1 T:[MENU]", "2 T:b"},
         "[menu]\r\na\r\n[MENU]\r\nb\r\n"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        INIFILE file(c.fileName);
        // Fatal, because comparing the model of a failed read would only add noise. SCOPED_TRACE
        // names the case in the message.
        ASSERT_TRUE(ReadText(file, c.text));
        EXPECT_EQ(c.model, Describe(file));
        EXPECT_EQ(c.written, Written(file));
        EXPECT_EQ(0, CountInvalidLines(file));
    }
}

TEST_F(IniFileTest, ReadsUtf16Text)
{
    const std::string ansi = "[A]\r\nk=v\r\n";
    std::string littleEndian = "\xff\xfe";
    std::string bigEndian = "\xfe\xff";
    // Has the little-endian byte order but no mark, so the reader has to recognise it from the
    // bytes alone.
    std::string unmarked;
    for (char ch : ansi) {
        // Braces pick the initializer-list constructor, giving exactly two bytes, one of them
        // zero; a plain string literal would end at the zero.
        littleEndian += std::string{ch, '\0'};
        bigEndian += std::string{'\0', ch};
        unmarked += std::string{ch, '\0'};
    }
    for (const std::string& text : {littleEndian, bigEndian, unmarked}) {
        INIFILE file("a.ini");
        ASSERT_TRUE(ReadText(file, text));
        // The input was UTF-16, yet the written form is single-byte text without a mark, the same
        // for all three inputs.
        EXPECT_EQ(ansi, Written(file));
    }
}

// Starts with the byte order mark and then splits each 16-bit unit into its halves: U+0100 becomes
// 01 00 in big-endian order and 00 01 in little-endian order.
std::string Utf16(const std::wstring& text, bool bigEndian)
{
    std::string wide = bigEndian ? "\xfe\xff" : "\xff\xfe";
    for (wchar_t ch : text) {
        const char low = static_cast<char>(ch & 0xFF);
        const char high = static_cast<char>(ch >> 8);
        wide += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return wide;
}

// Widens char by char without a code page, which is right for plain ASCII, the text its callers
// pass. Text beyond that has to go through the wide overload.
std::string Utf16(const std::string& ansi, bool bigEndian)
{
    return Utf16(std::wstring(ansi.begin(), ansi.end()), bigEndian);
}

// A memory stream that hands out at most piece bytes at a time, as a file
// read through a small buffer does, and nothing from delivered on, as a file
// on a vanished network drive. It remembers the furthest byte handed out.
class PIECEDSOURCE : public GMEM {
public:
    PIECEDSOURCE(const std::string& bytes, DWORD piece, DWORD delivered = MAXDWORD)
        : GMEM(bytes.data(), static_cast<DWORD>(bytes.size())), m_piece(piece), m_delivered(delivered)
    {
    }
    // Advances the stream by just what it hands out. With 20 bytes, no piece limit and 12
    // delivered, the first call gives 12 bytes and the next gives null with a count of 0.
    const BYTE* GetBuffered(DWORD& count) override
    {
        count = 0;
        const DWORD start = GetPosition();
        // Besides ending delivery, this keeps the unsigned subtraction below from wrapping when
        // the position has passed the limit.
        if (start >= m_delivered)
            return nullptr;
        const BYTE* bytes = GMEM::GetBuffered(count);
        count = std::min({count, m_piece, m_delivered - start});
        // The base call supplied the bytes and their count before the cut, so the position is set
        // again to just behind the shortened piece; otherwise the next call could skip bytes or
        // repeat them.
        SeekTo(nullptr, start + count, REPORT_SILENT);
        m_furthest = std::max(m_furthest, start + count);
        return count ? bytes : nullptr;
    }
    bool Read(HWND owner, void* buffer, DWORD count, REPORTMODE report) override
    {
        // The limit is tested first, so a request that crosses it fails as a whole and no part of
        // it is read. The piece size does not apply here, only to GetBuffered.
        if (GetPosition() + count > m_delivered || !GMEM::Read(owner, buffer, count, report))
            return false;
        m_furthest = std::max(m_furthest, GetPosition());
        return true;
    }
    // An end offset: one past the last byte handed out, or 0 if nothing was.
    DWORD Furthest() const { return m_furthest; }

private:
    DWORD m_piece;
    DWORD m_delivered;
    DWORD m_furthest = 0;
};

// Reads the text that starts at offset start of bytes, handed out piece bytes at a time.
bool ReadPieces(INIFILE& file, const std::string& bytes, DWORD start, DWORD piece)
{
    PIECEDSOURCE source(bytes, piece);
    return source.SeekTo(nullptr, start, REPORT_SILENT) && file.Read(source);
}

// Text longer than any one buffer the reader takes, in short lines: in both
// byte orders, from an odd offset of the stream, handed out in pieces that
// split the units, and big-endian text whose units end in a zero byte as
// little-endian text mostly does, where only the mark tells the order. And a
// stray odd byte after the last unit, which is no text.
TEST_F(IniFileTest, ReadsLongUtf16TextWholeAndDropsAStrayLastByte)
{
    std::string ansi = "[A]\r\n";
    // Numbered names keep the lines short and distinct, so a piece lost or doubled at a buffer
    // boundary shows in the comparison. In UTF-16 the text takes at least 80000 bytes.
    for (int i = 0; ansi.size() < 40000; ++i)
        ansi += "k" + std::to_string(i) + "=v\r\n";
    const std::wstring comment = L";" + std::wstring(60, L'\x0100');
    // The expected text comes from the same kind of wide-to-ANSI conversion, because what U+0100
    // turns into depends on the code page of the machine.
    const std::string commentAnsi(STR(comment.c_str()));
    const std::wstring wideAnsi(ansi.begin(), ansi.end());
    struct CASE {
        const char* what;
        std::string bytes;
        DWORD start;
        DWORD piece;
        std::string written;
    };
    // Pieces of 7 bytes cut units in half: the first one holds the mark, two whole units and one
    // byte of the third, which has to be joined with the start of the next piece.
    const CASE cases[] = {
        {"little-endian", Utf16(ansi, false), 0, MAXDWORD, ansi},
        {"big-endian", Utf16(ansi, true), 0, MAXDWORD, ansi},
        {"little-endian at an odd offset", "x" + Utf16(ansi, false), 1, MAXDWORD, ansi},
        {"big-endian at an odd offset", "x" + Utf16(ansi, true), 1, MAXDWORD, ansi},
        {"little-endian in odd pieces", Utf16(ansi, false), 0, 7, ansi},
        {"big-endian in odd pieces", Utf16(ansi, true), 0, 7, ansi},
        {"big-endian, units ending in zero", Utf16(comment + L"\r\n" + wideAnsi, true), 0, MAXDWORD,
         commentAnsi + "\r\n" + ansi},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        INIFILE file("a.ini");
        ASSERT_TRUE(ReadPieces(file, c.bytes, c.start, c.piece));
        EXPECT_EQ(c.written, Written(file));
    }
    for (bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        INIFILE odd("a.ini");
        ASSERT_TRUE(ReadText(odd, Utf16("[A]\r\nk=v\r\n", bigEndian) + "x"));
        EXPECT_EQ("[A]\r\nk=v\r\n", Written(odd));
    }
}

TEST_F(IniFileTest, ASourceThatFailsMidwayFailsTheRead)
{
    const std::string text = "[A]\r\nk=v\r\n[B]\r\nx=y\r\n";
    // Of the 20 bytes, 12 arrive, which ends the data inside the header [B].
    PIECEDSOURCE source(text, MAXDWORD, 12);
    INIFILE file("a.ini");
    EXPECT_FALSE(file.Read(source));
    // Section [A] had arrived complete, yet nothing of it stays: a read gives the whole file or an
    // empty model.
    EXPECT_TRUE(Describe(file).empty());
}

TEST_F(IniFileTest, RejectsBadInputAndKeepsNothing)
{
    struct CASE {
        const char* what;
        std::string text;
    };
    // The longest line that is accepted, one character short of MAX_INI_LINE. The case list adds
    // one more character and must fail, while the read after the loop takes this length as it is.
    const std::string longest(MAX_INI_LINE - 1, 'x');
    std::string binary;
    // Cycles through the byte values 1 to 250, so no zero byte occurs in the data.
    for (int i = 0; i < 70000; ++i)
        binary += static_cast<char>(1 + i % 250);
    // A single Ctrl-Z at the very end is accepted in the parsing test, but two in a row are not.
    // The UTF-16 case passes the length 10 explicitly, the mark plus four units, because its
    // literal contains zero bytes.
    const CASE cases[] = {
        {"INI text without header", "k=v\r\n;c\r\n"},
        {"an empty INI file", ""},
        {"a control character inside a line", "[A]\r\nk=\x01v\r\n"},
        {"two control characters at the end", "[A]\r\nk=v\x1a\x1a\r\n"},
        {"a line of the limit's length", "[A]\r\n" + longest + "x\r\n"},
        {"an endless line of a huge file", "[A]\r\n" + std::string(3000000, 'y')},
        {"binary bytes", "[A]\r\n" + binary},
        {"an endless UTF-16 line", std::string("\xff\xfe[\0A\0]\0\n\0", 10) + std::string(200000, 'z')},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        INIFILE file("a.ini");
        // Fills the model first, so the empty result below shows that a failed read also discards
        // what an earlier read had left.
        ReadText(file, "[Old]\r\nk=v\r\n");
        EXPECT_FALSE(ReadText(file, c.text));
        EXPECT_TRUE(Describe(file).empty());
    }
    INIFILE file("a.ini");
    EXPECT_TRUE(ReadText(file, "[A]\r\n" + longest + "\r\n"));
    // A refused read from memory shows no message itself; the result is the only sign the caller
    // gets.
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// An endless line costs no more than the longest line a read allows in any
// encoding (MAX_INI_LINE wide characters, a CR and a mark): the source is
// read one buffer past that and no further, and the read stops right there.
// The wide line's units hold a line end's bytes across their boundary
// (U+0A41 U+4100), which end no line.
TEST_F(IniFileTest, AnEndlessLineIsReadNoFurtherThanTheLongestLine)
{
    const DWORD longest = 2 * (MAX_INI_LINE + 2);
    const DWORD piece = 4096;
    std::string straddling;
    // Stored as 41 0A 00 41, each group holds 0A 00 in the middle, the bytes of a little-endian
    // line feed. A search that ignores unit boundaries would end the line there.
    while (straddling.size() < 3000000)
        straddling += std::string("\x41\x0A\x00\x41", 4);
    struct CASE {
        const char* what;
        std::string text;
        DWORD lineStart;
    };
    // The last field is the offset where the endless line begins: 5 bytes for the ANSI header
    // line, and 2 for the mark plus 10 for the same line in UTF-16.
    const CASE cases[] = {
        {"ANSI", "[A]\r\n" + std::string(3000000, 'y'), 5},
        {"UTF-16", Utf16("[A]\r\n", false) + straddling, 12},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        PIECEDSOURCE source(c.text, piece);
        INIFILE file("a.ini");
        EXPECT_FALSE(file.Read(source));
        EXPECT_EQ(c.lineStart + longest, source.GetPosition());
        // The piece holding the last allowed byte can run past it by at most piece - 1 bytes,
        // hence strictly less.
        EXPECT_LT(source.Furthest(), c.lineStart + longest + piece);
    }
}

TEST_F(IniFileTest, NumbersLinesAndSections)
{
    INIFILE file("a.ini");
    ASSERT_TRUE(ReadText(file, "[A]\r\nx=1\r\n[B]\r\ny=2\r\n"));
    SECTION* a = file.FindSection("a", false);
    ASSERT_NE(nullptr, a);
    // The key is numbered as it is added: x has index 0, so z gets 1. The test does not delete the
    // key, nor the section it adds further down.
    EXPECT_TRUE(a->AddLine(new KEY("z")));
    EXPECT_EQ(1, a->GetLines().GetLine(1)->GetLineIndex());
    EXPECT_EQ(2, file.GetNextSectionIndex());
    SECTION* c = new SECTION(nullptr, "C");
    EXPECT_TRUE(file.AddSection(c));
    // Sections are numbered across the file, so C follows A (0) and B (1). Adding it also links it
    // back to its file.
    EXPECT_EQ(2, c->GetLineIndex());
    EXPECT_EQ(&file, c->GetFile());
}

TEST_F(IniFileTest, MarkingALineChangedMarksItsSectionAndFile)
{
    INIFILE file("a.ini");
    ASSERT_TRUE(ReadText(file, "[A]\r\nk=Old\r\n"));
    KEY* key = dynamic_cast<KEY*>(file.FindSection("A", false)->GetLines().GetLine(0));
    ASSERT_NE(nullptr, key);
    EXPECT_FALSE(file.IsChanged());
    // With true as the last argument, a value that differs only in case counts as the same, and
    // then the new comment is not taken over either.
    key->SetValue("OLD", ";new", true);
    EXPECT_FALSE(key->IsChanged());
    EXPECT_STREQ("", key->GetComment());
    key->SetValue("New", ";why", true);
    EXPECT_TRUE(key->IsChanged());
    EXPECT_TRUE(key->GetSection()->IsChanged());
    EXPECT_TRUE(file.IsChanged());
    EXPECT_EQ("[A]\r\nk=New;why\r\n", Written(file));
    // The two nulls differ in effect: a null value keeps "New", while a null comment removes
    // ";why".
    key->SetValue(nullptr, nullptr, true);
    EXPECT_EQ("[A]\r\nk=New\r\n", Written(file));
}

TEST_F(IniFileTest, FindsSectionsKeysAndLines)
{
    INIFILE file("C:\\Windows\\a.ini");
    ASSERT_TRUE(ReadText(file, "[A]\r\n;c\r\nx=1\r\nGroup1=C:\\Grp\\One.grp\r\nx=2\r\n"));
    // The second argument asks for a message box when the section is missing. This lookup
    // succeeds, so the single box counted below comes from the next one.
    EXPECT_EQ(file.GetSections().GetSection(0), file.FindSection("a", true));
    EXPECT_EQ(nullptr, file.FindSection("Missing", true));
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ("The file \"C:\\Windows\\a.ini\" does not contain a \"Missing\" section.", m_boxes.Boxes()[0]);

    const DLINES& lines = file.FindSection("A", false)->GetLines();
    struct CASE {
        const char* what;
        KEY probe;
        bool byValue;
        bool related;
        int found;   // line index, -1 none
        int passed;
    };
    // The last number is how many lines the search passed: the index of the hit, or all 4 lines
    // when there is none. In the first row the probe's value 9 plays no part. The related rows
    // ignore the number in the name and compare folders, so Group7 finds Group1. They do so in
    // [A], for which the rules name no related key, so the argument alone selects this comparison.
    const CASE cases[] = {
        {"by name, any case", KEY("", "X", "9", ""), false, false, 1, 1},
        {"by name and value", KEY("", "x", "2", ""), true, false, 3, 3},
        {"no such value", KEY("", "x", "3", ""), true, false, -1, 4},
        {"related: same base name and folder", KEY("", "Group7", "c:\\grp\\Other.grp", ""), false, true, 2, 2},
        {"related: another folder", KEY("", "Group7", "C:\\Else\\One.grp", ""), false, true, -1, 4},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts at a value no search can give, so a count that was never stored would be noticed.
        int passed = -1;
        INILINE* found = lines.FindLine(c.probe, c.byValue, c.related, &passed);
        EXPECT_EQ(c.found, found ? found->GetLineIndex() : -1);
        EXPECT_EQ(c.passed, passed);
    }

    INIFILE other("b.ini");
    ASSERT_TRUE(ReadText(other, "[a]\r\nX=5\r\n"));
    const SECTMMBR* probe = dynamic_cast<SECTMMBR*>(other.GetSections().GetSection(0)->GetLines().GetLine(0));
    // The probe brings its own section along, so the search goes to [A] here. The value 5 against
    // 1 does not matter, since FindKey goes by name.
    EXPECT_EQ(lines.GetLine(1), file.FindKey(*probe));
}

TEST_F(IniFileTest, ContainsComparesKeysOfEverySection)
{
    INIFILE whole("a.ini");
    ASSERT_TRUE(ReadText(whole, "[A]\r\n;note\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n"));
    struct CASE {
        const char* text;
        bool contained;
    };
    // Comments are not compared, and a section without keys needs just its header in the other
    // file. That is why "[b]" passes while "[C]" fails without having any key.
    const CASE cases[] = {
        {"[a]\r\nX=1\r\n", true},
        {"[A]\r\n;other note\r\n[b]\r\n", true},
        {"[A]\r\nx=2\r\n", false},
        {"[C]\r\n", false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.text);
        INIFILE part("b.ini");
        ASSERT_TRUE(ReadText(part, c.text));
        // The direction is easy to misread: the call asks whether everything in part can be found
        // in whole, not the reverse.
        EXPECT_EQ(c.contained, part.Contains(whole));
    }
}

TEST_F(IniFileTest, RemovesLinesPresentInAnotherFile)
{
    INIFILE installed("C:\\progman.ini");
    ASSERT_TRUE(ReadText(installed, "[Groups]\r\n;c\r\nGroup3=C:\\G\\a.grp\r\nOrder=1\r\n[Gone]\r\nk=v\r\n[Kept]\r\nk=v\r\n"));
    INIFILE record("record.ini");
    ASSERT_TRUE(ReadText(record, "[groups]\r\n;c\r\nGroup9=c:\\g\\b.grp\r\nOrder=2\r\n[Gone]\r\nK=V\r\n[Kept]\r\nk=w\r\n"));
    EXPECT_TRUE(installed.RemoveLinesPresentIn(record));
    // Group3 goes because Group9 is related to it and names the same folder, and the equal comment
    // goes as well. Order and [Kept] stay because their values differ. [Gone] loses its last line
    // and with it its header.
    EXPECT_EQ("[Groups]\r\nOrder=1\r\n[Kept]\r\nk=v\r\n", Written(installed));

    INIFILE empty("a.ini");
    ASSERT_TRUE(ReadText(empty, "[Gone]\r\nK=V\r\n"));
    // False here because the only section was removed and nothing is left.
    EXPECT_FALSE(empty.RemoveLinesPresentIn(record));

    INIFILE text("C:\\AUTOEXEC.BAT");
    ASSERT_TRUE(ReadText(text, "k=v\r\n"));
    INIFILE same("C:\\AUTOEXEC.BAT");
    ASSERT_TRUE(ReadText(same, "k=v\r\n"));
    // Text files are left alone even when their lines match, and the result is false again, so
    // false by itself does not mean that the file is now empty.
    EXPECT_FALSE(text.RemoveLinesPresentIn(same));
    EXPECT_EQ("k=v\r\n", Written(text));
}

TEST_F(IniFileTest, CopyIsDeepAndOwnsItsLines)
{
    INIFILE original("C:\\AUTOEXEC.BAT");
    ASSERT_TRUE(ReadText(original, "a\r\n[S]\r\nb\r\n"));
    INIFILE copy;
    copy.CopyFrom(original);
    EXPECT_STREQ("C:\\AUTOEXEC.BAT", copy.GetName());
    EXPECT_TRUE(copy.IsTextMode());
    EXPECT_EQ(Describe(original), Describe(copy));

    // In a text file the cast still succeeds, and setting the value replaces the entire line.
    KEY* line = dynamic_cast<KEY*>(copy.FindSection("S", false)->GetLines().GetLine(0));
    ASSERT_NE(nullptr, line);
    line->SetValue("changed", nullptr, false);
    EXPECT_TRUE(copy.IsChanged());
    // The copy must not share lines or the changed flag with the original; the two written texts
    // below confirm it for the content.
    EXPECT_FALSE(original.IsChanged());
    EXPECT_EQ("a\r\n[S]\r\nb\r\n", Written(original));
    EXPECT_EQ("a\r\n[S]\r\nchanged\r\n", Written(copy));
}

// A converter for ConvertPathValues: null means that the value stays as it is, otherwise the
// caller takes over the new string. The added "!" makes the result differ in more than case.
std::unique_ptr<STR> UpperWhenFlagged(LPCSTR value, bool flag)
{
    STR upper(value);
    upper.MakeUpper();
    return flag ? std::unique_ptr<STR>(new STR(upper + "!")) : nullptr;
}

TEST_F(IniFileTest, ConvertsValuesThatChangeMoreThanCase)
{
    INIFILE file("a.ini");
    ASSERT_TRUE(ReadText(file, "[A]\r\nk=value\r\n;c=x\r\n"));
    // The last argument is handed on as the converter's flag. With false the converter returns
    // null, so the file must not be marked changed.
    file.ConvertPathValues(false, UpperWhenFlagged, false);
    EXPECT_FALSE(file.IsChanged());
    file.ConvertPathValues(false, UpperWhenFlagged, true);
    EXPECT_TRUE(file.IsChanged());
    // The line ";c=x" has an equals sign but is a comment, so it is not offered for conversion.
    EXPECT_EQ("[A]\r\nk=VALUE!\r\n;c=x\r\n", Written(file));
}

TEST_F(IniFileTest, TellsFileKindsByName)
{
    struct CASE {
        const char* path;
        DWORD size;
        bool textMode;
        bool iniFile;
        bool captured;
    };
    // A file is captured by line if it is a text file or an INI file and its size is at most
    // MAX_LINE_CAPTURED_SIZE; one byte more turns it down. Only the last part of the path counts,
    // so a folder called x.ini does not make readme.txt an INI file.
    const CASE cases[] = {
        {"C:\\autoexec.bat", 100, true, false, true},
        {"C:\\Windows\\win.ini", MAX_LINE_CAPTURED_SIZE, false, true, true},
        {"C:\\Windows\\win.ini", MAX_LINE_CAPTURED_SIZE + 1, false, true, false},
        {"C:\\Office\\WinWord.ini", 100, false, false, false},
        {"C:\\x.ini\\readme.txt", 100, false, false, false},
        {"system.ini", 0, false, true, true},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.textMode, INIFILE(c.path).IsTextMode());
        EXPECT_EQ(c.iniFile, INIFILE::IsIniFileName(c.path));
        EXPECT_EQ(c.captured, IsLineCapturedFile(c.path, c.size));
    }
    // Commas, blanks and tabs separate patterns, and case is ignored. A pattern without a wildcard
    // has to match the whole name, so "log" in the next check does not.
    EXPECT_TRUE(INIFILE("C:\\a\\Setup.LOG").NameMatchesList("*.txt, *.log\tx.y"));
    EXPECT_FALSE(INIFILE("C:\\a\\Setup.LOG").NameMatchesList("*.txt,log"));
    EXPECT_STREQ("b.ini", GetFileNamePart("C:\\a\\b.ini"));
    EXPECT_STREQ("Group", SplitTrailingNumber("Group#12"));

    // Hides the fixture's rules for the rest of the test. Without rules no name is special, not
    // even AUTOEXEC.BAT.
    const INIRULESSWAP noRules(nullptr);
    EXPECT_FALSE(INIFILE("C:\\autoexec.bat").IsTextMode());
    EXPECT_FALSE(INIFILE::IsIniFileName("win.ini"));
}

TEST_F(IniFileTest, ReadsAndWritesDiskFiles)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("app.ini", "[A]\r\nk = v\r\n");
    INIFILE file(path.c_str());
    ASSERT_TRUE(file.ReadFile(nullptr, path.c_str(), REPORT_SHOW));
    ASSERT_TRUE(file.WriteFile(nullptr, path.c_str(), REPORT_SHOW));
    EXPECT_EQ("[A]\r\nk =v\r\n", TEMPFOLDER::Read(path));
    // The folder listing shows that saving leaves no helper file behind.
    EXPECT_EQ(std::vector<std::string>{"app.ini"}, folder.Names());

    EXPECT_FALSE(file.ReadFile(nullptr, folder.Path("none.ini").c_str(), REPORT_SHOW));
    // Exactly one box, so the successful read and write before it reported nothing.
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("none.ini"));
}

// Replaces MoveFileExA in the call table. It sets the last error as the real function does, so the
// code that reports the failure has one to work with.
BOOL WINAPI FailMove(LPCSTR, LPCSTR, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// With this error code Windows leaves both files under their own names, which matches a function
// that touches neither.
BOOL WINAPI FailReplace(LPCSTR, LPCSTR, LPCSTR, DWORD, LPVOID, LPVOID)
{
    SetLastError(ERROR_UNABLE_TO_REMOVE_REPLACED);
    return FALSE;
}

TEST_F(IniFileTest, FailedSaveKeepsTheOldFile)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("app.ini", "[Old]\r\n");
    INIFILE file(path.c_str());
    ASSERT_TRUE(ReadText(file, "[New]\r\n"));
    // Starts from the calls in use and overrides just the two that can put a finished file in
    // place, so the rest of the save runs for real.
    IMPCALLS calls = GetImpCalls();
    calls.MoveFileExA = FailMove;
    calls.ReplaceFileA = FailReplace;
    bool written = true;
    {
        // The inner block ends the swap before the checks, and written starts as true so that the
        // false below must come from WriteFile.
        const IMPCALLSWAP failing(calls);
        written = file.WriteFile(nullptr, path.c_str(), REPORT_SHOW);
    }

    EXPECT_FALSE(written);
    EXPECT_EQ("[Old]\r\n", TEMPFOLDER::Read(path));
    EXPECT_EQ(std::vector<std::string>{"app.ini"}, folder.Names());
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find(path));
}

// The saved file is the old file with new content: it keeps the hidden
// attribute and the access list the test gave it. A file that is not there
// yet is made.
TEST_F(IniFileTest, SaveKeepsTheFileItReplaces)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("app.ini", "[Old]\r\n");
    ASSERT_TRUE(SetOwnerOnlyDacl(path));
    ASSERT_TRUE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
    const std::string dacl = DaclText(path);
    // In the text form of an access list, an entry ending in ";;;WD)" is one for Everyone. Its
    // absence shows that the list was really narrowed, so keeping it through the save means
    // something.
    ASSERT_EQ(std::string::npos, dacl.find(";;;WD)")) << dacl;
    INIFILE file(path.c_str());
    ASSERT_TRUE(ReadText(file, "[New]\r\n"));

    ASSERT_TRUE(file.WriteFile(nullptr, path.c_str(), REPORT_SHOW));
    EXPECT_EQ("[New]\r\n", TEMPFOLDER::Read(path));
    EXPECT_NE(0u, GetFileAttributesA(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(dacl, DaclText(path));
    EXPECT_EQ(std::vector<std::string>{"app.ini"}, folder.Names());

    const std::string fresh = folder.Path("fresh.ini");
    ASSERT_TRUE(file.WriteFile(nullptr, fresh.c_str(), REPORT_SHOW));
    EXPECT_EQ("[New]\r\n", TEMPFOLDER::Read(fresh));
    // Checked before the read-only case, so the one box counted at the end must come from that
    // case.
    EXPECT_TRUE(m_boxes.Boxes().empty());

    // A read-only file is not replaced.
    const std::string locked = folder.Write("locked.ini", "[Locked]\r\n");
    ASSERT_TRUE(SetFileAttributesA(locked.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_FALSE(file.WriteFile(nullptr, locked.c_str(), REPORT_SHOW));
    EXPECT_EQ("[Locked]\r\n", TEMPFOLDER::Read(locked));
    EXPECT_EQ(1u, m_boxes.Boxes().size());
    // The extra parentheses keep the preprocessor from splitting the macro argument at the commas
    // inside the braces.
    EXPECT_EQ((std::vector<std::string>{"app.ini", "fresh.ini", "locked.ini"}), folder.Names());
}

} // namespace
