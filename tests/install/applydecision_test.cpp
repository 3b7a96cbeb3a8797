// The apply context's decisions: whether a package counts as applied by
// schedule mode, apply time, package time and scope (the records written
// into a throwaway prefix), what is then left to install, which unapply
// file a record goes to, the failure code and the uninstall-list entry.
#include "install/applydecision.h"
#include "foundation/ftime.h"
#include "foundation/yielder.h"
#include "install/userrecords.h"
#include "packagefiles/regapply.h"
#include "tests/support/outsidereg.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The package's key: the name of its value in the apply records and the part in braces of its
// uninstall entry.
const char KEY_NAME[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

FILETIME At(WORD year, WORD month, WORD day, WORD hour = 0)
{
    const SYSTEMTIME fields = SystemTimeOf(year, month, day, hour);
    FILETIME time{};
    SystemTimeToFileTime(&fields, &time);
    return time;
}

// A zero time stands for a missing one: not applied yet, no package file or no schedule.
const FILETIME NONE{};
const FILETIME EARLY = At(2024, 1, 1);
const FILETIME MIDDLE = At(2024, 6, 1);
const FILETIME LATE = At(2024, 12, 1);

// One row of the table below: the schedule mode, the three times and the decision expected from
// them.
struct Case {
    int mode;
    FILETIME applied;
    FILETIME package;
    FILETIME schedule;
    int expected;
};

TEST(ApplyDecisionTest, ScheduleModeByApplyAndPackageTimes)
{
    // An update is done when the apply time is not before the package time, so equal times count
    // as done. A missing package file is reported even if the package was not applied yet. With a
    // schedule time that has come, an apply time before it leaves the package to be applied:
    // applied EARLY is done for schedule EARLY, but not for MIDDLE.
    const Case cases[] = {
        {SCHEDULE_ALWAYS, MIDDLE, EARLY, NONE, APPLY_OK},
        {SCHEDULE_ONCE, NONE, EARLY, NONE, APPLY_OK},
        {SCHEDULE_ONCE, EARLY, LATE, NONE, APPLY_ALREADY_DONE},
        {SCHEDULE_UPDATE, NONE, EARLY, NONE, APPLY_OK},
        {SCHEDULE_UPDATE, MIDDLE, EARLY, NONE, APPLY_ALREADY_DONE},
        {SCHEDULE_UPDATE, MIDDLE, MIDDLE, NONE, APPLY_ALREADY_DONE},
        {SCHEDULE_UPDATE, EARLY, MIDDLE, NONE, APPLY_OK},
        {SCHEDULE_UPDATE, MIDDLE, NONE, NONE, APPLY_NO_FILE},
        {SCHEDULE_UPDATE, NONE, NONE, NONE, APPLY_NO_FILE},
        // "now" is MIDDLE: a later schedule time counts as applied whatever.
        {SCHEDULE_AT_TIME, NONE, EARLY, LATE, APPLY_ALREADY_DONE},
        {SCHEDULE_AT_TIME, NONE, EARLY, EARLY, APPLY_OK},
        {SCHEDULE_AT_TIME, EARLY, EARLY, EARLY, APPLY_ALREADY_DONE},
        {SCHEDULE_AT_TIME, EARLY, EARLY, MIDDLE, APPLY_OK},
    };
    for (const Case& c : cases) {
        // The high half of a time is enough to tell the cases apart, as it steps about every seven
        // minutes.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " applied " << c.applied.dwHighDateTime << " package "
                                        << c.package.dwHighDateTime << " schedule " << c.schedule.dwHighDateTime);
        APPLYTIMES times;
        times.applied = c.applied;
        times.package = c.package;
        times.schedule = c.schedule;
        // A fixed "now" keeps the results independent of the clock.
        times.now = MIDDLE;
        EXPECT_EQ(c.expected, DecideApplied(c.mode, times));
    }
}

class AppliedScopeTest : public testing::Test {
protected:
    // The records are written to the registry and outlast a test, so without this those of one
    // test would decide the next.
    void TearDown() override { DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright"); }

    // An apply record of the package for user, at the local time of utc.
    static void RecordAt(LPCSTR user, const FILETIME& utc)
    {
        // The record holds local time as text, while the test times are UTC, so the time is
        // converted before it is written.
        SYSTEMTIME utcFields;
        SYSTEMTIME local;
        FileTimeToSystemTime(&utc, &utcFields);
        SystemTimeToTzSpecificLocalTime(nullptr, &utcFields, &local);
        // The path comes with the root key's name in front, which is cut off below because
        // RegCreateKeyExA takes a path relative to the root it is given.
        const STR path = GetUserRecordKeyPath(RECORD_APPLY_TIMES, user);
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, path.Mid(strlen("HKEY_LOCAL_MACHINE\\")), 0,
                                                 nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
        const STR text = STIME(local).ToFieldsText();
        RegSetValueExA(key, KEY_NAME, 0, REG_SZ, reinterpret_cast<const BYTE*>(static_cast<LPCSTR>(text)),
                       DWORD(text.GetLength() + 1));
        RegCloseKey(key);
    }

    // The apply time is left unset: the scope tests expect TestApplied to find it in each user's
    // record.
    static APPLYTIMES Times()
    {
        APPLYTIMES times;
        times.package = MIDDLE;
        times.now = LATE;
        return times;
    }
};

TEST_F(AppliedScopeTest, EachScopeBitIsClearedByItsOwnUsersRecords)
{
    // With the package at MIDDLE, the common record and bob's are newer than it, the current
    // user's (the empty name) is older, and carol has none.
    RecordAt(COMMON_USER, LATE);
    RecordAt("", EARLY);
    RecordAt("bob", LATE);
    // The bits are 1 for this user, 2 for other users and 4 for common. Once: common and this user
    // have records, so 2 stays, for carol. Update: this user's EARLY record is older than the
    // package, so 1 + 2 = 3 stays. Always: the records do not matter, so 7 and both names stay.
    struct {
        int mode;
        unsigned expectedScope;
        int expectedOthers;
    } cases[] = {
        {SCHEDULE_ALWAYS, 7, 2},
        {SCHEDULE_ONCE, 2, 1},
        {SCHEDULE_UPDATE, 3, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        // TestApplied changes both the scope and the list of others, so each case starts with new
        // ones.
        unsigned scope = SCOPE_COMMON | SCOPE_THIS_USER | SCOPE_OTHER_USERS;
        STRARRAY others;
        others.AddText("bob");
        others.AddText("carol");
        EXPECT_EQ(APPLY_OK, TestApplied(scope, c.mode, KEY_NAME, "", others, Times(), true));
        EXPECT_EQ(c.expectedScope, scope);
        ASSERT_EQ(c.expectedOthers, static_cast<int>(others.size()));
        // When bob is taken out, carol moves up to the first place.
        EXPECT_STREQ(c.expectedOthers == 1 ? "carol" : "bob", others.GetText(0));
    }
}

TEST_F(AppliedScopeTest, NothingLeftStopsOnlyWhenAsked)
{
    RecordAt(COMMON_USER, LATE);
    RecordAt("", LATE);
    STRARRAY others;
    unsigned scope = SCOPE_COMMON | SCOPE_THIS_USER;
    // The last argument decides what an emptied scope means: with false the call still gives
    // APPLY_OK and the caller sees the zero scope, with true it gives APPLY_ALREADY_DONE.
    EXPECT_EQ(APPLY_OK, TestApplied(scope, SCHEDULE_ONCE, KEY_NAME, "", others, Times(), false));
    EXPECT_EQ(0u, scope);
    // The call above cleared the bits, so they are set again.
    scope = SCOPE_COMMON | SCOPE_THIS_USER;
    EXPECT_EQ(APPLY_ALREADY_DONE, TestApplied(scope, SCHEDULE_ONCE, KEY_NAME, "", others, Times(), true));
}

TEST_F(AppliedScopeTest, UpdateWithoutThePackageFileEndsTheTest)
{
    RecordAt("bob", LATE);
    APPLYTIMES times = Times();
    // Without a package time there is nothing to compare bob's record with, so the missing file is
    // reported although he has one.
    times.package = NONE;
    STRARRAY others;
    others.AddText("bob");
    unsigned scope = SCOPE_OTHER_USERS;
    EXPECT_EQ(APPLY_NO_FILE, TestApplied(scope, SCHEDULE_UPDATE, KEY_NAME, "", others, times, true));
}

TEST(ApplyDecisionTest, WhatIsLeftToInstall)
{
    // Bit 4 asks for the common part and bit 1 for the user part, so 5 gives both. Bit 2 adds
    // nothing by itself: 6 gives the same as 4, and 2 the same as 0.
    const struct {
        unsigned scope;
        int infoScope;
    } cases[] = {
        {7, INFO_ALL}, {5, INFO_ALL}, {3, INFO_USER}, {1, INFO_USER}, {4, INFO_COMMON},
        // The current user has it, others do not: not installed again here.
        {6, INFO_COMMON}, {2, INFO_NOTHING}, {0, INFO_NOTHING},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.infoScope, InfoScopeFromBits(c.scope)) << c.scope;
}

TEST(ApplyDecisionTest, UnapplyTargetByKindAndScope)
{
    // A record goes to the user file if either flag is set. The result then tells whether the info
    // scope covers that side: INFO_USER with a user-specific record gives true, INFO_COMMON with
    // the same record gives false, and INFO_NOTHING gives false for both files.
    const struct {
        int infoScope;
        bool allUser;
        bool userSpecific;
        bool installed;
        bool toUserFile;
    } cases[] = {
        {INFO_ALL, false, false, true, false},    {INFO_ALL, false, true, true, true},
        {INFO_COMMON, false, false, true, false}, {INFO_COMMON, false, true, false, true},
        {INFO_USER, false, false, false, false},  {INFO_USER, false, true, true, true},
        {INFO_USER, true, false, true, true},     {INFO_COMMON, true, false, false, true},
        {INFO_NOTHING, false, false, false, false}, {INFO_NOTHING, false, true, false, true},
    };
    for (const auto& c : cases) {
        // Starting from the opposite of the expected value makes the test fail if the call leaves
        // it unwritten, also where it returns false.
        bool toUserFile = !c.toUserFile;
        EXPECT_EQ(c.installed, SelectUnapplyTarget(c.infoScope, c.allUser, c.userSpecific, toUserFile))
            << c.infoScope << c.allUser << c.userSpecific;
        EXPECT_EQ(c.toUserFile, toUserFile);
    }
}

TEST(ApplyDecisionTest, ACancelledYielderGivesCancelled)
{
    OLDBASEYIELDER yielder;
    // A null yielder is allowed and counts as not cancelled.
    EXPECT_EQ(APPLY_INSTALL_ERROR, FailureCode(nullptr));
    EXPECT_EQ(APPLY_INSTALL_ERROR, FailureCode(&yielder));
    yielder.Cancel();
    EXPECT_EQ(APPLY_CANCELLED, FailureCode(&yielder));
}

TEST(ApplyDecisionTest, TheUninstallEntryGoesWithItsValues)
{
    const char uninstall[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
    const STR name = UninstallEntryName(KEY_NAME);
    EXPECT_STREQ("QX: {0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}", name);
    const std::string below = std::string(uninstall) + "\\" + static_cast<LPCSTR>(name);
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, below.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                                             nullptr, &key, nullptr));
    // The sizes include the terminating null: 5 bytes for "Tool", 2 for "x".
    RegSetValueExA(key, "DisplayName", 0, REG_SZ, reinterpret_cast<const BYTE*>("Tool"), 5);
    RegSetValueExA(key, "UninstallString", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    // A deleted registry key goes away when its last handle is closed, so this one is closed
    // before the removal.
    RegCloseKey(key);
    RemoveUninstallEntry(KEY_NAME);
    // The key still held two values, so the removal must cope with an entry that is not empty.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyExA(HKEY_LOCAL_MACHINE, below.c_str(), 0, KEY_READ, &key));
    RemoveUninstallEntry(KEY_NAME);   // nothing left: nothing happens
}

}  // namespace
