// The service actions of the client install: against a fake service manager
// (the service calls' seam), and once through the real one, which installs,
// starts, stops and removes the fixture service program.
#include "foundation/app.h"
#include "foundation/restart.h"
#include "foundation/service.h"
#include "foundation/strarray.h"
#include "script/clientfiles.h"
#include "script/cmdline.h"
#include "script/results.h"
#include "script/scriptctx.h"
#include "script/srvcinst.h"
#include "tests/clientinstall/clientsource.h"
#include "tests/install/scriptedprompts.h"
#include "tests/script/cmdfixture.h"
#include "tests/support/outsidereg.h"
#include "tests/support/presentedos.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

// The fake manager's services by name, and what was asked of it.
struct FAKESERVICE {
    std::string binary;
    DWORD state = SERVICE_STOPPED;
};
// Tests may seed this map directly to present a service that was there before the install; the
// fixture's constructor empties it.
std::map<std::string, FAKESERVICE> g_services;
// Grows with each open and shrinks only when a test starts: removing an entry would shift the
// index behind each later handle.
std::vector<std::string> g_opened; // index + 1 is the handle
std::vector<std::string> g_calls;
DWORD g_openError = 0; // OpenServiceA fails with it when not 0
// Far above the small numbers Handle gives out, so Service refuses it if it is passed where a
// service handle belongs.
const SC_HANDLE FAKEMANAGER = reinterpret_cast<SC_HANDLE>(0x7000);

// Takes the size after the push, so the first handle is 1 and none is null, which would mean a
// failed open. Opening one name twice gives two handles to the same service.
SC_HANDLE Handle(const std::string& name)
{
    g_opened.push_back(name);
    return reinterpret_cast<SC_HANDLE>(g_opened.size());
}

// Finds the service behind a handle, or gives null with the last error set. A null handle wraps to
// the largest size_t and fails the range check. The count check comes before the operator[] below,
// which would otherwise bring a deleted service back as an empty entry.
FAKESERVICE* Service(SC_HANDLE handle)
{
    const size_t index = reinterpret_cast<size_t>(handle) - 1;
    if (index >= g_opened.size() || !g_services.count(g_opened[index])) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    return &g_services[g_opened[index]];
}

SC_HANDLE WINAPI FakeOpenManager(LPCSTR, LPCSTR, DWORD) { return FAKEMANAGER; }

SC_HANDLE WINAPI FakeOpenService(SC_HANDLE, LPCSTR name, DWORD)
{
    // Comes before the lookup, so the set error is given even for a service that does not exist.
    if (g_openError) {
        SetLastError(g_openError);
        return nullptr;
    }
    if (!g_services.count(name)) {
        SetLastError(ERROR_SERVICE_DOES_NOT_EXIST);
        return nullptr;
    }
    return Handle(name);
}

// Records name, binary and the type in decimal, so that a test can compare the whole request as
// one string. A new entry starts out as SERVICE_STOPPED; running it takes a separate FakeStart.
SC_HANDLE WINAPI FakeCreateService(SC_HANDLE, LPCSTR name, LPCSTR, DWORD, DWORD type, DWORD, DWORD, LPCSTR binary,
                                   LPCSTR, LPDWORD, LPCSTR, LPCSTR, LPCSTR)
{
    g_calls.push_back("create " + std::string(name) + " " + binary + " " + std::to_string(type));
    g_services[name].binary = binary;
    return Handle(name);
}

BOOL WINAPI FakeStart(SC_HANDLE handle, DWORD, LPCSTR*)
{
    FAKESERVICE* service = Service(handle);
    if (!service)
        return FALSE;
    g_calls.push_back("start");
    service->state = SERVICE_RUNNING;
    return TRUE;
}

// Moves a running service to stopped at once, with no pending state for a caller to wait through.
// "stop" is recorded only when a service really ran; stopping a stopped one fails with
// ERROR_SERVICE_NOT_ACTIVE, as in Windows. Other controls just report the state.
BOOL WINAPI FakeControl(SC_HANDLE handle, DWORD control, LPSERVICE_STATUS status)
{
    FAKESERVICE* service = Service(handle);
    if (!service)
        return FALSE;
    *status = SERVICE_STATUS();
    if (control == SERVICE_CONTROL_STOP) {
        if (service->state == SERVICE_STOPPED) {
            SetLastError(ERROR_SERVICE_NOT_ACTIVE);
            return FALSE;
        }
        g_calls.push_back("stop");
        service->state = SERVICE_STOPPED;
    }
    status->dwCurrentState = service->state;
    return TRUE;
}

// Follows the Windows two-call pattern: with too small a buffer it fails with
// ERROR_INSUFFICIENT_BUFFER and gives the size needed, then fills a buffer of that size. The path
// text lies right behind the structure, so "C:\Old\Marivex.sys", 18 characters, needs the
// structure plus 20 bytes.
BOOL WINAPI FakeQueryConfig(SC_HANDLE handle, LPQUERY_SERVICE_CONFIGA config, DWORD size, LPDWORD needed)
{
    FAKESERVICE* service = Service(handle);
    if (!service)
        return FALSE;
    *needed = sizeof(QUERY_SERVICE_CONFIGA) + static_cast<DWORD>(service->binary.size()) + 2;
    if (size < *needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return FALSE;
    }
    *config = QUERY_SERVICE_CONFIGA();
    char* text = reinterpret_cast<char*>(config + 1);
    memcpy(text, service->binary.c_str(), service->binary.size() + 1);
    config->lpBinaryPathName = text;
    // All four point at the path's terminating zero, so they read as empty strings and not as null
    // pointers.
    config->lpLoadOrderGroup = config->lpDependencies = config->lpServiceStartName = config->lpDisplayName =
        text + service->binary.size();
    // Fixed values, whatever the create call asked for; the type is the same 272 (0x10 + 0x100)
    // the tests expect in the "create" record.
    config->dwServiceType = SERVICE_WIN32_OWN_PROCESS | SERVICE_INTERACTIVE_PROCESS;
    config->dwStartType = SERVICE_AUTO_START;
    return TRUE;
}

BOOL WINAPI FakeChangeConfig(SC_HANDLE handle, DWORD, DWORD, DWORD, LPCSTR binary, LPCSTR, LPDWORD, LPCSTR, LPCSTR,
                             LPCSTR, LPCSTR)
{
    FAKESERVICE* service = Service(handle);
    if (!service)
        return FALSE;
    // A null path means "leave it unchanged" in Windows, so such a call succeeds without a record.
    if (binary) {
        g_calls.push_back("change " + std::string(binary));
        service->binary = binary;
    }
    return TRUE;
}

BOOL WINAPI FakeDelete(SC_HANDLE handle)
{
    if (!Service(handle))
        return FALSE;
    g_calls.push_back("delete");
    // The service is gone at once, even with handles still open, where Windows would wait for the
    // last one to close. The name stays in g_opened, so later calls on this handle fail in
    // Service.
    g_services.erase(g_opened[reinterpret_cast<size_t>(handle) - 1]);
    return TRUE;
}

BOOL WINAPI FakeQueryStatus(SC_HANDLE handle, LPSERVICE_STATUS status)
{
    FAKESERVICE* service = Service(handle);
    if (!service)
        return FALSE;
    *status = SERVICE_STATUS();
    status->dwCurrentState = service->state;
    return TRUE;
}

BOOL WINAPI FakeClose(SC_HANDLE) { return TRUE; }

// Starts from the present table, so any call not replaced here keeps its present function.
SVCCALLS FakeCalls()
{
    SVCCALLS calls = GetSvcCalls();
    calls.OpenSCManagerA = &FakeOpenManager;
    calls.OpenServiceA = &FakeOpenService;
    calls.CreateServiceA = &FakeCreateService;
    calls.StartServiceA = &FakeStart;
    calls.ControlService = &FakeControl;
    calls.QueryServiceConfigA = &FakeQueryConfig;
    calls.ChangeServiceConfigA = &FakeChangeConfig;
    calls.DeleteService = &FakeDelete;
    calls.QueryServiceStatus = &FakeQueryStatus;
    calls.CloseServiceHandle = &FakeClose;
    return calls;
}

std::string ChannelBinary() { return std::string(GetClientCommonFolder()) + "\\Marivex.sys"; }

// Runs the channel service's install and uninstall actions on the fake manager, with a fresh
// source folder and empty records for each test. The files and registry values they write are
// real, which is why the destructor has to uninstall.
class ServiceActionTest : public testing::Test {
protected:
    ServiceActionTest() : m_calls(FakeCalls())
    {
        g_services.clear();
        g_opened.clear();
        g_calls.clear();
        g_openError = 0;
        MakeClientSource();
    }
    ~ServiceActionTest() override
    {
        // Runs also after a failed ASSERT, so that no test leaves its binary or settings to the
        // next. m_calls still exists here, as members are destroyed only after this body. The
        // result is ignored, since a test may have uninstalled already.
        CHANNELSRVCUNINST(nullptr).Run(AUTOINST(nullptr, STR(), STR(), false, false));
        RemoveClientSource();
    }

    // Calls the action directly, with no script line to parse. The action is also handed to its
    // own Run, in the place where the destructor hands over a plain AUTOINST.
    int InstallChannel()
    {
        CHANNELSRVCINST install(nullptr, CLIENT_SOURCE, false, STRARRAY());
        return install.Run(install);
    }

    SVCCALLSWAP m_calls;
};

TEST_F(ServiceActionTest, NewServiceIsCreatedWithItsBinaryAndStarted)
{
    ASSERT_EQ(RESULT_SUCCESS, InstallChannel());
    // 272 is 0x110: SERVICE_WIN32_OWN_PROCESS (0x10) plus SERVICE_INTERACTIVE_PROCESS (0x100).
    // Comparing the whole vector also proves the order and that nothing else was asked.
    EXPECT_EQ((std::vector<std::string>{"create Marivex " + ChannelBinary() + " 272", "start"}), g_calls);
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(ChannelBinary().c_str()));
    const auto settings =
        QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Quorvan Deploy\\Installation");
    EXPECT_EQ("REG_SZ /Subscriber /System", settings.at("|Auto-Run Arguments"));
    EXPECT_EQ("REG_SZ 1", settings.at("|Defer Launch"));
}

TEST_F(ServiceActionTest, ServiceOfTheSameBinaryIsLeftAlone)
{
    ASSERT_EQ(RESULT_SUCCESS, InstallChannel());
    // Drops the first install's "create" and "start", so that anything recorded from here on comes
    // from the second one.
    g_calls.clear();
    ASSERT_EQ(RESULT_SUCCESS, InstallChannel());
    EXPECT_TRUE(g_calls.empty()) << testing::PrintToString(g_calls);
}

// A running service naming another binary is stopped, pointed at ours and
// started again.
TEST_F(ServiceActionTest, ServiceOfAnotherBinaryIsStoppedAndReconfigured)
{
    // Put straight into the map, so no "create" is recorded and the install finds a running
    // service with a foreign path.
    g_services["Marivex"] = {"C:\\Old\\Marivex.sys", SERVICE_RUNNING};
    ASSERT_EQ(RESULT_SUCCESS, InstallChannel());
    EXPECT_EQ((std::vector<std::string>{"stop", "change " + ChannelBinary(), "start"}), g_calls);
}

TEST_F(ServiceActionTest, ServiceManagerFailuresGiveSixteenBeforeAnyCopy)
{
    // Differs from ERROR_SERVICE_DOES_NOT_EXIST, the answer that leads to a create: here the
    // install cannot tell whether the service exists, and must give up before it copies the
    // binary.
    g_openError = ERROR_ACCESS_DENIED;
    EXPECT_EQ(RESULT_SERVICE_ERROR, InstallChannel());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(ChannelBinary().c_str()));
}

TEST_F(ServiceActionTest, WindowsNinetyEightHasNoServicesToInstall)
{
    PRESENTEDOS os;
    os.PresentWindows98();
    EXPECT_EQ(RESULT_SUCCESS, InstallChannel());
    EXPECT_TRUE(g_calls.empty());
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(ChannelBinary().c_str()));
}

TEST_F(ServiceActionTest, UninstallStopsAndDeletesTheServiceAndItsBinary)
{
    ASSERT_EQ(RESULT_SUCCESS, InstallChannel());
    g_calls.clear();
    CHANNELSRVCUNINST uninstall(nullptr);
    ASSERT_EQ(RESULT_SUCCESS, uninstall.Run(uninstall));
    EXPECT_EQ((std::vector<std::string>{"stop", "delete"}), g_calls);
    // Looks for the maker's folder and not just the binary, so a folder left behind empty fails
    // the test too.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(GetMakerCommonFolder()));
    EXPECT_TRUE(QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Quorvan Deploy\\Installation")
                    .count("|Defer Launch")
                == 0);
}

// Stands in for the subscriber client, without which a line with /Subscriber or /SystemInstall
// does not parse. It must therefore exist before RunLine is called.
class SUBSCRIBERAPP : public APP {
public:
    SUBSCRIBERAPP() : APP("Client", "Client") { }
    bool IsSubscriberClient() const override { return true; }
};

int g_restarts = 0;

// Takes the place of the real restart, so that a test can count restarts while Windows keeps
// running.
BOOL CountingRestarter(UINT)
{
    ++g_restarts;
    return TRUE;
}

// Parses and runs one line. The context belongs to the caller, who can read from it afterwards
// whether the line asked for an exit or a restart.
int RunLine(const std::string& text, SCRIPTCONTEXT& context)
{
    RECORDINGOWNER owner;
    CMDLINE line(text.c_str(), true, true);
    return line.IsParsed() ? line.GetMain()->Execute(&owner, context) : RESULT_INVALID_COMMAND;
}

// Gives "" when the value is missing. A value that is there carries its type in front, as in
// "REG_SZ ...", so the two cannot be confused.
std::string RunValue()
{
    const auto values =
        QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
    const auto value = values.find("|Quorvan Deploy Client");
    return value == values.end() ? "" : value->second;
}

// The subscriber part: the channel service, the client under the Run key
// (quoted, as its folder holds a blank) and started now, after which the
// command client ends; its uninstall takes both away again.
TEST_F(ServiceActionTest, SubscriberInstallPutsTheClientUnderTheRunKeyAndStartsIt)
{
    SUBSCRIBERAPP app;
    SCRIPTCONTEXT context;
    ASSERT_EQ(
        RESULT_SUCCESS,
        RunLine(std::string("/InstallClient ") + CLIENT_SOURCE + " \"C:\\QD Client\" /Client /Subscriber", context));
    EXPECT_EQ("REG_SZ \"C:\\QD Client\\IWClient.exe\" /Subscriber", RunValue());
    EXPECT_TRUE(context.IsExitWhenDone());
    EXPECT_EQ((std::vector<std::string>{"create Marivex " + ChannelBinary() + " 272", "start"}), g_calls);

    // The client started with its switch ends at once.
    Sleep(1000);
    // A context of its own, so the exit request checked below comes from the uninstall and is not
    // left over from the install.
    SCRIPTCONTEXT uninstallContext;
    ASSERT_EQ(RESULT_SUCCESS, RunLine("/UninstallClient \"C:\\QD Client\" /Client /Subscriber", uninstallContext));
    EXPECT_EQ("", RunValue());
    EXPECT_TRUE(g_services.empty());
    EXPECT_TRUE(uninstallContext.IsExitWhenDone());
    // Holds only if the started client has ended by now, as Windows does not delete the file of a
    // running program; hence the wait above.
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\QD Client"));
}

// A system install with Reboot starts no client but joins the run's restart,
// which restarts Windows only when its question is answered with OK.
TEST_F(ServiceActionTest, SystemInstallRestartsOnlyAfterTheQuestion)
{
    SUBSCRIBERAPP app;
    g_restarts = 0;
    const RESTARTER previous = SetRestarter(&CountingRestarter);
    // Cancel goes first and must add nothing, then OK adds one, so the total after both rounds is
    // 1. The second round installs over the client left by the first.
    for (const int answer : {IDCANCEL, IDOK}) {
        SCRIPTEDPROMPTS prompts(answer);
        SCRIPTCONTEXT context;
        EXPECT_EQ(RESULT_SUCCESS, RunLine(std::string("/SystemInstall ") + CLIENT_SOURCE +
                                              " C:\\QD\\Client /Client /Subscriber /Reboot",
                                          context));
        EXPECT_FALSE(context.IsExitWhenDone());
        ASSERT_TRUE(context.IsRestartRequested());
        // The install itself must only note the restart; the question comes with the Reboot call
        // below, which brings the box count to 1.
        EXPECT_TRUE(prompts.boxes.empty());
        context.GetRebootRequest().Reboot(nullptr);
        EXPECT_EQ(1u, prompts.boxes.size());
    }
    EXPECT_EQ(1, g_restarts);
    SetRestarter(previous);
    SCRIPTCONTEXT context;
    // Needed because the fixture's destructor takes away the channel service only, not the
    // client's files or its Run value.
    EXPECT_EQ(RESULT_SUCCESS, RunLine("/UninstallClient C:\\QD\\Client /Client /Subscriber", context));
}

// The real service manager: the fixture service program installed as the
// driver service by InstallClient /Service, running, then stopped and
// removed by UninstallClient /Service; sc.exe reads it from outside.
TEST(RealServiceTest, FixtureServiceIsInstalledStartedStoppedAndRemoved)
{
    // Without the ServiceActionTest fixture the fake calls are not in place, and the source folder
    // has to be made and removed here.
    MakeClientSource();
    RECORDINGOWNER owner;
    SCRIPTCONTEXT context;
    const std::string install = std::string("/InstallClient ") + CLIENT_SOURCE + " C:\\QD\\Client /Service";
    CMDLINE installLine(install.c_str(), true, true);
    ASSERT_TRUE(installLine.IsParsed());
    ASSERT_EQ(RESULT_SUCCESS, installLine.GetMain()->Execute(&owner, context));

    const std::string binary = std::string(GetClientCommonFolder()) + "\\QUORVANXL.SYS";
    EXPECT_EQ(binary, std::string(GetServiceBinaryPath("QuorvanXL")));
    const std::string running = RunOutsideCommand("sc.exe query QuorvanXL");
    EXPECT_NE(std::string::npos, running.find("RUNNING")) << running;
    const auto config = QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\QuorvanXL");
    // 0x2 is SERVICE_AUTO_START, and 0x110 is the 272 seen in the fake manager's "create" record.
    EXPECT_EQ("REG_DWORD 0x2", config.at("|Start"));
    EXPECT_EQ("REG_DWORD 0x110", config.at("|Type"));

    // An uninstall line parses only when its folder exists, and the /Service install puts its
    // binary in the common folder instead. CreateDirectoryA makes one level at a time, so the
    // parent comes first.
    CreateDirectoryA("C:\\QD", nullptr);
    CreateDirectoryA("C:\\QD\\Client", nullptr);
    CMDLINE uninstallLine("/UninstallClient C:\\QD\\Client /Service", true, true);
    ASSERT_TRUE(uninstallLine.IsParsed());
    ASSERT_EQ(RESULT_SUCCESS, uninstallLine.GetMain()->Execute(&owner, context));
    EXPECT_TRUE(QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\QuorvanXL").empty());
    EXPECT_EQ(std::string::npos, RunOutsideCommand("sc.exe query QuorvanXL").find("RUNNING"));
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(binary.c_str()));
    RemoveClientSource();
}

} // namespace
