/*
 * Checks the built-in program variables for date, time, CD-ROM drive and kind of system, and that
 * environment variables go before them. The fixture replaces the clock, the drive-type call and
 * the Windows version, so the values don't depend on the machine. Tests steer the fakes through
 * g_now and g_cdRoms; SetUp resets just g_now, so a test that changes g_cdRoms has to empty it
 * again.
 */
#include "foundation/progvars.h"

#include "foundation/clock.h"
#include "foundation/impwrappers.h"
#include "foundation/osinfo.h"

#include "tests/support/presentedos.h"
#include "tests/support/testvalues.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

SYSTEMTIME g_now;

SYSTEMTIME FixedClock(bool)
{
    return g_now;
}

// Monday 7 March 2005, hour:30:05.
SYSTEMTIME At(WORD hour)
{
    return OnWeekDay(SystemTimeOf(2005, 3, 7, hour, 30, 5), 1);
}

// The drive roots the fake drive-type call reports as CD-ROM drives.
const char* g_cdRoms = "";

UINT WINAPI FakeDriveType(LPCSTR root)
{
    // The test for an empty root is needed because strchr also finds the closing NUL of the list.
    if (root && root[0] && strchr(g_cdRoms, root[0]))
        return DRIVE_CDROM;
    return root && root[0] == 'C' ? DRIVE_FIXED : DRIVE_NO_ROOT_DIR;
}

STR Builtin(LPCSTR name)
{
    // The text starts filled, so an unknown name must clear it to give the empty result.
    STR value("left over");
    GetBuiltinVariable(name, value);
    return value;
}

class ProgramVariables : public testing::Test {
protected:
    void SetUp() override { g_now = At(0); }

    static IMPCALLS WithFakeDrives()
    {
        IMPCALLS calls = GetImpCalls();
        calls.GetDriveTypeA = FakeDriveType;
        return calls;
    }

    const CLOCKSWAP m_clock{FixedClock};
    const IMPCALLSWAP m_calls{WithFakeDrives()};
    PRESENTEDOS m_os;
};

struct VARIABLECASE {
    LPCSTR name;
    LPCSTR value;
};

TEST_F(ProgramVariables, DateAndTimeOfTheClock)
{
    const VARIABLECASE cases[] = {
        {"IW_year", "2005"},   {"IW_year4", "2005"}, {"IW_year2", "05"},    {"IW_month", "03"},
        {"IW_date", "07"},     {"IW_day", "02"},     {"IW_hour", "00"},     {"IW_hour12", "00AM"},
        {"IW_minute", "30"},   {"IW_second", "05"},  {"iw_YEAR2", "05"},    {"IW_Hour12", "00AM"},
        {"IW_nosuch", ""},     {"IW_", ""},          {"year", ""},          {"XIW_year", ""},
        {"", ""},              {nullptr, ""},
    };
    for (const VARIABLECASE& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        EXPECT_STREQ(c.value, Builtin(c.name));
    }
}

TEST_F(ProgramVariables, TwelveHourClock)
{
    const struct {
        WORD hour;
        // Midnight is "00AM" but noon is "12PM"; from 13 on, 12 is taken off, so 23 gives "11PM".
        LPCSTR value;
    } cases[] = {{0, "00AM"}, {1, "01AM"}, {11, "11AM"}, {12, "12PM"}, {13, "01PM"}, {23, "11PM"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        g_now = At(c.hour);
        EXPECT_STREQ(c.value, Builtin("IW_hour12"));
    }
}

TEST_F(ProgramVariables, SundayIsTheFirstDay)
{
    // Windows counts the days from 0 for Sunday and the variable from 1, so 0 gives "01" and 6
    // gives "07".
    g_now.wDayOfWeek = 0;
    EXPECT_STREQ("01", Builtin("IW_day"));
    g_now.wDayOfWeek = 6;
    EXPECT_STREQ("07", Builtin("IW_day"));
}

TEST_F(ProgramVariables, FirstCdRomDrive)
{
    // "G" stands first in the list, but the drives are searched in the order of the alphabet, so
    // "E:" is found.
    g_cdRoms = "GE";
    EXPECT_STREQ("E:", Builtin("IW_cd"));
    g_cdRoms = "";
    EXPECT_STREQ("", Builtin("IW_cd"));
}

TEST_F(ProgramVariables, KindOfSystem)
{
    const struct {
        DWORD platform, major, minor;
        LPCSTR family, name;
    } cases[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, "win9x", "win98"},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, "win9x", "winme"},
        {VER_PLATFORM_WIN32_NT, 4, 0, "winnt", "winnt"},
        {VER_PLATFORM_WIN32_NT, 5, 1, "winnt", "win2k"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_os.Present(c.platform, c.major, c.minor);
        EXPECT_STREQ(c.family, Builtin("IW_majoros"));
        EXPECT_STREQ(c.family, Builtin("IW_os"));
        EXPECT_STREQ(c.name, Builtin("IW_minoros"));
    }
}

TEST_F(ProgramVariables, EnvironmentComesFirst)
{
    // Windows ignores case in environment names, so "IW_year" finds this one. Passing null below
    // removes it, and the built-in value shows again.
    SetEnvironmentVariableA("IW_YEAR", "1999");
    EXPECT_STREQ("1999", IWENVVAR("IW_year"));
    SetEnvironmentVariableA("IW_YEAR", nullptr);
    EXPECT_STREQ("2005", IWENVVAR("IW_year"));
    EXPECT_STREQ("", IWENVVAR("IW_nosuch"));
}

}  // namespace
