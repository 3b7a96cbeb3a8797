/*
 * Checks the arguments of the script commands and carries them out. PlayScript reads a whole file,
 * pushes a CMDSCRIPT on the context and sends each line through RunScriptLine, which may play a
 * further script in the same way. The other commands run no lines themselves: they change exit
 * flags or levels in the shared SCRIPTCONTEXT, and the loop in CX_SCRIPT::Execute looks at these
 * before each line.
 */
#include "script/scriptcmds.h"

#include "foundation/displayname.h"
#include "foundation/iwsfile.h"
#include "foundation/linereader.h"
#include "foundation/msgbox.h"
#include "foundation/pathquery.h"
#include "foundation/resstr.h"
#include "packagefiles/fileexts.h"
#include "script/cmdowner.h"
#include "script/cmdyield.h"
#include "script/results.h"
#include "script/runner.h"
#include "script/scriptctx.h"

#include <cstdlib>

namespace {

constexpr int TOKEN_ALL = 13;
constexpr int TOKEN_PROMPT = 17;
constexpr DWORD FAMILY_FILE_KINDS = FILEKIND_QZC | FILEKIND_QZF | FILEKIND_EXE;

// The path that tells one script file from another whatever way it was
// written: full, and with the disk's own names for its components.
STR ScriptIdentity(const STR& name)
{
    STR full(name);
    ExpandFullPath(full);
    STR identity;
    GetTrueCasePath(full, identity);
    // Without a true-case path the expanded one serves; the search on the stack ignores case
    // anyway.
    return identity.IsEmpty() ? full : identity;
}

// "%FILENAME%" by the file's display name, "%FILEPATH%" by its path.
void FillFileNamePlaceholders(LPCSTR path, STR& text)
{
    STR displayName;
    GetFileDisplayName(path, displayName, false);
    text.ReplaceAll("%FILENAME%", displayName);
    text.ReplaceAll("%FILEPATH%", path);
}

bool UserWantsToPlay(CMDOWNER* owner, LPCSTR path)
{
    STR question = ARESSTR(IDS_PLAY_SCRIPT_QUESTION);
    FillFileNamePlaceholders(path, question);
    const ARESSTR caption(IDS_PLAY_SCRIPT_CAPTION);
    return QuestionBox(OwnerWindow(owner), question, caption, MB_YESNO) == IDYES;
}

// Every line of the file, read as ANSI text; false when the command layer
// was stopped during the reading.
bool ReadScriptLines(IWSFILE& file, STRARRAY& lines)
{
    LINEREADER reader(file, LINEREADER::ENCODING_ANSI);
    STR line;
    bool moreLines = true;
    while (reader.ReadLine(line, moreLines)) {
        lines.Add(line);
        if (!CommandLayerContinue())
            return false;
    }
    return true;
}

bool IsAllOption(const CMDCOMP& option) { return option.GetId() == TOKEN_ALL; }

// The decimal number of the only argument as the C run time reads it.
bool OneNumber(const CMDCOMP& command, int& number)
{
    if (command.size() != 1)
        return false;
    number = atoi(*command.GetAt(0));
    return true;
}

}  // namespace

bool HasDriveOrFolder(LPCSTR name) { return name && (strchr(name, ':') || strchr(name, '\\')); }

bool CheckFileName(STR& name, DWORD kindMask, bool anyName)
{
    // The validation comes first because it may add an extension to name. A name with a drive or
    // folder passes even when validation fails; a missing file then shows up when the command
    // executes.
    return ValidateAndAddExtension(name, kindMask, anyName) || HasDriveOrFolder(name);
}

bool CX_FILELIST::CheckArguments()
{
    // Empty words go first, so that the positions passed on and the later size() count only real
    // names.
    RemoveEmptyArguments();
    for (int i = 0; i < static_cast<int>(size()); ++i)
        if (!CheckFileArgument(*GetAt(i), i))
            return false;
    return true;
}

bool CX_FILELIST::CheckFileArgument(STR& argument, int) { return CheckFileName(argument, FAMILY_FILE_KINDS, false); }

// The size test must follow the base check, which drops empty words; it refuses a PlayScript
// without a name.
bool CX_SCRIPT::CheckArguments() { return CX_FILELIST::CheckArguments() && size() == 1; }

bool CX_SCRIPT::CheckFileArgument(STR& argument, int position)
{
    return position == 0 && CheckFileName(argument, 0, false);
}

bool CX_SCRIPT::AcceptOption(CMDCOMP& option)
{
    if (option.GetId() != TOKEN_PROMPT)
        return false;
    m_prompt = true;
    return true;
}

int CX_SCRIPT::Execute(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    MakeIconVisible(owner);
    const STR& name = *GetAt(0);
    const STR identity = ScriptIdentity(name);
    // Refusing a file already on the stack keeps a script from playing itself, directly or through
    // another script, without end.
    if (context.FindScriptByPath(identity))
        return RESULT_SCRIPT_TWICE;
    IWSFILE file(name, false, REPORT_SILENT);
    if (!file.OpenForRead(nullptr, REPORT_SILENT))
        return file.CheckExists(nullptr, REPORT_SILENT) ? RESULT_ACCESS_ERROR : RESULT_NO_FILE;
    if (!context.IsQuiet() && m_prompt && !UserWantsToPlay(owner, name))
        return RESULT_DECLINED;

    // Pushed only after the last early return, so that each push meets the PopScript at the end.
    // The script reference must not be used after that call.
    context.PushScript(std::unique_ptr<CMDSCRIPT>(new CMDSCRIPT(name, identity)));
    CMDSCRIPT& script = *context.CurrentScript();
    STRARRAY lines;
    // The file is read to its end and closed before the first line runs, so a line that changes or
    // deletes the script file does not affect this run.
    ReadScriptLines(file, lines);
    file.Close(nullptr, REPORT_SILENT);

    int result = RESULT_SUCCESS;
    for (unsigned i = 0; i < lines.size(); ++i) {
        // Tested before each line, with the result of the line before. The initial 0 lies below
        // any exit level, as levels start at 1.
        if (context.AtExitLevel(result) || script.IsExiting() || !CommandLayerContinue())
            break;
        result = RunScriptLine(owner, *lines.GetAt(i), context);
        // Counted after the line has run, so the first line is logged as 0. Blank lines and
        // comments count too.
        script.CountLine();
    }
    // An open block is an error only if the last line succeeded and the script was not told to
    // exit; an earlier failure keeps its own code.
    if (result == RESULT_SUCCESS && !script.IsExiting() && script.HasOpenBlock())
        result = RESULT_INVALID_COMMAND;
    // With ExitError 20 a last result of 15 becomes 0 here; with ExitError 20 and All it is
    // returned as 15.
    if (!context.AtExitLevel(result) && !context.IsKeepResult())
        result = RESULT_SUCCESS;
    context.PopScript();
    return result;
}

bool CX_EXITSCRIPT::AcceptOption(CMDCOMP& option)
{
    m_all = IsAllOption(option);
    return m_all;
}

int CX_EXITSCRIPT::Execute(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    if (!context.CurrentScript())
        return RESULT_INVALID_COMMAND;
    MakeIconVisible(owner);
    // The exit flags, not the result, end the scripts: this line itself succeeds.
    context.MarkScriptsExiting(m_all);
    return RESULT_SUCCESS;
}

bool CX_EXITERROR::CheckArguments() { return OneNumber(*this, m_level) && m_level > 0; }

bool CX_EXITERROR::AcceptOption(CMDCOMP& option)
{
    m_all = IsAllOption(option);
    return m_all;
}

int CX_EXITERROR::Execute(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    MakeIconVisible(owner);
    // The level belongs to the context, not to the script, so it stays in force after the script
    // that set it has ended.
    context.SetExitLevel(m_level);
    // ExitError without All also cancels the All of an earlier ExitError.
    context.SetKeepResult(m_all);
    return RESULT_SUCCESS;
}

bool CX_MSGERROR::CheckArguments() { return OneNumber(*this, m_level) && m_level >= 0; }

int CX_MSGERROR::Execute(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    MakeIconVisible(owner);
    context.SetMessageLevel(m_level);
    return RESULT_SUCCESS;
}
