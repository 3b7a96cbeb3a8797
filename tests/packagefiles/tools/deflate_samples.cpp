// Writes the deflated blocks of a few sample streams for an outside inflater
// to check: for each such block, <name>-<n>.zip holds its payload (the
// 46-byte header and the raw deflate stream) and <name>-<n>.raw the bytes it
// was made of. Exits with 1 when a sample cannot be packed or written.
#include "packagefiles/blockchain.h"

#include "foundation/gmem.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> BYTES;

BYTES Text(size_t count)
{
    const std::string line = "Every stored file is kept as a chain of compressed blocks.\r\n";
    BYTES bytes;
    while (bytes.size() < count)
        bytes.insert(bytes.end(), line.begin(), line.end());
    bytes.resize(count);
    return bytes;
}

// Random bytes over a small alphabet: compressible, but only by coding.
BYTES Skewed(size_t count)
{
    BYTES bytes(count);
    DWORD seed = 99;
    for (BYTE& b : bytes) {
        seed = seed * 1103515245 + 12345;
        b = static_cast<BYTE>('a' + (seed >> 16) % 6);
    }
    return bytes;
}

bool WriteFile(const std::string& name, const BYTE* bytes, size_t count)
{
    FILE* file = fopen(name.c_str(), "wb");
    if (!file)
        return false;
    const bool written = fwrite(bytes, 1, count, file) == count;
    return fclose(file) == 0 && written;
}

DWORD DwordAt(const BYTE* at) { return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<DWORD>(at[3]) << 24); }

// Packs data and writes out each deflated block; the number of blocks
// written, -1 on failure.
int WriteSamples(const char* name, const BYTES& data)
{
    GMEM source(data.data(), static_cast<DWORD>(data.size()));
    GMEM chain;
    DWORD written = 0;
    if (!CompressToBlocks(nullptr, source, chain, static_cast<DWORD>(data.size()), 0, nullptr, written))
        return -1;
    int samples = 0;
    size_t start = 0;
    for (DWORD at = 0; at + BLOCK_HEADER_SIZE <= written;) {
        const BYTE* header = chain.DataAt(at);
        const DWORD payload = DwordAt(header + 8);
        const DWORD blockSize = NextBlockSize(static_cast<DWORD>(data.size() - start));
        if (header[13] == BLOCK_DEFLATED) {
            const std::string stem = std::string(name) + "-" + std::to_string(samples++);
            if (!WriteFile(stem + ".zip", header + BLOCK_HEADER_SIZE, payload) ||
                !WriteFile(stem + ".raw", data.data() + start, blockSize))
                return -1;
        }
        at += BLOCK_HEADER_SIZE + payload;
        start += blockSize;
    }
    return samples;
}

} // namespace

int main()
{
    const struct {
        const char* name;
        BYTES data;
    } samples[] = {
        {"text", Text(5000)},
        {"skewed", Skewed(300000)},
        {"zeros", BYTES(131072, 0)},
    };
    for (const auto& sample : samples) {
        const int count = WriteSamples(sample.name, sample.data);
        printf("%s: %d deflated blocks\n", sample.name, count);
        if (count < 1)
            return 1;
    }
    return 0;
}
