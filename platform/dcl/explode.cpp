// Explode of either literal mode: table lookup of the fixed codes of codes.h
// and a window that keeps the whole largest dictionary behind the output
// position. Away from the ends of the input piece and of the window, tokens
// go through a fast loop without per-field checks; near them, through a
// bounds-checked bit reader.
#include "dcl/dcl.h"

#include "dcl/codes.h"

#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

namespace {

using namespace dcl;

const unsigned kInSize = 2048;
// Output is handed on once it reaches kFlushAt; the last kMaxDictSize bytes
// stay as the dictionary. A copy starting just before kFlushAt still fits,
// with the 7 bytes a word-wise copy may write past its end.
const unsigned kFlushAt = 2 * kMaxDictSize;
const unsigned kCopySlack = 7;
const unsigned kWindowSize = kFlushAt + kMaxLength + kCopySlack;

const unsigned kLengthTableBits = 7;
const unsigned kDistanceTableBits = 8;
const unsigned kLiteralTableBits = kMaxCodeBits;

constexpr DecodeTable<kLengthTableBits> kLengthTable =
    MakeDecodeTable<kLengthTableBits>(kLengthBits);
constexpr DecodeTable<kDistanceTableBits> kDistanceTable =
    MakeDecodeTable<kDistanceTableBits>(kDistanceBits);
constexpr DecodeTable<kLiteralTableBits> kLiteralTable =
    MakeDecodeTable<kLiteralTableBits>(kLiteralBits);

const unsigned kMinDictBits = 4;

// The start of a token by its next 9 bits: the flag and a binary literal, or
// the flag and a length code (7 bits at most) with what its extra bits add
// to. An entry holds the bits it takes, the extra bits that follow, and the
// literal byte or the base length.
const unsigned kTokenTableBits = 9;
const unsigned kBinaryLiteralBits = 9;
const uint32_t kTokenLiteral = 0x80000000u;
const unsigned kTokenExtraShift = 8;
const unsigned kTokenValueShift = 16;

struct TokenTable {
    uint32_t entry[1u << kTokenTableBits];
};

constexpr TokenTable MakeTokenTable()
{
    TokenTable table = {};
    for (unsigned bits = 0; bits < (1u << kTokenTableBits); ++bits) {
        if ((bits & 1) == 0) {
            table.entry[bits] = kTokenLiteral | (bits >> 1) << kTokenValueShift | kBinaryLiteralBits;
            continue;
        }
        const unsigned length = kLengthTable.entry[(bits >> 1) & ((1u << kLengthTableBits) - 1)];
        const unsigned symbol = length & kEntrySymbolMask;
        table.entry[bits] = kLengthBase[symbol] << kTokenValueShift |
                            kLengthExtra[symbol] << kTokenExtraShift |
                            (1 + (length >> kEntryLengthShift));
    }
    return table;
}

constexpr TokenTable kTokenTable = MakeTokenTable();

struct ExplodeState {
    DCL_READ read;
    DCL_WRITE write;
    void* param;
    bool inEnded;         // read gave 0
    unsigned flushFrom;   // output not yet handed on starts here
    uint8_t in[kInSize];
    uint8_t window[kWindowSize];
};

static_assert(sizeof(ExplodeState) + alignof(ExplodeState) - 1 <= DCL_EXPLODE_WORK_SIZE,
              "explode state does not fit the work area");

// The bit reader. The token loop keeps it in a local of its own so that the
// compiler holds it in registers across the byte stores of the output.
struct Bits {
    uint32_t buffer;  // next bits of the stream, least significant first
    unsigned count;
    const uint8_t* next;
    const uint8_t* end;
};

// ---- input ----

// Bytes now in s.in; 0 once the input has ended.
unsigned ReadInput(ExplodeState& s)
{
    if (s.inEnded)
        return 0;
    const unsigned got = s.read(reinterpret_cast<char*>(s.in), kInSize, s.param);
    if (got == 0)
        s.inEnded = true;
    return got < kInSize ? got : kInSize;
}

// With 4 bytes at hand and at most 24 bits in the buffer: loads them as one
// word and counts the whole bytes that fit, 24 bits or more. The bits above
// the count are then the stream's next bits, which a later load ORs in again
// unchanged.
inline void RefillWord(Bits& b)
{
    uint32_t word;
    std::memcpy(&word, b.next, 4);
    b.buffer |= word << b.count;
    b.next += (31 - b.count) >> 3;
    b.count |= 24;
}

// Tops the bit buffer up to at least 24 bits: a whole token but for its
// distance, or a distance. Fewer at the end of the input.
inline void Refill(ExplodeState& s, Bits& b)
{
    if (b.count > 24)
        return;
    if (b.end - b.next >= 4) {
        RefillWord(b);
        return;
    }
    while (b.count <= 24) {
        if (b.next == b.end) {
            const unsigned got = ReadInput(s);
            if (got == 0)
                return;
            b.next = s.in;
            b.end = s.in + got;
        }
        b.buffer |= static_cast<uint32_t>(*b.next++) << b.count;
        b.count += 8;
    }
}

// count plain bits, least significant first; false when the input has
// fewer.
inline bool Take(Bits& b, unsigned count, unsigned& value)
{
    if (count > b.count)
        return false;
    value = b.buffer & ((1u << count) - 1);
    b.buffer >>= count;
    b.count -= count;
    return true;
}

// One code of table. Near the end of the input the lookup sees zero bits
// past the last byte; a code that needs them fails.
template <unsigned TableBits>
inline bool Decode(Bits& b, const DecodeTable<TableBits>& table, unsigned& symbol)
{
    const unsigned entry = table.entry[b.buffer & ((1u << TableBits) - 1)];
    const unsigned length = entry >> kEntryLengthShift;
    if (length > b.count)
        return false;
    symbol = entry & kEntrySymbolMask;
    b.buffer >>= length;
    b.count -= length;
    return true;
}

// ---- output ----

// Writes the output from flushFrom up to end.
void HandOn(ExplodeState& s, uint8_t* end)
{
    const unsigned endPos = static_cast<unsigned>(end - s.window);
    if (endPos > s.flushFrom)
        s.write(reinterpret_cast<const char*>(s.window + s.flushFrom), endPos - s.flushFrom,
                s.param);
    s.flushFrom = endPos;
}

// Hands the output on and keeps its last kMaxDictSize bytes as dictionary;
// returns the new end of the output.
uint8_t* Flush(ExplodeState& s, uint8_t* end)
{
    HandOn(s, end);
    std::memmove(s.window, end - kMaxDictSize, kMaxDictSize);
    s.flushFrom = kMaxDictSize;
    return s.window + kMaxDictSize;
}

// distance is at most the output so far and kMaxDictSize, so the source is
// in the window. A copy may overlap its own output: from 4 bytes back on it
// goes a word at a time, the first two without a test as most copies are
// short (each word reads only bytes already written, and may write up to 7
// bytes past the end, which the window has room for).
inline void Copy(uint8_t* to, unsigned length, unsigned distance)
{
    const uint8_t* from = to - distance;
    if (distance == 1) {
        std::memset(to, *from, length);
        return;
    }
    if (distance < 4) {
        for (unsigned i = 0; i < length; ++i)
            to[i] = from[i];
        return;
    }
    std::memcpy(to, from, 4);
    std::memcpy(to + 4, from + 4, 4);
    for (unsigned i = 8; i < length; i += 4)
        std::memcpy(to + i, from + i, 4);
}

// ---- stream ----

// Header: literal mode byte (0 or 1), dictionary byte (4 to 6).
unsigned ReadHeader(ExplodeState& s, Bits& b, unsigned& mode, unsigned& dictBits)
{
    Refill(s, b);
    if (!Take(b, 8, mode) || !Take(b, 8, dictBits))
        return DCL_TRUNCATED;
    if (mode != DCL_BINARY && mode != DCL_ASCII)
        return DCL_INVALID_MODE;
    if (dictBits < kMinDictBits || dictBits > kMaxDictBits)
        return DCL_INVALID_DICTSIZE;
    return DCL_OK;
}

// The result, once the output so far has been handed on.
unsigned Stop(ExplodeState& s, uint8_t* end, unsigned result)
{
    HandOn(s, end);
    return result;
}

// Input bytes a token takes at most in the fast loop: two word loads, the
// first moving on at most 3 bytes.
const unsigned kFastInput = 8;

enum class FastEnd { Checked, EndCode, BadData };

// Tokens as long as nothing can run out: kFastInput bytes in the input
// piece, and room for a longest copy before outEnd (kFlushAt and the
// caller's maximum). Then each part of a token finds its bits after one
// refill (flag, length code and extra bits: 16; flag and literal code: 14;
// distance code and low bits: 14). Stops for the checked loop, at the end
// code (read) or at a copy from before the output (not made).
template <unsigned Mode>
FastEnd FastTokens(Bits& bits, uint8_t*& outRef, unsigned long& total, const uint8_t* outEnd,
                   unsigned dictBits)
{
    // Locals, so that the byte stores of the output, which may alias
    // anything, do not make the compiler keep them in memory.
    Bits b = bits;
    const unsigned long before = total;
    uint8_t* out = outRef;
    const uint8_t* const start = out;
    FastEnd result = FastEnd::Checked;
    while (out < outEnd && b.end - b.next >= static_cast<ptrdiff_t>(kFastInput)) {
        if (b.count <= 24)
            RefillWord(b);
        const uint32_t token = kTokenTable.entry[b.buffer & ((1u << kTokenTableBits) - 1)];
        if (token & kTokenLiteral) {
            if (Mode == DCL_BINARY) {
                *out++ = static_cast<uint8_t>(token >> kTokenValueShift);
                b.buffer >>= kBinaryLiteralBits;
                b.count -= kBinaryLiteralBits;
                // Literals come in runs: a second one whose bits are at hand
                // is taken at once (outEnd leaves room for a longest copy).
                const uint32_t next = kTokenTable.entry[b.buffer & ((1u << kTokenTableBits) - 1)];
                if ((next & kTokenLiteral) && b.count >= kBinaryLiteralBits) {
                    *out++ = static_cast<uint8_t>(next >> kTokenValueShift);
                    b.buffer >>= kBinaryLiteralBits;
                    b.count -= kBinaryLiteralBits;
                }
                continue;
            }
            const unsigned entry =
                kLiteralTable.entry[(b.buffer >> 1) & ((1u << kLiteralTableBits) - 1)];
            const unsigned bits = 1 + (entry >> kEntryLengthShift);
            *out++ = static_cast<uint8_t>(entry & kEntrySymbolMask);
            b.buffer >>= bits;
            b.count -= bits;
            continue;
        }
        const unsigned codeBits = token & 0xFF;
        const unsigned extraBits = (token >> kTokenExtraShift) & 0xFF;
        const unsigned length =
            (token >> kTokenValueShift) + ((b.buffer >> codeBits) & ((1u << extraBits) - 1));
        b.buffer >>= codeBits + extraBits;
        b.count -= codeBits + extraBits;
        if (length == kEndLength) {
            result = FastEnd::EndCode;
            break;
        }
        if (b.count <= 24)
            RefillWord(b);
        const unsigned lowBits = length == kMinLength ? kShortLowBits : dictBits;
        const unsigned distanceEntry =
            kDistanceTable.entry[b.buffer & ((1u << kDistanceTableBits) - 1)];
        const unsigned highBits = distanceEntry >> kEntryLengthShift;
        const unsigned high = distanceEntry & kEntrySymbolMask;
        const unsigned low = (b.buffer >> highBits) & ((1u << lowBits) - 1);
        const unsigned distance = (high << lowBits | low) + 1;
        if (distance > before + static_cast<unsigned long>(out - start)) {
            result = FastEnd::BadData;
            break;
        }
        b.buffer >>= highBits + lowBits;
        b.count -= highBits + lowBits;
        Copy(out, length, distance);
        out += length;
    }
    total = before + static_cast<unsigned long>(out - start);
    outRef = out;
    bits = b;
    return result;
}

// What is left of the last byte read is its padding; whole bytes in the bit
// buffer and the input piece were not used.
unsigned long UnusedInput(const Bits& b)
{
    return static_cast<unsigned long>(b.end - b.next) + b.count / 8;
}

// Where the fast loop must stop for output starting at out.
const uint8_t* FastOutputEnd(const ExplodeState& s, const uint8_t* out, unsigned long total,
                             unsigned long maxOutput)
{
    const uint8_t* flushAt = s.window + kFlushAt;
    const unsigned long room = maxOutput - total;
    if (room < kMaxLength)
        return out;
    const unsigned long span = room - kMaxLength + 1;
    return span < static_cast<unsigned long>(flushAt - out) ? out + span : flushAt;
}

// Tokens up to the end code:
//   0  literal (8 plain bits, or a literal code in ASCII mode)
//   1  length code, extra bits; distance code, low bits (2 after length 2)
// The fast loop takes them while it can; the checked one takes each token
// it leaves.
unsigned ReadTokens(ExplodeState& s, const Bits& start, unsigned mode, unsigned dictBits,
                    unsigned long maxOutput, unsigned long* unusedInput)
{
    Bits b = start;
    uint8_t* out = s.window;
    unsigned long total = 0;
    for (;;) {
        const uint8_t* outEnd = FastOutputEnd(s, out, total, maxOutput);
        const FastEnd fast = mode == DCL_BINARY
                                 ? FastTokens<DCL_BINARY>(b, out, total, outEnd, dictBits)
                                 : FastTokens<DCL_ASCII>(b, out, total, outEnd, dictBits);
        if (fast == FastEnd::BadData)
            return Stop(s, out, DCL_BAD_DATA);
        if (fast == FastEnd::EndCode) {
            if (unusedInput)
                *unusedInput = UnusedInput(b);
            return Stop(s, out, DCL_OK);
        }
        if (out >= s.window + kFlushAt) {
            out = Flush(s, out);
            continue;
        }

        Refill(s, b);
        unsigned flag;
        if (!Take(b, 1, flag))
            return Stop(s, out, DCL_TRUNCATED);
        if (flag == 0) {
            unsigned byte;
            const bool read = mode == DCL_BINARY ? Take(b, 8, byte) : Decode(b, kLiteralTable, byte);
            if (!read)
                return Stop(s, out, DCL_TRUNCATED);
            if (total == maxOutput)
                return Stop(s, out, DCL_OUTPUT_LIMIT);
            *out++ = static_cast<uint8_t>(byte);
            ++total;
        } else {
            unsigned symbol, extra;
            if (!Decode(b, kLengthTable, symbol) || !Take(b, kLengthExtra[symbol], extra))
                return Stop(s, out, DCL_TRUNCATED);
            const unsigned length = kLengthBase[symbol] + extra;
            if (length == kEndLength) {
                if (unusedInput)
                    *unusedInput = UnusedInput(b);
                return Stop(s, out, DCL_OK);
            }

            Refill(s, b);
            const unsigned lowBits = length == kMinLength ? kShortLowBits : dictBits;
            unsigned high, low;
            if (!Decode(b, kDistanceTable, high) || !Take(b, lowBits, low))
                return Stop(s, out, DCL_TRUNCATED);
            const unsigned distance = (high << lowBits | low) + 1;
            if (distance > total)
                return Stop(s, out, DCL_BAD_DATA);
            if (length > maxOutput - total)
                return Stop(s, out, DCL_OUTPUT_LIMIT);
            Copy(out, length, distance);
            out += length;
            total += length;
        }
        if (out >= s.window + kFlushAt)
            out = Flush(s, out);
    }
}

ExplodeState& StateIn(void* work)
{
    void* p = work;
    size_t space = DCL_EXPLODE_WORK_SIZE;
    p = std::align(alignof(ExplodeState), sizeof(ExplodeState), p, space);
    return *new (p) ExplodeState;
}

}  // namespace

unsigned Explode(DCL_READ read, DCL_WRITE write, void* work, void* param,
                 unsigned long maxOutput, unsigned long* unusedInput)
{
    ExplodeState& s = StateIn(work);
    s.read = read;
    s.write = write;
    s.param = param;
    s.inEnded = false;
    s.flushFrom = 0;

    Bits bits = {0, 0, s.in, s.in};
    unsigned mode, dictBits;
    const unsigned result = ReadHeader(s, bits, mode, dictBits);
    if (result != DCL_OK)
        return result;
    return ReadTokens(s, bits, mode, dictBits, maxOutput, unusedInput);
}
