/*
 * Works out from recorded apply times which parts of a package are still to be installed, and
 * which unapply file takes a record. TestApplied passes each scope to TestUser, which reads that
 * user's time through ReadAppliedUtc and has DecideApplied compare it in UTC. No state is kept
 * between calls: scope and others belong to the caller and are narrowed in place, ready for
 * InfoScopeFromBits.
 */
#include "install/applydecision.h"

#include "foundation/ftime.h"
#include "foundation/regkey.h"
#include "foundation/yielder.h"
#include "install/overwrite.h"
#include "install/userrecords.h"

namespace {

// The Windows "Uninstall" location of the settings table.
constexpr int UNINSTALL_LOCATION = 22;

bool IsSet(const FILETIME& time)
{
    return time.dwLowDateTime != 0 || time.dwHighDateTime != 0;
}

bool NotEarlier(const FILETIME& time, const FILETIME& than)
{
    return CompareFileTime(&time, &than) >= 0;
}

int TestUser(int scheduleMode, LPCSTR keyName, LPCSTR user, bool includePending, const APPLYTIMES& base)
{
    if (scheduleMode == SCHEDULE_ALWAYS)
        return APPLY_OK;
    // A copy per user, so one user's applied time never reaches the test of the next.
    APPLYTIMES times = base;
    times.applied = ReadAppliedUtc(keyName, user, includePending);
    return DecideApplied(scheduleMode, times);
}

}  // namespace

int DecideApplied(int scheduleMode, const APPLYTIMES& times)
{
    const bool applied = IsSet(times.applied);
    switch (scheduleMode) {
    case SCHEDULE_ONCE:
        return applied ? APPLY_ALREADY_DONE : APPLY_OK;
    case SCHEDULE_UPDATE:
        if (!IsSet(times.package))
            return APPLY_NO_FILE;
        // Equal times count as applied: a file written at 10:00 and applied at 10:00 is done, one
        // rewritten at 10:01 is due again.
        return applied && NotEarlier(times.applied, times.package) ? APPLY_ALREADY_DONE : APPLY_OK;
    case SCHEDULE_AT_TIME:
        // Before the scheduled time the package is reported as done, which keeps it from being
        // installed early.
        if (CompareFileTime(&times.schedule, &times.now) > 0)
            return APPLY_ALREADY_DONE;
        return applied && NotEarlier(times.applied, times.schedule) ? APPLY_ALREADY_DONE : APPLY_OK;
    default:
        return APPLY_OK;
    }
}

FILETIME ReadAppliedUtc(LPCSTR keyName, LPCSTR user, bool includePending)
{
    STIME local;
    FILETIME utc{};
    if (!ReadApplyTime(keyName, local, user, includePending))
        return utc;
    const FTIME fields(local.Get());
    // A time that cannot be converted counts as never applied.
    if (!fields.IsSet() || !RecordTimeToUtc(fields.Get(), utc))
        return FILETIME{};
    return utc;
}

int TestApplied(unsigned& scope, int scheduleMode, LPCSTR keyName, LPCSTR user, STRARRAY& others,
                const APPLYTIMES& times, bool stopWhenNothingLeft)
{
    const struct {
        unsigned bit;
        LPCSTR user;
    } own[] = {{SCOPE_COMMON, COMMON_USER}, {SCOPE_THIS_USER, user}};
    for (const auto& part : own) {
        if ((scope & part.bit) == 0)
            continue;
        const int code = TestUser(scheduleMode, keyName, part.user, false, times);
        if (code == APPLY_ALREADY_DONE)
            scope &= ~part.bit;
        else if (code != APPLY_OK)
            return code;
    }
    if ((scope & SCOPE_OTHER_USERS) != 0) {
        // Runs backwards because RemoveAt moves the later entries down; the indexes still to be
        // visited stay valid.
        for (int i = static_cast<int>(others.size()) - 1; i >= 0; --i) {
            const int code = TestUser(scheduleMode, keyName, others.GetText(i), true, times);
            if (code == APPLY_ALREADY_DONE)
                others.RemoveAt(i, DELETE_ELEMENTS);
            else if (code != APPLY_OK)
                return code;
        }
        if (others.empty())
            scope &= ~SCOPE_OTHER_USERS;
    }
    return stopWhenNothingLeft && scope == 0 ? APPLY_ALREADY_DONE : APPLY_OK;
}

int InfoScopeFromBits(unsigned scope)
{
    // Bits 5 (common and this user) give INFO_ALL, 6 gives INFO_COMMON and 2 alone gives
    // INFO_NOTHING.
    const bool common = (scope & SCOPE_COMMON) != 0;
    if ((scope & SCOPE_THIS_USER) != 0)
        return common ? INFO_ALL : INFO_USER;
    return common ? INFO_COMMON : INFO_NOTHING;
}

bool SelectUnapplyTarget(int infoScope, bool allUserSpecific, bool userSpecific, bool& toUserFile)
{
    const bool user = userSpecific || allUserSpecific;
    const bool commonWanted = infoScope == INFO_ALL || infoScope == INFO_COMMON;
    const bool userWanted = infoScope == INFO_ALL || infoScope == INFO_USER;
    // Set even when the result is false, so the return value must be checked first.
    toUserFile = user;
    return user ? userWanted : commonWanted;
}

int FailureCode(BASEYIELDER* yielder)
{
    return yielder != nullptr && !yielder->Continue() ? APPLY_CANCELLED : APPLY_INSTALL_ERROR;
}

STR UninstallEntryName(LPCSTR idText)
{
    STR name("QX: {");
    name += idText;
    name += "}";
    return name;
}

void RemoveUninstallEntry(LPCSTR idText)
{
    const STR name = UninstallEntryName(idText);
    CREGKEY key(UNINSTALL_LOCATION, false, false, &name);
    if (!key.IsOpen())
        return;
    // The values go first, since a key still holding some would not count as empty.
    key.DeleteAllValues();
    key.DeleteIfEmpty();
}
