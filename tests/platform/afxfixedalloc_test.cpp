#include "mfc/afxfixedalloc.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace {

// A class with its own allocator, and one derived from it that is larger.
class SMALL {
public:
    explicit SMALL(int value) : value(value) {}
    virtual ~SMALL() = default;

    int value;

    DECLARE_FIXED_ALLOC(SMALL);
};

IMPLEMENT_FIXED_ALLOC(SMALL, 4)

class LARGER : public SMALL {
public:
    LARGER() : SMALL(7) {}

    char more[64] = {};
};

TEST(FixedAlloc, BlocksAreDistinctAlignedAndReusedAfterFree)
{
    FIXEDALLOC alloc(12, 4);
    EXPECT_EQ(16u, alloc.GetBlockSize());
    std::set<void*> blocks;
    for (int i = 0; i < 10; ++i) {
        void* block = alloc.Alloc();
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(block) % 8);
        EXPECT_TRUE(blocks.insert(block).second);
    }
    void* freed = *blocks.begin();
    alloc.Free(freed);
    EXPECT_EQ(freed, alloc.Alloc());
    alloc.Free(nullptr);
    for (void* block : blocks)
        alloc.Free(block);
}

double WorkingSetMegabytes()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return double(counters.WorkingSetSize) / (1024 * 1024);
}

// Chunks of a megabyte, which the heap takes from and gives back to the
// system whole; one is kept for the next block.
TEST(FixedAlloc, LastFreeReturnsAllChunksButOneToTheHeap)
{
    const size_t MEGABYTE = 1024 * 1024;
    FIXEDALLOC alloc(MEGABYTE, 1);
    const double before = WorkingSetMegabytes();
    std::vector<void*> blocks;
    for (int i = 0; i < 32; ++i) {
        blocks.push_back(alloc.Alloc());
        std::memset(blocks.back(), 1, MEGABYTE);
    }
    EXPECT_GT(WorkingSetMegabytes(), before + 30);
    for (void* block : blocks)
        alloc.Free(block);
    EXPECT_LT(WorkingSetMegabytes(), before + 8);
    void* again = alloc.Alloc();
    alloc.Free(again);
    EXPECT_EQ(again, alloc.Alloc());
    alloc.Free(again);
}

TEST(FixedAlloc, ClassObjectsComeFromTheAllocatorAndLargerOnesFromTheHeap)
{
    std::vector<std::unique_ptr<SMALL>> objects;
    for (int i = 0; i < 9; ++i)
        objects.emplace_back(new SMALL(i));
    objects.emplace_back(new LARGER);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(i, objects[size_t(i)]->value);
    EXPECT_EQ(7, objects.back()->value);
    objects.clear();
    std::unique_ptr<SMALL> again(new SMALL(3));
    EXPECT_EQ(3, again->value);
}

TEST(FixedAlloc, ThreadsShareOneAllocator)
{
    FIXEDALLOC alloc(32, 16);
    auto churn = [&alloc] {
        std::vector<void*> blocks;
        for (int round = 0; round < 50; ++round) {
            for (int i = 0; i < 40; ++i)
                blocks.push_back(alloc.Alloc());
            for (void* block : blocks)
                alloc.Free(block);
            blocks.clear();
        }
    };
    std::thread first(churn);
    std::thread second(churn);
    first.join();
    second.join();
    void* block = alloc.Alloc();
    EXPECT_NE(nullptr, block);
    alloc.Free(block);
}

}  // namespace

// Blocks of every size up to and past the largest small block: each holds
// what was written to all its bytes while blocks of the neighbouring sizes
// are live and written too.
TEST(SmallBlocks, EverySizeHoldsItsBytes)
{
    const size_t sizes[] = {1, 31, 32, 33, 64, 65, 128, 129, 256, 257, 511, 512, 513, 4096};
    std::vector<std::pair<BYTE*, size_t>> blocks;
    for (int round = 0; round < 3; ++round) {
        for (size_t size : sizes) {
            BYTE* block = static_cast<BYTE*>(AllocSmallBlock(size));
            ASSERT_NE(nullptr, block);
            std::memset(block, int(size & 0xFF), size);
            blocks.emplace_back(block, size);
        }
    }
    for (const auto& block : blocks) {
        for (size_t i = 0; i < block.second; ++i)
            ASSERT_EQ(BYTE(block.second & 0xFF), block.first[i]) << block.second;
    }
    for (const auto& block : blocks)
        FreeSmallBlock(block.first, block.second);
}

// A vector over the small blocks grows through every size and back.
TEST(SmallBlocks, AVectorKeepsItsElementsAsItGrows)
{
    std::vector<int, SMALLBLOCKALLOCATOR<int>> values;
    for (int i = 0; i < 1000; ++i)
        values.push_back(i);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(i, values[size_t(i)]);
    values.resize(3);
    values.shrink_to_fit();
    EXPECT_EQ((std::vector<int>{0, 1, 2}), std::vector<int>(values.begin(), values.end()));
}
