// The state of one run of the command client: the scripts being played, the
// levels that ExitError and MessageError set, and the flags the commands
// share. The client that owns the run makes the context and passes it to
// every line it runs.
#ifndef SCRIPT_SCRIPTCTX_H
#define SCRIPT_SCRIPTCTX_H

#include "foundation/arrays.h"
#include "foundation/strarray.h"
#include "install/rebootrequest.h"

// One script being played: its name as given to PlayScript, its full path,
// the stack of its open if-blocks (innermost last), its line counter and its
// exit flag.
class CMDSCRIPT : public STR {
public:
    enum : int {
        IF_SKIPPING = 0,    // no branch taken yet
        IF_RUNNING = 1,     // this branch runs
        IF_SKIP_TO_END = 2, // a branch ran before, or the enclosing block is skipped
    };

    CMDSCRIPT(LPCSTR name, LPCSTR fullPath) : STR(name), m_fullPath(fullPath) {}

    const STR& GetFullPath() const { return m_fullPath; }

    bool HasOpenBlock() const { return !m_ifStates.empty(); }
    // IF_RUNNING when no block is open.
    int TopIfState() const;
    // Nothing when no block is open.
    void SetTopIfState(int state);
    void PushIfState(int state) { m_ifStates.Add(state); }
    void PopIfState();

    // The number of lines run so far; the log's number of the running line.
    int GetLineCounter() const { return m_lineCounter; }
    void CountLine() { ++m_lineCounter; }
    bool IsExiting() const { return m_exiting; }
    void SetExiting() { m_exiting = true; }

private:
    STR m_fullPath;
    INTARRAY m_ifStates;
    int m_lineCounter = 0;
    bool m_exiting = false;
};

// Maps a result code for the levels and for "LASTERROR": the codes of the
// newer failures to the older code of the same kind.
int MapResultForLevel(int result);

class SCRIPTCONTEXT {
public:
    // An exit level of 1 and a message level of 1: every failure stops a
    // script and shows its box. The owner sets its own.
    SCRIPTCONTEXT() = default;
    SCRIPTCONTEXT(const SCRIPTCONTEXT&) = delete;
    SCRIPTCONTEXT& operator=(const SCRIPTCONTEXT&) = delete;

    // The scripts being played, outermost first; their number is the script
    // depth of a line (0 for the client's own command line).
    int GetScriptDepth() const { return static_cast<int>(m_scripts.size()); }
    void PushScript(std::unique_ptr<CMDSCRIPT> script) { m_scripts.Add(std::move(script)); }
    // Removes and deletes the innermost script.
    void PopScript();
    // The innermost script, null when none is played.
    CMDSCRIPT* CurrentScript() const;
    // The script on the stack whose full path is fullPath (any case), or null.
    CMDSCRIPT* FindScriptByPath(LPCSTR fullPath) const;
    // The innermost script's top if-state; IF_RUNNING without script or block.
    int CurrentIfState() const;
    // Sets the exit flag of the innermost script, or with all of every one.
    void MarkScriptsExiting(bool all);

    // A script stops after a line whose mapped result is at or above the
    // exit level; a level below 1 is refused (false, level unchanged), as it
    // would stop every script before its first line.
    int GetExitLevel() const { return m_exitLevel; }
    bool SetExitLevel(int level);
    // True when the mapped result is at or above the exit level.
    bool AtExitLevel(int result) const { return MapResultForLevel(result) >= m_exitLevel; }
    // An error box shows only for a mapped result at or above the message
    // level; a failure only, never success, whatever the level.
    int GetMessageLevel() const { return m_messageLevel; }
    void SetMessageLevel(int level) { m_messageLevel = level; }
    bool IsKeepResult() const { return m_keepResult; }
    void SetKeepResult(bool keep) { m_keepResult = keep; }

    bool IsOverwriteFiles() const { return m_overwriteFiles; }
    void SetOverwriteFiles(bool overwrite) { m_overwriteFiles = overwrite; }
    bool IsExitWhenDone() const { return m_exitWhenDone; }
    void SetExitWhenDone(bool exit) { m_exitWhenDone = exit; }
    // No interactive user: no questions before scripts and installs.
    bool IsQuiet() const { return m_quiet; }
    void SetQuiet(bool quiet) { m_quiet = quiet; }

    // The restart request that every install of the run merges into, so that
    // a restart is asked for once; an install that needs one requests it.
    REBOOTREQUEST& GetRebootRequest() { return m_rebootRequest; }
    // A restart that a command of the run asked for; the runner hands it to
    // the restart handler when the outermost line ends.
    typedef void (*RESTARTHANDLER)(HWND owner);
    void RequestRestart() { m_restartRequested = true; }
    bool IsRestartRequested() const { return m_restartRequested; }
    void SetRestartHandler(RESTARTHANDLER handler) { m_restartHandler = handler; }
    // Passes a pending restart request to the handler, once.
    void CarryOutRestart(HWND owner);

private:
    IARRAY<CMDSCRIPT> m_scripts;
    int m_exitLevel = 1;
    int m_messageLevel = 1;
    bool m_keepResult = false;
    bool m_overwriteFiles = false;
    bool m_exitWhenDone = false;
    bool m_quiet = false;
    bool m_restartRequested = false;
    RESTARTHANDLER m_restartHandler = nullptr;
    REBOOTREQUEST m_rebootRequest;
};

#endif
