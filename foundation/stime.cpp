#include "foundation/ftime.h"

#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// The years strftime is trusted with; others are formatted as 2000.
const int FIRST_FORMAT_YEAR = 1981;
const int LAST_FORMAT_YEAR = 2036;
// The year used for printing must itself lie within the range above.
const int STAND_IN_YEAR = 2000;
// Differs from the stand-in in every digit of both "%Y" and "%y".
const int PROBE_YEAR = 1911;

// The years a SYSTEMTIME can hold.
const int FIRST_YEAR = 1601;
const int LAST_YEAR = 30827;
// The years a parsed date may name.
const int LAST_PARSED_YEAR = 30816;

bool IsLeapYear(int year)
{
    // 2000 is a leap year by the last rule; 1900 is not, by the middle one.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    // The month indexes the table, so it must be 1 to 12; IsValidDate tests it before calling
    // here.
    static const int DAYS[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : DAYS[month - 1];
}

bool IsValidDate(int year, int month, int day)
{
    return month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month);
}

bool IsValidTime(int hour, int minute, int second)
{
    return hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
}

// 0 for Sunday; Gregorian calendar, year from 1601.
int DayOfWeek(int year, int month, int day)
{
    // January and February count to the year before, which puts the leap day at the end of a year.
    // 1 January 2000: 1999 + 499 - 19 + 4 + 0 + 1 = 2484, and 2484 % 7 = 6, a Saturday.
    static const int OFFSET[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (month < 3)
        --year;
    return (year + year / 4 - year / 100 + year / 400 + OFFSET[month - 1] + day) % 7;
}

// 0 for January 1.
int DayOfYear(int year, int month, int day)
{
    // 1 March 2000 gives 0 + 31 + 29 = 60.
    int days = day - 1;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    return days;
}

// The non-empty runs of text between any of the separators.
std::vector<std::string> SplitFields(LPCSTR text, LPCSTR separators)
{
    std::vector<std::string> fields;
    std::string field;
    for (LPCSTR p = text ? text : ""; *p; ++p) {
        if (!strchr(separators, *p)) {
            field += *p;
            continue;
        }
        // Separators in a row yield no empty field: "1//2" has two fields.
        if (!field.empty())
            fields.push_back(field);
        field.clear();
    }
    if (!field.empty())
        fields.push_back(field);
    return fields;
}

// A field of decimal digits only, at most max.
bool ParseNumber(const std::string& field, int max, int& value)
{
    if (field.empty())
        return false;
    int result = 0;
    for (char ch : field) {
        if (ch < '0' || ch > '9')
            return false;
        // Testing against max after each digit keeps result small; with the largest max in use,
        // 65535, it cannot overflow an int. value stays untouched when the field is refused.
        result = result * 10 + (ch - '0');
        if (result > max)
            return false;
    }
    value = result;
    return true;
}

int UserDateOrder()
{
    // LOCALE_IDATE is "0" for month-day-year, "1" for day-month-year and "2" for year-month-day,
    // the row numbers of POSITION in ParseDate. Failure counts as 0.
    char text[8] = "";
    if (GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDATE, text, sizeof text) <= 0)
        return 0;
    return atoi(text);
}

// Whether a field is the am/pm marker, and which.
bool IsMarker(const std::string& field, bool& pm)
{
    // The first letter decides, so "p", "PM" and "p.m." are alike. The field must not be empty,
    // which SplitFields ensures.
    const char first = static_cast<char>(tolower(static_cast<unsigned char>(field[0])));
    if (first != 'a' && first != 'p')
        return false;
    pm = first == 'p';
    return true;
}

// strftime of the time with its year replaced; the weekday and day of the
// year stay those of the real date.
STR FormatWithYear(const SYSTEMTIME& time, LPCSTR format, int year)
{
    tm fields{};
    fields.tm_year = year - 1900;
    fields.tm_mon = time.wMonth - 1;
    fields.tm_mday = time.wDay;
    fields.tm_hour = time.wHour;
    fields.tm_min = time.wMinute;
    fields.tm_sec = time.wSecond;
    // Computed from the date, since wDayOfWeek may be 0 after ApplyText or FromFieldsText.
    fields.tm_wday = DayOfWeek(time.wYear, time.wMonth, time.wDay);
    fields.tm_yday = DayOfYear(time.wYear, time.wMonth, time.wDay);
    char text[256];
    if (strftime(text, sizeof text, format, &fields) == 0)
        return STR();
    return STR(text);
}

// Where shown and probe differ, a year was printed: four digits become the
// real year, two digits its last two. The rest of shown is kept as it is.
STR ShowRealYear(const STR& shown, const STR& probe, int year)
{
    const int length = shown.GetLength();
    if (probe.GetLength() != length)
        return shown;
    STR result;
    for (int i = 0; i < length;) {
        if (shown[i] == probe[i]) {
            result += shown[i++];
            continue;
        }
        // For 1950, "03/05/00" against "03/05/11" differs in a run of two, which becomes "50";
        // "2000" against "1911" is a run of four and becomes "1950".
        int end = i;
        while (end < length && shown[end] != probe[end])
            ++end;
        STR digits;
        if (end - i == 4)
            digits.Format("%d", year);
        else if (end - i == 2)
            digits.Format("%02d", year % 100);
        else
            digits = STR(shown, i, end - i);
        result += digits;
        i = end;
    }
    return result;
}

} // namespace

STIME::STIME(bool local)
{
    if (local)
        GetLocalTime(&m_time);
    else
        GetSystemTime(&m_time);
}

STIME::STIME(const FILETIME& time)
{
    // A time that cannot be converted leaves a zeroed record, which Format shows as "".
    if (!FileTimeToSystemTime(&time, &m_time))
        m_time = SYSTEMTIME{};
}

bool STIME::ParseDate(LPCSTR text, int order)
{
    const std::vector<std::string> fields = SplitFields(text, " \\/-:.");
    if (fields.size() != 3)
        return false;
    // -1 asks for the user's own order; other values are then clamped to 0 to 2.
    if (order == -1)
        order = UserDateOrder();
    if (order < 0)
        order = 0;
    if (order > 2)
        order = 2;

    // Field positions of year, month and day for each order.
    static const int POSITION[3][3] = {{2, 0, 1}, {2, 1, 0}, {0, 1, 2}};
    int year = 0;
    int month = 0;
    int day = 0;
    // With order 1, "5.3.24" takes year 24 from position 2, month 3 from position 1 and day 5 from
    // position 0: 5 March 2024.
    if (!ParseNumber(fields[POSITION[order][0]], LAST_PARSED_YEAR, year)
        || !ParseNumber(fields[POSITION[order][1]], 12, month)
        || !ParseNumber(fields[POSITION[order][2]], 31, day))
        return false;
    // Two-digit years run from 1970 to 2069: 69 gives 2069 and 70 gives 1970.
    if (year < 100)
        year += year < 70 ? 2000 : 1900;
    if (year < FIRST_YEAR || !IsValidDate(year, month, day))
        return false;

    // The time of day and wDayOfWeek are left as they were.
    m_time.wYear = static_cast<WORD>(year);
    m_time.wMonth = static_cast<WORD>(month);
    m_time.wDay = static_cast<WORD>(day);
    return true;
}

bool STIME::ParseTime(LPCSTR text)
{
    int values[3] = {0, 0, 0};
    size_t count = 0;
    bool marked = false;
    bool pm = false;
    for (const std::string& field : SplitFields(text, " :")) {
        // The marker ends the parsing, and what follows it is ignored. It must be a field of its
        // own: "5 pm" is read, "5pm" is refused.
        if (IsMarker(field, pm)) {
            marked = true;
            break;
        }
        // The count is tested first, so a fourth number is refused before it could be stored past
        // the array.
        if (count == 3 || !ParseNumber(field, 59, values[count]))
            return false;
        ++count;
    }
    int hour = values[0];
    if (count == 0 || !IsValidTime(hour, values[1], values[2]))
        return false;
    // 12 am is hour 0 and 12 pm stays 12. An hour already in 24-hour form, as in "17:30 pm", is
    // kept.
    if (marked && !pm && hour == 12)
        hour = 0;
    if (marked && pm && hour < 12)
        hour += 12;

    m_time.wHour = static_cast<WORD>(hour);
    m_time.wMinute = static_cast<WORD>(values[1]);
    m_time.wSecond = static_cast<WORD>(values[2]);
    return true;
}

STR STIME::ToText() const
{
    return Format("%c", true);
}

STR STIME::ToDateText(bool longForm) const
{
    // In the Microsoft runtime "%#x" is the long form of the locale's date.
    return Format(longForm ? "%#x" : "%x", true);
}

STR STIME::Format(LPCSTR format, bool yearFix) const
{
    // Checked here because m_time may hold a zeroed record or numbers that FromFieldsText took
    // without a calendar check.
    const int year = m_time.wYear;
    if (year < FIRST_YEAR || year > LAST_YEAR || !IsValidDate(year, m_time.wMonth, m_time.wDay)
        || !IsValidTime(m_time.wHour, m_time.wMinute, m_time.wSecond))
        return STR();

    if (year >= FIRST_FORMAT_YEAR && year <= LAST_FORMAT_YEAR)
        return FormatWithYear(m_time, format, year);
    const STR shown = FormatWithYear(m_time, format, STAND_IN_YEAR);
    if (!yearFix)
        return shown;
    return ShowRealYear(shown, FormatWithYear(m_time, format, PROBE_YEAR), year);
}

STR STIME::ToFieldsText() const
{
    STR text;
    text.Format("%d,%02d,%02d,%02d,%02d,%02d", m_time.wYear, m_time.wMonth, m_time.wDay, m_time.wHour,
                m_time.wMinute, m_time.wSecond);
    return text;
}

bool STIME::FromFieldsText(LPCSTR text)
{
    const std::vector<std::string> fields = SplitFields(text, " ,");
    // Fields left out at the end keep these defaults: "2024,3" means 1 March 2024, 00:00:00.
    int values[6] = {1980, 1, 1, 0, 0, 0};
    if (fields.size() > 6)
        return false;
    for (size_t i = 0; i < fields.size(); ++i) {
        // 65535 is the largest WORD, so the casts below lose nothing.
        if (!ParseNumber(fields[i], 65535, values[i]))
            return false;
    }
    m_time.wYear = static_cast<WORD>(values[0]);
    m_time.wMonth = static_cast<WORD>(values[1]);
    m_time.wDayOfWeek = 0;
    m_time.wDay = static_cast<WORD>(values[2]);
    m_time.wHour = static_cast<WORD>(values[3]);
    m_time.wMinute = static_cast<WORD>(values[4]);
    m_time.wSecond = static_cast<WORD>(values[5]);
    m_time.wMilliseconds = 0;
    return true;
}

bool STIME::ApplyText(int kind, LPCSTR text, bool& invalid, int order)
{
    STIME parsed(*this);
    invalid = !(kind == TIMETEXT_TIME ? parsed.ParseTime(text) : parsed.ParseDate(text, order));
    // Text that names the stored time again returns false with invalid false: nothing to apply.
    // The parsers leave wDayOfWeek alone, so it cannot cause a difference here.
    if (invalid || parsed.Compare(*this) == 0)
        return false;
    m_time = parsed.m_time;
    m_time.wDayOfWeek = 0;
    return true;
}

int STIME::Compare(const STIME& other) const
{
    // Zero means that every field is equal, the weekday and milliseconds included.
    return memcmp(&m_time, &other.m_time, sizeof m_time);
}
