/*
 * Checks a single registry value: how it holds its bytes, acts as a counter or a list, is shown as
 * text, and is read from a stream or set in the live registry. Most tests run a table of cases
 * that builds a REGVAL through MakeValue, calls one method and compares the outcome byte for byte
 * through Bytes. Literals with an explicit length matter throughout, because they decide whether a
 * terminator is part of the data. Only the last test touches the real registry, under a key that
 * it creates and deletes itself.
 */
#include "packagefiles/regval.h"

#include "foundation/gmem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Null data becomes an empty string, so this helper cannot tell the two apart; tests that care
// about null look at GetData directly.
std::string Bytes(const REGVAL& value)
{
    return value.GetData() ? std::string(reinterpret_cast<const char*>(value.GetData()), value.GetLength())
                           : std::string();
}

// Leaves ownership, kind and mark at the constructor's defaults, so the value keeps its own copy
// and the string passed in may be a temporary.
REGVAL MakeValue(DWORD type, const std::string& bytes, LPCSTR name = "Name")
{
    return REGVAL(name, type, bytes.data(), static_cast<DWORD>(bytes.size()));
}

std::string Dword(DWORD value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

void FillList(STRARRAY& list, const std::vector<LPCSTR>& items)
{
    for (LPCSTR item : items)
        list.AddText(item);
}

// Uses a bar between items because the semicolon is itself a separator in the tested lists; an
// item that was not split would otherwise look like two.
std::string Joined(const STRARRAY& list)
{
    std::string text;
    for (unsigned i = 0; i < list.size(); ++i)
        text += std::string(i ? "|" : "") + static_cast<LPCSTR>(*list.GetAt(i));
    return text;
}

// The three counter types act like their plain counterparts for the string and DWORD questions and
// map back to them for the registry. Other types, 30003 among them, map to themselves. The free
// functions and the methods are checked together so that they cannot drift apart.
TEST(RegValTypes, ClassifiesEveryType)
{
    struct Case {
        DWORD type;
        bool isString;
        bool isDword;
        bool isCounter;
        DWORD registryType;
    } cases[] = {
        {REG_SZ, true, false, false, REG_SZ},
        {REG_EXPAND_SZ, true, false, false, REG_EXPAND_SZ},
        {REG_BINARY, false, false, false, REG_BINARY},
        {REG_DWORD, false, true, false, REG_DWORD},
        {REG_MULTI_SZ, false, false, false, REG_MULTI_SZ},
        {REG_COUNTER_SZ, true, false, true, REG_SZ},
        {REG_COUNTER_DWORD, false, true, true, REG_DWORD},
        {REG_COUNTER_BINARY, false, false, true, REG_BINARY},
        {REG_QWORD, false, false, false, REG_QWORD},
        {30003, false, false, false, 30003},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(c.isString, IsStringValueType(c.type));
        EXPECT_EQ(c.isDword, IsDwordValueType(c.type));
        EXPECT_EQ(c.isCounter, IsCounterValueType(c.type));
        EXPECT_EQ(c.registryType, CounterTypeToRegistryType(c.type));
        REGVAL value = MakeValue(c.type, "1234");
        EXPECT_EQ(c.isString, value.IsStringType());
        EXPECT_EQ(c.isDword, value.IsDwordType());
        EXPECT_EQ(c.isCounter, value.IsCounterType());
    }
}

TEST(RegVal, HoldsACopyOfItsBytes)
{
    char bytes[] = "abc";
    REGVAL value("Name", REG_SZ, bytes, 4, false, false, REGKIND_VALUE_CHANGED, 2, true);
    // Changed after construction to show that the value does not point into the caller's array.
    bytes[0] = 'x';
    EXPECT_EQ(std::string("abc", 4), Bytes(value));
    EXPECT_STREQ("Name", value.GetName());
    EXPECT_EQ(REGKIND_VALUE_CHANGED, value.GetChangeKind());
    EXPECT_EQ(2, value.GetMark());
    EXPECT_TRUE(value.IsMerged());
    // The flags hold the mark in the low bits and 0x80 for merged, so mark 2 on a merged value
    // gives 0x82.
    EXPECT_EQ(0x82, value.GetFlags());
    EXPECT_FALSE(value.IsBorrowed());
}

TEST(RegVal, TakesOrBorrowsAGivenPointer)
{
    // Passed with the take flag, so from here on the bytes belong to taker and the test must not
    // free them itself.
    BYTE* owned = static_cast<BYTE*>(malloc(3));
    ASSERT_NE(nullptr, owned);
    owned[0] = 'a';
    owned[1] = 'b';
    owned[2] = 'c';
    REGVAL taker("T", REG_BINARY, owned, 3, true, false);
    EXPECT_EQ(owned, taker.GetData());
    EXPECT_FALSE(taker.IsBorrowed());

    BYTE borrowed[2] = {1, 2};
    {
        // Both flags set means that the pointer is used as it is but stays the caller's. The block
        // makes the destructor run before the final check, which shows the array is untouched
        // after both SetData and destruction.
        REGVAL borrower("B", REG_BINARY, borrowed, 2, true, true);
        EXPECT_EQ(borrowed, borrower.GetData());
        EXPECT_TRUE(borrower.IsBorrowed());
        // Taking new bytes must not free the borrowed ones (the stack would show it).
        borrower.SetData("xyz", 3, false, false);
        EXPECT_FALSE(borrower.IsBorrowed());
        EXPECT_EQ("xyz", Bytes(borrower));
    }
    EXPECT_EQ(1, borrowed[0]);
}

// A length of 0 leaves no data at all, even though the pointer passed in is valid. The empty name
// stays an empty string, never null, and is replaced by the default name just for display.
TEST(RegVal, EmptyNameAndEmptyDataAreNone)
{
    REGVAL value("", REG_BINARY, "x", 0);
    EXPECT_STREQ("", value.GetName());
    EXPECT_EQ(nullptr, value.GetData());
    EXPECT_EQ(0u, value.GetLength());
    STR shown;
    value.GetDisplayText(shown);
    EXPECT_STREQ("(Default)", shown);
}

// The type counts even without data, and bytes are compared exactly, so ab and aB differ.
// DiffersFromData gets the same cases as DiffersFrom, including a length of 0 with a pointer that
// is not null, and has to agree each time.
TEST(RegVal, DiffersByTypeLengthOrBytes)
{
    struct Case {
        DWORD typeA;
        std::string bytesA;
        DWORD typeB;
        std::string bytesB;
        bool differs;
    } cases[] = {
        {REG_SZ, std::string("a", 2), REG_SZ, std::string("a", 2), false},
        {REG_SZ, std::string("a", 2), REG_EXPAND_SZ, std::string("a", 2), true},
        {REG_BINARY, "ab", REG_BINARY, "abc", true},
        {REG_BINARY, "ab", REG_BINARY, "aB", true},
        {REG_BINARY, "", REG_BINARY, "", false},
        {REG_BINARY, "", REG_DWORD, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytesA + " / " + c.bytesB);
        REGVAL a = MakeValue(c.typeA, c.bytesA);
        REGVAL b = MakeValue(c.typeB, c.bytesB);
        EXPECT_EQ(c.differs, a.DiffersFrom(b));
        EXPECT_EQ(c.differs, a.DiffersFromData(c.typeB, static_cast<DWORD>(c.bytesB.size()),
                                               reinterpret_cast<const BYTE*>(c.bytesB.data())));
    }
}

// Clone gives an independent value with its own copy of the bytes. CreateNew gives one without
// name and data that keeps kind, mark and merged flag: mark 1 with 0x80 makes 0x81. The caller
// owns both results and deletes them.
TEST(RegVal, CloneCopiesEverythingAndCreateNewKeepsTheBookkeeping)
{
    REGVAL value("Name", REG_BINARY, "\x01\x02", 2, false, false, REGKIND_VALUE_DELETED, 1, true);
    LEITEM* clone = value.Clone();
    REGVAL* copy = dynamic_cast<REGVAL*>(clone);
    ASSERT_NE(nullptr, copy);
    EXPECT_STREQ("Name", copy->GetName());
    EXPECT_EQ(REG_BINARY, copy->GetType());
    EXPECT_NE(value.GetData(), copy->GetData());
    EXPECT_FALSE(copy->DiffersFrom(value));
    EXPECT_EQ(value.GetFlags(), copy->GetFlags());
    EXPECT_EQ(REGKIND_VALUE_DELETED, copy->GetChangeKind());
    EXPECT_EQ(0, copy->Compare(value));
    delete clone;

    BASEOBJ* made = value.CreateNew();
    REGVAL* empty = dynamic_cast<REGVAL*>(made);
    ASSERT_NE(nullptr, empty);
    EXPECT_EQ(0u, empty->GetLength());
    EXPECT_STREQ("", empty->GetName());
    EXPECT_EQ(REGKIND_VALUE_DELETED, empty->GetChangeKind());
    EXPECT_EQ(0x81, empty->GetFlags());
    delete made;
}

TEST(RegVal, ComparesByDisplayText)
{
    REGVAL unnamed(nullptr, REG_SZ, nullptr, 0);
    REGVAL alpha("alpha", REG_SZ, nullptr, 0);
    REGVAL beta("Beta", REG_SZ, nullptr, 0);
    EXPECT_LT(unnamed.Compare(alpha), 0);  // "(Default)" sorts before letters
    // Shows that case is ignored: by character code the capital B would come before the small a,
    // and the order would be reversed.
    EXPECT_LT(alpha.Compare(beta), 0);
    EXPECT_GT(beta.Compare(alpha), 0);
    EXPECT_EQ(4, alpha.GetKind());
}

// Text gives its leading number, so 12abc is 12 and abc12 is -1, the sign for no count. Binary
// data needs at least four bytes and uses the first four, low byte first, ignoring the rest.
// Expandable and multiple strings have no count.
TEST(RegVal, CountOfEachType)
{
    struct Case {
        DWORD type;
        std::string bytes;
        long count;
    } cases[] = {
        {REG_SZ, std::string("12abc", 6), 12},
        {REG_SZ, std::string("abc12", 6), -1},
        {REG_SZ, "", -1},
        {REG_SZ, "7", 7},  // no terminator: never read past the length
        {REG_COUNTER_SZ, std::string("0", 2), 0},
        {REG_EXPAND_SZ, std::string("12", 3), -1},
        {REG_BINARY, std::string("\x05\x00\x00", 3), -1},
        {REG_BINARY, std::string("\x05\x00\x00\x00\xFF", 5), 5},
        {REG_DWORD, Dword(42), 42},
        {REG_COUNTER_DWORD, Dword(3), 3},
        {REG_COUNTER_BINARY, Dword(9) + "tail", 9},
        {REG_MULTI_SZ, std::string("1\0\0", 3), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        REGVAL value = MakeValue(c.type, c.bytes);
        EXPECT_EQ(c.count, value.GetCount());
        // No count is not the same as a count of zero: -1 must answer false here.
        EXPECT_EQ(c.count == 0, value.IsZeroCount());
    }
}

// Accepts more types than GetCount does: an expandable string takes the number as text although it
// never reports a count. Binary data is replaced by a full DWORD, however short it was, and a
// multiple string is left as it was.
TEST(RegVal, SetCountWritesTextOrWord)
{
    struct Case {
        DWORD type;
        std::string before;
        std::string after;
    } cases[] = {
        {REG_SZ, "x", std::string("42", 3)},
        {REG_COUNTER_SZ, "x", std::string("42", 3)},
        {REG_EXPAND_SZ, "x", std::string("42", 3)},
        {REG_BINARY, "x", Dword(42)},
        {REG_DWORD, Dword(1), Dword(42)},
        {REG_COUNTER_DWORD, Dword(1), Dword(42)},
        {REG_COUNTER_BINARY, "x", Dword(42)},
        {REG_MULTI_SZ, "x", "x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        REGVAL value = MakeValue(c.type, c.before);
        value.SetCount(42);
        EXPECT_EQ(c.after, Bytes(value));
    }
}

// The other value's count is added to or taken from this one, and a counter type always turns into
// its plain type. Subtraction stops at 0, so 5 less 7 gives 0 and not a huge unsigned number. With
// no other value, or one without a count, the number stays and just the type changes.
TEST(RegVal, CounterStepsAddOrSubtractAndRevertTheType)
{
    struct Case {
        DWORD type;
        std::string bytes;
        bool add;
        bool hasOther;
        DWORD otherType;
        std::string otherBytes;
        DWORD typeAfter;
        std::string bytesAfter;
    } cases[] = {
        {REG_COUNTER_DWORD, Dword(5), true, true, REG_DWORD, Dword(4), REG_DWORD, Dword(9)},
        {REG_COUNTER_SZ, std::string("3", 2), true, true, REG_SZ, std::string("4", 2), REG_SZ,
         std::string("7", 2)},
        {REG_COUNTER_SZ, std::string("3", 2), true, false, 0, "", REG_SZ, std::string("3", 2)},
        // A 3-byte live value has no count: the counter stays, its type does not.
        {REG_COUNTER_BINARY, Dword(2), true, true, REG_BINARY, "\x01\x02\x03", REG_BINARY, Dword(2)},
        {REG_COUNTER_DWORD, Dword(5), false, true, REG_DWORD, Dword(7), REG_DWORD, Dword(0)},
        {REG_COUNTER_DWORD, Dword(7), false, true, REG_DWORD, Dword(5), REG_DWORD, Dword(2)},
        {REG_DWORD, Dword(1), true, true, REG_DWORD, Dword(1), REG_DWORD, Dword(2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        REGVAL value = MakeValue(c.type, c.bytes);
        REGVAL other = MakeValue(c.otherType, c.otherBytes);
        const REGVAL* given = c.hasOther ? &other : nullptr;
        if (c.add)
            value.AddCounter(given);
        else
            value.SubtractCounter(given);
        EXPECT_EQ(c.typeAfter, value.GetType());
        EXPECT_EQ(c.bytesAfter, Bytes(value));
    }
}

// The two list forms treat empty items differently. With semicolons they are skipped, so a;;b;
// gives a and b; in a multiple string an empty item is the end mark, and what follows is ignored.
// The data length limits the reading where a terminator is missing.
TEST(RegValItems, SplitsListTypes)
{
    struct Case {
        DWORD type;
        std::string bytes;
        bool splits;
        std::string items;
    } cases[] = {
        {REG_SZ, std::string("a;;b;", 6), true, "a|b"},
        {REG_EXPAND_SZ, "%X%;c", true, "%X%|c"},
        {REG_SZ, std::string("", 1), true, ""},
        {REG_MULTI_SZ, std::string("a\0bc\0\0", 6), true, "a|bc"},
        {REG_MULTI_SZ, std::string("a\0bc", 4), true, "a|bc"},  // no terminator
        {REG_MULTI_SZ, std::string("a\0\0b\0\0", 6), true, "a"},  // the empty item ends the list
        {REG_BINARY, "a;b", false, ""},
        {REG_DWORD, Dword(1), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.items);
        STRARRAY list;
        // Put in beforehand to show that the list is emptied first, also for types that do not
        // split.
        list.AddText("stale");
        EXPECT_EQ(c.splits, MakeValue(c.type, c.bytes).SplitItems(list));
        EXPECT_EQ(c.items, Joined(list));
    }
}

// Empty items are dropped when joining. For semicolon lists one terminator follows, so A and B
// take 4 bytes; a multiple string ends each item with a zero and the list with another, which
// makes 5. An empty list still gives one zero byte and not null.
TEST(RegValItems, JoinsWithoutEndingAListEarly)
{
    struct Case {
        DWORD type;
        std::vector<LPCSTR> items;
        std::string bytes;
    } cases[] = {
        {REG_SZ, {"A", "", "B"}, std::string("A;B", 4)},
        {REG_EXPAND_SZ, {"", "A"}, std::string("A", 2)},
        {REG_SZ, {}, std::string("", 1)},
        // An empty item in the middle would end the list after A.
        {REG_MULTI_SZ, {"A", "", "B"}, std::string("A\0B\0\0", 5)},
        {REG_MULTI_SZ, {"one", "two"}, std::string("one\0two\0\0", 9)},
        {REG_MULTI_SZ, {}, std::string("", 1)},
    };
    for (const Case& c : cases) {
        STRARRAY items;
        FillList(items, c.items);
        SCOPED_TRACE(Joined(items));
        DWORD length = 99;
        BYTE* data = JoinValueItems(items, c.type, length);
        ASSERT_NE(nullptr, data);
        EXPECT_EQ(c.bytes, std::string(reinterpret_cast<char*>(data), length));
        // The buffer belongs to the caller and comes from malloc.
        free(data);
    }
    STRARRAY items;
    items.AddText("A");
    // Starts at a value that no result has, so the check shows that a failed join resets the
    // length to 0.
    DWORD length = 99;
    EXPECT_EQ(nullptr, JoinValueItems(items, REG_BINARY, length));
    EXPECT_EQ(0u, length);
}

// The merged result takes the live value's type and puts the live items first, followed by those
// it lacks: b;C;a into a;c gives a;c;b;C, as c and C count as different. If nothing is missing,
// the live bytes are taken unchanged, double semicolon included. On failure the data stays, and
// the merged flag is cleared just where the value is no list.
TEST(RegValMerge, MergesAListWithTheLiveOne)
{
    struct Case {
        LPCSTR title;
        DWORD type;
        std::string bytes;
        bool merged;
        bool hasLive;
        DWORD liveType;
        std::string liveBytes;
        bool result;
        DWORD typeAfter;
        std::string bytesAfter;
        bool mergedAfter;
    } cases[] = {
        {"not merged", REG_SZ, std::string("a", 2), false, true, REG_SZ, std::string("b", 2), false, REG_SZ,
         std::string("a", 2), false},
        {"no list", REG_BINARY, "ab", true, true, REG_SZ, std::string("b", 2), false, REG_BINARY, "ab", false},
        {"no live value", REG_SZ, std::string("a", 2), true, false, 0, "", false, REG_SZ, std::string("a", 2),
         true},
        {"live is no list", REG_SZ, std::string("a", 2), true, true, REG_DWORD, Dword(1), false, REG_SZ,
         std::string("a", 2), true},
        {"no items of its own", REG_SZ, std::string(";", 2), true, true, REG_EXPAND_SZ, std::string("x;y", 4),
         true, REG_EXPAND_SZ, std::string("x;y", 4), true},
        {"appends what is missing", REG_SZ, std::string("b;C;a", 6), true, true, REG_SZ, std::string("a;c", 4),
         true, REG_SZ, std::string("a;c;b;C", 8), true},
        {"nothing missing", REG_SZ, std::string("a", 2), true, true, REG_SZ, std::string("b;;a", 5), true,
         REG_SZ, std::string("b;;a", 5), true},
        {"list into live type", REG_MULTI_SZ, std::string("b\0\0", 3), true, true, REG_SZ,
         std::string("a", 2), true, REG_SZ, std::string("a;b", 4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // The title doubles as the value name, so the last check can confirm that merging leaves
        // the name alone although type and bytes are replaced.
        REGVAL value(c.title, c.type, c.bytes.data(), static_cast<DWORD>(c.bytes.size()), false, false,
                     REGKIND_VALUE_ADDED, 3, c.merged);
        REGVAL live = MakeValue(c.liveType, c.liveBytes);
        EXPECT_EQ(c.result, value.MergeWithLive(c.hasLive ? &live : nullptr));
        EXPECT_EQ(c.typeAfter, value.GetType());
        EXPECT_EQ(c.bytesAfter, Bytes(value));
        EXPECT_EQ(c.mergedAfter, value.IsMerged());
        EXPECT_STREQ(c.title, value.GetName());
    }
}

// The return value and the new value are separate answers. Removing every item returns true with
// no new value, while an empty other list returns false and still makes a copy. Without a shared
// item, or if the other value is not merged or no list, there is neither.
TEST(RegValMerge, RemovesMergedParts)
{
    struct Case {
        LPCSTR title;
        DWORD type;
        std::string bytes;
        bool otherMerged;
        DWORD otherType;
        std::string otherBytes;
        bool removed;
        bool hasNew;
        std::string newBytes;
    } cases[] = {
        {"removes", REG_SZ, std::string("a;b;c", 6), true, REG_SZ, std::string("b", 2), true, true,
         std::string("a;c", 4)},
        {"other not merged", REG_SZ, std::string("a;b", 4), false, REG_SZ, std::string("b", 2), false, false, ""},
        {"nothing shared", REG_SZ, std::string("a", 2), true, REG_SZ, std::string("z", 2), false, false, ""},
        {"other empty", REG_MULTI_SZ, std::string("a\0\0", 3), true, REG_SZ, std::string("", 1), false, true,
         std::string("a\0\0", 3)},
        {"nothing left", REG_SZ, std::string("a", 2), true, REG_SZ, std::string("a", 2), true, false, ""},
        {"other no list", REG_SZ, std::string("a", 2), true, REG_BINARY, "a", false, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        REGVAL value = MakeValue(c.type, c.bytes);
        REGVAL other(nullptr, c.otherType, c.otherBytes.data(), static_cast<DWORD>(c.otherBytes.size()), false,
                     false, REGKIND_VALUE_ADDED, 3, c.otherMerged);
        // The preset pointer is not null, so a call that fails to write it is noticed in the cases
        // that expect null.
        REGVAL* made = &value;  // must be replaced
        EXPECT_EQ(c.removed, value.RemoveMergedParts(other, made));
        ASSERT_EQ(c.hasNew, made != nullptr);
        if (!made)
            continue;
        EXPECT_EQ(c.newBytes, Bytes(*made));
        EXPECT_EQ(c.type, made->GetType());
        EXPECT_STREQ("Name", made->GetName());
        EXPECT_EQ(REGKIND_VALUE_ADDED, made->GetChangeKind());
        // The source value is not merged, but the one made from it is: 0x80 together with mark 3.
        EXPECT_EQ(0x83, made->GetFlags());
        delete made;
    }
}

// The limit applies to the text inside the quotes: at 8, hello world is cut to five letters plus
// three dots. A byte takes three characters, so 12 leaves room for four bytes before the dots, and
// three bytes fit 9 exactly. The text for missing data is 15 characters long and ignores a limit
// of 10.
TEST(RegValShow, FormatsData)
{
    std::string twenty;
    for (int i = 0; i < 20; ++i)
        twenty += static_cast<char>(i);
    struct Case {
        DWORD type;
        std::string bytes;
        int maxLength;
        LPCSTR text;
    } cases[] = {
        {REG_BINARY, "", 10, "(Value not set)"},
        {REG_SZ, std::string("hello", 6), 20, "\"hello\""},
        {REG_SZ, "hello", 20, "\"hello\""},  // no terminator
        {REG_EXPAND_SZ, std::string("hello world", 12), 8, "\"hello...\""},
        {REG_COUNTER_SZ, std::string("12", 3), 2, "\"12\""},
        {REG_BINARY, twenty, 12, "00 01 02 03 ..."},
        {REG_DWORD, Dword(0x2A), 100, "2A 00 00 00 "},
        {REG_MULTI_SZ, std::string("a\0\0", 3), 9, "61 00 00 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        STR text("stale");
        MakeValue(c.type, c.bytes).FormatData(text, c.maxLength);
        EXPECT_STREQ(c.text, text);
    }
}

TEST(RegValShow, DisplayNames)
{
    EXPECT_STREQ("(Default)", GetDefaultValueName());
    EXPECT_STREQ("(Default)", GetValueDisplayName(nullptr));
    EXPECT_STREQ("(Default)", GetValueDisplayName(""));
    EXPECT_STREQ("Path", GetValueDisplayName("Path"));
    EXPECT_STREQ("WINDIR\\x", GetValueDisplayName("<?\?v:0?\?>WINDIR\\x"));
}

// Names go by index and handles by bit, in the same order: index 3 and bit 8, which is 1 shifted
// by 3, both mean HKEY_LOCAL_MACHINE. A mask with two bits, such as 3, names no single root and
// gives null, as does an index outside 0 to 3.
TEST(RegValRoots, NamesAndKeys)
{
    EXPECT_STREQ("HKEY_CLASSES_ROOT", RegistryRootName(0));
    EXPECT_STREQ("HKEY_CURRENT_USER", RegistryRootName(1));
    EXPECT_STREQ("HKEY_USERS", RegistryRootName(2));
    EXPECT_STREQ("HKEY_LOCAL_MACHINE", RegistryRootName(3));
    EXPECT_EQ(nullptr, RegistryRootName(4));
    EXPECT_EQ(nullptr, RegistryRootName(-1));

    EXPECT_EQ(HKEY_CLASSES_ROOT, RegistryRootBitToHKey(1));
    EXPECT_EQ(HKEY_CURRENT_USER, RegistryRootBitToHKey(2));
    EXPECT_EQ(HKEY_USERS, RegistryRootBitToHKey(4));
    EXPECT_EQ(HKEY_LOCAL_MACHINE, RegistryRootBitToHKey(8));
    EXPECT_EQ(nullptr, RegistryRootBitToHKey(3));

    EXPECT_STREQ("HKEY_CURRENT_USER", GetHKeyName(HKEY_CURRENT_USER));
    EXPECT_STREQ("HKEY_USERS", GetHKeyName(HKEY_USERS));
    EXPECT_STREQ("HKEY_LOCAL_MACHINE", GetHKeyName(HKEY_LOCAL_MACHINE));
    EXPECT_STREQ("HKEY_CLASSES_ROOT", GetHKeyName(HKEY_CLASSES_ROOT));
    EXPECT_STREQ("HKEY_CLASSES_ROOT", GetHKeyName(HKEY_CURRENT_CONFIG));
}

// A stored value:
//   word 0                  extension field (here 2 bytes long, skipped)
//   word n, n bytes         name
//   dword type, dword length, length bytes
std::string StoredValue(const std::string& name, DWORD type, const std::string& data)
{
    std::string bytes("\x02\x00\xEE\xEE", 4);
    bytes += static_cast<char>(name.size());
    bytes += '\0';
    bytes += name;
    bytes += Dword(type) + Dword(static_cast<DWORD>(data.size())) + data;
    return bytes;
}

// The bytes after the value must be left unread: stored ends in four extra characters, so the
// position has to be four short of the end. Kind and mark are not part of the stored form and come
// out as added and 3, without the merged flag.
TEST(RegValStored, ReadsEveryType)
{
    struct Case {
        DWORD type;
        std::string name;
        std::string data;
    } cases[] = {
        {REG_SZ, "Text", std::string("abc", 4)},
        {REG_EXPAND_SZ, "Path", std::string("%TEMP%", 7)},
        {REG_BINARY, "Bin", std::string("\x00\xFF\x10", 3)},
        {REG_DWORD, "Num", Dword(0x01020304)},
        {REG_MULTI_SZ, "List", std::string("a\0b\0\0", 5)},
        {REG_COUNTER_DWORD, "Count", Dword(7)},
        {REG_NONE, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = StoredValue(c.name, c.type, c.data) + "next";
        GMEM stream(stored.data(), static_cast<DWORD>(stored.size()));
        REGVAL* value = ReadREGVAL(stream);
        ASSERT_NE(nullptr, value);
        EXPECT_STREQ(c.name.c_str(), value->GetName());
        EXPECT_EQ(c.type, value->GetType());
        EXPECT_EQ(c.data, Bytes(*value));
        EXPECT_FALSE(value->IsBorrowed());
        EXPECT_EQ(REGKIND_VALUE_ADDED, value->GetChangeKind());
        EXPECT_EQ(0x03, value->GetFlags());
        EXPECT_EQ(stored.size() - 4, stream.GetPosition());
        delete value;
    }
}

// Tries each length short of the full value. A failed read also has to put the position back to 0,
// so that the caller can try something else from the same place.
TEST(RegValStored, ShortOrCorruptInputGivesNull)
{
    const std::string stored = StoredValue("Name", REG_BINARY, "12345");
    for (size_t cut = 0; cut < stored.size(); ++cut) {
        SCOPED_TRACE(cut);
        GMEM stream(stored.data(), static_cast<DWORD>(cut));
        EXPECT_EQ(nullptr, ReadREGVAL(stream));
        EXPECT_EQ(0u, stream.GetPosition());
    }
    // A length far beyond the data is refused before anything is allocated for it.
    std::string huge = StoredValue("Name", REG_BINARY, "");
    // With empty data the length field is the last four bytes, so it can be overwritten there;
    // three bytes then follow where almost 4 GB are announced.
    huge.replace(huge.size() - 4, 4, Dword(0xFFFFFFF0));
    huge += "abc";
    GMEM stream(huge.data(), static_cast<DWORD>(huge.size()));
    EXPECT_EQ(nullptr, ReadREGVAL(stream));
}

// Writes through the tested function but reads back with the API itself, so an error in the
// writing cannot be hidden by a matching one in the reading.
TEST(RegValRegistry, SetsAndDeletesALiveValue)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, "Software\\RegValTest", &key));
    const BYTE data[] = {1, 2, 3};
    EXPECT_TRUE(SetRegistryValueOf(key, "Bin", REG_BINARY, sizeof data, data));
    BYTE read[8] = {};
    DWORD type = 0;
    DWORD size = sizeof read;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(key, "Bin", nullptr, &type, read, &size));
    EXPECT_EQ(REG_BINARY, type);
    EXPECT_EQ(std::string("\x01\x02\x03"), std::string(reinterpret_cast<char*>(read), size));
    EXPECT_TRUE(DeleteRegistryValueOf(key, "Bin"));
    // The value is already gone, and deleting it again has to report failure.
    EXPECT_FALSE(DeleteRegistryValueOf(key, "Bin"));
    RegCloseKey(key);
    RegDeleteKeyA(HKEY_CURRENT_USER, "Software\\RegValTest");
}

}  // namespace
