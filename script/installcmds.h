// InstallClient (Install, SystemInstall) and UninstallClient (Uninstall): the
// family's client software put on the computer or taken off it.
#ifndef SCRIPT_INSTALLCMDS_H
#define SCRIPT_INSTALLCMDS_H

#include "foundation/strarray.h"
#include "script/clientinstaller.h"
#include "script/cmdcomp.h"

#include <memory>

// What both commands share: the parts (All, the default, or any of Client,
// ShellEx, Service with its accounts, and Subscriber in a subscriber client)
// and Reboot.
class CX_INSTALLCMD : public CMDCOMP {
public:
    explicit CX_INSTALLCMD(int id) : CMDCOMP(id) { }
    bool AcceptOption(CMDCOMP& option) override;
    bool NeedsPolicyCheck() const override { return false; }
    // Resolves the client folder (given, else the registered one, else the
    // default; 10 when a given one is not acceptable) and runs the installer.
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

protected:
    // The client folder given, "" for none.
    virtual STR GivenFolder() const = 0;
    virtual std::unique_ptr<BASEINSTALLER> MakeInstaller(const STR& folder) = 0;
    virtual int RunInstaller(BASEINSTALLER& installer, CMDOWNER* owner, SCRIPTCONTEXT& context) = 0;

    bool m_all = true;
    CLIENTPARTS m_parts;
    bool m_reboot = false;
    STRARRAY m_accounts;

private:
    // Not empty; with Subscriber on a fixed drive named by its letter; with
    // mustExist an existing folder.
    bool IsAcceptableFolder(const STR& folder, bool mustExist) const;
};

// InstallClient SOURCE [FOLDER] [/DeleteSource]: SOURCE a web location or an
// existing folder, FOLDER empty or a valid path. SystemInstall (id 77) only
// in a subscriber client, and marks a system install.
class CX_INSTALL : public CX_INSTALLCMD {
public:
    explicit CX_INSTALL(int id) : CX_INSTALLCMD(id) { }
    bool CheckArguments() override;
    bool AcceptOption(CMDCOMP& option) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

protected:
    STR GivenFolder() const override;
    std::unique_ptr<BASEINSTALLER> MakeInstaller(const STR& folder) override;
    int RunInstaller(BASEINSTALLER& installer, CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    bool m_deleteSource = false;
};

// UninstallClient [FOLDER]: FOLDER must exist.
class CX_UNINSTALL : public CX_INSTALLCMD {
public:
    CX_UNINSTALL() : CX_INSTALLCMD(41) { }
    bool CheckArguments() override;

protected:
    STR GivenFolder() const override;
    std::unique_ptr<BASEINSTALLER> MakeInstaller(const STR& folder) override;
    int RunInstaller(BASEINSTALLER& installer, CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

#endif
