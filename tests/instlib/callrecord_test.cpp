/*
 * Exercises the lookup and storing of named variables in a call record laid out in the test's own
 * memory. A test fills a TESTRECORD, hands it on through Of, and compares what the functions
 * answer with what the slots then hold. Count and Value look at the table without the functions
 * under test, so a refused write shows both in its result and in the memory. Slot count and slot
 * widths are constructor arguments, which lets a case sit exactly on a limit.
 */
#include "instlib/callrecord.h"

#include "tests/instlib/testrecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The same memory under the type the functions take: a pointer and no copy, so what SetVariable
// writes shows up in the TESTRECORD.
CALLRECORD* Of(TESTRECORD& record) { return static_cast<CALLRECORD*>(record.Get()); }

std::string Read(TESTRECORD& record, LPCSTR name)
{
    // An empty answer for an unknown name proves that GetVariable cleared the string; left alone,
    // it would still hold this text.
    STR value("<not emptied>");
    GetVariable(Of(record), name, value);
    return static_cast<LPCSTR>(value);
}

TEST(CallRecord, ReadsTheFirstSlotOfTheExactName)
{
    TESTRECORD record;
    record.Add("MAINDIR", "C:\\First").Add("maindir", "C:\\Lower").Add("MAINDIR", "C:\\Second");
    EXPECT_EQ("C:\\First", Read(record, "MAINDIR"));
    EXPECT_EQ("C:\\Lower", Read(record, "maindir"));
    EXPECT_EQ("", Read(record, "MainDir"));
    EXPECT_EQ("", Read(record, "NEVERSET"));
}

// Names match whole: neither a stored name that begins with the asked one nor
// one that the asked name begins with is taken for it.
TEST(CallRecord, ANameThatIsAPrefixOfAnotherIsItsOwnVariable)
{
    TESTRECORD record;
    record.Add("MAINDIRX", "C:\\Longer").Add("MAIN", "C:\\Shorter");
    EXPECT_EQ("", Read(record, "MAINDIR"));

    EXPECT_TRUE(SetVariable(Of(record), "MAINDIR", "C:\\Own"));
    EXPECT_EQ(3u, record.Count());
    EXPECT_EQ("C:\\Own", Read(record, "MAINDIR"));
    EXPECT_EQ("C:\\Longer", Read(record, "MAINDIRX"));
    EXPECT_EQ("C:\\Shorter", Read(record, "MAIN"));
    EXPECT_TRUE(record.Untouched());
}

TEST(CallRecord, OnlySlotsInUseAreSearched)
{
    TESTRECORD record(4);
    record.Add("A", "1").Add("B", "2");
    // B still stands in the second slot but lies beyond the count, so it must not be found.
    record.SetCount(1);
    EXPECT_EQ("", Read(record, "B"));
    // A count above the capacity reaches no further than the table.
    record.SetCount(1000);
    EXPECT_EQ("2", Read(record, "B"));
    // Two of the four slots are blank, but a count of 1000 leaves no free slot to hand out.
    EXPECT_FALSE(SetVariable(Of(record), "C", "3"));
    EXPECT_TRUE(record.Untouched());
}

TEST(CallRecord, OverwritingKeepsTheCountAndAddingGrowsIt)
{
    TESTRECORD record;
    record.Add("S_CANADMIN", "0");
    EXPECT_TRUE(SetVariable(Of(record), "S_CANADMIN", "1"));
    EXPECT_EQ(1u, record.Count());
    EXPECT_EQ("1", record.Value("S_CANADMIN"));

    EXPECT_TRUE(SetVariable(Of(record), "s_canadmin", "x"));
    EXPECT_EQ(2u, record.Count());
    EXPECT_EQ("1", record.Value("S_CANADMIN"));
    EXPECT_EQ("x", record.Value("s_canadmin"));
    EXPECT_TRUE(record.Untouched());
}

TEST(CallRecord, AFullTableTakesNoNewVariable)
{
    TESTRECORD record(2);
    record.Add("A", "1").Add("B", "2");
    EXPECT_FALSE(SetVariable(Of(record), "C", "3"));
    EXPECT_EQ(2u, record.Count());
    EXPECT_EQ("<unset>", record.Value("C"));
    // Overwriting needs no free slot, so the full table still takes it.
    EXPECT_TRUE(SetVariable(Of(record), "B", "two"));
    EXPECT_EQ("two", record.Value("B"));
    EXPECT_TRUE(record.Untouched());
}

// Name slots of 8 bytes hold "%ABCDE%" and its NUL; value slots of 6 bytes
// hold five characters and the NUL.
TEST(CallRecord, WhatDoesNotFitItsSlotIsRefusedWhole)
{
    struct CASE {
        LPCSTR name;
        LPCSTR value;
        bool taken;
    };
    // One character more breaks either limit: "%ABCDEF%" and its NUL need 9 bytes of 8, "123456"
    // and its NUL need 7 of 6.
    const CASE cases[] = {
        {"ABCDE", "12345", true},
        {"ABCDEF", "1", false},
        {"ABCDE", "123456", false},
        {"ABCD", "", true},
    };
    for (const CASE& c : cases) {
        TESTRECORD record(4, 8, 6);
        EXPECT_EQ(c.taken, SetVariable(Of(record), c.name, c.value)) << c.name << "=" << c.value;
        EXPECT_EQ(c.taken ? c.value : "<unset>", record.Value(c.name)) << c.name << "=" << c.value;
        EXPECT_EQ(c.taken ? 1u : 0u, record.Count()) << c.name << "=" << c.value;
        EXPECT_TRUE(record.Untouched()) << c.name << "=" << c.value;
    }
}

TEST(CallRecord, AnExistingVariableKeepsItsValueWhenTheNewOneDoesNotFit)
{
    TESTRECORD record(4, 16, 6);
    record.Add("MAINDIR", "C:\\a");
    // Nine characters and the NUL need 10 bytes of 6; the old value must not be cut or cleared on
    // the way to the refusal.
    EXPECT_FALSE(SetVariable(Of(record), "MAINDIR", "C:\\longer"));
    EXPECT_EQ("C:\\a", record.Value("MAINDIR"));
    EXPECT_TRUE(record.Untouched());
}

TEST(CallRecord, AValueFillingItsSlotWithoutANulReadsUpToTheSlotEnd)
{
    TESTRECORD record(1, 16, 6);
    record.Add("V", "12345");
    // The setup program's slot lost its NUL: the read stops at the slot's end.
    Of(record)->values[5] = 'X';
    EXPECT_EQ("12345X", Read(record, "V"));
}

TEST(CallRecord, NamesLongerThanAnyRecordHoldsAreNeitherReadNorWritten)
{
    TESTRECORD record(4, 64, 16);
    // With two percent signs and the NUL, 29 characters make 32 bytes and 30 make 33. The name
    // slots here have 64, so the refusal does not come from this record's width.
    const std::string longest(29, 'N');
    const std::string tooLong(30, 'N');
    EXPECT_TRUE(SetVariable(Of(record), longest.c_str(), "1"));
    EXPECT_FALSE(SetVariable(Of(record), tooLong.c_str(), "1"));
    EXPECT_EQ("1", Read(record, longest.c_str()));
    // Add stores the name past SetVariable's check, so the empty reading below is due to the
    // length and not to an absent slot.
    record.Add(tooLong, "stored");
    EXPECT_EQ("", Read(record, tooLong.c_str()));
}

TEST(CallRecord, TheParameterTextIsReadAsItStands)
{
    TESTRECORD record;
    // A std::string cannot be built from null, so a record without a parameter has to yield an
    // empty text.
    EXPECT_EQ("", std::string(GetParameterText(Of(record))));
    record.SetParameter("C:\\Old\\Server.dll");
    EXPECT_EQ("C:\\Old\\Server.dll", std::string(GetParameterText(Of(record))));
}

} // namespace
