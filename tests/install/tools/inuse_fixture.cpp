// Test-only: a DLL with nothing in it, loaded by hold_file.exe so that the
// file is in use while a test replaces it.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE, DWORD, LPVOID)
{
    return TRUE;
}
