/*
 * Checks the text forms of numbers, money, dates, times, UUIDs, environment variables and byte
 * sizes, and the templates of STR::FormatLocale that combine such values by index. Where a case
 * passes ENGLISH_US, the expected text is that locale's; the byte size cases take no locale and
 * follow the thread's. The date cases share one fixed time, given both as SYSTEMTIME and as
 * FILETIME.
 */
#include "foundation/valuestr.h"

#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <string>

#include <clocale>

namespace {

const LCID ENGLISH_US = 0x409;

SYSTEMTIME AfternoonOfJanuarySecond()
{
    // The last 2 is the weekday, Tuesday when Sunday is 0; the long date below prints it.
    return OnWeekDay(SystemTimeOf(2024, 1, 2, 15, 4, 5), 2);
}

TEST(NumberStr, FormatsForTheGivenLocale)
{
    EXPECT_STREQ("1,234.50", NUMBERSTR(1234.5, 2, ENGLISH_US));
    // With -1 the locale's own number of decimals applies, two here.
    EXPECT_STREQ("1,234.50", NUMBERSTR(1234.5, -1, ENGLISH_US));
    // Rounded, not cut: the seventh decimal, 7, lifts 1.234567 to 1.234568.
    EXPECT_STREQ("1.234568", NUMBERSTR(1.23456789, 6, ENGLISH_US));
    EXPECT_STREQ("-1,234,567", NUMBERSTR(-1234567, 0, ENGLISH_US));
    EXPECT_STREQ("0.5", NUMBERSTR(0.5, 1, ENGLISH_US));
}

TEST(NumberStr, PrintsInTheCFormatWhateverTheRunTimeLocale)
{
    // German writes a decimal comma in the C run time. Both strings are made while it is active
    // and compared after "C" is back, so a number printed with the comma on the way would show up
    // in them.
    ASSERT_NE(nullptr, setlocale(LC_ALL, "German"));
    const STR number = NUMBERSTR(1.5, 2, ENGLISH_US);
    const STR currency = CURRENCYSTR(2.25, ENGLISH_US);
    setlocale(LC_ALL, "C");
    EXPECT_STREQ("1.50", number);
    EXPECT_STREQ("$2.25", currency);
}

TEST(CurrencyStr, FormatsForTheGivenLocale)
{
    EXPECT_STREQ("$1.50", CURRENCYSTR(1.5, ENGLISH_US));
    EXPECT_STREQ("$3.00", CURRENCYSTR(3, ENGLISH_US));
}

// The time marker stays with the forced 24-hour form, as the system formats it.
TEST(DateTimeStr, FormatsForTheGivenLocale)
{
    const SYSTEMTIME time = AfternoonOfJanuarySecond();
    FILETIME file;
    ASSERT_TRUE(SystemTimeToFileTime(&time, &file));

    EXPECT_STREQ("1/2/2024", DATESTR(time, false, ENGLISH_US));
    EXPECT_STREQ("Tuesday, January 2, 2024", DATESTR(time, true, ENGLISH_US));
    EXPECT_STREQ("3:04:05 PM", TIMESTR(time, false, ENGLISH_US));
    EXPECT_STREQ("15:04:05 PM", TIMESTR(time, true, ENGLISH_US));
    // The FILETIME forms must give the same day and hour as the SYSTEMTIME ones, so no time zone
    // shift is applied.
    EXPECT_STREQ("1/2/2024", DATESTR(file, false, ENGLISH_US));
    EXPECT_STREQ("15:04:05 PM", TIMESTR(file, true, ENGLISH_US));
}

TEST(SystemStr, UserComputerAndUuid)
{
    EXPECT_FALSE(USERNAME().IsEmpty());
    EXPECT_FALSE(USERNAME(true).IsEmpty());
    EXPECT_FALSE(COMPUTERNAME().IsEmpty());

    const UUID uuid = {0x12345678, 0x9abc, 0xdef0, {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}};
    // The first two bytes of Data4 form the fourth group, the other six the last one.
    EXPECT_STREQ("{12345678-9ABC-DEF0-0123-456789ABCDEF}", UUIDSTRING(uuid, true));
    EXPECT_STREQ("12345678-9ABC-DEF0-0123-456789ABCDEF", UUIDSTRING(uuid, false));
}

TEST(EnvVar, ReadsAndResolves)
{
    SetEnvironmentVariableA("ENVVARTEST", "here");
    EXPECT_STREQ("here", ENVVAR("ENVVARTEST"));
    // An empty name, a null name and an unset variable all give an empty string.
    EXPECT_STREQ("", ENVVAR(""));
    EXPECT_STREQ("", ENVVAR(nullptr));
    EXPECT_STREQ("", ENVVAR("ENVVARTEST_UNSET"));
}

void ResolveToName(LPCSTR name, STR& value) { value = STR("resolved ") + name; }

TEST(EnvVar, GrowsToLongValuesAndResolvesEmptyOnes)
{
    // With the terminator these lengths need 32, 33, 34 and 5001 bytes; each value must come back
    // whole.
    for (int length : {31, 32, 33, 5000}) {
        const std::string value(length, 'v');
        SetEnvironmentVariableA("ENVVARTEST_LONG", value.c_str());
        EXPECT_EQ(value, static_cast<LPCSTR>(ENVVAR("ENVVARTEST_LONG"))) << length;
    }
    // A null value deletes the variable, so the resolver is asked and receives the name. For the
    // variable that is set below, its result is not used.
    SetEnvironmentVariableA("ENVVARTEST_LONG", nullptr);
    EXPECT_STREQ("resolved ENVVARTEST_LONG", ENVVAR("ENVVARTEST_LONG", ResolveToName));
    SetEnvironmentVariableA("ENVVARTEST", "here");
    EXPECT_STREQ("here", ENVVAR("ENVVARTEST", ResolveToName));
}

// The program-wide format comes from the thread locale: English in the tests.
TEST(FormatSizes, BytesAndKilobytes)
{
    STR text;
    // Kilobytes are rounded up: 1 byte gives 1, 1025 give 2, and 2000000 / 1024 = 1953.1 gives
    // 1,954.
    FormatSizeInKB(1, text);
    EXPECT_STREQ("1KB", text);
    FormatSizeInKB(1025, text);
    EXPECT_STREQ("2KB", text);
    FormatSizeInKB(2000000, text);
    EXPECT_STREQ("1,954KB", text);
    FormatByteCount(1234, text, true);
    EXPECT_STREQ("(1,234 bytes)", text);
    FormatByteCount(0, text, false);
    EXPECT_STREQ("0 bytes", text);

    STR plain("1234567.891");
    EXPECT_STREQ("1,234,567.89", FormatNumber(plain, 2));
    // Text that is no number comes back unchanged.
    STR notANumber("abc");
    EXPECT_STREQ("abc", FormatNumber(notANumber, 2));
}

TEST(FormatLocale, PlaceholdersByIndex)
{
    // The digit after the letter is the argument's index, counted from 0, so arguments may appear
    // in another order than they are passed.
    EXPECT_STREQ("B of A", STR::FormatLocale("%s1 of %s0", ENGLISH_US, "A", "B"));
    EXPECT_STREQ("100% 5", STR::FormatLocale("100%% %d0", ENGLISH_US, 5));
    // The template skips index 1, and %s2 then stays as text although a third argument is given.
    EXPECT_STREQ("A %s2", STR::FormatLocale("%s0 %s2", ENGLISH_US, "A", "B", "C"));
    EXPECT_STREQ("<NULL>|<NULL>", STR::FormatLocale("%0|%c1", ENGLISH_US, static_cast<LPCSTR>(nullptr), 0));
    // %f1 uses the locale's two decimals and %#1f2 asks for one; %$3 takes a double, %#$4 an
    // integer.
    EXPECT_STREQ("x 1,234.50 1,234.5 $2.00 $7.00",
                 STR::FormatLocale("%c0 %f1 %#1f2 %$3 %#$4", ENGLISH_US, 'x', 1234.5, 1234.5, 2.0, 7));
    EXPECT_STREQ("s0 9", STR::FormatLocale("s0 %d0", ENGLISH_US, 9));
}

// Where a placeholder may stand: at the very start (each form), after text
// that stays in front of it, after a digit that is text, and not at all
// without its "%".
TEST(FormatLocale, PlaceholdersAtTheEdgesOfTheTemplate)
{
    EXPECT_STREQ("1,234.5 left", STR::FormatLocale("%#1f0 left", ENGLISH_US, 1234.5));
    EXPECT_STREQ("$7.00 left", STR::FormatLocale("%#$0 left", ENGLISH_US, 7));
    EXPECT_STREQ("7 left", STR::FormatLocale("%d0 left", ENGLISH_US, 7));
    EXPECT_STREQ("A left", STR::FormatLocale("%0 left", ENGLISH_US, "A"));
    EXPECT_STREQ("at A", STR::FormatLocale("at %0", ENGLISH_US, "A"));
    EXPECT_STREQ("at 7", STR::FormatLocale("at %d0", ENGLISH_US, 7));
    EXPECT_STREQ("d1 and 7", STR::FormatLocale("d1 and %d0", ENGLISH_US, 7, 8));
    EXPECT_STREQ("0: 7", STR::FormatLocale("0: %d0", ENGLISH_US, 7));
}

TEST(FormatLocale, DatesAndTimes)
{
    const SYSTEMTIME time = AfternoonOfJanuarySecond();
    FILETIME file;
    ASSERT_TRUE(SystemTimeToFileTime(&time, &file));
    // Small y and t take a SYSTEMTIME, capital Y and T a FILETIME; "#" selects the long date or
    // the 24-hour time.
    EXPECT_STREQ("1/2/2024 15:04:05 PM Tuesday, January 2, 2024 3:04:05 PM",
                 STR::FormatLocale("%y0 %#t1 %#Y2 %T3", ENGLISH_US, &time, &time, &file, &file));
    EXPECT_STREQ("<NULL>", STR::FormatLocale("%Y0", ENGLISH_US, static_cast<const FILETIME*>(nullptr)));
}

TEST(FormatLocale, NeverRescansAnInsertedValue)
{
    // The inserted "%s1" stays as it is while the template's own %s1 becomes B. Likewise a doubled
    // percent sign inside a value is not reduced to one.
    EXPECT_STREQ("%s1 and B", STR::FormatLocale("%s0 and %s1", ENGLISH_US, "%s1", "B"));
    EXPECT_STREQ("50%% off", STR::FormatLocale("%s0 off", ENGLISH_US, "50%%"));
    EXPECT_STREQ("\x01", STR::FormatLocale("%s0", ENGLISH_US, "\x01"));
}

} // namespace
