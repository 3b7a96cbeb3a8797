// Chunks of fixed-size blocks.
#include "foundation/fixedalloc.h"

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

// Holds the lock for a scope.
class LOCKED {
public:
    explicit LOCKED(CRITICAL_SECTION& lock) : m_lock(lock) { EnterCriticalSection(&m_lock); }
    LOCKED(const LOCKED&) = delete;
    LOCKED& operator=(const LOCKED&) = delete;
    ~LOCKED() { LeaveCriticalSection(&m_lock); }

private:
    CRITICAL_SECTION& m_lock;
};

}  // namespace

FIXEDALLOC::FIXEDALLOC(size_t blockSize, unsigned perChunk)
    : m_blockSize(RoundedBlockSize(blockSize)), m_perChunk(std::max(1u, perChunk))
{
    InitializeCriticalSection(&m_lock);
}

FIXEDALLOC::~FIXEDALLOC()
{
    FreeChunks();
    DeleteCriticalSection(&m_lock);
}

void* FIXEDALLOC::Alloc()
{
    LOCKED locked(m_lock);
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
    LOCKED locked(m_lock);
    FREEBLOCK* freed = static_cast<FREEBLOCK*>(block);
    freed->next = m_free;
    m_free = freed;
    if (--m_live == 0)
        FreeChunks();
}

// A chunk is its link, padded to the alignment, then its blocks, which join
// the free list in address order.
void FIXEDALLOC::AddChunk()
{
    const size_t head = RoundedBlockSize(sizeof(CHUNK));
    BYTE* bytes = static_cast<BYTE*>(std::malloc(head + m_blockSize * m_perChunk));
    if (!bytes)
        throw std::bad_alloc();
    CHUNK* chunk = reinterpret_cast<CHUNK*>(bytes);
    chunk->next = m_chunks;
    m_chunks = chunk;
    for (unsigned i = m_perChunk; i-- > 0;) {
        FREEBLOCK* block = reinterpret_cast<FREEBLOCK*>(bytes + head + i * m_blockSize);
        block->next = m_free;
        m_free = block;
    }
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
