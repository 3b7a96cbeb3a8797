/*
 * Checks that the requirements of a package, and the variables among them, are written and read
 * byte for byte as their layout says. Plain field structs are the common source: Fill turns them
 * into a WKSTNRQ, the fixtures' writers turn them into the expected bytes, and ExpectRequirements
 * compares them with what a read gave. The layout tests work on GMEM streams, in the current and
 * the older form, and also feed in sections whose lengths are missing, altered or too large. The
 * last tests go through IWFILE and a package on disk, which brings in saving, reopening and
 * message boxes.
 */
#include "foundation/gmem.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/resids.h"
#include "packagefiles/wkstnrq.h"
#include "packagebuilder.h"
#include "packagereader.h"
#include "requirements.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using fixtures::BYTEVEC;
using fixtures::MESSAGEFIELDS;
using fixtures::REQUIREMENTFIELDS;
using fixtures::VARIABLEFIELDS;

namespace {

BYTEVEC Bytes(const GMEM& stream)
{
    // An empty stream returns early, so DataAt(0) is asked for only when there is a first byte.
    if (stream.GetSize() == 0)
        return {};
    return BYTEVEC(stream.DataAt(0), stream.DataAt(0) + stream.GetSize());
}

// One variable of each source, every field set apart from its default.
std::vector<VARIABLEFIELDS> VariablesOfEverySource()
{
    // Indexed by source, so there has to be one entry for each value the loop below runs through,
    // 0 to 5.
    const char* parameters[] = {"", "OTHERNAME", "HKEY_LOCAL_MACHINE\\Software\\Maker\\Path", "tool.exe",
                                "app.ini=Settings=Folder", ""};
    std::vector<VARIABLEFIELDS> variables;
    // Numbers are derived from source so that a field read from the wrong place shows up. Source
    // 3, for example, gives maxLength 103, order 3, pathCheck 1, mustExist 1, promptMode 0 and
    // searchFlags 8; source 4 gives 104, 2, 0, 0, 1 and 1.
    for (BYTE source = 0; source <= 5; ++source) {
        VARIABLEFIELDS v;
        v.name = "VAR" + std::to_string(source);
        v.defaultValue = "C:\\Default" + std::to_string(source);
        v.source = source;
        v.parameter = parameters[source];
        v.secondText = "second " + std::to_string(source);
        v.minLength = source;
        v.maxLength = 100 + source;
        v.order = 6 - source;
        v.pathCheck = source & 1;
        v.mustExist = (source >> 1) & 1;
        v.promptMode = source % 3;
        v.promptText = "Where is " + v.name + "?";
        v.thirdText = "third " + std::to_string(source);
        v.searchFlags = 1u << (source % 4);
        v.remembered = source & 1;
        variables.push_back(v);
    }
    return variables;
}

// The block number is mixed into the time and both values, so that messages with different blocks
// differ in these fields too. Block 2 gives 0x01D00002, 0xA2 and 0xB2. Block 0xFFFFFFFF wraps as
// unsigned arithmetic and acts as minus one: 0x01CFFFFF, 0x9F and 0xAF.
MESSAGEFIELDS Message(WORD show, DWORD flags, const std::string& text, const std::string& bitmap, DWORD block)
{
    MESSAGEFIELDS m;
    m.show = show;
    m.flags = flags;
    m.text = text;
    m.bitmapName = bitmap;
    m.timeLow = 0x11223344;
    m.timeHigh = 0x01D00000 + block;
    m.valueA = 0xA0 + block;
    m.block = block;
    m.valueB = 0xB0 + block;
    return m;
}

// Everything set: a tell before message, an asking during message, bitmaps.
REQUIREMENTFIELDS FullFields()
{
    REQUIREMENTFIELDS f;
    f.before = Message(2, 0x13, "Before %FILENAME%", "before.bmp", 0);
    f.after = Message(1, 0x03, "After", "", 0xFFFFFFFF);
    f.during = Message(1, 0x07, "Installing...", "during.bmp", 2);
    f.allUsers = 1;
    f.variables = VariablesOfEverySource();
    // Both bits of 0x3000000 are set, so reading adds nothing to the mask and the round trip can
    // compare it unchanged; UpgradesAnOldSystemMask covers masks that lack them.
    f.osMask = 0x300001C;
    f.rebootMode = 2;
    f.rebootPrompt = 0;
    f.secondText = "notes";
    f.rebootMessage = "Restart now?";
    // The index counts drives from A, so 2 is C and 16 is Q. Two entries far apart show that each
    // amount comes back at its own drive.
    f.driveSpace[2] = 1024;
    f.driveSpace[16] = 10;
    return f;
}

void ExpectVariable(const VARIABLE& read, const VARIABLEFIELDS& f)
{
    SCOPED_TRACE(f.name);
    EXPECT_STREQ(read.name, f.name.c_str());
    EXPECT_STREQ(read.defaultValue, f.defaultValue.c_str());
    EXPECT_EQ(read.source, f.source);
    EXPECT_STREQ(read.parameter, f.parameter.c_str());
    EXPECT_STREQ(read.secondText, f.secondText.c_str());
    EXPECT_EQ(read.minLength, f.minLength);
    EXPECT_EQ(read.maxLength, f.maxLength);
    EXPECT_EQ(read.order, f.order);
    EXPECT_EQ(read.pathCheck, f.pathCheck);
    EXPECT_EQ(read.mustExist, f.mustExist);
    EXPECT_EQ(read.promptMode, f.promptMode);
    EXPECT_STREQ(read.promptText, f.promptText.c_str());
    EXPECT_STREQ(read.thirdText, f.thirdText.c_str());
    EXPECT_EQ(read.searchFlags, f.searchFlags);
    EXPECT_EQ(read.remembered, f.remembered);
}

// Expects what the reader makes of the stored words, which need not be the stored flags
// themselves. Show word 0 means hidden and leaves the flags alone, 1 drops 0x10, and 2 adds the
// tell flag. Flags of 0x13 are thus expected as 0x03 under show word 1 and as 0x13 under 2.
void ExpectMessage(const WKSTNMSG& read, const MESSAGEFIELDS& f)
{
    EXPECT_EQ(read.GetShowWord(), f.show);
    EXPECT_EQ(read.showMode, f.show == 0 ? DWORD(WKSTNMSG_HIDDEN) : DWORD(WKSTNMSG_SHOWN));
    EXPECT_EQ(read.flags, f.show == 2 ? f.flags | WKSTNMSG_TELL : f.show == 1 ? f.flags & ~0x10u : f.flags);
    EXPECT_STREQ(read.text, f.text.c_str());
    EXPECT_STREQ(read.bitmap.fileName, f.bitmapName.c_str());
    EXPECT_EQ(read.bitmap.time.dwLowDateTime, f.timeLow);
    EXPECT_EQ(read.bitmap.time.dwHighDateTime, f.timeHigh);
    EXPECT_EQ(read.bitmap.valueA, f.valueA);
    // Fill stores the block as a LONG; the cast back lets a block of -1 match 0xFFFFFFFF.
    EXPECT_EQ(DWORD(read.bitmap.block), f.block);
    EXPECT_EQ(read.bitmap.valueB, f.valueB);
}

// Leaves out osMask, because reading may add bits to it; a test that cares about the mask has to
// compare it itself.
void ExpectRequirements(const WKSTNRQ& read, const REQUIREMENTFIELDS& f)
{
    {
        SCOPED_TRACE("before");
        ExpectMessage(read.messages[WKSTNMSG_BEFORE], f.before);
    }
    {
        SCOPED_TRACE("after");
        ExpectMessage(read.messages[WKSTNMSG_AFTER], f.after);
    }
    {
        SCOPED_TRACE("during");
        ExpectMessage(read.messages[WKSTNMSG_DURING], f.during);
    }
    EXPECT_EQ(read.allUsers, f.allUsers);
    // The loop below indexes both lists, so differing sizes must stop here. ASSERT leaves only
    // this function: the rest of the fields go unchecked, and the calling test carries on, marked
    // as failed.
    ASSERT_EQ(read.variables.size(), f.variables.size());
    for (unsigned i = 0; i < f.variables.size(); ++i)
        ExpectVariable(*read.variables.GetAt(i), f.variables[i]);
    EXPECT_EQ(read.rebootMode, f.rebootMode);
    EXPECT_EQ(read.rebootPrompt, f.rebootPrompt);
    EXPECT_STREQ(read.secondText, f.secondText.c_str());
    EXPECT_STREQ(read.rebootMessage, f.rebootMessage.c_str());
    for (int i = 0; i < WKSTNRQ_DRIVES; ++i)
        EXPECT_EQ(read.driveSpace[i], f.driveSpace[i]) << char('A' + i);
}

// The object the fields describe, built through the product's own fields.
void Fill(WKSTNRQ& rq, const REQUIREMENTFIELDS& f)
{
    // The order stands for the indexes 0 to 2 of rq.messages and must agree with WKSTNMSG_BEFORE,
    // WKSTNMSG_AFTER and WKSTNMSG_DURING, by which ExpectRequirements picks the messages.
    const MESSAGEFIELDS* messages[] = {&f.before, &f.after, &f.during};
    for (int i = 0; i < 3; ++i) {
        WKSTNMSG& m = rq.messages[i];
        // The flags go in before the show word, since SetShowWord changes the tell flag within
        // them. Flags 0x03 with show word 2 end as 0x13; in the other order the assignment would
        // undo that.
        m.flags = messages[i]->flags;
        m.SetShowWord(messages[i]->show);
        m.text = messages[i]->text.c_str();
        m.bitmap.fileName = messages[i]->bitmapName.c_str();
        m.bitmap.time = {messages[i]->timeLow, messages[i]->timeHigh};
        m.bitmap.valueA = messages[i]->valueA;
        m.bitmap.block = LONG(messages[i]->block);
        m.bitmap.valueB = messages[i]->valueB;
    }
    rq.allUsers = f.allUsers;
    // Variables already in rq are not cleared first, so Fill is meant for a newly made object.
    for (const VARIABLEFIELDS& v : f.variables) {
        auto variable = std::make_unique<VARIABLE>(v.name.c_str());
        variable->defaultValue = v.defaultValue.c_str();
        variable->source = v.source;
        variable->parameter = v.parameter.c_str();
        variable->secondText = v.secondText.c_str();
        variable->minLength = v.minLength;
        variable->maxLength = v.maxLength;
        variable->order = v.order;
        variable->pathCheck = v.pathCheck;
        variable->mustExist = v.mustExist;
        variable->promptMode = v.promptMode;
        variable->promptText = v.promptText.c_str();
        variable->thirdText = v.thirdText.c_str();
        variable->searchFlags = v.searchFlags;
        variable->remembered = v.remembered;
        // Ownership is handed over here, so every field has to be set before this line.
        rq.variables.Add(std::move(variable));
    }
    rq.osMask = f.osMask;
    rq.rebootMode = f.rebootMode;
    rq.rebootPrompt = f.rebootPrompt;
    rq.secondText = f.secondText.c_str();
    rq.rebootMessage = f.rebootMessage.c_str();
    for (int i = 0; i < WKSTNRQ_DRIVES; ++i)
        rq.driveSpace[i] = f.driveSpace[i];
}

// A show word of 1 clears the tell flag and 2 sets it, so the fields of a
// consistent message carry the flag as their word says.
REQUIREMENTFIELDS Consistent(REQUIREMENTFIELDS f)
{
    // The loop goes over pointers so that it changes f itself, which is a copy; the caller's
    // fields stay as they were. Without this step the fixtures' bytes could carry a tell flag that
    // the product's writer, having passed through SetShowWord, does not write.
    for (MESSAGEFIELDS* m : {&f.before, &f.after, &f.during}) {
        if (m->show == 1)
            m->flags &= ~0x10u;
        else if (m->show == 2)
            m->flags |= 0x10u;
    }
    return f;
}

// One set of fields to run through a layout, with the name that a failure is reported under.
struct LAYOUTCASE {
    const char* name;
    REQUIREMENTFIELDS fields;
};

std::vector<LAYOUTCASE> LayoutCases()
{
    REQUIREMENTFIELDS defaults;
    REQUIREMENTFIELDS oneVariable;
    oneVariable.variables.push_back(VARIABLEFIELDS{});
    oneVariable.variables[0].name = "APPDIR";
    return {{"defaults", defaults}, {"one default variable", oneVariable}, {"everything", Consistent(FullFields())}};
}

} // namespace

// Our writer gives the bytes the layout gives, and our reader reads them back.
TEST(RequirementsLayout, WritesTheSectionAsLaidOutAndReadsItBack)
{
    for (const LAYOUTCASE& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        WKSTNRQ rq;
        Fill(rq, c.fields);
        GMEM stream;
        ASSERT_TRUE(rq.Write(stream));
        EXPECT_EQ(Bytes(stream), fixtures::WriteRequirements(c.fields));

        // The reader gets the fixtures' bytes and not the stream just written. A mistake made
        // alike in Write and Read would cancel out if the output were fed back.
        const BYTEVEC bytes = fixtures::WriteRequirements(c.fields);
        GMEM in(bytes.data(), DWORD(bytes.size()));
        WKSTNRQ read;
        ASSERT_TRUE(read.Read(in));
        // Nothing left over shows that the reader used up the whole section, not merely enough of
        // it to get the fields right.
        EXPECT_EQ(in.Remaining(), 0u);
        ExpectRequirements(read, c.fields);
        EXPECT_EQ(read.osMask, c.fields.osMask);
    }
}

TEST(RequirementsLayout, WritesTheOlderLayoutAsLaidOutAndReadsItBack)
{
    for (const LAYOUTCASE& c : LayoutCases()) {
        SCOPED_TRACE(c.name);
        WKSTNRQ rq;
        Fill(rq, c.fields);
        GMEM stream;
        ASSERT_TRUE(rq.WriteWithVariables(stream));
        // The older form has its own writer and reader, WriteWithVariables and ReadWithVariables,
        // and is held to its own expected bytes. The mask is not compared in this test.
        EXPECT_EQ(Bytes(stream), fixtures::WriteOlderRequirements(c.fields));

        const BYTEVEC bytes = fixtures::WriteOlderRequirements(c.fields);
        GMEM in(bytes.data(), DWORD(bytes.size()));
        WKSTNRQ read;
        ASSERT_TRUE(read.ReadWithVariables(in));
        EXPECT_EQ(in.Remaining(), 0u);
        ExpectRequirements(read, c.fields);
    }
}

// A mask written before Windows 98, NT 5 and Me were known gains them.
TEST(RequirementsLayout, UpgradesAnOldSystemMask)
{
    // In these cases 0x2 brings in 0x8 and 0x40, and 0x4 brings in 0x10. So 0x2 is read as
    // 0x300004A and 0x4 as 0x3000014. 0x1000008 has only one of the two high bits and still gains
    // 0x40 and the other one, while 0x3000002 has both and stays as it is.
    const struct {
        DWORD stored;
        DWORD read;
    } cases[] = {
        {0x2, 0x2 | 0x8 | 0x40 | 0x3000000},
        {0x4, 0x4 | 0x10 | 0x3000000},
        {0x1000008, 0x8 | 0x40 | 0x3000000},
        {0x3000002, 0x3000002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        REQUIREMENTFIELDS f;
        f.osMask = c.stored;
        const BYTEVEC bytes = fixtures::WriteRequirements(f);
        GMEM in(bytes.data(), DWORD(bytes.size()));
        WKSTNRQ read;
        ASSERT_TRUE(read.Read(in));
        EXPECT_EQ(read.osMask, c.read);
    }
}

// L = 0: the messages keep their defaults and reading goes on at the
// variables.
TEST(RequirementsLayout, ReadsASectionWithoutFirstPart)
{
    REQUIREMENTFIELDS f = FullFields();
    const BYTEVEC bytes = fixtures::WriteRequirements(f, false);
    GMEM in(bytes.data(), DWORD(bytes.size()));
    WKSTNRQ read;
    ASSERT_TRUE(read.Read(in));
    // The fields reset from here on are those held in the first part. Show words and texts of the
    // before and after messages are not reset, as they are stored outside it. Flags of 0 do not
    // mean that 0 is read: the before message has show word 2, so ExpectMessage looks for 0x10.
    f.before.flags = f.after.flags = 0;
    f.before.bitmapName = f.after.bitmapName = "";
    f.before.timeLow = f.before.timeHigh = f.after.timeLow = f.after.timeHigh = 0;
    f.before.valueA = f.before.valueB = f.after.valueA = f.after.valueB = 0;
    f.before.block = f.after.block = 0xFFFFFFFF;
    f.during = MESSAGEFIELDS();
    f.allUsers = 0;
    ExpectRequirements(read, f);
}

TEST(RequirementsLayout, RefusesAFirstPartOfAnotherLength)
{
    BYTEVEC bytes = fixtures::WriteRequirements(FullFields());
    // The section begins with the length of its first part. Changing the low byte alone makes the
    // length disagree with the content, even if the byte were to wrap from 255 to 0.
    bytes[0] = BYTE(bytes[0] + 1);
    GMEM in(bytes.data(), DWORD(bytes.size()));
    WKSTNRQ read;
    EXPECT_FALSE(read.Read(in));
}

// Long texts and bitmap names would pass the length word: refused, nothing
// written, where the stored length would otherwise wrap and the section
// would no longer read.
TEST(RequirementsLayout, RefusesAFirstPartLongerThanItsLengthWord)
{
    WKSTNRQ rq;
    // The two texts decide the outcome: 40000 and 30000 make 70000, above the 65535 a length word
    // can hold. With the name cut to 20000 below they make 60000, which leaves room for the other
    // fields.
    rq.messages[WKSTNMSG_DURING].text = STR(CString('x', 40000));
    rq.messages[WKSTNMSG_BEFORE].bitmap.fileName = STR(CString('b', 30000));
    GMEM stream;
    EXPECT_FALSE(rq.Write(stream));
    // The refused write must leave the stream empty, also because the same stream takes the second
    // attempt and is then read from its start.
    EXPECT_EQ(stream.GetSize(), 0u);

    rq.messages[WKSTNMSG_BEFORE].bitmap.fileName = STR(CString('b', 20000));
    EXPECT_TRUE(rq.Write(stream));
    // Writing leaves the position at the end, so the stream is rewound before it is read.
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    WKSTNRQ read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.messages[WKSTNMSG_DURING].text.GetLength(), 40000);
}

// The older layout leaves out what its length word cannot hold, and with it
// everything after it inside the length; the last part still follows.
TEST(RequirementsLayout, OlderLayoutLeavesOutWhatItsLengthCannotHold)
{
    WKSTNRQ rq;
    // Three prompts of 30000 make 90000, above 65535. Two would fit, yet none is expected back:
    // the variables are left out together, not cut off at the last one that fits.
    for (int i = 0; i < 3; ++i) {
        auto variable = std::make_unique<VARIABLE>("BIG");
        variable->promptText = STR(CString('p', 30000));
        rq.variables.Add(std::move(variable));
    }
    rq.rebootMessage = "kept";
    GMEM stream;
    ASSERT_TRUE(rq.WriteWithVariables(stream));
    const BYTEVEC bytes = Bytes(stream);
    // Guards the indexing below; a length word and the zero byte take three bytes.
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0] | bytes[1] << 8, 1);   // the zero byte alone

    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    WKSTNRQ read;
    ASSERT_TRUE(read.ReadWithVariables(stream));
    EXPECT_EQ(read.variables.size(), 0u);
    // The reboot message belongs to the last part, outside the length, so it survives when the
    // variables do not.
    EXPECT_STREQ(read.rebootMessage, "kept");
}

TEST(RequirementsLayout, OlderLayoutReadsWithoutExtensionOrLength)
{
    REQUIREMENTFIELDS f = Consistent(FullFields());
    const BYTEVEC noExtension = fixtures::WriteOlderRequirements(f, false);
    GMEM in(noExtension.data(), DWORD(noExtension.size()));
    WKSTNRQ read;
    ASSERT_TRUE(read.ReadWithVariables(in));
    EXPECT_EQ(in.Remaining(), 0u);
    // These fields live in the extension and fall back to defaults without it. The secondText
    // cleared here is each variable's own; the section's text "notes" is still expected. Note that
    // remembered falls back to 0 here, whereas VARIABLE::Read leaves it at 1 when the extension is
    // too short.
    for (VARIABLEFIELDS& v : f.variables) {
        v.searchFlags = 7;
        v.remembered = 0;
        v.secondText = "";
    }
    f.allUsers = 0;
    ExpectRequirements(read, f);

    // L = 0: nothing but the last part, which follows "Wkstn_Rqs"'s length
    // word, zero byte, empty counted field and long count.
    fixtures::BYTESINK empty;
    empty.Word(0);
    const BYTEVEC last = fixtures::WriteRequirements(REQUIREMENTFIELDS(), false);
    // Skips 2 + 1 + 2 + 4 = 9 bytes. The count holds only because the section was written without
    // a first part and with default fields, which have no variables.
    empty.Raw(BYTEVEC(last.begin() + 2 + 1 + 2 + 4, last.end()));
    GMEM in2(empty.Bytes().data(), empty.Size());
    WKSTNRQ read2;
    ASSERT_TRUE(read2.ReadWithVariables(in2));
    EXPECT_EQ(in2.Remaining(), 0u);
    EXPECT_EQ(read2.variables.size(), 0u);
}

TEST(RequirementsLayout, OlderLayoutRefusesAnExtensionShorterThanItsVariables)
{
    REQUIREMENTFIELDS f = Consistent(FullFields());
    BYTEVEC bytes = fixtures::WriteOlderRequirements(f);
    // The extension's length word follows its mark.
    const BYTE mark[] = {0xBE, 0xBA, 0xDE, 0xFA};
    auto at = std::search(bytes.begin(), bytes.end(), std::begin(mark), std::end(mark));
    // Without the mark, at would be the end and the writes below would run past the buffer.
    ASSERT_NE(at, bytes.end());
    // Each variable needs five bytes in the extension, four for searchFlags and one for
    // remembered. Six variables need 30, and the length is set to 29, one short. The high byte is
    // cleared as well, so that the word is exactly this number.
    at[4] = BYTE(5 * f.variables.size() - 1);
    at[5] = 0;
    GMEM in(bytes.data(), DWORD(bytes.size()));
    WKSTNRQ read;
    EXPECT_FALSE(read.ReadWithVariables(in));
}

// The extension of a variable: shorter ones keep the defaults (flags 7,
// remembered), longer ones are skipped.
TEST(VariableLayout, ReadsExtensionsOfEveryLength)
{
    // The boundaries of the two extension fields: 0 holds neither, 4 just the flags, 5 both, and 9
    // has four bytes more than the reader knows.
    const struct {
        WORD length;
        DWORD flags;
        BYTE remembered;
    } cases[] = {{0, 7, 1}, {4, 0x8, 1}, {5, 0x8, 0}, {9, 0x8, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        fixtures::BYTESINK sink;
        sink.Word(c.length);
        // Flags 0x8 and remembered 0 differ from the defaults 7 and 1, so a value that was read
        // can be told from one that was kept. The 0xEE bytes would upset the name and all after it
        // if they were not skipped.
        const BYTE extension[] = {0x08, 0, 0, 0, 0, 0xEE, 0xEE, 0xEE, 0xEE};
        sink.Raw(extension, c.length);
        sink.Text("NAME").Text("default").Byte(5).Text("").Text("second").Dword(2).Dword(9).Dword(4);
        sink.Byte(1).Byte(0).Byte(2).Text("prompt").Text("third");
        GMEM in(sink.Bytes().data(), sink.Size());
        VARIABLE read;
        ASSERT_TRUE(read.Read(in));
        EXPECT_EQ(in.Remaining(), 0u);
        EXPECT_EQ(read.searchFlags, c.flags);
        EXPECT_EQ(read.remembered, c.remembered);
        // The first and the last text are right only if the reader went on exactly at the end of
        // the extension.
        EXPECT_STREQ(read.name, "NAME");
        EXPECT_STREQ(read.thirdText, "third");
        EXPECT_EQ(read.maxLength, 9u);
    }
}

TEST(VariableLayout, ArrayRoundTripsAndRefusesAShortOne)
{
    const std::vector<VARIABLEFIELDS> fields = VariablesOfEverySource();
    fixtures::BYTESINK sink;
    fixtures::WriteVariables(sink, fields);
    GMEM in(sink.Bytes().data(), sink.Size());
    VARARRAY read;
    ASSERT_TRUE(read.Read(in));
    ASSERT_EQ(read.size(), fields.size());
    for (unsigned i = 0; i < fields.size(); ++i)
        ExpectVariable(*read.GetAt(i), fields[i]);

    GMEM out;
    // Writes a temporary copy of the array, so copying has to preserve every field as well.
    ASSERT_TRUE(VARARRAY(read).Write(out));
    EXPECT_EQ(Bytes(out), sink.Bytes());

    // One byte short, the last variable cannot be complete, and the whole read must fail.
    GMEM shorter(sink.Bytes().data(), sink.Size() - 1);
    EXPECT_FALSE(read.Read(shorter));
}

TEST(VariableLayout, ChecksLengthAndPath)
{
    // The limit is inclusive: with maxLength 255, a text of 255 characters passes and one of 256
    // does not. Length and path check are tried apart, so each result code has one cause. The
    // folder C:\Somewhere is not created by the test.
    VARIABLE v("X");
    v.maxLength = 255;
    const struct {
        std::string value;
        BYTE pathCheck;
        int code;
    } cases[] = {
        {"", 0, VARRESULT_NOT_DEFINED},
        {std::string(255, 'a'), 0, VARRESULT_OK},
        {std::string(256, 'a'), 0, VARRESULT_NOT_CORRECT},
        {"C:\\Somewhere", 1, VARRESULT_OK},
        {"relative\\path", 1, VARRESULT_NO_FOLDER},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        v.pathCheck = c.pathCheck;
        EXPECT_EQ(v.CheckValue(c.value.c_str()), c.code);
    }
}

// ---- in a package ----------------------------------------------------------

class RequirementsInPackageTest : public testing::Test {
protected:
    // Gives an empty pointer when opening fails, which the tests check before use. The result code
    // is dropped; a test that wants the outcome asks GetOpenStatus.
    std::unique_ptr<IWFILE> Open(int mode)
    {
        int result = -1;
        return std::unique_ptr<IWFILE>(
            OpenIWFile(nullptr, m_path.c_str(), mode, REPORT_SHOW, result, nullptr, false, IWKIND_PACKAGE));
    }

    TEMPFOLDER m_folder;
    // Built from m_folder, so it has to be declared after it: members are initialised in the order
    // of declaration.
    std::string m_path = m_folder.Path("package.exe");
    MSGRECORDER m_boxes;
};

// A package written by the product carries "Wkstn_Rqs" as laid out, found
// and expanded by the fixtures' reader of the file layout.
TEST_F(RequirementsInPackageTest, WrittenPackageCarriesItsRequirements)
{
    const REQUIREMENTFIELDS fields = Consistent(FullFields());
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE);
        ASSERT_TRUE(file);
        Fill(*file->GetRequirements(), fields);
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    // The block above has destroyed the IWFILE by now, so the bytes are taken from a finished
    // file.
    const std::string bytes = TEMPFOLDER::Read(m_path);
    const BYTEVEC written(bytes.begin(), bytes.end());
    fixtures::PACKAGEVIEW view;
    std::string error;
    ASSERT_TRUE(fixtures::ReadPackage(written, view, error)) << error;
    BYTEVEC section;
    ASSERT_TRUE(fixtures::ReadSection(written, view.p2, "Wkstn_Rqs", section));
    EXPECT_EQ(section, fixtures::WriteRequirements(fields));
    // The same file is then opened by the product, so writing is checked against the fixtures and
    // reading against the fields.
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    ExpectRequirements(*file->GetRequirements(), fields);
    EXPECT_EQ(m_boxes.Count(), 0u);
}

TEST_F(RequirementsInPackageTest, ReadsTheSectionOfABuiltPackage)
{
    const REQUIREMENTFIELDS fields = Consistent(FullFields());
    fixtures::PACKAGEBUILDER builder;
    // The opposite direction: the fixtures build the package and the product only reads it, so no
    // product writer is involved.
    builder.SetSectionContent("Wkstn_Rqs", fixtures::WriteRequirements(fields));
    ASSERT_TRUE(builder.Build(m_path));
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    ExpectRequirements(*file->GetRequirements(), fields);
    EXPECT_EQ(file->GetOpenStatus(), IWOPEN_OK);
}

// A package saved again with messages its layout cannot hold: refused before
// anything is written, the file as it was; shortened, the same object saves.
TEST_F(RequirementsInPackageTest, TooLongMessagesLeaveTheFileAsItWasAndCanBeShortened)
{
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE);
        ASSERT_TRUE(file);
        Fill(*file->GetRequirements(), Consistent(FullFields()));
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    const std::string saved = TEMPFOLDER::Read(m_path);
    std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
    ASSERT_TRUE(file);
    // Refers into the object owned by file, so it may be used after Close but not after
    // file.reset().
    WKSTNRQ& requirements = *file->GetRequirements();
    // Again 40000 and 30000, together more than the length word holds. Replacing the bitmap name
    // below is enough to make the save possible.
    requirements.messages[WKSTNMSG_DURING].text = STR(CString('x', 40000));
    requirements.messages[WKSTNMSG_AFTER].bitmap.fileName = STR(CString('b', 30000));
    EXPECT_FALSE(file->WriteFile(nullptr, nullptr));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_NE(m_boxes.LastText().find("too long"), std::string::npos) << m_boxes.LastText();
    // Closed, the file is open to others again.
    ASSERT_TRUE(file->Close(nullptr, REPORT_SILENT));
    // Compared inside EXPECT_TRUE, so a failure prints the message and not the contents of two
    // packages.
    EXPECT_TRUE(TEMPFOLDER::Read(m_path) == saved) << "the refused save changed the file";

    requirements.messages[WKSTNMSG_AFTER].bitmap.fileName = "after.bmp";
    // The object was closed above and must still be able to save, with the 40000 character text it
    // kept from the refused attempt.
    ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    // Still the one box from the refusal: the successful save shows none.
    EXPECT_EQ(m_boxes.Count(), 1u);
    // Needed before the next line, where Open would otherwise run while the old object still
    // existed, as the right side is evaluated before the assignment destroys it.
    file.reset();
    file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->GetRequirements()->messages[WKSTNMSG_DURING].text.GetLength(), 40000);
    EXPECT_STREQ(file->GetRequirements()->messages[WKSTNMSG_AFTER].bitmap.fileName, "after.bmp");
}

TEST_F(RequirementsInPackageTest, RefusesToSaveTooLongMessages)
{
    std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE);
    ASSERT_TRUE(file);
    // The same excess as in the test above, but in a package that has not been saved before: the
    // refusal must not depend on an earlier file, and the user is told once.
    file->GetRequirements()->messages[WKSTNMSG_DURING].text = STR(CString('x', 40000));
    file->GetRequirements()->messages[WKSTNMSG_AFTER].bitmap.fileName = STR(CString('b', 30000));
    EXPECT_FALSE(file->WriteFile(nullptr, nullptr));
    ASSERT_EQ(m_boxes.Count(), 1u);
    EXPECT_NE(m_boxes.LastText().find("too long"), std::string::npos) << m_boxes.LastText();
}
