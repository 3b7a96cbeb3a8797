/*
 * Exercises a registry tree of keys and values together with the two pools it draws on, a store of
 * value data and a cache of names. The ValueStore tests work on local objects, while the tree
 * tests go through the process-wide pools, so trees that hold equal data or names share one
 * counted record or entry. Dropping a tree lowers those counts, and the space comes back when
 * CompactRegistryData runs, so size checks come after that call. Later tests build on this to
 * check lookup, marks, merging of whole trees and the recording of differences between registry
 * states.
 */
#include "packagefiles/reghierkey.h"

#include "packagefiles/strcache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The pointer belongs to the string, so it holds only while that string lives unchanged. A
// temporary such as Raw(Dword(170)) lasts until the end of the full expression, which is long
// enough for the call it is passed to.
const BYTE* Raw(const std::string& bytes)
{
    return reinterpret_cast<const BYTE*>(bytes.data());
}

// Counts zero bytes too: std::string("ab", 3) gives 3, the text with its terminator, which is how
// registry text is passed here.
DWORD Size(const std::string& bytes)
{
    return static_cast<DWORD>(bytes.size());
}

std::string BytesOf(const VALDATAHIERS& store, const REGHIERVALDATA* record)
{
    const BYTE* bytes = store.GetBytes(*record);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), record->length) : "<none>";
}

// Asks the value and not a record, so the result may be the old data or the one-byte empty text
// that a value reports when it has no current data.
std::string DataOf(const REGHIERVAL& value)
{
    const BYTE* bytes = value.GetData();
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), value.GetDataLength()) : "<none>";
}

// Copies the four bytes in memory order, low byte first on Windows, so Dword(1) is 01 00 00 00.
// The string owns its copy.
std::string Dword(DWORD value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Every test leaves the shared store and name cache as it found them.
class RegHierTest : public testing::Test {
protected:
    // Clears away unreferenced data and names before the body runs. The trees are locals of the
    // test body and are gone by the time TearDown compacts, so what they used is unreferenced by
    // then.
    void SetUp() override { CompactRegistryData(); }
    void TearDown() override { CompactRegistryData(); }
};

TEST(ValueStore, EqualDataIsOneRecordAndSmallDataStaysInside)
{
    // storeGrowth is what the first add may append to the shared byte area. Data of up to four
    // bytes fits in the record and adds nothing, while five bytes add exactly five, without
    // rounding.
    struct Case {
        DWORD type;
        std::string bytes;
        DWORD storeGrowth;
    } cases[] = {
        {REG_DWORD, Dword(0x12345678), 0},
        {REG_SZ, std::string("ab", 3), 0},
        {REG_BINARY, "", 0},
        {REG_BINARY, "12345", 5},
        {REG_SZ, std::string("long text", 10), 10},
    };
    // One store serves all the cases, so each growth is measured as a difference and not as an
    // absolute size.
    VALDATAHIERS store;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        const DWORD before = store.GetStoreSize();
        REGHIERVALDATA* first = store.FindOrAdd(c.type, Size(c.bytes), Raw(c.bytes));
        // A copy of the bytes elsewhere finds the same record.
        const std::string copy = c.bytes;
        REGHIERVALDATA* second = store.FindOrAdd(c.type, Size(copy), Raw(copy));
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, second);
        // Finding an existing record takes a reference just as adding one does, so each FindOrAdd
        // needs its own Release.
        EXPECT_EQ(2u, first->references);
        EXPECT_EQ(c.storeGrowth, store.GetStoreSize() - before);
        EXPECT_EQ(c.bytes, BytesOf(store, first));
    }
    // A null pointer with a non-zero length yields no record. The empty REG_BINARY case above
    // differs: it has a length of zero and does get one.
    EXPECT_EQ(nullptr, store.FindOrAdd(REG_BINARY, 3, nullptr));
}

TEST(ValueStore, OrdersByTypeThenLengthThenBytes)
{
    VALDATAHIERS store;
    const std::string abcdef = "abcdef";
    const std::string abcdeg = "abcdeg";
    // Five bytes that start with a high value. It must still come before the six-byte "abcdef",
    // because the length is compared before the bytes.
    const std::string high = "\xF0\x01\x02\x03\x04";
    store.FindOrAdd(REG_BINARY, Size(abcdeg), Raw(abcdeg));
    store.FindOrAdd(REG_SZ, Size(abcdef), Raw(abcdef));
    store.FindOrAdd(REG_BINARY, Size(high), Raw(high));
    store.FindOrAdd(REG_BINARY, Size(abcdef), Raw(abcdef));
    // A length of 2 stores just "ab" out of the longer buffer.
    store.FindOrAdd(REG_BINARY, 2, Raw(abcdef));
    // REG_SZ is 1 and REG_BINARY is 3, so the text comes first although its six bytes are longer
    // than "ab". Among the binaries the lengths run 2, 5, 6, 6, and the last two are told apart by
    // their final byte.
    const std::vector<std::pair<DWORD, std::string>> expected = {
        {REG_SZ, abcdef}, {REG_BINARY, "ab"}, {REG_BINARY, high}, {REG_BINARY, abcdef}, {REG_BINARY, abcdeg}};
    ASSERT_EQ(expected.size(), store.GetCount());
    for (unsigned i = 0; i < store.GetCount(); ++i) {
        EXPECT_EQ(expected[i].first, store.GetAt(i)->type);
        EXPECT_EQ(expected[i].second, BytesOf(store, store.GetAt(i)));
    }
}

// New records wait apart from the sorted ones until the array is read:
// found again while waiting, and in order once read.
TEST(ValueStore, ManyNewRecordsAreFoundAgainAndKeepTheOrder)
{
    VALDATAHIERS store;
    std::vector<std::string> texts;
    // 7919 and 300 share no factor, so the remainders visit each number from 0 to 299 once, in a
    // scattered order that begins 0, 119, 238, 57. That gives 300 distinct texts that arrive
    // unsorted.
    for (int i = 0; i < 300; ++i)
        texts.push_back("value " + std::to_string((i * 7919) % 300));
    std::vector<REGHIERVALDATA*> records;
    for (const std::string& text : texts)
        records.push_back(store.FindOrAdd(REG_SZ, Size(text), Raw(text)));
    // This pass has to stay ahead of the GetAt loop below, or it would no longer test records that
    // are still waiting to be sorted.
    for (size_t i = 0; i < texts.size(); ++i) {
        const std::string copy = texts[i];
        EXPECT_EQ(records[i], store.FindOrAdd(REG_SZ, Size(copy), Raw(copy))) << copy;
        EXPECT_EQ(2u, records[i]->references) << copy;
    }

    ASSERT_EQ(300u, store.GetCount());
    // Shorter data first, then by bytes.
    for (unsigned i = 1; i < store.GetCount(); ++i) {
        const std::string before = BytesOf(store, store.GetAt(i - 1));
        const std::string after = BytesOf(store, store.GetAt(i));
        // Pairing the size with the text repeats the store's order: "value 9" with 7 bytes comes
        // before "value 10" with 8, though plain text order would swap them. The strict comparison
        // also rules out duplicates.
        EXPECT_LT(std::make_pair(before.size(), before), std::make_pair(after.size(), after));
    }
}

TEST(ValueStore, FreeRangesJoinTheirNeighbours)
{
    struct Case {
        LPCSTR title;
        // Pairs are offset and length. In "joins two", 10 to 19 and 30 to 39 are free until 20 to
        // 29 fills the gap, leaving one range of 30 bytes at 10. In the last case {5, 0} holds no
        // bytes, and the other three each touch part of 10 to 19, so the list stays as it was.
        std::vector<std::pair<DWORD, DWORD>> added;
        std::vector<std::pair<DWORD, DWORD>> ranges;
    } cases[] = {
        {"apart", {{50, 10}, {10, 5}}, {{10, 5}, {50, 10}}},
        {"extends downwards", {{20, 10}, {10, 10}}, {{10, 20}}},
        {"extends the previous", {{10, 10}, {20, 5}}, {{10, 15}}},
        {"joins two", {{10, 10}, {30, 10}, {20, 10}}, {{10, 30}}},
        {"empty or overlapping ignored", {{10, 10}, {5, 0}, {15, 10}, {5, 6}, {10, 1}}, {{10, 10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        REGHIERVALFREEBLOCKS blocks;
        for (const auto& range : c.added)
            blocks.AddRange(range.first, range.second);
        // Must stop the test on a mismatch, since the loop uses the index of a block to read the
        // expected ranges.
        ASSERT_EQ(c.ranges.size(), blocks.size());
        for (unsigned i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(c.ranges[i].first, blocks.GetAt(i).offset);
            EXPECT_EQ(c.ranges[i].second, blocks.GetAt(i).length);
        }
    }
}

TEST(ValueStore, CompactionClosesFreedRangesAndLeavesInlineDataAlone)
{
    VALDATAHIERS store;
    const std::string first(50, 'a');
    const std::string middle(100, 'b');
    const std::string neighbour(20, 'c');
    const std::string last(30, 'd');
    // Data are appended in call order: first takes 0 to 49, middle 50 to 149, neighbour 150 to 169
    // and last 170 to 199. The two records released later are therefore adjacent and form one gap
    // of 120 bytes.
    REGHIERVALDATA* kept = store.FindOrAdd(REG_BINARY, Size(first), Raw(first));
    REGHIERVALDATA* freed = store.FindOrAdd(REG_BINARY, Size(middle), Raw(middle));
    REGHIERVALDATA* freedToo = store.FindOrAdd(REG_SZ, Size(neighbour), Raw(neighbour));
    REGHIERVALDATA* moved = store.FindOrAdd(REG_SZ, Size(last), Raw(last));
    // DWORDs whose values look like offsets above the freed range.
    REGHIERVALDATA* dword = store.FindOrAdd(REG_DWORD, 4, Raw(Dword(170)));
    // Four bytes of REG_BINARY are kept in the data field as well. For such records the field is
    // content and not an offset, and moving it down by 120 like a real offset would turn 200 into
    // 80.
    REGHIERVALDATA* shortBinary = store.FindOrAdd(REG_BINARY, 4, Raw(Dword(200)));
    ASSERT_EQ(170u, moved->data);
    ASSERT_EQ(200u, store.GetStoreSize());

    // Release drops a reference and leaves the bytes in place; the gap is closed by Compact.
    VALDATAHIERS::Release(freed);
    VALDATAHIERS::Release(freedToo);
    store.Compact();

    // 200 bytes less the freed 100 and 20.
    EXPECT_EQ(80u, store.GetStoreSize());
    EXPECT_EQ(4u, store.GetCount());
    EXPECT_EQ(0u, kept->data);
    // The offset falls from 170 by the 120 bytes freed below it. The record itself stays at its
    // address, so pointers held by callers remain good while the data move.
    EXPECT_EQ(50u, moved->data);
    EXPECT_EQ(first, BytesOf(store, kept));
    EXPECT_EQ(last, BytesOf(store, moved));
    EXPECT_EQ(Dword(170), BytesOf(store, dword));
    EXPECT_EQ(Dword(200), BytesOf(store, shortBinary));
    // The kept data are found again after the move.
    EXPECT_EQ(moved, store.FindOrAdd(REG_SZ, Size(last), Raw(last)));
}

TEST(ValueStore, CorruptRecordsFailCleanly)
{
    VALDATAHIERS store;
    const std::string ten = "0123456789";
    const std::string other = "abcdefghij";
    // The same ten bytes under three types make three records, at offsets 0, 10 and 20 of a
    // 30-byte store.
    REGHIERVALDATA* outside = store.FindOrAdd(REG_BINARY, Size(ten), Raw(ten));
    REGHIERVALDATA* wrapping = store.FindOrAdd(REG_SZ, Size(ten), Raw(ten));
    REGHIERVALDATA* unused = store.FindOrAdd(REG_EXPAND_SZ, Size(ten), Raw(ten));
    // Lies far past the end of the store, without the sum of offset and length wrapping.
    outside->data = 0xFFFFFFF0;
    wrapping->data = 12;
    // 12 + 0xFFFFFFF8 is 4 in 32 bits, which looks well inside the store. A bounds check has to
    // avoid that sum to turn this record down.
    wrapping->length = 0xFFFFFFF8;  // offset + length wraps past 2^32
    unused->data = 1000;
    VALDATAHIERS::Release(unused);

    EXPECT_EQ(nullptr, store.GetBytes(*outside));
    EXPECT_EQ(nullptr, store.GetBytes(*wrapping));
    // The new data have the same type and length as the outside record, so ordering the two comes
    // down to bytes that can't be read. The add must still succeed.
    REGHIERVALDATA* added = store.FindOrAdd(REG_BINARY, Size(other), Raw(other));
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(other, BytesOf(store, added));

    const DWORD size = store.GetStoreSize();
    store.Compact();
    EXPECT_EQ(size, store.GetStoreSize());  // a range outside the store frees nothing
    // The released record itself is dropped, even though its range was not usable. The outside,
    // wrapping and added records remain.
    EXPECT_EQ(3u, store.GetCount());
    EXPECT_EQ(other, BytesOf(store, added));
    EXPECT_EQ(nullptr, store.GetBytes(*outside));
}

TEST_F(RegHierTest, DataTakenFromTheStoreSurvivesItsGrowth)
{
    // The counter step: a node's own bytes are stored again under their
    // registry type, which grows the store they are read from.
    const std::string large(1 << 20, 'x');
    // Puts a changing letter at the start of each 4096-byte block: 'a' at 0, 'b' at 4096, and 'a'
    // again after 26 blocks. Bytes copied from the wrong place then show up as a difference.
    std::string pattern = large;
    for (size_t i = 0; i < pattern.size(); i += 4096)
        pattern[i] = static_cast<char>('a' + i / 4096 % 26);
    REGHIERKEY tree;
    REGHIERVAL* counter = tree.AddValueData("Count", REG_COUNTER_BINARY, Size(pattern), Raw(pattern));
    ASSERT_NE(nullptr, counter);
    const DWORD storeBefore = VALDATAHIERS::Get().GetStoreSize();
    // The source pointer leads into the store that this call enlarges. If the store's buffer moves
    // while growing, the bytes must still be readable until they have been copied.
    ASSERT_TRUE(counter->SetData(CounterTypeToRegistryType(counter->GetDataType()), counter->GetDataLength(),
                                 counter->GetData()));
    // The type is part of what identifies a record, so equal bytes under another type are stored
    // again in full. The earlier copy still takes up space because nothing has been compacted yet.
    EXPECT_EQ(storeBefore + pattern.size(), VALDATAHIERS::Get().GetStoreSize());
    EXPECT_EQ(REG_BINARY, counter->GetDataType());
    // Compared inside EXPECT_TRUE because a failing EXPECT_EQ would print both megabyte strings.
    EXPECT_TRUE(DataOf(*counter) == pattern);
}

TEST_F(RegHierTest, CorruptRecordMakesNoValue)
{
    REGHIERKEY tree;
    const std::string bytes = "0123456789";
    REGHIERVAL* value = tree.AddValueData("V", REG_BINARY, Size(bytes), Raw(bytes));
    ASSERT_NE(nullptr, value);
    REGHIERVALDATA* record = value->GetDataRecord();
    const DWORD offset = record->data;
    // Changes the live record in the shared store. The offset is put back below, so that the value
    // reads again and the record names its true range when it is released and compacted.
    record->data = 0xFFFFFF00;
    EXPECT_EQ(nullptr, value->GetData());
    EXPECT_EQ(nullptr, value->MakeREGVAL());
    record->data = offset;
    // MakeREGVAL returns a new object that the caller owns.
    std::unique_ptr<REGVAL> made(value->MakeREGVAL());
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(bytes, std::string(reinterpret_cast<const char*>(made->GetData()), made->GetLength()));
}

TEST_F(RegHierTest, TreesShareDataAndNames)
{
    // Held by pointer so that the test can end each tree at a chosen moment and watch the counts
    // fall.
    auto first = std::make_unique<REGHIERKEY>();
    auto second = std::make_unique<REGHIERKEY>();
    const std::string text("shared data", 12);
    REGHIERVAL* a = first->FindKeyByPath("Software\\A", true)->AddValueData("Name", REG_SZ, Size(text), Raw(text));
    REGHIERVAL* b = second->FindKeyByPath("Other", true)->AddValueData("Name", REG_SZ, Size(text), Raw(text));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetDataRecord(), b->GetDataRecord());
    EXPECT_EQ(2u, a->GetDataRecord()->references);
    EXPECT_EQ(a->GetNameHandle(), b->GetNameHandle());
    EXPECT_EQ(2, AGGSTRCACHE::GetRefCount(a->GetNameHandle()));

    // These pointers are used after both trees are gone. That works because a record or name with
    // no references stays in place until compaction, so neither may be read after
    // CompactRegistryData below.
    REGHIERVALDATA* record = a->GetDataRecord();
    LPCSTR name = a->GetNameHandle();
    first.reset();
    EXPECT_EQ(1u, record->references);
    EXPECT_EQ(1, AGGSTRCACHE::GetRefCount(name));
    second.reset();
    EXPECT_EQ(0u, record->references);
    const DWORD storeBefore = VALDATAHIERS::Get().GetStoreSize();
    CompactRegistryData();
    // The 12 bytes, terminator included, were stored once for both trees and are given back once.
    EXPECT_EQ(storeBefore - text.size(), VALDATAHIERS::Get().GetStoreSize());
    EXPECT_EQ(-1, AGGSTRCACHE::Get().FindIndex("Name"));
    EXPECT_EQ(-1, AGGSTRCACHE::Get().FindIndex("Software"));
}

TEST_F(RegHierTest, NameCacheFindsItsKeptNamesAfterCompacting)
{
    AGGSTRCACHE& cache = AGGSTRCACHE::Get();
    std::vector<LPCSTR> kept;
    // Keeps Name0, Name3, Name6 and so on, 100 handles in all, and lets go of the other 200. Entry
    // i of kept is therefore the name with number i * 3.
    for (int i = 0; i < 300; ++i) {
        const std::string name = "Name" + std::to_string(i);
        LPCSTR handle = cache.Intern(name.c_str());
        if (i % 3 == 0)
            kept.push_back(handle);
        else
            cache.Release(handle);
    }
    CompactRegistryData();

    for (size_t i = 0; i < kept.size(); ++i) {
        const std::string name = "Name" + std::to_string(i * 3);
        // The same pointer must come back, since trees hold these handles across a compaction.
        // Intern adds a reference, which makes two.
        EXPECT_EQ(kept[i], cache.Intern(name.c_str())) << name;
        EXPECT_EQ(2, AGGSTRCACHE::GetRefCount(kept[i]));
        cache.Release(kept[i]);
        // The first release pays for the lookup just made, the second for the Intern in the loop
        // above, so the name is free for the compaction in TearDown.
        cache.Release(kept[i]);
    }
    // A freed name comes back as a new entry; the cache tells case apart.
    LPCSTR freed = cache.Intern("Name1");
    // Key and value lookups ignore case, but the cache keeps each spelling as its own entry, so a
    // name is shown as it was written.
    LPCSTR otherCase = cache.Intern("name1");
    ASSERT_TRUE(freed && otherCase);
    EXPECT_STREQ("Name1", freed);
    EXPECT_EQ(1, AGGSTRCACHE::GetRefCount(freed));
    EXPECT_NE(freed, otherCase);
    cache.Release(freed);
    cache.Release(otherCase);
}

TEST_F(RegHierTest, DroppingATreeShrinksTheStoreByItsRange)
{
    const std::string before(40, 'p');
    const std::string middle(100, 'm');
    const std::string after(60, 'q');
    REGHIERKEY keep;
    keep.AddValueData("Low", REG_BINARY, Size(before), Raw(before));
    auto dropped = std::make_unique<REGHIERKEY>();
    dropped->AddValueData("Mid", REG_BINARY, Size(middle), Raw(middle));
    // Added after the other tree's value so that Mid lies between Low and High in the store.
    // Dropping that tree opens a gap in the middle, and High has to move down by 100 bytes.
    REGHIERVAL* high = keep.AddValueData("High", REG_BINARY, Size(after), Raw(after));
    const DWORD highOffset = high->GetDataRecord()->data;
    const DWORD size = VALDATAHIERS::Get().GetStoreSize();

    dropped.reset();
    CompactRegistryData();

    EXPECT_EQ(size - 100, VALDATAHIERS::Get().GetStoreSize());
    EXPECT_EQ(highOffset - 100, high->GetDataRecord()->data);
    EXPECT_EQ(after, DataOf(*high));
    EXPECT_EQ(before, DataOf(*keep.FindValueByName("Low", nullptr)));
}

TEST_F(RegHierTest, BuildsAndSearchesKeysIgnoringCase)
{
    REGHIERKEY tree;
    EXPECT_STREQ("", tree.GetName());
    ASSERT_NE(nullptr, tree.FindKeyByPath("Software\\beta\\One", true));
    ASSERT_NE(nullptr, tree.FindKeyByPath("software\\Alpha", true));
    // Backslashes at either end of a path are skipped, and a key that exists is found in any case.
    // Its first spelling stays, so the top key remains "Software".
    ASSERT_NE(nullptr, tree.FindKeyByPath("\\SOFTWARE\\Gamma\\", true));
    ASSERT_EQ(1u, tree.GetSubKeyCount());
    REGHIERKEY* software = tree.GetSubKey(0);
    EXPECT_STREQ("Software", software->GetName());
    ASSERT_EQ(3u, software->GetSubKeyCount());
    // Sorted without regard to case. Plain byte order would put "beta" last, after "Gamma".
    EXPECT_STREQ("Alpha", software->GetSubKey(0)->GetName());
    EXPECT_STREQ("beta", software->GetSubKey(1)->GetName());
    EXPECT_STREQ("Gamma", software->GetSubKey(2)->GetName());
    EXPECT_EQ(nullptr, software->GetSubKey(3));

    REGHIERKEY* one = tree.FindKeyByPath("SOFTWARE\\BETA\\one", false);
    ASSERT_NE(nullptr, one);
    EXPECT_STREQ("One", one->GetName());
    EXPECT_EQ(REGKIND_KEY_PRESENT, one->GetKind());
    EXPECT_EQ(0, one->GetFlags());
    // An empty path means the key it is asked of.
    EXPECT_EQ(&tree, tree.FindKeyByPath("", false));
    // Without the create flag a missing step ends the search and adds nothing, which the unchanged
    // count confirms.
    EXPECT_EQ(nullptr, tree.FindKeyByPath("Software\\Delta\\X", false));
    EXPECT_EQ(3u, software->GetSubKeyCount());

    // Starts at a value that neither a hit nor a miss produces, so the checks prove that the index
    // is written both times.
    int index = -2;
    EXPECT_EQ(software->GetSubKey(1), software->FindSubKey("BETA", &index, false));
    EXPECT_EQ(1, index);
    EXPECT_EQ(nullptr, software->FindSubKey("Beta2", &index, false));
    EXPECT_EQ(-1, index);
    // The key passed in supplies the name to look for and, when nothing matches, the kind and
    // flags of the new key. "Az" falls between "Alpha" and "beta", hence index 1.
    REGHIERKEY* made = software->FindSubKey(REGHIERKEY("Az", REGKIND_KEY_REMOVED, 0x83), &index, true);
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(1, index);
    EXPECT_EQ(REGKIND_KEY_REMOVED, made->GetKind());
    EXPECT_EQ(0x83, made->GetFlags());
}

// No path makes or finds a key deeper than a tree may nest.
TEST_F(RegHierTest, PathsDeeperThanTheLimitFindNothing)
{
    std::string path = "k";
    // The path starts with one part, so the loop from 1 makes exactly MAX_REGTREE_DEPTH parts, the
    // deepest path allowed.
    for (int i = 1; i < MAX_REGTREE_DEPTH; ++i)
        path += "\\k";
    REGHIERKEY tree;
    REGHIERKEY* deepest = tree.FindKeyByPath(path.c_str(), true);
    ASSERT_NE(nullptr, deepest);
    EXPECT_EQ(deepest, tree.FindKeyByPath(path.c_str(), false));
    path += "\\k";
    // One part more is refused even with the create flag, and the check below shows that nothing
    // was added under the deepest key.
    EXPECT_EQ(nullptr, tree.FindKeyByPath(path.c_str(), true));
    EXPECT_TRUE(deepest->IsEmpty());
}

TEST_F(RegHierTest, ValuesAreSortedWithTheDefaultFirst)
{
    REGHIERKEY key("Key");
    const std::string data = Dword(1);
    key.AddValueData("b", REG_DWORD, 4, Raw(data));
    key.AddValueData("", REG_DWORD, 4, Raw(data));
    key.AddValueData("A", REG_DWORD, 4, Raw(data));
    ASSERT_EQ(3u, key.GetValueCount());
    EXPECT_STREQ("", key.GetValue(0)->GetName());
    EXPECT_STREQ("A", key.GetValue(1)->GetName());
    EXPECT_STREQ("b", key.GetValue(2)->GetName());
    EXPECT_EQ(nullptr, key.GetValue(3));
    int index = -2;
    EXPECT_EQ(key.GetValue(2), key.FindValueByName("B", &index));
    EXPECT_EQ(2, index);
    // A null name stands for the default value, just as an empty one does.
    EXPECT_EQ(key.GetValue(0), key.FindValueByName(nullptr, &index));
    EXPECT_EQ(0, index);
    // The sought value has no data and differs in case, so the match rests on the name alone.
    EXPECT_EQ(key.GetValue(1), key.FindValue(REGHIERVAL("a"), &index));
    EXPECT_EQ(nullptr, key.FindValueByName("c", &index));
    EXPECT_EQ(-1, index);
    const REGHIERVAL* added = key.GetValue(1);
    EXPECT_EQ(REGKIND_VALUE_ADDED, added->GetKind());
    EXPECT_EQ(REGMARK_DEFAULT, added->GetFlags());
}

TEST_F(RegHierTest, InsertsAtAGivenIndexAndRemovesDownToNothing)
{
    REGHIERKEY tree;
    ASSERT_NE(nullptr, tree.InsertSubKey(REGHIERKEY("Zed"), 0));
    ASSERT_NE(nullptr, tree.InsertSubKey(REGHIERKEY("Alpha"), 1));  // stored order kept
    REGHIERKEY late("Late");
    late.FindKeyByPath("Below", true);
    // Index 5 lies past the two subkeys. On refusal the key passed in is not moved from, so the
    // caller can go on using it.
    EXPECT_EQ(nullptr, tree.InsertSubKey(std::move(late), 5));
    EXPECT_EQ(1u, late.GetSubKeyCount());  // left with the caller
    EXPECT_STREQ("Zed", tree.GetSubKey(0)->GetName());
    EXPECT_STREQ("Alpha", tree.GetSubKey(1)->GetName());
    // An index may equal the count, which appends, but not exceed it. With no values yet, 1 is
    // refused and 0 is taken.
    EXPECT_EQ(nullptr, tree.InsertValue(REGHIERVAL("v"), 1));
    ASSERT_NE(nullptr, tree.InsertValue(REGHIERVAL("v"), 0));

    REGHIERKEY kept;
    // The removed key is handed over through the second argument; a null there discards it.
    EXPECT_TRUE(tree.RemoveSubKey(tree.GetSubKey(0), &kept));
    EXPECT_STREQ("Zed", kept.GetName());
    // The key to remove is recognised by being a child of this tree. The one moved out into kept
    // no longer is.
    EXPECT_FALSE(tree.RemoveSubKey(&kept, nullptr));
    EXPECT_FALSE(tree.RemoveSubKeyAt(1, nullptr));
    EXPECT_TRUE(tree.RemoveSubKeyAt(0, nullptr));
    EXPECT_FALSE(tree.RemoveValueAt(-1));
    EXPECT_TRUE(tree.RemoveValueAt(0));
    EXPECT_TRUE(tree.IsEmpty());
    EXPECT_EQ(0u, tree.GetSubKeyCount());
    EXPECT_EQ(0u, tree.GetValueCount());
}

TEST_F(RegHierTest, ReplaceValueKeepsOneValueOfAName)
{
    REGHIERKEY key;
    const std::string one = Dword(1);
    const std::string two = Dword(2);
    key.AddValueData("V", REG_DWORD, 4, Raw(one));
    REGHIERVAL replacement("v");
    replacement.SetData(REG_DWORD, 4, Raw(two));
    key.ReplaceValue(std::move(replacement));
    ASSERT_EQ(1u, key.GetValueCount());
    EXPECT_EQ(two, DataOf(*key.GetValue(0)));
}

TEST_F(RegHierTest, AValueWithoutDataReadsAsAnEmptyText)
{
    REGHIERVAL value("Empty");
    EXPECT_EQ(REG_SZ, value.GetDataType());
    EXPECT_EQ(1u, value.GetDataLength());
    // One zero byte and not an empty string: the terminator of an empty text.
    EXPECT_EQ(std::string("", 1), DataOf(value));
    // The requested type is passed over when there are no data, and the result stays REG_SZ. With
    // data present the requested type is used, as the next test shows.
    std::unique_ptr<REGVAL> made(value.MakeREGVAL(REG_BINARY));
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(REG_SZ, made->GetType());
    EXPECT_EQ(1u, made->GetLength());
    EXPECT_STREQ("Empty", made->GetName());
}

TEST_F(RegHierTest, OldDataShowsWhenThereIsNoData)
{
    // The flags byte 0x82 splits into the mark 2 in the low bits and the merged flag 0x80, which
    // are read back separately from the REGVAL below.
    REGHIERVAL value(nullptr, REGKIND_VALUE_DELETED, 0x82);
    const std::string old("gone", 5);
    ASSERT_TRUE(value.SetOldData(REG_EXPAND_SZ, Size(old), Raw(old)));
    EXPECT_EQ(REG_EXPAND_SZ, value.GetDataType());
    EXPECT_EQ(old, DataOf(value));
    std::unique_ptr<REGVAL> made(value.MakeREGVAL());
    ASSERT_NE(nullptr, made);
    EXPECT_STREQ("", made->GetName());
    EXPECT_EQ(REG_EXPAND_SZ, made->GetType());
    EXPECT_EQ(REGKIND_VALUE_DELETED, made->GetChangeKind());
    EXPECT_EQ(2, made->GetMark());
    EXPECT_TRUE(made->IsMerged());
    std::unique_ptr<REGVAL> typed(value.MakeREGVAL(REG_COUNTER_SZ));
    EXPECT_EQ(REG_COUNTER_SZ, typed->GetType());
}

TEST(RegHierMarks, ResolvesTheDefaultMark)
{
    // A mark of 3 in the low bits asks for a default, and the kind picks which one. An added value
    // takes valueDefault, a present key takes keyDefault, and deleted, changed or removed items
    // get 0. A default that is itself 3 also ends as 0. Other marks stand as they are: 0x81 gives
    // 1 whatever the defaults.
    struct Case {
        BYTE kind;
        BYTE flags;
        int keyDefault;
        int valueDefault;
        int mark;
    } cases[] = {
        {REGKIND_VALUE_ADDED, 3, 0, 2, 2},
        {REGKIND_VALUE_DELETED, 3, 2, 2, 0},
        {REGKIND_VALUE_CHANGED, 3, 2, 2, 0},
        {REGKIND_KEY_PRESENT, 3, 1, 2, 1},
        {REGKIND_KEY_REMOVED, 3, 1, 2, 0},
        {REGKIND_KEY_PRESENT, 3, 3, 2, 0},
        {REGKIND_VALUE_ADDED, 0x83, 0, 3, 0},
        {REGKIND_VALUE_ADDED, 0x81, 0, 2, 1},
        {REGKIND_VALUE_DELETED, 2, 0, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.flags));
        EXPECT_EQ(c.mark, ResolveMark(c.kind, c.flags, c.keyDefault, c.valueDefault));
        // The kind decides and not the class, so a value and a key given the same kind and flags
        // must agree with the plain function.
        EXPECT_EQ(c.mark, REGHIERVAL(nullptr, c.kind, c.flags).GetEffectiveMark(c.keyDefault, c.valueDefault));
        EXPECT_EQ(c.mark, REGHIERKEY(nullptr, c.kind, c.flags).GetEffectiveMark(c.keyDefault, c.valueDefault));
    }
}

TEST_F(RegHierTest, SetMarkRecursiveKeepsMergedBits)
{
    REGHIERKEY tree(nullptr, REGKIND_KEY_PRESENT, 0x80);
    REGHIERKEY* sub = tree.FindKeyByPath("A\\B", true);
    const std::string data = Dword(5);
    sub->AddValueData("plain", REG_DWORD, 4, Raw(data));
    sub->AddValueData("merged", REG_DWORD, 4, Raw(data))->SetFlags(0x83);
    // The word holds the kind in its low byte and the flags in its high byte. The mark is replaced
    // and not combined, while the 0x80 bit of each node is kept: 0x83 becomes 0x81, and 0x00
    // becomes 0x01.
    tree.SetMarkRecursive(MAKEWORD(REGKIND_VALUE_DELETED, 0x01));
    EXPECT_EQ(MAKEWORD(2, 0x81), tree.GetKindAndFlags());
    EXPECT_EQ(MAKEWORD(2, 0x01), tree.GetSubKey(0)->GetKindAndFlags());
    EXPECT_EQ(MAKEWORD(2, 0x01), sub->GetKindAndFlags());
    EXPECT_EQ(MAKEWORD(2, 0x81), sub->FindValueByName("merged", nullptr)->GetKindAndFlags());
    EXPECT_EQ(MAKEWORD(2, 0x01), sub->FindValueByName("plain", nullptr)->GetKindAndFlags());
}

TEST_F(RegHierTest, MergeTreeCopiesValuesOverAndMergesSubkeys)
{
    const std::string mine = Dword(1);
    const std::string theirs = Dword(2);
    REGHIERKEY tree;
    tree.FindKeyByPath("Shared", true)->AddValueData("V", REG_DWORD, 4, Raw(mine));
    tree.FindKeyByPath("Shared", true)->AddValueData("Mine", REG_DWORD, 4, Raw(mine));
    REGHIERKEY other;
    REGHIERVAL* otherValue = other.FindKeyByPath("SHARED", true)->AddValueData("v", REG_DWORD, 4, Raw(theirs));
    otherValue->SetKind(REGKIND_VALUE_CHANGED);
    otherValue->SetFlags(0x81);
    other.FindKeyByPath("Shared\\New", true)->SetKind(REGKIND_KEY_REMOVED);

    tree.MergeTree(other);

    REGHIERKEY* shared = tree.FindKeyByPath("Shared", false);
    ASSERT_NE(nullptr, shared);
    // "v" has taken the place of "V", and "Mine", which the other tree lacks, is left alone.
    ASSERT_EQ(2u, shared->GetValueCount());
    REGHIERVAL* merged = shared->FindValueByName("V", nullptr);
    EXPECT_STREQ("v", merged->GetName());
    EXPECT_EQ(theirs, DataOf(*merged));
    EXPECT_EQ(otherValue->GetDataRecord(), merged->GetDataRecord());
    // The merged value refers to the other tree's record and copies no bytes, so one reference
    // belongs to each tree.
    EXPECT_EQ(2u, merged->GetDataRecord()->references);
    EXPECT_EQ(MAKEWORD(REGKIND_VALUE_CHANGED, 0x81), merged->GetKindAndFlags());
    REGHIERKEY* added = tree.FindKeyByPath("Shared\\New", false);
    ASSERT_NE(nullptr, added);
    EXPECT_EQ(REGKIND_KEY_REMOVED, added->GetKind());
}

// The names and marks of a key's values, in array order.
std::vector<std::string> NamesAndMarks(const REGHIERKEY& key)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < key.GetValueCount(); ++i) {
        const REGHIERVAL& value = *key.GetValue(i);
        out.push_back(std::string(value.GetName()) + "/" + std::to_string(value.GetKindAndFlags()));
    }
    return out;
}

TEST_F(RegHierTest, MergeKeepingAllHoldsEveryTreesValuesAndRemovesThemByMark)
{
    const std::string data = Dword(7);
    REGHIERKEY trees[3];
    const char* paths[3][2] = {{"Shared", "Only1\\Deep"}, {"SHARED", "Only2"}, {"shared", "Only1"}};
    for (WORD id = 1; id <= 3; ++id) {
        REGHIERKEY& tree = trees[id - 1];
        tree.FindKeyByPath(paths[id - 1][0], true)->AddValueData("V", REG_DWORD, 4, Raw(data));
        tree.FindKeyByPath(paths[id - 1][0], true)->AddValueData(std::to_string(id).c_str(), REG_DWORD, 4, Raw(data));
        tree.FindKeyByPath(paths[id - 1][1], true)->AddValueData("W", REG_DWORD, 4, Raw(data));
        // Stamps the id on every key and value of the tree: the id lands in the kind byte and the
        // flags become 0, so tree 2 gives "V/2".
        tree.SetMarkRecursive(id);
    }
    REGHIERKEY merged;
    for (const REGHIERKEY& tree : trees)
        ASSERT_TRUE(merged.MergeTreeKeepingAll(tree));

    const REGHIERKEY* shared = merged.FindKeyByPath("Shared", false);
    ASSERT_NE(nullptr, shared);
    // Values of one name are all kept, in the order their trees were merged, while different names
    // stay sorted.
    EXPECT_EQ((std::vector<std::string>{"1/1", "2/2", "3/3", "V/1", "V/2", "V/3"}), NamesAndMarks(*shared));
    // The first tree has its W one level down in Only1\Deep, so just the third tree's W stands
    // directly in Only1.
    EXPECT_EQ((std::vector<std::string>{"W/3"}), NamesAndMarks(*merged.FindKeyByPath("Only1", false)));
    EXPECT_EQ(3u, merged.GetSubKeyCount());

    // Taking the first tree's values away empties and drops Only1\Deep,
    // while Only1 keeps the third tree's value.
    EXPECT_EQ(3u, merged.RemoveMarkedValues(0x7FFF, 1));
    EXPECT_EQ((std::vector<std::string>{"2/2", "3/3", "V/2", "V/3"}), NamesAndMarks(*shared));
    ASSERT_NE(nullptr, merged.FindKeyByPath("Only1", false));
    EXPECT_EQ(0u, merged.FindKeyByPath("Only1", false)->GetSubKeyCount());
    // Takes "3", V and W of the third tree. W was the last thing in Only1, so that key goes as
    // well.
    EXPECT_EQ(3u, merged.RemoveMarkedValues(0x7FFF, 3));
    EXPECT_EQ(nullptr, merged.FindKeyByPath("Only1", false));
    EXPECT_EQ(3u, merged.RemoveMarkedValues(0x7FFF, 2));
    EXPECT_TRUE(merged.IsEmpty());
}

// Many trees merged one after the other into keys that grow: every value
// stands among its namesakes after those of earlier trees, and a subkey that
// several trees carry is one node holding all their values.
TEST_F(RegHierTest, MergeKeepingAllInterleavesEachTreeIntoGrowingKeys)
{
    const std::string data = Dword(1);
    const int TREES = 12;
    std::vector<std::pair<std::string, WORD>> expected;
    std::vector<std::string> subKeys;
    REGHIERKEY merged;
    for (WORD id = 1; id <= TREES; ++id) {
        REGHIERKEY tree;
        REGHIERKEY& shared = *tree.FindKeyByPath("Shared", true);
        for (int k = 0; k < 10; ++k) {
            // Gives suffixes from 10 to 29, two digits each, so text order matches number order.
            // Tree 1 starts with N17, N20 and N23. The trees overlap in part, which makes new
            // values land before, between and after existing ones.
            const std::string name = "N" + std::to_string(10 + (id * 7 + k * 3) % 20);
            if (shared.FindValueByName(name.c_str(), nullptr))
                continue;
            shared.AddValueData(name.c_str(), REG_DWORD, 4, Raw(data));
            expected.emplace_back(name, id);
        }
        const std::string own = "Sub" + std::to_string(id % 5);
        tree.FindKeyByPath(own.c_str(), true)->AddValueData("V", REG_DWORD, 4, Raw(data));
        subKeys.push_back(own);
        tree.SetMarkRecursive(id);
        ASSERT_TRUE(merged.MergeTreeKeepingAll(tree));
    }
    // Pairs were collected in tree order and are compared by name alone. A stable sort keeps the
    // ids rising within a name, which is the order the merge has to produce.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> wanted;
    for (const auto& [name, id] : expected)
        wanted.push_back(name + "/" + std::to_string(id));
    EXPECT_EQ(wanted, NamesAndMarks(*merged.FindKeyByPath("Shared", false)));

    std::sort(subKeys.begin(), subKeys.end());
    const unsigned distinct = unsigned(std::unique(subKeys.begin(), subKeys.end()) - subKeys.begin());
    // The extra one is "Shared", which sorts before the "Sub" names. That is also why the loop
    // reads from i + 1.
    ASSERT_EQ(distinct + 1, merged.GetSubKeyCount());
    for (unsigned i = 0; i < distinct; ++i) {
        const REGHIERKEY& subKey = *merged.GetSubKey(i + 1);
        EXPECT_EQ(subKeys[i], std::string(subKey.GetName()));
        // Trees id, id + 5, ... carry Sub(id % 5).
        EXPECT_EQ(i == 0 ? 2u : (i <= 2 ? 3u : 2u), subKey.GetValueCount()) << subKeys[i];
    }
}

TEST_F(RegHierTest, RemovingMarkedValuesMatchesTheMaskedWordOnly)
{
    REGHIERKEY tree;
    tree.AddValueData("merged", REG_DWORD, 4, Raw(Dword(1)))->SetKindAndFlags(MAKEWORD(5, 0x80));
    tree.AddValueData("plain", REG_DWORD, 4, Raw(Dword(1)))->SetKindAndFlags(MAKEWORD(5, 0x00));
    tree.AddValueData("other", REG_DWORD, 4, Raw(Dword(1)))->SetKindAndFlags(MAKEWORD(6, 0x80));
    // The mask 0x7FFF clears the merged bit, which is the top bit of the word. 0x8005 and 0x0005
    // both become 5 and are removed, while 0x8006 becomes 6 and stays.
    EXPECT_EQ(2u, tree.RemoveMarkedValues(0x7FFF, 5));
    EXPECT_EQ((std::vector<std::string>{"other/" + std::to_string(MAKEWORD(6, 0x80))}), NamesAndMarks(tree));
}

TEST_F(RegHierTest, AddedThenDeletedValueBecomesOneChange)
{
    REGHIERKEY diff;
    REGVAL added("Run", REG_SZ, "new", 4);
    REGVAL deleted("run", REG_SZ, "old", 4, false, false, REGKIND_VALUE_DELETED, 3, true);
    ASSERT_NE(nullptr, diff.AddValue("Software\\X", added));
    // The path and name differ in case from the added value, yet the two meet in one node. The
    // added data stay current, the deleted data become the old data, and the first spelling "Run"
    // is kept.
    REGHIERVAL* change = diff.AddDeletedValue("software\\x", deleted);
    ASSERT_NE(nullptr, change);
    REGHIERKEY* key = diff.FindKeyByPath("Software\\X", false);
    ASSERT_EQ(1u, key->GetValueCount());
    EXPECT_EQ(key->GetValue(0), change);
    EXPECT_EQ(REGKIND_VALUE_CHANGED, change->GetKind());
    // Mark 3 plus the merged flag, which was set on the deleted value.
    EXPECT_EQ(0x83, change->GetFlags());
    EXPECT_STREQ("Run", change->GetName());
    EXPECT_EQ(std::string("new", 4), DataOf(*change));
    ASSERT_NE(nullptr, change->GetOldDataRecord());
    EXPECT_EQ(std::string("old", 4), BytesOf(VALDATAHIERS::Get(), change->GetOldDataRecord()));
}

TEST_F(RegHierTest, OtherChangesReplaceTheValueOfTheirName)
{
    REGVAL first("V", REG_SZ, "1", 2);
    REGVAL second("V", REG_SZ, "2", 2, false, false, REGKIND_VALUE_ADDED, 1, false);
    REGHIERKEY diff;
    diff.AddValue("K", first);
    REGHIERVAL* replaced = diff.AddValue("K", second);
    ASSERT_NE(nullptr, replaced);
    EXPECT_EQ(1u, diff.FindKeyByPath("K", false)->GetValueCount());
    EXPECT_EQ(std::string("2", 2), DataOf(*replaced));
    EXPECT_EQ(MAKEWORD(REGKIND_VALUE_ADDED, 1), replaced->GetKindAndFlags());

    // A deleted value meeting a deleted value has no data to combine with.
    diff.AddDeletedValue("L", first);
    // The value passed in says it was added, but this call files it as deleted. Its data are held
    // as old data, so there is no current record and DataOf falls back to the old one.
    REGHIERVAL* again = diff.AddDeletedValue("L", second);
    EXPECT_EQ(REGKIND_VALUE_DELETED, again->GetKind());
    EXPECT_EQ(nullptr, again->GetDataRecord());
    EXPECT_EQ(std::string("2", 2), DataOf(*again));
}

TEST_F(RegHierTest, ChangedValueKeepsTheMergedFlag)
{
    REGVAL now("List", REG_SZ, "a;b", 4, false, false, REGKIND_VALUE_ADDED, 3, true);
    REGVAL before("List", REG_SZ, "a", 2);
    REGHIERKEY diff;
    REGHIERVAL* change = diff.AddChangedValue("", now, before);
    ASSERT_NE(nullptr, change);
    EXPECT_EQ(&diff, diff.FindKeyByPath("", false));
    // The merged flag comes from the new state; the earlier value did not carry it.
    EXPECT_EQ(MAKEWORD(REGKIND_VALUE_CHANGED, 0x83), change->GetKindAndFlags());
    EXPECT_EQ(std::string("a;b", 4), DataOf(*change));
    EXPECT_EQ(std::string("a", 2), BytesOf(VALDATAHIERS::Get(), change->GetOldDataRecord()));
}

TEST_F(RegHierTest, KeyPathsAreMarked)
{
    REGHIERKEY diff;
    diff.FindKeyByPath("A", true)->SetFlags(0x81);
    // Marking a key that exists sets its mark to 3 and keeps the merged bit, so 0x81 becomes 0x83.
    REGHIERKEY* present = diff.AddKeyPath("A");
    REGHIERKEY* removed = diff.AddRemovedKeyPath("A\\B\\C");
    ASSERT_TRUE(present && removed);
    EXPECT_EQ(MAKEWORD(REGKIND_KEY_PRESENT, 0x83), present->GetKindAndFlags());
    EXPECT_EQ(MAKEWORD(REGKIND_KEY_REMOVED, 0x03), removed->GetKindAndFlags());
    // "B" was made on the way to "C". It counts as present with no mark, because just the last key
    // of the path is marked as removed.
    EXPECT_EQ(MAKEWORD(REGKIND_KEY_PRESENT, 0x00), diff.FindKeyByPath("A\\B", false)->GetKindAndFlags());
}

TEST_F(RegHierTest, EstimatesTheSizeOfATree)
{
    REGHIERKEY tree;
    const std::string five = "12345";
    tree.FindKeyByPath("Ab", true)->AddValueData("LongName", REG_BINARY, 5, Raw(five));
    tree.InsertValue(REGHIERVAL("empty"), -1);
    // top: 16 + 0 + 1; its value: 14 + 1; key "Ab": 16 + 2 + 1; its value: 14 + 5.
    EXPECT_EQ(17u + 15 + 19 + 19, tree.EstimateSize());
}

}  // namespace
