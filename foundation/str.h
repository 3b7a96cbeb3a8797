// STR: the text type of the whole system. A CString with a virtual destructor
// and the engine's own operations; never null-texted. Every operation is
// multibyte-aware: a lead byte and its trail byte are one character. When
// memory runs out, an operation that grows the text throws std::bad_alloc.
#ifndef FOUNDATION_STR_H
#define FOUNDATION_STR_H

#include "mfc/afxstring.h"

#include <cstddef>

class STR;

// Program-wide case switch: off, so every STR comparison ignores case
// (_mbsicmp rules); on, comparisons are exact (_mbscmp rules).
extern bool g_caseSensitiveStrings;

// Called when an environment variable is empty: may set value from name.
typedef void (*ENVRESOLVER)(LPCSTR name, STR& value);

// The value of the environment variable name; when it is empty, resolver
// (when given) may supply one. Empty for a null or empty name.
STR EnvironmentValue(LPCSTR name, ENVRESOLVER resolver);

class STR : public CString {
public:
    STR() = default;
    STR(const STR&) = default;
    STR(STR&&) = default;
    STR(const CString& text) : CString(text) {}
    STR(LPCSTR text) : CString(text) {}
    // The UTF-16 text in the ANSI code page; empty for a null or empty text.
    explicit STR(LPCWSTR text);
    explicit STR(int value);             // "%d"
    explicit STR(long value);            // "%ld"
    explicit STR(unsigned long value);   // "%lu"
    explicit STR(float value);           // "%1.2f"
    // Characters from start; count -1 or past the end takes the rest; a start
    // at or past the end, or count 0, gives "".
    STR(const STR& source, int start, int count);
    // Offset -1 gives ""; else the text from offset, length -1 meaning to the NUL.
    STR(LPCSTR text, int offset, int length);
    virtual ~STR() = default;

    STR& operator=(const STR&) = default;
    STR& operator=(STR&&) = default;
    STR& operator=(const CString& text)
    {
        CString::operator=(text);
        return *this;
    }
    STR& operator=(LPCSTR text)
    {
        CString::operator=(text);
        return *this;
    }

    // Comparison under the program-wide case switch.
    int Compare(LPCSTR text) const;

    STR& SetText(LPCSTR text);
    STR& Trim();
    STR& RemoveTrailingChar(char ch);
    STR& RemoveLeadingChar(char ch);
    STR& RemoveLastChar();
    // Appends ch unless it is NUL, the text is empty or already ends with it.
    STR& EnsureTrailingChar(char ch);
    // The last character (its lead byte for a double-byte one), 0 when empty.
    char LastChar() const;
    LPCSTR LastCharPtr() const;   // null when empty
    STR& ReplaceAt(int index, int count, LPCSTR text);
    // Every occurrence of from, ignoring case, left to right; inserted text is
    // never rescanned. An empty from replaces nothing. Returns the count.
    int ReplaceAll(LPCSTR from, LPCSTR to);
    int ReplaceChar(char from, char to);
    // Every occurrence of from found by Find (case and whole-word rules as
    // given) at or after start, scanning on after each inserted text; an empty
    // from replaces nothing. Returns the count.
    int ReplaceEvery(LPCSTR from, LPCSTR to, bool caseSensitive, bool wholeWord, int start);
    // Drops the last (first) character once when it is one of the characters
    // of set; a double-byte character is never dropped.
    STR& RemoveTrailingAny(LPCSTR set);
    STR& RemoveLeadingAny(LPCSTR set);
    // The last character's code (lead byte * 256 + trail byte for a
    // double-byte one), 0 when empty.
    unsigned LastCharCode() const;
    // Appends "(text)", after a blank unless this text is empty.
    STR& AppendParenthesized(LPCSTR text);
    // Keeps the first count bytes (all of them when count is larger; none for
    // a count of 0 or below).
    STR& KeepLeft(int count);
    // Two lower-case hexadecimal digits per byte, no separators.
    STR& FromBytesHex(const BYTE* bytes, DWORD count);
    // The number in upper-case hexadecimal ("%X").
    STR& FormatHex(DWORD number);
    using CString::Find;
    // Index of text within this text at or after start, -1 when absent.
    int Find(LPCSTR text, bool caseSensitive, bool wholeWord, int start, int length) const;
    int FindBackslash(int start = 0) const;
    STR& Truncate(int position);
    // When longer than n and n > 2: cut to n-3 characters plus "...".
    STR& Ellipsize(int n);
    STR& AppendEllipsis();
    STR& Prepend(LPCSTR text);
    STR& PrependChar(char ch);
    STR& Quote();
    STR& QuoteIfNeeded();
    // Appends a path part with one backslash between (never doubling one).
    STR& AppendPathPart(LPCSTR part);
    // Appends an extension as file names take it.
    STR& AppendExtension(LPCSTR extension);
    STR& CapitalizeWords();
    bool IsPrintable() const;
    int LengthWithTerminator(bool countTerminator) const;
    // Replaces "%NAME%" by the environment variable NAME (upper-cased), asking
    // resolver for empty ones; unknown names and "%%" stay as they are.
    STR& ExpandVariables(ENVRESOLVER resolver = nullptr, int start = 0);

    // The positional template formatter: "%s0", "%d1", "%#2f3" and so on; see
    // the source for the placeholder forms. The arguments follow in index order.
    static STR FormatLocale(LPCSTR templ, LCID locale, ...);
    static STR FormatLocaleV(LPCSTR templ, LCID locale, va_list args);
};

// Text and STR in either order, through STR::Compare.
bool operator==(const STR& a, LPCSTR b);
bool operator!=(const STR& a, LPCSTR b);
bool operator<(const STR& a, LPCSTR b);
bool operator>(const STR& a, LPCSTR b);
bool operator<=(const STR& a, LPCSTR b);
bool operator>=(const STR& a, LPCSTR b);
bool operator==(LPCSTR a, const STR& b);
bool operator!=(LPCSTR a, const STR& b);
bool operator<(LPCSTR a, const STR& b);
bool operator>(LPCSTR a, const STR& b);
bool operator<=(LPCSTR a, const STR& b);
bool operator>=(LPCSTR a, const STR& b);

bool StrEqual(const STR& a, const STR& b);
bool StrNotEqual(const STR& a, const STR& b);
bool StrEqualsText(const STR& a, LPCSTR b);
bool StrDiffersText(const STR& a, LPCSTR b);
bool StrLess(const STR& a, const STR& b);
bool StrGreater(const STR& a, const STR& b);

// New heap copies that the caller releases with free(); a null text gives "".
// Null only when memory runs out.
char* DuplicateStr(const STR& text);
char* DuplicateText(LPCSTR text);
// Copies text (or "" for null) into buffer, cut to fit size bytes with its NUL.
void CopyTextOrEmpty(char* buffer, size_t size, LPCSTR text);

// a against b by the _mbsicmp rules (each character in lower case, double-
// byte characters by the code page): negative, 0 or positive. Null counts
// as "". A leading run of ASCII characters is compared here, as names
// mostly are ASCII and the library call is slow.
int CompareTextNoCase(LPCSTR a, LPCSTR b);

bool IsBlankChar(char ch);
bool IsPrintableChar(char ch);
char SwapCase(char ch);
// The upper case of a lower-case letter; any other character in lower case.
char ToggleCase(char ch);
// The code of the character at text (lead byte * 256 + trail byte for a
// double-byte one, 0 at the NUL); text moves past it, never past the NUL.
unsigned NextChar(LPCSTR& text);
bool CharsEqual(char a, char b, bool caseSensitive);
int NotFoundToZero(int index);

// Seconds as "h:mm:ss" with whole hours, "m:ss" with whole minutes, else ":ss".
void FormatSeconds(DWORD seconds, STR& out);
// Fields split at blanks and colons: "s", "m:s" or "h:m:s"; 0 for any other
// number of fields.
DWORD ParseSeconds(LPCSTR text);

// The positional template formatter (STR::FormatLocale) for the user's
// default locale.
STR FormatForUser(LPCSTR templ, ...);

// DOS-style wildcard compare of two texts ("*" ends the compare with a match,
// "?" matches one character), each read up to its byte limit (-1: no limit).
// 0 for a match, else a's upper-cased byte minus b's. Never reads past a NUL.
int WildcardCompare(LPCSTR a, LPCSTR b, int limitA = -1, int limitB = -1);

#endif
