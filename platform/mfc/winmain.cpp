// The entry point of every GUI program built on the application object. It
// lives in its own file so that only programs that need it link it.
#include "mfc/afxwin.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    return AfxWinMain(instance, previous, commandLine, show);
}
