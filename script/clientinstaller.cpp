/*
 * Turns the requested parts of the client into install actions under one root AUTOINST and runs
 * them through it. Install and Uninstall each add their actions in a fixed order, which is also
 * the order of running, so a failing part keeps the later ones from starting. The two derived
 * classes only choose the constructor values; the uninstaller has no source, accounts or reboot to
 * pass.
 */
#include "script/clientinstaller.h"

#include "foundation/pathquery.h"
#include "foundation/settings.h"
#include "script/clientfiles.h"
#include "script/clientinst.h"
#include "script/cmdowner.h"
#include "script/results.h"
#include "script/srvcinst.h"
#include "script/subscriberinst.h"

namespace {

const STRARRAY NO_ACCOUNTS;

} // namespace

BASEINSTALLER::BASEINSTALLER(bool install, const STR& folder, const STR& source, const STRARRAY& accounts,
                             bool deleteSource, const CLIENTPARTS& parts, bool reboot)
    : m_install(install),
      m_folder(folder),
      m_source(source),
      m_deleteSource(deleteSource),
      m_parts(parts),
      m_reboot(reboot)
{
    m_accounts.Assign(accounts);
}

bool BASEINSTALLER::GetServiceAccount(STR& user, STR& password, STR& domain)
{
    // The caller's strings are cleared rather than left alone, so old contents cannot pass for an
    // account.
    user.Empty();
    password.Empty();
    domain.Empty();
    return true;
}

int BASEINSTALLER::Install(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    const HWND window = OwnerWindow(owner);
    // Must be read before the actions run: CLIENTINST registers this very path, and a first
    // install would then look like a repeated one.
    const bool newInstall = !IsAppPathRegistered(CLIENT_PROGRAM_NAME);
    // The older shell extensions are unloaded only from the machine-wide
    // folder this install uses: the folders the family's applications name
    // are per-user settings, and loading code from them would run whatever
    // the user put there.
    if (m_parts.shellExtension)
        RemoveOldShellExtensions(window, GetClientCommonFolder());
    AUTOINST root(window, m_source, m_folder, m_deleteSource, newInstall);
    if (m_parts.service)
        root.Add(std::make_unique<IWSRVCINST>(window, m_source, m_deleteSource, m_accounts));
    // The subscriber flag goes to the client action too, which then insists on a file path as the
    // source of the client program.
    if (m_parts.client)
        root.Add(std::make_unique<CLIENTINST>(window, m_source, m_folder, m_deleteSource, m_parts.subscriber));
    if (m_parts.shellExtension)
        root.Add(std::make_unique<SHELLEXINST>(window, m_source, m_deleteSource, newInstall));
    if (m_parts.subscriber)
        root.Add(std::make_unique<SUBSCRIBERINST>(owner, m_source, m_deleteSource, newInstall, m_reboot, m_accounts,
                                                  context));
    return root.Run(root);
}

int BASEINSTALLER::Uninstall(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    // Checked before any part is touched, so without the client folder even the shell extension,
    // which lives in the common folder, stays installed.
    if (!IsValidPath(m_folder, true))
        return RESULT_NO_FILE;
    const HWND window = OwnerWindow(owner);
    AUTOINST root(window, STR(), m_folder, false, false);
    if (m_parts.client)
        root.Add(std::make_unique<CLIENTUNINST>(window, m_folder));
    if (m_parts.shellExtension)
        root.Add(std::make_unique<SHELLEXUNINST>(window));
    if (m_parts.subscriber)
        root.Add(std::make_unique<SUBSCRIBERUNINST>(window, context));
    // The service comes last here but first in Install; the other three parts keep the same order
    // in both.
    if (m_parts.service)
        root.Add(std::make_unique<IWSRVCUNINST>(window));
    return root.Run(root);
}

CLIENTINSTALLER::CLIENTINSTALLER(const STR& folder, const STR& source, bool deleteSource, const CLIENTPARTS& parts,
                                 bool reboot, const STRARRAY& accounts)
    : BASEINSTALLER(true, folder, source, accounts, deleteSource, parts, reboot)
{ }

CLIENTUNINSTALLER::CLIENTUNINSTALLER(const STR& folder, const CLIENTPARTS& parts)
    : BASEINSTALLER(false, folder, STR(), NO_ACCOUNTS, false, parts, false)
{ }
