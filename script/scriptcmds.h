// The commands that play and steer scripts: PlayScript, ExitScript,
// ExitError and MessageError, and the file-list base that PlayScript shares
// with the other commands taking file names.
#ifndef SCRIPT_SCRIPTCMDS_H
#define SCRIPT_SCRIPTCMDS_H

#include "script/cmdcomp.h"

// A command whose arguments are file names. The check drops empty words and
// asks CheckFileArgument of each in order.
class CX_FILELIST : public CMDCOMP {
public:
    explicit CX_FILELIST(int id) : CMDCOMP(id) {}
    bool CheckArguments() override;
    // A family file (QZC, QZF, EXE; the extension added when it is missing
    // and such a file exists) or a name with a drive or folder part.
    virtual bool CheckFileArgument(STR& argument, int position);
};

// True when name holds ":" or "\".
bool HasDriveOrFolder(LPCSTR name);
// ValidateAndAddExtension of name (which may gain an extension), or a name
// with a drive or folder part.
bool CheckFileName(STR& name, DWORD kindMask, bool anyName);

// PlayScript: one script file; option Prompt asks before playing.
class CX_SCRIPT : public CX_FILELIST {
public:
    CX_SCRIPT() : CX_FILELIST(10) {}
    bool CheckArguments() override;
    bool CheckFileArgument(STR& argument, int position) override;
    bool AcceptOption(CMDCOMP& option) override;
    // Plays the script line by line: 13 when the same file is being played
    // already, 8 or 10 when it cannot be read, 2 when the user declines, 15
    // when it ends inside an if-block, else the result that stopped it (0
    // below the exit level unless ExitError All asked for the last result).
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    bool m_prompt = false;
};

// ExitScript: the innermost script, or with All every script, stops before
// its next line.
class CX_EXITSCRIPT : public CX_SCMD {
public:
    CX_EXITSCRIPT() : CX_SCMD(12) {}
    bool AcceptOption(CMDCOMP& option) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    bool m_all = false;
};

// ExitError N (N > 0): scripts stop at a result of N or above; with All a
// script returns its last result even below it.
class CX_EXITERROR : public CMDCOMP {
public:
    CX_EXITERROR() : CMDCOMP(23) {}
    bool CheckArguments() override;
    bool AcceptOption(CMDCOMP& option) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    int m_level = 0;
    bool m_all = false;
};

// MessageError N (N >= 0): error boxes only for results of N or above.
class CX_MSGERROR : public CMDCOMP {
public:
    CX_MSGERROR() : CMDCOMP(24) {}
    bool CheckArguments() override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    int m_level = 0;
};

#endif
