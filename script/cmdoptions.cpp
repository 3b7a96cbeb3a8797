/*
 * Checks the argument words of options and yes/no settings and keeps the converted values in the
 * component. A failed check fails the whole line. Options hand their value to the main command,
 * while the two settings write theirs into the script context when they run.
 */
#include "script/cmdoptions.h"

#include "foundation/ftime.h"
#include "script/results.h"
#include "script/scriptctx.h"

#include <cstdlib>

namespace {

// The user's own order of day, month and year.
const int LOCALE_DATE_ORDER = -1;
const long LARGEST_LOG_LIMIT = 6000000;

bool OneNonEmptyArgument(const CMDCOMP& option) { return option.size() == 1 && !option.GetAt(0)->IsEmpty(); }

// date and time (either may come first) into time; false when either fails.
bool ParseDateAndTime(LPCSTR first, LPCSTR second, STIME& time)
{
    // If the first word is a date, the second must be a time and the other order is not tried. A
    // single word must be a date.
    if (time.ParseDate(first, LOCALE_DATE_ORDER))
        return !second || time.ParseTime(second);
    return second && time.ParseTime(first) && time.ParseDate(second, LOCALE_DATE_ORDER);
}

}  // namespace

bool CX_SCHEDULE::CheckArguments()
{
    if (empty() || size() > 2)
        return false;
    STIME time;
    if (!ParseDateAndTime(*GetAt(0), size() == 2 ? static_cast<LPCSTR>(*GetAt(1)) : nullptr, time))
        return false;
    // No time zone conversion happens here: m_time holds the local time in FILETIME form.
    return SystemTimeToFileTime(&time.Get(), &m_time) != FALSE;
}

bool CX_REGID::CheckArguments() { return OneNonEmptyArgument(*this); }

bool CX_PRIORITY::CheckArguments()
{
    // The position of a name is its level, so the order must match the enum: "high" is found at
    // index 2, which is HIGH.
    static const LPCSTR names[] = {"Low", "Normal", "High", "Preempt"};
    if (size() != 1)
        return false;
    for (int level = LOW; level <= PREEMPT; ++level) {
        if (CompareTextNoCase(*GetAt(0), names[level]) == 0) {
            m_level = level;
            return true;
        }
    }
    return false;
}

bool CX_MAXLOG::CheckArguments()
{
    if (size() != 1)
        return false;
    // A word without a number gives 0, which the range check refuses, as it does a number too
    // large for a long.
    const long limit = strtol(*GetAt(0), nullptr, 10);
    if (limit != -1 && (limit < 1 || limit > LARGEST_LOG_LIMIT))
        return false;
    m_limit = limit;
    return true;
}

bool CX_TRUEFALSE::CheckArguments()
{
    static const LPCSTR yes[] = {"true", "1", "yes"};
    static const LPCSTR no[] = {"false", "0", "no"};
    if (size() != 1)
        return false;
    const STR& word = *GetAt(0);
    // Each round tries one word from both lists, so they must be equally long: "No" matches no[2]
    // in the third round and gives 0.
    for (int i = 0; i < 3; ++i) {
        if (CompareTextNoCase(word, yes[i]) == 0 || CompareTextNoCase(word, no[i]) == 0) {
            m_value = CompareTextNoCase(word, yes[i]) == 0 ? 1 : 0;
            return true;
        }
    }
    return false;
}

int CX_OWFILES::Execute(CMDOWNER*, SCRIPTCONTEXT& context)
{
    context.SetOverwriteFiles(GetValue());
    return RESULT_SUCCESS;
}

int CX_EXITDONE::Execute(CMDOWNER*, SCRIPTCONTEXT& context)
{
    context.SetExitWhenDone(GetValue());
    return RESULT_SUCCESS;
}
