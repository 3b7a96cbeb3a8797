// Implode and explode next to zlib's raw deflate (level 5) and raw inflate
// on the same data, in one run: throughput, output size and their ratios.
// All four read from memory and write into buffers allocated beforehand.
// Usage: dcl_bench [MEGABYTES]   (default 4 per data kind)
#include "dcl/dcl.h"

#include <windows.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;
using Clock = std::chrono::steady_clock;

// Sentences of common English words, more frequent words far more often,
// capitalised, punctuated and wrapped at 72 columns.
Bytes EnglishText(size_t size)
{
    static const char* const kWords[] = {
        "the", "of", "and", "to", "a", "in", "is", "it", "you", "that", "he", "was", "for",
        "on", "are", "with", "as", "his", "they", "be", "at", "one", "have", "this", "from",
        "or", "had", "by", "not", "word", "but", "what", "some", "we", "can", "out", "other",
        "were", "all", "there", "when", "up", "use", "your", "how", "said", "an", "each",
        "she", "which", "do", "their", "time", "if", "will", "way", "about", "many", "then",
        "them", "write", "would", "like", "so", "these", "her", "long", "make", "thing",
        "see", "him", "two", "has", "look", "more", "day", "could", "go", "come", "did",
        "number", "sound", "no", "most", "people", "my", "over", "know", "water", "than",
        "call", "first", "who", "may", "down", "side", "been", "now", "find", "any", "new",
        "work", "part", "take", "get", "place", "made", "live", "where", "after", "back",
        "little", "only", "round", "man", "year", "came", "show", "every", "good", "me",
        "give", "our", "under", "name", "very", "through", "just", "form", "sentence",
        "great", "think", "say", "help", "low", "line", "differ", "turn", "cause", "much",
        "mean", "before", "move", "right", "boy", "old", "too", "same", "tell", "does",
        "set", "three", "want", "air", "well", "also", "play", "small", "end", "put",
        "home", "read", "hand", "port", "large", "spell", "add", "even", "land", "here",
        "must", "big", "high", "such", "follow", "act", "why", "ask", "men", "change",
        "went", "light", "kind", "off", "need", "house", "picture", "try", "us", "again",
        "animal", "point", "mother", "world", "near", "build", "self", "earth", "father",
        "program", "package", "install", "window", "folder", "registry", "computer",
    };
    const size_t count = sizeof kWords / sizeof kWords[0];
    std::mt19937 random(1);
    std::string text;
    size_t column = 0;
    bool capital = true;
    while (text.size() < size) {
        // The minimum of three draws: word i comes roughly in proportion to
        // (count - i)^2, a steep fall like real word frequencies.
        size_t i = random() % count;
        for (int draw = 0; draw < 2; ++draw)
            i = std::min<size_t>(i, random() % count);
        std::string word = kWords[i];
        if (capital)
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        capital = false;
        const unsigned mark = random() % 16;
        if (mark == 0)
            word += ",";
        else if (mark == 1) {
            word += ".";
            capital = true;
        }
        if (column + word.size() + 1 > 72) {
            text += "\r\n";
            column = 0;
        } else if (column > 0) {
            text += " ";
            ++column;
        }
        text += word;
        column += word.size();
    }
    return Bytes(text.begin(), text.begin() + size);
}

Bytes RandomBytes(size_t size)
{
    std::mt19937 random(2);
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

// Runs of one byte, 1 to 4000 long.
Bytes LongRuns(size_t size)
{
    std::mt19937 random(3);
    Bytes bytes;
    while (bytes.size() < size)
        bytes.insert(bytes.end(), 1 + random() % 4000, static_cast<unsigned char>(random()));
    bytes.resize(size);
    return bytes;
}

// This program's own file, cut to size.
Bytes OwnExecutable(size_t size)
{
    char path[MAX_PATH];
    if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0)
        return Bytes();
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return Bytes();
    Bytes bytes(size);
    bytes.resize(std::fread(bytes.data(), 1, size, file));
    std::fclose(file);
    return bytes;
}

// Best of the runs in about a second (3 to 30 of them), seconds: a fast
// codec gets as many tries as a slow one needs time, so that a busy machine
// spoils neither side of a ratio more than the other.
template <typename Run>
double BestTime(Run run)
{
    double best = 1e9, total = 0;
    for (int round = 0; round < 30 && (round < 3 || total < 1.0); ++round) {
        const Clock::time_point start = Clock::now();
        run();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        best = std::min(best, seconds);
        total += seconds;
    }
    return best;
}

struct Result {
    double packSeconds = 0;
    double unpackSeconds = 0;
    size_t packedSize = 0;
    bool roundTrips = false;
};

// Input from memory and output into a buffer allocated beforehand, as
// deflate and inflate are given theirs: the work areas too are made once, as
// a caller keeps its own from call to call.
struct Memory {
    const unsigned char* in;
    size_t inLeft;
    unsigned char* out;
    size_t outRoom;
    size_t outUsed;
};

unsigned ReadMemory(char* buffer, unsigned size, void* param)
{
    Memory& m = *static_cast<Memory*>(param);
    const size_t count = std::min<size_t>(size, m.inLeft);
    std::memcpy(buffer, m.in, count);
    m.in += count;
    m.inLeft -= count;
    return static_cast<unsigned>(count);
}

// Output past the buffer's room is dropped; the round trip shows it.
void WriteMemory(const char* buffer, unsigned size, void* param)
{
    Memory& m = *static_cast<Memory*>(param);
    const size_t count = std::min<size_t>(size, m.outRoom - m.outUsed);
    std::memcpy(m.out + m.outUsed, buffer, count);
    m.outUsed += count;
}

// Bytes an imploded stream of size bytes may take: header, 9 bits a
// literal, end code.
size_t ImplodeBound(size_t size)
{
    return 2 + size + size / 8 + 4;
}

Result MeasureDcl(const Bytes& data)
{
    Result r;
    std::vector<char> implodeWork(DCL_IMPLODE_WORK_SIZE), explodeWork(DCL_EXPLODE_WORK_SIZE);
    Bytes packed(ImplodeBound(data.size())), unpacked(data.size());
    Memory m = {};
    r.packSeconds = BestTime([&] {
        m = {data.data(), data.size(), packed.data(), packed.size(), 0};
        Implode(ReadMemory, WriteMemory, implodeWork.data(), &m, DCL_BINARY, 4096);
    });
    r.packedSize = m.outUsed;
    r.unpackSeconds = BestTime([&] {
        m = {packed.data(), r.packedSize, unpacked.data(), unpacked.size(), 0};
        Explode(ReadMemory, WriteMemory, explodeWork.data(), &m);
    });
    r.roundTrips = m.outUsed == data.size() && unpacked == data;
    return r;
}

// Raw deflate and inflate (window bits -15: no zlib header, no Adler-32),
// the stream the product stores; each side's state is made once and reset
// before every run, as the imploder's and exploder's work areas are.
Result MeasureZlib(const Bytes& data)
{
    Result r;
    Bytes packed(deflateBound(nullptr, data.size())), unpacked(data.size());
    z_stream deflater = {};
    z_stream inflater = {};
    if (deflateInit2(&deflater, 5, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK ||
        inflateInit2(&inflater, -15) != Z_OK)
        return r;
    r.packSeconds = BestTime([&] {
        deflateReset(&deflater);
        deflater.next_in = const_cast<Bytef*>(data.data());
        deflater.avail_in = static_cast<uInt>(data.size());
        deflater.next_out = packed.data();
        deflater.avail_out = static_cast<uInt>(packed.size());
        deflate(&deflater, Z_FINISH);
    });
    r.packedSize = deflater.total_out;
    r.unpackSeconds = BestTime([&] {
        inflateReset(&inflater);
        inflater.next_in = packed.data();
        inflater.avail_in = static_cast<uInt>(r.packedSize);
        inflater.next_out = unpacked.data();
        inflater.avail_out = static_cast<uInt>(unpacked.size());
        inflate(&inflater, Z_FINISH);
    });
    r.roundTrips = inflater.total_out == data.size() && unpacked == data;
    deflateEnd(&deflater);
    inflateEnd(&inflater);
    return r;
}

double MegabytesPerSecond(size_t size, double seconds)
{
    return size / 1048576.0 / seconds;
}

void Report(const char* kind, const Bytes& data)
{
    const Result dcl = MeasureDcl(data);
    const Result zlib = MeasureZlib(data);
    const double implode = MegabytesPerSecond(data.size(), dcl.packSeconds);
    const double deflate = MegabytesPerSecond(data.size(), zlib.packSeconds);
    const double explode = MegabytesPerSecond(data.size(), dcl.unpackSeconds);
    const double inflate = MegabytesPerSecond(data.size(), zlib.unpackSeconds);
    std::printf("%-8s %8zu | %7.2f %7.2f %5.2f | %8zu %8zu %5.2f | %7.2f %7.2f %5.2f | %s\n",
                kind, data.size(), implode, deflate, implode / deflate, dcl.packedSize,
                zlib.packedSize, static_cast<double>(dcl.packedSize) / zlib.packedSize,
                explode, inflate, explode / inflate,
                dcl.roundTrips && zlib.roundTrips ? "ok" : "ROUND TRIP FAILED");
}

}  // namespace

int main(int argc, char** argv)
{
    const size_t megabytes = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 4;
    const size_t size = megabytes * 1048576;
    std::printf("implode (binary, 4096) against raw deflate level 5; explode against raw inflate (%d-bit)\n",
                int(sizeof(void*) * 8));
    std::printf("MB/s and ratios dcl / zlib\n\n");
    std::printf("%-8s %8s | %7s %7s %5s | %8s %8s %5s | %7s %7s %5s |\n", "data", "bytes",
                "implode", "deflate", "ratio", "imploded", "deflated", "ratio", "explode",
                "inflate", "ratio");
    Report("text", EnglishText(size));
    Report("exe", OwnExecutable(size));
    Report("random", RandomBytes(size));
    Report("runs", LongRuns(size));
    return 0;
}
