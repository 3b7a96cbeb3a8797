// The small library the client install tests install in place of the
// family's shell extension. Its register and unregister entries append "R"
// and "U" to the value "Calls" of the key
// HKEY_LOCAL_MACHINE\Software\ClientInstallFixture, so that a test reads
// from outside which of them ran and in what order.
#include <windows.h>

#include <string>

namespace {

void AppendCall(const char* call)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, "Software\\ClientInstallFixture", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr)
        != ERROR_SUCCESS)
        return;
    char text[256] = "";
    DWORD size = sizeof text - 1;
    DWORD type = 0;
    if (RegQueryValueExA(key, "Calls", nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS
        || type != REG_SZ)
        text[0] = '\0';
    text[sizeof text - 1] = '\0';
    const std::string calls = std::string(text) + call;
    RegSetValueExA(key, "Calls", 0, REG_SZ, reinterpret_cast<const BYTE*>(calls.c_str()),
                   static_cast<DWORD>(calls.size() + 1));
    RegCloseKey(key);
}

} // namespace

extern "C" HRESULT WINAPI DllRegisterServer()
{
    AppendCall("R");
    return S_OK;
}

extern "C" HRESULT WINAPI DllUnregisterServer()
{
    AppendCall("U");
    return S_OK;
}
