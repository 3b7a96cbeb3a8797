// Chunks of fixed-size blocks.
#include "mfc/afxfixedalloc.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Every block holds at least a free-list link and is aligned as the heap
// aligns what it gives.
const size_t BLOCK_ALIGNMENT = 8;

size_t RoundedBlockSize(size_t size)
{
    const size_t atLeast = std::max<size_t>(size, sizeof(void*));
    return (atLeast + BLOCK_ALIGNMENT - 1) / BLOCK_ALIGNMENT * BLOCK_ALIGNMENT;
}

// Holds the allocator's lock for a scope. The lock is held for a few
// instructions, so a thread that finds it taken only gives up its turn;
// after a while it sleeps, so that a holder of lower priority can run. An
// interlocked exchange costs a third of a critical section's enter and
// leave, which are calls into the system.
class LOCKED {
public:
    explicit LOCKED(volatile LONG& busy) : m_busy(busy)
    {
        const unsigned YIELDS_BEFORE_SLEEPING = 16;
        for (unsigned tries = 0; InterlockedExchange(&m_busy, 1) != 0; ++tries)
            Sleep(tries < YIELDS_BEFORE_SLEEPING ? 0 : 1);
    }
    LOCKED(const LOCKED&) = delete;
    LOCKED& operator=(const LOCKED&) = delete;
    ~LOCKED() { InterlockedExchange(&m_busy, 0); }

private:
    volatile LONG& m_busy;
};

}  // namespace

FIXEDALLOC::FIXEDALLOC(size_t blockSize, unsigned perChunk)
    : m_blockSize(RoundedBlockSize(blockSize)), m_perChunk(std::max(1u, perChunk))
{
}

FIXEDALLOC::~FIXEDALLOC()
{
    FreeChunks();
}

void* FIXEDALLOC::Alloc()
{
    LOCKED locked(m_busy);
    if (!m_free)
        AddChunk();
    FREEBLOCK* block = m_free;
    m_free = block->next;
    ++m_live;
    return block;
}

void FIXEDALLOC::Free(void* block)
{
    if (!block)
        return;
    LOCKED locked(m_busy);
    FREEBLOCK* freed = static_cast<FREEBLOCK*>(block);
    freed->next = m_free;
    m_free = freed;
    if (--m_live == 0 && m_chunks->next)
        FreeOlderChunks();
}

// A chunk is its link, padded to the alignment, then its blocks.
void FIXEDALLOC::AddChunk()
{
    CHUNK* chunk = static_cast<CHUNK*>(std::malloc(RoundedBlockSize(sizeof(CHUNK)) + m_blockSize * m_perChunk));
    if (!chunk)
        throw std::bad_alloc();
    chunk->next = m_chunks;
    m_chunks = chunk;
    ListBlocksOf(chunk);
}

// The blocks join the list in address order.
void FIXEDALLOC::ListBlocksOf(CHUNK* chunk)
{
    BYTE* blocks = reinterpret_cast<BYTE*>(chunk) + RoundedBlockSize(sizeof(CHUNK));
    for (unsigned i = m_perChunk; i-- > 0;) {
        FREEBLOCK* block = reinterpret_cast<FREEBLOCK*>(blocks + i * m_blockSize);
        block->next = m_free;
        m_free = block;
    }
}

void FIXEDALLOC::FreeOlderChunks()
{
    CHUNK* newest = m_chunks;
    m_chunks = newest->next;
    FreeChunks();
    newest->next = nullptr;
    m_chunks = newest;
    ListBlocksOf(newest);
}

void FIXEDALLOC::FreeChunks()
{
    while (m_chunks) {
        CHUNK* next = m_chunks->next;
        std::free(m_chunks);
        m_chunks = next;
    }
    m_free = nullptr;
}

namespace {

struct SMALLBLOCKSIZE {
    size_t bytes;
    unsigned perChunk;
};

// Chunks of 8 to 32 KB.
const SMALLBLOCKSIZE SMALL_BLOCK_SIZES[] = {{32, 256}, {64, 256}, {128, 256}, {256, 64}, {512, 64}};
const size_t SMALL_BLOCK_KINDS = sizeof SMALL_BLOCK_SIZES / sizeof SMALL_BLOCK_SIZES[0];

// The allocator of blocks of bytes, null above the largest size. Made at
// first use and never destroyed: blocks of other objects are freed at exit.
FIXEDALLOC* SmallBlocksFor(size_t bytes)
{
    struct ALLOCATORS {
        ALLOCATORS()
        {
            for (size_t i = 0; i < SMALL_BLOCK_KINDS; ++i)
                of[i] = new FIXEDALLOC(SMALL_BLOCK_SIZES[i].bytes, SMALL_BLOCK_SIZES[i].perChunk);
        }
        FIXEDALLOC* of[SMALL_BLOCK_KINDS];
    };
    static const ALLOCATORS allocators;
    for (size_t i = 0; i < SMALL_BLOCK_KINDS; ++i) {
        if (bytes <= SMALL_BLOCK_SIZES[i].bytes)
            return allocators.of[i];
    }
    return nullptr;
}

}  // namespace

void* AllocSmallBlock(size_t bytes)
{
    FIXEDALLOC* blocks = SmallBlocksFor(bytes);
    return blocks ? blocks->Alloc() : ::operator new(bytes);
}

void FreeSmallBlock(void* block, size_t bytes)
{
    FIXEDALLOC* blocks = SmallBlocksFor(bytes);
    if (blocks)
        blocks->Free(block);
    else
        ::operator delete(block);
}
