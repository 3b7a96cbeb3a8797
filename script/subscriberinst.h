// The install actions of the subscriber part: the channel service and the
// client program started at logon with its subscriber switch.
#ifndef SCRIPT_SUBSCRIBERINST_H
#define SCRIPT_SUBSCRIBERINST_H

#include "foundation/strarray.h"
#include "script/autoinst.h"

class CMDOWNER;
class SCRIPTCONTEXT;

// Installs the channel service, puts the client program under the Run key
// and starts it (or, in a system install with Reboot, asks for the run's
// restart, which is put to the person at the computer through the install
// prompts when the client's line is done; a quiet run asks no one).
class SUBSCRIBERINST : public AUTOINST {
public:
    SUBSCRIBERINST(CMDOWNER* owner, const STR& source, bool deleteSource, bool newInstall, bool reboot,
                   const STRARRAY& accounts, SCRIPTCONTEXT& context);
    // 10 when the running program's path is unknown or the client cannot be
    // started; else the channel service's result.
    int Run(const AUTOINST& root) override;

private:
    int StartClient(const STR& command, const STR& clientPath);

    CMDOWNER* m_cmdOwner;
    bool m_reboot;
    STRARRAY m_accounts;
    SCRIPTCONTEXT& m_context;
};

// Uninstalls the channel service, takes the client out of the Run and
// RunOnce keys and lets the client end when its command line is done.
class SUBSCRIBERUNINST : public AUTOINST {
public:
    SUBSCRIBERUNINST(HWND owner, SCRIPTCONTEXT& context);
    int Run(const AUTOINST& root) override;

private:
    SCRIPTCONTEXT& m_context;
};

// The command that starts the client in folder at logon: its path, quoted
// when it holds a blank, and the subscriber switch.
STR ClientStartupCommand(const STR& folder);

#endif
