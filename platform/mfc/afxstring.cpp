/*
 * Implements a string whose lengths and indexes count bytes, while its searches and TrimRight step
 * by whole characters through AfxCharSize. Such a walk must begin on a character boundary, or it
 * takes a trail byte for a character of its own. Out-of-range positions are mostly clamped rather
 * than refused. Callers who write into the buffer directly take it with GetBuffer and settle the
 * length with ReleaseBuffer. LoadString reads from the module in g_resourceModule, which is shared
 * by the whole module and looked up on first use.
 */
#include "mfc/afxstring.h"

#include <mbctype.h>
#include <mbstring.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

const unsigned char* Bytes(LPCSTR text) { return reinterpret_cast<const unsigned char*>(text); }

HINSTANCE ModuleOfThisCode()
{
    HMODULE module = nullptr;
    // The address of this function identifies the module that contains it. The reference count is
    // left alone, so the handle must not be freed.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&ModuleOfThisCode), &module);
    return module;
}

HINSTANCE g_resourceModule = nullptr;

} // namespace

HINSTANCE AfxGetResourceHandle()
{
    if (!g_resourceModule)
        g_resourceModule = ModuleOfThisCode();
    return g_resourceModule;
}

// Setting null brings the default back, as the next AfxGetResourceHandle looks the module up
// again.
void AfxSetResourceHandle(HINSTANCE module) { g_resourceModule = module; }

CString::CString(LPCSTR text) : m_text(text ? text : "") {}

// Copies exactly length bytes, NULs included, so the caller must have that many readable. Null or
// a length below 1 gives the empty text.
CString::CString(LPCSTR text, int length) : m_text(text && length > 0 ? CHARS(text, size_t(length)) : CHARS()) {}

CString::CString(char ch, int repeat) : m_text(repeat > 0 ? repeat : 0, ch) {}

CString& CString::operator=(LPCSTR text)
{
    m_text = text ? text : "";
    return *this;
}

CString& CString::operator=(char ch)
{
    m_text.assign(1, ch);
    return *this;
}

CString& CString::operator+=(const CString& text)
{
    m_text += text.m_text;
    return *this;
}

CString& CString::operator+=(LPCSTR text)
{
    if (text)
        m_text += text;
    return *this;
}

CString& CString::operator+=(char ch)
{
    m_text += ch;
    return *this;
}

// Each of the four appends to a copy of its left operand, so the operands stay unchanged and null
// adds nothing.
CString operator+(const CString& a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, LPCSTR b) { return CString(a) += b; }
CString operator+(LPCSTR a, const CString& b) { return CString(a) += b; }
CString operator+(const CString& a, char b) { return CString(a) += b; }

// Both sides are compared as C texts, so bytes after an embedded NUL do not count, and null equals
// the empty text.
int CString::Compare(LPCSTR text) const { return _mbscmp(Bytes(m_text.c_str()), Bytes(text ? text : "")); }

int CString::CompareNoCase(LPCSTR text) const { return _mbsicmp(Bytes(m_text.c_str()), Bytes(text ? text : "")); }

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int count) const
{
    // A negative first moves to 0 without shortening count: Mid(-2, 3) gives the first three
    // bytes.
    if (first < 0)
        first = 0;
    if (count < 0 || first >= GetLength())
        return CString();
    // Taken as a C text, the part ends at a NUL.
    const char* start = m_text.c_str() + first;
    // Bounds the scan by what is left: for "abcdef", Mid(4, 10) has a rest of 2 and gives "ef".
    const size_t rest = m_text.size() - size_t(first);
    return CString(start, int(strnlen(start, std::min(size_t(count), rest))));
}

CString CString::Left(int count) const { return Mid(0, count); }

CString CString::Right(int count) const
{
    if (count <= 0)
        return CString();
    // The whole text is copied as it is, embedded NULs included, whereas the Mid below ends at the
    // first one.
    if (count >= GetLength())
        return *this;
    return Mid(GetLength() - count);
}

void CString::MakeUpper()
{
    if (!m_text.empty())
        _mbsupr(reinterpret_cast<unsigned char*>(&m_text[0]));
}

void CString::MakeLower()
{
    if (!m_text.empty())
        _mbslwr(reinterpret_cast<unsigned char*>(&m_text[0]));
}

void CString::TrimLeft()
{
    int i = 0;
    // The cast keeps bytes from 0x80 up from reaching isspace as negative values, for which it is
    // undefined.
    while (i < GetLength() && isspace(static_cast<unsigned char>(m_text[i])))
        ++i;
    m_text.erase(0, i);
}

void CString::TrimRight()
{
    // Walk forward so that a trail byte is never taken for white space.
    int keep = 0;
    for (int i = 0; i < GetLength();) {
        int size = AfxCharSize(m_text.c_str(), i);
        // keep is the end of the last character that is not white space: "ab  " leaves it at 2. A
        // text of white space alone leaves it at 0 and is emptied.
        if (size == 2 || !isspace(static_cast<unsigned char>(m_text[i])))
            keep = i + size;
        i += size;
    }
    m_text.erase(keep);
}

int CString::Find(char ch, int start) const
{
    // A negative start searches from the beginning here, while the text overload answers -1 for
    // it.
    for (int i = start < 0 ? 0 : start; i < GetLength(); i += AfxCharSize(m_text.c_str(), i)) {
        if (m_text[i] == ch)
            return i;
    }
    return -1;
}

int CString::Find(LPCSTR sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    const int subLength = static_cast<int>(strlen(sub));
    // Stepping by character lets a match begin only at a character's first byte. An empty sub
    // matches at start at once, even when start equals the length.
    for (int i = start; i + subLength <= GetLength(); i += AfxCharSize(m_text.c_str(), i)) {
        if (m_text.compare(i, subLength, sub) == 0)
            return i;
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    int found = -1;
    // Walks forward and remembers the last hit, since going backwards cannot tell a trail byte
    // from a single-byte character.
    for (int i = 0; i < GetLength(); i += AfxCharSize(m_text.c_str(), i)) {
        if (m_text[i] == ch)
            found = i;
    }
    return found;
}

int CString::FindOneOf(LPCSTR chars) const
{
    for (int i = 0; i < GetLength(); i += AfxCharSize(m_text.c_str(), i)) {
        // strchr also finds the terminator of chars, so an embedded NUL would match without the
        // test for it. Double-byte characters are passed over.
        if (AfxCharSize(m_text.c_str(), i) == 1 && m_text[i] != '\0' && strchr(chars, m_text[i]))
            return i;
    }
    return -1;
}

int CString::Insert(int index, char ch) { return Insert(index, CString(ch)); }

int CString::Insert(int index, LPCSTR text)
{
    if (index < 0)
        index = 0;
    if (index > GetLength())
        index = GetLength();
    if (text)
        m_text.insert(index, text);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    if (index < 0)
        index = 0;
    // erase cuts count to what is left, so an overlong count removes the rest of the text.
    if (count > 0 && index < GetLength())
        m_text.erase(index, count);
    return GetLength();
}

int CString::Replace(char from, char to)
{
    int replaced = 0;
    for (int i = 0; i < GetLength(); i += AfxCharSize(m_text.c_str(), i)) {
        // The size test keeps a lead byte equal to from in place; replacing it would tear its
        // pair.
        if (m_text[i] == from && AfxCharSize(m_text.c_str(), i) == 1) {
            m_text[i] = to;
            ++replaced;
        }
    }
    return replaced;
}

void CString::Format(LPCSTR format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
}

void CString::FormatV(LPCSTR format, va_list args)
{
    va_list measure;
    // The measuring pass uses up its argument list, so it gets a copy and args stays fresh for the
    // second pass.
    va_copy(measure, args);
    int length = vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length < 0) {
        m_text.clear();
        return;
    }
    // Formatting beside the text lets an argument point into this string's own buffer. The extra
    // byte holds the terminator, which the assign below leaves out.
    std::vector<char> buffer(length + 1);
    vsnprintf(buffer.data(), buffer.size(), format, args);
    m_text.assign(buffer.data(), length);
}

LPSTR CString::GetBuffer(int minLength)
{
    // The text only grows here, and its length counts the NULs added until ReleaseBuffer cuts it.
    if (minLength > GetLength())
        m_text.resize(minLength);
    return &m_text[0];
}

LPSTR CString::GetBufferSetLength(int length)
{
    m_text.resize(length < 0 ? 0 : length);
    return &m_text[0];
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        newLength = static_cast<int>(strlen(m_text.c_str()));
    m_text.resize(newLength);
}

// String tables are stored in blocks of 16 counted UTF-16 entries; reading the
// block directly takes an entry of any length.
BOOL CString::LoadString(UINT id)
{
    m_text.clear();
    HINSTANCE module = AfxGetResourceHandle();
    // Blocks are numbered from 1: id 1000 lies in block 1000 / 16 + 1 = 63, as entry 1000 & 15 =
    // 8.
    HRSRC info = FindResourceA(module, MAKEINTRESOURCEA((id >> 4) + 1), MAKEINTRESOURCEA(6) /* RT_STRING */);
    if (!info)
        return FALSE;
    HGLOBAL data = LoadResource(module, info);
    const WCHAR* entry = data ? static_cast<const WCHAR*>(LockResource(data)) : nullptr;
    if (!entry)
        return FALSE;
    const WCHAR* end = entry + SizeofResource(module, info) / sizeof(WCHAR);
    for (UINT i = 0; i < (id & 15); ++i) {
        if (entry >= end)
            return FALSE;
        // An entry is its count followed by that many characters; an unused one is a single 0 and
        // is passed by one step.
        entry += 1 + *entry;
    }
    // The position is tested before the count is read, and then the characters must end inside the
    // resource.
    if (entry >= end || *entry == 0 || entry + 1 + *entry > end)
        return FALSE;
    int wideLength = *entry;
    // The explicit length keeps a terminator out of the result, so length is exactly the bytes the
    // text needs.
    int length = WideCharToMultiByte(CP_ACP, 0, entry + 1, wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return FALSE;
    m_text.resize(length);
    WideCharToMultiByte(CP_ACP, 0, entry + 1, wideLength, &m_text[0], length, nullptr, nullptr);
    return TRUE;
}
