// The options with arguments: each checks its words when the line is parsed
// and holds the value that the main command reads in AcceptOption. Alone on a
// line an option cannot run (15). Also the yes/no settings OverwriteFiles and
// ExitWhenDone, and Service, whose words belong to the install commands.
#ifndef SCRIPT_CMDOPTIONS_H
#define SCRIPT_CMDOPTIONS_H

#include "script/cmdcomp.h"

#include <windows.h>

// Schedule DATE [TIME] or Schedule TIME DATE: a local date and time.
class CX_SCHEDULE : public CX_OPT {
public:
    CX_SCHEDULE() : CX_OPT(16) {}
    bool CheckArguments() override;
    const FILETIME& GetTime() const { return m_time; }

private:
    FILETIME m_time = {};
};

// Identification USER: the user an install is made for.
class CX_REGID : public CX_OPT {
public:
    CX_REGID() : CX_OPT(39) {}
    bool CheckArguments() override;
    const STR& GetUserName() const { return *GetAt(0); }
};

// Priority Low|Normal|High|Preempt (any case).
class CX_PRIORITY : public CX_OPT {
public:
    enum : int { LOW = 0, NORMAL = 1, HIGH = 2, PREEMPT = 3 };

    CX_PRIORITY() : CX_OPT(48) {}
    bool CheckArguments() override;
    int GetLevel() const { return m_level; }

private:
    int m_level = NORMAL;
};

// Size N: a log's size limit in KB, -1 (no limit) or 1 to 6000000.
class CX_MAXLOG : public CX_OPT {
public:
    CX_MAXLOG() : CX_OPT(31) {}
    bool CheckArguments() override;
    long GetLimit() const { return m_limit; }

private:
    long m_limit = 0;
};

// Service ACCOUNT...: the accounts given access to the services an install
// makes. Alone on a line it does nothing.
class CX_ISERVICE : public CMDCOMP {
public:
    CX_ISERVICE() : CMDCOMP(44) {}
    bool CheckArguments() override { return true; }
};

// A setting of the script context given as one yes/no word: "true", "1",
// "yes" or "false", "0", "no", any case.
class CX_TRUEFALSE : public CMDCOMP {
public:
    explicit CX_TRUEFALSE(int id) : CMDCOMP(id) {}
    bool CheckArguments() override;
    bool GetValue() const { return m_value != 0; }

private:
    BYTE m_value = 0;
};

// OverwriteFiles yes|no: whether commands overwrite existing output files.
class CX_OWFILES : public CX_TRUEFALSE {
public:
    CX_OWFILES() : CX_TRUEFALSE(34) {}
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

// ExitWhenDone yes|no: whether the client ends after its command line.
class CX_EXITDONE : public CX_TRUEFALSE {
public:
    CX_EXITDONE() : CX_TRUEFALSE(36) {}
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

#endif
