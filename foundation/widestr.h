// Wide copies of ANSI texts for the wide system calls.
#ifndef FOUNDATION_WIDESTR_H
#define FOUNDATION_WIDESTR_H

#include <windows.h>

// A new wide copy (ANSI code page) of the first byteCount bytes of text, or of
// all of it for -1; null for a null or empty text. The caller delete[]s it.
WCHAR* ToWide(LPCSTR text, int byteCount = -1);

// Owns one wide copy, or none.
class WIDESTR {
public:
    explicit WIDESTR(LPCSTR text, int byteCount = -1) : m_text(ToWide(text, byteCount)) {}
    ~WIDESTR() { delete[] m_text; }
    WIDESTR(const WIDESTR&) = delete;
    WIDESTR& operator=(const WIDESTR&) = delete;

    // The copy, or an empty wide text when there is none.
    LPCWSTR Get() const { return m_text ? m_text : L""; }

private:
    WCHAR* m_text;
};

#endif
