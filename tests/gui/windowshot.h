// Screenshots of windows for a person to look at: the window's screen area
// copied from the display and written as a PNG file.
#ifndef TESTS_GUI_WINDOWSHOT_H
#define TESTS_GUI_WINDOWSHOT_H

#include <windows.h>

// Saves what the screen shows of window to path (folders are made); false
// when it cannot be read or written.
bool SaveWindowAsPng(HWND window, const char* path);

#endif
