/*
 * Tests the compressor and decompressor against each other, against packed streams written out by
 * hand, and against streams that StreamWriter encodes token by token. Generators with fixed seeds
 * supply random, wordy and repetitive data, which Imploded and Exploded pass through the buffer
 * calls while checking the result code. Trickle and PIECES serve the callback calls instead, with
 * input cut into small pieces, to show that the piece size doesn't affect the outcome. Further
 * tests feed corrupt, cut and random input and check the error code and the bound on the output.
 */
#include "dcl/dcl.h"

#include "dcl/codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes RandomBytes(size_t size, uint32_t seed)
{
    // The seed alone decides the sequence, which the standard fixes for mt19937, so a failure can
    // be repeated.
    std::mt19937 random(seed);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

// Words of a small vocabulary, the first ones far more often: text with
// many short and some long repeats.
Bytes Text(size_t size, uint32_t seed)
{
    static const char* const kWords[] = {
        "the", "of", "and", "to", "in", "a", "is", "that", "for", "it", "as", "was",
        "with", "be", "by", "on", "not", "he", "this", "are", "or", "his", "from",
        "package", "install", "file", "folder", "registry", "setup", "program",
        "compression", "dictionary", "window", "service", "version", "update",
    };
    const size_t count = sizeof kWords / sizeof kWords[0];
    std::mt19937 random(seed);
    std::string text;
    while (text.size() < size) {
        const size_t a = random() % count, b = random() % count;
        // The lower of two draws is taken, which favours the front of the list: of the 36 * 36
        // pairs, 71 give the first word and one gives the last.
        text += kWords[a < b ? a : b];
        text += random() % 11 == 0 ? ".\r\n" : " ";
    }
    return Bytes(text.begin(), text.begin() + size);
}

// Runs of one byte of random lengths up to 2000.
Bytes Runs(size_t size, uint32_t seed)
{
    std::mt19937 random(seed);
    Bytes bytes;
    while (bytes.size() < size)
        bytes.insert(bytes.end(), 1 + random() % 2000, static_cast<unsigned char>(random() % 4));
    bytes.resize(size);
    return bytes;
}

Bytes Imploded(const Bytes& data, unsigned dictSize)
{
    Bytes packed;
    EXPECT_EQ(DCL_OK, ImplodeBuffer(data.data(), data.size(), dictSize, packed));
    return packed;
}

Bytes Exploded(const Bytes& packed, unsigned expected = DCL_OK)
{
    Bytes data;
    EXPECT_EQ(expected, ExplodeBuffer(packed.data(), packed.size(), data));
    return data;
}

std::string AsString(const Bytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(DclExplode, ReadsThePublicVector)
{
    EXPECT_EQ("AIAIAIAIAIAIA", AsString(Exploded({0x00, 0x04, 0x82, 0x24, 0x25, 0x8f, 0x80, 0x7f})));
}

// Built by hand from the literal code table: "Hello, " as ASCII literals, a
// copy of 5 from 7 back, then "!" and bytes of the longest literal codes.
TEST(DclExplode, ReadsAsciiModeLiterals)
{
    const Bytes packed = {0x01, 0x04, 0x50, 0x6c, 0xd3, 0xd4, 0xf1, 0x7d, 0x6f, 0xa0, 0x04,
                          0x49, 0x40, 0x12, 0x90, 0x00, 0xd4, 0x00, 0x40, 0xc0, 0x3f};
    // The length is given because the text holds a NUL: 13 characters and 5 more bytes.
    EXPECT_EQ(std::string("Hello, Hello!\x00\x1a\x80\xe1\xff", 18), AsString(Exploded(packed)));
}

// Writes a stream token by token with the code tables, for streams implode
// never makes (ASCII literals, copies from before the start), and keeps the
// bytes they stand for.
class StreamWriter {
public:
    StreamWriter(unsigned mode, unsigned dictBits) : mode_(mode), dictBits_(dictBits)
    {
        packed_ = {static_cast<unsigned char>(mode), static_cast<unsigned char>(dictBits)};
    }

    // A 0 bit announces a literal. Binary mode follows it with the raw 8 bits, the other mode with
    // a code of varying size.
    void Literal(unsigned char byte)
    {
        static constexpr auto kCodes = dcl::MakeStreamCodes(dcl::kLiteralBits);
        Put(0, 1);
        if (mode_ == DCL_BINARY)
            Put(byte, 8);
        else
            Put(kCodes.code[byte], kCodes.bits[byte]);
        data_.push_back(byte);
    }

    // distance may reach before the start: the bytes are then left out.
    void Copy(unsigned length, unsigned distance)
    {
        static constexpr auto kCodes = dcl::MakeStreamCodes(dcl::kDistanceBits);
        PutLength(length);
        // The shortest copies keep a fixed number of low distance bits, longer ones as many as the
        // dictionary has. With 6 bits and distance 100, back is 99: the upper part 1 goes out as a
        // code, the lower 35 as plain bits.
        const unsigned lowBits = length == dcl::kMinLength ? dcl::kShortLowBits : dictBits_;
        const unsigned back = distance - 1;
        Put(kCodes.code[back >> lowBits], kCodes.bits[back >> lowBits]);
        Put(back & ((1u << lowBits) - 1), lowBits);
        // Byte by byte, since a copy may overlap its own output: distance 1 repeats the last byte.
        // A distance beyond data_ ends the loop on its first check, so such a copy adds nothing at
        // all.
        for (unsigned i = 0; i < length && distance <= data_.size(); ++i)
            data_.push_back(data_[data_.size() - distance]);
    }

    // Call it once, after the last token: it writes the end code, which is coded as a length, and
    // flushes the bits left over, with zeros above them.
    Bytes End()
    {
        PutLength(dcl::kEndLength);
        if (count_ > 0)
            packed_.push_back(static_cast<unsigned char>(bits_));
        return packed_;
    }

    const Bytes& Data() const { return data_; }

private:
    void PutLength(unsigned length)
    {
        static constexpr auto kCodes = dcl::MakeStreamCodes(dcl::kLengthBits);
        unsigned symbol = dcl::kLengthSymbols - 1;
        while (dcl::kLengthBase[symbol] > length)
            --symbol;
        Put(1, 1);
        Put(kCodes.code[symbol], kCodes.bits[symbol]);
        Put(length - dcl::kLengthBase[symbol], dcl::kLengthExtra[symbol]);
    }

    // Bits fill each byte from the lowest up, and fewer than 8 wait in bits_ between calls, so 24
    // more still fit. The argument must be zero above count or it would spoil the next token. In
    // binary mode, literal 0x41 at the start puts a 0 bit and then 0x41, giving the byte 0x82 and
    // one waiting 0 bit.
    void Put(uint32_t bits, unsigned count)
    {
        bits_ |= bits << count_;
        count_ += count;
        for (; count_ >= 8; count_ -= 8, bits_ >>= 8)
            packed_.push_back(static_cast<unsigned char>(bits_));
    }

    unsigned mode_;
    unsigned dictBits_;
    Bytes packed_;
    Bytes data_;
    uint32_t bits_ = 0;
    unsigned count_ = 0;
};

// Long streams of random tokens: every literal code, every length and
// distance, in both modes.
TEST(DclExplode, ReadsLongStreamsOfEveryToken)
{
    for (unsigned mode : {DCL_BINARY, DCL_ASCII}) {
        SCOPED_TRACE(mode);
        std::mt19937 random(mode);
        StreamWriter writer(mode, 6);
        // One byte of output must exist before the first copy, or the remainder below would be
        // taken by zero.
        writer.Literal(0);
        for (unsigned token = 0; token < 20000; ++token) {
            const unsigned size = static_cast<unsigned>(writer.Data().size());
            if (random() % 2 == 0) {
                writer.Literal(static_cast<unsigned char>(random()));
                continue;
            }
            const unsigned length =
                dcl::kMinLength +
                (random() % 3 == 0 ? random() % (dcl::kMaxLength - 1) : random() % 16);
            // The shortest copies have fewer distance bits, so their reach is smaller. The
            // distance is also held to the output so far, so no copy starts before the first byte.
            const unsigned reach = length == dcl::kMinLength ? dcl::kMaxShortDistance
                                                             : dcl::kMaxDictSize;
            writer.Copy(length, 1 + random() % std::min(size, reach));
        }
        EXPECT_EQ(writer.Data(), Exploded(writer.End()));
    }
}

// A copy from just before the start after many literals fails, with the
// literals handed on; one from the first byte is taken.
TEST(DclExplode, RefusesACopyFromBeforeTheStartLateInTheStream)
{
    for (unsigned back : {0, 1}) {
        SCOPED_TRACE(back);
        StreamWriter writer(DCL_BINARY, 4);
        for (unsigned i = 0; i < 100; ++i)
            writer.Literal(static_cast<unsigned char>('a' + i % 26));
        // Saved before the copy and the z literals, since those must not appear in the output when
        // the copy is refused.
        const Bytes literals = writer.Data();
        // After 100 bytes, distance 100 is the first byte and 101 is one before it.
        writer.Copy(20, 100 + back);
        for (unsigned i = 0; i < 100; ++i)
            writer.Literal('z');
        const Bytes packed = writer.End();
        if (back == 0)
            EXPECT_EQ(writer.Data(), Exploded(packed));
        else
            EXPECT_EQ(literals, Exploded(packed, DCL_BAD_DATA));
    }
}

TEST(DclImplode, RoundTripsEveryKindAndSize)
{
    struct Kind {
        const char* name;
        Bytes (*make)(size_t, uint32_t);
    };
    const Kind kinds[] = {{"random", RandomBytes}, {"text", Text}, {"runs", Runs}};
    // Sizes sit around each dictionary size and twice the largest; 519 is one more than the
    // longest copy.
    const size_t sizes[] = {0,    1,    2,    3,    519,  1023, 1024, 1025, 2047,
                            2048, 2049, 4095, 4096, 4097, 8191, 8192, 8711, 70000};
    const unsigned dictSizes[] = {1024, 2048, 4096};
    const unsigned char dictBytes[] = {4, 5, 6};
    for (const Kind& kind : kinds) {
        for (size_t size : sizes) {
            const Bytes data = kind.make(size, static_cast<uint32_t>(size));
            for (unsigned d = 0; d < 3; ++d) {
                SCOPED_TRACE(std::string(kind.name) + " " + std::to_string(size) + " bytes, dictionary " +
                             std::to_string(dictSizes[d]));
                const Bytes packed = Imploded(data, dictSizes[d]);
                ASSERT_GE(packed.size(), 4u);
                EXPECT_EQ(DCL_BINARY, packed[0]);
                EXPECT_EQ(dictBytes[d], packed[1]);
                EXPECT_EQ(data, Exploded(packed));
            }
        }
    }
}

// A block repeated from exactly the dictionary size back is found as copies;
// from one byte further it is out of reach and stays literals (but for the
// odd chance match of random bytes).
TEST(DclImplode, FindsCopiesAcrossTheWholeDictionary)
{
    for (unsigned dictSize : {1024u, 2048u, 4096u}) {
        SCOPED_TRACE(dictSize);
        const Bytes block = RandomBytes(dictSize, dictSize);
        Bytes reach = block;
        reach.insert(reach.end(), block.begin(), block.end());
        // Random bytes don't shrink: each literal takes 9 bits, so 1024 bytes need 1152. The
        // repeated block may add less than 64 to that.
        const size_t literals = dictSize * 9 / 8;
        EXPECT_LT(Imploded(reach, dictSize).size(), literals + 64);

        Bytes beyond = RandomBytes(dictSize + 1, dictSize);
        beyond.insert(beyond.end(), beyond.begin(), beyond.end());
        EXPECT_GT(Imploded(beyond, dictSize).size(), 2 * literals - 64);
    }
}

// 100,000 equal bytes: a literal, then copies of the longest length, 518,
// of 24 bits each.
TEST(DclImplode, UsesTheLongestCopies)
{
    const Bytes zeros(100000, 0);
    const Bytes packed = Imploded(zeros, 4096);
    // The bound is 591: the division gives 193 copies of 3 bytes, or 579, and 12 more for the
    // header, the first literal, the end code and the remainder.
    EXPECT_LE(packed.size(), 2 + 2 + 100000 / 518 * 3 + 8);
    EXPECT_EQ(zeros, Exploded(packed));
}

// Callbacks that give and take a few bytes at a time.
struct Trickle {
    Bytes in;
    size_t pos = 0;
    unsigned step = 0;
    Bytes out;
};

unsigned TrickleRead(char* buffer, unsigned size, void* param)
{
    Trickle& t = *static_cast<Trickle*>(param);
    // Gives 1 to 13 bytes in turn, cut to the room and the input left, so that 0 comes back once
    // the input is used up and marks its end.
    size_t count = 1 + t.step++ % 13;
    count = std::min({count, static_cast<size_t>(size), t.in.size() - t.pos});
    std::memcpy(buffer, t.in.data() + t.pos, count);
    t.pos += count;
    return static_cast<unsigned>(count);
}

void TrickleWrite(const char* buffer, unsigned size, void* param)
{
    Trickle& t = *static_cast<Trickle*>(param);
    t.out.insert(t.out.end(), buffer, buffer + size);
}

TEST(DclImplode, StreamsThroughShortReads)
{
    const Bytes data = Text(20000, 7);
    std::vector<char> implodeWork(DCL_IMPLODE_WORK_SIZE, '\xCC');
    Trickle packing;
    packing.in = data;
    // An odd address: the work area may have any alignment.
    ASSERT_EQ(DCL_OK, Implode(TrickleRead, TrickleWrite, implodeWork.data() + 1, &packing,
                              DCL_BINARY, 4096));
    EXPECT_EQ(Imploded(data, 4096), packing.out);

    // The fill isn't zero, so a decoder that relied on a cleared work area could fail here. The
    // extra byte makes room for the start at offset 1.
    std::vector<char> explodeWork(DCL_EXPLODE_WORK_SIZE + 1, '\xCC');
    Trickle unpacking;
    unpacking.in = packing.out;
    ASSERT_EQ(DCL_OK, Explode(TrickleRead, TrickleWrite, explodeWork.data() + 1, &unpacking));
    EXPECT_EQ(data, unpacking.out);
}

TEST(DclImplode, RefusesOtherModesAndSizes)
{
    const struct {
        unsigned mode, dictSize, result;
    } cases[] = {
        {DCL_BINARY, 512, DCL_INVALID_DICTSIZE},
        {DCL_BINARY, 3000, DCL_INVALID_DICTSIZE},
        {DCL_BINARY, 8192, DCL_INVALID_DICTSIZE},
        {DCL_ASCII, 4096, DCL_INVALID_MODE},
        {7, 1024, DCL_INVALID_MODE},
    };
    std::vector<char> work(DCL_IMPLODE_WORK_SIZE);
    for (const auto& c : cases) {
        Trickle t;
        t.in = Text(100, 1);
        EXPECT_EQ(c.result, Implode(TrickleRead, TrickleWrite, work.data(), &t, c.mode, c.dictSize));
        EXPECT_TRUE(t.out.empty());
    }
}

TEST(DclImplode, ChoosesTheDictionaryByLength)
{
    const struct {
        unsigned long length;
        unsigned dictSize;
    } cases[] = {{0, 1024}, {2047, 1024}, {2048, 2048}, {4095, 2048}, {4096, 4096}, {131072, 4096}};
    for (const auto& c : cases)
        EXPECT_EQ(c.dictSize, ImplodeDictSize(c.length)) << c.length;
}

TEST(DclExplode, RefusesCorruptStreams)
{
    const struct {
        const char* name;
        Bytes packed;
        unsigned result;
    } cases[] = {
        {"empty", {}, DCL_TRUNCATED},
        {"header cut", {0x00}, DCL_TRUNCATED},
        {"header only", {0x00, 0x04}, DCL_TRUNCATED},
        {"mode 2", {0x02, 0x04, 0x00, 0xFF}, DCL_INVALID_MODE},
        {"dictionary 3", {0x00, 0x03, 0x00, 0xFF}, DCL_INVALID_DICTSIZE},
        {"dictionary 7", {0x00, 0x07, 0x00, 0xFF}, DCL_INVALID_DICTSIZE},
        // 1 | 11 length 3 | 11 distance code 0 | 0000: a copy from 1 back,
        // before any output.
        {"copy before start", {0x00, 0x04, 0x1F, 0x00}, DCL_BAD_DATA},
        // 0 | "A", then 1 | 11 | 11 | 1000: a copy from 2 back.
        {"copy past the start", {0x00, 0x04, 0x82, 0x7E, 0x00}, DCL_BAD_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Exploded(c.packed, c.result);
    }
}

TEST(DclExplode, FailsOnEveryTruncation)
{
    const Bytes packed = Imploded(Text(3000, 3), 2048);
    // From no input at all up to one byte short; even that cuts into the end code, so no prefix
    // may pass for a whole stream.
    for (size_t size = 0; size < packed.size(); ++size) {
        Bytes data;
        EXPECT_EQ(DCL_TRUNCATED, ExplodeBuffer(packed.data(), size, data)) << size;
    }
}

// The limit is met by a literal (random data) and inside a copy (runs).
TEST(DclExplode, StopsAtTheOutputLimit)
{
    for (const Bytes& data : {RandomBytes(5000, 9), Runs(50000, 9)}) {
        const Bytes packed = Imploded(data, 4096);
        Bytes out;
        EXPECT_EQ(DCL_OK, ExplodeBuffer(packed.data(), packed.size(), out, data.size()));
        // One byte less is too little, while the exact size above is enough. out still holds the
        // full data from that call, so ExplodeBuffer has to start it afresh for the next check to
        // hold.
        EXPECT_EQ(DCL_OUTPUT_LIMIT, ExplodeBuffer(packed.data(), packed.size(), out, data.size() - 1));
        EXPECT_LT(out.size(), data.size());
    }
}

// Random bits behind valid headers: any result, but always an end, and never
// more output than allowed.
TEST(DclExplode, SurvivesGarbage)
{
    const unsigned long limit = 131072;
    std::mt19937 random(42);
    for (unsigned round = 0; round < 600; ++round) {
        Bytes packed = RandomBytes(random() % 3000, round);
        if (packed.size() >= 2) {
            // Over the 600 rounds both modes pair with the three dictionary sizes in all 6 ways,
            // so decoding gets past the header. Inputs under two bytes stay as they are.
            packed[0] = static_cast<unsigned char>(round % 2);
            packed[1] = static_cast<unsigned char>(4 + round % 3);
        }
        Bytes out;
        const unsigned result = ExplodeBuffer(packed.data(), packed.size(), out, limit);
        EXPECT_TRUE(result == DCL_OK || result == DCL_BAD_DATA || result == DCL_TRUNCATED ||
                    result == DCL_OUTPUT_LIMIT)
            << result;
        EXPECT_LE(out.size(), limit);
    }
}

}  // namespace

namespace {

// Input for ReadPieces: data isn't owned and must outlive the reads, at counts the bytes handed
// out so far, piece caps a single read.
struct PIECES {
    const Bytes* data;
    size_t at;
    size_t piece;
};

unsigned ReadPieces(char* buffer, unsigned size, void* param)
{
    PIECES& in = *static_cast<PIECES*>(param);
    const size_t count = std::min({static_cast<size_t>(size), in.piece, in.data->size() - in.at});
    std::memcpy(buffer, in.data->data() + in.at, count);
    in.at += count;
    return static_cast<unsigned>(count);
}

void DiscardOutput(const char*, unsigned, void*) {}

// What read delivered after the end code, whatever the pieces it came in.
TEST(DclExplode, TellsTheInputLeftAfterTheEndCode)
{
    const Bytes packed = Imploded(Text(5000, 3), 4096);
    std::vector<unsigned char> work(DCL_EXPLODE_WORK_SIZE);
    for (size_t trailing : {0, 1, 3, 4, 9}) {
        Bytes input(packed);
        input.insert(input.end(), trailing, 0x5A);
        for (size_t piece : {1, 3, 7, 4096}) {
            PIECES in{&input, 0, piece};
            unsigned long unused = 99;
            ASSERT_EQ(DCL_OK, Explode(ReadPieces, DiscardOutput, work.data(), &in, DCL_NO_LIMIT, &unused));
            // at counts what was delivered and unused what was left of it, so the difference is
            // what the stream itself took. With 9 trailing bytes and one read that delivers them
            // all, unused must be 9; with pieces of 1 it may be less.
            EXPECT_EQ(packed.size(), in.at - unused) << "trailing " << trailing << ", pieces of " << piece;
        }
    }
}

} // namespace
