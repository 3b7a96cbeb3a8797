// CString: the ANSI, multibyte-aware string class of the class library,
// built over a std::basic_string. Copies are by value. "Multibyte-aware" follows the
// C run-time's multibyte code page (_setmbcp): a lead byte and its trail byte
// are one character for every search, trim and case operation.
#ifndef MFC_AFXSTRING_H
#define MFC_AFXSTRING_H

#include "mfc/afxfixedalloc.h"

#include <windows.h>
#include <mbctype.h>

#include <cstddef>
#include <cstdarg>
#include <string>

class CString {
public:
    CString() = default;
    CString(const CString&) = default;
    CString(CString&&) = default;
    CString(LPCSTR text);                 // null gives the empty text
    CString(LPCSTR text, int length);     // the first length bytes
    CString(char ch, int repeat = 1);

    CString& operator=(const CString&) = default;
    CString& operator=(CString&&) = default;
    CString& operator=(LPCSTR text);
    CString& operator=(char ch);

    // Size and access.
    int GetLength() const { return static_cast<int>(m_text.size()); }
    bool IsEmpty() const { return m_text.empty(); }
    void Empty() { m_text.clear(); }
    char GetAt(int index) const { return m_text[index]; }
    char operator[](int index) const { return m_text[index]; }
    void SetAt(int index, char ch) { m_text[index] = ch; }
    operator LPCSTR() const { return m_text.c_str(); }

    // Concatenation.
    CString& operator+=(const CString& text);
    CString& operator+=(LPCSTR text);
    CString& operator+=(char ch);
    friend CString operator+(const CString& a, const CString& b);
    friend CString operator+(const CString& a, LPCSTR b);
    friend CString operator+(LPCSTR a, const CString& b);
    friend CString operator+(const CString& a, char b);

    // Comparison: _mbscmp and _mbsicmp rules.
    int Compare(LPCSTR text) const;
    int CompareNoCase(LPCSTR text) const;

    // Extraction; out-of-range arguments are clamped.
    CString Mid(int first) const;
    CString Mid(int first, int count) const;
    CString Left(int count) const;
    CString Right(int count) const;

    // Case and white space (multibyte rules).
    void MakeUpper();
    void MakeLower();
    void TrimLeft();
    void TrimRight();

    // Searching; -1 when absent. A single-byte character never matches a trail byte.
    int Find(char ch, int start = 0) const;
    int Find(LPCSTR sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(LPCSTR chars) const;

    // Editing; each returns the new length.
    int Insert(int index, char ch);
    int Insert(int index, LPCSTR text);
    int Delete(int index, int count = 1);
    int Replace(char from, char to);       // returns the number replaced

    // printf-style formatting into the text.
    void Format(LPCSTR format, ...);
    void FormatV(LPCSTR format, va_list args);

    // Direct buffer access: GetBuffer gives room for at least minLength bytes
    // plus the terminator; ReleaseBuffer(-1) takes the length up to the first NUL.
    LPSTR GetBuffer(int minLength);
    LPSTR GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // A string-table entry of the resource module; false (and an empty text)
    // when the entry is missing or empty.
    BOOL LoadString(UINT id);

private:
    // Texts too long for the string's own buffer are mostly paths and names
    // a little longer than it: small blocks.
    typedef std::basic_string<char, std::char_traits<char>, SMALLBLOCKALLOCATOR<char>> CHARS;

    CHARS m_text;
};

// Multibyte helpers shared by the string classes, inline as every loop over
// a text's characters calls them. No code page has a lead byte below 0x80;
// ASCII is answered without the library call, which costs much more than
// the test, and text is mostly ASCII.
inline bool AfxIsLeadByte(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return byte >= 0x80 && _ismbblead(byte) != 0;
}
// Bytes taken by the character at text[index]: 2 for a lead byte followed by a
// trail byte, else 1 (a lead byte facing the terminator counts as one byte).
inline int AfxCharSize(LPCSTR text, int index)
{
    return AfxIsLeadByte(text[index]) && text[index + 1] != '\0' ? 2 : 1;
}

// The module whose string table LoadString reads: by default the module that
// holds this code (the program, or the DLL it is linked into).
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);

#endif
