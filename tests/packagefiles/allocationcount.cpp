/*
 * Replaces the program's global operator new with one that counts blocks of a chosen minimum size
 * while an ALLOCATIONCOUNT has the shared counter armed; the totals stay readable until the next
 * one resets them.
 */
#include "tests/packagefiles/allocationcount.h"

#include <cstdlib>
#include <new>

namespace {

struct COUNTER {
    bool armed = false;
    size_t smallest = 0;
    size_t blocks = 0;
    size_t bytes = 0;
};

COUNTER& Counter()
{
    // Made on first use, because operator new may run before this file's globals are set up.
    static COUNTER counter;
    return counter;
}

} // namespace

ALLOCATIONCOUNT::ALLOCATIONCOUNT(size_t smallest)
{
    Counter() = COUNTER{true, smallest, 0, 0};
}

ALLOCATIONCOUNT::~ALLOCATIONCOUNT()
{
    Counter().armed = false;
}

size_t ALLOCATIONCOUNT::Blocks() const
{
    return Counter().blocks;
}

size_t ALLOCATIONCOUNT::Bytes() const
{
    return Counter().bytes;
}

// The program's blocks come from malloc, as the library's own operators
// take them; only the counting is added.
void* operator new(size_t size)
{
    COUNTER& counter = Counter();
    if (counter.armed && size >= counter.smallest) {
        ++counter.blocks;
        counter.bytes += size;
    }
    // malloc(0) may return null, which would be taken for exhausted memory.
    void* block = std::malloc(size ? size : 1);
    if (!block)
        throw std::bad_alloc();
    return block;
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, size_t) noexcept
{
    std::free(block);
}
