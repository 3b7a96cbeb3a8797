#include "foundation/resstr.h"

#include <cstring>

BASERESSTR::BASERESSTR(HMODULE module, UINT id, LPCSTR type) : m_module(module)
{
    if (type == RT_STRING) {
        LoadString(id);
        return;
    }
    HRSRC info = FindResourceA(module, RESID(id).Get(), type);
    HGLOBAL data = info ? LoadResource(module, info) : nullptr;
    LPCSTR bytes = data ? static_cast<LPCSTR>(LockResource(data)) : nullptr;
    if (bytes)
        SetText(CString(bytes, static_cast<int>(strnlen(bytes, SizeofResource(module, info)))));
}

FORMATRESSTR::FORMATRESSTR(UINT id, ...)
{
    ARESSTR format(id);
    if (format.IsEmpty())
        return;
    va_list args;
    va_start(args, id);
    FormatV(format, args);
    va_end(args);
}

const STR& LAZYRESSTR::Get()
{
    if (m_text.IsEmpty())
        m_text.LoadString(m_id);
    return m_text;
}

FmtString::FmtString()
{
    LPSTR message = nullptr;
    const DWORD flags = FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (FormatMessageA(flags, nullptr, GetLastError(), 0, reinterpret_cast<LPSTR>(&message), 0, nullptr) && message)
        SetText(message);
    if (message)
        LocalFree(message);
}

STR FormatResStr(UINT id, ...)
{
    va_list args;
    va_start(args, id);
    STR text = STR::FormatLocaleV(ARESSTR(id), LOCALE_USER_DEFAULT, args);
    va_end(args);
    return text;
}
