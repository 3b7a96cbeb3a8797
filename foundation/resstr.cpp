/*
 * Fills strings from string-table entries, raw resource bytes and FormatMessage. The formatting
 * helpers first load their entry as an ARESSTR and then apply the arguments to it. The FmtString
 * constructors differ only in what they pass to FormatWith, which frees the buffer that Windows
 * allocates.
 */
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
    // The bytes need not end in a null, so the length stops at the first null or at the resource's
    // size.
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
    // An empty text doubles as the mark for not loaded, so a missing entry is looked up again at
    // each call.
    if (m_text.IsEmpty())
        m_text.LoadString(m_id);
    return m_text;
}

FmtString::FmtString()
{
    FormatWith(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, GetLastError(), 0, nullptr, false, 0);
}

FmtString::FmtString(DWORD messageId, DWORD language)
{
    FormatWith(FORMAT_MESSAGE_FROM_SYSTEM, nullptr, messageId, language, nullptr, false, 0);
}

FmtString::FmtString(DWORD messageId, HMODULE module, void* arguments, bool argumentArray, DWORD width,
                     DWORD language)
{
    FormatWith(FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM, module, messageId, language,
               arguments, argumentArray, width);
}

FmtString::FmtString(LPCSTR text, void* arguments, bool argumentArray, DWORD width)
{
    FormatWith(FORMAT_MESSAGE_FROM_STRING, text, 0, 0, arguments, argumentArray, width);
}

// Without arguments the inserts must not be expanded: FormatMessage would
// read arguments that were never passed.
void FmtString::FormatWith(DWORD flags, LPCVOID source, DWORD messageId, DWORD language, void* arguments,
                           bool argumentArray, DWORD width)
{
    // The line width travels in the low eight bits of the flags; the mask keeps a larger one out
    // of the other flag bits, so 300 becomes 44.
    flags |= FORMAT_MESSAGE_ALLOCATE_BUFFER | (width & FORMAT_MESSAGE_MAX_WIDTH_MASK);
    if (!arguments)
        flags |= FORMAT_MESSAGE_IGNORE_INSERTS;
    else if (argumentArray)
        flags |= FORMAT_MESSAGE_ARGUMENT_ARRAY;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the buffer argument is the address of this pointer,
    // hence the cast.
    LPSTR message = nullptr;
    if (FormatMessageA(flags, source, messageId, language, reinterpret_cast<LPSTR>(&message), 0,
                       static_cast<va_list*>(arguments)) && message)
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

STR FormatResStrFor(UINT id, LCID locale, ...)
{
    va_list args;
    va_start(args, locale);
    STR text = STR::FormatLocaleV(ARESSTR(id), locale, args);
    va_end(args);
    return text;
}
