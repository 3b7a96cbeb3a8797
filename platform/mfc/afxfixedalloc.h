// FIXEDALLOC: blocks of one size carved from chunks of many. The checker
// makes small objects by the hundred thousand (records, merged entries,
// registry nodes, texts); from a chunk each costs a pop from a free list,
// where the process heap costs a call with its own lock and bookkeeping,
// twice per object. A freed block goes back on the list for the next
// object; when the last live block is freed every chunk but one goes back
// to the heap, so closing a document returns its memory, and an object made
// and freed over and over does not take and give back a chunk each time.
// Safe across threads.
//
// A class takes its objects from one with DECLARE_FIXED_ALLOC in its body
// and IMPLEMENT_FIXED_ALLOC in its source file. A derived class of another
// size gets its objects from the heap as before.
#ifndef MFC_AFXFIXEDALLOC_H
#define MFC_AFXFIXEDALLOC_H

#include <windows.h>

#include <cstddef>

class FIXEDALLOC {
public:
    // Blocks of blockSize bytes, perChunk of them to a chunk.
    FIXEDALLOC(size_t blockSize, unsigned perChunk);
    FIXEDALLOC(const FIXEDALLOC&) = delete;
    FIXEDALLOC& operator=(const FIXEDALLOC&) = delete;
    // Frees every chunk: no block may be live.
    ~FIXEDALLOC();

    size_t GetBlockSize() const { return m_blockSize; }
    // A block; throws std::bad_alloc when no chunk can be had.
    void* Alloc();
    // Takes back a block that Alloc gave (null is ignored).
    void Free(void* block);

private:
    struct FREEBLOCK {
        FREEBLOCK* next;
    };
    struct CHUNK {
        CHUNK* next;
    };

    void AddChunk();
    // Puts every block of chunk on the free list.
    void ListBlocksOf(CHUNK* chunk);
    // With no block live: every chunk but the newest.
    void FreeOlderChunks();
    void FreeChunks();

    volatile LONG m_busy = 0;
    const size_t m_blockSize;
    const unsigned m_perChunk;
    FREEBLOCK* m_free = nullptr;
    CHUNK* m_chunks = nullptr;
    size_t m_live = 0;
};

// The operators a class declares to take its objects from its allocator.
#define DECLARE_FIXED_ALLOC(CLASS)                        \
public:                                                   \
    static void* operator new(size_t size);               \
    static void operator delete(void* block, size_t size); \
                                                          \
private:                                                  \
    static FIXEDALLOC& FixedAlloc()

// The allocator of CLASS is made at its first use and lives on past the
// end of the program, as objects may still be freed by other objects'
// destructors at exit.
#define IMPLEMENT_FIXED_ALLOC(CLASS, PER_CHUNK)                                    \
    FIXEDALLOC& CLASS::FixedAlloc()                                                \
    {                                                                              \
        static FIXEDALLOC* const alloc = new FIXEDALLOC(sizeof(CLASS), PER_CHUNK); \
        return *alloc;                                                             \
    }                                                                              \
    void* CLASS::operator new(size_t size)                                         \
    {                                                                              \
        return size == sizeof(CLASS) ? FixedAlloc().Alloc() : ::operator new(size); \
    }                                                                              \
    void CLASS::operator delete(void* block, size_t size)                          \
    {                                                                              \
        if (size == sizeof(CLASS))                                                 \
            FixedAlloc().Free(block);                                              \
        else                                                                       \
            ::operator delete(block);                                              \
    }

// Blocks of up to 512 bytes from fixed-size allocators of 32, 64, 128, 256
// and 512 bytes, larger ones from the heap: the buffers of texts and of the
// many small arrays, which would otherwise take a heap call each. bytes is
// the size asked for, given again when the block is freed.
void* AllocSmallBlock(size_t bytes);
void FreeSmallBlock(void* block, size_t bytes);

// The standard allocator interface over AllocSmallBlock.
template <class T>
struct SMALLBLOCKALLOCATOR {
    typedef T value_type;

    SMALLBLOCKALLOCATOR() = default;
    template <class U>
    SMALLBLOCKALLOCATOR(const SMALLBLOCKALLOCATOR<U>&)
    {
    }

    T* allocate(size_t count) { return static_cast<T*>(AllocSmallBlock(count * sizeof(T))); }
    void deallocate(T* block, size_t count) { FreeSmallBlock(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const SMALLBLOCKALLOCATOR<U>&) const
    {
        return true;
    }
    template <class U>
    bool operator!=(const SMALLBLOCKALLOCATOR<U>&) const
    {
        return false;
    }
};

#endif
