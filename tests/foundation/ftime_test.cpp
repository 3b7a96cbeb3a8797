/*
 * Pins down how a calendar time and a 64-bit file time are read from text, written as text,
 * compared and shifted. Tables of cases feed most of the parsing tests: each row starts from a
 * known value, parses one text and compares the whole value afterwards, so a refused text must
 * leave the old value in place. Expected file times are built from calendar fields, while the
 * tests at the ends of the range go through raw unit counts, which calendar fields cannot reach.
 * The tests of formatted text first fix the C locale, because strftime takes its names and layouts
 * from it.
 */
#include "foundation/ftime.h"

#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>
#include <cstring>

namespace {

// A FILETIME counts steps of 100 nanoseconds, so one second is 10,000,000 of them.
const LONGLONG UNITS_PER_SECOND = 10000000;
// The LONGLONG operand makes the product 64 bits wide; 864,000,000,000 would not fit an int.
const LONGLONG UNITS_PER_DAY = 86400 * UNITS_PER_SECOND;

FTIME FileTimeOf(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    return FTIME(SystemTimeOf(year, month, day, hour, minute, second));
}

FTIME FromUnits(ULONGLONG units)
{
    // The first cast keeps the low 32 bits and the shift brings down the high ones:
    // 0x8000000000000000 becomes low 0 and high 0x80000000.
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(units);
    time.dwHighDateTime = static_cast<DWORD>(units >> 32);
    return FTIME(time);
}

ULONGLONG UnitsOf(const FTIME& time)
{
    // The high half is widened before the shift, since shifting a 32-bit DWORD by 32 is undefined.
    return (static_cast<ULONGLONG>(time.Get().dwHighDateTime) << 32) | time.Get().dwLowDateTime;
}

// ---- STIME::ParseDate ----------------------------------------------------

struct DATECASE {
    LPCSTR text;
    // Order 0 reads month, day, year; 1 reads day, month, year; 2 reads year, month, day. The rows
    // with 7 and -7 show that a value above the range acts as 2 and that -7 acts as 0, while -1
    // asks for the user's own order.
    int order;
    bool valid;
    WORD year;
    WORD month;
    WORD day;
};

TEST(SystemTimeParse, Dates)
{
    // Years of one or two digits turn at 70: 69 gives 2069, 70 gives 1970 and 0 gives 2000. Leap
    // years follow the century rule, so February 29 exists in 2400 but not in 1900 or 2100. The
    // accepted years run from 1601 to 30816, and exactly three numbers are needed. Slash, dot,
    // space, hyphen, colon and backslash all separate them.
    const DATECASE cases[] = {
        {"2/29/1900", 0, false, 0, 0, 0},
        {"29.2.2000", 1, true, 2000, 2, 29},
        {"1/2/69", 0, true, 2069, 1, 2},
        {"1/2/70", 0, true, 1970, 1, 2},
        {"1/2/0", 0, true, 2000, 1, 2},
        {"12 31 99", 0, true, 1999, 12, 31},
        {"2024-01-31", 2, true, 2024, 1, 31},
        {"2024:4:30", 2, true, 2024, 4, 30},
        {"2024\\4\\31", 2, false, 0, 0, 0},
        {"2/29/2100", 0, false, 0, 0, 0},
        {"2/29/2400", 0, true, 2400, 2, 29},
        {"1/1/1600", 0, false, 0, 0, 0},
        {"1/1/1601", 0, true, 1601, 1, 1},
        {"12/31/30816", 0, true, 30816, 12, 31},
        {"1/1/30817", 0, false, 0, 0, 0},
        {"13/1/2000", 0, false, 0, 0, 0},
        {"0/1/2000", 0, false, 0, 0, 0},
        {"1/0/2000", 0, false, 0, 0, 0},
        {"1/2", 0, false, 0, 0, 0},
        {"1/2/3/4", 0, false, 0, 0, 0},
        {"a/1/2000", 0, false, 0, 0, 0},
        {"", 0, false, 0, 0, 0},
        {"2000/1/2", 7, true, 2000, 1, 2},
        {"1/2/2000", -7, true, 2000, 1, 2},
    };
    for (const DATECASE& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.text << "' order " << c.order);
        // The nines differ from every date in the table, so a parse that changed nothing, or that
        // touched the time of day, shows up.
        STIME time(SystemTimeOf(1999, 9, 9, 9, 9, 9));
        ASSERT_EQ(c.valid, time.ParseDate(c.text, c.order));
        const SYSTEMTIME expected = c.valid ? SystemTimeOf(c.year, c.month, c.day, 9, 9, 9) : SystemTimeOf(1999, 9, 9, 9, 9, 9);
        // A SYSTEMTIME is eight WORDs without padding, so memcmp compares every field, including
        // the weekday and the milliseconds.
        EXPECT_EQ(0, memcmp(&expected, &time.Get(), sizeof expected));
    }
}

TEST(SystemTimeParse, DateInTheUsersOrder)
{
    char order[8] = "";
    // LOCALE_IDATE yields one digit: '0' for month first, '1' for day first, '2' for year first.
    // The call returns 0 on failure.
    ASSERT_GT(GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDATE, order, sizeof order), 0);
    STIME time;
    // Whatever the order, one of the two texts must fit: 2001 is no month or day, so a year-first
    // user takes the first text and the others take the second.
    ASSERT_TRUE(time.ParseDate("2001.3.4", -1) || time.ParseDate("3.4.2001", -1));
    EXPECT_EQ(2001, time.Get().wYear);
    // Day first reads 3.4.2001 as 3 April, hence month 4; month first and year first both give
    // March.
    EXPECT_EQ(order[0] == '1' ? 4 : 3, time.Get().wMonth);
}

// ---- STIME::ParseTime ----------------------------------------------------

struct TIMECASE {
    LPCSTR text;
    bool valid;
    WORD hour;
    WORD minute;
    WORD second;
};

TEST(SystemTimeParse, Times)
{
    // With a marker, 12 am becomes hour 0 and 1 pm becomes 13, but 12 pm and 13 pm stay as they
    // are. Minutes and seconds left out are zero. The marker ends the numbers, so "7 a 9" is
    // 7:00:00, and it needs a space before it: "12:30am" is refused.
    const TIMECASE cases[] = {
        {"12:30 am", true, 0, 30, 0},
        {"1:05 PM", true, 13, 5, 0},
        {"12 pm", true, 12, 0, 0},
        {"11:59:59 Pm", true, 23, 59, 59},
        {"13:00 pm", true, 13, 0, 0},
        {"0", true, 0, 0, 0},
        {"23:59:59", true, 23, 59, 59},
        {"7 a 9", true, 7, 0, 0},
        {"25:00", false, 0, 0, 0},
        {"10:60", false, 0, 0, 0},
        {"10:00:60", false, 0, 0, 0},
        {"1:2:3:4", false, 0, 0, 0},
        {"am", false, 0, 0, 0},
        {"", false, 0, 0, 0},
        {"12:30am", false, 0, 0, 0},
        {"x", false, 0, 0, 0},
    };
    for (const TIMECASE& c : cases) {
        SCOPED_TRACE(c.text);
        STIME time(SystemTimeOf(1999, 9, 9, 9, 9, 9));
        ASSERT_EQ(c.valid, time.ParseTime(c.text));
        // A parsed time replaces hour, minute and second and leaves the date; a refused one leaves
        // everything.
        const SYSTEMTIME expected = c.valid ? SystemTimeOf(1999, 9, 9, c.hour, c.minute, c.second) : SystemTimeOf(1999, 9, 9, 9, 9, 9);
        EXPECT_EQ(0, memcmp(&expected, &time.Get(), sizeof expected));
    }
}

// ---- Field text ----------------------------------------------------------

TEST(SystemTimeFields, Text)
{
    // Six fields in fixed order, all but the year padded to two digits, whatever the user's
    // locale.
    EXPECT_STREQ("2024,01,02,03,04,05", STIME(SystemTimeOf(2024, 1, 2, 3, 4, 5)).ToFieldsText());
    EXPECT_STREQ("1999,12,31,23,59,58", FileTimeOf(1999, 12, 31, 23, 59, 58).ToFieldsText());
}

struct FIELDSCASE {
    LPCSTR text;
    bool valid;
    LPCSTR fields;
};

TEST(SystemTimeFields, Read)
{
    // A run of commas and spaces counts as one separator, so ",," skips no field. Fields left out
    // at the end of "1999,12,31" become midnight. A seventh field, a letter, a minus sign or a
    // number above 65535, the largest WORD, refuses the whole text.
    const FIELDSCASE cases[] = {
        {"1999,12,31", true, "1999,12,31,00,00,00"},
        {"", true, "1980,01,01,00,00,00"},
        {"2001 2, 3,,4 5 6", true, "2001,02,03,04,05,06"},
        {"2001,2,3,4,5,6,7", false, nullptr},
        {"2001,x", false, nullptr},
        {"2001,-2", false, nullptr},
        {"65536", false, nullptr},
    };
    for (const FIELDSCASE& c : cases) {
        SCOPED_TRACE(c.text);
        SYSTEMTIME before = SystemTimeOf(1999, 9, 9, 9, 9, 9);
        // Field text carries neither weekday nor milliseconds. Values other than zero here show
        // that success clears both and that refusal keeps both.
        before.wDayOfWeek = 4;
        before.wMilliseconds = 999;
        STIME time(before);
        ASSERT_EQ(c.valid, time.FromFieldsText(c.text));
        if (!c.valid) {
            EXPECT_EQ(0, memcmp(&before, &time.Get(), sizeof before));
            continue;
        }
        EXPECT_STREQ(c.fields, time.ToFieldsText());
        EXPECT_EQ(0, time.Get().wDayOfWeek);
        EXPECT_EQ(0, time.Get().wMilliseconds);
    }
}

TEST(FileTimeFields, Read)
{
    FTIME time;
    ASSERT_TRUE(time.FromFieldsText("1999,12,31"));
    EXPECT_TRUE(time.Equal(FileTimeOf(1999, 12, 31)));
}

// Text that is field text but names no real time leaves the value alone.
TEST(FileTimeFields, RefusesATimeThatDoesNotExist)
{
    const FTIME before = FileTimeOf(2001, 2, 3);
    // The fields are plain numbers, yet no file time matches them: month 13, February 30, hour 24,
    // and a year before 1601, where file times begin. "2001,x" already stops at the letter.
    for (LPCSTR text : {"1999,13,1", "1999,2,30", "1999,1,1,24", "1500", "2001,x"}) {
        SCOPED_TRACE(text);
        FTIME time = before;
        EXPECT_FALSE(time.FromFieldsText(text));
        EXPECT_TRUE(time.Equal(before));
    }
}

// ---- Texts through the C run-time's strftime ----------------------------

class SystemTimeText : public testing::Test {
protected:
    // A failed assertion in SetUp keeps the test body from running under some other locale's names
    // and formats.
    void SetUp() override { ASSERT_NE(nullptr, setlocale(LC_ALL, "C")); }
};

TEST_F(SystemTimeText, ShowsTheRealYearOutsideTheFormattersRange)
{
    // The last argument of Format decides which year appears. With true it is the real one; with
    // false a year outside the range shows as 2000. The weekday stays that of the real date either
    // way: 1 January 1980 was a Tuesday, 1 January 2000 a Saturday.
    const STIME eighties(SystemTimeOf(1980, 1, 1, 10, 0, 0));
    EXPECT_STREQ("01/01/80 10:00:00", eighties.ToText());
    EXPECT_STREQ("01/01/80", eighties.ToDateText(false));
    EXPECT_STREQ("01/01/00 10:00:00", eighties.Format("%c", false));
    EXPECT_STREQ("Tuesday 1980-01-01 10:00:00", eighties.Format("%A %Y-%m-%d %H:%M:%S", true));
    EXPECT_STREQ("Tuesday 2000-01-01 10:00:00", eighties.Format("%A %Y-%m-%d %H:%M:%S", false));

    const STIME later(SystemTimeOf(2050, 5, 20));
    EXPECT_STREQ("2050-05-20 00:00:00 50", later.Format("%Y-%m-%d %H:%M:%S %y", true));
    // The day is also 20, so putting the real year in must not disturb equal digits around it.
    EXPECT_STREQ("20 2050 20", later.Format("%d %Y %d", true));
    EXPECT_STREQ("Monday, January 01, 1601", STIME(SystemTimeOf(1601, 1, 1)).ToDateText(true));
    // The year may take five digits, one more than a usual %Y.
    EXPECT_STREQ("30816", STIME(SystemTimeOf(30816, 1, 1)).Format("%Y", true));
}

TEST_F(SystemTimeText, InsideTheFormattersRange)
{
    const STIME time(SystemTimeOf(2024, 1, 2, 15, 4, 5));
    EXPECT_STREQ("01/02/24 15:04:05", time.ToText());
    EXPECT_STREQ("Tuesday, January 02, 2024", time.ToDateText(true));
    EXPECT_STREQ("01/02/24 15:04:05", FileTimeOf(2024, 1, 2, 15, 4, 5).ToText());
    EXPECT_STREQ("Tuesday, January 02, 2024", FileTimeOf(2024, 1, 2).ToDateText(true));
}

TEST_F(SystemTimeText, NothingForATimeThatDoesNotExist)
{
    // Month 0, February 29 in a common year and hour 24 give no text rather than a wrong one.
    EXPECT_STREQ("", STIME().ToText());
    EXPECT_STREQ("", STIME(SystemTimeOf(2001, 2, 29)).ToDateText(false));
    EXPECT_STREQ("", STIME(SystemTimeOf(2001, 2, 3, 24)).ToText());
}

// ---- FTIME construction, comparison and arithmetic ----------------------

TEST(FileTime, FromDosDateAndTime)
{
    // A DOS date of zero has month 0 and day 0, which is no date, so the result stays unset.
    EXPECT_FALSE(FTIME(0, 0).IsSet());

    // The DOS date holds years since 1980 from bit 9, the month from bit 5 and the day below: 19
    // stands for 1999.
    const WORD date = (19 << 9) | (12 << 5) | 31;
    // Hours start at bit 11 and minutes at bit 5, and seconds are kept in steps of two, so 29
    // means 58. An even second survives the round trip.
    const WORD time = (23 << 11) | (59 << 5) | 29;
    const FTIME converted(date, time);
    EXPECT_STREQ("1999,12,31,23,59,58", converted.ToFieldsText());

    WORD dosDate = 0;
    WORD dosTime = 0;
    ASSERT_TRUE(converted.ToDosDateTime(dosDate, dosTime));
    EXPECT_EQ(date, dosDate);
    EXPECT_EQ(time, dosTime);
}

TEST(FileTime, NowInUtcAndLocalTime)
{
    FILETIME before;
    // Two clock readings bracket the two constructions, so the test needs no fixed time.
    GetSystemTimeAsFileTime(&before);
    const FTIME utc(false);
    const FTIME local(true);
    FILETIME after;
    GetSystemTimeAsFileTime(&after);

    // FTIME(bool) keeps only milliseconds.
    const FTIME earliest = FromUnits(UnitsOf(FTIME(before)) / 10000 * 10000);
    // Without rounding the lower bound down, a value cut to milliseconds could seem too early:
    // 1,234,567 units become 1,230,000.
    EXPECT_TRUE(utc.GreaterOrEqual(earliest));
    EXPECT_TRUE(utc.LessOrEqual(FTIME(after)));

    FILETIME localEarliest;
    FILETIME localAfter;
    // The bounds themselves are converted, so the check holds in any time zone.
    ASSERT_TRUE(FileTimeToLocalFileTime(&earliest.Get(), &localEarliest));
    ASSERT_TRUE(FileTimeToLocalFileTime(&after, &localAfter));
    EXPECT_TRUE(local.GreaterOrEqual(FTIME(localEarliest)));
    EXPECT_TRUE(local.LessOrEqual(FTIME(localAfter)));
}

TEST(FileTime, Compares)
{
    const FTIME early = FileTimeOf(1999, 12, 31, 23, 59, 59);
    const FTIME late = FileTimeOf(2000, 1, 1);
    // Compare returns exactly -1, 0 or 1, not just a sign.
    EXPECT_EQ(-1, early.Compare(late));
    EXPECT_EQ(1, late.Compare(early));
    EXPECT_EQ(0, late.Compare(FileTimeOf(2000, 1, 1)));

    EXPECT_TRUE(early.Less(late));
    EXPECT_TRUE(early.LessOrEqual(late));
    EXPECT_TRUE(early.NotEqual(late));
    EXPECT_FALSE(early.Greater(late));
    EXPECT_FALSE(early.GreaterOrEqual(late));
    EXPECT_FALSE(early.Equal(late));
    EXPECT_TRUE(late.Equal(FileTimeOf(2000, 1, 1)));
    EXPECT_TRUE(late.LessOrEqual(FileTimeOf(2000, 1, 1)));
    EXPECT_TRUE(late.GreaterOrEqual(FileTimeOf(2000, 1, 1)));

    EXPECT_FALSE(FTIME().IsSet());
    EXPECT_TRUE(early.IsSet());
}

TEST(FileTime, AddsCalendarUnits)
{
    // Each step continues from the previous result, crossing midnight back and forth; Add takes
    // raw units instead of calendar ones.
    FTIME time = FileTimeOf(2000, 1, 1);
    time.AddDays(1);
    EXPECT_STREQ("2000,01,02,00,00,00", time.ToFieldsText());
    time.AddHours(-1);
    EXPECT_STREQ("2000,01,01,23,00,00", time.ToFieldsText());
    time.AddMinutes(90);
    EXPECT_STREQ("2000,01,02,00,30,00", time.ToFieldsText());
    time.AddSeconds(-1);
    EXPECT_STREQ("2000,01,02,00,29,59", time.ToFieldsText());
    time.Add(-UNITS_PER_SECOND);
    EXPECT_STREQ("2000,01,02,00,29,58", time.ToFieldsText());
}

// Counts whose seconds do not fit 32 bits: 30,000 days, 600,000 hours,
// 40,000,000 minutes and 3,000,000,000 seconds as two steps.
TEST(FileTime, AddsCountsBeyondThirtyTwoBitsOfSeconds)
{
    const FTIME start = FileTimeOf(2000, 1, 1);
    FTIME time = start;
    // 30,000 days are 2,592,000,000 seconds, above the largest int, 2,147,483,647.
    time.AddDays(30000);
    EXPECT_STREQ("2082,02,19,00,00,00", time.ToFieldsText());
    // Difference is the first time minus the second, so swapping them flips the sign.
    EXPECT_EQ(30000 * UNITS_PER_DAY, FTIME::Difference(time, start));
    EXPECT_EQ(-30000 * UNITS_PER_DAY, FTIME::Difference(start, time));

    time = start;
    time.AddHours(600000);
    EXPECT_EQ(600000LL * 3600 * UNITS_PER_SECOND, FTIME::Difference(time, start));
    time = start;
    time.AddMinutes(40000000);
    EXPECT_EQ(40000000LL * 60 * UNITS_PER_SECOND, FTIME::Difference(time, start));
    time = start;
    // 3,000,000,000 does not fit the int parameter, so it is added in two halves.
    time.AddSeconds(1500000000);
    time.AddSeconds(1500000000);
    EXPECT_EQ(3000000000LL * UNITS_PER_SECOND, FTIME::Difference(time, start));
}

// Arithmetic stops at the ends of the range instead of wrapping around.
TEST(FileTime, StopsAtTheEndsOfTheRange)
{
    FTIME time;
    time.AddSeconds(-1);
    EXPECT_EQ(0u, UnitsOf(time));
    // LLONG_MIN has no positive counterpart, so an implementation cannot simply negate it and
    // subtract.
    time.Add(LLONG_MIN);
    EXPECT_EQ(0u, UnitsOf(time));

    time = FileTimeOf(2000, 1, 1);
    // Here even the product overflows: 2^31 days are about 1.9e21 units, while 64 bits hold about
    // 1.8e19.
    time.AddDays(INT_MIN);
    EXPECT_EQ(0u, UnitsOf(time));
    time.AddDays(INT_MAX);
    EXPECT_EQ(ULLONG_MAX, UnitsOf(time));
    time.Add(1);
    EXPECT_EQ(ULLONG_MAX, UnitsOf(time));

    // Starting five units below the top, the sum would wrap to a small number if it were not
    // stopped.
    time = FromUnits(ULLONG_MAX - 5);
    time.Add(LLONG_MAX);
    EXPECT_EQ(ULLONG_MAX, UnitsOf(time));

    // The gap between two unsigned counts can be twice what a signed result holds, so it is
    // clamped.
    EXPECT_EQ(LLONG_MAX, FTIME::Difference(FromUnits(ULLONG_MAX), FTIME()));
    EXPECT_EQ(LLONG_MIN, FTIME::Difference(FTIME(), FromUnits(ULLONG_MAX)));
    // A gap of exactly 2^63 fits as LLONG_MIN, and one of 2^63 - 1 as LLONG_MAX, so these two are
    // true values at the edge.
    EXPECT_EQ(LLONG_MIN, FTIME::Difference(FTIME(), FromUnits(0x8000000000000000ULL)));
    EXPECT_EQ(LLONG_MAX, FTIME::Difference(FromUnits(0x7FFFFFFFFFFFFFFFULL), FTIME()));
}

TEST(SystemTimeApply, TakesOnlyValidChangingText)
{
    struct {
        int kind;
        LPCSTR text;
        // Three outcomes exist: accepted and changed, accepted but equal to the old value, and
        // refused. The last two both return false, so the caller tells them apart by the invalid
        // flag.
        bool invalid, changed;
        SYSTEMTIME after;
    } const cases[] = {
        {TIMETEXT_DATE, "2/29/2000", false, true, SystemTimeOf(2000, 2, 29, 10, 20, 30)},
        {TIMETEXT_DATE, "1/2/2003", false, false, SystemTimeOf(2003, 1, 2, 10, 20, 30)},
        {TIMETEXT_DATE, "2/29/1900", true, false, SystemTimeOf(2003, 1, 2, 10, 20, 30)},
        {TIMETEXT_TIME, "1:05 PM", false, true, SystemTimeOf(2003, 1, 2, 13, 5, 0)},
        {TIMETEXT_TIME, "25:00", true, false, SystemTimeOf(2003, 1, 2, 10, 20, 30)},
    };
    for (const auto& c : cases) {
        SYSTEMTIME start = SystemTimeOf(2003, 1, 2, 10, 20, 30);
        // The weekday serves as a marker: a change clears it to 0, while equal or refused text
        // leaves the 4.
        start.wDayOfWeek = 4;
        STIME time(start);
        // Starting from the opposite value proves that ApplyText writes the flag in both
        // directions.
        bool invalid = !c.invalid;
        const bool changed = time.ApplyText(c.kind, c.text, invalid, 0);
        EXPECT_EQ(c.invalid, invalid) << c.text;
        EXPECT_EQ(c.changed, changed) << c.text;
        SYSTEMTIME expected = c.after;
        expected.wDayOfWeek = changed ? 0 : 4;
        EXPECT_EQ(0, STIME(expected).Compare(time)) << c.text;
    }

    FTIME file = FileTimeOf(2003, 1, 2, 10, 20, 30);
    bool invalid = true;
    EXPECT_TRUE(file.ApplyText(TIMETEXT_TIME, "12:30 am", invalid, 0));
    EXPECT_FALSE(invalid);
    EXPECT_TRUE(file.Equal(FileTimeOf(2003, 1, 2, 0, 30, 0)));
    // The flag is false from the call before, so this refusal must set it again.
    EXPECT_FALSE(file.ApplyText(TIMETEXT_DATE, "13/13/2003", invalid, 0));
    EXPECT_TRUE(invalid);
    EXPECT_TRUE(file.Equal(FileTimeOf(2003, 1, 2, 0, 30, 0)));
}

TEST(SystemTimeCompare, AllSixteenBytes)
{
    const STIME early(SystemTimeOf(2003, 1, 2));
    SYSTEMTIME later = SystemTimeOf(2003, 1, 2);
    // One millisecond is enough to make two times unequal.
    later.wMilliseconds = 1;
    EXPECT_EQ(0, early.Compare(STIME(SystemTimeOf(2003, 1, 2))));
    EXPECT_NE(0, early.Compare(STIME(later)));
    EXPECT_TRUE(early.IsAtMost(STIME(SystemTimeOf(2003, 1, 2))));
}

TEST(FileTime, LocalAndUniversalRoundTrip)
{
    const FTIME utc = FileTimeOf(2003, 1, 2, 12, 0, 0);
    FTIME local;
    ASSERT_TRUE(utc.ToLocal(local));
    EXPECT_TRUE(utc.Equal(FileTimeOf(2003, 1, 2, 12, 0, 0))) << "the copying form leaves the value";
    // The offset depends on the machine's time zone, so the test asks just for whole minutes.
    EXPECT_EQ(0, FTIME::Difference(local, utc) % (60 * UNITS_PER_SECOND)) << "whole minutes apart";
    FTIME back(local.Get());
    ASSERT_TRUE(back.ToUniversal());
    EXPECT_TRUE(back.Equal(utc));
    FTIME inPlace(utc.Get());
    ASSERT_TRUE(inPlace.ToLocal());
    EXPECT_TRUE(inPlace.Equal(local));
}

} // namespace
