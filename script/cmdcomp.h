// Command components: one switch word of a command line with its argument
// words, or a flow line of a script. The first component of a line is its
// main command, every later one an option that the main command takes.
// This file holds the base class and the small classes the parser and the
// runner need of their own: the blank line, the line without a command, the
// plain options and the base of commands without arguments.
#ifndef SCRIPT_CMDCOMP_H
#define SCRIPT_CMDCOMP_H

#include "foundation/strarray.h"

class CMDOWNER;
class SCRIPTCONTEXT;

// The argument words in line order, and the token id of the keyword.
class CMDCOMP : public STRARRAY {
public:
    explicit CMDCOMP(int id) : m_id(id) {}
    CMDCOMP(const CMDCOMP&) = delete;
    CMDCOMP& operator=(const CMDCOMP&) = delete;
    ~CMDCOMP() override = default;

    int GetId() const { return m_id; }

    // Whether a switch word of id, met while this component is the current
    // one, starts a new component (true) or becomes an argument (false).
    virtual bool EndsAtSwitch(int id);
    // Called on the main command with each later component: true when it
    // takes the option (and records what it means).
    virtual bool AcceptOption(CMDCOMP& option);
    // True for the flow lines, which run even inside skipped blocks.
    virtual bool IsFlowLine() const { return false; }
    // The component as the program understood it: its keyword text, then each
    // argument, quoted when empty or holding a blank; single blanks between.
    virtual void Describe(STR& text) const;
    // Whether the client's policy against command lines applies.
    virtual bool NeedsPolicyCheck() const { return true; }
    // Runs the command; a result code of the command layer (0: success).
    virtual int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context);
    // Whether a failure of the command may show the runner's error box.
    virtual bool ReportsErrors() const { return true; }
    // True when the argument words are acceptable; converts them into the
    // component's own fields.
    virtual bool CheckArguments() = 0;

protected:
    // Deletes the empty argument words.
    void RemoveEmptyArguments();

    int m_id;
};

// A blank script line: any arguments, runs as a comment.
class CX_BLANK : public CMDCOMP {
public:
    CX_BLANK() : CMDCOMP(6) {}
    bool CheckArguments() override { return true; }
};

// A line of the client's command line that names no command: shows the
// owner's main window.
class CX_GUI : public CMDCOMP {
public:
    CX_GUI() : CMDCOMP(9) {}
    bool CheckArguments() override { return empty(); }
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

// An option: alone on a line it cannot run (15).
class CX_OPT : public CMDCOMP {
public:
    explicit CX_OPT(int id) : CMDCOMP(id) {}
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
};

// A plain option, without arguments.
class CX_SOPT : public CX_OPT {
public:
    explicit CX_SOPT(int id) : CX_OPT(id) {}
    bool CheckArguments() override { return empty(); }
};

// A command without arguments.
class CX_SCMD : public CMDCOMP {
public:
    explicit CX_SCMD(int id) : CMDCOMP(id) {}
    bool CheckArguments() override { return empty(); }
};

#endif
