/*
 * Drives the service wrapper in two ways. Tests on ServiceTest put fake functions into the tables
 * of service and impersonation calls; the fakes answer from g_log and count there, and the test
 * compares the wrapper's results with that record. Tests on InstalledServiceTest install the test
 * service with the real manager and swap in single counting, recording or failing calls. The
 * fixture's constructor must run first, since it clears the log and saves the real tables that
 * some fakes forward to. The account tests need no fixture and look up real accounts.
 */
#include "foundation/accountsid.h"
#include "foundation/impwrappers.h"
#include "foundation/service.h"
#include "foundation/strarray.h"
#include "foundation/valuestr.h"
#include "tests/foundation/tools/testservice.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// A service handle no manager gave out: fake calls answer for it.
const SC_HANDLE FAKESERVICE = reinterpret_cast<SC_HANDLE>(0x5150);

// Script and record in one: a test sets openError, controlErrors and securityError to steer the
// fakes, and the fakes fill in the rest.
struct CALLLOG {
    DWORD openError;            // the error the fake opens fail with
    int opens;
    int closes;
    // Needs at least one entry before FakeControl runs, since the index is capped at size() - 1,
    // which wraps around for an empty vector.
    std::vector<DWORD> controlErrors;   // one per ControlService call, 0 = success
    int controls;
    int configChanges;
    int securitySets;
    DWORD securityError;        // SetServiceObjectSecurity fails with it when not 0
    std::vector<std::pair<DWORD, std::vector<BYTE>>> aces;   // mask and SID of each ACE set
    int impersonations;
    int reverts;
};
CALLLOG g_log;
// Saved before the test swaps anything. Fakes that pass a call on go through this copy; going
// through the table in use would lead back to the fake.
SVCCALLS g_real;
IMPCALLS g_realImp;

SC_HANDLE WINAPI FailingOpenSCManager(LPCSTR, LPCSTR, DWORD)
{
    SetLastError(g_log.openError);
    return nullptr;
}

SC_HANDLE WINAPI FakeOpenService(SC_HANDLE, LPCSTR, DWORD)
{
    ++g_log.opens;
    if (g_log.openError) {
        SetLastError(g_log.openError);
        return nullptr;
    }
    return FAKESERVICE;
}

BOOL WINAPI CountingClose(SC_HANDLE handle)
{
    // FakeOpens leaves OpenSCManagerA real, so manager handles arrive here too and must really be
    // closed. Only closes of FAKESERVICE are counted.
    if (handle != FAKESERVICE)
        return g_real.CloseServiceHandle(handle);
    ++g_log.closes;
    return TRUE;
}

BOOL WINAPI FakeControl(SC_HANDLE, DWORD, LPSERVICE_STATUS)
{
    // The last error given repeats.
    size_t index = std::min(static_cast<size_t>(g_log.controls), g_log.controlErrors.size() - 1);
    // With {busy, busy, 0} calls 0, 1 and 2 get busy, busy and success; with {busy} call 59 still
    // reads index 0.
    DWORD error = g_log.controlErrors[index];
    ++g_log.controls;
    SetLastError(error);
    return error == 0;
}

BOOL WINAPI FailingQueryStatus(SC_HANDLE, LPSERVICE_STATUS)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

BOOL WINAPI CountingChangeConfig(SC_HANDLE service, DWORD type, DWORD start, DWORD errorControl,
                                 LPCSTR path, LPCSTR group, LPDWORD tag, LPCSTR dependencies,
                                 LPCSTR account, LPCSTR password, LPCSTR displayName)
{
    ++g_log.configChanges;
    return g_real.ChangeServiceConfigA(service, type, start, errorControl, path, group, tag,
                                       dependencies, account, password, displayName);
}

// Records the ACEs of the DACL it is given; fails when asked to.
BOOL WINAPI RecordingSetSecurity(SC_HANDLE, SECURITY_INFORMATION information,
                                 PSECURITY_DESCRIPTOR descriptor)
{
    ++g_log.securitySets;
    if (g_log.securityError) {
        SetLastError(g_log.securityError);
        return FALSE;
    }
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    if (information != DACL_SECURITY_INFORMATION ||
        !GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) || !present || !acl)
        return FALSE;
    // Copies each SID out of the ACL, because the descriptor belongs to the caller and need not
    // outlive this call. SidStart is only the first DWORD of a SID of varying length, so
    // GetLengthSid gives the byte count.
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace;
        if (!GetAce(acl, i, reinterpret_cast<LPVOID*>(&ace)) ||
            ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE)
            return FALSE;
        PSID sid = &ace->SidStart;
        const BYTE* bytes = static_cast<const BYTE*>(sid);
        g_log.aces.emplace_back(ace->Mask, std::vector<BYTE>(bytes, bytes + GetLengthSid(sid)));
    }
    return TRUE;
}

BOOL WINAPI CountingImpersonate(HANDLE token)
{
    ++g_log.impersonations;
    return g_realImp.ImpersonateLoggedOnUser(token);
}

BOOL WINAPI CountingRevert()
{
    ++g_log.reverts;
    return g_realImp.RevertToSelf();
}

// Every test starts from the real calls and a clean log; the calls it fakes
// are put back at its end.
class ServiceTest : public testing::Test {
protected:
    // An earlier test's swaps ended with its own fixture, so the tables read here hold the real
    // calls.
    ServiceTest()
    {
        g_log = CALLLOG();
        g_real = GetSvcCalls();
        g_realImp = GetImpCalls();
    }

    // The calls in use from now on until the test ends.
    void UseSvcCalls(const SVCCALLS& calls)
    {
        // Ending the old swap first keeps two swaps of one table from overlapping. The new table
        // replaces the old one whole, so fakes to be kept must be in it.
        m_svcCalls.reset();
        m_svcCalls.emplace(calls);
    }
    void UseImpCalls(const IMPCALLS& calls)
    {
        m_impCalls.reset();
        m_impCalls.emplace(calls);
    }

    // Services opened from now on are FAKESERVICE.
    void FakeOpens()
    {
        // Starts from the real table, so calls not replaced here, OpenSCManagerA and
        // QueryServiceStatus among them, still reach Windows.
        SVCCALLS calls = g_real;
        calls.OpenServiceA = &FakeOpenService;
        calls.CloseServiceHandle = &CountingClose;
        calls.ControlService = &FakeControl;
        calls.SetServiceObjectSecurity = &RecordingSetSecurity;
        UseSvcCalls(calls);
    }
    static bool OpenFake(SERVICE& service)
    {
        // The manager is a temporary and gone when the statement ends, while the service stays
        // open.
        return service.Open(SCMANAGER(nullptr, SC_MANAGER_CONNECT), SERVICE_ALL_ACCESS);
    }

    std::optional<SVCCALLSWAP> m_svcCalls;
    std::optional<IMPCALLSWAP> m_impCalls;
};

TEST_F(ServiceTest, WindowsErrorsGiveTheirResultCodes)
{
    const struct {
        DWORD error;
        int result;
    } cases[] = {
        {ERROR_ACCESS_DENIED, SCR_ACCESS_DENIED},
        {ERROR_SERVICE_DOES_NOT_EXIST, SCR_NO_SERVICE},
        {ERROR_SERVICE_NOT_ACTIVE, SCR_NOT_ACTIVE},
        {ERROR_SERVICE_ALREADY_RUNNING, SCR_ALREADY_RUNNING},
        {ERROR_CALL_NOT_IMPLEMENTED, SCR_NOT_SUPPORTED},
        {ERROR_DLL_INIT_FAILED, SCR_NOT_SUPPORTED},
        {RPC_S_SERVER_UNAVAILABLE, SCR_RPC_UNAVAILABLE},
        {ERROR_INSUFFICIENT_BUFFER, SCR_BUFFER_TOO_SMALL},
        {ERROR_SERVICE_EXISTS, SCR_SERVICE_EXISTS},
        {ERROR_SERVICE_MARKED_FOR_DELETE, SCR_FAILED},
        {ERROR_FILE_NOT_FOUND, SCR_FAILED},
    };
    SVCCALLS calls = g_real;
    calls.OpenSCManagerA = &FailingOpenSCManager;
    UseSvcCalls(calls);
    for (const auto& c : cases) {
        g_log.openError = c.error;
        SCMANAGER manager(nullptr, SC_MANAGER_ALL_ACCESS);
        EXPECT_FALSE(manager.IsOpen()) << c.error;
        EXPECT_EQ(c.result, manager.GetResult()) << c.error;
        // The service takes the manager's code and asks Windows nothing.
        SERVICE service(TESTSERVICENAME);
        EXPECT_FALSE(service.Open(manager, SERVICE_START)) << c.error;
        EXPECT_EQ(c.result, service.GetResult()) << c.error;
    }
}

// On an unopened service Start, Stop and Delete fail before any control is sent. The queries
// return a fallback instead: null, an empty path or SERVICE_STOPPED.
TEST_F(ServiceTest, FailedPreconditionsCallNothing)
{
    FakeOpens();
    SERVICE service(static_cast<const STR*>(nullptr));
    EXPECT_STREQ("", service.GetName());
    EXPECT_EQ(SCR_FAILED, service.GetResult());
    EXPECT_FALSE(service.Start(true));
    EXPECT_EQ(SCR_NOT_OPEN, service.GetResult());
    EXPECT_FALSE(service.Stop(true));
    EXPECT_EQ(SCR_NOT_OPEN, service.GetResult());
    EXPECT_EQ(nullptr, service.QueryConfig());
    EXPECT_STREQ("", service.GetBinaryPath());
    EXPECT_EQ(DWORD(SERVICE_STOPPED), service.QueryState());
    EXPECT_FALSE(service.Delete());
    EXPECT_EQ(0, g_log.controls);

    ASSERT_TRUE(OpenFake(service));
    // Refused before OpenServiceA is called: opens stays 1, so there is no second handle to close.
    EXPECT_FALSE(OpenFake(service));
    EXPECT_EQ(SCR_ALREADY_OPEN, service.GetResult());
    EXPECT_EQ(1, g_log.opens);
}

TEST_F(ServiceTest, OneHandleOneOwner)
{
    FakeOpens();
    {
        SERVICE service(TESTSERVICENAME);
        ASSERT_TRUE(OpenFake(service));
        // Both objects are destroyed at the end of the block, yet closes must be 1: the move
        // empties the source, and only the target still has a handle to close.
        SCHANDLE moved(std::move(service));
        EXPECT_FALSE(service.IsOpen());
        EXPECT_EQ(FAKESERVICE, moved.GetHandle());
        EXPECT_TRUE(moved.IsOk());
    }
    EXPECT_EQ(1, g_log.closes);

    SERVICE service(TESTSERVICENAME);
    ASSERT_TRUE(OpenFake(service));
    // Detach hands the handle over without closing it, so the Close below has nothing to do and
    // the count stays at 1. Attach makes the wrapper owner again, and its Close raises the count
    // to 2.
    EXPECT_EQ(FAKESERVICE, service.Detach());
    EXPECT_FALSE(service.Close());
    EXPECT_EQ(1, g_log.closes);
    service.Attach(FAKESERVICE);
    EXPECT_TRUE(service.Close());
    EXPECT_EQ(2, g_log.closes);
}

// Wine's services are never busy long enough to refuse a control, so the
// control answers come from a fake.
TEST_F(ServiceTest, ControlRetriesOnlyWhileTheServiceCannotAcceptIt)
{
    const DWORD busy = ERROR_SERVICE_CANNOT_ACCEPT_CTRL;
    // Only the busy error is tried again: {busy, busy, 0} succeeds on the third call, {busy} gives
    // up after 60, and the other errors end after one.
    const struct {
        std::vector<DWORD> errors;
        bool ok;
        int result;
        int calls;
    } cases[] = {
        {{busy, busy, 0}, true, SCR_SUCCESS, 3},
        {{busy}, false, SCR_FAILED, 60},
        {{ERROR_SERVICE_NOT_ACTIVE}, false, SCR_NOT_ACTIVE, 1},
        {{ERROR_ACCESS_DENIED}, false, SCR_ACCESS_DENIED, 1},
    };
    FakeOpens();
    for (const auto& c : cases) {
        g_log.controlErrors = c.errors;
        // Also the index into controlErrors, so it must start at 0 for each case.
        g_log.controls = 0;
        SERVICE service(TESTSERVICENAME);
        ASSERT_TRUE(OpenFake(service));
        DWORD start = GetTickCount();
        EXPECT_EQ(c.ok, service.Control(200)) << c.calls;
        EXPECT_EQ(c.result, service.GetResult()) << c.calls;
        EXPECT_EQ(c.calls, g_log.controls);
        if (c.calls == 60) {
            // Shows that there are waits between the calls: 2800 ms over the 59 gaps between 60
            // calls is about 47 ms each. The unsigned subtraction gives the right span even when
            // the tick count wraps.
            EXPECT_GE(GetTickCount() - start, 2800u);
        }
    }
}

TEST_F(ServiceTest, StopOfAStoppedServiceSucceedsOnlyWhenAsked)
{
    FakeOpens();
    // The single answer repeats, so both stops meet the same refusal and only their argument makes
    // the difference.
    g_log.controlErrors = {ERROR_SERVICE_NOT_ACTIVE};
    SERVICE service(TESTSERVICENAME);
    ASSERT_TRUE(OpenFake(service));
    EXPECT_FALSE(service.Stop(false));
    EXPECT_EQ(SCR_NOT_ACTIVE, service.GetResult());
    EXPECT_TRUE(service.Stop(true));
}

TEST_F(ServiceTest, FailedStatusQueryReadsAsStopped)
{
    FakeOpens();
    // Taken from the table in use, which FakeOpens has just filled, not from g_real: otherwise the
    // swap would drop the fake open and close.
    SVCCALLS calls = GetSvcCalls();
    calls.QueryServiceStatus = &FailingQueryStatus;
    UseSvcCalls(calls);
    SERVICE service(TESTSERVICENAME);
    ASSERT_TRUE(OpenFake(service));
    // The state alone cannot tell a stopped service from a failed query; the result code can.
    EXPECT_EQ(DWORD(SERVICE_STOPPED), service.QueryState());
    EXPECT_EQ(SCR_ACCESS_DENIED, service.GetResult());
}

// Wine's manager lets everyone open everything; the denial comes from a fake.
TEST_F(ServiceTest, ServiceThatCannotBeOpenedIsNotRemoved)
{
    FakeOpens();
    // Remove opens the service itself. A denied open must be reported as such, whereas a service
    // that does not exist counts as removed.
    g_log.openError = ERROR_ACCESS_DENIED;
    SERVICE service(TESTSERVICENAME);
    EXPECT_FALSE(OpenFake(service));
    EXPECT_EQ(SCR_ACCESS_DENIED, service.GetResult());
    EXPECT_FALSE(service.Remove(nullptr, INVALID_HANDLE_VALUE, false));
    EXPECT_EQ(SCR_ACCESS_DENIED, service.GetResult());
}

TEST_F(ServiceTest, RemoveWithoutManagerFailsOnlyWhenItIsRequired)
{
    SVCCALLS calls = g_real;
    calls.OpenSCManagerA = &FailingOpenSCManager;
    UseSvcCalls(calls);
    g_log.openError = ERROR_ACCESS_DENIED;
    for (bool required : {false, true}) {
        SERVICE service(TESTSERVICENAME);
        // With required false a manager that cannot be opened counts as nothing to remove and
        // gives SCR_SUCCESS; with true its error comes through.
        EXPECT_EQ(!required, service.Remove(nullptr, INVALID_HANDLE_VALUE, required));
        EXPECT_EQ(required ? SCR_ACCESS_DENIED : SCR_SUCCESS, service.GetResult());
    }
}

STR CurrentUserName()
{
    char name[256];
    DWORD size = sizeof name;
    return GetUserNameA(name, &size) ? STR(name) : STR();
}

bool SidIs(const std::vector<BYTE>& sid, const ACCOUNTSID& expected)
{
    // HasSid is asked first, so an account that did not resolve compares unequal and no missing
    // SID reaches EqualSid.
    return expected.HasSid() && EqualSid(const_cast<BYTE*>(sid.data()), expected.GetSid());
}

TEST_F(ServiceTest, DaclGrantsEachAccountAndKeepsAdministrators)
{
    // The third mask is the second without the low bits of the first: 0xF01FF less 0x130 is
    // 0xF00CF. Administrators get it when they are not among the accounts, and 0xF01FF when they
    // are.
    const DWORD controlRights = 0x80000130;
    const DWORD allRights = 0xF01FF;
    const DWORD allButControlRights = 0xF00CF;
    const STR user = CurrentUserName();
    ASSERT_FALSE(user.IsEmpty());
    // Twelve accounts need more room than a fixed 256-byte list has.
    const std::vector<STR> many(12, user);
    // Repeated accounts are not merged: twelve times the same user gives twelve entries, and the
    // added Administrators entry comes last.
    std::vector<std::pair<STR, DWORD>> manyEntries(12, {user, controlRights});
    manyEntries.push_back({"Administrators", allButControlRights});
    const struct {
        std::vector<STR> accounts;
        std::vector<std::pair<STR, DWORD>> entries;
    } cases[] = {
        {{"Everyone"}, {{"Everyone", controlRights}, {"Administrators", allButControlRights}}},
        {{"Administrators", "Everyone"}, {{"Administrators", allRights}, {"Everyone", controlRights}}},
        {many, manyEntries},
    };
    FakeOpens();
    for (const auto& c : cases) {
        STRARRAY accounts;
        for (const STR& account : c.accounts)
            accounts.Add(account);
        const std::vector<std::pair<STR, DWORD>>& entries = c.entries;
        // The recorder appends, so entries of the previous case have to go first.
        g_log.aces.clear();
        SERVICE service(TESTSERVICENAME);
        ASSERT_TRUE(OpenFake(service));
        EXPECT_TRUE(service.SetDacl(accounts)) << service.GetResult();
        ASSERT_EQ(entries.size(), g_log.aces.size()) << c.accounts.size();
        for (size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].second, g_log.aces[i].first) << i;
            EXPECT_TRUE(SidIs(g_log.aces[i].second, ACCOUNTSID(entries[i].first))) << i;
        }
    }
}

TEST_F(ServiceTest, DaclWithUnknownAccountOrNoAccountsLeavesSecurityAlone)
{
    FakeOpens();
    SERVICE service(TESTSERVICENAME);
    ASSERT_TRUE(OpenFake(service));
    // An empty list means no change rather than an empty DACL, which would deny everyone.
    EXPECT_TRUE(service.SetDacl(STRARRAY()));
    EXPECT_EQ(0, g_log.securitySets);

    STRARRAY accounts;
    accounts.AddText("Everyone");
    // The first account resolves, the second does not. One bad name must fail the call before
    // security is set, so the service is not left with part of the list.
    accounts.AddText("No Such Account 4711");
    EXPECT_FALSE(service.SetDacl(accounts));
    EXPECT_EQ(SCR_FAILED, service.GetResult());
    EXPECT_EQ(0, g_log.securitySets);
}

TEST(AccountSidTest, FindsAccountsByNameAndNamesThem)
{
    const ACCOUNTSID administrators(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS);
    ASSERT_TRUE(administrators.HasSid());
    STR name;
    // The name comes from the system's own SID, and looking it up again below must lead back to an
    // equal SID.
    ASSERT_TRUE(administrators.GetAccountName(name));
    EXPECT_STREQ("Administrators", name);

    ACCOUNTSID byName(name);
    ASSERT_TRUE(byName.HasSid());
    EXPECT_TRUE(EqualSid(byName.GetSid(), administrators.GetSid()));
    ACCOUNTSID moved(std::move(byName));
    EXPECT_FALSE(byName.HasSid());
    EXPECT_TRUE(moved.HasSid());
    moved.Free();
    EXPECT_FALSE(moved.HasSid());

    for (LPCSTR missing : {"", "No Such Account 4711"}) {
        ACCOUNTSID none(missing);
        EXPECT_FALSE(none.HasSid()) << missing;
        STR untouched("kept");
        EXPECT_FALSE(none.GetAccountName(untouched)) << missing;
        EXPECT_STREQ("kept", untouched);
    }
}

// The tests below use Wine's real service manager and the test service.
class InstalledServiceTest : public ServiceTest {
protected:
    void SetUp() override { SERVICE(TESTSERVICENAME).Remove(nullptr, INVALID_HANDLE_VALUE, true); }
    void TearDown() override
    {
        // The order matters: the real service calls come back first, so that no fake gets in the
        // way of cleaning up. The service is stopped before it is removed, because Windows keeps a
        // deleted service until it has stopped and its handles are closed.
        m_svcCalls.reset();
        INSTALLEDTESTSERVICE::Stop();
        SERVICE(TESTSERVICENAME).Remove(nullptr, INVALID_HANDLE_VALUE, true);
    }

    static bool Install(SERVICE& service, DWORD startType, const STRARRAY& accounts,
                        LPCSTR path = nullptr)
    {
        STR binary = path ? STR(path) : TestServicePath();
        // On success the service stays open, so callers can query it at once and have to Close it
        // before a removal can finish.
        return service.InstallOrUpdate(nullptr, binary, SERVICE_WIN32_OWN_PROCESS, startType,
                                       accounts, INVALID_HANDLE_VALUE);
    }
    static int OpenResult()
    {
        SERVICE service(TESTSERVICENAME);
        service.Open(SCMANAGER(nullptr, SC_MANAGER_CONNECT), SERVICE_QUERY_STATUS);
        return service.GetResult();
    }
};

TEST_F(InstalledServiceTest, InstallsStartsStopsAndRemoves)
{
    SERVICE service(TESTSERVICENAME);
    ASSERT_TRUE(Install(service, SERVICE_DEMAND_START, STRARRAY())) << service.GetResult();
    EXPECT_STREQ(TestServicePath(), service.GetBinaryPath());
    EXPECT_EQ(DWORD(SERVICE_STOPPED), service.QueryState());

    ASSERT_TRUE(service.Start(false));
    // Windows accepts a start before the service is running, so the state is awaited before the
    // second Start is expected to fail.
    ASSERT_TRUE(WaitForServiceState(service, SERVICE_RUNNING));
    EXPECT_FALSE(service.Start(false));
    EXPECT_EQ(SCR_ALREADY_RUNNING, service.GetResult());
    EXPECT_TRUE(service.Start(true));

    ASSERT_TRUE(service.Stop(false));
    ASSERT_TRUE(WaitForServiceState(service, SERVICE_STOPPED));
    EXPECT_FALSE(service.Stop(false));
    EXPECT_EQ(SCR_NOT_ACTIVE, service.GetResult());
    EXPECT_TRUE(service.Stop(true));
    // An open handle would keep the service in the manager after its deletion, and the check for
    // SCR_NO_SERVICE below would fail.
    service.Close();

    // Removing under a token impersonates it for the whole operation.
    IMPCALLS imp = g_realImp;
    imp.ImpersonateLoggedOnUser = &CountingImpersonate;
    imp.RevertToSelf = &CountingRevert;
    UseImpCalls(imp);
    HANDLE token;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token));
    SERVICE remover(TESTSERVICENAME);
    EXPECT_TRUE(remover.Remove(nullptr, token, true)) << remover.GetResult();
    CloseHandle(token);
    EXPECT_EQ(1, g_log.impersonations);
    EXPECT_EQ(1, g_log.reverts);
    EXPECT_EQ(SCR_NO_SERVICE, OpenResult());

    // Removing what is not installed succeeds.
    SERVICE again(TESTSERVICENAME);
    EXPECT_TRUE(again.Remove(nullptr, INVALID_HANDLE_VALUE, true));
}

TEST_F(InstalledServiceTest, UpdateChangesOnlyWhatDiffers)
{
    SERVICE first(TESTSERVICENAME);
    ASSERT_TRUE(Install(first, SERVICE_DEMAND_START, STRARRAY()));
    first.Close();

    // Swapped in after the first install, so the counts cover the updates only.
    SVCCALLS calls = g_real;
    calls.ChangeServiceConfigA = &CountingChangeConfig;
    calls.SetServiceObjectSecurity = &RecordingSetSecurity;
    UseSvcCalls(calls);
    STRARRAY accounts;
    accounts.AddText("Everyone");
    // Windows paths ignore case, so this must count as the same path and cause no configuration
    // change. The accounts are applied all the same, which gives one security call.
    STR samePathOtherCase = TestServicePath();
    samePathOtherCase.MakeLower();

    SERVICE same(TESTSERVICENAME);
    EXPECT_TRUE(Install(same, SERVICE_DEMAND_START, accounts, samePathOtherCase));
    EXPECT_EQ(0, g_log.configChanges);
    EXPECT_EQ(1, g_log.securitySets);
    same.Close();

    SERVICE changed(TESTSERVICENAME);
    EXPECT_TRUE(Install(changed, SERVICE_AUTO_START, accounts));
    EXPECT_EQ(1, g_log.configChanges);
    const QUERY_SERVICE_CONFIGA* config = changed.QueryConfig();
    ASSERT_NE(nullptr, config);
    EXPECT_EQ(DWORD(SERVICE_AUTO_START), config->dwStartType);
    EXPECT_EQ(DWORD(SERVICE_ERROR_IGNORE), config->dwErrorControl);
    EXPECT_STREQ(TESTSERVICENAME, config->lpDisplayName);
}

TEST_F(InstalledServiceTest, FailedDaclRemovesOnlyAServiceJustCreated)
{
    SVCCALLS calls = g_real;
    calls.SetServiceObjectSecurity = &RecordingSetSecurity;
    UseSvcCalls(calls);
    g_log.securityError = ERROR_ACCESS_DENIED;
    STRARRAY accounts;
    accounts.AddText("Everyone");

    SERVICE created(TESTSERVICENAME);
    EXPECT_FALSE(Install(created, SERVICE_DEMAND_START, accounts));
    EXPECT_EQ(SCR_ACCESS_DENIED, created.GetResult());
    EXPECT_FALSE(created.IsOpen());
    EXPECT_EQ(SCR_NO_SERVICE, OpenResult());

    SERVICE existing(TESTSERVICENAME);
    // Succeeds although the fake refuses security changes, because an empty account list makes
    // none. The service now exists before the next call, so the same failure must leave it
    // installed.
    ASSERT_TRUE(Install(existing, SERVICE_DEMAND_START, STRARRAY()));
    existing.Close();
    SERVICE updated(TESTSERVICENAME);
    EXPECT_FALSE(Install(updated, SERVICE_DEMAND_START, accounts));
    EXPECT_EQ(SCR_ACCESS_DENIED, updated.GetResult());
    updated.Close();
    EXPECT_EQ(SCR_SUCCESS, OpenResult());
}

TEST_F(InstalledServiceTest, LongConfigurationIsReadWhole)
{
    // 3 characters, 30 times 11 and 11 more make 344. Windows puts the strings of a service
    // configuration behind the fixed structure in one buffer, so a long path needs a larger
    // buffer.
    STR path("C:\\");
    for (int i = 0; i < 30; ++i)
        path += "longfolder\\";
    path += "service.exe";
    ASSERT_GT(path.GetLength(), 292);
    SERVICE service(TESTSERVICENAME);
    ASSERT_TRUE(Install(service, SERVICE_DEMAND_START, STRARRAY(), path));
    EXPECT_STREQ(path, service.GetBinaryPath());
}

TEST_F(InstalledServiceTest, BinaryPathByName)
{
    EXPECT_STREQ("", GetServiceBinaryPath(TESTSERVICENAME));
    SERVICE service(TESTSERVICENAME);
    ASSERT_TRUE(Install(service, SERVICE_DEMAND_START, STRARRAY()));
    service.Close();
    EXPECT_STREQ(TestServicePath(), GetServiceBinaryPath(TESTSERVICENAME));
    EXPECT_STREQ("", GetServiceBinaryPath(""));
}

TEST_F(ServiceTest, ManagerNotYetOpenedOpensNothing)
{
    FakeOpens();
    // Unlike a manager whose open failed, this one has no Windows error to pass on, so the service
    // reports SCR_FAILED without calling OpenServiceA.
    const SCMANAGER manager;
    EXPECT_FALSE(manager.IsOpen());
    SERVICE service(TESTSERVICENAME);
    EXPECT_FALSE(service.Open(manager, SERVICE_ALL_ACCESS));
    EXPECT_EQ(SCR_FAILED, service.GetResult());
    EXPECT_EQ(0, g_log.opens);
}

TEST(AccountSidTest, CurrentUser)
{
    const ACCOUNTSID user = ACCOUNTSID::ForCurrentUser();
    ASSERT_TRUE(user.HasSid());
    STR name;
    // Checks the SID by its name: the account it leads to must be the one USERNAME gives.
    ASSERT_TRUE(user.GetAccountName(name));
    EXPECT_TRUE(StrEqual(USERNAME(), name)) << name;
}

}  // namespace
