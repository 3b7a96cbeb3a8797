/*
 * Installs and uninstalls packages from a script line. Options are taken in while the line is
 * parsed, and most go straight into the apply context; only the three prompt modes of an install
 * wait in members until the run. The shared RunFileCommand then adds the owner window, the yielder
 * and the run's restart request, and calls RunApplyContext, where each command names its package
 * and starts the work. An option that a command does not handle goes on to its base class.
 */
#include "script/applycmds.h"

#include "foundation/app.h"
#include "foundation/pathquery.h"
#include "foundation/uuidval.h"
#include "packagefiles/fileexts.h"
#include "script/cmdoptions.h"
#include "script/cmdowner.h"
#include "script/cmdyield.h"
#include "script/scriptctx.h"

namespace {

enum : int {
    TOKEN_ALL = 13,
    TOKEN_ONCE = 14,
    TOKEN_ALWAYS = 15,
    TOKEN_SCHEDULE = 16,
    TOKEN_PROMPT = 17,
    TOKEN_UPDATE = 35,
    TOKEN_IDENTIFICATION = 39,
    TOKEN_NO_ROLLBACK = 45,
    TOKEN_NO_ROLLBACK_INFO = 47,
    TOKEN_SHOW_ERRORS = 53,
    TOKEN_COMMON_INFO = 57,
    TOKEN_USER_INFO = 58,
    TOKEN_CURRENT_USER = 59,
    TOKEN_ALL_USERS = 60,
    TOKEN_BEFORE_PROMPT = 61,
    TOKEN_AFTER_PROMPT = 62,
    TOKEN_DURING_PROMPT = 63,
    TOKEN_NO_BEFORE_PROMPT = 64,
    TOKEN_NO_AFTER_PROMPT = 65,
    TOKEN_NO_DURING_PROMPT = 66,
    TOKEN_NO_SHOW_ERRORS = 67,
};

constexpr DWORD FAMILY_FILE_KINDS = FILEKIND_QZC | FILEKIND_QZF | FILEKIND_EXE;

// The string form of a package id: it names an installed package without
// any file.
bool IsPackageIdText(LPCSTR text)
{
    // Only whether the id is set afterwards decides, so text that leaves it unset is taken for a
    // file name.
    UUIDVAL id;
    id.FromString(text);
    return id.IsSet();
}

// The install records name a package by its path: a file named relative to
// the current folder is recorded with its full path.
STR FullPath(const STR& name)
{
    STR full(name);
    ExpandFullPath(full);
    return full;
}

} // namespace

bool CX_APPLYCMD::AcceptOption(CMDCOMP& option)
{
    switch (option.GetId()) {
    case TOKEN_IDENTIFICATION:
        // The cast rests on the token id alone: an option with this id must be a CX_REGID.
        m_apply.SetUserIdentification(static_cast<CX_REGID&>(option).GetUserName());
        return true;
    case TOKEN_SHOW_ERRORS:
        m_apply.SetShowErrors(true);
        return true;
    case TOKEN_NO_SHOW_ERRORS:
        m_apply.SetShowErrors(false);
        return true;
    case TOKEN_COMMON_INFO:
        AskForInfoScope(INFO_COMMON);
        return true;
    case TOKEN_USER_INFO:
        AskForInfoScope(INFO_USER);
        return true;
    case TOKEN_CURRENT_USER:
    case TOKEN_ALL_USERS:
        m_apply.SetUserScope(option.GetId() == TOKEN_CURRENT_USER ? USERSCOPE_CURRENT : USERSCOPE_ALL);
        // A user scope asks for the user part too.
        m_userInfoSeen = true;
        // Only a scope of common needs widening, since the other two already hold the user part.
        // CommonInfo with CurrentUser ends at INFO_ALL in either order: here when CommonInfo came
        // first, in AskForInfoScope when it came last.
        if (m_apply.GetInfoScope() == INFO_COMMON)
            m_apply.SetInfoScope(INFO_ALL);
        return true;
    default:
        return CX_IWFILECMD::AcceptOption(option);
    }
}

// The first name narrows the scope to itself, and the other name then widens it to both:
// CommonInfo, UserInfo gives 1, then 0. Repeating one name alone changes nothing, and once both
// were seen a further CommonInfo finds 0, not 1, and sets 0 again.
void CX_APPLYCMD::AskForInfoScope(int scope)
{
    const bool otherSeen = scope == INFO_COMMON ? m_userInfoSeen : m_commonInfoSeen;
    (scope == INFO_COMMON ? m_commonInfoSeen : m_userInfoSeen) = true;
    if (!otherSeen)
        m_apply.SetInfoScope(scope);
    else if (m_apply.GetInfoScope() != scope)
        m_apply.SetInfoScope(INFO_ALL);
}

int CX_APPLYCMD::RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder)
{
    MakeIconVisible(owner);
    m_apply.SetOwner(OwnerWindow(owner));
    m_apply.SetYielder(yielder);
    // A reference to the context's own request, not a copy: the apply context gets its address, so
    // a mode set during the install is seen by the GetMode test after the run.
    REBOOTREQUEST& restart = context.GetRebootRequest();
    m_apply.SetRebootRequestOverride(&restart);
    if (context.IsQuiet()) {
        m_apply.SetQuiet(true);
        m_apply.SetPromptModes(PROMPT_HIDE, PROMPT_HIDE, PROMPT_HIDE);
    }
    // Everything the install depends on must be set by now, because this call does the whole
    // install or uninstall.
    const int result = RunApplyContext();
    // The run's restart waits for the end of the client's line, so that
    // every install of the line asks for it once.
    if (restart.GetMode() != 0)
        context.RequestRestart();
    // A wanted restart does not alter the result; it travels only through the context.
    return result;
}

// The rollback default is set at construction, before any option is parsed, so that NoRollback and
// NoRollbackInfo can replace it.
CX_APPLYFILE::CX_APPLYFILE() : CX_APPLYCMD(11) { m_apply.SetRollbackMode(ROLLBACK_KEEP); }

// RunApplyContext reads the first argument without a test and the second when there are two, so
// the count must be settled here.
bool CX_APPLYFILE::CheckArguments() { return CX_APPLYCMD::CheckArguments() && (size() == 1 || size() == 2); }

// The package comes first and may be any of the family kinds; the second place takes only a
// FILEKIND_QZR file, and any later place is refused.
bool CX_APPLYFILE::CheckFileArgument(STR& argument, int position)
{
    if (position == 0)
        return CheckFileName(argument, FAMILY_FILE_KINDS, false);
    return position == 1 && CheckFileName(argument, FILEKIND_QZR, true);
}

bool CX_APPLYFILE::AcceptOption(CMDCOMP& option)
{
    switch (option.GetId()) {
    case TOKEN_ONCE:
        // The schedule options all set the same mode, so the last one on the line wins: Once, then
        // Always leaves SCHEDULE_ALWAYS.
        return AcceptSchedule(SCHEDULE_ONCE);
    case TOKEN_ALWAYS:
        return AcceptSchedule(SCHEDULE_ALWAYS);
    case TOKEN_UPDATE:
        return AcceptSchedule(SCHEDULE_UPDATE);
    case TOKEN_SCHEDULE:
        // The mode is tried first, so that no time is stored where schedules are refused.
        if (!AcceptSchedule(SCHEDULE_AT_TIME))
            return false;
        m_apply.SetSchedule(static_cast<CX_SCHEDULE&>(option).GetTime());
        return true;
    case TOKEN_PROMPT:
        m_apply.SetShowErrors(true);
        // The during prompt keeps its own setting. Order matters: Prompt, NoAfterPrompt hides the
        // after prompt, while NoAfterPrompt, Prompt shows it again.
        m_beforePrompt = m_afterPrompt = PROMPT_SHOW;
        return true;
    case TOKEN_BEFORE_PROMPT:
    case TOKEN_NO_BEFORE_PROMPT:
        m_beforePrompt = option.GetId() == TOKEN_BEFORE_PROMPT ? PROMPT_SHOW : PROMPT_HIDE;
        return true;
    case TOKEN_DURING_PROMPT:
    case TOKEN_NO_DURING_PROMPT:
        m_duringPrompt = option.GetId() == TOKEN_DURING_PROMPT ? PROMPT_SHOW : PROMPT_HIDE;
        return true;
    case TOKEN_AFTER_PROMPT:
    case TOKEN_NO_AFTER_PROMPT:
        m_afterPrompt = option.GetId() == TOKEN_AFTER_PROMPT ? PROMPT_SHOW : PROMPT_HIDE;
        return true;
    case TOKEN_NO_ROLLBACK:
        m_apply.SetRollbackMode(ROLLBACK_NONE);
        return true;
    case TOKEN_NO_ROLLBACK_INFO:
        m_apply.SetRollbackMode(ROLLBACK_NO_INFO);
        return true;
    default:
        return CX_APPLYCMD::AcceptOption(option);
    }
}

// False, which refuses the option, also when there is no application object to ask.
bool CX_APPLYFILE::AcceptSchedule(int mode)
{
    const APP* app = GetApp();
    if (!app || !app->AllowsApplySchedule())
        return false;
    m_apply.SetScheduleMode(mode);
    return true;
}

std::unique_ptr<BASEYIELDER> CX_APPLYFILE::MakeYielder(CMDOWNER* owner)
{
    return std::unique_ptr<BASEYIELDER>(new TBDISTYIELD(owner));
}

// The prompt switches go to the context before the run; a quiet run then
// turns every prompt off.
int CX_APPLYFILE::RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder)
{
    m_apply.SetPromptModes(m_beforePrompt, m_duringPrompt, m_afterPrompt);
    return CX_APPLYCMD::RunFileCommand(owner, context, yielder);
}

int CX_APPLYFILE::RunApplyContext()
{
    m_apply.SetPackagePath(FullPath(*GetAt(0)));
    // With one argument the unapply file path is left unset in the context.
    if (size() == 2)
        m_apply.SetUnapplyFilePath(FullPath(*GetAt(1)));
    // Zero is what the command returns if Apply stores no result.
    int result = 0;
    m_apply.Apply(&result);
    return result;
}

// All users is only the starting value; a CurrentUser option parsed later replaces it.
CX_UNAPPLYFILE::CX_UNAPPLYFILE() : CX_APPLYCMD(21) { m_apply.SetUserScope(USERSCOPE_ALL); }

bool CX_UNAPPLYFILE::CheckArguments()
{
    if (size() != 1)
        return false;
    STR& argument = *GetAt(0);
    // The id test comes first, so an id never has to pass as a file name. Besides the kinds an
    // install takes, a FILEKIND_QZR file can name the package here.
    return IsPackageIdText(argument) || CheckFileName(argument, FAMILY_FILE_KINDS | FILEKIND_QZR, false);
}

bool CX_UNAPPLYFILE::AcceptOption(CMDCOMP& option)
{
    switch (option.GetId()) {
    case TOKEN_ALL:
        m_apply.SetUnapplyAll(true);
        return true;
    case TOKEN_PROMPT:
        // Unlike in ApplyFile, Prompt touches no prompt mode here.
        m_apply.SetShowErrors(true);
        return true;
    default:
        return CX_APPLYCMD::AcceptOption(option);
    }
}

std::unique_ptr<BASEYIELDER> CX_UNAPPLYFILE::MakeYielder(CMDOWNER* owner)
{
    return std::unique_ptr<BASEYIELDER>(new TBREMOVEYIELD(owner));
}

// The apply context tells a package id from a file by a drive or network
// path, which a relative name is made.
int CX_UNAPPLYFILE::RunApplyContext()
{
    const STR& package = *GetAt(0);
    // An id must not go through FullPath, which would turn it into a path under the current
    // folder.
    m_apply.SetPackagePath(IsPackageIdText(package) ? package : FullPath(package));
    int result = 0;
    m_apply.Unapply(&result);
    return result;
}
