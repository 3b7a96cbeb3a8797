// Small operations on the controls of a dialog or property page that the
// dialog base and its data handlers share. A missing control is skipped.
#ifndef GUI_DLGCONTROLS_H
#define GUI_DLGCONTROLS_H

#include "foundation/str.h"

class CWnd;

// Enables or disables control id of dialog.
void EnableDialogControl(CWnd& dialog, int id, bool enable);
// The control's text; for a drop-down list combo box the text of the
// selected item ("" when none); "" for a missing control.
void GetDialogControlText(CWnd& dialog, int id, STR& text);
// Sets the control's text.
void SetDialogControlText(CWnd& dialog, int id, LPCSTR text);
// True for any state but unchecked.
bool IsDialogButtonChecked(CWnd& dialog, int id);
// Moves the focus to control id of dialog the way the Tab key does (an
// edit's text is selected).
void FocusDialogControl(CWnd& dialog, int id);
// A warning box owned by dialog.
void WarnDialogUser(CWnd& dialog, LPCSTR text);

// Help through the application object: false, with nothing shown, in a
// module without one (a DLL).
bool ShowAppHelp(HWND window, UINT command, ULONG_PTR data);

#endif
