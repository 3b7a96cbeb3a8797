/* A DLL with an unregistration entry, for the clean-up of old servers. The
   entry leaves a marker file beside the DLL ("<its path>.unregistered"), so
   that a test can tell it was called. */
#include <windows.h>

HRESULT WINAPI DllUnregisterServer(void);

__declspec(dllexport) HRESULT WINAPI DllUnregisterServer(void)
{
    HMODULE self = NULL;
    char path[MAX_PATH + 16];
    if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            (LPCSTR)&DllUnregisterServer, &self) ||
        !GetModuleFileNameA(self, path, MAX_PATH))
        return E_FAIL;
    lstrcatA(path, ".unregistered");
    HANDLE marker = CreateFileA(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (marker == INVALID_HANDLE_VALUE)
        return E_FAIL;
    CloseHandle(marker);
    return S_OK;
}
