// The service exports linked into the test program, where the OS hook, the
// service-manager calls and the message boxes can be replaced: the answers of
// the rights test on each failure, Windows 9x, and a failed installation.
#include "instlib/exports.h"

#include "foundation/service.h"
#include "tests/instlib/testrecord.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/presentedos.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <string>
#include <vector>

namespace {

using std::string;

// FakeOpenService compares the requested access with this exact value, so the rights test must ask
// for these three rights together to reach the writeOpens answer.
const DWORD WRITE_ACCESS = WRITE_OWNER | WRITE_DAC | READ_CONTROL;

// What the stand-in service manager lets succeed.
struct FAKEMANAGER {
    bool managerOpens = true;
    bool readOpens = true;
    bool writeOpens = true;
    bool securityReads = true;
    int created = 0;
    // False by default, so an installation fails unless a test asks otherwise.
    bool createSucceeds = false;
    bool securitySets = true;
    // The access list set: one "SID=mask" per entry.
    std::vector<std::string> grants;
};

// Global because the replaced calls are plain function pointers with no room for a context
// argument.
FAKEMANAGER g_manager;

// Returns the null handle together with its error code, so a fake can refuse within one
// conditional expression. The code tells a missing service from a denied one.
SC_HANDLE Fails(DWORD error)
{
    SetLastError(error);
    return nullptr;
}

SC_HANDLE WINAPI FakeOpenManager(LPCSTR, LPCSTR, DWORD)
{
    // The handle values in these fakes are invented numbers; they only need to be non-null, as the
    // fakes that receive them ignore them.
    return g_manager.managerOpens ? reinterpret_cast<SC_HANDLE>(0x100) : Fails(ERROR_ACCESS_DENIED);
}

// Opens for the rights test as told; the service is never there to update.
SC_HANDLE WINAPI FakeOpenService(SC_HANDLE, LPCSTR, DWORD access)
{
    // The match is exact: GENERIC_READ combined with another right would fall through to the last
    // line and be answered as a missing service.
    if (access == GENERIC_READ)
        return g_manager.readOpens ? reinterpret_cast<SC_HANDLE>(0x200) : Fails(ERROR_SERVICE_DOES_NOT_EXIST);
    if (access == WRITE_ACCESS)
        return g_manager.writeOpens ? reinterpret_cast<SC_HANDLE>(0x300) : Fails(ERROR_ACCESS_DENIED);
    return Fails(ERROR_SERVICE_DOES_NOT_EXIST);
}

SC_HANDLE WINAPI FakeCreateService(SC_HANDLE, LPCSTR, LPCSTR, DWORD, DWORD, DWORD, DWORD, LPCSTR, LPCSTR, LPDWORD,
                                   LPCSTR, LPCSTR, LPCSTR)
{
    // Counted before the answer is chosen, so a refused creation still shows as an attempt.
    ++g_manager.created;
    return g_manager.createSucceeds ? reinterpret_cast<SC_HANDLE>(0x400) : Fails(ERROR_ACCESS_DENIED);
}

BOOL WINAPI FakeQuerySecurity(SC_HANDLE, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR, DWORD size,
                              LPDWORD)
{
    // Succeeds only for a request for the access list alone with a 1024-byte buffer. The buffer is
    // left unfilled.
    return g_manager.securityReads && information == DACL_SECURITY_INFORMATION && size == 1024;
}

BOOL WINAPI FakeSetSecurity(SC_HANDLE, SECURITY_INFORMATION information, PSECURITY_DESCRIPTOR descriptor)
{
    BOOL present = FALSE, defaulted = FALSE;
    PACL acl = nullptr;
    // A descriptor without an access list, or with a null one, is refused: a null list would grant
    // everyone full access.
    if (information != DACL_SECURITY_INFORMATION || !GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted)
        || !present || !acl)
        return FALSE;
    // Start afresh, so that grants describes the latest call and not a sum of several.
    g_manager.grants.clear();
    for (DWORD i = 0; i < acl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE* ace = nullptr;
        LPSTR sid = nullptr;
        // An entry that is not a plain allow entry fails the call, since "SID=mask" could not tell
        // a denial from a grant.
        if (!GetAce(acl, i, reinterpret_cast<void**>(&ace)) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE
            || !ConvertSidToStringSidA(&ace->SidStart, &sid))
            return FALSE;
        char mask[16];
        // Hexadecimal without a prefix: 0xF01FF becomes "F01FF". A 32-bit mask needs at most 8
        // digits and the terminator.
        wsprintfA(mask, "%lX", ace->Mask);
        g_manager.grants.push_back(string(sid) + "=" + mask);
        // ConvertSidToStringSidA allocates the string, and the caller must release it with
        // LocalFree.
        LocalFree(sid);
    }
    // Answered after the entries are recorded, so a refused call leaves its grants readable too.
    return g_manager.securitySets;
}

BOOL WINAPI FakeClose(SC_HANDLE) { return TRUE; }

class SERVICEEXPORTS : public testing::Test {
protected:
    void SetUp() override
    {
        g_manager = FAKEMANAGER();
    }

    // The service manager's calls answered by the fake manager.
    static SVCCALLS FakeCalls()
    {
        // Starts from the current table, so the entries not replaced below keep their values.
        SVCCALLS calls = GetSvcCalls();
        calls.OpenSCManagerA = FakeOpenManager;
        calls.OpenServiceA = FakeOpenService;
        calls.CreateServiceA = FakeCreateService;
        calls.QueryServiceObjectSecurity = FakeQuerySecurity;
        calls.SetServiceObjectSecurity = FakeSetSecurity;
        calls.CloseServiceHandle = FakeClose;
        return calls;
    }

    // Runs the rights test on a fresh record and returns what it stored, or "<unset>" if it stored
    // nothing. The export itself must return 0 whatever the answer is.
    static string CanAdmin()
    {
        TESTRECORD record;
        EXPECT_EQ(0u, IWSrvcStts(static_cast<CALLRECORD*>(record.Get())));
        return record.Value("S_CANADMIN");
    }

    // Passes the rights answer in as the setup program would. The tests expect 0 for success or
    // nothing to do, and 1 for a failed installation.
    static DWORD Install(LPCSTR canAdmin)
    {
        TESTRECORD record;
        record.Add("S_CANADMIN", canAdmin).Add("COMMONDIR", "C:\\Common");
        return IWSrvcInst(static_cast<CALLRECORD*>(record.Get()));
    }

    MSGRECORDER m_boxes;
    PRESENTEDOS m_os;

private:
    // Declared last, so it is constructed after m_boxes and m_os and destroyed before them.
    SVCCALLSWAP m_calls{FakeCalls()};
};

TEST_F(SERVICEEXPORTS, TheRightsTestAnswersOneOnlyWhenTheServiceIsMissingOrItsAccessListReads)
{
    struct CASE {
        bool managerOpens;
        bool readOpens;
        bool writeOpens;
        bool securityReads;
        LPCSTR answer;
    };
    // In the second row the service is missing, so the answer is "1" although the two later steps
    // would fail. Each of the other failures gives "0": no manager, no write access, an unreadable
    // access list.
    const CASE cases[] = {
        {true, true, true, true, "1"},
        {true, false, false, false, "1"},
        {false, false, false, false, "0"},
        {true, true, false, true, "0"},
        {true, true, true, false, "0"},
    };
    for (const CASE& c : cases) {
        g_manager = FAKEMANAGER();
        g_manager.managerOpens = c.managerOpens;
        g_manager.readOpens = c.readOpens;
        g_manager.writeOpens = c.writeOpens;
        g_manager.securityReads = c.securityReads;
        // The flags are printed as digits, so a failure in the fourth row reads 1101.
        EXPECT_EQ(c.answer, CanAdmin()) << c.managerOpens << c.readOpens << c.writeOpens << c.securityReads;
    }
}

TEST_F(SERVICEEXPORTS, OnWindows9xNothingMayBeInstalledAndNothingIsToRemove)
{
    m_os.Present(VER_PLATFORM_WIN32_WINDOWS, 4, 10);
    // The fake manager would let each step succeed here, so the "0" comes from the platform alone.
    EXPECT_EQ("0", CanAdmin());
    EXPECT_EQ(0u, Install("0"));
    EXPECT_EQ(0, g_manager.created);

    // No service manager opens there, and that counts as removed.
    g_manager.managerOpens = false;
    TESTRECORD record;
    // Here 1 means removed, the reverse of the installation's 0 for success.
    EXPECT_EQ(1u, IWSrvcUninst(static_cast<CALLRECORD*>(record.Get())));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SERVICEEXPORTS, RemovingFailsOnNtWhenTheManagerDoesNotOpen)
{
    g_manager.managerOpens = false;
    TESTRECORD record;
    // The same refusal that counts as removed on Windows 9x is a failure here, and it is reported
    // by the return value without a box.
    EXPECT_EQ(0u, IWSrvcUninst(static_cast<CALLRECORD*>(record.Get())));
    EXPECT_TRUE(m_boxes.Shown().empty());
}

TEST_F(SERVICEEXPORTS, AFailedInstallationWarnsWithoutOwnerOrCaption)
{
    EXPECT_EQ(1u, Install("1"));
    EXPECT_EQ(1, g_manager.created);
    ASSERT_EQ(1u, m_boxes.Shown().size());
    EXPECT_EQ(nullptr, m_boxes.Shown()[0].owner);
    EXPECT_FALSE(m_boxes.Shown()[0].hasCaption);
    // Masked to the icon bits, so the buttons and other flags of the box are not tested.
    EXPECT_EQ(UINT(MB_ICONWARNING), m_boxes.Shown()[0].type & MB_ICONMASK);
    EXPECT_EQ("The QuorvanXL service could not be installed.", m_boxes.Shown()[0].text);
}

// Administrators (S-1-5-32-544) and the system account (S-1-5-18) keep
// every right; interactive users (S-1-5-4) may only query the status and
// send custom controls, which is all the service bridge does.
TEST_F(SERVICEEXPORTS, TheInstalledServiceLetsInteractiveUsersOnlyTalkToIt)
{
    g_manager.createSucceeds = true;
    EXPECT_EQ(0u, Install("1"));
    EXPECT_EQ(1, g_manager.created);
    // The order of the entries counts as well. 104 is 0x100 for custom controls plus 0x4 for
    // querying the status.
    EXPECT_EQ((std::vector<string>{"S-1-5-32-544=F01FF", "S-1-5-18=F01FF", "S-1-5-4=104"}), g_manager.grants);
    EXPECT_TRUE(m_boxes.Shown().empty());

    // Now the service is created but its access list cannot be set, which must count as a failed
    // installation too.
    g_manager.securitySets = false;
    EXPECT_EQ(1u, Install("1"));
    ASSERT_EQ(1u, m_boxes.Shown().size());
    EXPECT_EQ("The QuorvanXL service could not be installed.", m_boxes.Shown()[0].text);
}

} // namespace
