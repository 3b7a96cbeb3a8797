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
