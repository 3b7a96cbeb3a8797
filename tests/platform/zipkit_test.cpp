/*
 * Packs and unpacks data in memory through the zip kit's callback interface and checks the bytes,
 * the item header and the result codes. A MEMORYSIDE plays the caller: Zip and Unzip hand its
 * address to the kit as context, and MemoryCallback feeds its input and gathers its output. Its
 * read position moves on during a call and nothing resets it, so a further call needs a fresh
 * object. Round trips feed the output of one side into another, while the damage tests spoil a
 * zipped item before unzipping it.
 */
#include "zipkit/zipkit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> BYTES;

// The caller's side of a kit call: input given in pieces of at most
// `pieceLimit` bytes, output gathered, and an optional refusal of the output
// once `refuseAfter` bytes were taken.
struct MEMORYSIDE {
    BYTES input;
    // Bytes of the input already handed over; it never exceeds input.size(), which keeps the
    // subtraction in MemoryCallback from wrapping.
    size_t position = 0;
    DWORD pieceLimit = 0xFFFFFFFF;
    BYTES output;
    // The default is the largest size_t, which amounts to no limit on the output.
    size_t refuseAfter = static_cast<size_t>(-1);
    bool failInput = false;
};

// Serves both directions: a request other than ZIPKIT_WANT_INPUT is taken as output. For input,
// length carries the room in the buffer on entry and the count of bytes supplied on return.
int MemoryCallback(int request, BYTE* buffer, DWORD* length, void* context)
{
    MEMORYSIDE& side = *static_cast<MEMORYSIDE*>(context);
    if (request == ZIPKIT_WANT_INPUT) {
        if (side.failInput)
            return ZIPKIT_STOP;
        const size_t rest = side.input.size() - side.position;
        // The smallest of buffer room, piece limit and remaining input wins. With 5000 bytes and a
        // limit of 7, given room enough, 714 calls supply 7 bytes each and the last supplies 2.
        DWORD count = *length < side.pieceLimit ? *length : side.pieceLimit;
        if (count > rest)
            count = static_cast<DWORD>(rest);
        memcpy(buffer, side.input.data() + side.position, count);
        side.position += count;
        *length = count;
        // The end is announced together with the last bytes, not by a further empty call. Empty
        // input therefore answers the first request with length 0 and ZIPKIT_LAST_INPUT.
        return side.position == side.input.size() ? ZIPKIT_LAST_INPUT : ZIPKIT_GO_ON;
    }
    // The test precedes the insertion, so a piece that would cross the limit is refused whole and
    // the output never grows past refuseAfter.
    if (side.output.size() + *length > side.refuseAfter)
        return ZIPKIT_STOP;
    side.output.insert(side.output.end(), buffer, buffer + *length);
    return ZIPKIT_GO_ON;
}

int Zip(MEMORYSIDE& side, int level)
{
    // Callback and command are locals that point to each other and to the side, so they are valid
    // only until this call returns.
    ZIPKITCALLBACK callback = {sizeof(ZIPKITCALLBACK), MemoryCallback, &side};
    ZIPCMD command = {sizeof(ZIPCMD), ZIPKIT_ZIP_MEMORY, level, &callback};
    return ZipKitZip(command);
}

int Unzip(MEMORYSIDE& side)
{
    ZIPKITCALLBACK callback = {sizeof(ZIPKITCALLBACK), MemoryCallback, &side};
    UNZIPCMD command = {sizeof(UNZIPCMD), ZIPKIT_UNZIP_MEMORY, &callback};
    return ZipKitUnzip(command);
}

BYTES Zipped(const BYTES& data, int level = 5)
{
    MEMORYSIDE side;
    side.input = data;
    // An ASSERT cannot stand here, because it returns without a value and this function returns
    // bytes; after a failure the caller still gets whatever output was gathered.
    EXPECT_EQ(ZIPKIT_OK, Zip(side, level));
    return side.output;
}

BYTES Random(size_t count)
{
    BYTES bytes(count);
    DWORD seed = 12345;
    for (BYTE& b : bytes) {
        // The DWORD arithmetic wraps modulo 2^32, and the fixed seed makes each call repeat the
        // same bytes. Bits 16 to 23 are taken because the low bits of such a generator repeat
        // after short periods.
        seed = seed * 1103515245 + 12345;
        b = static_cast<BYTE>(seed >> 16);
    }
    return bytes;
}

BYTES Text(size_t count)
{
    // One line is 58 bytes, so Text(100) is a full line followed by the first 42 bytes of the
    // next.
    const std::string line = "The quick brown fox jumps over the lazy dog; 0123456789.\r\n";
    BYTES bytes;
    while (bytes.size() < count)
        bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.resize(count);
    return bytes;
}

DWORD DwordAt(const BYTES& bytes, size_t offset)
{
    DWORD value;
    // Copying avoids an unaligned read and takes the bytes in the machine's own order, low byte
    // first on Windows. The caller must make sure that four bytes exist at the offset.
    memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The ZIP CRC-32 bit by bit, apart from any table-driven code.
DWORD BitwiseCrc32(const BYTES& bytes)
{
    DWORD crc = 0xFFFFFFFF;
    for (BYTE b : bytes) {
        crc ^= b;
        // The term 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so it
        // applies the polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

struct ROUNDTRIP {
    // Becomes part of the gtest test name, so it must be unique in the suite and hold no spaces or
    // punctuation.
    const char* name;
    BYTES data;
    int level;
    // Applies to the input of both calls, so the small-pieces case also splits the item header
    // while unzipping.
    DWORD pieceLimit;
};

class ZipKitRoundTrip : public testing::TestWithParam<ROUNDTRIP> {};

TEST_P(ZipKitRoundTrip, UnzipGivesTheZippedBytesBack)
{
    const ROUNDTRIP& trip = GetParam();
    MEMORYSIDE zip;
    zip.input = trip.data;
    zip.pieceLimit = trip.pieceLimit;
    ASSERT_EQ(ZIPKIT_OK, Zip(zip, trip.level));

    MEMORYSIDE unzip;
    unzip.input = zip.output;
    unzip.pieceLimit = trip.pieceLimit;
    ASSERT_EQ(ZIPKIT_OK, Unzip(unzip));
    // Comparing inside EXPECT_TRUE keeps a mismatch from listing the contents of the vectors.
    EXPECT_TRUE(unzip.output == trip.data);
}

INSTANTIATE_TEST_SUITE_P(Data, ZipKitRoundTrip,
                         testing::Values(ROUNDTRIP{"Empty", BYTES(), 5, 0xFFFFFFFF},
                                         ROUNDTRIP{"OneByte", BYTES(1, 'x'), 1, 0xFFFFFFFF},
                                         ROUNDTRIP{"Text", Text(50000), 9, 0xFFFFFFFF},
                                         ROUNDTRIP{"TextInSmallPieces", Text(5000), 5, 7},
                                         ROUNDTRIP{"Random", Random(100000), 5, 0xFFFFFFFF},
                                         ROUNDTRIP{"LongRun", BYTES(300000, 0), 1, 0xFFFFFFFF}),
                         [](const testing::TestParamInfo<ROUNDTRIP>& info) { return info.param.name; });

TEST(ZipKit, HeaderDescribesTheItemAndTheStream)
{
    const BYTES data = Text(10000);
    const BYTES zipped = Zipped(data);
    ASSERT_GT(zipped.size(), ZIPKIT_HEADER_SIZE);
    // The offsets follow a ZIP central directory entry: signature at 0, method at 10 (8 is
    // deflate), CRC-32 at 16, packed size at 20 and original size at 24.
    EXPECT_EQ(0x02014B50u, DwordAt(zipped, 0));
    EXPECT_EQ(8, zipped[10] | (zipped[11] << 8));
    EXPECT_EQ(BitwiseCrc32(data), DwordAt(zipped, 16));
    EXPECT_EQ(zipped.size() - ZIPKIT_HEADER_SIZE, DwordAt(zipped, 20));
    EXPECT_EQ(data.size(), DwordAt(zipped, 24));
    EXPECT_LT(zipped.size(), data.size() / 4);
}

TEST(ZipKit, RefusesMalformedCommands)
{
    MEMORYSIDE side;
    ZIPKITCALLBACK callback = {sizeof(ZIPKITCALLBACK), MemoryCallback, &side};
    ZIPKITCALLBACK badCallback = {sizeof(ZIPKITCALLBACK) - 1, MemoryCallback, &side};
    // Each command departs from a valid one in a single respect, so no other fault can account for
    // its refusal. Levels 0 and 10 lie just outside the range 1 to 9, whose ends the round trips
    // use.
    const ZIPCMD zips[] = {
        {sizeof(ZIPCMD) + 1, ZIPKIT_ZIP_MEMORY, 5, &callback},
        {sizeof(ZIPCMD), ZIPKIT_UNZIP_MEMORY, 5, &callback},
        {sizeof(ZIPCMD), ZIPKIT_ZIP_MEMORY, 0, &callback},
        {sizeof(ZIPCMD), ZIPKIT_ZIP_MEMORY, 10, &callback},
        {sizeof(ZIPCMD), ZIPKIT_ZIP_MEMORY, 5, nullptr},
        {sizeof(ZIPCMD), ZIPKIT_ZIP_MEMORY, 5, &badCallback},
    };
    for (const ZIPCMD& command : zips)
        EXPECT_EQ(ZIPKIT_BAD_COMMAND, ZipKitZip(command));
    const UNZIPCMD unzips[] = {
        {sizeof(UNZIPCMD) - 1, ZIPKIT_UNZIP_MEMORY, &callback},
        {sizeof(UNZIPCMD), ZIPKIT_ZIP_MEMORY, &callback},
        {sizeof(UNZIPCMD), ZIPKIT_UNZIP_MEMORY, nullptr},
    };
    for (const UNZIPCMD& command : unzips)
        EXPECT_EQ(ZIPKIT_BAD_COMMAND, ZipKitUnzip(command));
    EXPECT_TRUE(side.output.empty());
}

struct DAMAGE {
    const char* name;
    // A plain function pointer, so the lambdas in the table must capture nothing.
    void (*apply)(BYTES& zipped);
    int result;
};

class ZipKitDamaged : public testing::TestWithParam<DAMAGE> {};

TEST_P(ZipKitDamaged, UnzipFails)
{
    MEMORYSIDE side;
    side.input = Zipped(Text(70000));
    GetParam().apply(side.input);
    EXPECT_EQ(GetParam().result, Unzip(side));
    // Output may have been delivered before the damage is noticed, so the check is an upper bound
    // and not emptiness.
    EXPECT_LE(side.output.size(), 70000u);
}

// In a deflate stream, bits 1 and 2 of the first byte give the block type, and 3 is reserved.
// OR-ing with 6 sets both, and the 0xFF filler of the garbage case has them set too.
INSTANTIATE_TEST_SUITE_P(
    Items, ZipKitDamaged,
    testing::Values(DAMAGE{"NoInput", [](BYTES& z) { z.clear(); }, ZIPKIT_BAD_DATA},
                    DAMAGE{"HeaderOnly", [](BYTES& z) { z.resize(ZIPKIT_HEADER_SIZE); }, ZIPKIT_BAD_DATA},
                    DAMAGE{"ShortHeader", [](BYTES& z) { z.resize(ZIPKIT_HEADER_SIZE - 1); }, ZIPKIT_BAD_DATA},
                    DAMAGE{"BadSignature", [](BYTES& z) { z[0] ^= 1; }, ZIPKIT_BAD_DATA},
                    DAMAGE{"Truncated", [](BYTES& z) { z.resize(z.size() - 1); }, ZIPKIT_BAD_DATA},
                    DAMAGE{"ByteAfterTheStream", [](BYTES& z) { z.push_back(0); }, ZIPKIT_BAD_DATA},
                    DAMAGE{"BrokenBlockType", [](BYTES& z) { z[ZIPKIT_HEADER_SIZE] |= 6; }, ZIPKIT_BAD_DATA},
                    DAMAGE{"GarbageStream",
                           [](BYTES& z) {
                               z.resize(ZIPKIT_HEADER_SIZE);
                               z.insert(z.end(), 2000, 0xFF);
                           },
                           ZIPKIT_BAD_DATA}),
    [](const testing::TestParamInfo<DAMAGE>& info) { return info.param.name; });

TEST(ZipKit, HeaderFieldsOtherThanTheSignatureAreNotChecked)
{
    const BYTES data = Text(3000);
    MEMORYSIDE side;
    side.input = Zipped(data);
    // This overwrites the CRC and both sizes as well, so the success below shows that unzipping
    // relies on none of them.
    memset(side.input.data() + 4, 0xEE, ZIPKIT_HEADER_SIZE - 4);
    ASSERT_EQ(ZIPKIT_OK, Unzip(side));
    EXPECT_TRUE(side.output == data);
}

TEST(ZipKit, CallbackRefusalsStopEitherCall)
{
    MEMORYSIDE refusedInput;
    refusedInput.input = Text(100);
    refusedInput.failInput = true;
    // The very first request for input is refused, so the call must report the stop and not treat
    // it as an empty input.
    EXPECT_EQ(ZIPKIT_STOPPED, Zip(refusedInput, 5));

    MEMORYSIDE refusedOutput;
    refusedOutput.input = Text(100000);
    refusedOutput.refuseAfter = 100;
    EXPECT_EQ(ZIPKIT_STOPPED, Zip(refusedOutput, 5));
    EXPECT_LE(refusedOutput.output.size(), 100u);

    MEMORYSIDE refusedExpansion;
    // A run of one letter packs into far fewer bytes than it expands to, so the refusal at 50000
    // falls in the middle of the expansion.
    refusedExpansion.input = Zipped(BYTES(200000, 'a'));
    refusedExpansion.refuseAfter = 50000;
    EXPECT_EQ(ZIPKIT_STOPPED, Unzip(refusedExpansion));
    EXPECT_LE(refusedExpansion.output.size(), 50000u);
}

} // namespace
