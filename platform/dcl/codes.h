// The fixed code tables of the imploded stream, shared by implode and explode.
//
// Stream layout:
//
//   byte 0     literal mode: 0 binary (a literal is its 8 bits as they are),
//              1 ASCII (a literal is a code of the literal table below)
//   byte 1     dictionary: 4 = 1024 bytes, 5 = 2048, 6 = 4096 (log2 size - 6)
//   byte 2...  tokens, packed least significant bit first:
//
//     0  literal                     a byte of output
//     1  length code  [extra bits]   a copy of length bytes from distance back;
//        distance code  low bits     length 519 ends the stream (no distance)
//
// A field of n plain bits (extra bits, low bits, a binary literal) is sent
// least significant bit first. The codes are canonical prefix codes given by
// their bit lengths (shorter codes first, symbols of one length in order);
// each is sent first bit first with every bit complemented. The tables below
// keep the bit lengths; the helpers at the end turn them into the bits that
// stand in the stream, read as a number least significant bit first.
//
// Length: code, then extra bits added to the base.
//
//   symbol  0  1  2  3  4  5  6  7  8   9  10  11  12  13   14   15
//   base    2  3  4  5  6  7  8  9 10  12  16  24  40  72  136  264
//   extra   0  0  0  0  0  0  0  0  1   2   3   4   5   6    7    8
//   bits    3  2  3  3  4  4  4  5  5   5   5   6   6   6    7    7
//
//   stream  101 11 100 011 0101 0100 0011 00101 00100 00011 00010 000011
//   (first  000010 000001 0000001 0000000
//    bit first)
//
// Distance: code for the high bits of distance - 1, then its low bits: 2
// bits after a length of 2 (so such copies reach 256 bytes back), else 4, 5
// or 6 bits by the dictionary size.
//
//   symbol  0    1-2   3-6   7-21   22-47   48-63
//   bits    2    4     5     6      7       8
#ifndef PLATFORM_DCL_CODES_H
#define PLATFORM_DCL_CODES_H

#include <cstddef>
#include <cstdint>

namespace dcl {

const unsigned kMinLength = 2;
const unsigned kMaxLength = 518;
const unsigned kEndLength = 519;
const unsigned kMaxDictBits = 6;
const unsigned kMaxDictSize = 4096;
// Copies of length 2 carry 2 low distance bits.
const unsigned kShortLowBits = 2;
const unsigned kMaxShortDistance = 256;

const unsigned kLengthSymbols = 16;
const unsigned kDistanceSymbols = 64;
const unsigned kLiteralSymbols = 256;

inline constexpr uint16_t kLengthBase[kLengthSymbols] = {
    2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 16, 24, 40, 72, 136, 264,
};
inline constexpr uint8_t kLengthExtra[kLengthSymbols] = {
    0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8,
};
inline constexpr uint8_t kLengthBits[kLengthSymbols] = {
    3, 2, 3, 3, 4, 4, 4, 5, 5, 5, 5, 6, 6, 6, 7, 7,
};

inline constexpr uint8_t kDistanceBits[kDistanceSymbols] = {
    2, 4, 4, 5, 5, 5, 5, 6, 6, 6, 6, 6, 6, 6, 6, 6,
    6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,
    8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8,
};

// ASCII literal code: bit length by byte value, a row per high nibble.
//                                   x0 x1 x2 x3 x4 x5 x6 x7 x8 x9 xA xB xC xD xE xF
inline constexpr uint8_t kLiteralBits[kLiteralSymbols] = {
    /* 0x */ 11, 12, 12, 12, 12, 12, 12, 12, 12,  8,  7, 12, 12,  7, 12, 12,
    /* 1x */ 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 13, 12, 12, 12, 12, 12,
    /* 2x */  4, 10,  8, 12, 10, 12, 10,  8,  7,  7,  8,  9,  7,  6,  7,  8,
    /* 3x */  7,  6,  7,  7,  7,  7,  8,  7,  7,  8,  8, 12, 11,  7,  9, 11,
    /* 4x */ 12,  6,  7,  6,  6,  5,  7,  8,  8,  6, 11,  9,  6,  7,  6,  6,
    /* 5x */  7, 11,  6,  6,  6,  7,  9,  8,  9,  9, 11,  8, 11,  9, 12,  8,
    /* 6x */ 12,  5,  6,  6,  6,  5,  6,  6,  6,  5, 11,  7,  5,  6,  5,  5,
    /* 7x */  6, 10,  5,  5,  5,  5,  8,  7,  8,  8, 10, 11, 11, 12, 12, 12,
    /* 8x */ 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    /* 9x */ 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    /* Ax */ 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
    /* Bx */ 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    /* Cx */ 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    /* Dx */ 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    /* Ex */ 13, 12, 13, 13, 13, 12, 13, 13, 13, 12, 13, 13, 13, 13, 12, 13,
    /* Fx */ 13, 13, 12, 12, 12, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13, 13,
};

// The bits of each symbol's code as they stand in the stream, read least
// significant bit first, and their number.
template <size_t N>
struct StreamCodes {
    uint16_t code[N];
    uint8_t bits[N];
};

const unsigned kMaxCodeBits = 13;

template <size_t N>
constexpr StreamCodes<N> MakeStreamCodes(const uint8_t (&bits)[N])
{
    unsigned count[kMaxCodeBits + 1] = {};
    for (size_t s = 0; s < N; ++s)
        ++count[bits[s]];
    unsigned next[kMaxCodeBits + 1] = {};
    unsigned code = 0;
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
        code = (code + count[len - 1]) << 1;
        next[len] = code;
    }

    StreamCodes<N> result = {};
    for (size_t s = 0; s < N; ++s) {
        const unsigned len = bits[s];
        const unsigned canonical = next[len]++;
        // Complemented and sent first bit first: the stream holds the
        // complement with its bit order reversed.
        unsigned stream = 0;
        for (unsigned i = 0; i < len; ++i)
            stream |= ((~canonical >> (len - 1 - i)) & 1u) << i;
        result.code[s] = static_cast<uint16_t>(stream);
        result.bits[s] = static_cast<uint8_t>(len);
    }
    return result;
}

// Lookup by the next maxBits bits of the stream: symbol | bit length << 9.
// A zero entry would be a hole of the code; the codes above have none.
template <unsigned MaxBits>
struct DecodeTable {
    uint16_t entry[1u << MaxBits];
};

const unsigned kEntrySymbolMask = 0x1FF;
const unsigned kEntryLengthShift = 9;

template <unsigned MaxBits, size_t N>
constexpr DecodeTable<MaxBits> MakeDecodeTable(const uint8_t (&bits)[N])
{
    const StreamCodes<N> codes = MakeStreamCodes(bits);
    DecodeTable<MaxBits> table = {};
    for (size_t s = 0; s < N; ++s) {
        const unsigned len = codes.bits[s];
        for (unsigned rest = 0; rest < (1u << (MaxBits - len)); ++rest) {
            const unsigned index = codes.code[s] | (rest << len);
            table.entry[index] = static_cast<uint16_t>(s | (len << kEntryLengthShift));
        }
    }
    return table;
}

// True when the bit lengths make a prefix code that leaves no bit pattern
// unused, so a table lookup always finds a symbol.
template <size_t N>
constexpr bool IsCompleteCode(const uint8_t (&bits)[N])
{
    uint32_t space = 0;
    for (size_t s = 0; s < N; ++s)
        space += 1u << (kMaxCodeBits - bits[s]);
    return space == (1u << kMaxCodeBits);
}

static_assert(IsCompleteCode(kLengthBits), "length code has holes");
static_assert(IsCompleteCode(kDistanceBits), "distance code has holes");
static_assert(IsCompleteCode(kLiteralBits), "literal code has holes");

}  // namespace dcl

#endif
