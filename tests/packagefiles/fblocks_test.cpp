#include "foundation/gmem.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/fblocks.h"
#include "recbytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<BYTE> Bytes(const GMEM& stream)
{
    const BYTE* data = stream.DataAt(0);
    return data ? std::vector<BYTE>(data, data + stream.GetSize()) : std::vector<BYTE>();
}

void Fill(FBLOCKS& table, std::initializer_list<FBLOCK> entries)
{
    for (const FBLOCK& entry : entries)
        table.Add(entry);
}

// A current-format file whose data area starts at 1000 and which takes
// new blocks only while allowed.
class FAKEBLOCKFILE : public BLOCKFILE {
public:
    DWORD GetBlockDataStart(const FBLOCKS& table) const override { return seen == &table ? 1000 : 0; }
    bool AcceptNewBlock(const FBLOCKS&, DWORD) override { return accept; }

    const FBLOCKS* seen = nullptr;
    bool accept = true;
};

} // namespace

TEST(BlockTable, EmptyTableWritesFourZeroBytesAndReadsBackEmpty)
{
    FBLOCKS table;
    GMEM stream;
    ASSERT_TRUE(table.Write(stream));
    EXPECT_EQ(Bytes(stream), (std::vector<BYTE>{0, 0, 0, 0}));
    FBLOCKS read;
    read.Add(FBLOCK{5, 5});
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    ASSERT_TRUE(read.Read(stream));
    EXPECT_TRUE(read.empty());
}

TEST(BlockTable, WritesTenByteEntriesAndReadsHandWrittenOnes)
{
    FBLOCKS table;
    Fill(table, {{80, 0}, {100, 60}});
    GMEM stream;
    ASSERT_TRUE(table.Write(stream));
    const std::vector<BYTE> expected =
        RECBYTES().Word(0).Word(2).Word(0).Dword(80).Dword(0).Word(0).Dword(100).Dword(60).bytes;
    EXPECT_EQ(Bytes(stream), expected);

    // A reader skips what an extension field holds.
    const std::vector<BYTE> extended =
        RECBYTES().Word(0).Word(1).Word(3).Byte(9).Byte(9).Byte(9).Dword(7).Dword(7).bytes;
    GMEM input(extended.data(), DWORD(extended.size()));
    FBLOCKS read;
    ASSERT_TRUE(read.Read(input));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read.GetAt(0).capacity, 7u);
    EXPECT_EQ(input.GetPosition(), input.GetSize());
}

TEST(BlockTable, LargeCountUsesTheSixByteForm)
{
    FBLOCKS table;
    for (int i = 0; i < 65536; ++i)
        table.Add(FBLOCK{1, 1});
    GMEM stream;
    ASSERT_TRUE(table.Write(stream));
    EXPECT_EQ(stream.GetSize(), 6u + 65536u * 10u);
    const std::vector<BYTE> head(stream.DataAt(0), stream.DataAt(6));
    EXPECT_EQ(head, (std::vector<BYTE>{2, 0, 1, 0, 0, 0}));
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    FBLOCKS read;
    ASSERT_TRUE(read.Read(stream));
    EXPECT_EQ(read.size(), 65536u);
}

TEST(BlockTable, CorruptStreamsFailAndKeepWhatWasRead)
{
    struct CASE {
        const char* what;
        std::vector<BYTE> bytes;
        size_t kept;
    };
    const CASE cases[] = {
        {"no count", {0, 0}, 0},
        {"count beyond the stream", RECBYTES().Word(2).Word(0x7FFF).Word(0xFFFF).bytes, 0},
        {"second entry cut short", RECBYTES().Word(0).Word(2).Word(0).Dword(1).Dword(1).Word(8).Dword(0).Dword(0).bytes, 1},
        {"extension field beyond the stream", RECBYTES().Word(0).Word(1).Word(50).Dword(1).Dword(1).bytes, 0},
    };
    for (const CASE& c : cases) {
        GMEM input(c.bytes.data(), DWORD(c.bytes.size()));
        FBLOCKS read;
        EXPECT_FALSE(read.Read(input)) << c.what;
        EXPECT_EQ(read.size(), c.kept) << c.what;
    }
}

TEST(BlockTable, OffsetsFollowTheCapacitiesFromTheOldDataStart)
{
    FBLOCKS table;
    Fill(table, {{80, 0}, {100, 100}});
    EXPECT_EQ(table.GetBlockOffset(0, false), 16u);
    EXPECT_EQ(table.GetBlockOffset(1, false), 96u);
    EXPECT_EQ(table.GetEndOffset(), 196u);
    EXPECT_EQ(table.GetBlockOffset(2, false), NO_BLOCK_OFFSET);
    EXPECT_EQ(table.GetBlockOffset(-1, true), NO_BLOCK_OFFSET);
    EXPECT_TRUE(table.IsValidIndex(2, true));
    EXPECT_FALSE(table.IsValidIndex(-1, true));
}

TEST(BlockTable, OffsetBeyondThirtyTwoBitsIsNoOffset)
{
    FBLOCKS table;
    Fill(table, {{0xFFFFFFF0, 1}, {1, 1}});
    EXPECT_EQ(table.GetBlockOffset(1, false), NO_BLOCK_OFFSET);
}

TEST(BlockTable, AllocationCases)
{
    struct CASE {
        const char* what;
        std::vector<FBLOCK> before;
        LONG index;
        DWORD size;
        LONG expected;
        std::vector<FBLOCK> after;
    };
    const CASE cases[] = {
        {"too small: released, new block appended", {{80, 80}}, 0, 100, 1, {{80, 0}, {100, 100}}},
        {"free block that fits is reused", {{80, 0}}, -1, 50, 0, {{80, 50}}},
        {"own block still fits", {{80, 80}}, 0, 30, 0, {{80, 30}}},
        {"size 0 frees", {{80, 80}}, 0, 0, -1, {{80, 0}}},
        {"first fit in table order", {{10, 0}, {60, 0}, {90, 0}}, -1, 50, 1, {{10, 0}, {60, 50}, {90, 0}}},
        {"released block is a candidate", {{200, 0}, {80, 80}}, 1, 100, 0, {{200, 100}, {80, 0}}},
        {"invalid index counts as none", {{80, 80}}, 7, 10, 1, {{80, 80}, {10, 10}}},
    };
    for (const CASE& c : cases) {
        FBLOCKS table;
        for (const FBLOCK& entry : c.before)
            table.Add(entry);
        LONG index = c.index;
        EXPECT_EQ(table.Allocate(c.size, index), c.expected) << c.what;
        EXPECT_EQ(index, c.expected) << c.what;
        ASSERT_EQ(table.size(), c.after.size()) << c.what;
        for (size_t i = 0; i < c.after.size(); ++i) {
            EXPECT_EQ(table.GetAt(unsigned(i)).capacity, c.after[i].capacity) << c.what;
            EXPECT_EQ(table.GetAt(unsigned(i)).used, c.after[i].used) << c.what;
        }
    }
}

TEST(BlockTable, NewFormatFileAnswersThroughItsManager)
{
    FAKEBLOCKFILE file;
    FBLOCKS table(&file);
    file.seen = &table;
    EXPECT_EQ(table.GetBlockOffset(0, true), 1000u);
    file.accept = false;
    LONG index = -1;
    EXPECT_EQ(table.Allocate(10, index), -1);
    EXPECT_TRUE(table.empty());
    file.accept = true;
    EXPECT_EQ(table.Allocate(10, index), 0);
    EXPECT_EQ(table.GetEndOffset(), 1010u);
}

TEST(BlockTable, FreeBlocksReleasesTheSubtree)
{
    FBLOCKS table;
    Fill(table, {{10, 10}, {20, 20}});
    CMPREC folder("f", nullptr, 0, 0, CMPREC_FOLDER, FILE_ATTRIBUTE_DIRECTORY);
    folder.AddChild(new CMPREC("a", nullptr, 1, 20, CMPREC_FILE, 0), false);
    folder.FreeBlocks(table, true);
    EXPECT_EQ(folder.block, -1);
    EXPECT_EQ(folder.GetChild(0)->block, -1);
    EXPECT_EQ(table.GetAt(0).used, 0u);
    EXPECT_EQ(table.GetAt(1).used, 0u);
}
