/*
 * Sends message boxes through ShowMessageBox, which settles the owner and the foreground flag and
 * then calls the installed sink or MessageBoxA. The helpers on top of it differ in caption, icon
 * and default button, and in how they turn the pressed button into a result. Those that take a
 * string-table id format the entry first and fall back to a numbered error box when it is missing.
 */
#include "foundation/msgbox.h"

#include "foundation/resids.h"
#include "foundation/resstr.h"
#include "mfc/afxapp.h"

namespace {

MESSAGEBOXSINK g_sink = nullptr;

HWND UsableOwner(HWND owner)
{
    if (!owner || !IsWindow(owner) || !IsWindowVisible(owner) || IsIconic(owner))
        return nullptr;
    return owner;
}

// The entry used as a printf format; false when the entry is missing.
bool FormatEntry(UINT id, va_list args, STR& text)
{
    // The caller starts and ends args, and their types must match the format specifiers in the
    // entry. An empty entry counts as missing.
    ARESSTR format(id);
    if (format.IsEmpty())
        return false;
    text.FormatV(format, args);
    return true;
}

} // namespace

MESSAGEBOXSINK SetMessageBoxSink(MESSAGEBOXSINK sink)
{
    MESSAGEBOXSINK previous = g_sink;
    g_sink = sink;
    return previous;
}

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    owner = UsableOwner(owner);
    if (owner)
        SetForegroundWindow(owner);
    else
        type |= MB_SETFOREGROUND;
    // The sink gets the owner and flags already settled, exactly as MessageBoxA would.
    if (g_sink)
        return g_sink(owner, text, caption, type);
    return MessageBoxA(owner, text, caption, type);
}

int AppMessageBox(HWND owner, LPCSTR text, UINT type)
{
    LPCSTR name = AfxGetAppName();
    if (name && *name)
        return ShowMessageBox(owner, text, name, type);
    // The temporary string lives until the call returns, so its text stays valid while the box is
    // open.
    return ShowMessageBox(owner, text, ARESSTR(IDS_INFORMATION), type);
}

bool InfoBox(HWND owner, LPCSTR text)
{
    AppMessageBox(owner, text, MB_ICONINFORMATION);
    return true;
}

bool WarningBox(HWND owner, LPCSTR text)
{
    ShowMessageBox(owner, text, nullptr, MB_ICONWARNING);
    return false;
}

void ErrorCodeBox(HWND owner, UINT number)
{
    STR text;
    // Built from a literal, so this fallback works when the string table has no entry.
    text.Format("Error %u occurred.", number);
    WarningBox(owner, text);
}

bool WarningBoxRes(HWND owner, UINT id, ...)
{
    va_list args;
    va_start(args, id);
    STR text;
    const bool found = FormatEntry(id, args, text);
    va_end(args);
    if (!found) {
        ErrorCodeBox(owner, id);
        return false;
    }
    return WarningBox(owner, text);
}

int QuestionBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    const ARESSTR verify(IDS_VERIFY);
    return ShowMessageBox(owner, text, caption ? caption : static_cast<LPCSTR>(verify), type | MB_ICONQUESTION);
}

// The format arguments come after caption, so a caption, even a null one, must be passed before
// them.
int QuestionBoxRes(HWND owner, UINT id, UINT type, LPCSTR caption, ...)
{
    va_list args;
    va_start(args, caption);
    STR text;
    const bool found = FormatEntry(id, args, text);
    va_end(args);
    if (!found) {
        ErrorCodeBox(owner, id);
        return IDCANCEL;
    }
    return QuestionBox(owner, text, caption, type);
}

int AskQuestion(HWND owner, LPCSTR text, UINT buttons, bool firstButtonDefault)
{
    return AppMessageBox(owner, text, buttons | MB_ICONQUESTION | (firstButtonDefault ? 0 : MB_DEFBUTTON2));
}

bool AskExpectedAnswer(HWND owner, LPCSTR text, UINT buttons, int expected, bool firstButtonDefault)
{
    // MessageBoxA returns 0 when it fails, which equals no button, so a box that could not be
    // shown counts as a refusal.
    return AskQuestion(owner, text, buttons, firstButtonDefault) == expected;
}

bool AskYesNo(HWND owner, LPCSTR text, bool firstButtonDefault)
{
    return AskExpectedAnswer(owner, text, MB_YESNO, IDYES, firstButtonDefault);
}

int AskYesNoCancel(HWND owner, LPCSTR text) { return AskQuestion(owner, text, MB_YESNOCANCEL, true); }

bool AskOkCancel(HWND owner, LPCSTR text) { return AskExpectedAnswer(owner, text, MB_OKCANCEL, IDOK, true); }

bool AskYesNoText(HWND owner, LPCSTR text) { return AskYesNo(owner, text, true); }

bool ShowNotImplemented(HWND owner)
{
    InfoBox(owner, ARESSTR(IDS_NOT_IMPLEMENTED));
    return false;
}

bool ShowNoAction(HWND owner) { return WarningBoxRes(owner, IDS_NO_ACTION); }
