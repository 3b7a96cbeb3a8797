// Run, which starts a program and hands its exit code back to the script
// through the environment variable "ERRORLEVEL", with its options Wait and
// Continue; Set, which sets or deletes an environment variable; and the
// process handle that Run waits on.
#ifndef SCRIPT_RUNCMDS_H
#define SCRIPT_RUNCMDS_H

#include "foundation/handleobject.h"
#include "script/cmdcomp.h"

// A process handle, closed with the object.
class IWSPROCESS : public HANDLEOBJECT {
public:
    // Takes a handle already made.
    explicit IWSPROCESS(HANDLE process) : HANDLEOBJECT(process) {}
    // Starts commandLine (no inherited handles, this process's environment
    // and folder) and, when threadPriority is not 0, gives its first thread
    // that priority. Holds no handle when the start fails.
    IWSPROCESS(LPCSTR commandLine, int threadPriority);

    // The exit code; 259 (STILL_ACTIVE) while the process runs, 0 when it
    // cannot be read.
    DWORD GetExitCode() const;
};

// Run, Wait and Continue: any words.
class CX_RUNOPT : public CMDCOMP {
public:
    explicit CX_RUNOPT(int id) : CMDCOMP(id) {}
    bool CheckArguments() override { return true; }
};

// Wait and Continue own every later word of the line, switches included:
// those are the program's words, which Run takes over.
class CX_WAIT : public CX_RUNOPT {
public:
    CX_WAIT() : CX_RUNOPT(49) {}
    bool EndsAtSwitch(int) override { return false; }
};

class CX_CONTINUE : public CX_RUNOPT {
public:
    CX_CONTINUE() : CX_RUNOPT(50) {}
    bool EndsAtSwitch(int) override { return false; }
};

// Run PROGRAM [WORDS] or Run /Wait|/Continue PROGRAM [WORDS]: starts the
// program and, unless Continue was given, waits for it. "ERRORLEVEL" is set
// to the exit code of a program waited for, else to 0. 0 when the program
// started, 15 without a command line, 10 when it cannot be started, 22 when
// the command layer was paused while waiting.
class CX_RUN : public CX_RUNOPT {
public:
    CX_RUN() : CX_RUNOPT(51) {}
    // A switch after the program's name is one of its words; only Wait or
    // Continue directly after Run starts an option.
    bool EndsAtSwitch(int id) override;
    // Wait or Continue, once; their words become Run's.
    bool AcceptOption(CMDCOMP& option) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    // Starts the program and waits for it as asked; exitCode is set only
    // for a program that ended while waited for.
    int RunProgram(CMDOWNER* owner, DWORD& exitCode);

    bool m_optionSeen = false;
    bool m_wait = true;
};

// Set NAME [VALUE]: sets the variable, or deletes it without a value
// (deleting one that does not exist succeeds). 12 when the variable cannot
// be set.
class CX_SET : public CMDCOMP {
public:
    CX_SET() : CMDCOMP(32) {}
    bool CheckArguments() override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

#endif
