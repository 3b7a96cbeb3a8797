/*
 * Carries out the script commands that steer the client itself. While a line is parsed, the check
 * methods and AcceptOption refuse what does not fit and store the option values in members;
 * Execute then acts on them and gives a result code. Most of the work is handed to the owner
 * window or to the application object. Execute reads its arguments by index on the strength of the
 * earlier checks, so it must not run unless they passed.
 */
#include "script/clientcmds.h"

#include "foundation/app.h"
#include "foundation/fname.h"
#include "foundation/logfile.h"
#include "foundation/osinfo.h"
#include "foundation/pathquery.h"
#include "install/applyctx.h"
#include "packagefiles/fileexts.h"
#include "packagefiles/rules.h"
#include "script/cmdowner.h"
#include "script/cmdoptions.h"
#include "script/frames.h"
#include "script/results.h"

namespace {

constexpr int TOKEN_DIAGNOSTIC = 30;
constexpr int TOKEN_SIZE = 31;
constexpr int TOKEN_DELETE_SOURCE = 72;
constexpr int TOKEN_SYSTEM = 73;

}  // namespace

bool CX_LOGFILE::CheckArguments()
{
    // Empty words go before the count, so a line holding only an empty word means no log.
    RemoveEmptyArguments();
    if (size() > 1)
        return false;
    // The path is made full in place while the line is checked, so a later change of the current
    // folder does not move the log.
    return empty() || ExpandFullPath(*GetAt(0));
}

bool CX_LOGFILE::AcceptOption(CMDCOMP& option)
{
    switch (option.GetId()) {
    case TOKEN_DIAGNOSTIC:
        m_verbose = true;
        return true;
    case TOKEN_SIZE:
        m_limitKb = static_cast<CX_MAXLOG&>(option).GetLimit();
        return true;
    default:
        return false;
    }
}

int CX_LOGFILE::Execute(CMDOWNER*, SCRIPTCONTEXT&)
{
    // An empty path skips the log file test below and goes to SetLogFile as it is.
    const LPCSTR path = empty() ? "" : static_cast<LPCSTR>(*GetAt(0));
    // The log is cut at its limit: a file that some other program wrote
    // must not become it.
    if (*path && !IsLogFileOrNone(path))
        return RESULT_OVERWRITE;
    // -1 is the limit with every bit set: no limit.
    SetLogFile(path, static_cast<DWORD>(m_limitKb), m_verbose);
    return RESULT_SUCCESS;
}

int CX_QUITCLIENT::Execute(CMDOWNER* owner, SCRIPTCONTEXT&)
{
    const HWND window = OwnerWindow(owner);
    // The message is posted, not sent, so the command returns before the window acts on it.
    // Without a window nothing happens, and that is still a success.
    if (window)
        PostMessageA(window, WM_COMMAND, ID_QUIT_CLIENT, 0);
    return RESULT_SUCCESS;
}

bool CX_SUBSCRIBER::CheckArguments()
{
    const APP* app = GetApp();
    return empty() && app && app->IsSubscriberClient();
}

bool CX_SUBSCRIBER::AcceptOption(CMDCOMP& option)
{
    // On a system other than Windows NT the option is refused just like an unknown one.
    if (option.GetId() != TOKEN_SYSTEM || !IsWindowsNT())
        return false;
    m_system = true;
    return true;
}

int CX_APPLYPENDING::Execute(CMDOWNER* owner, SCRIPTCONTEXT&) { return InstallPendingFiles(OwnerWindow(owner)); }

int CX_SUBSCRIBER::Execute(CMDOWNER* owner, SCRIPTCONTEXT&)
{
    // The application is used without a test because CheckArguments refuses the command when there
    // is none. The mark must be set before the action runs.
    if (m_system)
        GetApp()->SetSystemInstall(1);
    if (owner)
        owner->RunSubscriberAction();
    return RESULT_SUCCESS;
}

int CX_EDITFILE::Execute(CMDOWNER* owner, SCRIPTCONTEXT&)
{
    // With no owner there is no client to edit in, which counts as success.
    if (!owner)
        return RESULT_SUCCESS;
    owner->ShowMainWindow();
    // The command is itself the list of file arguments, so it is passed whole.
    owner->OpenFilesForEditing(*this);
    return RESULT_SUCCESS;
}

bool CX_RULESFILE::CheckFileArgument(STR& argument, int position)
{
    // A second name is refused. No name at all is fine, as Execute then passes an empty path.
    return position == 0 && CheckFileName(argument, 0, false);
}

int CX_RULESFILE::Execute(CMDOWNER* owner, SCRIPTCONTEXT&)
{
    MakeIconVisible(owner);
    SetRulesFilePath(empty() ? "" : static_cast<LPCSTR>(*GetAt(0)));
    return RESULT_SUCCESS;
}

bool CX_READSUBSCRFILE::CheckFileArgument(STR& argument, int position)
{
    return position == 0 && FNAME(argument).Exists(true);
}

bool CX_READSUBSCRFILE::AcceptOption(CMDCOMP& option)
{
    if (option.GetId() != TOKEN_DELETE_SOURCE)
        return false;
    m_deleteSource = true;
    return true;
}

int CX_READSUBSCRFILE::Execute(CMDOWNER* owner, SCRIPTCONTEXT&)
{
    APP* app = GetApp();
    // GetAt(0) relies on CheckArguments having required exactly one path.
    return app ? app->ReadSubscriptionFile(OwnerWindow(owner), *GetAt(0), m_deleteSource) : RESULT_INVALID_COMMAND;
}

bool CX_CREATEMSI::CheckArguments() { return CX_FILELIST::CheckArguments() && (size() == 2 || size() == 3); }

bool CX_CREATEMSI::CheckFileArgument(STR& argument, int position)
{
    switch (position) {
    case 0:
        return CheckFileName(argument, FILEKIND_QZC, false);
    case 1:
        return CheckFileName(argument, FILEKIND_MSI, true);
    case 2:
        // The optional third path must not exist yet, unlike the first, which names the package to
        // read.
        return FNAME(argument).NotExists();
    default:
        return false;
    }
}

int CX_CREATEMSI::Execute(CMDOWNER*, SCRIPTCONTEXT&)
{
    APP* app = GetApp();
    if (!app)
        return RESULT_INVALID_COMMAND;
    // A null pointer, not an empty string, stands for a third path that was not given.
    return app->CreateMsiPackage(*GetAt(0), *GetAt(1), size() == 3 ? static_cast<LPCSTR>(*GetAt(2)) : nullptr);
}
