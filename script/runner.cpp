/*
 * Settles how a command line is treated (comment, flow, run, skipped or unknown), logs it,
 * executes it where due and hands back its result. The kind is fixed before the line executes, and
 * logging, "LASTERROR" and the error box all go by it. Executing PlayScript leads back into
 * RunScriptLine one script deeper, so these functions are re-entered, with SCRIPTCONTEXT as the
 * state that the levels share.
 */
#include "script/runner.h"

#include "foundation/app.h"
#include "foundation/logfile.h"
#include "foundation/msgbox.h"
#include "foundation/resstr.h"
#include "script/cmdline.h"
#include "script/cmdowner.h"
#include "script/cmdyield.h"
#include "script/keywords.h"
#include "script/results.h"
#include "script/scriptctx.h"

namespace {

constexpr int TOKEN_RUN = 51;

// How a line is logged; LOGKIND_ values but for the comment.
enum : int {
    LINE_COMMENT = 0,
    LINE_FLOW = LOGKIND_COMMENT,
    LINE_RUN = LOGKIND_RUN,
    LINE_SKIPPED = LOGKIND_SKIPPED,
    LINE_UNKNOWN = LOGKIND_UNKNOWN,
};

// The order of the tests matters: flow lines are recognised before the if-state is asked, so they
// still execute inside a skipped branch and can end the skipping.
int LineKind(const CMDCOMP& main, const SCRIPTCONTEXT& context)
{
    if (main.GetId() == TOKEN_BLANK || main.GetId() == TOKEN_REM)
        return LINE_COMMENT;
    if (main.IsFlowLine())
        return LINE_FLOW;
    return context.CurrentIfState() == CMDSCRIPT::IF_RUNNING ? LINE_RUN : LINE_SKIPPED;
}

bool AllowsCommandLine()
{
    const APP* app = GetApp();
    return !app || app->AllowsCommandLine();
}

void ShowErrorBox(CMDOWNER* owner, const STR& written, const STR& interpretation, int result)
{
    // The interpretation is shown as well only when it differs from the written text by more than
    // case.
    STR text = written.IsEmpty() || CompareTextNoCase(interpretation, written) == 0
                   ? STR(FORMATRESSTR(IDS_LINE, static_cast<LPCSTR>(written)))
                   : STR(FORMATRESSTR(IDS_LINE_INTERPRETED, static_cast<LPCSTR>(written),
                                      static_cast<LPCSTR>(interpretation)));
    text += "\n\n\n";
    text += ResultText(result);
    WarningBox(OwnerWindow(owner), text);
}

int Finish(int result)
{
    if (result != RESULT_SUCCESS)
        LogMessage(ResultTextId(result), false);
    return result;
}

}  // namespace

int RunScriptLine(CMDOWNER* owner, LPCSTR text, SCRIPTCONTEXT& context)
{
    CMDLINE line(text, context.GetScriptDepth() > 0, true);
    return RunCommandLine(line, owner, text, context);
}

int RunCommandLine(CMDLINE& line, CMDOWNER* owner, LPCSTR written, SCRIPTCONTEXT& context)
{
    if (!CommandLayerContinue())
        return Finish(RESULT_CANCELLED);
    int result = RESULT_INVALID_COMMAND;
    const STR writtenText(written ? written : "");
    const int depth = context.GetScriptDepth();
    CMDCOMP* main = line.GetMain();
    bool parsed = line.IsParsed() && main;
    // The policy is asked only at depth 0, not for lines inside a script. A refused line goes on
    // as LINE_UNKNOWN: it is logged and sets "LASTERROR" but does not execute.
    if (parsed && depth == 0 && main->NeedsPolicyCheck() && !AllowsCommandLine()) {
        result = RESULT_POLICY;
        parsed = false;
    }
    const int kind = parsed ? LineKind(*main, context) : LINE_UNKNOWN;
    const bool comment = kind == LINE_COMMENT;
    const bool noCommand = parsed && main->GetId() == TOKEN_GUI;

    SetLogIndent(depth);
    STR interpretation;
    if (!comment)
        BuildInterpretation(line, interpretation);
    if (!noCommand) {
        const CMDSCRIPT* script = context.CurrentScript();
        // Logged before Execute, so that the lines of a script played by this one follow it in the
        // log. Outside a script the line number is -1.
        LogLineAndExpansion(writtenText, comment ? nullptr : static_cast<LPCSTR>(interpretation),
                            script ? script->GetLineCounter() : -1, kind);
    }

    bool reportable = true;
    if (comment)
        result = RESULT_SUCCESS;
    else if (parsed) {
        result = kind == LINE_SKIPPED ? RESULT_SUCCESS : main->Execute(owner, context);
        reportable = main->ReportsErrors();
    }

    // Flow lines and skipped commands leave "LASTERROR" to the command before
    // them, so that an elseif sees what its if saw.
    const int mapped = MapResultForLevel(result);
    if (kind == LINE_RUN || kind == LINE_UNKNOWN) {
        SetEnvironmentVariableA("LASTERROR", STR(mapped));
        // The level is compared with the mapped code, while the box names the unmapped one: with
        // MessageError 3 a result of 22 maps to 2 and shows no box.
        if (reportable && result != RESULT_SUCCESS && mapped >= context.GetMessageLevel() && !noCommand
            && !HasPromptSwitch(interpretation))
            ShowErrorBox(owner, writtenText, interpretation, result);
    }
    // A restart asked for inside a script waits until the outermost line has ended, so the
    // script's remaining lines still run.
    if (depth == 0)
        context.CarryOutRestart(OwnerWindow(owner));
    return Finish(result);
}

void BuildInterpretation(const CMDLINE& line, STR& text)
{
    text.Empty();
    const CMDCOMP* main = line.GetMain();
    if (!main)
        return;
    STRARRAY pieces;
    // Run has taken over the words of Wait or Continue, so the keywords come from the components
    // and the words from Run alone.
    if (main->GetId() == TOKEN_RUN) {
        for (unsigned i = 0; i < line.size(); ++i)
            pieces.Add(KeywordText(line.GetAt(i)->GetId()));
        for (unsigned i = 0; i < main->size(); ++i)
            pieces.Add(*main->GetAt(i));
    } else {
        for (unsigned i = 0; i < line.size(); ++i) {
            STR description;
            line.GetAt(i)->Describe(description);
            pieces.Add(description);
        }
    }
    pieces.Join(text, " ");
}
