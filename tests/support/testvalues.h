// Values that tests of several folders build the same way.
#ifndef TESTS_SUPPORT_TESTVALUES_H
#define TESTS_SUPPORT_TESTVALUES_H

#include <windows.h>

// The time of the given fields; the day of the week and the milliseconds 0.
inline SYSTEMTIME SystemTimeOf(WORD year, WORD month, WORD day, WORD hour = 0, WORD minute = 0, WORD second = 0)
{
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    return time;
}

// time with its day of the week (0 Sunday), for texts that name the day.
inline SYSTEMTIME OnWeekDay(SYSTEMTIME time, WORD dayOfWeek)
{
    time.wDayOfWeek = dayOfWeek;
    return time;
}

// A token handle that no Windows call hands out, for tests that fake the
// impersonation calls.
const HANDLE FAKETOKEN = reinterpret_cast<HANDLE>(0x4d2);

#endif
