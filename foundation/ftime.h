// FTIME and STIME: a FILETIME and a SYSTEMTIME with their text forms,
// including the field text "year,month,day,hour,minute,second" that records
// and the registry store. Neither converts between local time and UTC: a
// value is in whichever it was made from.
#ifndef FOUNDATION_FTIME_H
#define FOUNDATION_FTIME_H

#include "foundation/str.h"

#include <windows.h>

// What ApplyText parses: a date (ParseDate) or a time of day (ParseTime).
enum : int { TIMETEXT_DATE = 0, TIMETEXT_TIME = 1 };

class STIME {
public:
    // Zero in every field.
    STIME() = default;
    // The current time, local or UTC.
    explicit STIME(bool local);
    explicit STIME(const SYSTEMTIME& time) : m_time(time) {}
    // Zero when the FILETIME cannot be converted.
    explicit STIME(const FILETIME& time);

    const SYSTEMTIME& Get() const { return m_time; }

    // A date of three fields split at any of " \/-:.", in the order 0
    // month/day/year, 1 day/month/year, 2 year/month/day, or -1 for the
    // user's LOCALE_IDATE; a year below 100 is 19xx from 70, else 20xx.
    // Sets year, month and day and returns true when the date is valid;
    // otherwise false with nothing changed.
    bool ParseDate(LPCSTR text, int order);
    // "h[:m[:s]] [am|pm]", fields split at blanks and colons. Sets hour,
    // minute and second and returns true when valid; otherwise false with
    // nothing changed.
    bool ParseTime(LPCSTR text);
    // Parses text (kind TIMETEXT_DATE with order as ParseDate, or
    // TIMETEXT_TIME) into a copy of this value; invalid tells whether the
    // text was refused. True when the text was valid and changed the value,
    // which then takes the result with its day of week cleared.
    bool ApplyText(int kind, LPCSTR text, bool& invalid, int order);

    // memcmp of the 16 bytes of the two values.
    int Compare(const STIME& other) const;
    bool IsAtMost(const STIME& other) const { return Compare(other) <= 0; }

    // strftime's "%c" of the C run-time locale, with the real year.
    STR ToText() const;
    // strftime's "%#x" (long form) or "%x", with the real year.
    STR ToDateText(bool longForm) const;
    // strftime of format. A year outside 1981-2036 is formatted as 2000 and,
    // with yearFix, its digits then show the real year. "" for a date that
    // is not valid.
    STR Format(LPCSTR format, bool yearFix) const;

    // "%d,%02d,%02d,%02d,%02d,%02d": year, month, day, hour, minute, second.
    STR ToFieldsText() const;
    // Up to six numbers split at blanks and commas; missing ones are 1980, 1,
    // 1, 0, 0, 0, and day of week and milliseconds become 0. False, nothing
    // changed, when a field is not a number below 65536 or there are more
    // than six.
    bool FromFieldsText(LPCSTR text);

private:
    SYSTEMTIME m_time{};
};

class FTIME {
public:
    // Zero: not set.
    FTIME() = default;
    // The current time, local or UTC.
    explicit FTIME(bool local);
    explicit FTIME(const FILETIME& time) : m_time(time) {}
    // Zero when both are zero or the DOS date and time cannot be converted.
    FTIME(WORD dosDate, WORD dosTime);
    // Zero when the SYSTEMTIME cannot be converted.
    explicit FTIME(const SYSTEMTIME& time);

    const FILETIME& Get() const { return m_time; }

    bool IsSet() const { return m_time.dwLowDateTime != 0 || m_time.dwHighDateTime != 0; }
    // CompareFileTime: -1, 0 or 1.
    int Compare(const FTIME& other) const;
    bool Equal(const FTIME& other) const { return Compare(other) == 0; }
    bool NotEqual(const FTIME& other) const { return Compare(other) != 0; }
    bool Less(const FTIME& other) const { return Compare(other) < 0; }
    bool Greater(const FTIME& other) const { return Compare(other) > 0; }
    bool LessOrEqual(const FTIME& other) const { return Compare(other) <= 0; }
    bool GreaterOrEqual(const FTIME& other) const { return Compare(other) >= 0; }

    // Adds a signed count of 100-ns units. The result stops at the ends of
    // the 64-bit range rather than wrapping; so do the counts below.
    void Add(LONGLONG units);
    void AddSeconds(int seconds);
    void AddMinutes(int minutes);
    void AddHours(int hours);
    void AddDays(int days);
    // a minus b in 100-ns units, stopping at the ends of the signed range.
    static LONGLONG Difference(const FTIME& a, const FTIME& b);

    // FileTimeToLocalFileTime and LocalFileTimeToFileTime in place; false,
    // value unchanged, when the conversion fails. The copying forms leave
    // this value alone and put the result in out.
    bool ToLocal();
    bool ToUniversal();
    bool ToLocal(FTIME& out) const;
    bool ToUniversal(FTIME& out) const;
    // STIME::ApplyText through a SYSTEMTIME; false, nothing changed, when
    // this value cannot be converted either way.
    bool ApplyText(int kind, LPCSTR text, bool& invalid, int order);

    // FileTimeToDosDateTime; false, outputs unchanged, when it fails.
    bool ToDosDateTime(WORD& dosDate, WORD& dosTime) const;

    // The STIME texts of this time.
    STR ToText() const;
    STR ToDateText(bool longForm) const;
    STR ToFieldsText() const;
    // STIME::FromFieldsText, then SystemTimeToFileTime. False, nothing
    // changed, when the text is not field text or names no real time.
    bool FromFieldsText(LPCSTR text);

private:
    typedef BOOL(WINAPI* CONVERSION)(const FILETIME*, LPFILETIME);
    bool Convert(CONVERSION conversion, FTIME& out) const;
    ULONGLONG GetUnits() const;
    void SetUnits(ULONGLONG units);
    void AddScaled(int count, LONGLONG unitsEach);

    FILETIME m_time{};
};

// Local file times as times: a UTC time and the local time it shows as, by
// the daylight-saving rule in force on that date (not by today's bias, so
// that a stored local time names the same moment in every season). False,
// out untouched, when the time cannot be converted.
bool UtcToLocalFileTime(const FILETIME& utc, FILETIME& local);
bool LocalToUtcFileTime(const FILETIME& local, FILETIME& utc);

#endif
