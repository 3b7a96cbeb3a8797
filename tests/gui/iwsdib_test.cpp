/*
 * Feeds generated bitmap files to the bitmap class and checks what it accepts, what it refuses and
 * which pixels it paints. BuildBmp turns a BMPLAYOUT into file bytes and expected pixels, StreamOf
 * wraps the file for loading, and a MEMORYDC receives the painting for comparison. Two tables
 * drive most of it: GOOD_CASES must load and match pixel by pixel, while BAD_CASES start from a
 * good file, damage it and must be refused. The single tests after them cover the size bound,
 * reloading, stream positions, warnings, stretching, palettes and resources.
 */
#include "gui/iwsdib.h"

#include "bmpbuilder.h"
#include "memorydc.h"

#include "foundation/gmem.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Fills a target before painting; a pixel that still has this colour was not painted.
const DWORD BACKGROUND = 0x123456;

// The stream form: a 32-bit length, the file, one counted field.
GMEM StreamOf(const std::vector<BYTE>& file)
{
    GMEM stream;
    stream.WriteDword(static_cast<DWORD>(file.size()));
    stream.Write(file.data(), static_cast<DWORD>(file.size()));
    // The content does not matter, as loading only has to pass over the field.
    const BYTE tail[3] = {1, 2, 3};
    stream.WriteCountedField(6, 3, tail);
    // Writing leaves the position at the end, and loading reads from the current position.
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    return stream;
}

bool Load(IWSDIB& dib, const std::vector<BYTE>& file)
{
    GMEM stream = StreamOf(file);
    return dib.LoadFromStream(stream);
}

struct GOODCASE {
    const char* name;
    BMPLAYOUT layout;
};

// The header size selects the kind of header: 12 for the core form, 40 for the information header,
// 108 for V4 and 124 for V5. What is not passed keeps the defaults of BMPLAYOUT.
BMPLAYOUT Layout(DWORD headerSize, WORD bits, DWORD compression = BI_RGB, DWORD coloursUsed = 0)
{
    BMPLAYOUT layout;
    layout.headerSize = headerSize;
    layout.bits = bits;
    layout.compression = compression;
    layout.coloursUsed = coloursUsed;
    return layout;
}

// Works on its own copy, so that a table entry can change single fields within one expression.
BMPLAYOUT With(BMPLAYOUT layout, const std::function<void(BMPLAYOUT&)>& change)
{
    change(layout);
    return layout;
}

// The cases cross header kinds with bit depths. A palette in a 24-bit file is not needed for its
// colours but must be skipped to reach the pixels. A gap moves the pixels away from the end of the
// table, so the given offset has to be followed; without an offset their start must be worked out
// from the header and the table. In Wide1Bit a row of 33 bits needs 5 bytes and is padded to 8, as
// rows end on 4-byte boundaries.
const GOODCASE GOOD_CASES[] = {
    {"Core1", Layout(12, 1)},
    {"Core4", Layout(12, 4)},
    {"Core8", Layout(12, 8)},
    {"Core24", Layout(12, 24)},
    {"Info1", Layout(40, 1)},
    {"Info4", Layout(40, 4)},
    {"Info8Full256", Layout(40, 8)},
    {"Info8Used16", Layout(40, 8, BI_RGB, 16)},
    {"Info8Used1", Layout(40, 8, BI_RGB, 1)},
    {"Info16", Layout(40, 16)},
    {"Info16Bitfields", Layout(40, 16, BI_BITFIELDS)},
    {"Info24NoPalette", Layout(40, 24)},
    {"Info24Palette256", Layout(40, 24, BI_RGB, 256)},
    {"Info32", Layout(40, 32)},
    {"Info32Bitfields", Layout(40, 32, BI_BITFIELDS)},
    {"Info8RunLengths", Layout(40, 8, BI_RLE8, 64)},
    {"V4_8", Layout(108, 8)},
    {"V4_24", Layout(108, 24)},
    {"V4_16Bitfields", Layout(108, 16, BI_BITFIELDS)},
    {"V5_4", Layout(124, 4)},
    {"V5_32Bitfields", Layout(124, 32, BI_BITFIELDS)},
    {"TopDown24", With(Layout(40, 24), [](BMPLAYOUT& s) { s.height = -3; })},
    {"TopDown8", With(Layout(40, 8, BI_RGB, 20), [](BMPLAYOUT& s) { s.height = -4; })},
    {"GapBeforePixels8", With(Layout(40, 8, BI_RGB, 2), [](BMPLAYOUT& s) { s.gap = 37; })},
    {"GapBeforePixels24", With(Layout(40, 24), [](BMPLAYOUT& s) { s.gap = 8; })},
    {"GapBeforePixelsCore", With(Layout(12, 4), [](BMPLAYOUT& s) { s.gap = 5; })},
    {"GapBeforePixelsV5", With(Layout(124, 8, BI_RGB, 3), [](BMPLAYOUT& s) { s.gap = 64; })},
    {"NoOffsetInfo8", With(Layout(40, 8, BI_RGB, 10), [](BMPLAYOUT& s) { s.givenOffset = false; })},
    {"NoOffsetCore8", With(Layout(12, 8), [](BMPLAYOUT& s) { s.givenOffset = false; })},
    {"NoOffsetV5Profile", With(Layout(124, 8, BI_RGB, 4), [](BMPLAYOUT& s) {
         s.givenOffset = false;
         s.profileSize = 24;
     })},
    {"OneByOne", With(Layout(40, 1), [](BMPLAYOUT& s) { s.width = s.height = 1; })},
    {"Wide1Bit", With(Layout(40, 1), [](BMPLAYOUT& s) { s.width = 33; })},
};

class GoodBitmapTest : public testing::TestWithParam<GOODCASE> {
};

TEST_P(GoodBitmapTest, LoadsAndPaintsEveryPixel)
{
    const BMPLAYOUT& layout = GetParam().layout;
    const BUILTBMP built = BuildBmp(layout);
    IWDIB dib;
    ASSERT_TRUE(Load(dib, built.file));
    // A negative height marks rows stored from the top down, but GetHeight answers the plain
    // number of rows.
    const int rows = std::abs(layout.height);
    EXPECT_EQ(dib.GetWidth(), layout.width);
    EXPECT_EQ(dib.GetHeight(), rows);

    // Painted 1:1 at an offset inside a larger target; the rest stays untouched.
    MEMORYDC target(layout.width + 4, rows + 4, BACKGROUND);
    // Left and top differ, so exchanged coordinates would show up as wrong pixels.
    const RECT rect = {2, 1, 2 + layout.width, 1 + rows};
    ASSERT_TRUE(dib.Paint(target.Get(), rect));
    // The expected pixels are in rows from the top, layout.width to a row, whichever way the file
    // stores them.
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < layout.width; ++x)
            ASSERT_EQ(target.Pixel(2 + x, 1 + y), built.expected[y * layout.width + x]) << x << "," << y;
    }
    EXPECT_EQ(target.Pixel(0, 0), BACKGROUND);
    EXPECT_EQ(target.Pixel(layout.width + 3, rows + 3), BACKGROUND);
}

// The names become part of the test names, so they must be unique and made of letters, digits and
// underscores only.
INSTANTIATE_TEST_SUITE_P(Headers, GoodBitmapTest, testing::ValuesIn(GOOD_CASES),
                         [](const testing::TestParamInfo<GOODCASE>& info) { return std::string(info.param.name); });

// A damaged file: what to do to a good one.
struct BADCASE {
    const char* name;
    BMPLAYOUT layout;
    // Runs on the finished file, so the layout always describes the state before the damage.
    std::function<void(std::vector<BYTE>&)> damage;
};

void SetField(std::vector<BYTE>& file, size_t at, DWORD value)
{
    PutDword(file, at, value);
}

void SetWordField(std::vector<BYTE>& file, size_t at, WORD value)
{
    // Low byte first, the byte order of numbers in a bitmap file.
    file[at] = static_cast<BYTE>(value);
    file[at + 1] = static_cast<BYTE>(value >> 8);
}

// Cuts the file and keeps its size field true, so only the inner check can catch it.
void Truncate(std::vector<BYTE>& file, size_t size)
{
    file.resize(size);
    SetField(file, BMP_SIZE_FIELD, static_cast<DWORD>(size));
}

// Offsets below are relative to this. In the 40-byte header the width is at 4, the height at 8,
// the planes at 12, the bit count at 14, the compression at 16, the data size at 20 and the
// colours used at 32. The core header has 16-bit fields instead, with the height at 6 and the bit
// count at 10.
const size_t INFO = BMP_HEADER;  // start of the information header

// Each entry should break as little as possible, so that the check it is named for has to catch
// it. HeightHuge aims at overflow: a 32-bit row of w pixels takes 4w bytes, and 4w * 0x40000001
// wraps at 32 bits to 4w, the size of a single row. OffsetInsideTable points at 14 + 40 + 32 = 86,
// although the 16 colours reach to 118.
const BADCASE BAD_CASES[] = {
    {"NotBM", Layout(40, 8), [](std::vector<BYTE>& f) { f[1] = 'X'; }},
    {"SizeFieldLarger", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, 2, static_cast<DWORD>(f.size() + 1)); }},
    {"SizeFieldSmaller", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, 2, static_cast<DWORD>(f.size() - 1)); }},
    {"OnlyFileHeader", Layout(40, 8), [](std::vector<BYTE>& f) { Truncate(f, 14); }},
    {"HeaderSizeCutOff", Layout(40, 8), [](std::vector<BYTE>& f) { Truncate(f, 16); }},
    {"HeaderSize0", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, INFO, 0); }},
    {"HeaderSize20", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, INFO, 20); }},
    {"HeaderSize16", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO, 16); }},
    {"HeaderSize52", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO, 52); }},
    {"HeaderSize56", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO, 56); }},
    {"HeaderSize64", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO, 64); }},
    {"HeaderSize123", Layout(124, 24), [](std::vector<BYTE>& f) { SetField(f, INFO, 123); }},
    {"HeaderOneLargerThanBlock", Layout(40, 24),
     [](std::vector<BYTE>& f) { SetField(f, INFO, static_cast<DWORD>(f.size() - INFO + 1)); }},
    {"HeaderSizePastBlock", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO, 0x7FFFFFF0); }},
    {"HeaderCutOff", Layout(124, 24), [](std::vector<BYTE>& f) { Truncate(f, INFO + 100); }},
    {"BitCount0", Layout(40, 8), [](std::vector<BYTE>& f) { SetWordField(f, INFO + 14, 0); }},
    {"BitCount2", Layout(40, 8), [](std::vector<BYTE>& f) { SetWordField(f, INFO + 14, 2); }},
    {"BitCount7", Layout(40, 8), [](std::vector<BYTE>& f) { SetWordField(f, INFO + 14, 7); }},
    {"CoreBitCount16", Layout(12, 24), [](std::vector<BYTE>& f) { SetWordField(f, INFO + 10, 16); }},
    {"Planes2", Layout(40, 8), [](std::vector<BYTE>& f) { SetWordField(f, INFO + 12, 2); }},
    {"Width0", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, INFO + 4, 0); }},
    {"WidthNegative", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, INFO + 4, 0xFFFFFFFB); }},
    {"Height0", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, INFO + 8, 0); }},
    {"HeightMinimum", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, INFO + 8, 0x80000000); }},
    {"WidthHuge", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO + 4, 0x7FFFFFFF); }},
    {"HeightHuge", Layout(40, 32), [](std::vector<BYTE>& f) { SetField(f, INFO + 8, 0x40000001); }},
    {"CoreHeightLarger", Layout(12, 8), [](std::vector<BYTE>& f) { SetWordField(f, INFO + 6, 4); }},
    {"Compression4", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO + 16, 4); }},
    {"RunLengthsFor24Bits", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO + 16, BI_RLE8); }},
    {"BitfieldsFor8Bits", Layout(40, 8), [](std::vector<BYTE>& f) { SetField(f, INFO + 16, BI_BITFIELDS); }},
    {"RunLengthsTopDown", Layout(40, 8, BI_RLE8, 64), [](std::vector<BYTE>& f) { SetField(f, INFO + 8, 0xFFFFFFFD); }},
    {"RunLengthsPastBlock", Layout(40, 8, BI_RLE8, 64), [](std::vector<BYTE>& f) { SetField(f, INFO + 20, 0x10000); }},
    {"RunLengthsAbsurdlyWide", Layout(40, 8, BI_RLE8, 64),
     [](std::vector<BYTE>& f) {
         // 1073742424 is 2^30 + 600. Times 400 it wraps at 32 bits to 240000, which looks
         // harmless, so the size has to be worked out in more than 32 bits.
         SetField(f, INFO + 4, 1073742424);
         SetField(f, INFO + 8, 400);
     }},
    {"RunLengthsAbsurdlyTall", Layout(40, 8, BI_RLE8, 64), [](std::vector<BYTE>& f) { SetField(f, INFO + 8, 0x7FFFFFFF); }},
    {"RunLengthsOneRowOverTheBound", Layout(40, 8, BI_RLE8, 64),
     [](std::vector<BYTE>& f) {
         // 8192 * 8193 = 67117056 bytes, exactly one row more than 64 MiB.
         SetField(f, INFO + 4, 8192);
         SetField(f, INFO + 8, 8193);
     }},
    {"ColoursUsed257", Layout(40, 8, BI_RGB, 256), [](std::vector<BYTE>& f) { SetField(f, INFO + 32, 257); }},
    {"ColoursUsed3For1Bit", Layout(40, 1), [](std::vector<BYTE>& f) { SetField(f, INFO + 32, 3); }},
    {"ColoursUsed17For4Bits", Layout(40, 4), [](std::vector<BYTE>& f) { SetField(f, INFO + 32, 17); }},
    {"ColoursUsedHuge", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, INFO + 32, 0x40000000); }},
    {"TableLongerThanFile", Layout(40, 8, BI_RGB, 2),
     [](std::vector<BYTE>& f) {
         // 200 colours need 800 bytes, more than the file has left. The offset is cleared so that
         // the table's length is to blame and not an offset that points into the table.
         SetField(f, INFO + 32, 200);
         SetField(f, BMP_OFFSET_FIELD, 0);
     }},
    {"TableCutOff", Layout(40, 8), [](std::vector<BYTE>& f) { Truncate(f, INFO + 40 + 4 * 100); }},
    {"PixelRowsCutOff", Layout(40, 24), [](std::vector<BYTE>& f) { Truncate(f, f.size() - 1); }},
    {"CorePixelRowsCutOff", Layout(12, 1), [](std::vector<BYTE>& f) { Truncate(f, f.size() - 1); }},
    {"OffsetInsideTable", Layout(40, 8, BI_RGB, 16),
     [](std::vector<BYTE>& f) { SetField(f, BMP_OFFSET_FIELD, 14 + 40 + 4 * 8); }},
    {"OffsetInsideHeader", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, BMP_OFFSET_FIELD, 20); }},
    {"OffsetPastEnd", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, BMP_OFFSET_FIELD, static_cast<DWORD>(f.size() + 4)); }},
    {"OffsetLeavesTooFewRows", Layout(40, 24), [](std::vector<BYTE>& f) { SetField(f, BMP_OFFSET_FIELD, static_cast<DWORD>(f.size() - 16)); }},
};

class BadBitmapTest : public testing::TestWithParam<BADCASE> {
};

TEST_P(BadBitmapTest, IsRefusedWithOneWarningAndPaintsNothing)
{
    const BADCASE& bad = GetParam();
    // Not const, because the damage is done in place.
    BUILTBMP built = BuildBmp(bad.layout);
    bad.damage(built.file);
    IWSDIB dib;
    // Must exist before the load, so that the warning is recorded.
    MSGRECORDER boxes;
    GMEM stream = StreamOf(built.file);
    EXPECT_FALSE(dib.LoadFromBuffer(nullptr, stream, false));
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_FALSE(dib.IsLoaded());
    // A refused picture must not leave the size it read from the damaged header.
    EXPECT_EQ(dib.GetWidth(), 0);
    EXPECT_EQ(dib.GetHeight(), 0);
    MEMORYDC target(8, 8, BACKGROUND);
    const RECT rect = {0, 0, 8, 8};
    EXPECT_FALSE(dib.Paint(target.Get(), rect));
    EXPECT_TRUE(target.IsAll(BACKGROUND));
}

INSTANTIATE_TEST_SUITE_P(Damage, BadBitmapTest, testing::ValuesIn(BAD_CASES),
                         [](const testing::TestParamInfo<BADCASE>& info) { return std::string(info.param.name); });

// Pictures are refused above 64 MiB of unpacked rows, whatever their
// compression; one of just that size still loads.
TEST(IwsdibTest, RunLengthsUpToTheBoundLoad)
{
    BUILTBMP built = BuildBmp(Layout(40, 8, BI_RLE8, 64));
    // 8192 * 8192 pixels of one byte are 67108864 bytes, exactly 64 MiB. Only the header changes:
    // the run-length data still covers just the small picture, and that is no reason for refusal.
    SetField(built.file, INFO + 4, 8192);
    SetField(built.file, INFO + 8, 8192);
    IWSDIB dib;
    ASSERT_TRUE(Load(dib, built.file));
    EXPECT_EQ(dib.GetWidth(), 8192);
    EXPECT_EQ(dib.GetHeight(), 8192);
}

// A damaged file refused after a good one leaves nothing of the good one.
TEST(IwsdibTest, FailedLoadFreesTheEarlierPicture)
{
    IWSDIB dib;
    ASSERT_TRUE(Load(dib, BuildBmp(Layout(40, 24)).file));
    std::vector<BYTE> bad = BuildBmp(Layout(40, 24)).file;
    // Breaks the "BM" mark at the start, the simplest way to have a file refused.
    bad[0] = 'X';
    EXPECT_FALSE(Load(dib, bad));
    EXPECT_FALSE(dib.IsLoaded());
}

TEST(IwsdibTest, StreamFormSkipsTheCountedFieldAfterTheFile)
{
    const std::vector<BYTE> file = BuildBmp(Layout(40, 4)).file;
    GMEM stream = StreamOf(file);
    // Appends a marker directly behind the counted field. Reading it back after the load proves
    // that exactly the file and the field were consumed.
    stream.SeekTo(nullptr, stream.GetSize(), REPORT_SILENT);
    stream.WriteDword(0xCAFE);
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    IWSDIB dib;
    ASSERT_TRUE(dib.LoadFromStream(stream));
    DWORD after = 0;
    ASSERT_TRUE(stream.ReadDword(after));
    EXPECT_EQ(after, 0xCAFEu);
}

TEST(IwsdibTest, StreamFormRefusesLengthsPastTheStreamAndAMissingField)
{
    const std::vector<BYTE> file = BuildBmp(Layout(40, 4)).file;
    GMEM longer;
    // Claims one byte more than follows.
    longer.WriteDword(static_cast<DWORD>(file.size() + 1));
    longer.Write(file.data(), static_cast<DWORD>(file.size()));
    longer.SeekTo(nullptr, 0, REPORT_SILENT);
    IWSDIB dib;
    EXPECT_FALSE(dib.LoadFromStream(longer));

    // The file is complete here, but the stream ends where the counted field should begin.
    GMEM noField;
    noField.WriteDword(static_cast<DWORD>(file.size()));
    noField.Write(file.data(), static_cast<DWORD>(file.size()));
    noField.SeekTo(nullptr, 0, REPORT_SILENT);
    EXPECT_FALSE(dib.LoadFromStream(noField));
    EXPECT_FALSE(dib.IsLoaded());

    GMEM empty;
    EXPECT_FALSE(dib.LoadFromStream(empty));

    // Too short to hold its length.
    GMEM stub;
    // Three of the four bytes of the length.
    stub.Write("\x01\x00\x00", 3);
    stub.SeekTo(nullptr, 0, REPORT_SILENT);
    EXPECT_FALSE(dib.LoadFromStream(stub));
}

TEST(IwsdibTest, LoadFromBufferWarnsOnlyWhenNotQuiet)
{
    std::vector<BYTE> file = BuildBmp(Layout(40, 8)).file;
    file[0] = 'X';
    MSGRECORDER boxes;
    IWDIB dib;
    GMEM quiet = StreamOf(file);
    // The quiet form reports the failure by its answer alone.
    EXPECT_FALSE(dib.LoadFromBuffer(nullptr, quiet, true));
    EXPECT_EQ(0u, boxes.Count());
    GMEM loud = StreamOf(file);
    EXPECT_FALSE(dib.LoadFromBuffer(nullptr, loud, false));
    EXPECT_EQ(std::vector<std::string>{"The stored bitmap is corrupt.\n\nPlease reload the bitmap."}, boxes.Boxes());
    // Emptied so that the last count belongs to the good file alone.
    boxes.Clear();
    GMEM good = StreamOf(BuildBmp(Layout(40, 8)).file);
    EXPECT_TRUE(dib.LoadFromBuffer(nullptr, good, false));
    EXPECT_EQ(0u, boxes.Count());
}

// Stretching to twice the size keeps a one-colour picture one colour, and
// fills exactly the rectangle.
TEST(IwsdibTest, OtherSizesAreStretchedIntoTheRectangle)
{
    // With a single colour in the table all pixels are equal, so the way of stretching cannot
    // alter them and the first expected pixel stands for all.
    BMPLAYOUT layout = Layout(40, 8, BI_RGB, 1);
    const BUILTBMP built = BuildBmp(layout);
    IWSDIB dib;
    ASSERT_TRUE(Load(dib, built.file));
    MEMORYDC target(20, 10, BACKGROUND);
    // 10 by 6 pixels, for a picture of 5 by 3.
    const RECT rect = {1, 1, 11, 7};
    ASSERT_TRUE(dib.Paint(target.Get(), rect));
    for (int y = 1; y < 7; ++y) {
        for (int x = 1; x < 11; ++x)
            ASSERT_EQ(target.Pixel(x, y), built.expected[0]) << x << "," << y;
    }
    EXPECT_EQ(target.Pixel(0, 0), BACKGROUND);
    // Right and bottom are not part of a rectangle, so this is the first pixel diagonally outside.
    EXPECT_EQ(target.Pixel(11, 7), BACKGROUND);
    EXPECT_EQ(target.Pixel(12, 3), BACKGROUND);
}

// Windows calls this for each record of a metafile. An answer of 1 goes on to the next record, and
// 0 stops, so only the first palette is collected.
int CALLBACK CollectPalette(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM found)
{
    if (record->rdFunction != META_CREATEPALETTE)
        return 1;
    // The record's parameters are the LOGPALETTE the palette was made from.
    const LOGPALETTE& palette = *reinterpret_cast<const LOGPALETTE*>(record->rdParm);
    // The last argument of EnumMetaFile arrives here unchanged: the address of the caller's
    // vector.
    auto& colours = *reinterpret_cast<std::vector<DWORD>*>(found);
    for (WORD i = 0; i < palette.palNumEntries; ++i) {
        const PALETTEENTRY& entry = palette.palPalEntry[i];
        // Packed with red in the high byte, the form in which the caller builds its own table, so
        // that the two can be compared directly.
        colours.push_back(static_cast<DWORD>(entry.peRed) << 16 | entry.peGreen << 8 | entry.peBlue);
    }
    return 0;
}

// The colours of the palette a picture selects for painting, as a metafile
// records it; empty when it records none.
std::vector<DWORD> RecordedPalette(IWSDIB& dib, int width, int height)
{
    // Without a file name the metafile is kept in memory.
    const HDC recorder = CreateMetaFileA(nullptr);
    const RECT rect = {0, 0, width, height};
    // Not an ASSERT, which can be used only in functions that return void.
    EXPECT_TRUE(dib.Paint(recorder, rect));
    // Closing ends the recording and gives up the device context; the metafile handle it returns
    // has to be deleted separately.
    const HMETAFILE metafile = CloseMetaFile(recorder);
    std::vector<DWORD> colours;
    EnumMetaFile(nullptr, metafile, &CollectPalette, reinterpret_cast<LPARAM>(&colours));
    DeleteMetaFile(metafile);
    return colours;
}

// A picture with a colour table is painted under a palette of its own
// colours, which a palette device shows; one without gets the halftone
// palette.
TEST(IwsdibTest, PaintsUnderAPaletteOfItsOwnColours)
{
    const BUILTBMP built = BuildBmp(Layout(40, 8, BI_RGB, 16));
    IWSDIB dib;
    ASSERT_TRUE(Load(dib, built.file));
    std::vector<DWORD> table;
    for (int i = 0; i < 16; ++i) {
        // The table follows the file header and the 40-byte information header, four bytes to a
        // colour with blue first, so red is quad[2].
        const BYTE* quad = built.file.data() + BMP_HEADER + 40 + 4 * i;
        table.push_back(static_cast<DWORD>(quad[2]) << 16 | quad[1] << 8 | quad[0]);
    }
    // Comparing whole vectors also demands exactly 16 entries, in the order of the table.
    EXPECT_EQ(table, RecordedPalette(dib, 5, 3));

    IWSDIB trueColour;
    ASSERT_TRUE(Load(trueColour, BuildBmp(Layout(40, 24)).file));
    // Only the size is checked, since the colours of a halftone palette are not chosen by the
    // picture.
    EXPECT_GT(RecordedPalette(trueColour, 5, 3).size(), 16u);
}

// RCDATA 7 of the test program is the sample picture drawn for the tests:
// a black frame, blue sky, a yellow sun at the top right.
TEST(IwsdibTest, LoadsAWholeBmpFileFromResourceData)
{
    IWSDIB dib;
    ASSERT_TRUE(dib.LoadResource(7));
    EXPECT_EQ(dib.GetWidth(), 48);
    EXPECT_EQ(dib.GetHeight(), 32);
    MEMORYDC target(48, 32, BACKGROUND);
    const RECT rect = {0, 0, 48, 32};
    ASSERT_TRUE(dib.Paint(target.Get(), rect));
    // One pixel each of the frame, the sky and the sun. The sun's place would give away a picture
    // painted upside down or mirrored.
    EXPECT_EQ(target.Pixel(0, 0), 0x000000u);
    EXPECT_EQ(target.Pixel(3, 3), 0x2860C8u);
    EXPECT_EQ(target.Pixel(38, 6), 0xFFD200u);
    // A resource that does not exist also drops the picture loaded before.
    EXPECT_FALSE(dib.LoadResource(999));
    EXPECT_FALSE(dib.IsLoaded());
}

TEST(IwsdibTest, FreeLeavesAnEmptyBitmap)
{
    IWSDIB dib;
    ASSERT_TRUE(Load(dib, BuildBmp(Layout(40, 24)).file));
    MEMORYDC target(5, 3, BACKGROUND);
    const RECT rect = {0, 0, 5, 3};
    // Painting works first, so the refusal at the end can only come from Free.
    EXPECT_TRUE(dib.Paint(target.Get(), rect));
    dib.Free();
    EXPECT_FALSE(dib.IsLoaded());
    EXPECT_FALSE(dib.Paint(target.Get(), rect));
}

}  // namespace
