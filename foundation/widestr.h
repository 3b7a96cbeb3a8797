// Wide copies of ANSI texts for the wide system calls.
#ifndef FOUNDATION_WIDESTR_H
#define FOUNDATION_WIDESTR_H

#include <windows.h>

#include <memory>

// A new wide copy (ANSI code page) of the first byteCount bytes of text, or of
// all of it for -1; null for a null or empty text or one that cannot be
// converted. Throws std::bad_alloc when memory runs out.
std::unique_ptr<WCHAR[]> ToWide(LPCSTR text, int byteCount = -1);

// Owns one wide copy, or none. Throws as ToWide.
class WIDESTR {
public:
    explicit WIDESTR(LPCSTR text, int byteCount = -1) : m_text(ToWide(text, byteCount)) {}
    WIDESTR(const WIDESTR&) = delete;
    WIDESTR& operator=(const WIDESTR&) = delete;

    // The copy, or an empty wide text when there is none.
    LPCWSTR Get() const { return m_text ? m_text.get() : L""; }

private:
    std::unique_ptr<WCHAR[]> m_text;
};

#endif
