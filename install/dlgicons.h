// The install dialogs' icons: resource "A" in large and small size.
#ifndef INSTALL_DLGICONS_H
#define INSTALL_DLGICONS_H

#include <windows.h>

// Nothing when the program carries no icon "A".
void SetInstallDialogIcons(HWND dialog);

#endif
