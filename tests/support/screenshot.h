// Saves what a window shows on the screen as a PNG file, so that a person
// can look at a dialog the tests opened.
#ifndef TESTS_SUPPORT_SCREENSHOT_H
#define TESTS_SUPPORT_SCREENSHOT_H

#include <windows.h>

// The window's rectangle as the screen shows it; false when it could not be
// read or written.
bool SaveWindowPng(HWND window, LPCSTR path);

#endif
