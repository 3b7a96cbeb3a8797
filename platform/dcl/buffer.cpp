// Buffer-to-buffer implode and explode over the streaming calls.
#include "dcl/dcl.h"

#include <cstring>

namespace {

// Runs the streaming calls over memory: a Buffers on the caller's stack travels as param, so
// ReadBuffer advances through the input while WriteBuffer appends to the output vector.
struct Buffers {
    const unsigned char* in;
    size_t inLeft;
    std::vector<unsigned char>* out;
};

unsigned ReadBuffer(char* buffer, unsigned size, void* param)
{
    Buffers& b = *static_cast<Buffers*>(param);
    // For 5000 bytes read in pieces of 2048 this gives 2048, 2048, 904, then 0, which ends the
    // input.
    const size_t count = size < b.inLeft ? size : b.inLeft;
    std::memcpy(buffer, b.in, count);
    b.in += count;
    b.inLeft -= count;
    return static_cast<unsigned>(count);
}

void WriteBuffer(const char* buffer, unsigned size, void* param)
{
    Buffers& b = *static_cast<Buffers*>(param);
    b.out->insert(b.out->end(), buffer, buffer + size);
}

}  // namespace

unsigned ImplodeBuffer(const void* data, size_t size, unsigned dictSize,
                       std::vector<unsigned char>& out)
{
    // data must not point into out, which is emptied here and grows while input is still being
    // read.
    out.clear();
    Buffers b = {static_cast<const unsigned char*>(data), size, &out};
    std::vector<char> work(DCL_IMPLODE_WORK_SIZE);
    return Implode(ReadBuffer, WriteBuffer, work.data(), &b, DCL_BINARY, dictSize);
}

unsigned ExplodeBuffer(const void* data, size_t size, std::vector<unsigned char>& out,
                       unsigned long maxOutput)
{
    out.clear();
    Buffers b = {static_cast<const unsigned char*>(data), size, &out};
    std::vector<char> work(DCL_EXPLODE_WORK_SIZE);
    // No unusedInput is passed, so bytes after the end code go unreported.
    return Explode(ReadBuffer, WriteBuffer, work.data(), &b, maxOutput);
}
