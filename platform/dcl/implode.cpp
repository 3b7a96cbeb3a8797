// Implode in binary mode: LZ77 over the whole dictionary with hash chains
// of three bytes, searched to a bounded depth, copies of two bytes from the
// latest position of their pair, and a one-byte lazy look; written with the
// fixed codes of codes.h.
#include "dcl/dcl.h"

#include "dcl/codes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace dcl;

// The window keeps a whole dictionary behind the position after each slide,
// plus a slide's worth of new input and the lookahead of the lazy look: the
// longest copy starting one byte further on.
const unsigned kSlide = kMaxDictSize;
const unsigned kLookahead = kMaxLength + 1;
const unsigned kWindowSize = kMaxDictSize + kSlide + kLookahead;
const unsigned kHashBits = 11;
const unsigned kHashSize = 1u << kHashBits;
const unsigned kOutSize = 1024;
// Bounds of the search, where longer searches rarely find better copies.
// A copy this long is taken without the lazy look.
const unsigned kLazyLimit = 16;
// Chain entries looked at for one position.
const unsigned kMaxChain = 32;
// A copy this long gets a quarter of kMaxChain for the lazy look.
const unsigned kGoodLength = 4;
// A copy this long ends the search.
const unsigned kNiceLength = 64;

// Token bits for each length 2..519, read least significant bit first:
// flag bit 1, the length code, its extra bits.
struct LengthTokens {
    uint32_t bits[kEndLength + 1];
    uint8_t count[kEndLength + 1];
};

constexpr LengthTokens MakeLengthTokens()
{
    const StreamCodes<kLengthSymbols> codes = MakeStreamCodes(kLengthBits);
    LengthTokens tokens = {};
    for (unsigned s = 0; s < kLengthSymbols; ++s) {
        for (unsigned extra = 0; extra < (1u << kLengthExtra[s]); ++extra) {
            const unsigned length = kLengthBase[s] + extra;
            tokens.bits[length] = 1u | codes.code[s] << 1 | extra << (1 + codes.bits[s]);
            tokens.count[length] = static_cast<uint8_t>(1 + codes.bits[s] + kLengthExtra[s]);
        }
    }
    return tokens;
}

constexpr LengthTokens kLengthTokens = MakeLengthTokens();
constexpr StreamCodes<kDistanceSymbols> kDistanceCodes = MakeStreamCodes(kDistanceBits);

struct Match {
    unsigned length;
    unsigned distance;
};

struct ImplodeState {
    DCL_READ read;
    DCL_WRITE write;
    void* param;
    unsigned dictSize;
    unsigned dictBits;
    unsigned pos;     // next byte to code
    unsigned hashed;  // bytes before this one are in the hash chains
    unsigned filled;  // bytes of input in the window
    bool ended;       // read gave 0
    uint32_t bitBuffer;
    unsigned bitCount;
    unsigned outCount;
    // Chains of earlier positions with the same hash of three bytes, nearest
    // first, as position + 1 (0 ends a chain).
    uint16_t head[kHashSize];
    // The latest position + 1 of each hash of two bytes. A copy of two is
    // taken only when there is no longer one and reaches only
    // kMaxShortDistance back, where the latest is the one to take.
    uint16_t lastPair[kHashSize];
    uint16_t prev[kWindowSize];
    uint8_t window[kWindowSize];
    uint8_t out[kOutSize];
};

static_assert(sizeof(ImplodeState) + alignof(ImplodeState) - 1 <= DCL_IMPLODE_WORK_SIZE,
              "implode state does not fit the work area");

unsigned DictBits(unsigned dictSize)
{
    switch (dictSize) {
    case 1024: return 4;
    case 2048: return 5;
    case 4096: return 6;
    default: return 0;
    }
}

// ---- output ----

void PutByte(ImplodeState& s, unsigned byte)
{
    s.out[s.outCount++] = static_cast<uint8_t>(byte);
    if (s.outCount == kOutSize) {
        s.write(reinterpret_cast<const char*>(s.out), kOutSize, s.param);
        s.outCount = 0;
    }
}

// count <= 24: with at most 7 bits waiting the buffer never overflows.
void PutBits(ImplodeState& s, uint32_t bits, unsigned count)
{
    s.bitBuffer |= bits << s.bitCount;
    s.bitCount += count;
    while (s.bitCount >= 8) {
        PutByte(s, s.bitBuffer & 0xFF);
        s.bitBuffer >>= 8;
        s.bitCount -= 8;
    }
}

// Flag bit 0, then the byte.
void PutLiteral(ImplodeState& s, unsigned byte)
{
    PutBits(s, byte << 1, 9);
}

// Length token, then the distance code and its low bits.
void PutCopy(ImplodeState& s, const Match& m)
{
    PutBits(s, kLengthTokens.bits[m.length], kLengthTokens.count[m.length]);
    const unsigned lowBits = m.length == kMinLength ? kShortLowBits : s.dictBits;
    const unsigned back = m.distance - 1;
    const unsigned symbol = back >> lowBits;
    const unsigned low = back & ((1u << lowBits) - 1);
    PutBits(s, kDistanceCodes.code[symbol] | low << kDistanceCodes.bits[symbol],
            kDistanceCodes.bits[symbol] + lowBits);
}

// The end code, the last partial byte padded with zero bits, and the rest of
// the output buffer.
void PutEnd(ImplodeState& s)
{
    PutBits(s, kLengthTokens.bits[kEndLength], kLengthTokens.count[kEndLength]);
    if (s.bitCount > 0)
        PutByte(s, s.bitBuffer & 0xFF);
    if (s.outCount > 0)
        s.write(reinterpret_cast<const char*>(s.out), s.outCount, s.param);
}

// ---- window ----

uint16_t Lower(uint16_t entry)
{
    return static_cast<uint16_t>(entry > kSlide ? entry - kSlide : 0);
}

// Drops the oldest kSlide bytes; chain entries into them end their chains.
void Slide(ImplodeState& s)
{
    std::memmove(s.window, s.window + kSlide, s.filled - kSlide);
    s.filled -= kSlide;
    s.pos -= kSlide;
    s.hashed -= kSlide;
    for (unsigned i = 0; i < kHashSize; ++i) {
        s.head[i] = Lower(s.head[i]);
        s.lastPair[i] = Lower(s.lastPair[i]);
    }
    for (unsigned i = 0; i < s.hashed; ++i)
        s.prev[i] = Lower(s.prev[i + kSlide]);
}

// Reads until the longest lazy look fits behind the position or the input
// ends. A full window has its position past kMaxDictSize + kSlide, so a
// slide keeps the whole dictionary.
void ReadAhead(ImplodeState& s)
{
    while (!s.ended && s.filled - s.pos < kLookahead) {
        if (s.filled == kWindowSize)
            Slide(s);
        const unsigned room = kWindowSize - s.filled;
        unsigned got = s.read(reinterpret_cast<char*>(s.window + s.filled), room, s.param);
        if (got > room)
            got = room;
        if (got == 0)
            s.ended = true;
        s.filled += got;
    }
}

inline void EnsureLookahead(ImplodeState& s)
{
    if (s.filled - s.pos < kLookahead)
        ReadAhead(s);
}

// ---- match search ----

unsigned PairHash(const uint8_t* bytes)
{
    const uint32_t pair = static_cast<uint32_t>(bytes[0]) << 8 | bytes[1];
    return (pair * 0x9E3779B1u) >> (32 - kHashBits);
}

unsigned TripleHash(const uint8_t* bytes)
{
    const uint32_t triple = static_cast<uint32_t>(bytes[0]) << 16 | bytes[1] << 8 | bytes[2];
    return (triple * 0x9E3779B1u) >> (32 - kHashBits);
}

// Adds positions up to end (exclusive) to the tables; end < filled, since a
// position hashes its byte and the next. The last two bytes of the input
// start no copy of three, and stay out of the chains.
inline void InsertUpTo(ImplodeState& s, unsigned end)
{
    const unsigned triplesEnd = s.filled - 2;
    for (; s.hashed < end; ++s.hashed) {
        const uint8_t* bytes = s.window + s.hashed;
        const uint16_t entry = static_cast<uint16_t>(s.hashed + 1);
        s.lastPair[PairHash(bytes)] = entry;
        if (s.hashed >= triplesEnd) {
            s.prev[s.hashed] = 0;
            continue;
        }
        const unsigned h = TripleHash(bytes);
        s.prev[s.hashed] = s.head[h];
        s.head[h] = entry;
    }
}

// Bytes equal at a and b, at most limit.
unsigned CommonLength(const uint8_t* a, const uint8_t* b, unsigned limit)
{
    unsigned n = 0;
    for (; n + 4 <= limit; n += 4) {
        uint32_t x, y;
        std::memcpy(&x, a + n, 4);
        std::memcpy(&y, b + n, 4);
        if (x != y)
            return n + (__builtin_ctz(x ^ y) >> 3);
    }
    while (n < limit && a[n] == b[n])
        ++n;
    return n;
}

uint16_t Pair(const uint8_t* bytes)
{
    uint16_t pair;
    std::memcpy(&pair, bytes, 2);
    return pair;
}

// The longest copy for position p longer than floor, from at most chainCap
// entries of the chain that starts at chain; the nearest of equal lengths.
// Length 0 when there is none. An entry is first tested on the two bytes
// that would make it longer than the best so far.
Match Longest(const ImplodeState& s, unsigned p, unsigned chain, unsigned floor, unsigned chainCap)
{
    const unsigned limit = s.filled - p < kMaxLength ? s.filled - p : kMaxLength;
    if (floor >= limit)
        return {0, 0};
    const unsigned nice = limit < kNiceLength ? limit : kNiceLength;
    // Chain entries are positions + 1: those past lowest are in the dictionary.
    const unsigned lowest = p > s.dictSize ? p - s.dictSize : 0;
    const uint8_t* here = s.window + p;
    const uint16_t start = Pair(here);
    uint16_t end = Pair(here + floor - 1);
    Match best = {floor, 0};
    for (unsigned entry = chain; entry > lowest && chainCap-- > 0; entry = s.prev[entry - 1]) {
        const uint8_t* there = s.window + entry - 1;
        if (Pair(there + best.length - 1) != end || Pair(there) != start)
            continue;
        const unsigned length = 2 + CommonLength(there + 2, here + 2, limit - 2);
        const unsigned distance = static_cast<unsigned>(here - there);
        if (length <= best.length || (length == kMinLength && distance > kMaxShortDistance))
            continue;
        best = {length, distance};
        if (length >= nice)
            break;
        end = Pair(here + length - 1);
    }
    return best.distance == 0 ? Match{0, 0} : best;
}

// A copy of 2 from the latest position with the same hash of two bytes, if
// that is close enough.
Match ShortCopy(const ImplodeState& s, unsigned p, unsigned entry)
{
    const unsigned limit = s.filled - p < kMaxLength ? s.filled - p : kMaxLength;
    if (entry == 0 || p - (entry - 1) > kMaxShortDistance)
        return {0, 0};
    const uint8_t* here = s.window + p;
    const uint8_t* there = s.window + entry - 1;
    if (Pair(there) != Pair(here))
        return {0, 0};
    return {2 + CommonLength(there + 2, here + 2, limit - 2), static_cast<unsigned>(here - there)};
}

// The copy for position p, longer than floor (0 or 1: any copy); hashes
// the positions up to p first.
Match FindAt(ImplodeState& s, unsigned p, unsigned floor, unsigned chainCap)
{
    if (p + 1 >= s.filled)
        return {0, 0};
    InsertUpTo(s, p);
    const unsigned latest = s.lastPair[PairHash(s.window + p)];
    InsertUpTo(s, p + 1);
    const Match best = Longest(s, p, s.prev[p], floor, chainCap);
    if (best.length != 0 || floor >= kMinLength)
        return best;
    return ShortCopy(s, p, latest);
}

// Greedy with a one-byte lazy look: a copy is deferred for a literal when
// the next position has a longer one.
void Compress(ImplodeState& s)
{
    EnsureLookahead(s);
    Match current = FindAt(s, s.pos, 1, kMaxChain);
    while (s.pos < s.filled) {
        Match next = {0, 0};
        const bool look = current.length >= kMinLength && current.length < kLazyLimit;
        if (look)
            next = FindAt(s, s.pos + 1, current.length,
                          current.length >= kGoodLength ? kMaxChain / 4 : kMaxChain);
        const bool literal = current.length < kMinLength || next.length > current.length;
        if (literal) {
            PutLiteral(s, s.window[s.pos]);
            s.pos += 1;
        } else {
            PutCopy(s, current);
            s.pos += current.length;
        }
        EnsureLookahead(s);
        current = literal && look ? next : FindAt(s, s.pos, 1, kMaxChain);
    }
}

ImplodeState& StateIn(void* work)
{
    void* p = work;
    size_t space = DCL_IMPLODE_WORK_SIZE;
    p = std::align(alignof(ImplodeState), sizeof(ImplodeState), p, space);
    return *new (p) ImplodeState;
}

}  // namespace

unsigned ImplodeDictSize(unsigned long length)
{
    if (length < 2048)
        return 1024;
    return length < 4096 ? 2048 : 4096;
}

// Header: literal mode byte, dictionary byte; then the tokens and the end.
unsigned Implode(DCL_READ read, DCL_WRITE write, void* work, void* param,
                 unsigned mode, unsigned dictSize)
{
    const unsigned dictBits = DictBits(dictSize);
    if (dictBits == 0)
        return DCL_INVALID_DICTSIZE;
    if (mode != DCL_BINARY)
        return DCL_INVALID_MODE;

    ImplodeState& s = StateIn(work);
    s.read = read;
    s.write = write;
    s.param = param;
    s.dictSize = dictSize;
    s.dictBits = dictBits;
    s.pos = s.hashed = s.filled = 0;
    s.ended = false;
    s.bitBuffer = 0;
    s.bitCount = s.outCount = 0;
    std::memset(s.head, 0, sizeof s.head);
    std::memset(s.lastPair, 0, sizeof s.lastPair);

    PutByte(s, mode);
    PutByte(s, dictBits);
    Compress(s);
    PutEnd(s);
    return DCL_OK;
}
