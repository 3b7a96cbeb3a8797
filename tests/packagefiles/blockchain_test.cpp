/*
 * Exercises the packing of a stream into a chain of checksummed blocks and its expansion, at
 * different compression levels, with damaged chains and with stops by the user. Pack and Unpack
 * wrap the two library calls in memory streams and return the result, the count and the bytes,
 * while ParseBlocks and MakeBlock read and build block headers without the library's help. The
 * level comes from a registry setting that a thread reads once, so PackAtLevel sets it and then
 * packs on a new thread. The fixtures derive from BlockChain, which fails a test if a message box
 * appeared.
 */
#include "packagefiles/blockchain.h"

#include "dcl/dcl.h"
#include "foundation/crc32.h"
#include "foundation/gmem.h"
#include "foundation/regkey.h"
#include "foundation/valuestr.h"
#include "foundation/yielder.h"
#include "tests/support/msgrecorder.h"
#include "zipkit/zipkit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

typedef std::vector<BYTE> BYTES;

const int SETTINGS_GENERAL = 2;
const char LEVEL_NAME[] = "Compression Level";

// A linear congruential generator whose state wraps at 32 bits, so the same seed gives the same
// bytes on each run. Bits 16 to 23 are taken because the low bits repeat after short periods. Seed
// 12345 becomes 3554416254, which gives 220 as the first byte.
BYTES Random(size_t count, DWORD seed = 12345)
{
    BYTES bytes(count);
    for (BYTE& b : bytes) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<BYTE>(seed >> 16);
    }
    return bytes;
}

// Eight words in a repeatable order give data that compress well. Seed 7 becomes 3429651764;
// shifted right by 16 that is 52332, and modulo 8 it picks word 4, "stream ".
BYTES Text(size_t count)
{
    const std::string words[] = {"package ", "install ", "file ", "block ", "stream ", "header ", "the ", "\r\n"};
    BYTES bytes;
    DWORD seed = 7;
    while (bytes.size() < count) {
        seed = seed * 1103515245 + 12345;
        const std::string& word = words[(seed >> 16) % 8];
        bytes.insert(bytes.end(), word.begin(), word.end());
    }
    // The last word may run past count, so the surplus is cut off.
    bytes.resize(count);
    return bytes;
}

BYTES Contents(const GMEM& stream)
{
    // An empty stream has no byte 0 to point at, so DataAt must not be asked for one.
    if (stream.GetSize() == 0)
        return BYTES();
    const BYTE* data = stream.DataAt(0);
    return BYTES(data, data + stream.GetSize());
}

DWORD DwordAt(const BYTES& bytes, size_t offset)
{
    DWORD value;
    // Copied bytewise because a header can start at an odd offset, after a payload of odd length.
    memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void SetDwordAt(BYTES& bytes, size_t offset, DWORD value) { memcpy(bytes.data() + offset, &value, 4); }

// A block header as the layout gives it, read here on its own.
struct BLOCKINFO {
    size_t offset;
    DWORD crc;
    DWORD payload;
    BYTE method;
    BYTE more;
};

// Walks the chain by the payload lengths and ignores the "more" flags, so that tests can check the
// flags against the number of blocks found. It stops when fewer than 18 bytes are left. For a
// chain with payloads of 98304 and 1696 bytes the headers are at 0 and 98322.
std::vector<BLOCKINFO> ParseBlocks(const BYTES& chain)
{
    std::vector<BLOCKINFO> blocks;
    for (size_t at = 0; at + 18 <= chain.size();) {
        const BLOCKINFO block = {at, DwordAt(chain, at + 4), DwordAt(chain, at + 8), chain[at + 13], chain[at + 14]};
        blocks.push_back(block);
        at += 18 + block.payload;
    }
    return blocks;
}

// Builds a block by hand, including ones the packer would not produce. The checksum is a separate
// argument because it covers the expanded data, not the payload: for a compressed block the caller
// passes the CRC of the original bytes.
BYTES MakeBlock(BYTE method, const BYTES& payload, DWORD crc, bool more = false)
{
    BYTES block(18);
    SetDwordAt(block, 0, 1);
    SetDwordAt(block, 4, crc);
    SetDwordAt(block, 8, static_cast<DWORD>(payload.size()));
    block[12] = 1;
    block[13] = method;
    block[14] = more ? 1 : 0;
    block.insert(block.end(), payload.begin(), payload.end());
    return block;
}

DWORD CrcOf(const BYTES& bytes) { return Crc32Buffer(bytes.data(), static_cast<DWORD>(bytes.size())); }

struct PACKED {
    bool ok = false;
    DWORD written = 0;
    BYTES chain;
};

// Packs the whole of data to position 0 of an empty stream. The chain is copied out whether or not
// the call succeeded, so ok has to be checked first.
PACKED Pack(const BYTES& data, BASEYIELDER* yielder = nullptr)
{
    GMEM source(data.data(), static_cast<DWORD>(data.size()));
    GMEM destination;
    PACKED packed;
    packed.ok = CompressToBlocks(nullptr, source, destination, static_cast<DWORD>(data.size()), 0, yielder,
                                 packed.written);
    packed.chain = Contents(destination);
    return packed;
}

struct UNPACKED {
    bool ok = false;
    DWORD written = 0;
    BYTES data;
};

// Both limits are off by default. The output is copied even after a failure, which lets the
// corruption tests compare it with the reported count.
UNPACKED Unpack(const BYTES& chain, DWORD maxOutput = NO_BLOCK_LIMIT, DWORD maxInput = NO_BLOCK_LIMIT,
                BASEYIELDER* yielder = nullptr)
{
    GMEM source(chain.data(), static_cast<DWORD>(chain.size()));
    GMEM destination;
    UNPACKED unpacked;
    unpacked.ok = DecompressBlocks(nullptr, source, destination, yielder, maxOutput, unpacked.written, maxInput);
    unpacked.data = Contents(destination);
    return unpacked;
}

// The setting while it lives. A thread reads it once, when its compressor
// data are made, so each packing at a level runs on a thread of its own.
class LEVELSETTING {
public:
    explicit LEVELSETTING(DWORD level) { CREGKEY(SETTINGS_GENERAL, true, false).WriteDword(LEVEL_NAME, level); }
    // Deletes the value, so that the level does not carry over into the next test.
    ~LEVELSETTING() { CREGKEY(SETTINGS_GENERAL, true, false).DeleteValueByName(LEVEL_NAME); }
};

PACKED PackAtLevel(DWORD level, const BYTES& data)
{
    LEVELSETTING setting(level);
    PACKED packed;
    // The join comes before setting is destroyed, so the thread finds the level in the registry;
    // it also makes the captured packed complete before it is returned.
    std::thread([&] { packed = Pack(data); }).join();
    return packed;
}

// Every test: no box may appear (none is shown for a corrupt block or a stop).
class BlockChain : public testing::Test {
protected:
    void TearDown() override { EXPECT_EQ(0u, m_boxes.Count()); }

private:
    MSGRECORDER m_boxes;
};

// Polls counted; answers stop from poll number stopAt on (0: never).
class RECORDINGYIELDER : public BASEYIELDER {
public:
    explicit RECORDINGYIELDER(int stopAt = 0) : m_stopAt(stopAt) {}

    void Cancel() override { m_cancelled = true; }
    bool Continue() override
    {
        // The count is raised before the comparison, so the first poll is number 1 and a stopAt of
        // 0 does not match. Once set, m_cancelled stays set and later polls are refused too.
        if (++polls == m_stopAt)
            m_cancelled = true;
        return !m_cancelled;
    }
    void SetStatusLines(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3, LPCSTR line4) override
    {
        const LPCSTR texts[] = {line0, line1, line2, line3, line4};
        // Goes through SetStatus, so texts set together and texts set singly end up in the same
        // lists.
        for (int line = 0; line < 5; ++line)
            SetStatus(line, texts[line]);
    }
    void SetStatus(int line, LPCSTR text) override
    {
        // A null text is not recorded, so the last entry of a line is the last text really given.
        if (text)
            lines[line].push_back(text);
    }

    int polls = 0;
    std::vector<std::string> lines[5];

private:
    int m_stopAt;
    bool m_cancelled = false;
};

// ---- Cutting and sizes

struct CUTTING {
    DWORD length;
    // The expected payload lengths in chain order; they add up to length.
    std::vector<DWORD> blocks;
};

class BlockCutting : public BlockChain, public testing::WithParamInterface<CUTTING> {};

// Random data are stored, so the payload lengths are the block lengths.
TEST_P(BlockCutting, CutsTheStreamFromTheFront)
{
    const CUTTING& cutting = GetParam();
    const BYTES data = Random(cutting.length);
    const PACKED packed = Pack(data);
    ASSERT_TRUE(packed.ok);
    const std::vector<BLOCKINFO> blocks = ParseBlocks(packed.chain);
    // An assertion, not an expectation: the loop below indexes both lists by the same number.
    ASSERT_EQ(cutting.blocks.size(), blocks.size());
    size_t start = 0;
    for (size_t i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(BLOCK_STORED, blocks[i].method);
        EXPECT_EQ(cutting.blocks[i], blocks[i].payload);
        // Each block but the last must say that another follows.
        EXPECT_EQ(i + 1 < blocks.size() ? 1 : 0, blocks[i].more);
        EXPECT_EQ(0, memcmp(data.data() + start, packed.chain.data() + blocks[i].offset + 18, blocks[i].payload));
        start += blocks[i].payload;
    }
    EXPECT_EQ(packed.chain.size(), packed.written);
    // For stored data the bound is met exactly: 100000 bytes in two blocks take 100000 + 2 * 18 =
    // 100036.
    EXPECT_EQ(MaxCompressedSize(cutting.length), packed.written);
}

// Full blocks of 131072 bytes come first, then the largest multiple of 32768 that fits, then the
// remainder. 300000 leaves 37856 after two full blocks, which is cut into 32768 and 5088. A rest
// below 32768 is a block of its own.
INSTANTIATE_TEST_SUITE_P(Lengths, BlockCutting,
                         testing::Values(CUTTING{1, {1}}, CUTTING{32767, {32767}}, CUTTING{32768, {32768}},
                                         CUTTING{65535, {32768, 32767}}, CUTTING{100000, {98304, 1696}},
                                         CUTTING{131072, {131072}}, CUTTING{131073, {131072, 1}},
                                         CUTTING{300000, {131072, 131072, 32768, 5088}}));

TEST(BlockSizes, MaxCompressedSizeAddsAHeaderPerBlock)
{
    // The size must stop at 0xFFFFFFFF instead of wrapping. 0xFFFF0000 bytes make 32767 full
    // blocks and one of 65536, and their 32768 headers need 589824 bytes where only 65535 are left
    // in 32 bits.
    const struct {
        DWORD length;
        DWORD size;
    } cases[] = {
        {0, 0},           {1, 19},           {32768, 32786},           {100000, 100036},
        {300000, 300072}, {0xFFFF0000, 0xFFFFFFFF}, {0xFFFFFFFF, 0xFFFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.size, MaxCompressedSize(c.length)) << c.length;
}

TEST(BlockSizes, MethodByLevelAndLength)
{
    // The rows sit on both sides of the limits: level 0 stores 42 bytes, implodes 43 to 9567 and
    // deflates from 9568. At level 1 the dictionary grows from 1024 to 2048 at a length of 2048.
    // Levels 0, 1 and 2 deflate with kit level 1, 5 and 9, and level 7 is handled like 2.
    const struct {
        DWORD level;
        DWORD length;
        BLOCKMETHOD method;
    } cases[] = {
        {0, 42, {BLOCK_STORED, 0, 0}},          {0, 43, {BLOCK_IMPLODED, 1024, 0}},
        {0, 9567, {BLOCK_IMPLODED, 4096, 0}},   {0, 9568, {BLOCK_DEFLATED, 0, 1}},
        {1, 40, {BLOCK_STORED, 0, 0}},          {1, 42, {BLOCK_STORED, 0, 0}},
        {1, 2047, {BLOCK_IMPLODED, 1024, 0}},   {1, 2048, {BLOCK_IMPLODED, 2048, 0}},
        {1, 3000, {BLOCK_IMPLODED, 2048, 0}},   {1, 3887, {BLOCK_IMPLODED, 2048, 0}},
        {1, 3888, {BLOCK_DEFLATED, 0, 5}},      {1, 5000, {BLOCK_DEFLATED, 0, 5}},
        {2, 18, {BLOCK_STORED, 0, 0}},          {2, 19, {BLOCK_IMPLODED, 1024, 0}},
        {2, 1633, {BLOCK_IMPLODED, 1024, 0}},   {2, 1634, {BLOCK_DEFLATED, 0, 9}},
        {2, 131072, {BLOCK_DEFLATED, 0, 9}},    {7, 1634, {BLOCK_DEFLATED, 0, 9}},
    };
    for (const auto& c : cases) {
        const BLOCKMETHOD method = ChooseBlockMethod(c.level, c.length);
        EXPECT_EQ(c.method.method, method.method) << c.level << " " << c.length;
        EXPECT_EQ(c.method.dictionary, method.dictionary) << c.level << " " << c.length;
        EXPECT_EQ(c.method.kitLevel, method.kitLevel) << c.level << " " << c.length;
    }
}

// ---- Methods through the setting

struct METHODCASE {
    // Becomes part of the test's name, so it must be unique in the list and hold only letters,
    // digits or underscores.
    const char* name;
    DWORD level;   // the setting's value; above 2 is taken as 2
    DWORD length;
    BYTE method;
    BYTE dictionaryBits;   // byte 1 of an imploded payload
};

class BlockMethods : public BlockChain, public testing::WithParamInterface<METHODCASE> {};

TEST_P(BlockMethods, SettingChoosesTheMethodAndTheBlockComesBack)
{
    const METHODCASE& c = GetParam();
    // A few bytes of text do not shrink; a run does.
    const BYTES data = c.length < 100 ? BYTES(c.length, 'a') : Text(c.length);
    const PACKED packed = PackAtLevel(c.level, data);
    ASSERT_TRUE(packed.ok);
    const std::vector<BLOCKINFO> blocks = ParseBlocks(packed.chain);
    // Each length in the list is below 32768 and so gives a single block, which allows the fixed
    // offsets used below.
    ASSERT_EQ(1u, blocks.size());
    EXPECT_EQ(c.method, blocks[0].method);
    EXPECT_EQ(0, blocks[0].more);
    // The checksum is that of the data before compression, whatever the method.
    EXPECT_EQ(CrcOf(data), blocks[0].crc);
    EXPECT_EQ(packed.chain.size(), 18 + blocks[0].payload);
    if (c.method != BLOCK_STORED) {
        // A compressed payload that was not smaller would have no advantage over storing.
        EXPECT_LT(blocks[0].payload, c.length);
    }
    if (c.method == BLOCK_IMPLODED) {
        // An imploded stream starts with its type and its dictionary bits. The dictionary size is
        // 64 shifted left by the bits: 4 gives 1024, 5 gives 2048 and 6 gives 4096.
        EXPECT_EQ(DCL_BINARY, packed.chain[18]);
        EXPECT_EQ(c.dictionaryBits, packed.chain[19]);
    }
    if (c.method == BLOCK_DEFLATED) {
        EXPECT_EQ(ZIPKIT_SIGNATURE, DwordAt(packed.chain, 18));
    }

    const UNPACKED unpacked = Unpack(packed.chain);
    ASSERT_TRUE(unpacked.ok);
    EXPECT_EQ(c.length, unpacked.written);
    EXPECT_TRUE(unpacked.data == data);
}

INSTANTIATE_TEST_SUITE_P(
    Levels, BlockMethods,
    testing::Values(METHODCASE{"Level1Stores40", 1, 40, BLOCK_STORED, 0},
                    METHODCASE{"Level1Implodes1024", 1, 1500, BLOCK_IMPLODED, 4},
                    METHODCASE{"Level1Implodes3000With2048", 1, 3000, BLOCK_IMPLODED, 5},
                    METHODCASE{"Level1Deflates5000", 1, 5000, BLOCK_DEFLATED, 0},
                    METHODCASE{"Level0Implodes4096", 0, 9567, BLOCK_IMPLODED, 6},
                    METHODCASE{"Level0Deflates", 0, 9568, BLOCK_DEFLATED, 0},
                    METHODCASE{"Level0Implodes43", 0, 43, BLOCK_IMPLODED, 4},
                    METHODCASE{"Level2Stores18", 2, 18, BLOCK_STORED, 0},
                    METHODCASE{"Level2Implodes19", 2, 19, BLOCK_IMPLODED, 4},
                    METHODCASE{"Level2Deflates1634", 2, 1634, BLOCK_DEFLATED, 0},
                    METHODCASE{"LevelAboveTwoIsTwo", 9, 1634, BLOCK_DEFLATED, 0}),
    [](const testing::TestParamInfo<METHODCASE>& info) { return info.param.name; });

// ---- Round trips

struct ROUNDTRIP {
    const char* name;
    BYTES data;
};

class BlockRoundTrip : public BlockChain, public testing::WithParamInterface<ROUNDTRIP> {};

TEST_P(BlockRoundTrip, EveryLevelGivesTheStreamBack)
{
    const BYTES& data = GetParam().data;
    for (DWORD level = 0; level <= 2; ++level) {
        SCOPED_TRACE(level);
        const PACKED packed = PackAtLevel(level, data);
        ASSERT_TRUE(packed.ok);
        EXPECT_EQ(packed.chain.size(), packed.written);
        // The bound must also hold when a method fails to shrink a block, as with the random data.
        EXPECT_LE(packed.written, MaxCompressedSize(static_cast<DWORD>(data.size())));
        // The chain is exactly the input the expansion may take.
        const UNPACKED unpacked = Unpack(packed.chain, NO_BLOCK_LIMIT, packed.written);
        ASSERT_TRUE(unpacked.ok);
        EXPECT_EQ(data.size(), unpacked.written);
        EXPECT_TRUE(unpacked.data == data);
    }
}

BYTES Concatenated(const BYTES& a, const BYTES& b)
{
    BYTES joined = a;
    joined.insert(joined.end(), b.begin(), b.end());
    return joined;
}

// The text lengths lie on and just past the limits of a block: 131072 fills one, 131073 adds a
// block of one byte, and 262144 fills two. In LongRuns the change from 0 to 0xFF at 200000 falls
// inside the second block.
INSTANTIATE_TEST_SUITE_P(Data, BlockRoundTrip,
                         testing::Values(ROUNDTRIP{"OneByte", BYTES(1, 'x')},
                                         ROUNDTRIP{"Text", Text(50000)},
                                         ROUNDTRIP{"Random", Random(70000)},
                                         ROUNDTRIP{"LongRuns", Concatenated(BYTES(200000, 0), BYTES(100000, 0xFF))},
                                         ROUNDTRIP{"RandomThenText", Concatenated(Random(40000), Text(160000))},
                                         ROUNDTRIP{"TextOf32768", Text(32768)},
                                         ROUNDTRIP{"TextOf131072", Text(131072)},
                                         ROUNDTRIP{"TextOf131073", Text(131073)},
                                         ROUNDTRIP{"TextOf262144", Text(262144)}),
                         [](const testing::TestParamInfo<ROUNDTRIP>& info) { return info.param.name; });

TEST_F(BlockChain, EmptyStreamWritesNoBlockAndMovesNothing)
{
    GMEM source;
    GMEM destination;
    ASSERT_TRUE(destination.Write("abc", 3));
    // A value other than 0, so the test notices if written is not set at all.
    DWORD written = 99;
    // Position 1 differs from the current position 3, so a seek made before the check for an empty
    // stream would show up below.
    EXPECT_TRUE(CompressToBlocks(nullptr, source, destination, 0, 1, nullptr, written));
    EXPECT_EQ(0u, written);
    EXPECT_EQ(3u, destination.GetSize());
    EXPECT_EQ(3u, destination.GetPosition());
}

TEST_F(BlockChain, BlocksGoToTheGivenPositionAndAreReadFromTheSourcesPosition)
{
    const BYTES data = Text(20000);
    GMEM source(data.data(), static_cast<DWORD>(data.size()));
    // Packing must ignore this position: the comparison at the end expects the stream from its
    // first byte, not from byte 500.
    ASSERT_TRUE(source.SeekTo(nullptr, 500, REPORT_SILENT));
    GMEM packed;
    ASSERT_TRUE(packed.Write("0123456789", 10));
    DWORD written = 0;
    // Writing at 7 overwrites "789" and leaves the seven bytes before it alone.
    ASSERT_TRUE(CompressToBlocks(nullptr, source, packed, static_cast<DWORD>(data.size()), 7, nullptr, written));
    EXPECT_EQ(7 + written, packed.GetSize());
    EXPECT_EQ(0, memcmp("0123456", packed.DataAt(0), 7));

    // Expansion, unlike packing, starts at the source's current position, so it has to be moved to
    // the first header.
    ASSERT_TRUE(packed.SeekTo(nullptr, 7, REPORT_SILENT));
    GMEM expanded;
    DWORD expandedCount = 0;
    ASSERT_TRUE(DecompressBlocks(nullptr, packed, expanded, nullptr, NO_BLOCK_LIMIT, expandedCount, written));
    EXPECT_TRUE(Contents(expanded) == data);
}

TEST_F(BlockChain, RandomDataAreStoredAsTheyAre)
{
    const BYTES data = Random(5000);
    const PACKED packed = Pack(data);
    ASSERT_TRUE(packed.ok);
    ASSERT_EQ(18u + data.size(), packed.chain.size());
    EXPECT_EQ(BLOCK_STORED, packed.chain[13]);
    EXPECT_TRUE(BYTES(packed.chain.begin() + 18, packed.chain.end()) == data);
}

TEST_F(BlockChain, ExpansionStopsOnceTheMaximumOutputIsWritten)
{
    const BYTES data = Random(300000);
    const PACKED packed = Pack(data);
    ASSERT_TRUE(packed.ok);
    // The limit falls exactly on the end of the second of four blocks, so this is a success with a
    // partial result. A limit inside a block is an error, as the cases of CorruptBlocks show.
    const UNPACKED unpacked = Unpack(packed.chain, 131072 * 2);
    ASSERT_TRUE(unpacked.ok);
    EXPECT_EQ(131072u * 2, unpacked.written);
    EXPECT_TRUE(std::equal(unpacked.data.begin(), unpacked.data.end(), data.begin()));
}

TEST_F(BlockChain, EachThreadHasItsOwnData)
{
    COMPPROCDATA* mine = COMPPROCDATA::Get();
    ASSERT_NE(nullptr, mine);
    EXPECT_EQ(mine, COMPPROCDATA::Get());
    COMPPROCDATA* other = nullptr;
    // The first thread's data still exist while this one runs, so the two addresses cannot be
    // equal by reuse.
    std::thread([&] { other = COMPPROCDATA::Get(); }).join();
    EXPECT_NE(nullptr, other);
    EXPECT_NE(mine, other);
}

// ---- Corrupt chains

BYTES TextChain(DWORD length, DWORD level = 1)
{
    // At the default level 1 the length decides the method: 3000 bytes are imploded and 5000 are
    // deflated.
    const PACKED packed = PackAtLevel(level, Text(length));
    EXPECT_TRUE(packed.ok);
    return packed.chain;
}

// An imploded block (3000 bytes) and a deflated one (5000 bytes).
BYTES ImplodedChain() { return TextChain(3000); }
BYTES DeflatedChain() { return TextChain(5000); }
BYTES StoredChain()
{
    // Random bytes do not shrink, so this is one stored block: a header of 18 bytes and a payload
    // at offsets 18 to 1017.
    const PACKED packed = Pack(Random(1000));
    EXPECT_TRUE(packed.ok);
    return packed.chain;
}

// The payload grown by one byte that is not part of the stream.
BYTES WithTrailingByte(BYTES chain)
{
    chain.push_back(0);
    // The header's length is raised as well, so the chain stays consistent and only the stream
    // inside the payload ends too early.
    SetDwordAt(chain, 8, DwordAt(chain, 8) + 1);
    return chain;
}

// The payload's last byte gone.
BYTES WithTruncatedStream(BYTES chain)
{
    chain.pop_back();
    // Lowered to match, so that the failure comes from the stream and not from a payload length
    // that runs past the data.
    SetDwordAt(chain, 8, DwordAt(chain, 8) - 1);
    return chain;
}

BYTES Flipped(BYTES chain, size_t offset)
{
    // XOR with a non-zero value is sure to change the byte, whatever it was.
    chain[offset] ^= 0x55;
    return chain;
}

// Deflates data with the zip kit directly, past the block packer and its size limit. The kit calls
// back for input and output; the callback captures nothing, so that it can be a plain function
// pointer, and finds its state through the context pointer.
BYTES KitZipped(const BYTES& data)
{
    struct SIDE {
        const BYTES& input;
        size_t position;
        BYTES output;
    } side = {data, 0, BYTES()};
    ZIPKITCALLBACK callback = {sizeof(ZIPKITCALLBACK),
                               [](int request, BYTE* buffer, DWORD* length, void* context) {
                                   SIDE& s = *static_cast<SIDE*>(context);
                                   if (request == ZIPKIT_HAVE_OUTPUT) {
                                       s.output.insert(s.output.end(), buffer, buffer + *length);
                                       return static_cast<int>(ZIPKIT_GO_ON);
                                   }
                                   // Hands over as much as the kit has room for, but no more than
                                   // is left.
                                   const size_t rest = s.input.size() - s.position;
                                   *length = static_cast<DWORD>(std::min<size_t>(*length, rest));
                                   memcpy(buffer, s.input.data() + s.position, *length);
                                   s.position += *length;
                                   // The end is announced together with the last bytes, not by a
                                   // further call without data.
                                   return static_cast<int>(s.position == s.input.size() ? ZIPKIT_LAST_INPUT
                                                                                        : ZIPKIT_GO_ON);
                               },
                               &side};
    const ZIPCMD command = {sizeof(ZIPCMD), ZIPKIT_ZIP_MEMORY, 9, &callback};
    // The kit works through pointers to callback and side, which both live until this call has
    // returned.
    EXPECT_EQ(ZIPKIT_OK, ZipKitZip(command));
    return side.output;
}

BYTES Imploded(const BYTES& data)
{
    BYTES out;
    EXPECT_EQ(DCL_OK, ImplodeBuffer(data.data(), data.size(), 4096, out));
    return out;
}

// Blocks whose stream holds one byte more than a block may.
const BYTES OVERSIZED(MAX_BLOCK_SIZE + 1, 'z');

struct CORRUPTION {
    const char* name;
    // A function and not the bytes themselves, so that the chain is built inside the running test,
    // where its expectations and message boxes count for that test.
    BYTES (*make)();
    DWORD maxOutput;
    DWORD maxInput;
};

class CorruptBlocks : public BlockChain, public testing::WithParamInterface<CORRUPTION> {};

TEST_P(CorruptBlocks, ExpansionFails)
{
    const CORRUPTION& c = GetParam();
    const UNPACKED unpacked = Unpack(c.make(), c.maxOutput, c.maxInput);
    EXPECT_FALSE(unpacked.ok);
    // Each chain fails in its first or second block, so no more than one block can have been
    // written.
    EXPECT_LE(unpacked.written, MAX_BLOCK_SIZE);
    // The reported count must agree with the destination after a failure too.
    EXPECT_EQ(unpacked.data.size(), unpacked.written);
}

const DWORD NONE = NO_BLOCK_LIMIT;

// Each case spoils one property of an otherwise valid chain, or sets a limit that it breaks. The
// output limits 999, 2999 and 4999 are one byte below what their single block expands to. The
// oversized blocks carry correct checksums, so the size alone has to give them away.
INSTANTIATE_TEST_SUITE_P(
    Chains, CorruptBlocks,
    testing::Values(
        CORRUPTION{"StoredPayloadByte", [] { return Flipped(StoredChain(), 18 + 500); }, NONE, NONE},
        CORRUPTION{"StoredCrc", [] { return Flipped(StoredChain(), 4); }, NONE, NONE},
        CORRUPTION{"ImplodedPayloadByte", [] { return Flipped(ImplodedChain(), 18 + 300); }, NONE, NONE},
        CORRUPTION{"DeflatedPayloadByte", [] { return Flipped(DeflatedChain(), 18 + 46 + 300); }, NONE, NONE},
        CORRUPTION{"DeflatedHeaderSignature", [] { return Flipped(DeflatedChain(), 18); }, NONE, NONE},
        CORRUPTION{"UnknownMethod",
                   [] {
                       BYTES chain = StoredChain();
                       chain[13] = 3;
                       return chain;
                   },
                   NONE, NONE},
        CORRUPTION{"PayloadLengthPastTheData",
                   [] {
                       BYTES chain = StoredChain();
                       // One more than the 1000 bytes that follow the header.
                       SetDwordAt(chain, 8, 1001);
                       return chain;
                   },
                   NONE, NONE},
        CORRUPTION{"HugePayloadLength",
                   [] {
                       BYTES chain = DeflatedChain();
                       // Added to the 18 bytes of the header in 32 bits, this length wraps round
                       // to 2, so a bounds check on such a sum would accept it.
                       SetDwordAt(chain, 8, 0xFFFFFFF0);
                       return chain;
                   },
                   NONE, NONE},
        CORRUPTION{"HeaderCutShort",
                   [] {
                       BYTES chain = StoredChain();
                       // One byte less than a header.
                       chain.resize(17);
                       return chain;
                   },
                   NONE, NONE},
        CORRUPTION{"MoreFollowsOnTheLastBlock",
                   [] {
                       BYTES chain = StoredChain();
                       // The block itself is intact; the failure must come from looking for a
                       // second header where the chain ends.
                       chain[14] = 1;
                       return chain;
                   },
                   NONE, NONE},
        CORRUPTION{"ImplodedStreamTruncated", [] { return WithTruncatedStream(ImplodedChain()); }, NONE, NONE},
        CORRUPTION{"DeflatedStreamTruncated", [] { return WithTruncatedStream(DeflatedChain()); }, NONE, NONE},
        CORRUPTION{"DeflatedStreamWithTrailingByte", [] { return WithTrailingByte(DeflatedChain()); }, NONE, NONE},
        CORRUPTION{"StoredBlockPastTheBlockSize",
                   [] { return MakeBlock(BLOCK_STORED, OVERSIZED, CrcOf(OVERSIZED)); }, NONE, NONE},
        CORRUPTION{"ImplodedBlockPastTheBlockSize",
                   [] { return MakeBlock(BLOCK_IMPLODED, Imploded(OVERSIZED), CrcOf(OVERSIZED)); }, NONE, NONE},
        CORRUPTION{"DeflatedBlockPastTheBlockSize",
                   [] { return MakeBlock(BLOCK_DEFLATED, KitZipped(OVERSIZED), CrcOf(OVERSIZED)); }, NONE, NONE},
        CORRUPTION{"StoredPastTheStatedLength", [] { return StoredChain(); }, 999, NONE},
        CORRUPTION{"ImplodedPastTheStatedLength", [] { return ImplodedChain(); }, 2999, NONE},
        CORRUPTION{"DeflatedPastTheStatedLength", [] { return DeflatedChain(); }, 4999, NONE},
        CORRUPTION{"ChainPastTheMaximumInput", [] { return TextChain(200000); }, NONE, 1000},
        CORRUPTION{"BlockPastTheMaximumInput", [] { return DeflatedChain(); }, NONE, 100}),
    [](const testing::TestParamInfo<CORRUPTION>& info) { return info.param.name; });

// The payload must end where its stream ends.
TEST_F(BlockChain, ImplodedStreamWithTrailingByteIsRefused)
{
    // The expanded bytes and their checksum are still right here, so the surplus has to be noticed
    // by comparing the end of the stream with the payload length.
    EXPECT_FALSE(Unpack(WithTrailingByte(ImplodedChain())).ok);
}

// ---- Progress and stops

TEST_F(BlockChain, ProgressNamesTheSourceAndCountsTheBytes)
{
    const BYTES data = Text(100000);
    RECORDINGYIELDER packing;
    const PACKED packed = Pack(data, &packing);
    ASSERT_TRUE(packed.ok);
    ASSERT_FALSE(packing.lines[2].empty());
    EXPECT_EQ("Data", packing.lines[2].back());
    STR count;
    FormatByteCount(100000, count, true);
    // The first text has no count yet; the final one must show the full 100000 bytes, over both
    // blocks.
    EXPECT_EQ("Packing", packing.lines[4].front());
    EXPECT_EQ(std::string("Packing ") + static_cast<LPCSTR>(count), packing.lines[4].back());

    RECORDINGYIELDER unpacking;
    ASSERT_TRUE(Unpack(packed.chain, NO_BLOCK_LIMIT, NO_BLOCK_LIMIT, &unpacking).ok);
    EXPECT_EQ("Data", unpacking.lines[2].back());
    EXPECT_EQ("Unpacking", unpacking.lines[4].front());
    // Unpacking counts the bytes read from the chain, headers included, and not the bytes it
    // writes.
    FormatByteCount(static_cast<double>(packed.chain.size()), count, true);
    EXPECT_EQ(std::string("Unpacking ") + static_cast<LPCSTR>(count), unpacking.lines[4].back());
}

TEST_F(BlockChain, ShowBlockProgressAnswersTheYielder)
{
    // Without a yielder nobody can ask for a stop, so the answer is to go on.
    EXPECT_TRUE(ShowBlockProgress("name", nullptr, false));
    RECORDINGYIELDER going;
    EXPECT_TRUE(ShowBlockProgress("name", &going, true));
    // Refuses at its first poll, and that answer must come back to the caller.
    RECORDINGYIELDER stopping(1);
    EXPECT_FALSE(ShowBlockProgress("name", &stopping, false));
}

struct STOPCASE {
    const char* name;
    DWORD level;
    BYTES data;
};

class StoppedBlocks : public BlockChain, public testing::WithParamInterface<STOPCASE> {};

// Whatever poll answers stop, the operation fails: a compressor whose input
// was cut short by the stop must not leave a shorter block behind as a
// success.
TEST_P(StoppedBlocks, AStopAtAnyPollFailsTheOperation)
{
    const STOPCASE& c = GetParam();
    // The setting outlives the thread below, and the packings in it share the level read by the
    // first one.
    LEVELSETTING setting(c.level);
    std::thread([&] {
        // A first run without a stop finds out how many polls there are; the loop then repeats the
        // operation once for each, stopping at that one.
        RECORDINGYIELDER counting;
        const PACKED packed = Pack(c.data, &counting);
        ASSERT_TRUE(packed.ok);
        // Makes sure the loop below covers several stops and does not pass for want of polls.
        ASSERT_GT(counting.polls, 2);
        for (int stopAt = 1; stopAt <= counting.polls; ++stopAt) {
            RECORDINGYIELDER stopping(stopAt);
            EXPECT_FALSE(Pack(c.data, &stopping).ok) << "packing stopped at poll " << stopAt;
        }

        // Expansion polls a different number of times, so it is counted separately.
        RECORDINGYIELDER countingExpansion;
        ASSERT_TRUE(Unpack(packed.chain, NO_BLOCK_LIMIT, NO_BLOCK_LIMIT, &countingExpansion).ok);
        for (int stopAt = 1; stopAt <= countingExpansion.polls; ++stopAt) {
            RECORDINGYIELDER stopping(stopAt);
            EXPECT_FALSE(Unpack(packed.chain, NO_BLOCK_LIMIT, NO_BLOCK_LIMIT, &stopping).ok)
                << "unpacking stopped at poll " << stopAt;
        }
    }).join();
}

// The level and length select the method: 9000 bytes are within level 0's range for imploding, and
// 140000 at level 2 are cut into 131072 and 8928, both long enough to be deflated. The random
// 70000 are stored as 65536 and 4464, so two of the cases also stop between blocks.
INSTANTIATE_TEST_SUITE_P(Methods, StoppedBlocks,
                         testing::Values(STOPCASE{"Imploded", 0, Text(9000)},
                                         STOPCASE{"Deflated", 2, Text(140000)},
                                         STOPCASE{"Stored", 1, Random(70000)}),
                         [](const testing::TestParamInfo<STOPCASE>& info) { return info.param.name; });

} // namespace
