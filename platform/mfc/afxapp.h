// The application's name as the class library keeps it: set by the
// application object when it starts, null while there is none (a DLL).
#ifndef MFC_AFXAPP_H
#define MFC_AFXAPP_H

#include <windows.h>

LPCSTR AfxGetAppName();
// Called by the application object; null clears the name.
void AfxSetAppName(LPCSTR name);

#endif
