#include "foundation/clock.h"

namespace {

SYSTEMTIME SystemClock(bool local)
{
    SYSTEMTIME now{};
    if (local)
        GetLocalTime(&now);
    else
        GetSystemTime(&now);
    return now;
}

CLOCKSOURCE g_clock = SystemClock;

}  // namespace

SYSTEMTIME GetClockTime(bool local)
{
    return g_clock(local);
}

CLOCKSOURCE SetClockSource(CLOCKSOURCE source)
{
    const CLOCKSOURCE previous = g_clock;
    g_clock = source ? source : SystemClock;
    return previous == SystemClock ? nullptr : previous;
}
