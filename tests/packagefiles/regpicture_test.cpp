/*
 * Checks how registry trees are turned into bytes and back, filled from the live registry, and
 * compared with each other. Stored-layout tests send hand-built or hand-written input through
 * Written and ReadBack and check bytes, fields or refusal. Live tests create values under a
 * scratch key, read HKEY_CURRENT_USER and look that key up in the result, sometimes with replaced
 * registry calls that inject errors or count open keys. Comparison tests rely on paths named in
 * the rules text. The fixture installs those rules before each test and deletes the scratch keys
 * afterwards, so constants, rules and clean-up must agree on their paths.
 */
#include "packagefiles/regpicture.h"

#include "foundation/impwrappers.h"
#include "foundation/osinfo.h"
#include "packagefiles/rules.h"
#include "tests/foundation/diskfixture.h"
#include "tests/packagefiles/allocationcount.h"
#include "tests/packagefiles/recbytes.h"
#include "tests/support/presentedos.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Must stay below Software\CollidexTests, the tree that TearDown deletes, and must match the paths
// spelled out in TEST_RULES. If one of them moves alone, keys are left behind or the ignore rules
// stop applying.
const char SCRATCH[] = "Software\\CollidexTests\\RegPicture";

// A line that ends at the key path covers the whole key, while a comma and a name narrow it to one
// value. So Skipped disappears with its contents, but Hidden is left out of a key that is
// otherwise read. The counter and merge sections name values in the same comma form.
const char TEST_RULES[] =
    "[Ignore Registry]\r\n"
    "Key=HKEY_CURRENT_USER\\Software\\CollidexTests\\RegPicture\\Skipped\r\n"
    "Key=HKEY_CURRENT_USER\\Software\\CollidexTests\\RegPicture,Hidden\r\n"
    "[Registry Counters]\r\n"
    "Key=HKEY_CURRENT_USER\\Software\\CollidexTests\\Counted,Uses\r\n"
    "Key=HKEY_CURRENT_USER\\Software\\CollidexTests\\Counted,Hits\r\n"
    "[Merge Registry Values]\r\n"
    "Key=HKEY_CURRENT_USER\\Software\\CollidexTests\\Lists,Path\r\n";

// Copies the four bytes as they lie in memory, low byte first on Windows, so Dword(5) is 05 00 00
// 00. The explicit length keeps the zero bytes that a plain string constructor would stop at.
std::string Dword(DWORD value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// The terminator counts as data, as it does for registry strings: Sz("x") is two bytes long, which
// is why the expected layouts give that value a length of 2.
std::string Sz(const char* text)
{
    return std::string(text, strlen(text) + 1);
}

// Returns a marker text for a null data pointer, so a value without data cannot be mistaken in a
// comparison for one that holds zero bytes.
std::string DataOf(const REGHIERVAL& value)
{
    const BYTE* bytes = value.GetData();
    return bytes ? std::string(reinterpret_cast<const char*>(bytes), value.GetDataLength()) : "<none>";
}

// The true argument makes FindKeyByPath create the keys missing on the way, so a test can name a
// deep path at once. An empty path stands for top itself.
REGHIERVAL* Add(REGHIERKEY& top, LPCSTR path, LPCSTR name, DWORD type, const std::string& data)
{
    return top.FindKeyByPath(path, true)->AddValueData(
        name, type, DWORD(data.size()), reinterpret_cast<const BYTE*>(data.data()));
}

// Passes false so that looking something up never adds keys to the tree under test. A missing key
// and a missing value both give null, so where absence is possible the caller has to check before
// using the result.
const REGHIERVAL* Find(REGHIERKEY& top, LPCSTR path, LPCSTR name)
{
    REGHIERKEY* key = top.FindKeyByPath(path, false);
    return key ? key->FindValueByName(name, nullptr) : nullptr;
}

// A failed write is reported here but does not end the test, so the caller still gets a vector,
// possibly empty, and its own comparison then fails as well.
std::vector<BYTE> Written(const REGHIERKEY& tree, bool compact)
{
    GMEM stream;
    EXPECT_TRUE(WriteRegHierTree(tree, stream, compact));
    const BYTE* data = stream.DataAt(0);
    return data ? std::vector<BYTE>(data, data + stream.GetSize()) : std::vector<BYTE>();
}

// Takes ownership of the tree that ReadRegistryTree returns, and gives null when the bytes are
// refused or the yielder stops the read. The caller does not say which layout the bytes have: the
// reader has to find that out from the bytes, where the compact ones open with 0xFFFFFFFF.
std::unique_ptr<REGHIERKEY> ReadBack(const std::vector<BYTE>& bytes, BASEYIELDER* yielder = nullptr)
{
    GMEM stream(bytes.data(), DWORD(bytes.size()));
    return std::unique_ptr<REGHIERKEY>(ReadRegistryTree(stream, yielder));
}

// Answers go-on for the first `polls` polls, then stop.
class STOPAFTER : public BASEYIELDER {
public:
    explicit STOPAFTER(int polls) : m_left(polls) {}
    void Cancel() override { m_left = 0; }
    // The counter drops on each poll, also after it has run out, so once the answer is no it stays
    // no. With 1 at the start, the first poll gets true and the second false; with 0, the very
    // first poll stops the work.
    bool Continue() override { return m_left-- > 0; }

private:
    int m_left;
};

// Every test leaves the shared store and name cache as it found them, and
// reads the registry under the rules above.
class RegPictureTest : public testing::Test {
protected:
    // The name cache and data store are shared between tests, so they are compacted before the
    // test builds anything. The rules file has to be on disk before its path is handed over.
    void SetUp() override
    {
        CompactRegistryData();
        SetRulesFilePath(m_folder.Write("RegPictureRules.ini", TEST_RULES).c_str());
    }
    // Runs while m_folder still exists, so the rules path is given up before the folder member is
    // destroyed. The parent of SCRATCH is deleted, which also removes any sibling key a test may
    // have made there.
    void TearDown() override
    {
        DeleteScratchTree(HKEY_CURRENT_USER, "Software\\CollidexTests");
        SetRulesFilePath(nullptr);
        CompactRegistryData();
    }

    // Deletes depth first, because RegDeleteKeyA on NT systems refuses a key that still has
    // subkeys. A key that cannot be opened, such as one that was never created, ends the call
    // quietly, so tests that leave the registry alone can share this clean-up.
    static void DeleteScratchTree(HKEY parent, const std::string& path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(parent, path.c_str(), 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
            return;
        char name[256];
        // The index stays at 0 because deleting a subkey moves the next one into its place;
        // counting upwards would skip every other key.
        while (RegEnumKeyA(key, 0, name, sizeof(name)) == ERROR_SUCCESS)
            DeleteScratchTree(key, name);
        // The handle is closed first so that the key is not still open here when it is deleted
        // through its parent.
        RegCloseKey(key);
        RegDeleteKeyA(parent, path.c_str());
    }

    // A null name creates the key and writes no value, which is how the tests get an empty key. An
    // empty name writes the default value instead. The ASSERT leaves this helper only, not the
    // test that called it.
    static void SetScratch(LPCSTR subKey, LPCSTR name, DWORD type, const std::string& data)
    {
        HKEY key = nullptr;
        // The backslash is added just when a subkey is given, so an empty subKey means the scratch
        // key itself and the path never ends in a separator.
        const std::string path = std::string(SCRATCH) + (*subKey ? "\\" : "") + subKey;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &key, nullptr));
        if (name)
            RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()),
                           DWORD(data.size()));
        RegCloseKey(key);
    }

    TEMPFOLDER m_folder;
};

// ---- Stored layouts ----

// The tree "R" { A = dword 5; S { (default) = "x" } }.
std::unique_ptr<REGHIERKEY> SmallTree()
{
    std::unique_ptr<REGHIERKEY> top(new REGHIERKEY("R"));
    Add(*top, "", "A", REG_DWORD, Dword(5));
    Add(*top, "S", "", REG_SZ, Sz("x"));
    return top;
}

// A REG_DWORD value whose data is 2 bytes long instead of 4. It cannot be held as a table entry of
// one DWORD, so the writer has to store it with its type, length and bytes.
std::unique_ptr<REGHIERKEY> ShortDwordTree()
{
    std::unique_ptr<REGHIERKEY> top(new REGHIERKEY("R"));
    Add(*top, "", "A", REG_DWORD, std::string("\x05\x00", 2));
    return top;
}

// "R" { A changed from dword 7 to "n" }.
std::unique_ptr<REGHIERKEY> ChangedValueTree()
{
    std::unique_ptr<REGHIERKEY> top(new REGHIERKEY("R"));
    // Built by hand rather than through Add, because this value needs the changed kind and a
    // second data record with the old contents. The new data is a string and the old a DWORD, so
    // one value exercises both ways of storing a record.
    REGHIERVAL value("A", REGKIND_VALUE_CHANGED, REGMARK_DEFAULT);
    const DWORD old = 7;
    value.SetData(REG_SZ, 2, reinterpret_cast<const BYTE*>("n"));
    value.SetOldData(REG_DWORD, 4, reinterpret_cast<const BYTE*>(&old));
    top->InsertValue(std::move(value), -1);
    return top;
}

// Gives the first 11 bytes of a compact picture: the 0xFFFFFFFF mark, a word with the header
// length 2, the two header bytes, then the widths of a DWORD-table index, a subkey count and a
// value count. A DWORD width of 0 means that no such table follows.
std::vector<BYTE> CompactHeader(BYTE dwordWidth)
{
    return RECBYTES().Dword(0xFFFFFFFF).Word(2).Byte(1).Byte(1).Byte(dwordWidth).Byte(1).Byte(1).bytes;
}

// CorruptFieldsFailCleanly patches single bytes of this layout by offset, so a field added or
// widened here shifts those offsets. Value names are references counted from 1, with 0 for the
// empty name, while DWORD-table indexes count from 0. For A, name reference 1 finds the first
// name, and 255 followed by index 0 finds the DWORD 5.
std::vector<BYTE> SmallCompact()
{
    return RECBYTES()
        .Raw(CompactHeader(1))
        .Dword(1).Dword(5)                               // DWORD table
        .Byte(1).Dword(1).Text("A")                      // name table
        .Word(0).Byte(1).Byte(0).Text("R").Byte(1)       // top key, 1 value
        .Word(0).Byte(4).Byte(3).Byte(1).Byte(0).Word(1).Byte(255).Byte(0)
        .Byte(1)                                         // 1 subkey
        .Word(0).Byte(1).Byte(0).Text("S").Byte(1)
        .Word(0).Byte(4).Byte(3).Byte(1).Byte(0).Word(0).Dword(REG_SZ).Dword(2).Byte('x').Byte(0)
        .Byte(0)
        .bytes;
}

// With the table width at 0 the DWORD table is missing altogether, count included, so the
// name-table flag follows the header directly. The value carries type, length 2 and the bytes 5
// and 0 in place of the 255 reference.
std::vector<BYTE> ShortDwordCompact()
{
    return RECBYTES()
        .Raw(CompactHeader(0))
        .Byte(1).Dword(1).Text("A")
        .Word(0).Byte(1).Byte(0).Text("R").Byte(1)
        .Word(0).Byte(4).Byte(3).Byte(1).Byte(0).Word(1).Dword(REG_DWORD).Dword(2).Byte(5).Byte(0)
        .Byte(0)
        .bytes;
}

// Both record flags after kind and mark are 1, so two records follow the name reference: first the
// new data, type, length 2 and "n" with its terminator, then the old data as 255 and index 0,
// which leads to the 7 in the DWORD table.
std::vector<BYTE> ChangedValueCompact()
{
    return RECBYTES()
        .Raw(CompactHeader(1))
        .Dword(1).Dword(7)
        .Byte(1).Dword(1).Text("A")
        .Word(0).Byte(1).Byte(0).Text("R").Byte(1)
        .Word(0).Byte(3).Byte(3).Byte(1).Byte(1).Word(1)
        .Dword(REG_SZ).Dword(2).Byte('n').Byte(0)
        .Byte(255).Byte(0)
        .Byte(0)
        .bytes;
}

// Nothing is shared through tables here: each name and each DWORD stands where it is used, and
// counts are whole words. Kinds and marks are not stored, so the reader has to supply them.
std::vector<BYTE> SmallSimple()
{
    return RECBYTES()
        .Word(0).Text("R").Word(0).Word(0).Word(1)
        .Word(0).Text("A").Dword(REG_DWORD).Dword(4).Dword(5)
        .Word(0).Word(1)
        .Word(0).Text("S").Word(0).Word(0).Word(1)
        .Word(0).Word(0).Dword(REG_SZ).Dword(2).Byte('x').Byte(0)
        .Word(0).Word(0)
        .bytes;
}

// Pairs a function that builds a tree with one that gives its expected bytes. Functions are stored
// instead of finished trees so that each test makes fresh ones after SetUp has compacted the
// shared data.
struct LAYOUTCASE {
    const char* name;
    std::unique_ptr<REGHIERKEY> (*tree)();
    bool compact;
    std::vector<BYTE> (*golden)();
};

const LAYOUTCASE LAYOUT_CASES[] = {
    {"dword and name tables", SmallTree, true, SmallCompact},
    {"short dword drops the table", ShortDwordTree, true, ShortDwordCompact},
    {"data and old data", ChangedValueTree, true, ChangedValueCompact},
    {"simple layout", SmallTree, false, SmallSimple},
};

// Checks writer and reader separately against the hand-written bytes, so an error made the same
// way in both cannot cancel out. Writing the tree again after reading it shows that nothing was
// lost, including the choice of tables and widths.
TEST_F(RegPictureTest, LayoutsMatchTheirBytesAndReadBackUnchanged)
{
    for (const LAYOUTCASE& c : LAYOUT_CASES) {
        SCOPED_TRACE(c.name);
        const std::vector<BYTE> golden = c.golden();
        EXPECT_EQ(golden, Written(*c.tree(), c.compact));
        std::unique_ptr<REGHIERKEY> back = ReadBack(golden);
        ASSERT_TRUE(back);
        EXPECT_EQ(golden, Written(*back, c.compact));
    }
}

TEST_F(RegPictureTest, ReadBackKeepsKindsMarksAndData)
{
    std::unique_ptr<REGHIERKEY> changed = ReadBack(ChangedValueCompact());
    ASSERT_TRUE(changed);
    const REGHIERVAL* value = Find(*changed, "", "A");
    ASSERT_TRUE(value);
    EXPECT_EQ(REGKIND_VALUE_CHANGED, value->GetKind());
    EXPECT_EQ(Sz("n"), DataOf(*value));
    ASSERT_TRUE(value->GetOldDataRecord());
    // The old record is a DWORD, so its number is read from the data field directly and not
    // through a byte pointer.
    EXPECT_EQ(7u, value->GetOldDataRecord()->data);

    // The simple layout brings kind 4 and mark 3 to values, kind 1 to keys.
    std::unique_ptr<REGHIERKEY> simple = ReadBack(SmallSimple());
    ASSERT_TRUE(simple);
    EXPECT_EQ("R", std::string(simple->GetName()));
    const REGHIERVAL* text = Find(*simple, "S", "");
    ASSERT_TRUE(text);
    EXPECT_EQ(REGKIND_VALUE_ADDED, text->GetKind());
    EXPECT_EQ(REGMARK_DEFAULT, text->GetFlags());
    EXPECT_EQ(Sz("x"), DataOf(*text));
    EXPECT_EQ(REGKIND_KEY_PRESENT, simple->FindKeyByPath("S", false)->GetKind());
}

// Blocks of 1 KB and more that reading back a picture of count values
// under one key takes from the heap.
struct READCOST {
    size_t blocks;
    size_t bytes;
};

// The names have a fixed width and the numbers differ, so each value needs its own name and its
// own DWORD entry, and the work per value stays alike for both counts.
READCOST CostOfReadingValues(int count)
{
    std::unique_ptr<REGHIERKEY> top(new REGHIERKEY("R"));
    REGHIERKEY* key = top->FindKeyByPath("Many", true);
    for (int i = 0; i < count; ++i) {
        char name[16];
        snprintf(name, sizeof name, "v%07d", i);
        const DWORD data = DWORD(i);
        key->AddValueData(name, REG_DWORD, sizeof data, reinterpret_cast<const BYTE*>(&data));
    }
    const std::vector<BYTE> bytes = Written(*top, true);
    // The source tree is released before counting starts, and ALLOCATIONCOUNT begins after the
    // writing is done, so the cost is that of the read alone.
    top.reset();
    ALLOCATIONCOUNT allocations(1024);
    std::unique_ptr<REGHIERKEY> back = ReadBack(bytes);
    // The figures are taken before the lookup below, so nothing that the check itself allocates
    // can be added to them.
    const READCOST cost = {allocations.Blocks(), allocations.Bytes()};
    EXPECT_TRUE(back && back->FindKeyByPath("Many", false)->FindValueByName("v0000000", nullptr));
    return cost;
}

// Each time an array grows its elements are copied to a new block: grown by
// one step at a time, four times the values would take sixteen times the
// bytes, and every few dozen values a block of its own. Grown by half, the
// bytes stay within twice four times (where the last step lands varies).
TEST_F(RegPictureTest, ManyValuesUnderOneKeyReadInLinearBytes)
{
    const READCOST some = CostOfReadingValues(4000);
    const READCOST many = CostOfReadingValues(16000);
    EXPECT_LE(many.bytes, 8 * some.bytes) << some.bytes << " bytes for 4000 values, " << many.bytes << " for 16000";
    // From 4000 to 16000 values is a factor of 4, and growing by half covers that in about four
    // steps, since 1.5 to the fourth is roughly 5. Twenty extra blocks therefore leave room for
    // several arrays growing side by side, but not for growth by a fixed step.
    EXPECT_LE(many.blocks, some.blocks + 20) << some.blocks << " blocks for 4000 values, " << many.blocks
                                             << " for 16000";
}

// The two cases lie on either side of the largest count that one byte can hold. The index width
// follows the number of entries rather than the highest index: 256 entries have 255 as their last
// index, yet get 2 bytes.
TEST_F(RegPictureTest, CountWidthsFollowTheLargestCounts)
{
    struct {
        DWORD values;
        BYTE width;
    } cases[] = {{255, 1}, {256, 2}};
    for (const auto& c : cases) {
        REGHIERKEY top("R");
        // Each value gets a different number, because equal ones could share a table entry and the
        // table would then stay below the count being tested.
        for (DWORD i = 0; i < c.values; ++i)
            Add(top, "", ("V" + std::to_string(i)).c_str(), REG_DWORD, Dword(i));
        const std::vector<BYTE> bytes = Written(top, true);
        ASSERT_GT(bytes.size(), 11u);
        EXPECT_EQ(c.width, bytes[8]);    // DWORD-table index width: one entry per value
        EXPECT_EQ(1, bytes[9]);          // subkey count width
        EXPECT_EQ(c.width, bytes[10]);   // value count width
        std::unique_ptr<REGHIERKEY> back = ReadBack(bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(c.values, back->GetValueCount());
    }
}

TEST_F(RegPictureTest, HeadersOfOtherLengthsAreRead)
{
    // A longer header: the extra byte is skipped.
    std::vector<BYTE> longer = SmallCompact();
    // The length word rises from 2 to 3 together with the inserted byte. The new byte goes in at
    // offset 8, after the two known header bytes, so a reader that ignored the length would take
    // 0xAB as the DWORD index width.
    longer[4] = 3;
    longer.insert(longer.begin() + 8, 0xAB);
    std::unique_ptr<REGHIERKEY> tree = ReadBack(longer);
    ASSERT_TRUE(tree);
    EXPECT_EQ(Sz("x"), DataOf(*Find(*tree, "S", "")));

    // An empty header: entries untyped, one data record per value.
    const std::vector<BYTE> untyped = RECBYTES()
        .Dword(0xFFFFFFFF).Word(0).Byte(0).Byte(1).Byte(1)
        .Byte(0)
        .Word(0).Text("R").Byte(1)
        .Word(0).Text("A").Dword(REG_DWORD).Dword(4).Dword(9)
        .Byte(0)
        .bytes;
    // With no header bytes the value has no kind, mark or record flags in front of its data, so
    // the reader fills in the same defaults as for the simple layout.
    tree = ReadBack(untyped);
    ASSERT_TRUE(tree);
    const REGHIERVAL* value = Find(*tree, "", "A");
    ASSERT_TRUE(value);
    EXPECT_EQ(REGKIND_VALUE_ADDED, value->GetKind());
    EXPECT_EQ(REGMARK_DEFAULT, value->GetFlags());
    EXPECT_EQ(Dword(9), DataOf(*value));
}

// Cuts each layout at every length from 0 to one byte short of the whole. Each field is thus
// broken off at least once, and a tree that is only partly read must never be returned.
TEST_F(RegPictureTest, EveryTruncationFailsCleanly)
{
    for (const LAYOUTCASE& c : LAYOUT_CASES) {
        const std::vector<BYTE> golden = c.golden();
        for (size_t length = 0; length < golden.size(); ++length) {
            SCOPED_TRACE(std::string(c.name) + " cut at " + std::to_string(length));
            EXPECT_FALSE(ReadBack(std::vector<BYTE>(golden.begin(), golden.begin() + length)));
        }
    }
}

// Each case breaks one byte of an otherwise valid picture, so the refusal can be traced to that
// field. Name reference 2 and DWORD index 1 are both the first number past a table of one entry,
// since names count from 1 and DWORDs from 0.
TEST_F(RegPictureTest, CorruptFieldsFailCleanly)
{
    // Offsets into SmallCompact: 8-10 widths, 11 DWORD-table count, 19
    // name-table flag, 20 its count, 24 the first name's length, 34 the top
    // key's value count, 39 the data-present byte of A, 41 its name index,
    // 43-44 its DWORD reference.
    struct {
        const char* name;
        size_t offset;
        BYTE value;
    } cases[] = {
        {"DWORD index width 5", 8, 5},          {"subkey count width 0", 9, 0},
        {"value count width 5", 10, 5},         {"DWORD table count too large", 11, 200},
        {"name table flag 2", 19, 2},           {"name table count too large", 20, 100},
        {"empty name in the table", 24, 0},     {"name index beyond the table", 41, 2},
        {"DWORD index beyond the table", 44, 1}, {"value count too large", 34, 250},
        {"data present byte 2", 39, 2},
    };
    const std::vector<BYTE> golden = SmallCompact();
    // These three bytes anchor the offsets: if the layout of SmallCompact shifts, the test stops
    // here instead of damaging the wrong fields and passing for another reason.
    ASSERT_EQ(1, golden[34]);
    ASSERT_EQ(1, golden[41]);
    ASSERT_EQ(255, golden[43]);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BYTE> bytes = golden;
        bytes[c.offset] = c.value;
        EXPECT_FALSE(ReadBack(bytes));
    }
}

// The chain is spelled out in bytes, because the writer refuses trees this deep and could not
// produce the second case. A depth of 512 means 513 nested keys, as level 0 is the top; each holds
// no values and one subkey, except the last, which has none.
TEST_F(RegPictureTest, NestingBeyondRegistryDepthFails)
{
    struct {
        int depth;
        bool read;
    } cases[] = {{512, true}, {600, false}};
    for (const auto& c : cases) {
        RECBYTES chain;
        for (int level = 0; level <= c.depth; ++level)
            chain.Word(0).Text("k").Word(0).Word(0).Word(0).Word(0).Word(level < c.depth ? 1 : 0);
        EXPECT_EQ(c.read, ReadBack(chain.bytes) != nullptr) << c.depth;
    }
}

// The writer keeps to the reader's depth: a tree it writes always reads
// back, and a deeper one is refused rather than written for the reader to
// drop.
TEST_F(RegPictureTest, TreesDeeperThanTheReaderTakesAreNotWritten)
{
    const struct {
        int depth;
        bool written;
    } cases[] = {{MAX_REGTREE_DEPTH, true}, {MAX_REGTREE_DEPTH + 1, false}};
    // Depth counts the keys below the top one, so the first case puts exactly MAX_REGTREE_DEPTH
    // levels under it and the second one more. Both layouts are tried, since the limit must hold
    // whichever way the tree is stored.
    for (const auto& c : cases) {
        REGHIERKEY top("HKEY_LOCAL_MACHINE");
        REGHIERKEY* key = &top;
        for (int level = 0; level < c.depth; ++level)
            key = key->InsertSubKey(REGHIERKEY("k"), -1);
        for (const bool compact : {true, false}) {
            SCOPED_TRACE(std::to_string(c.depth) + (compact ? " compact" : " simple"));
            GMEM stream;
            EXPECT_EQ(c.written, WriteRegHierTree(top, stream, compact));
            if (!c.written)
                continue;
            const std::vector<BYTE> bytes(stream.DataAt(0), stream.DataAt(0) + stream.GetSize());
            EXPECT_TRUE(ReadBack(bytes));
        }
    }
}

// Uses the same bytes for both runs, so the yielder alone decides the outcome. Stopping after one
// poll must give null and not the part read so far, while 100 polls are more than this small
// picture uses up.
TEST_F(RegPictureTest, YielderStopDropsTheTree)
{
    STOPAFTER stop(1);
    EXPECT_FALSE(ReadBack(SmallCompact(), &stop));
    STOPAFTER enough(100);
    EXPECT_TRUE(ReadBack(SmallCompact(), &enough));
}

// ---- Reading the live registry ----

struct FAULT {
    // Describes the error to inject: a key name makes opening that key return openResult, and a
    // value name makes enumerating that value fail. A null pointer switches the respective fault
    // off.
    const char* keyName;
    LONG openResult;
    const char* brokenValue;
};
// Kept at file scope because the replacement functions must have the plain signatures of the API
// and so have no object to take their state from. One fault can be active at a time.
IMPCALLS g_realCalls;
FAULT g_fault;

// Compares with the subkey exactly as passed, ignoring case, so the fault applies where a key is
// opened by its own name relative to its parent. The real call is not made in that case, and no
// handle comes into being.
LONG WINAPI FaultyOpen(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    if (g_fault.keyName && subKey && lstrcmpiA(subKey, g_fault.keyName) == 0)
        return g_fault.openResult;
    return g_realCalls.RegOpenKeyExA(key, subKey, options, access, result);
}

// Makes the real call first, because the value name to compare is known only once the call has
// filled it in. Results other than success pass through unchanged, so the end of the enumeration
// is still recognised.
LONG WINAPI FaultyEnumValue(HKEY key, DWORD index, LPSTR name, LPDWORD nameLength, LPDWORD reserved,
                            LPDWORD type, LPBYTE data, LPDWORD dataLength)
{
    const LONG result =
        g_realCalls.RegEnumValueA(key, index, name, nameLength, reserved, type, data, dataLength);
    if (result == ERROR_SUCCESS && g_fault.brokenValue && lstrcmpA(name, g_fault.brokenValue) == 0)
        return ERROR_INVALID_DATA;
    return result;
}

// Installs the faulty calls while it lives.
class FAULTYREGISTRY {
public:
    explicit FAULTYREGISTRY(const FAULT& fault) : m_faulty(FaultyCalls(fault)) {}

private:
    // Runs before m_faulty is constructed, so g_realCalls holds the table that was in use until
    // then. Saving it after the swap would make FaultyOpen and FaultyEnumValue forward to
    // themselves without end.
    static IMPCALLS FaultyCalls(const FAULT& fault)
    {
        g_fault = fault;
        g_realCalls = GetImpCalls();
        IMPCALLS calls = g_realCalls;
        calls.RegOpenKeyExA = FaultyOpen;
        calls.RegEnumValueA = FaultyEnumValue;
        return calls;
    }

    const IMPCALLSWAP m_faulty;
};

std::string ScratchPath(const char* below)
{
    return std::string(SCRATCH) + (*below ? "\\" : "") + below;
}

TEST_F(RegPictureTest, LiveReadFollowsTheRules)
{
    SetScratch("", "Number", REG_DWORD, Dword(42));
    SetScratch("", "Hidden", REG_SZ, Sz("left out"));
    SetScratch("", "", REG_SZ, Sz("default"));
    SetScratch("", "Windows", REG_SZ, Sz("C:\\windows\\win.ini"));
    SetScratch("Sub", "Blob", REG_BINARY, std::string(300, 'b'));
    SetScratch("Skipped", "Gone", REG_SZ, Sz("x"));
    // A key without values or subkeys still has to appear in the picture, as opposed to Skipped,
    // which the rules remove.
    SetScratch("Empty", nullptr, 0, "");

    std::unique_ptr<REGHIERKEY> tree(ReadLiveRegistryRoot(HKEY_CURRENT_USER, nullptr));
    ASSERT_TRUE(tree);
    EXPECT_EQ("HKEY_CURRENT_USER", std::string(tree->GetName()));
    REGHIERKEY* scratch = tree->FindKeyByPath(SCRATCH, false);
    ASSERT_TRUE(scratch);
    EXPECT_EQ(Dword(42), DataOf(*scratch->FindValueByName("Number", nullptr)));
    EXPECT_EQ(Sz("default"), DataOf(*scratch->FindValueByName("", nullptr)));
    EXPECT_FALSE(scratch->FindValueByName("Hidden", nullptr));
    // The reader replaces the Windows folder at the start of a path with %WINDIR%, so the text in
    // the tree differs from what was stored. This expectation needs a system whose Windows folder
    // is C:\windows.
    EXPECT_EQ(Sz("%WINDIR%\\win.ini"), DataOf(*scratch->FindValueByName("Windows", nullptr)));
    EXPECT_EQ(std::string(300, 'b'), DataOf(*Find(*scratch, "Sub", "Blob")));
    EXPECT_FALSE(scratch->FindKeyByPath("Skipped", false));
    ASSERT_TRUE(scratch->FindKeyByPath("Empty", false));
    EXPECT_TRUE(scratch->FindKeyByPath("Empty", false)->IsEmpty());
}

// Counts the keys the registry calls hand out and take back while it lives.
// (Wine's process handle count does not include registry keys.)
int g_openKeys = 0;
IMPCALLS g_countedCalls;

LONG WINAPI CountedOpen(HKEY parent, LPCSTR subKey, DWORD options, REGSAM access, PHKEY key)
{
    const LONG result = g_countedCalls.RegOpenKeyExA(parent, subKey, options, access, key);
    // The comparison yields 1 or 0, so an open that fails leaves the count alone, as there is no
    // handle to give back.
    g_openKeys += result == ERROR_SUCCESS;
    return result;
}

LONG WINAPI CountedClose(HKEY key)
{
    --g_openKeys;
    return g_countedCalls.RegCloseKey(key);
}

class KEYCOUNTER {
public:
    KEYCOUNTER() : m_counting(CountingCalls()) {}

private:
    // Sets the count to zero and saves the current calls before the counting ones are installed,
    // so keys opened earlier by SetScratch do not show up and the forwarding reaches the previous
    // functions.
    static IMPCALLS CountingCalls()
    {
        g_openKeys = 0;
        g_countedCalls = GetImpCalls();
        IMPCALLS calls = g_countedCalls;
        calls.RegOpenKeyExA = CountedOpen;
        calls.RegCloseKey = CountedClose;
        return calls;
    }

    const IMPCALLSWAP m_counting;
};

// Every key the read opens is closed again, whichever way it leaves a key.
TEST_F(RegPictureTest, LiveReadClosesEveryKeyItOpens)
{
    SetScratch("", "Number", REG_DWORD, Dword(42));
    SetScratch("Sub", "Blob", REG_BINARY, std::string(300, 'b'));
    SetScratch("Skipped", "Gone", REG_SZ, Sz("x"));
    SetScratch("Empty", nullptr, 0, "");
    KEYCOUNTER counter;
    std::unique_ptr<REGHIERKEY> tree(ReadLiveRegistryRoot(HKEY_CURRENT_USER, nullptr));
    ASSERT_TRUE(tree);
    EXPECT_EQ(0, g_openKeys);
}

// Separates faults that concern one key from those that spoil the picture. Access denied and not
// found keep the key as an empty one and go on; running out of memory, or a value that cannot be
// enumerated, gives up the whole tree, since the result would be incomplete without showing it.
TEST_F(RegPictureTest, LiveReadFaults)
{
    SetScratch("Sub", "Kept", REG_SZ, Sz("k"));
    SetScratch("", "Broken", REG_SZ, Sz("b"));
    struct {
        FAULT fault;
        bool read;
    } cases[] = {
        {{"Sub", ERROR_ACCESS_DENIED, nullptr}, true},
        {{"Sub", ERROR_FILE_NOT_FOUND, nullptr}, true},
        {{"Sub", ERROR_OUTOFMEMORY, nullptr}, false},
        {{nullptr, ERROR_SUCCESS, "Broken"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fault.keyName ? c.fault.keyName : c.fault.brokenValue) + " " +
                     std::to_string(c.fault.openResult));
        std::unique_ptr<REGHIERKEY> tree;
        {
            // The inner block ends the fault before the checks, so the registry calls are back in
            // place when the next case saves them as the real ones.
            FAULTYREGISTRY faulty(c.fault);
            tree.reset(ReadLiveRegistryRoot(HKEY_CURRENT_USER, nullptr));
        }
        ASSERT_EQ(c.read, tree != nullptr);
        if (!tree)
            continue;
        // A denied or vanished key stays, empty.
        REGHIERKEY* sub = tree->FindKeyByPath(ScratchPath("Sub").c_str(), false);
        ASSERT_TRUE(sub);
        EXPECT_TRUE(sub->IsEmpty());
    }
}

// Three polls are granted and the fourth is refused, well into the read; the caller must then get
// null, as with ReadBack.
TEST_F(RegPictureTest, LiveReadStopsWhenTheYielderSaysSo)
{
    SetScratch("Sub", "Kept", REG_SZ, Sz("k"));
    STOPAFTER stop(3);
    EXPECT_FALSE(ReadLiveRegistryRoot(HKEY_CURRENT_USER, &stop));
}

// Presents Windows 98 while it lives.
TEST_F(RegPictureTest, ReadRegValueAndEmptyKeys)
{
    SetScratch("", "Short", REG_SZ, Sz("abc"));
    SetScratch("", "Long", REG_BINARY, std::string(40, 'L'));
    SetScratch("", "", REG_SZ, Sz(""));
    SetScratch("Empty", nullptr, 0, "");
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, SCRATCH, 0, KEY_READ, &key));
    // The default value exists here with empty text. It counts as missing only when defaultRule is
    // set and Windows 98 is presented; either condition alone still returns the empty string.
    struct {
        const char* name;
        bool defaultRule;
        bool win98;
        const char* expected;   // null: no value
    } cases[] = {
        {"Short", false, false, "abc"},
        {"Missing", false, false, nullptr},
        {"", true, false, ""},
        {"", false, true, ""},
        {"", true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.defaultRule ? " rule" : "") + (c.win98 ? " 98" : ""));
        std::unique_ptr<REGVAL> value;
        {
            PRESENTEDOS os;
            if (c.win98)
                os.PresentWindows98();
            // Read inside the block so that the presented system covers this one call and is gone
            // before the checks and the next case.
            value.reset(ReadRegValue(key, c.name, c.defaultRule));
        }
        ASSERT_EQ(c.expected != nullptr, value != nullptr);
        if (!value)
            continue;
        EXPECT_EQ(Sz(c.expected),
                  std::string(reinterpret_cast<const char*>(value->GetData()), value->GetLength()));
    }
    // Binary data of 40 bytes has to come back with its full length and its type, which the string
    // cases above do not check.
    std::unique_ptr<REGVAL> longValue(ReadRegValue(key, "Long", false));
    ASSERT_TRUE(longValue);
    EXPECT_EQ(DWORD(REG_BINARY), longValue->GetType());
    EXPECT_EQ(std::string(40, 'L'),
              std::string(reinterpret_cast<const char*>(longValue->GetData()), longValue->GetLength()));
    EXPECT_FALSE(IsRegKeyEmpty(key));
    RegCloseKey(key);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, ScratchPath("Empty").c_str(), 0,
                                           KEY_READ, &key));
    EXPECT_TRUE(IsRegKeyEmpty(key));
    RegCloseKey(key);
}

// ---- Comparisons ----

const char COUNTED[] = "Software\\CollidexTests\\Counted";
// Lies in the merge section of the rules for the value Path only, so other values under the same
// key are compared as a whole.
const char LISTS[] = "Software\\CollidexTests\\Lists";
const char PLAIN[] = "Software\\CollidexTests\\Plain";

// The result holds what the older tree lacks, and nothing else: Same has different data but exists
// in both, and OnlyOld is missing from the newer one, so neither is collected. Added values named
// by a counter rule change to a counter type, and those named by a merge rule get the merged flag.
TEST_F(RegPictureTest, CompareCollectsWhatTheNewerPictureAdds)
{
    REGHIERKEY older("HKEY_CURRENT_USER");
    Add(older, PLAIN, "Same", REG_SZ, Sz("old data"));
    Add(older, PLAIN, "OnlyOld", REG_SZ, Sz("o"));
    REGHIERKEY newer("HKEY_CURRENT_USER");
    Add(newer, PLAIN, "Same", REG_SZ, Sz("new data"));
    Add(newer, PLAIN, "Added", REG_DWORD, Dword(1));
    Add(newer, COUNTED, "Uses", REG_SZ, Sz("4"));
    Add(newer, LISTS, "Path", REG_SZ, Sz("a;b"));
    Add(newer, "Software\\CollidexTests\\New\\Deep", "Z", REG_SZ, Sz("z"));

    REGHIERKEY diff;
    REGCOUNTERNAMES counters;
    ASSERT_TRUE(CompareRegHierTrees(newer, &older, nullptr, 11, diff, counters));

    EXPECT_FALSE(Find(diff, PLAIN, "Same"));
    EXPECT_FALSE(Find(diff, PLAIN, "OnlyOld"));
    const REGHIERVAL* added = Find(diff, PLAIN, "Added");
    ASSERT_TRUE(added);
    EXPECT_EQ(REGKIND_VALUE_ADDED, added->GetKind());
    EXPECT_EQ(Dword(1), DataOf(*added));
    const REGHIERVAL* uses = Find(diff, COUNTED, "Uses");
    ASSERT_TRUE(uses);
    EXPECT_EQ(DWORD(REG_COUNTER_SZ), uses->GetDataType());
    // Uses is listed because it occurs in the newer tree; Hits has a rule too but no value here,
    // so it gets no entry. The count of 0 shows that this comparison records the name without
    // counting a rise.
    ASSERT_EQ(1u, counters.size());
    EXPECT_EQ("HKEY_CURRENT_USER\\Software\\CollidexTests\\Counted", std::string(counters[0].keyPath));
    EXPECT_EQ("Uses", std::string(counters[0].valueName));
    EXPECT_EQ(0, counters[0].counted);
    EXPECT_EQ(REGFLAG_MERGED, Find(diff, LISTS, "Path")->GetFlags() & REGFLAG_MERGED);
    const REGHIERKEY* newKey = diff.FindKeyByPath("Software\\CollidexTests\\New", false);
    ASSERT_TRUE(newKey);
    EXPECT_EQ(REGKIND_KEY_PRESENT, newKey->GetKind());
    EXPECT_EQ(REGMARK_DEFAULT, newKey->GetFlags());
    EXPECT_EQ(Sz("z"), DataOf(*Find(diff, "Software\\CollidexTests\\New\\Deep", "Z")));

    STOPAFTER stop(2);
    REGHIERKEY partial;
    EXPECT_FALSE(CompareRegHierTrees(newer, &older, &stop, 11, partial, counters));
}

// A counter is reduced to its difference. 5 against 3 stays in the newer tree as 2; 5 against 8
// leaves it and puts the drop of 3 into the second tree; with no older value, all of 5 counts as
// the rise. counted is 1 where a rise was kept and 0 for a drop.
TEST_F(RegPictureTest, CountersBecomeIncrements)
{
    struct {
        const char* name;
        DWORD type;
        std::string newer;
        const char* older;        // null: no older value
        bool kept;
        DWORD keptType;
        std::string keptData;
        std::string secondData;   // empty: nothing in the second tree
        int counted;
    } cases[] = {
        {"Uses", REG_SZ, Sz("5"), "3", true, REG_COUNTER_SZ, Sz("2"), "", 1},
        {"Uses", REG_SZ, Sz("5"), "8", false, 0, "", Sz("3"), 0},
        {"Uses", REG_SZ, Sz("5"), nullptr, true, REG_COUNTER_SZ, Sz("5"), "", 1},
        {"Hits", REG_DWORD, Dword(10), "4", true, REG_COUNTER_DWORD, Dword(6), "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " against " + (c.older ? c.older : "none"));
        REGHIERKEY older("HKEY_CURRENT_USER");
        // Creates the key in the older tree in each case, so that in the case without an older
        // value just the value is missing, not the key around it.
        older.FindKeyByPath(COUNTED, true);
        if (c.older)
            Add(older, COUNTED, c.name, c.type,
                c.type == REG_DWORD ? Dword(DWORD(atoi(c.older))) : Sz(c.older));
        REGHIERKEY newer("HKEY_CURRENT_USER");
        Add(newer, COUNTED, c.name, c.type, c.newer);
        REGHIERKEY second;
        REGCOUNTERNAMES counters;
        bool changed = false;
        ASSERT_TRUE(RemoveUnchangedRegHier(newer, &older, nullptr, changed, second,
                                           "HKEY_CURRENT_USER", counters));
        EXPECT_EQ(c.kept, changed);
        const REGHIERVAL* kept = Find(newer, COUNTED, c.name);
        ASSERT_EQ(c.kept, kept != nullptr);
        if (kept) {
            EXPECT_EQ(c.keptType, kept->GetDataType());
            EXPECT_EQ(c.keptData, DataOf(*kept));
        }
        const REGHIERVAL* lost = Find(second, COUNTED, c.name);
        ASSERT_EQ(!c.secondData.empty(), lost != nullptr);
        if (lost) {
            EXPECT_EQ(DWORD(REG_COUNTER_SZ), lost->GetDataType());
            EXPECT_EQ(c.secondData, DataOf(*lost));
        }
        ASSERT_EQ(1u, counters.size());
        EXPECT_EQ(c.counted, counters[0].counted);
    }
}

// Works item by item for a value under a merge rule. With A;C;D before and A;B;C now, the newer
// tree keeps B, which was added, and the second tree receives D, which was dropped; the shared A
// and C vanish from both.
TEST_F(RegPictureTest, MergedListsKeepOnlyTheirNewItems)
{
    REGHIERKEY older("HKEY_CURRENT_USER");
    Add(older, LISTS, "Path", REG_SZ, Sz("A;C;D"));
    Add(older, LISTS, "Other", REG_SZ, Sz("x;y"));
    REGHIERKEY newer("HKEY_CURRENT_USER");
    Add(newer, LISTS, "Path", REG_SZ, Sz("A;B;C"));
    Add(newer, LISTS, "Other", REG_SZ, Sz("x;y;z"));
    REGHIERKEY second;
    REGCOUNTERNAMES counters;
    bool changed = false;
    ASSERT_TRUE(RemoveUnchangedRegHier(newer, &older, nullptr, changed, second,
                                       "HKEY_CURRENT_USER", counters));
    EXPECT_TRUE(changed);
    const REGHIERVAL* path = Find(newer, LISTS, "Path");
    ASSERT_TRUE(path);
    EXPECT_EQ(Sz("B"), DataOf(*path));
    EXPECT_EQ(REGFLAG_MERGED, path->GetFlags() & REGFLAG_MERGED);
    const REGHIERVAL* dropped = Find(second, LISTS, "Path");
    ASSERT_TRUE(dropped);
    EXPECT_EQ(Sz("D"), DataOf(*dropped));
    EXPECT_EQ(REGFLAG_MERGED, dropped->GetFlags() & REGFLAG_MERGED);
    // No rule names "Other": it differs, so it stays whole.
    EXPECT_EQ(Sz("x;y;z"), DataOf(*Find(newer, LISTS, "Other")));
    EXPECT_FALSE(Find(second, LISTS, "Other"));
}

// A;B and B;A count as equal for a merged list, since the order of its items does not matter. Once
// their last value is gone the keys are removed too, and the empty key Fresh survives because the
// older tree has none of that name.
TEST_F(RegPictureTest, EqualPicturesStripToNothing)
{
    REGHIERKEY older("HKEY_CURRENT_USER");
    Add(older, PLAIN, "Same", REG_SZ, Sz("s"));
    Add(older, LISTS, "Path", REG_SZ, Sz("A;B"));
    REGHIERKEY newer("HKEY_CURRENT_USER");
    Add(newer, PLAIN, "Same", REG_SZ, Sz("s"));
    Add(newer, LISTS, "Path", REG_SZ, Sz("B;A"));
    newer.FindKeyByPath("Software\\CollidexTests\\Fresh", true);
    REGHIERKEY second;
    REGCOUNTERNAMES counters;
    bool changed = false;
    ASSERT_TRUE(RemoveUnchangedRegHier(newer, &older, nullptr, changed, second,
                                       "HKEY_CURRENT_USER", counters));
    // Only the key the older picture lacks is left.
    EXPECT_TRUE(changed);
    EXPECT_FALSE(newer.FindKeyByPath(PLAIN, false));
    EXPECT_FALSE(newer.FindKeyByPath(LISTS, false));
    EXPECT_TRUE(newer.FindKeyByPath("Software\\CollidexTests\\Fresh", false));
    EXPECT_TRUE(second.IsEmpty());

    // Reuses the tree that is already stripped; with no polls granted, the call has to report the
    // stop even though little is left to compare.
    STOPAFTER stop(0);
    EXPECT_FALSE(RemoveUnchangedRegHier(newer, &older, &stop, changed, second,
                                        "HKEY_CURRENT_USER", counters));
}

// ---- Read, store, compare ----

TEST_F(RegPictureTest, LivePicturesStoreAndCompare)
{
    SetScratch("", "Before", REG_SZ, Sz("b"));
    SetScratch("Sub", "Number", REG_DWORD, Dword(1));
    std::unique_ptr<REGHIERKEY> before(ReadLiveRegistryRoot(HKEY_CURRENT_USER, nullptr));
    ASSERT_TRUE(before);
    for (bool compact : {true, false}) {
        const std::vector<BYTE> stored = Written(*before, compact);
        std::unique_ptr<REGHIERKEY> back = ReadBack(stored);
        ASSERT_TRUE(back);
        EXPECT_EQ(stored, Written(*back, compact));
    }

    SetScratch("", "After", REG_EXPAND_SZ, Sz("%TEMP%\\a"));
    SetScratch("Sub", "Number", REG_DWORD, Dword(2));
    SetScratch("New", "Inside", REG_BINARY, std::string(9, 'i'));
    std::unique_ptr<REGHIERKEY> after(ReadLiveRegistryRoot(HKEY_CURRENT_USER, nullptr));
    ASSERT_TRUE(after);

    REGHIERKEY diff;
    REGCOUNTERNAMES counters;
    // Must come before RemoveUnchangedRegHier, which strips the tree after in place. The values
    // After and Inside are new and are collected; Number went from 1 to 2 but existed before, so
    // its key Sub does not appear.
    ASSERT_TRUE(CompareRegHierTrees(*after, before.get(), nullptr, 11, diff, counters));
    REGHIERKEY* scratch = diff.FindKeyByPath(SCRATCH, false);
    ASSERT_TRUE(scratch);
    EXPECT_EQ(1u, scratch->GetValueCount());
    EXPECT_EQ(Sz("%TEMP%\\a"), DataOf(*scratch->FindValueByName("After", nullptr)));
    EXPECT_FALSE(scratch->FindKeyByPath("Sub", false));
    EXPECT_EQ(std::string(9, 'i'), DataOf(*Find(*scratch, "New", "Inside")));

    bool changed = false;
    REGHIERKEY second;
    ASSERT_TRUE(RemoveUnchangedRegHier(*after, before.get(), nullptr, changed, second,
                                       after->GetName(), counters));
    EXPECT_TRUE(changed);
    REGHIERKEY* left = after->FindKeyByPath(SCRATCH, false);
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->FindValueByName("Before", nullptr));
    EXPECT_TRUE(left->FindValueByName("After", nullptr));
    // Here a changed value does count, unlike in the comparison above: Number stays with its new
    // data 2, while Before is the same in both pictures and is taken out.
    EXPECT_EQ(Dword(2), DataOf(*Find(*left, "Sub", "Number")));
    EXPECT_TRUE(left->FindKeyByPath("New", false));
}

}  // namespace
