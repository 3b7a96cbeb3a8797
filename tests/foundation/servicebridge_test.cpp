/*
 * Tests the client side of a bridge that hands logons and program starts to a running service,
 * using a really installed test service. The fixture installs that service once for the suite, and
 * a test that needs it starts it in a chosen mode and attaches the bridge. Results are then
 * checked from outside: in the shared memory block, in the file where a started program writes its
 * line, and in g_logon, where the fake local logon records its arguments. Service, block, file and
 * process token are shared by name or process-wide, so the tests must run one after another and
 * clean up behind them.
 */
#include "foundation/impersonation.h"
#include "foundation/impwrappers.h"
#include "foundation/service.h"
#include "foundation/servicebridge.h"
#include "tests/foundation/tools/testservice.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

// The call table as it was before SetUp swaps in the fake logon. RecordingCloseService forwards
// through it, so it has to be filled before that function can run.
SVCCALLS g_real;

struct LOGONLOG {
    int calls;
    std::string user, domain, password;
    DWORD type, provider;
    DWORD error;   // the fake logon fails with it when not 0
    // Last handle closed through RecordingCloseService; stays null in tests that don't swap that
    // function in.
    SC_HANDLE closedService;
};
LOGONLOG g_logon;

// On success it hands out a real token of the test process, so that IsToken accepts it and the
// caller can close it like a logon token. The texts go straight into std::string, so a null
// pointer is not allowed; an empty text is fine.
BOOL WINAPI FakeLogonUser(LPCSTR user, LPCSTR domain, LPCSTR password, DWORD type, DWORD provider,
                          PHANDLE token)
{
    ++g_logon.calls;
    g_logon.user = user;
    g_logon.domain = domain;
    g_logon.password = password;
    g_logon.type = type;
    g_logon.provider = provider;
    if (g_logon.error) {
        SetLastError(g_logon.error);
        return FALSE;
    }
    return OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, token);
}

BOOL WINAPI FailingImpersonate(HANDLE)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// Forwards to g_real and not to the current table, which holds this very function while the swap
// is active and would make it call itself without end.
BOOL WINAPI RecordingCloseService(SC_HANDLE handle)
{
    g_logon.closedService = handle;
    return g_real.CloseServiceHandle(handle);
}

// Has Windows query the handle as a token, so null and handles of other kinds give false, not just
// closed ones.
bool IsToken(HANDLE token)
{
    TOKEN_TYPE type;
    DWORD size;
    return GetTokenInformation(token, TokenType, &type, sizeof type, &size) != FALSE;
}

// Bytes of the service's shared block, read as another client would.
std::string BlockBytes(DWORD offset, DWORD size)
{
    // Opens its own view by name instead of borrowing the bridge's, so it works only while the
    // service or the bridge still holds the block. If the block is gone the result is empty. The
    // last 0 maps the whole block; offset and size are not checked against its end.
    HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, "QuorvanXL Memory");
    const char* view = mapping ? static_cast<const char*>(MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0))
                               : nullptr;
    // The explicit size keeps NUL bytes in the copy, which AllZero depends on.
    std::string bytes = view ? std::string(view + offset, size) : std::string();
    if (view)
        UnmapViewOfFile(view);
    if (mapping)
        CloseHandle(mapping);
    return bytes;
}

// Empty input counts as false: BlockBytes returns it when the block can't be opened, and a check
// for a wiped password must not pass on that.
bool AllZero(const std::string& bytes)
{
    return !bytes.empty() && bytes.find_first_not_of('\0') == std::string::npos;
}

// The text at offset, up to its NUL.
std::string BlockText(DWORD offset, DWORD size)
{
    // Going through c_str() cuts the copy at the first NUL. Bytes with no NUL come back at full
    // size, and a missing block gives an empty text.
    return BlockBytes(offset, size).c_str();
}

// One line of the program the tests start (testservice.exe append ...).
struct STARTEDLINE {
    // The fields in the order they stand in the line, separated by '|'. The starter is not the
    // marker from the command line: the late test passes "late" and still expects "service" here.
    std::string starter, folder, flags, show, commandLine;
};

STR StartFile()
{
    return TestProgramFolder() + "bridgestarts.txt";
}

std::vector<STARTEDLINE> StartedLines()
{
    std::vector<STARTEDLINE> lines;
    // Sharing for writing lets this poll the file while a started program may still have it open.
    // A file that does not exist yet simply means no lines.
    HANDLE file = CreateFileA(StartFile(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return lines;
    char buffer[8192];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof buffer, &read, nullptr);
    CloseHandle(file);
    std::string text(buffer, read);
    // Takes only lines closed by CR LF, so a half-written last line is left for the next poll. For
    // "ab\r\n" end is 2 and the next search starts at 4.
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        std::string line = text.substr(start, end - start);
        STARTEDLINE fields;
        std::string* parts[] = {&fields.starter, &fields.folder, &fields.flags, &fields.show};
        size_t at = 0;
        // Cuts off the first four fields at their bars and leaves the rest whole, so a bar inside
        // the command line does no harm. In "local|C:\\dir|1|7|cmd" the first bar is at 5, so the
        // folder starts at 6.
        for (std::string* part : parts) {
            size_t bar = line.find('|', at);
            *part = line.substr(at, bar - at);
            at = bar + 1;
        }
        fields.commandLine = line.substr(at);
        lines.push_back(fields);
    }
    return lines;
}

// Waits up to 20 s for count lines.
std::vector<STARTEDLINE> WaitForStartedLines(size_t count)
{
    // 400 rounds of 50 ms make the 20 s. After a time-out the lines present are returned, so
    // callers must check the count themselves; more than count can come back too.
    for (int i = 0; i < 400 && StartedLines().size() < count; ++i)
        Sleep(50);
    return StartedLines();
}

STR Repeated(char ch, int count)
{
    return STR(std::string(count, ch).c_str());
}

// A command line that starts the test program writing its line; padded with
// a long last argument to make it length characters long when asked.
STR AppendCommand(LPCSTR marker, int length = 0)
{
    // Both paths are quoted because they may contain spaces, which would otherwise split them into
    // several arguments.
    STR command = "\"" + TestServicePath() + "\" append \"" + StartFile() + "\" " + marker;
    // The blank counts towards the length: a command of 100 characters with length 260 gets a
    // blank and 159 x's, 260 in all. The test leaves room for at least one x; a command already
    // too long, or length 0, stays unpadded.
    if (command.GetLength() + 1 < length)
        command += " " + Repeated('x', length - command.GetLength() - 1);
    return command;
}

// Makes the folder passed in and the folder the program reports comparable as plain text.
STR FolderWithoutBackslash(STR folder)
{
    return folder.RemoveTrailingChar('\\');
}

STR CurrentFolder()
{
    char folder[MAX_PATH];
    GetCurrentDirectoryA(MAX_PATH, folder);
    return STR(folder);
}

// The program the tests start exits with 7.
DWORD ExitCodeOf(HANDLE process)
{
    // A time-out or a failed query gives 0, which can't be mistaken for the expected 7.
    DWORD code = 0;
    if (WaitForSingleObject(process, 20000) != WAIT_OBJECT_0 || !GetExitCodeProcess(process, &code))
        return 0;
    return code;
}

// STARTF_USESHOWWINDOW is 1 and SW_SHOWMINNOACTIVE is 7, which is why the started lines are
// expected to hold "1" and "7". This 7 has nothing to do with the exit code 7.
const DWORD SHOWFLAGS = STARTF_USESHOWWINDOW;
const WORD SHOW = SW_SHOWMINNOACTIVE;

// The tests install the test service once and start it per test; every test
// ends with the bridge closed, the service stopped and the real calls back.
class BridgeTest : public testing::Test {
protected:
    static void SetUpTestSuite() { s_service = new INSTALLEDTESTSERVICE; }
    static void TearDownTestSuite()
    {
        delete s_service;
        s_service = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_service->IsInstalled());
        // The parentheses value-initialise the log, so its counter, error and handle start at zero
        // and nothing carries over from the previous test.
        g_logon = LOGONLOG();
        // Must be read before the swap below; afterwards the table would already contain the fake.
        // The copy changes the logon alone and leaves the other calls real.
        g_real = GetSvcCalls();
        SVCCALLS calls = g_real;
        calls.LogonUserA = &FakeLogonUser;
        m_fakeLogon.emplace(calls);
        // Removes leftovers of an aborted run, since the tests count the lines in this file.
        DeleteFileA(StartFile());
    }
    void TearDown() override
    {
        // The bridge goes first, while the service still runs and the swapped table is in place.
        // The UNC token belongs to the thread, which the next test shares, so it has to be
        // detached here even when a test stopped at a failed ASSERT.
        CloseServiceBridge(false, true);
        NTSECPROCDATA::ThreadData().AttachUncToken(INVALID_HANDLE_VALUE);
        m_fakeLogon.reset();
        INSTALLEDTESTSERVICE::Stop();
        DeleteFileA(StartFile());
    }

    // User-defined control is the right Windows demands for sending codes from 128 to 255, the
    // range of the requests used here. Detach keeps the local SERVICE object from closing the
    // handle at return; AttachServiceBridge takes it over, even when it fails.
    static SC_HANDLE OpenForBridge()
    {
        SERVICE service(TESTSERVICENAME);
        service.Open(SCMANAGER(nullptr, SC_MANAGER_CONNECT),
                     SERVICE_USER_DEFINED_CONTROL | SERVICE_STOP | SERVICE_START);
        return service.Detach();
    }
    // Starts the test service in mode (null: normal) and opens the bridge to it.
    static bool StartAndAttach(LPCSTR mode = nullptr)
    {
        // If the start fails, the && keeps the service from being opened, so no handle is left
        // without an owner.
        return INSTALLEDTESTSERVICE::Start(mode) && AttachServiceBridge(OpenForBridge());
    }

    static INSTALLEDTESTSERVICE* s_service;
    // Optional so that the swap can begin in SetUp, once g_real is filled, and end at a chosen
    // point in TearDown.
    std::optional<SVCCALLSWAP> m_fakeLogon;
};

INSTALLEDTESTSERVICE* BridgeTest::s_service = nullptr;

TEST_F(BridgeTest, ClosingABridgeNeverOpenedDoesNothing)
{
    // An invented value that is never used as a handle. It shows that closing an unopened bridge
    // leaves a process token set by someone else alone.
    const HANDLE othersToken = reinterpret_cast<HANDLE>(0x4d2);
    SetProcessToken(othersToken);
    CloseServiceBridge(true, true);
    CloseServiceBridge(true, true);
    EXPECT_FALSE(IsServiceBridgeOpen());
    EXPECT_EQ(othersToken, GetProcessToken());
    // Later tests check HasProcessToken, so the invented token must not stay behind.
    SetProcessToken(INVALID_HANDLE_VALUE);
}

TEST_F(BridgeTest, WithNoServiceRunningOpeningGivesUpAfterAboutTwoSeconds)
{
    // Starts from the current table, so the fake logon stays in force under this second swap.
    SVCCALLS calls = GetSvcCalls();
    calls.CloseServiceHandle = &RecordingCloseService;
    const SVCCALLSWAP recordingCloses(calls);
    SC_HANDLE service = OpenForBridge();
    ASSERT_NE(nullptr, service);
    DWORD start = GetTickCount();
    EXPECT_FALSE(AttachServiceBridge(service));
    DWORD elapsed = GetTickCount() - start;
    // The lower bound sits just under 2 s because GetTickCount moves in steps of several
    // milliseconds; the upper one leaves room for a slow machine.
    EXPECT_GE(elapsed, 1900u);
    EXPECT_LT(elapsed, 6000u);
    EXPECT_FALSE(IsServiceBridgeOpen());
    EXPECT_FALSE(HasProcessToken());
    // A failed attach must still close the handle it was given, as the caller no longer does.
    EXPECT_EQ(service, g_logon.closedService);
}

TEST_F(BridgeTest, OpensWithTheServicesTokenUntilAnImpersonationFails)
{
    ASSERT_TRUE(StartAndAttach());
    EXPECT_TRUE(IsServiceBridgeOpen());
    ASSERT_TRUE(HasProcessToken());
    EXPECT_TRUE(IsToken(GetProcessToken()));

    IMPCALLS failing = GetImpCalls();
    failing.ImpersonateLoggedOnUser = &FailingImpersonate;
    {
        // The guard is destroyed before the swap, so the failing call is in place for its whole
        // life. The block ends before the checks, which then run with the real calls back.
        const IMPCALLSWAP swap(failing);
        IMPERSONATIONGUARD guard;
    }
    EXPECT_FALSE(IsServiceBridgeOpen());
    EXPECT_FALSE(HasProcessToken());
}

TEST_F(BridgeTest, ServiceThatIsNotReadyIsNeverUsed)
{
    EXPECT_FALSE(StartAndAttach("notready"));
    EXPECT_FALSE(IsServiceBridgeOpen());
    // A refused service must not leave its token behind as the process token.
    EXPECT_FALSE(HasProcessToken());
}

TEST_F(BridgeTest, UnansweredRequestGivesFiveAndClosesOnlyWhenAsked)
{
    ASSERT_TRUE(StartAndAttach("late"));
    // The order matters: the round with true closes the bridge, and a request after it would have
    // no service to wait for.
    for (bool closeOnTimeOut : {false, true}) {
        DWORD answer = 0;
        DWORD start = GetTickCount();
        EXPECT_FALSE(SendServiceRequest(SERVICEREQUEST_LOGONUSER, answer, closeOnTimeOut));
        EXPECT_GE(GetTickCount() - start, 1900u);
        EXPECT_EQ(SERVICENOANSWER, answer);
        EXPECT_EQ(!closeOnTimeOut, IsServiceBridgeOpen());
    }
}

TEST_F(BridgeTest, LogOnThroughServiceLeavesNoPasswordBehind)
{
    const struct {
        LPCSTR password;
        DWORD result;
    } cases[] = {{"secret", ERROR_SUCCESS}, {"wrong", ERROR_LOGON_FAILURE}};
    ASSERT_TRUE(StartAndAttach());
    for (const auto& c : cases) {
        // Starts as null so that the INVALID_HANDLE_VALUE expected after a failure must have been
        // written by LogOnUser.
        HANDLE token = nullptr;
        EXPECT_EQ(c.result, LogOnUser("tester", "TESTDOM", c.password, token)) << c.password;
        EXPECT_EQ(c.result == ERROR_SUCCESS, IsToken(token)) << c.password;
        if (c.result == ERROR_SUCCESS) {
            CloseHandle(token);
        } else {
            EXPECT_EQ(INVALID_HANDLE_VALUE, token);
        }
        // The three fields of 260 bytes lie one after another: user at 28, password at 28 + 260 =
        // 288, domain at 288 + 260 = 548. Finding user and domain proves that the texts went
        // through the block, so the zeros in between mean a wiped password and not an unused one.
        EXPECT_EQ("tester", BlockText(28, 260));
        EXPECT_EQ("TESTDOM", BlockText(548, 260));
        EXPECT_TRUE(AllZero(BlockBytes(288, 260))) << c.password;
    }
    // The service's refusal of the wrong password is final; it is not tried again with the local
    // logon.
    EXPECT_EQ(0, g_logon.calls);
}

TEST_F(BridgeTest, LogOnFallsBackToTheLocalLogon)
{
    // No bridge; a service without logons; a service that answers too late.
    for (LPCSTR mode : {"", "nologon", "late"}) {
        if (*mode) {
            ASSERT_TRUE(StartAndAttach(mode)) << mode;
        }
        g_logon.calls = 0;
        HANDLE token = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, LogOnUser("tester", "TESTDOM", "secret", token)) << mode;
        EXPECT_TRUE(IsToken(token)) << mode;
        CloseHandle(token);
        EXPECT_EQ(1, g_logon.calls) << mode;
        EXPECT_EQ("tester", g_logon.user);
        EXPECT_EQ("TESTDOM", g_logon.domain);
        EXPECT_EQ("secret", g_logon.password);
        EXPECT_EQ(DWORD(LOGON32_LOGON_INTERACTIVE), g_logon.type);
        EXPECT_EQ(DWORD(LOGON32_PROVIDER_DEFAULT), g_logon.provider);
        // Has to come before the bridge is closed and the service stopped, since the block may
        // vanish with them and BlockBytes would then return nothing.
        if (*mode) {
            EXPECT_TRUE(AllZero(BlockBytes(288, 260))) << mode;
        }
        // Ends the round here so that the next mode gets a newly started service; TearDown
        // repeating these calls does no harm.
        CloseServiceBridge(false, true);
        INSTALLEDTESTSERVICE::Stop();
    }
}

TEST_F(BridgeTest, FailedLocalLogonGivesItsError)
{
    g_logon.error = ERROR_LOGON_FAILURE;
    HANDLE token = nullptr;
    EXPECT_EQ(DWORD(ERROR_LOGON_FAILURE), LogOnUser("tester", "", "bad", token));
    EXPECT_EQ(INVALID_HANDLE_VALUE, token);
}

TEST_F(BridgeTest, LogOnTextsTooLongForTheBlockAreNotSent)
{
    // 260 characters need 261 bytes with their NUL, one more than a field of 260 holds.
    const STR longText = Repeated('x', 260);
    const struct {
        STR user, domain, password;
    } cases[] = {
        {longText, "TESTDOM", "secret"},
        {"tester", longText, "secret"},
        {"tester", "TESTDOM", longText},
    };
    ASSERT_TRUE(StartAndAttach());
    int calls = 0;
    for (const auto& c : cases) {
        HANDLE token = nullptr;
        EXPECT_EQ(ERROR_SUCCESS, LogOnUser(c.user, c.domain, c.password, token));
        CloseHandle(token);
        // One local logon per case, counted up from the zero that SetUp left.
        EXPECT_EQ(++calls, g_logon.calls);
        EXPECT_EQ(std::string(c.user), g_logon.user);
        EXPECT_EQ(std::string(c.domain), g_logon.domain);
        EXPECT_EQ(std::string(c.password), g_logon.password);
        // The two texts that would fit are not written either, so the lengths must be checked
        // before anything goes into the block. The first 28 bytes, which lie before the user
        // field, are left out of the check.
        EXPECT_TRUE(AllZero(BlockBytes(0, 1466).substr(28)));
    }
}

TEST_F(BridgeTest, StartProgramWithoutBridgeStartsLocally)
{
    const STR folder = FolderWithoutBackslash(TestProgramFolder());
    const struct {
        STR folder;
        bool wantHandle;
        STR expectedFolder;
    } cases[] = {
        {folder, true, folder},
        {folder, false, folder},
        {"", true, CurrentFolder()},
    };
    for (const auto& c : cases) {
        DeleteFileA(StartFile());
        HANDLE process = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, StartProgram(AppendCommand("local"), c.folder, SHOWFLAGS, SHOW,
                                              c.wantHandle, process, THREAD_PRIORITY_BELOW_NORMAL));
        if (c.wantHandle) {
            EXPECT_EQ(7u, ExitCodeOf(process));
            CloseHandle(process);
        } else {
            EXPECT_EQ(nullptr, process);
        }
        // Without a process handle there is nothing to wait on, so the line in the file is the
        // sole sign that the program ran.
        std::vector<STARTEDLINE> lines = WaitForStartedLines(1);
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("local", lines[0].starter);
        EXPECT_STREQ(c.expectedFolder, lines[0].folder.c_str());
        EXPECT_EQ("1", lines[0].flags);
        EXPECT_EQ("7", lines[0].show);
        EXPECT_STREQ(AppendCommand("local"), lines[0].commandLine.c_str());
    }

    HANDLE process = nullptr;
    EXPECT_EQ(DWORD(ERROR_FILE_NOT_FOUND),
              StartProgram("Y:\\no such program.exe", "", 0, 0, true, process, 0));
    // A failed start overwrites the null with INVALID_HANDLE_VALUE, so callers can't test for null
    // alone.
    EXPECT_EQ(INVALID_HANDLE_VALUE, process);
}

// Request 223 when the thread's UNC token is the process token, else 224 with it.
TEST_F(BridgeTest, StartProgramThroughService)
{
    const STR folder = FolderWithoutBackslash(TestProgramFolder());
    ASSERT_TRUE(StartAndAttach());
    HANDLE otherToken;
    // A token of the test process itself: valid, but a different handle from the process token the
    // bridge set, which is what leads to request 224.
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &otherToken));
    const struct {
        bool asProcessToken;
        STR folder;
        bool wantHandle;
        STR expectedFolder;
        // What process holds when no handle was asked for depends on the route:
        // INVALID_HANDLE_VALUE after 223, null after 224.
        HANDLE unwantedHandle;
    } cases[] = {
        {true, folder, true, folder, nullptr},
        {true, "", false, CurrentFolder(), INVALID_HANDLE_VALUE},
        {false, folder, true, folder, nullptr},
        {false, "", false, CurrentFolder(), nullptr},
    };
    for (const auto& c : cases) {
        DeleteFileA(StartFile());
        NTSECPROCDATA::ThreadData().AttachUncToken(c.asProcessToken ? GetProcessToken() : otherToken);
        HANDLE process = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, StartProgram(AppendCommand("service"), c.folder, SHOWFLAGS, SHOW,
                                              c.wantHandle, process, 0));
        if (c.wantHandle) {
            EXPECT_EQ(7u, ExitCodeOf(process));
            CloseHandle(process);
        } else {
            EXPECT_EQ(c.unwantedHandle, process);
        }
        std::vector<STARTEDLINE> lines = WaitForStartedLines(1);
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("service", lines[0].starter);
        EXPECT_STREQ(c.expectedFolder, lines[0].folder.c_str());
        EXPECT_EQ("1", lines[0].flags);
        EXPECT_EQ("7", lines[0].show);
        EXPECT_STREQ(AppendCommand("service"), lines[0].commandLine.c_str());
    }
    // Detached before the handle is closed, so the thread data never refers to a closed token.
    NTSECPROCDATA::ThreadData().AttachUncToken(INVALID_HANDLE_VALUE);
    CloseHandle(otherToken);
}

TEST_F(BridgeTest, StartProgramRunsLocallyWhenTheServiceCannotTakeIt)
{
    ASSERT_TRUE(StartAndAttach());
    HANDLE otherToken;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &otherToken));
    // No UNC token; command lines one character too long for their fields.
    const struct {
        HANDLE uncToken;
        int length;
    } cases[] = {
        {INVALID_HANDLE_VALUE, 0},
        {GetProcessToken(), 260},
        {otherToken, 388},
    };
    for (const auto& c : cases) {
        DeleteFileA(StartFile());
        NTSECPROCDATA::ThreadData().AttachUncToken(c.uncToken);
        const STR command = AppendCommand("local", c.length);
        HANDLE process = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, StartProgram(command, "", 0, 0, true, process, 0)) << c.length;
        EXPECT_EQ(7u, ExitCodeOf(process));
        CloseHandle(process);
        std::vector<STARTEDLINE> lines = WaitForStartedLines(1);
        ASSERT_EQ(1u, lines.size());
        // The bridge is open throughout, so "local" shows that the start really went round the
        // service.
        EXPECT_EQ("local", lines[0].starter);
        EXPECT_STREQ(command, lines[0].commandLine.c_str());
    }
    NTSECPROCDATA::ThreadData().AttachUncToken(INVALID_HANDLE_VALUE);
    CloseHandle(otherToken);
}

// The late service starts the program about 5 s after the request, 3 s after
// the bridge stopped waiting for it.
TEST_F(BridgeTest, LateAnswerNeverStartsTheProgramTwice)
{
    ASSERT_TRUE(StartAndAttach("late"));
    HANDLE otherToken;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_ALL_ACCESS, &otherToken));
    const struct {
        HANDLE uncToken;
        DWORD result;
    } cases[] = {
        {GetProcessToken(), ERROR_INVALID_SERVICE_CONTROL},
        {otherToken, SERVICENOANSWER},
    };
    for (const auto& c : cases) {
        DeleteFileA(StartFile());
        NTSECPROCDATA::ThreadData().AttachUncToken(c.uncToken);
        HANDLE process = nullptr;
        EXPECT_EQ(c.result, StartProgram(AppendCommand("late"), "", 0, 0, false, process, 0));
        EXPECT_EQ(INVALID_HANDLE_VALUE, process);
        // Checked right after the time-out, before the service has acted: a line here would mean a
        // local start.
        EXPECT_TRUE(StartedLines().empty());
        // Waiting for the line also lets the service finish this request before the next case
        // deletes the file and sends another.
        std::vector<STARTEDLINE> lines = WaitForStartedLines(1);
        // A second start could come slightly later than the first, so the file is read again after
        // another second before counting.
        Sleep(1000);
        lines = StartedLines();
        ASSERT_EQ(1u, lines.size());
        EXPECT_EQ("service", lines[0].starter);
    }
    NTSECPROCDATA::ThreadData().AttachUncToken(INVALID_HANDLE_VALUE);
    CloseHandle(otherToken);
}

TEST_F(BridgeTest, SendServiceCodeGivesTheAnswer)
{
    // Without a bridge the answer is the same as from a service that stays silent, so callers
    // can't tell the two apart.
    EXPECT_EQ(SERVICENOANSWER, SendServiceCode(SERVICEREQUEST_READY)) << "no bridge";
    ASSERT_TRUE(StartAndAttach());
    EXPECT_EQ(0xFFFFFFFFu, SendServiceCode(SERVICEREQUEST_READY));
    // A code the service doesn't know still gets an answer of its own, distinct from
    // SERVICENOANSWER.
    EXPECT_EQ(DWORD(ERROR_INVALID_FUNCTION), SendServiceCode(250));
}

TEST_F(BridgeTest, StartWithNamedUserThroughService)
{
    SERVICESTARTTEXTS texts;
    texts.folder = FolderWithoutBackslash(TestProgramFolder());
    texts.commandLine = AppendCommand("named");
    SERVICESTARTPARAMS params;
    params.startFlags = SHOWFLAGS;
    params.show = SHOW;
    HANDLE handle = nullptr;
    // Unlike StartProgram, this call has no local fallback: without a bridge it fails and starts
    // nothing.
    EXPECT_EQ(DWORD(ERROR_CALL_NOT_IMPLEMENTED), StartWithTokenViaService(texts, params, true, handle));
    EXPECT_EQ(INVALID_HANDLE_VALUE, handle);

    ASSERT_TRUE(StartAndAttach());
    ASSERT_EQ(DWORD(ERROR_SUCCESS), StartWithTokenViaService(texts, params, true, handle));
    EXPECT_EQ(7u, ExitCodeOf(handle));
    CloseHandle(handle);
    std::vector<STARTEDLINE> lines = WaitForStartedLines(1);
    ASSERT_EQ(1u, lines.size());
    EXPECT_EQ("service", lines[0].starter);
    EXPECT_STREQ(texts.commandLine, lines[0].commandLine.c_str());
    EXPECT_STREQ(texts.folder, lines[0].folder.c_str());
    EXPECT_EQ("1", lines[0].flags);
    EXPECT_EQ("7", lines[0].show);

    // The test service takes no user texts with 224: it refuses them.
    texts.user = "tester";
    texts.password = "secret";
    texts.domain = "TESTDOM";
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), StartWithTokenViaService(texts, params, true, handle));
    EXPECT_EQ(INVALID_HANDLE_VALUE, handle);
    // User and domain in the block show that the refused request was really sent; the password is
    // wiped even though the start failed.
    EXPECT_EQ("tester", BlockText(28, 260));
    EXPECT_EQ("TESTDOM", BlockText(548, 260));
    EXPECT_TRUE(AllZero(BlockBytes(288, 260))) << "no password left behind";

    // As long as the command line that StartProgram runs locally because it won't fit request 224;
    // here it is an error instead.
    texts.commandLine = Repeated('x', 388);
    // Reset because the previous call left INVALID_HANDLE_VALUE, which would hide a call that
    // doesn't set the handle.
    handle = nullptr;
    EXPECT_EQ(DWORD(ERROR_INVALID_PARAMETER), StartWithTokenViaService(texts, params, false, handle));
    EXPECT_EQ(INVALID_HANDLE_VALUE, handle);
}

TEST_F(BridgeTest, StartWithNamedUserUnansweredGives1052)
{
    ASSERT_TRUE(StartAndAttach("late"));
    SERVICESTARTTEXTS texts;
    texts.user = "tester";
    HANDLE handle = nullptr;
    // Error 1052, the same result StartProgram gives for an unanswered request 223, though
    // SERVICENOANSWER is what it gives for 224.
    EXPECT_EQ(DWORD(ERROR_INVALID_SERVICE_CONTROL), StartWithTokenViaService(texts, SERVICESTARTPARAMS(), false, handle));
    EXPECT_EQ(INVALID_HANDLE_VALUE, handle);
}

}  // namespace
