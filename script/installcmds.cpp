/*
 * Carries out installing and uninstalling of the client along one shared path. CheckArguments
 * tests the operands, AcceptOption gathers the parts wanted, and CX_INSTALLCMD::Execute settles
 * the folder before it calls the virtual MakeInstaller and RunInstaller. Since the installer
 * receives its settings when it is constructed, all options have to be accepted before Execute.
 */
#include "script/installcmds.h"

#include "foundation/app.h"
#include "foundation/fname.h"
#include "foundation/location.h"
#include "foundation/pathquery.h"
#include "foundation/settings.h"
#include "script/clientfiles.h"
#include "script/results.h"

namespace {

constexpr int TOKEN_ALL = 13;
constexpr int TOKEN_CLIENT = 42;
constexpr int TOKEN_SHELLEX = 43;
constexpr int TOKEN_SERVICE = 44;
constexpr int TOKEN_SUBSCRIBER = 71;
constexpr int TOKEN_DELETE_SOURCE = 72;
constexpr int TOKEN_SYSTEM_INSTALL = 77;
constexpr int TOKEN_REBOOT = 78;

bool IsSubscriberClient()
{
    const APP* app = GetApp();
    return app && app->IsSubscriberClient();
}

} // namespace

// Naming a part switches m_all off and All switches it on again, so the order counts: Client and
// then All selects every standard part, All and then Client selects the client alone.
bool CX_INSTALLCMD::AcceptOption(CMDCOMP& option)
{
    switch (option.GetId()) {
    case TOKEN_ALL:
        m_all = true;
        return true;
    case TOKEN_CLIENT:
        m_all = false;
        m_parts.client = true;
        return true;
    case TOKEN_SHELLEX:
        m_all = false;
        m_parts.shellExtension = true;
        return true;
    case TOKEN_SERVICE:
        m_all = false;
        m_parts.service = true;
        m_accounts.Assign(option);
        return true;
    case TOKEN_SUBSCRIBER:
        // Tested before anything is changed, so a refused option leaves the selection as it was.
        if (!IsSubscriberClient())
            return false;
        m_all = false;
        m_parts.subscriber = true;
        return true;
    case TOKEN_REBOOT:
        m_reboot = true;
        return true;
    default:
        return false;
    }
}

bool CX_INSTALLCMD::IsAcceptableFolder(const STR& folder, bool mustExist) const
{
    if (folder.IsEmpty())
        return false;
    // The length is tested first because folder[1] is read next. "D:\Client" passes when D: is a
    // fixed drive; a network path such as "\\server\share" fails at the colon.
    if (m_parts.subscriber && (folder.GetLength() < 2 || folder[1] != ':' || !FNAME(folder).IsOnDriveType(DRIVE_FIXED)))
        return false;
    return !mustExist || IsValidPath(folder, true);
}

int CX_INSTALLCMD::Execute(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    STR folder = GivenFolder();
    if (folder.IsEmpty()) {
        // A registered folder may have been deleted since, so it must still exist to be used;
        // otherwise the default folder is taken. A given folder need not exist at this point,
        // since an installation may create it, and CX_UNINSTALL has already required it in
        // CheckArguments.
        folder = GetAppPathFolder(CLIENT_PROGRAM_NAME);
        if (!IsAcceptableFolder(folder, true))
            folder = GetClientFileList().DefaultClientFolder();
    } else if (!IsAcceptableFolder(folder, false)) {
        return RESULT_NO_FILE;
    }
    // Has to precede MakeInstaller, which passes m_parts on. Subscriber is not included: it takes
    // part only when it is named.
    if (m_all)
        m_parts.client = m_parts.shellExtension = m_parts.service = true;
    std::unique_ptr<BASEINSTALLER> installer = MakeInstaller(folder);
    return RunInstaller(*installer, owner, context);
}

bool CX_INSTALL::CheckArguments()
{
    // Execute uses GetApp() without a null test for this id and relies on this check, which also
    // fails when there is no application object.
    if (m_id == TOKEN_SYSTEM_INSTALL && !IsSubscriberClient())
        return false;
    if (empty() || size() > 2)
        return false;
    const STR& source = *GetAt(0);
    if (!IsWebLocation(source) && !IsValidPath(source, true))
        return false;
    // An empty second argument counts as no folder: GivenFolder then returns "" and Execute picks
    // one itself.
    return size() == 1 || GetAt(1)->IsEmpty() || IsValidPath(*GetAt(1), false);
}

bool CX_INSTALL::AcceptOption(CMDCOMP& option)
{
    if (option.GetId() != TOKEN_DELETE_SOURCE)
        return CX_INSTALLCMD::AcceptOption(option);
    m_deleteSource = true;
    return true;
}

int CX_INSTALL::Execute(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    // Set before the shared Execute, so that the mark is in place while the installer is built and
    // run.
    if (m_id == TOKEN_SYSTEM_INSTALL)
        GetApp()->SetSystemInstall(1);
    return CX_INSTALLCMD::Execute(owner, context);
}

STR CX_INSTALL::GivenFolder() const { return size() == 2 ? *GetAt(1) : STR(); }

std::unique_ptr<BASEINSTALLER> CX_INSTALL::MakeInstaller(const STR& folder)
{
    // GetAt(0) is the source, which CheckArguments has made sure is there.
    return std::make_unique<CLIENTINSTALLER>(folder, *GetAt(0), m_deleteSource, m_parts, m_reboot, m_accounts);
}

int CX_INSTALL::RunInstaller(BASEINSTALLER& installer, CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    return installer.Install(owner, context);
}

bool CX_UNINSTALL::CheckArguments()
{
    // No argument is valid here; Execute then looks for the registered or default folder.
    if (size() > 1)
        return false;
    return empty() || IsValidPath(*GetAt(0), true);
}

STR CX_UNINSTALL::GivenFolder() const { return empty() ? STR() : *GetAt(0); }

std::unique_ptr<BASEINSTALLER> CX_UNINSTALL::MakeInstaller(const STR& folder)
{
    return std::make_unique<CLIENTUNINSTALLER>(folder, m_parts);
}

int CX_UNINSTALL::RunInstaller(BASEINSTALLER& installer, CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    return installer.Uninstall(owner, context);
}
