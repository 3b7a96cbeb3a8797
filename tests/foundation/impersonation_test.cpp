/*
 * Checks which token a thread runs under while an IMPERSONATIONGUARD lives, and that the earlier
 * state is back when the guard ends. The fixture swaps fake and counting calls into the IMPCALLS
 * table; they write to g_log, and the counting ones pass on to the real calls kept in g_real.
 * Tests compare g_log.onThread, the token the fakes hold, with what NTSECPROCDATA believes about
 * the thread. That thread data and the process token outlive a single test, so the fixture sets
 * the process token before each test and drops both tokens afterwards.
 */
#include "foundation/impersonation.h"
#include "foundation/impwrappers.h"

#include "tests/foundation/regfixture.h"
#include "tests/support/seamswap.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <thread>
#include <vector>

namespace {

// Wine has no service to hand out tokens: the tests give the process a made-up
// token and let fake impersonate/revert calls keep the token "on the thread".
const HANDLE FAKEUNCTOKEN = reinterpret_cast<HANDLE>(0x4d3);

// SetUp replaces the whole record with a zeroed one, so counts start at 0 and no failure is
// switched on unless a test asks for it.
struct TOKENLOG {
    HANDLE onThread;   // the token the thread holds now, null for none
    int impersonations;
    int reverts;
    bool failImpersonate;
    bool failRevert;
    int driveTypeAsks;
    bool askedImpersonating;
    STR markers[2];    // marker keys the hive search created, in order
    int markerCount;
    bool markerExistsFirst;
    int hiveEnumerations;
};
TOKENLOG g_log;
IMPCALLS g_real;

BOOL WINAPI FakeImpersonate(HANDLE token)
{
    // Attempts are counted even when they fail; a failed one leaves onThread as it was.
    ++g_log.impersonations;
    if (g_log.failImpersonate)
        return FALSE;
    g_log.onThread = token;
    return TRUE;
}

BOOL WINAPI FakeRevert()
{
    ++g_log.reverts;
    // A failed revert keeps the token in onThread, as a thread that could not revert would still
    // hold it.
    if (g_log.failRevert)
        return FALSE;
    g_log.onThread = nullptr;
    return TRUE;
}

UINT WINAPI CountingGetDriveType(LPCSTR root)
{
    ++g_log.driveTypeAsks;
    // Taken at the moment of the query, since the guard's state may have changed again by the time
    // the test looks.
    g_log.askedImpersonating = NTSECPROCDATA::ThreadData().IsImpersonating();
    return g_real.GetDriveTypeA(root);
}

// Records the distinct marker keys the hive search creates under
// HKEY_CURRENT_USER (a number drawn twice is one marker); with
// markerExistsFirst, makes the first one exist already (someone else's key).
LONG WINAPI MarkerWatchingCreateKey(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass,
                                    DWORD options, REGSAM access, LPSECURITY_ATTRIBUTES security,
                                    PHKEY result, LPDWORD disposition)
{
    const bool drawnAgain = g_log.markerCount == 1 && StrEqualsText(g_log.markers[0], subKey);
    if (key == HKEY_CURRENT_USER && g_log.markerCount < 2 && !drawnAgain) {
        g_log.markers[g_log.markerCount] = subKey;
        // The key is made before the call is passed on, so the real call below finds it there and
        // reports an opened key rather than a new one.
        if (g_log.markerExistsFirst && g_log.markerCount == 0) {
            HKEY existing;
            g_real.RegCreateKeyExA(key, subKey, 0, nullptr, 0, KEY_READ, nullptr, &existing, nullptr);
            g_real.RegCloseKey(existing);
        }
        ++g_log.markerCount;
    }
    return g_real.RegCreateKeyExA(key, subKey, reserved, keyClass, options, access, security, result,
                                  disposition);
}

LONG WINAPI CountingEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize)
{
    // An enumeration starts at index 0, so this counts searches and not the keys they visit.
    if (index == 0)
        ++g_log.hiveEnumerations;
    return g_real.RegEnumKeyA(key, index, name, nameSize);
}

class ImpersonationTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_log = TOKENLOG();
        // The real calls must be saved before the swap below: the counting calls forward to
        // g_real, and would call themselves if it already held the fakes.
        g_real = GetImpCalls();
        IMPCALLS calls = g_real;
        calls.ImpersonateLoggedOnUser = &FakeImpersonate;
        calls.RevertToSelf = &FakeRevert;
        calls.GetDriveTypeA = &CountingGetDriveType;
        calls.RegCreateKeyExA = &MarkerWatchingCreateKey;
        calls.RegEnumKeyA = &CountingEnumKey;
        m_faked.emplace(calls);
        SetProcessToken(FAKETOKEN);
    }

    void TearDown() override
    {
        // The thread data lives as long as the thread, so a token left here would reach the next
        // test. The fakes are removed last and are still in place while the tokens are dropped.
        data.AttachUncToken(INVALID_HANDLE_VALUE);
        SetProcessToken(INVALID_HANDLE_VALUE);
        m_faked.reset();
    }

    // This is the data of the thread that builds the fixture. Code on another thread has to call
    // ThreadData() itself.
    NTSECPROCDATA& data = NTSECPROCDATA::ThreadData();
    std::optional<IMPCALLSWAP> m_faked;
};

TEST_F(ImpersonationTest, OnlyPathsOnFixedDrivesRunAsTheToken)
{
    struct CASE {
        LPCSTR path;
        bool impersonated;
    };
    // Only a drive letter path on a fixed drive takes the token. The share path stays plain
    // because no UNC token is attached here, and relative, empty and null paths name no drive.
    const CASE cases[] = {
        {"C:\\Windows\\win.ini", true}, {"c:\\", true},   {"A:\\setup.ini", false},
        {"\\\\server\\share\\f", false}, {"sub\\f", false}, {"", false},
        {nullptr, false},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.path ? c.path : "(null)");
        {
            // The inner scope ends the guard, so the checks after it see the thread as the guard
            // left it.
            IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(c.path);
            EXPECT_EQ(c.impersonated, data.IsImpersonating());
            EXPECT_EQ(c.impersonated ? FAKETOKEN : nullptr, g_log.onThread);
        }
        EXPECT_FALSE(data.IsImpersonating());
        EXPECT_EQ(nullptr, g_log.onThread);
    }
}

// Without a process token even a C: path costs no drive query: the guard gives up before it asks
// for the drive type.
TEST_F(ImpersonationTest, WithoutATokenGuardsLeaveTheThreadAlone)
{
    SetProcessToken(INVALID_HANDLE_VALUE);
    {
        IMPERSONATIONGUARD registryGuard;
        IMPERSONATIONGUARD pathGuard = IMPERSONATIONGUARD::BeginForPath("C:\\Windows");
        EXPECT_FALSE(data.IsImpersonating());
    }
    EXPECT_EQ(0, g_log.impersonations);
    EXPECT_EQ(0, g_log.reverts);
    EXPECT_EQ(0, g_log.driveTypeAsks);
}

// The lower and upper case letter share one cached answer, so two questions make one query. A, b
// and the characters that are not letters are refused without a query, which is why the count is
// still 1 at the end. The join lets the thread finish before the fixture is torn down.
TEST_F(ImpersonationTest, FixedDrivesAreAskedOncePerThreadWhileImpersonating)
{
    // A thread of its own, so that no earlier test has filled the cache.
    std::thread([] {
        NTSECPROCDATA& mine = NTSECPROCDATA::ThreadData();
        EXPECT_TRUE(mine.IsFixedDrive('c'));
        EXPECT_TRUE(mine.IsFixedDrive('C'));
        EXPECT_EQ(1, g_log.driveTypeAsks);
        EXPECT_TRUE(g_log.askedImpersonating);
        EXPECT_FALSE(mine.IsImpersonating());
        for (char notAsked : {'A', 'b', '1', '\\', '\0'})
            EXPECT_FALSE(mine.IsFixedDrive(notAsked)) << notAsked;
        EXPECT_EQ(1, g_log.driveTypeAsks);
    }).join();
}

// A handle is remembered only if it is valid and its guard was impersonating: file qualifies,
// INVALID_HANDLE_VALUE does not, and plain was recorded under a guard for A:. Once forgotten, the
// same value no longer makes BeginForHandle impersonate. The values are made up and serve only as
// keys.
TEST_F(ImpersonationTest, AHandleOpenedAsTheTokenIsUsedAsTheTokenUntilForgotten)
{
    const HANDLE file = reinterpret_cast<HANDLE>(0x1c4);
    const HANDLE plain = reinterpret_cast<HANDLE>(0x1c8);
    {
        IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath("C:\\data.bin");
        guard.RecordHandle(file);
        guard.RecordHandle(INVALID_HANDLE_VALUE);
    }
    {
        IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath("A:\\data.bin");
        guard.RecordHandle(plain);
    }
    EXPECT_TRUE(data.HasHandle(file));
    EXPECT_FALSE(data.HasHandle(plain));
    EXPECT_FALSE(data.HasHandle(INVALID_HANDLE_VALUE));
    {
        IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(file);
        EXPECT_TRUE(data.IsImpersonating());
        guard.ForgetHandle(file);
    }
    EXPECT_FALSE(data.HasHandle(file));
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(file);
    EXPECT_FALSE(data.IsImpersonating());
}

// As signed 32-bit numbers 0x80000000 and 0xfffffff0 would sort before 0x10. The second 0x10 is
// not stored again, so five inserts leave four handles; removing 0x80000000 leaves three, and
// removing the absent 0x30 changes nothing.
TEST(HandleArrayTest, OrdersHandlesAsUnsignedValues)
{
    HANDLEARRAY handles;
    const uintptr_t values[] = {0x80000000u, 0x10u, 0xfffffff0u, 0x20u, 0x10u};
    for (uintptr_t value : values)
        handles.Insert(reinterpret_cast<HANDLE>(value));
    const std::vector<void*> expected = {reinterpret_cast<void*>(0x10u), reinterpret_cast<void*>(0x20u),
                                         reinterpret_cast<void*>(0x80000000u),
                                         reinterpret_cast<void*>(0xfffffff0u)};
    EXPECT_EQ(expected, std::vector<void*>(handles.begin(), handles.end()));
    handles.Remove(reinterpret_cast<HANDLE>(0x80000000u));
    handles.Remove(reinterpret_cast<HANDLE>(0x30u));
    EXPECT_FALSE(handles.Contains(reinterpret_cast<HANDLE>(0x80000000u)));
    EXPECT_TRUE(handles.Contains(reinterpret_cast<HANDLE>(0xfffffff0u)));
    EXPECT_EQ(3u, handles.size());
}

// The inner guard has to take the token off the thread, because a share path without a UNC token
// runs as the process. Its end puts the token back for the rest of the outer call.
TEST_F(ImpersonationTest, APathCallInsideARegistryCallEndsImpersonatingAgain)
{
    IMPERSONATIONGUARD registryGuard;
    {
        IMPERSONATIONGUARD pathGuard = IMPERSONATIONGUARD::BeginForPath("\\\\server\\share");
        EXPECT_FALSE(data.IsImpersonating());
        EXPECT_EQ(nullptr, g_log.onThread);
    }
    EXPECT_TRUE(data.IsImpersonating());
    EXPECT_EQ(FAKETOKEN, g_log.onThread);
}

TEST_F(ImpersonationTest, AFixedDriveCallInsideAPlainOneEndsAsTheProcessAgain)
{
    IMPERSONATIONGUARD outer = IMPERSONATIONGUARD::BeginForPath("A:\\");
    {
        IMPERSONATIONGUARD inner = IMPERSONATIONGUARD::BeginForPath("C:\\");
        EXPECT_TRUE(data.IsImpersonating());
    }
    EXPECT_FALSE(data.IsImpersonating());
    EXPECT_EQ(nullptr, g_log.onThread);
    // Equal counts show that each switch to the token was undone, not just that the last state
    // looks right.
    EXPECT_EQ(g_log.impersonations, g_log.reverts);
}

// The disabled state is used up by one guard: outer leaves the thread alone but enables it for
// guards nested inside, so inner impersonates. When outer ends, the thread is disabled again, and
// the test must enable it by hand because that state would otherwise stay for later tests.
TEST_F(ImpersonationTest, ADisabledThreadIsLeftAloneByTheNextGuardOnly)
{
    data.SetEnabled(false);
    {
        IMPERSONATIONGUARD outer;
        EXPECT_FALSE(data.IsImpersonating());
        EXPECT_TRUE(data.IsEnabled());
        {
            IMPERSONATIONGUARD inner;
            EXPECT_TRUE(data.IsImpersonating());
        }
        EXPECT_FALSE(data.IsImpersonating());
    }
    EXPECT_FALSE(data.IsEnabled());
    data.SetEnabled(true);
}

int g_bridgeCloses;
void CountingBridgeCloser()
{
    ++g_bridgeCloses;
    // Dropping the token is part of the closer's work, and is what keeps later guards from trying
    // again.
    SetProcessToken(INVALID_HANDLE_VALUE);
}

// Each pass lets exactly one of the two calls fail. A failing impersonate is met when the guard
// begins, a failing revert when it ends; either way the closer runs once and the process token is
// gone.
TEST_F(ImpersonationTest, AFailedImpersonateOrRevertClosesTheBridge)
{
    for (bool failImpersonate : {true, false}) {
        SCOPED_TRACE(failImpersonate ? "impersonate fails" : "revert fails");
        SetProcessToken(FAKETOKEN);
        g_bridgeCloses = 0;
        const SEAMSWAP<SERVICEBRIDGECLOSER, SERVICEBRIDGECLOSER, &SetServiceBridgeCloser> counting(
            &CountingBridgeCloser);
        g_log.failImpersonate = failImpersonate;
        g_log.failRevert = !failImpersonate;
        { IMPERSONATIONGUARD guard; }
        EXPECT_EQ(1, g_bridgeCloses);
        EXPECT_FALSE(HasProcessToken());

        // Once closed, no guard tries to impersonate any more.
        g_log.failImpersonate = g_log.failRevert = false;
        int impersonations = g_log.impersonations;
        { IMPERSONATIONGUARD guard; }
        EXPECT_EQ(impersonations, g_log.impersonations);
        // A failed revert leaves the thread marked as impersonating; this one succeeds.
        data.Revert();
        EXPECT_FALSE(data.IsImpersonating());
    }
}

// No closer is swapped in here, so the failure while the guard is built reaches the default one.
TEST_F(ImpersonationTest, TheDefaultBridgeCloserDropsTheToken)
{
    g_log.failImpersonate = true;
    IMPERSONATIONGUARD guard;
    EXPECT_FALSE(HasProcessToken());
}

// The UNC token has its own state and its own handle list. While it is on the thread
// IsImpersonating() is false, since that speaks of the process token only, and HasHandle() does
// not know the share's handle. BeginForHandle looks in both lists.
TEST_F(ImpersonationTest, UncPathsAndTheirHandlesRunAsTheUncToken)
{
    data.AttachUncToken(FAKEUNCTOKEN);
    const HANDLE share = reinterpret_cast<HANDLE>(0x2a0);
    {
        IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath("\\\\server\\share\\f");
        EXPECT_EQ(FAKEUNCTOKEN, g_log.onThread);
        EXPECT_FALSE(data.IsImpersonating());
        guard.RecordHandle(share);
    }
    EXPECT_EQ(nullptr, g_log.onThread);
    EXPECT_FALSE(data.HasHandle(share));
    {
        IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForHandle(share);
        EXPECT_EQ(FAKEUNCTOKEN, g_log.onThread);
        guard.ForgetHandle(share);
    }
    EXPECT_FALSE(data.GetUncToken()->m_handles.Contains(share));
}

// One thread holds one token at a time, so the inner guard must suspend the UNC token, mark it as
// not impersonating, and restore both when it ends.
TEST_F(ImpersonationTest, AFixedDriveCallInsideAUncCallGivesTheUncTokenBack)
{
    data.AttachUncToken(FAKEUNCTOKEN);
    IMPERSONATIONGUARD uncGuard = IMPERSONATIONGUARD::BeginForPath("\\\\server\\share");
    {
        IMPERSONATIONGUARD fixedGuard = IMPERSONATIONGUARD::BeginForPath("C:\\");
        EXPECT_EQ(FAKETOKEN, g_log.onThread);
        EXPECT_FALSE(data.GetUncToken()->m_impersonating);
    }
    EXPECT_EQ(FAKEUNCTOKEN, g_log.onThread);
    EXPECT_TRUE(data.GetUncToken()->m_impersonating);
    EXPECT_FALSE(data.IsImpersonating());
}

TEST_F(ImpersonationTest, EachThreadHasItsOwnState)
{
    const HANDLE file = reinterpret_cast<HANDLE>(0x3b0);
    IMPERSONATIONGUARD guard;
    guard.RecordHandle(file);
    NTSECPROCDATA* mainData = &data;
    std::thread([&] {
        NTSECPROCDATA& mine = NTSECPROCDATA::ThreadData();
        EXPECT_NE(mainData, &mine);
        EXPECT_FALSE(mine.IsImpersonating());
        EXPECT_FALSE(mine.HasHandle(file));
    }).join();
    EXPECT_TRUE(data.IsImpersonating());
    // The handle was recorded in the main thread's data, which later tests share, so it is taken
    // out again.
    guard.ForgetHandle(file);
}

// The search creates a numbered key under HKEY_CURRENT_USER, looks for it among the users' hives,
// and deletes it once done. The number must lie from 5000 to 9999.
TEST_F(ImpersonationTest, TheHiveSearchFindsTheUserAndRemovesItsMarker)
{
    STR hive = FindUserHiveName();
    EXPECT_FALSE(hive.IsEmpty());
    ASSERT_EQ(1, g_log.markerCount);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, g_log.markers[0]));
    int marker = atoi(g_log.markers[0]);
    EXPECT_GE(marker, 5000);
    EXPECT_LE(marker, 9999);

    // The name stays for this token; a new token searches again.
    EXPECT_STREQ(hive, FindUserHiveName());
    EXPECT_EQ(1, g_log.hiveEnumerations);
    // Setting the token drops the stored name even though the value is the same, so the count of
    // enumerations goes from 1 to 2.
    SetProcessToken(FAKETOKEN);
    EXPECT_STREQ(hive, FindUserHiveName());
    EXPECT_EQ(2, g_log.hiveEnumerations);
}

// The first number drawn belongs to a key that is already there, so the search must draw another
// and delete only the one it created. The test then removes the planted key itself.
TEST_F(ImpersonationTest, AMarkerThatExistedAlreadyIsLeftAlone)
{
    g_log.markerExistsFirst = true;
    EXPECT_FALSE(FindUserHiveName().IsEmpty());
    ASSERT_EQ(2, g_log.markerCount);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, g_log.markers[0]));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, g_log.markers[1]));
    RegDeleteKeyA(HKEY_CURRENT_USER, g_log.markers[0]);
}

}  // namespace
