/*
 * Wraps the channel service's own install and uninstall actions with the steps that concern the
 * client program. Install runs the service action first and returns its result at once unless it
 * is a success; after that one command line serves both the Run key and the launch, so logon and
 * install start the client alike. Uninstall clears the registry values whatever the service action
 * returned, and passes that result on. A restart or the end of the running program is left to the
 * shared script context.
 */
#include "script/subscriberinst.h"

#include "foundation/app.h"
#include "foundation/osinfo.h"
#include "foundation/regkey.h"
#include "foundation/settings.h"
#include "install/rebootrequest.h"
#include "packagefiles/wkstnrq.h"
#include "script/clientfiles.h"
#include "script/cmdowner.h"
#include "script/keywords.h"
#include "script/results.h"
#include "script/runcmds.h"
#include "script/scriptctx.h"
#include "script/srvcinst.h"

namespace {

const int LOCATION_RUN = 23;
const int LOCATION_RUN_ONCE = 24;
const int TOKEN_SUBSCRIBER = 71;
const char OLD_RUN_VALUE[] = "Imagewright Client";
const char RUN_VALUE[] = "Quorvan Deploy Client";

STR ClientPath(const STR& folder)
{
    STR path = folder;
    return path.AppendPathPart(CLIENT_PROGRAM_NAME);
}

// The restart the Reboot option asks for joins the run's restart request,
// which asks the person at the computer once the client's line is done.
void RequestRestartAfterInstall(SCRIPTCONTEXT& context)
{
    WKSTNRQ requirements;
    requirements.SetRebootMode(REBOOT_RESTART);
    requirements.SetRebootPrompt(true);
    context.GetRebootRequest().Merge(requirements, context.IsQuiet());
    context.RequestRestart();
}

} // namespace

STR ClientStartupCommand(const STR& folder)
{
    STR command = ClientPath(folder);
    // Quoting comes before the switch is added, so the quotes enclose the path alone; with the
    // switch inside them the whole text would be taken for a program name.
    if (command.Find(' ') >= 0)
        command.Quote();
    command += " ";
    command += KeywordText(TOKEN_SUBSCRIBER);
    return command;
}

SUBSCRIBERINST::SUBSCRIBERINST(CMDOWNER* owner, const STR& source, bool deleteSource, bool newInstall, bool reboot,
                               const STRARRAY& accounts, SCRIPTCONTEXT& context)
    : AUTOINST(OwnerWindow(owner), source, STR(), deleteSource, newInstall),
      m_cmdOwner(owner),
      m_reboot(reboot),
      m_context(context)
{
    m_accounts.Assign(accounts);
}

int SUBSCRIBERINST::Run(const AUTOINST& root)
{
    CHANNELSRVCINST channel(m_owner, m_source, m_deleteSource, m_accounts);
    const int result = channel.Run(root);
    if (result != RESULT_SUCCESS)
        return result;
    const STR command = ClientStartupCommand(root.GetTarget());
    CREGKEY run(LOCATION_RUN, true, false);
    // Without this a client registered under the earlier value name would be started at logon
    // beside the new entry.
    run.DeleteValueByName(OLD_RUN_VALUE);
    SetSettingString(LOCATION_RUN, RUN_VALUE, command);
    return StartClient(command, ClientPath(root.GetTarget()));
}

int SUBSCRIBERINST::StartClient(const STR& command, const STR& clientPath)
{
    APP* app = GetApp();
    // A missing APP gives an empty path as well, so the return below also keeps the later app->
    // calls from a null pointer.
    const STR running = app ? app->GetModuleFile() : STR();
    if (running.IsEmpty())
        return RESULT_NO_FILE;
    if (app->GetSystemInstall() && IsWindowsNT()) {
        if (m_reboot)
            RequestRestartAfterInstall(m_context);
        return RESULT_SUCCESS;
    }
    // When the running program is itself the installed client, no second process is started: the
    // owner window, if there is one, runs the subscriber action in place.
    if (running.CompareNoCase(clientPath) == 0) {
        if (m_cmdOwner)
            m_cmdOwner->RunSubscriberAction();
        return RESULT_SUCCESS;
    }
    m_context.SetExitWhenDone(true);
    const IWSPROCESS client(command, THREAD_PRIORITY_NORMAL);
    return client.IsValid() ? RESULT_SUCCESS : RESULT_NO_FILE;
}

SUBSCRIBERUNINST::SUBSCRIBERUNINST(HWND owner, SCRIPTCONTEXT& context)
    : AUTOINST(owner, STR(), STR(), false, false), m_context(context)
{ }

int SUBSCRIBERUNINST::Run(const AUTOINST& root)
{
    CHANNELSRVCUNINST channel(m_owner);
    const int result = channel.Run(root);
    CREGKEY(LOCATION_RUN, false, false).DeleteValueByName(RUN_VALUE);
    CREGKEY(LOCATION_RUN_ONCE, false, false).DeleteValueByName(RUN_VALUE);
    m_context.SetExitWhenDone(true);
    return result;
}
