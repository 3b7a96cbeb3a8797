// Message boxes. Every box of the system ends in ShowMessageBox, which decides
// the owner; tests replace the real box with a sink.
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

// A warning with the system's default caption; always returns false.
bool WarningBox(HWND owner, LPCSTR text);

#endif
