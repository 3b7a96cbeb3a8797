// Message boxes. Every box of the system ends in ShowMessageBox, which decides
// the owner; tests replace the real box with a sink. Captions: the
// application's name, else "Information"; questions default to "Verify".
#ifndef FOUNDATION_MSGBOX_H
#define FOUNDATION_MSGBOX_H

#include <windows.h>

// Receives every box instead of MessageBoxA; returns the button "pressed".
// owner is the owner ShowMessageBox chose (null for none).
typedef int (*MESSAGEBOXSINK)(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Installs sink (null restores the real boxes); returns the previous one.
MESSAGEBOXSINK SetMessageBoxSink(MESSAGEBOXSINK sink);

// Shows a box owned by owner when it is a visible, not minimised window
// (brought to the foreground first); otherwise unowned, in the foreground.
// Returns the button pressed.
int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Captioned with the application's name, else "Information".
int AppMessageBox(HWND owner, LPCSTR text, UINT type);
// An information box; returns true.
bool InfoBox(HWND owner, LPCSTR text);
// A warning with the system's default caption; returns false.
bool WarningBox(HWND owner, LPCSTR text);
// "Error %u occurred." as a warning.
void ErrorCodeBox(HWND owner, UINT number);
// The string-table entry used as printf format, as a warning (ErrorCodeBox of
// the number when the entry is missing); returns false.
bool WarningBoxRes(HWND owner, UINT id, ...);
// A question captioned caption, or "Verify" when null; returns the button.
int QuestionBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// As QuestionBox with the entry used as format; a missing entry shows
// ErrorCodeBox and answers IDCANCEL.
int QuestionBoxRes(HWND owner, UINT id, UINT type, LPCSTR caption, ...);
// A question with the given buttons; the second button is the default unless
// firstButtonDefault. Returns the button.
int AskQuestion(HWND owner, LPCSTR text, UINT buttons, bool firstButtonDefault);
bool AskExpectedAnswer(HWND owner, LPCSTR text, UINT buttons, int expected, bool firstButtonDefault);
bool AskYesNo(HWND owner, LPCSTR text, bool firstButtonDefault);
int AskYesNoCancel(HWND owner, LPCSTR text);
// OK/Cancel, OK the default; true for OK.
bool AskOkCancel(HWND owner, LPCSTR text);
// Yes/No, Yes the default; true for Yes.
bool AskYesNoText(HWND owner, LPCSTR text);
// The information box "Not Implemented"; returns false.
bool ShowNotImplemented(HWND owner);
// The warning "Don't know what action to perform."; returns false.
bool ShowNoAction(HWND owner);

#endif
