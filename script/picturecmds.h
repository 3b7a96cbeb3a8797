// The file commands that do the family's main work: the base that sets the
// process priority and the progress object around each run, and the
// commands that take a picture of the PC, find the changes between pictures
// into a package and split a package. Every file they make is written beside its
// target and takes its place only when the command succeeded.
#ifndef SCRIPT_PICTURECMDS_H
#define SCRIPT_PICTURECMDS_H

#include "packagefiles/cmpdesc.h"
#include "script/scriptcmds.h"

#include <memory>

class BASEYIELDER;

// A file command: its Priority level holds for the process while it runs,
// and its own yielder shows its progress on the owner's icon.
class CX_IWFILECMD : public CX_FILELIST {
public:
    explicit CX_IWFILECMD(int id) : CX_FILELIST(id) {}
    ~CX_IWFILECMD() override;

    // Takes Priority.
    bool AcceptOption(CMDCOMP& option) override;
    // The command's work between PreparePriorityAndYielder and
    // RestorePriorityAndYielder, which runs on every path.
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

    // The yielder of a run that is not preempting (level 3 has a plain one).
    virtual std::unique_ptr<BASEYIELDER> MakeYielder(CMDOWNER* owner) = 0;

    // Saves the process's priority class and sets the one of the level
    // (Low idle, Normal unchanged, High high, Preempt high on Windows NT and
    // real-time on Windows 9x), then makes the yielder. Only the first call
    // of a run does anything; the yielder.
    BASEYIELDER* PreparePriorityAndYielder(CMDOWNER* owner);
    // Sets the saved class back when it differs; deletes the yielder.
    void RestorePriorityAndYielder();

protected:
    // The command's work with the run's yielder; a result code.
    virtual int RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder) = 0;

    int m_priority = 1;

private:
    std::unique_ptr<BASEYIELDER> m_yielder;
    DWORD m_savedClass = 0;
};

// TakePicture PICTURE [OPTIONSFILE]: a picture of this PC by the options of
// the file named, or else by a built-in description (options Before,
// Hardware, NoHardware with one argument only).
class CX_TAKEPICTURE : public CX_IWFILECMD {
public:
    CX_TAKEPICTURE() : CX_IWFILECMD(25) {}
    bool CheckArguments() override;
    bool AcceptOption(CMDCOMP& option) override;
    std::unique_ptr<BASEYIELDER> MakeYielder(CMDOWNER* owner) override;
    // The picture options a run with one argument takes.
    void BuildDefaultOptions(CMPDESCS& options) const;

protected:
    // 10 when the options file cannot be read, the opening's result, 7 when
    // the picture fails, 8 when it cannot take the target's place.
    int RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder) override;

private:
    bool m_before = false;
    bool m_hardware = false;
    bool m_noHardware = false;
    CMPDESCS m_options;
};

// FindChanges BEFORE PACKAGE [AFTER]: the differences between two pictures
// written into a new package. Options Prompt (the opening's messages and
// questions shown), Additions, Deletions (only additions when neither is
// given), Protect and Switch (the pictures exchanged; needs both).
class CX_FINDCHANGES : public CX_IWFILECMD {
public:
    CX_FINDCHANGES() : CX_IWFILECMD(29) {}
    bool CheckArguments() override;
    bool AcceptOption(CMDCOMP& option) override;
    std::unique_ptr<BASEYIELDER> MakeYielder(CMDOWNER* owner) override;

protected:
    // The opening's result, 7 when the comparison fails, 8 when the package
    // cannot take the target's place.
    int RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder) override;

private:
    bool m_report = false;
    bool m_protect = false;
    bool m_additions = false;
    bool m_deletions = false;
    bool m_switch = false;
};

// SplitFile PACKAGE USERPART [MACHINEPART]: the user-specific records into
// the second file, all others into the third. The outputs take the first
// file's kind of extension when they have none.
class CX_SPLITFILE : public CX_IWFILECMD {
public:
    CX_SPLITFILE() : CX_IWFILECMD(55) {}
    bool CheckArguments() override;
    std::unique_ptr<BASEYIELDER> MakeYielder(CMDOWNER* owner) override;

protected:
    // The opening's result, 22 when stopped, 7 when the split fails, 8 when
    // an output cannot take its target's place.
    int RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder) override;
};

#endif
