// The clock the engine reads "now" from: the system clock, unless a test sets
// a fixed one so that texts made from the time are known in advance.
#ifndef FOUNDATION_CLOCK_H
#define FOUNDATION_CLOCK_H

#include <windows.h>

// Gives the current time, as local time or as UTC.
typedef SYSTEMTIME (*CLOCKSOURCE)(bool local);

// The current time from the clock in use (GetLocalTime / GetSystemTime unless
// replaced). Never fails.
SYSTEMTIME GetClockTime(bool local);

// Sets the clock (null: the system clock); returns the one in use before.
CLOCKSOURCE SetClockSource(CLOCKSOURCE source);

#endif
