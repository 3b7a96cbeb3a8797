// Writes imploded samples of a few kinds of data for a reader outside Wine:
// for each sample NAME, NAME.raw holds the bytes and NAME.imp our stream.
// Usage: dcl_samples FOLDER. Exit code 0 when every file was written.
#include "dcl/dcl.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

Bytes RandomBytes(size_t size)
{
    // The size doubles as the seed, and the C++ standard fixes the number sequence of mt19937, so
    // each run writes the same bytes for a given size.
    std::mt19937 random(static_cast<uint32_t>(size));
    Bytes bytes(size);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

Bytes Text(size_t size)
{
    static const char* const kWords[] = {"the ", "of ", "and ", "package ", "install ",
                                         "folder ", "registry ", "setup.\r\n", "a ", "is "};
    std::mt19937 random(static_cast<uint32_t>(size));
    std::string text;
    // Whole words are added until the size is reached or passed, so the copy below can cut the
    // last word short but never reads beyond the text.
    while (text.size() < size)
        text += kWords[random() % 10];
    return Bytes(text.begin(), text.begin() + size);
}

// Runs of one byte, long and short, and a stretch of short repeats.
Bytes Runs(size_t size)
{
    Bytes bytes;
    // The run lengths go 1, 3, 9, 27, 81, 243, 729, then 2187 % 1021 = 145. Since 1021 is prime
    // and no factor of 3, n never becomes 0, and each round adds bytes. The byte value is n's low
    // eight bits: the run of 729 holds 217.
    for (unsigned n = 1; bytes.size() < size; n = n * 3 % 1021)
        bytes.insert(bytes.end(), n, static_cast<unsigned char>(n));
    bytes.resize(size);
    return bytes;
}

bool WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    // The data goes out as one item, so success is a count of 1. Writing nothing would return 0,
    // hence the separate test for the empty sample.
    const bool written = bytes.empty() || std::fwrite(bytes.data(), bytes.size(), 1, file) == 1;
    // Closing comes first in the expression so that the file is closed even after a failed write;
    // it also reports errors in flushing buffered bytes.
    return std::fclose(file) == 0 && written;
}

bool WriteSample(const std::string& folder, const std::string& name, const Bytes& data,
                 unsigned dictSize)
{
    Bytes packed;
    if (ImplodeBuffer(data.data(), data.size(), dictSize, packed) != DCL_OK)
        return false;
    const std::string base = folder + "/" + name;
    return WriteFile(base + ".raw", data) && WriteFile(base + ".imp", packed);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: dcl_samples FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const struct {
        const char* name;
        Bytes data;
        unsigned dictSize;
    } samples[] = {
        {"empty", Bytes(), 1024},
        {"one-byte", Bytes(1, 'x'), 1024},
        {"text-1023", Text(1023), 1024},
        {"text-3000", Text(3000), 2048},
        {"text-200000", Text(200000), 4096},
        {"random-4097", RandomBytes(4097), 4096},
        {"random-65536-dict1024", RandomBytes(65536), 1024},
        {"runs-100000", Runs(100000), 4096},
        {"runs-10000-dict2048", Runs(10000), 2048},
    };
    // The first failure ends the program with code 1 and leaves the samples written before it in
    // the folder.
    for (const auto& s : samples) {
        if (!WriteSample(folder, s.name, s.data, s.dictSize)) {
            std::fprintf(stderr, "cannot write sample %s\n", s.name);
            return 1;
        }
    }
    return 0;
}
