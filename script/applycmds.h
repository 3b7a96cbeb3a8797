// ApplyFile and UnapplyFile: a package installed or uninstalled from a
// script through an apply context of the command's own, which the options
// set up when the line is parsed and which runs with the client's window,
// the command's progress object and the run's shared restart request.
#ifndef SCRIPT_APPLYCMDS_H
#define SCRIPT_APPLYCMDS_H

#include "install/applyctx.h"
#include "script/picturecmds.h"

// The options both commands take: Identification, ShowErrors,
// NoShowErrors, CommonInfo, UserInfo, CurrentUser, AllUsers, Priority.
class CX_APPLYCMD : public CX_IWFILECMD {
public:
    explicit CX_APPLYCMD(int id) : CX_IWFILECMD(id), m_apply(nullptr, "", nullptr) { }

    bool AcceptOption(CMDCOMP& option) override;

    // The settings the options made (for tests).
    const APPLYCTX& GetApplyContext() const { return m_apply; }

protected:
    // The run's result: the apply context's result code.
    int RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder) override;
    // Carries out the command on the prepared context; its result code.
    virtual int RunApplyContext() = 0;

    APPLYCTX m_apply;

private:
    // Info scope common (1) or user (2) asked for by name: with the other
    // one seen before, both (0).
    void AskForInfoScope(int scope);

    bool m_commonInfoSeen = false;
    bool m_userInfoSeen = false;
};

// ApplyFile PACKAGE [UNAPPLYFILE]: installs the package, its common unapply
// file named when given. Also the schedule options Once, Always, Update and
// Schedule (only where the application allows schedules), Prompt, the
// prompt switches and NoRollback, NoRollbackInfo.
class CX_APPLYFILE : public CX_APPLYCMD {
public:
    CX_APPLYFILE();
    bool CheckArguments() override;
    bool CheckFileArgument(STR& argument, int position) override;
    bool AcceptOption(CMDCOMP& option) override;
    std::unique_ptr<BASEYIELDER> MakeYielder(CMDOWNER* owner) override;

protected:
    int RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder) override;
    int RunApplyContext() override;

private:
    bool AcceptSchedule(int mode);

    int m_beforePrompt = PROMPT_AS_PACKAGE;
    int m_duringPrompt = PROMPT_AS_PACKAGE;
    int m_afterPrompt = PROMPT_AS_PACKAGE;
};

// UnapplyFile PACKAGE|ID: uninstalls the package named by its file, its
// unapply file or its id, for all users. Also All (every install of it)
// and Prompt (errors shown).
class CX_UNAPPLYFILE : public CX_APPLYCMD {
public:
    CX_UNAPPLYFILE();
    bool CheckArguments() override;
    bool AcceptOption(CMDCOMP& option) override;
    std::unique_ptr<BASEYIELDER> MakeYielder(CMDOWNER* owner) override;

protected:
    int RunApplyContext() override;
};

#endif
