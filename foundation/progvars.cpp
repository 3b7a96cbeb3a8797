/*
 * Answers names such as IW_YEAR with text worked out at the moment of the call. A name is checked
 * for its prefix, the rest is looked up in a table for a number, and that number selects how the
 * value is made. The number lets two names share one value. Nothing is cached here between calls.
 */
#include "foundation/progvars.h"

#include "foundation/clock.h"
#include "foundation/drive.h"
#include "foundation/osinfo.h"

#include <cstdio>
#include <cstring>

namespace {

enum : int {
    VAR_YEAR = 0,
    VAR_YEAR4 = 1,
    VAR_YEAR2 = 2,
    VAR_MONTH = 3,
    VAR_DATE = 4,
    VAR_DAY = 5,
    VAR_HOUR = 6,
    VAR_HOUR12 = 7,
    VAR_MINUTE = 8,
    VAR_SECOND = 9,
    VAR_CD = 10,
    VAR_OS_FAMILY = 11,
    VAR_OS_NAME = 12,
};

struct IWVARIABLE {
    LONG index;
    char name[10];
};

const IWVARIABLE VARIABLES[] = {
    {VAR_YEAR, "year"},       {VAR_YEAR4, "year4"},      {VAR_YEAR2, "year2"},
    {VAR_MONTH, "month"},     {VAR_DATE, "date"},        {VAR_DAY, "day"},
    {VAR_HOUR, "hour"},       {VAR_HOUR12, "hour12"},    {VAR_MINUTE, "minute"},
    {VAR_SECOND, "second"},   {VAR_CD, "cd"},            {VAR_OS_FAMILY, "majoros"},
    {VAR_OS_FAMILY, "os"},    {VAR_OS_NAME, "minoros"},
};

const char PREFIX[] = "IW_";
// Leaves out the terminating NUL, which sizeof counts, so this is 3.
const int PREFIX_LENGTH = sizeof PREFIX - 1;

// -1 when the table has no such name.
int FindVariable(LPCSTR name)
{
    for (const IWVARIABLE& variable : VARIABLES) {
        if (lstrcmpiA(variable.name, name) == 0)
            return variable.index;
    }
    return -1;
}

STR Printed(LPCSTR format, int number)
{
    char text[16];
    snprintf(text, sizeof text, format, number);
    return STR(text);
}

// Midnight is 00AM and noon 12PM.
STR Hour12(int hour)
{
    // Hour 13 gives 1 and prints 01PM; without the test for 12, noon would print as 00PM.
    const int shown = hour == 12 ? 12 : hour % 12;
    char text[16];
    snprintf(text, sizeof text, "%02d%cM", shown, hour < 12 ? 'A' : 'P');
    return STR(text);
}

STR FirstCdRomDrive()
{
    DRIVE drive;
    // The lowest letter wins; with no CD-ROM drive the result is empty.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        drive.SetLetter(letter);
        if (drive.IsCdRom()) {
            const char text[] = {letter, ':', '\0'};
            return STR(text);
        }
    }
    return STR();
}

STR ValueOf(int index)
{
    if (index == VAR_CD)
        return FirstCdRomDrive();
    if (index == VAR_OS_FAMILY)
        return STR(OSINFO().GetFamilyName());
    if (index == VAR_OS_NAME)
        return STR(OSINFO().GetName());

    // Read only now, as the drive and system variables above need no clock.
    const SYSTEMTIME now = GetClockTime(true);
    switch (index) {
    case VAR_YEAR:
    case VAR_YEAR4:
        return Printed("%d", now.wYear);
    case VAR_YEAR2:
        // 2005 gives 5, padded to 05.
        return Printed("%02d", now.wYear % 100);
    case VAR_MONTH:
        return Printed("%02d", now.wMonth);
    case VAR_DATE:
        return Printed("%02d", now.wDay);
    case VAR_DAY:
        // SYSTEMTIME counts weekdays from 0 for Sunday, so Sunday prints 01 and Saturday 07.
        return Printed("%02d", now.wDayOfWeek + 1);
    case VAR_HOUR:
        return Printed("%02d", now.wHour);
    case VAR_HOUR12:
        return Hour12(now.wHour);
    case VAR_MINUTE:
        return Printed("%02d", now.wMinute);
    case VAR_SECOND:
        return Printed("%02d", now.wSecond);
    default:
        return STR();
    }
}

}  // namespace

void GetBuiltinVariable(LPCSTR name, STR& value)
{
    value.Empty();
    if (!name || _strnicmp(name, PREFIX, PREFIX_LENGTH) != 0)
        return;
    const int index = FindVariable(name + PREFIX_LENGTH);
    // 0 is a valid index (the year), so only a negative one means an unknown name.
    if (index >= 0)
        value = ValueOf(index);
}
