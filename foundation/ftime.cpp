/*
 * Keeps a moment as a FILETIME, a count of 100-nanosecond units, and turns it into and out of DOS,
 * calendar, text, local and universal forms. Arithmetic runs on the 64-bit count and stops at the
 * ends of its range instead of wrapping. Constructors fall back to zero when a conversion fails,
 * while the other conversions return false and leave their target as it was. Parsing and
 * formatting of text are passed to STIME. The free functions at the end convert by the daylight
 * rule of the date being converted.
 */
#include "foundation/ftime.h"

#include <climits>

namespace {

const LONGLONG UNITS_PER_SECOND = 10000000;
const LONGLONG UNITS_PER_MINUTE = 60 * UNITS_PER_SECOND;
const LONGLONG UNITS_PER_HOUR = 60 * UNITS_PER_MINUTE;
// 864,000,000,000 units, far beyond 32 bits; the products stay 64-bit because UNITS_PER_SECOND is
// a LONGLONG.
const LONGLONG UNITS_PER_DAY = 24 * UNITS_PER_HOUR;

} // namespace

FTIME::FTIME(bool local)
{
    SYSTEMTIME now;
    if (local)
        GetLocalTime(&now);
    else
        GetSystemTime(&now);
    *this = FTIME(now);
}

FTIME::FTIME(WORD dosDate, WORD dosTime)
{
    // A DOS date of 0 has month 0 and day 0, which is no calendar date, so two zeros skip the
    // conversion.
    if (dosDate == 0 && dosTime == 0)
        return;
    if (!DosDateTimeToFileTime(dosDate, dosTime, &m_time))
        m_time = FILETIME{};
}

FTIME::FTIME(const SYSTEMTIME& time)
{
    if (!SystemTimeToFileTime(&time, &m_time))
        m_time = FILETIME{};
}

int FTIME::Compare(const FTIME& other) const
{
    return CompareFileTime(&m_time, &other.m_time);
}

ULONGLONG FTIME::GetUnits() const
{
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    // High 1 and low 5 give 4,294,967,301.
    return (static_cast<ULONGLONG>(m_time.dwHighDateTime) << 32) | m_time.dwLowDateTime;
}

void FTIME::SetUnits(ULONGLONG units)
{
    m_time.dwLowDateTime = static_cast<DWORD>(units);
    m_time.dwHighDateTime = static_cast<DWORD>(units >> 32);
}

void FTIME::Add(LONGLONG units)
{
    const ULONGLONG now = GetUnits();
    if (units >= 0) {
        const ULONGLONG step = static_cast<ULONGLONG>(units);
        // Compared by subtraction because now + step would already have wrapped when the test ran.
        SetUnits(now > ULLONG_MAX - step ? ULLONG_MAX : now + step);
        return;
    }
    // -(units + 1) + 1 is |units| even for LLONG_MIN.
    const ULONGLONG step = static_cast<ULONGLONG>(-(units + 1)) + 1;
    SetUnits(now < step ? 0 : now - step);
}

// count * unitsEach can pass the 64-bit range (a few billion days do): such a
// step goes straight to the end of the range.
void FTIME::AddScaled(int count, LONGLONG unitsEach)
{
    // unitsEach must be positive. For days the limit is 10,675,199; for seconds and minutes it
    // lies beyond what an int can hold, so only hours and days can reach the ends this way.
    const LONGLONG limit = LLONG_MAX / unitsEach;
    if (count > limit)
        SetUnits(ULLONG_MAX);
    else if (count < -limit)
        SetUnits(0);
    else
        Add(count * unitsEach);
}

void FTIME::AddSeconds(int seconds)
{
    AddScaled(seconds, UNITS_PER_SECOND);
}

void FTIME::AddMinutes(int minutes)
{
    AddScaled(minutes, UNITS_PER_MINUTE);
}

void FTIME::AddHours(int hours)
{
    AddScaled(hours, UNITS_PER_HOUR);
}

void FTIME::AddDays(int days)
{
    AddScaled(days, UNITS_PER_DAY);
}

// a minus b in units, positive when a is later. The distance is taken unsigned, larger minus
// smaller, and then clamped to the signed range.
LONGLONG FTIME::Difference(const FTIME& a, const FTIME& b)
{
    const ULONGLONG ua = a.GetUnits();
    const ULONGLONG ub = b.GetUnits();
    if (ua >= ub) {
        const ULONGLONG d = ua - ub;
        return d > static_cast<ULONGLONG>(LLONG_MAX) ? LLONG_MAX : static_cast<LONGLONG>(d);
    }
    const ULONGLONG d = ub - ua;
    // d is at least 1 here, so d - 1 cannot wrap. A distance of 2^63 gives exactly LLONG_MIN and
    // larger ones are clamped to it; smaller ones can be negated.
    if (d - 1 >= static_cast<ULONGLONG>(LLONG_MAX))
        return LLONG_MIN;
    return -static_cast<LONGLONG>(d);
}

bool FTIME::ToDosDateTime(WORD& dosDate, WORD& dosTime) const
{
    WORD date = 0;
    WORD time = 0;
    // DOS dates cover only 1980 to 2107 in steps of two seconds; a time outside fails and leaves
    // both outputs untouched.
    if (!FileTimeToDosDateTime(&m_time, &date, &time))
        return false;
    dosDate = date;
    dosTime = time;
    return true;
}

STR FTIME::ToText() const
{
    return STIME(m_time).ToText();
}

STR FTIME::ToDateText(bool longForm) const
{
    return STIME(m_time).ToDateText(longForm);
}

STR FTIME::ToFieldsText() const
{
    return STIME(m_time).ToFieldsText();
}

bool FTIME::FromFieldsText(LPCSTR text)
{
    STIME fields;
    if (!fields.FromFieldsText(text))
        return false;
    FILETIME time;
    // Refuses fields that form no date, such as 30 February, before m_time is changed.
    if (!SystemTimeToFileTime(&fields.Get(), &time))
        return false;
    m_time = time;
    return true;
}

bool FTIME::ToLocal()
{
    // Passing the object as its own output works because Convert fills a temporary first.
    return ToLocal(*this);
}

bool FTIME::ToUniversal()
{
    return ToUniversal(*this);
}

bool FTIME::ToLocal(FTIME& out) const
{
    // This system call uses the offset in force now, not the one of the date: a July time
    // converted in January gets January's offset. UtcToLocalFileTime goes by the date.
    return Convert(FileTimeToLocalFileTime, out);
}

bool FTIME::ToUniversal(FTIME& out) const
{
    return Convert(LocalFileTimeToFileTime, out);
}

bool FTIME::Convert(CONVERSION conversion, FTIME& out) const
{
    FILETIME converted;
    if (!conversion(&m_time, &converted))
        return false;
    out.m_time = converted;
    return true;
}

bool FTIME::ApplyText(int kind, LPCSTR text, bool& invalid, int order)
{
    // Cleared before the first exit, so a stored time that has no calendar form returns false
    // without blaming the text.
    invalid = false;
    SYSTEMTIME system;
    if (!FileTimeToSystemTime(&m_time, &system))
        return false;
    STIME value(system);
    if (!value.ApplyText(kind, text, invalid, order))
        return false;
    FILETIME converted;
    if (!SystemTimeToFileTime(&value.Get(), &converted))
        return false;
    // The time has passed through calendar fields, so units below a millisecond are lost even when
    // the text changed something else.
    m_time = converted;
    return true;
}

namespace {

// FILETIME as 100-ns units and back.
ULONGLONG UnitsOf(const FILETIME& time)
{
    return (static_cast<ULONGLONG>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

FILETIME FileTimeOfUnits(ULONGLONG units)
{
    return FILETIME{static_cast<DWORD>(units), static_cast<DWORD>(units >> 32)};
}

typedef BOOL(WINAPI* ZONECONVERSION)(const TIME_ZONE_INFORMATION*, const SYSTEMTIME*, LPSYSTEMTIME);

// The time zone of the process, read once: asking the system for it on
// every conversion would cost many times the conversion itself.
const TIME_ZONE_INFORMATION& ProcessTimeZone()
{
    // Initialised on first use, once even with several threads. A change of the system's zone
    // while the process runs is not noticed.
    static const TIME_ZONE_INFORMATION zone = [] {
        TIME_ZONE_INFORMATION read{};
        GetTimeZoneInformation(&read);
        return read;
    }();
    return zone;
}

// The zone conversions work in whole milliseconds; the units below a
// millisecond are carried over as they are (zone biases are whole minutes).
bool ConvertByDate(ZONECONVERSION conversion, const FILETIME& in, FILETIME& out)
{
    SYSTEMTIME fields;
    SYSTEMTIME converted;
    FILETIME whole;
    if (!FileTimeToSystemTime(&in, &fields) || !conversion(&ProcessTimeZone(), &fields, &converted)
        || !SystemTimeToFileTime(&converted, &whole))
        return false;
    // 12,345,678 units become 1.234 seconds in calendar fields; the remainder 5,678 is added back.
    // Both inputs are read before out is written, so in and out may be the same object.
    out = FileTimeOfUnits(UnitsOf(whole) + UnitsOf(in) % 10000);
    return true;
}

}  // namespace

bool UtcToLocalFileTime(const FILETIME& utc, FILETIME& local)
{
    return ConvertByDate(SystemTimeToTzSpecificLocalTime, utc, local);
}

bool LocalToUtcFileTime(const FILETIME& local, FILETIME& utc)
{
    // The hour repeated when daylight time ends stands for two universal times, so converting to
    // local and back need not give the start value there.
    return ConvertByDate(TzSpecificLocalTimeToSystemTime, local, utc);
}
