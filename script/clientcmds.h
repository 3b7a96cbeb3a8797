// The commands that steer the client and its settings: the log, the rules
// file, quitting, the subscriber action, files opened for editing, pending
// installs, and the two commands whose work the application does.
#ifndef SCRIPT_CLIENTCMDS_H
#define SCRIPT_CLIENTCMDS_H

#include "script/scriptcmds.h"

// DefineLogFile [FILE]: the log (none: no log) with options Diagnostic
// (verbose) and Size (limit in KB, 150 by default, -1 none). An existing
// file that is not a log of this program is refused (5), never cut.
class CX_LOGFILE : public CX_SCMD {
public:
    CX_LOGFILE() : CX_SCMD(33) {}
    // None or one word, made a full path.
    bool CheckArguments() override;
    bool AcceptOption(CMDCOMP& option) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    bool m_verbose = false;
    long m_limitKb = 150;
};

// QuitClient: asks the client's window to close.
class CX_QUITCLIENT : public CX_SCMD {
public:
    CX_QUITCLIENT() : CX_SCMD(76) {}
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

// ApplyPending: the current user's pending installs and uninstalls, as the
// pending-files program runs them at logon; 7 when any of them failed.
class CX_APPLYPENDING : public CX_SCMD {
public:
    CX_APPLYPENDING() : CX_SCMD(56) {}
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

// Subscriber [/System]: the client's subscriber action; only in a program
// that is a subscriber client. System (Windows NT only) marks a system
// install first.
class CX_SUBSCRIBER : public CX_SCMD {
public:
    CX_SUBSCRIBER() : CX_SCMD(71) {}
    bool CheckArguments() override;
    bool AcceptOption(CMDCOMP& option) override;
    bool NeedsPolicyCheck() const override { return false; }
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    bool m_system = false;
};

// EditFile FILE...: the family files opened for editing in the client.
class CX_EDITFILE : public CX_FILELIST {
public:
    CX_EDITFILE() : CX_FILELIST(8) {}
    bool CheckArguments() override { return CX_FILELIST::CheckArguments() && !empty(); }
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

// DefineRulesFile [FILE]: the rules file; without a name it is searched for
// again.
class CX_RULESFILE : public CX_FILELIST {
public:
    CX_RULESFILE() : CX_FILELIST(22) {}
    bool CheckFileArgument(STR& argument, int position) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

// SubscribeFile PATH [/DeleteSource]: the application reads a subscription
// file.
class CX_READSUBSCRFILE : public CX_FILELIST {
public:
    CX_READSUBSCRFILE() : CX_FILELIST(74) {}
    bool CheckArguments() override { return CX_FILELIST::CheckArguments() && size() == 1; }
    bool CheckFileArgument(STR& argument, int position) override;
    bool AcceptOption(CMDCOMP& option) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    bool m_deleteSource = false;
};

// CreateMsi PACKAGE MSIFILE [NEWPATH]: the application makes an installer
// database of a package.
class CX_CREATEMSI : public CX_FILELIST {
public:
    CX_CREATEMSI() : CX_FILELIST(75) {}
    bool CheckArguments() override;
    bool CheckFileArgument(STR& argument, int position) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

#endif
