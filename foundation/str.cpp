/*
 * Adds editing, searching, comparing and conversion to CString, for ANSI text in which a character
 * may take two bytes. Positions and lengths count bytes; loops that must respect characters step
 * by AfxCharSize, and the helpers for the last character rest on LastCharPtr. Methods returning
 * STR& change the text in place and return it, so calls can be chained. The comparison operators
 * and the StrEqual family go through STR::Compare, whose case rule is the global
 * g_caseSensitiveStrings; without it CompareTextNoCase does the work.
 */
#include "foundation/str.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mbstring.h>

// Shared by every STR comparison: a list sorted under one setting may be out of order under the
// other.
bool g_caseSensitiveStrings = false;

namespace {

// The cast matters: the ctype functions are undefined for the negative values a plain char can
// hold.
bool IsAlphaNumeric(char ch) { return isalnum(static_cast<unsigned char>(ch)) != 0; }

char UpperByte(char ch) { return static_cast<char>(toupper(static_cast<unsigned char>(ch))); }

} // namespace

STR::STR(int value) { Format("%d", value); }
STR::STR(long value) { Format("%ld", value); }
STR::STR(unsigned long value) { Format("%lu", value); }
STR::STR(float value) { Format("%1.2f", static_cast<double>(value)); }

STR::STR(LPCWSTR text)
{
    const int length = text ? lstrlenW(text) : 0;
    if (length == 0)
        return;
    // A character takes at most two bytes in an ANSI code page.
    const int size = 2 * length + 1;
    // The length excludes the terminator, so the output has none and ReleaseBuffer must be told
    // where the text ends. A failed conversion gives "".
    const int written = WideCharToMultiByte(CP_ACP, 0, text, length, GetBuffer(size), size, nullptr, nullptr);
    ReleaseBuffer(written > 0 ? written : 0);
}

STR::STR(const STR& source, int start, int count)
{
    if (start < 0 || start >= source.GetLength() || count == 0)
        return;
    // A negative count means the rest. Comparing with the remaining length avoids start + count,
    // which could overflow.
    if (count < 0 || count > source.GetLength() - start)
        count = source.GetLength() - start;
    CString::operator=(source.Mid(start, count));
}

STR::STR(LPCSTR text, int offset, int length)
{
    // Null text, or an offset outside it, gives ""; a negative length takes the rest.
    if (!text || offset < 0)
        return;
    const int available = static_cast<int>(strlen(text));
    if (offset >= available)
        return;
    if (length < 0 || length > available - offset)
        length = available - offset;
    CString::operator=(CString(text + offset, length));
}

int STR::Compare(LPCSTR text) const
{
    // CompareTextNoCase orders as CompareNoCase does, with a fast ASCII path.
    return g_caseSensitiveStrings ? CString::Compare(text) : CompareTextNoCase(*this, text);
}

STR& STR::SetText(LPCSTR text)
{
    CString::operator=(text);
    return *this;
}

STR& STR::Trim()
{
    TrimLeft();
    TrimRight();
    return *this;
}

LPCSTR STR::LastCharPtr() const
{
    LPCSTR text = *this;
    int last = -1;
    // The walk starts at the front because a trail byte can have the value of an ASCII character
    // such as the backslash, so the last byte alone does not tell where its character begins.
    for (int i = 0; i < GetLength(); i += AfxCharSize(text, i))
        last = i;
    return last < 0 ? nullptr : text + last;
}

// For a two-byte character this is its lead byte; for empty text it is '\0'.
char STR::LastChar() const
{
    LPCSTR last = LastCharPtr();
    return last ? *last : '\0';
}

STR& STR::RemoveLastChar()
{
    LPCSTR last = LastCharPtr();
    // Cutting at the start of the last character removes both bytes of a two-byte one.
    if (last)
        Truncate(static_cast<int>(last - static_cast<LPCSTR>(*this)));
    return *this;
}

STR& STR::RemoveTrailingChar(char ch)
{
    // One character at most is removed: "a\\" with two backslashes keeps one.
    if (!IsEmpty() && LastChar() == ch)
        RemoveLastChar();
    return *this;
}

STR& STR::RemoveLeadingChar(char ch)
{
    if (!IsEmpty() && GetAt(0) == ch)
        Delete(0, AfxCharSize(*this, 0));
    return *this;
}

STR& STR::EnsureTrailingChar(char ch)
{
    // Empty text stays empty, so a missing path does not turn into "\".
    if (ch != '\0' && !IsEmpty() && LastChar() != ch)
        *this += ch;
    return *this;
}

STR& STR::ReplaceAt(int index, int count, LPCSTR text)
{
    Delete(index, count);
    Insert(index, text);
    return *this;
}

int STR::ReplaceAll(LPCSTR from, LPCSTR to)
{
    const int fromLength = from ? static_cast<int>(strlen(from)) : 0;
    if (fromLength == 0)
        return 0;
    const int toLength = to ? static_cast<int>(strlen(to)) : 0;
    int replaced = 0;
    // Matches in either case. The search resumes behind the inserted text, so a replacement
    // containing from is not replaced again: "aa" with "a" to "ba" becomes "baa", then "baba", and
    // 2 is returned.
    for (int pos = Find(from, false, false, 0, fromLength); pos >= 0;
         pos = Find(from, false, false, pos + toLength, fromLength)) {
        ReplaceAt(pos, fromLength, to);
        ++replaced;
    }
    return replaced;
}

// Compares exactly, unlike ReplaceAll, which finds both cases.
int STR::ReplaceChar(char from, char to) { return Replace(from, to); }

int STR::ReplaceEvery(LPCSTR from, LPCSTR to, bool caseSensitive, bool wholeWord, int start)
{
    const int fromLength = from ? static_cast<int>(strlen(from)) : 0;
    if (fromLength == 0)
        return 0;
    const int toLength = to ? static_cast<int>(strlen(to)) : 0;
    int replaced = 0;
    // With wholeWord, the character before a match is read from the text as already replaced so
    // far.
    for (int pos = Find(from, caseSensitive, wholeWord, start, fromLength); pos >= 0;
         pos = Find(from, caseSensitive, wholeWord, pos + toLength, fromLength)) {
        ReplaceAt(pos, fromLength, to);
        ++replaced;
    }
    return replaced;
}

STR& STR::RemoveTrailingAny(LPCSTR set)
{
    LPCSTR last = LastCharPtr();
    // A two-byte character is left alone; its lead byte must not be looked up in set as a
    // character of its own.
    if (last && set && AfxCharSize(last, 0) == 1 && strchr(set, *last))
        RemoveLastChar();
    return *this;
}

STR& STR::RemoveLeadingAny(LPCSTR set)
{
    // Empty text is ruled out first, since strchr also finds '\0', at the end of set.
    if (!IsEmpty() && set && AfxCharSize(*this, 0) == 1 && strchr(set, GetAt(0)))
        Delete(0, 1);
    return *this;
}

unsigned STR::LastCharCode() const
{
    LPCSTR last = LastCharPtr();
    // NextChar moves only the local pointer. A two-byte character gives lead * 256 + trail.
    return last ? NextChar(last) : 0;
}

STR& STR::AppendParenthesized(LPCSTR text)
{
    // "Copy" with "2" becomes "Copy (2)"; empty text becomes "(2)" without the blank.
    if (!IsEmpty())
        *this += ' ';
    *this += '(';
    *this += text;
    *this += ')';
    return *this;
}

STR& STR::KeepLeft(int count)
{
    CString::operator=(Left(count < 0 ? 0 : count));
    return *this;
}

STR& STR::FromBytesHex(const BYTE* bytes, DWORD count)
{
    Empty();
    for (DWORD i = 0; bytes && i < count; ++i) {
        // Two digits and the terminator: the bytes 10 and 255 become "0aff".
        char pair[3];
        snprintf(pair, sizeof pair, "%02x", bytes[i]);
        *this += pair;
    }
    return *this;
}

STR& STR::FormatHex(DWORD number)
{
    Format("%lX", static_cast<unsigned long>(number));
    return *this;
}

// Finds the first character of text (or its other case), then compares the rest
// pairwise; with wholeWord, a match must not run into letters or digits on
// either side where the searched text itself begins or ends with one.
int STR::Find(LPCSTR text, bool caseSensitive, bool wholeWord, int start, int length) const
{
    if (!text)
        return -1;
    const int textLength = static_cast<int>(strlen(text));
    if (length < 0 || length > textLength)
        length = textLength;
    if (start < 0)
        start = 0;
    if (length == 0 || start >= GetLength())
        return -1;
    LPCSTR self = *this;
    const char first = text[0];
    const char other = caseSensitive ? first : SwapCase(first);
    // Stepping by whole characters keeps a match from starting at a trail byte.
    for (int pos = start; pos < GetLength(); pos += AfxCharSize(self, pos)) {
        if (self[pos] != first && self[pos] != other)
            continue;
        if (wholeWord && pos > 0 && IsAlphaNumeric(first) && IsAlphaNumeric(self[pos - 1]))
            continue;
        // Later positions have even less room, so the search can end here.
        if (pos + length > GetLength())
            return -1;
        int i = 1;
        while (i < length && CharsEqual(self[pos + i], text[i], caseSensitive))
            ++i;
        if (i < length)
            continue;
        // At the end of the text this reads the terminator, which is no letter or digit. A
        // whole-word search for "cat" in "concat cat" passes over 3, where "n" comes before, and
        // returns 7.
        if (!wholeWord || !IsAlphaNumeric(self[pos + length]) || !IsAlphaNumeric(text[length - 1]))
            return pos;
    }
    return -1;
}

int STR::FindBackslash(int start) const
{
    if (start < 0 || start >= GetLength())
        return -1;
    // The class is named because STR's own Find hides those of CString.
    return CString::Find('\\', start);
}

STR& STR::Truncate(int position)
{
    // Cut in place: the text keeps its buffer, so a path that is extended
    // and cut back again and again is not copied each time.
    if (position >= 0 && position < GetLength())
        Delete(position, GetLength() - position);
    return *this;
}

STR& STR::Ellipsize(int n)
{
    // The dots take three bytes, so a limit of 2 or less cannot be met and the text is left whole.
    if (GetLength() <= n || n <= 2)
        return *this;
    // Cut at a character boundary so that no lead byte loses its trail byte.
    LPCSTR text = *this;
    int cut = 0;
    // "abcdefgh" with n = 6 is cut at 3 and becomes "abc...". If a two-byte character began at 2,
    // the cut would stay at 2 and the result would have five bytes.
    while (cut + AfxCharSize(text, cut) <= n - 3)
        cut += AfxCharSize(text, cut);
    Truncate(cut);
    return AppendEllipsis();
}

STR& STR::AppendEllipsis()
{
    *this += "...";
    return *this;
}

STR& STR::Prepend(LPCSTR text)
{
    Insert(0, text);
    return *this;
}

STR& STR::PrependChar(char ch)
{
    Insert(0, ch);
    return *this;
}

STR& STR::Quote()
{
    PrependChar('"');
    *this += '"';
    return *this;
}

STR& STR::QuoteIfNeeded()
{
    // Empty text becomes a pair of quotes, so that it still stands for an argument on a command
    // line.
    if (IsEmpty() || FindOneOf(" \t") >= 0)
        Quote();
    return *this;
}

STR& STR::AppendPathPart(LPCSTR part)
{
    if (!part || !*part)
        return *this;
    // Empty text gets no separator, so a relative part stays relative. LastChar is used because a
    // trail byte may look like a backslash.
    if (!IsEmpty() && part[0] != '\\' && LastChar() != '\\')
        *this += '\\';
    *this += part;
    return *this;
}

STR& STR::CapitalizeWords()
{
    LPSTR text = GetBuffer(GetLength());
    bool wordStart = true;
    for (int i = 0; text[i] != '\0'; i += AfxCharSize(text, i)) {
        if (AfxCharSize(text, i) == 1)
            text[i] = static_cast<char>(wordStart ? toupper(static_cast<unsigned char>(text[i]))
                                                  : tolower(static_cast<unsigned char>(text[i])));
        // A blank or tab alone starts a word: "read-me NOW.TXT" becomes "Read-me Now.txt".
        // Two-byte characters are left as they are.
        wordStart = IsBlankChar(text[i]);
    }
    ReleaseBuffer();
    return *this;
}

bool STR::IsPrintable() const
{
    for (int i = 0; i < GetLength(); ++i) {
        if (!IsPrintableChar(GetAt(i)))
            return false;
    }
    return true;
}

int STR::LengthWithTerminator(bool countTerminator) const { return GetLength() + (countTerminator ? 1 : 0); }

STR EnvironmentValue(LPCSTR name, ENVRESOLVER resolver)
{
    STR value;
    if (!name || !*name)
        return value;
    DWORD size = 32;
    for (;;) {
        LPSTR buffer = value.GetBuffer(static_cast<int>(size));
        const DWORD needed = GetEnvironmentVariableA(name, buffer, size);
        // A value that fits returns its length without the terminator, else the size needed with
        // it. Forty characters give 41 for the first buffer of 32, then 40 in one of 41. The loop
        // also copes with a value that grows between the calls; a missing variable returns 0.
        if (needed < size) {
            value.ReleaseBuffer(static_cast<int>(needed));
            break;
        }
        size = needed;
    }
    // The resolver is a fallback: it is asked for a variable that is missing or empty.
    if (value.IsEmpty() && resolver)
        resolver(name, value);
    return value;
}

STR& STR::ExpandVariables(ENVRESOLVER resolver, int start)
{
    int pos = start < 0 ? 0 : start;
    for (;;) {
        const int open = CString::Find('%', pos);
        if (open < 0)
            break;
        const int close = CString::Find('%', open + 1);
        if (close < 0)
            break;
        pos = close + 1;
        // "%%" names nothing and is kept as it is.
        if (close == open + 1)
            continue;
        STR name = Mid(open + 1, close - open - 1);
        // Windows ignores case in variable names; the resolver gets the name in upper case.
        name.MakeUpper();
        const STR value = EnvironmentValue(name, resolver);
        // An unknown name stays in the text with its percent signs, and the search goes on behind
        // the closing one, which is thus not taken as an opening one.
        if (value.IsEmpty())
            continue;
        ReplaceAt(open, close - open + 1, value);
        // Going on behind the value leaves percent signs inside it unexpanded, so a variable that
        // names itself cannot loop.
        pos = open + value.GetLength();
    }
    return *this;
}

bool operator==(const STR& a, LPCSTR b) { return a.Compare(b) == 0; }
bool operator!=(const STR& a, LPCSTR b) { return a.Compare(b) != 0; }
bool operator<(const STR& a, LPCSTR b) { return a.Compare(b) < 0; }
bool operator>(const STR& a, LPCSTR b) { return a.Compare(b) > 0; }
bool operator<=(const STR& a, LPCSTR b) { return a.Compare(b) <= 0; }
bool operator>=(const STR& a, LPCSTR b) { return a.Compare(b) >= 0; }
// With the plain text on the left the STR still does the comparing, so the ordering tests below
// are mirrored: a < b is asked as b > a.
bool operator==(LPCSTR a, const STR& b) { return b.Compare(a) == 0; }
bool operator!=(LPCSTR a, const STR& b) { return b.Compare(a) != 0; }
bool operator<(LPCSTR a, const STR& b) { return b.Compare(a) > 0; }
bool operator>(LPCSTR a, const STR& b) { return b.Compare(a) < 0; }
bool operator<=(LPCSTR a, const STR& b) { return b.Compare(a) >= 0; }
bool operator>=(LPCSTR a, const STR& b) { return b.Compare(a) <= 0; }

bool StrEqual(const STR& a, const STR& b) { return a.Compare(b) == 0; }
bool StrNotEqual(const STR& a, const STR& b) { return a.Compare(b) != 0; }
bool StrEqualsText(const STR& a, LPCSTR b) { return a.Compare(b) == 0; }
bool StrDiffersText(const STR& a, LPCSTR b) { return a.Compare(b) != 0; }
bool StrLess(const STR& a, const STR& b) { return a.Compare(b) < 0; }
bool StrGreater(const STR& a, const STR& b) { return a.Compare(b) > 0; }

// The copy comes from malloc; the caller releases it with free.
char* DuplicateStr(const STR& text) { return _strdup(text); }

char* DuplicateText(LPCSTR text) { return _strdup(text ? text : ""); }

void CopyTextOrEmpty(char* buffer, size_t size, LPCSTR text)
{
    if (!buffer || size == 0)
        return;
    // lstrcpynA copies at most size - 1 bytes and adds the terminator, so longer text is cut.
    lstrcpynA(buffer, text ? text : "", static_cast<int>(size));
}

bool IsBlankChar(char ch) { return ch == ' ' || ch == '\t'; }

// Tab is the one control character below 32 that passes; a line break does not.
bool IsPrintableChar(char ch) { return ch == '\t' || static_cast<unsigned char>(ch) >= 32; }

// Characters without another case come back unchanged, so Find can use the result for any first
// character.
char SwapCase(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return static_cast<char>(isupper(byte) ? tolower(byte) : toupper(byte));
}

char ToggleCase(char ch)
{
    const unsigned char byte = static_cast<unsigned char>(ch);
    return static_cast<char>(islower(byte) ? toupper(byte) : tolower(byte));
}

unsigned NextChar(LPCSTR& text)
{
    const unsigned char lead = static_cast<unsigned char>(*text);
    // At the end the pointer stays put, so repeated calls keep returning 0.
    if (lead == 0)
        return 0;
    if (AfxCharSize(text, 0) == 1) {
        ++text;
        return lead;
    }
    const unsigned char trail = static_cast<unsigned char>(text[1]);
    text += 2;
    // The bytes 0x81 0x40 give 0x8140, above any single-byte code.
    return lead * 256u + trail;
}

bool CharsEqual(char a, char b, bool caseSensitive)
{
    return a == b || (!caseSensitive && UpperByte(a) == UpperByte(b));
}

int NotFoundToZero(int index) { return index == -1 ? 0 : index; }

void FormatSeconds(DWORD seconds, STR& out)
{
    // 3725 seconds give 1, 62 % 60 = 2 and 5, shown as "1:02:05"; 125 gives "2:05" and 5 gives
    // ":05".
    const unsigned long hours = seconds / 3600;
    const unsigned long minutes = seconds / 60 % 60;
    const unsigned long rest = seconds % 60;
    if (hours > 0)
        out.Format("%lu:%02lu:%02lu", hours, minutes, rest);
    else if (minutes > 0)
        out.Format("%lu:%02lu", minutes, rest);
    else
        out.Format(":%02lu", rest);
}

DWORD ParseSeconds(LPCSTR text)
{
    STR fields[3];
    int count = 0;
    for (LPCSTR at = text ? text : ""; *at;) {
        const size_t skip = strspn(at, " \t:");
        at += skip;
        const size_t length = strcspn(at, " \t:");
        if (length == 0)
            break;
        // More than three fields is no time; the result is 0, as for empty text.
        if (count == 3)
            return 0;
        fields[count++] = CString(at, static_cast<int>(length));
        at += length;
    }
    // Each field moves the earlier ones up by a factor of 60: "1:02:05" is (1 * 60 + 2) * 60 + 5 =
    // 3725, while "90" alone is 90 seconds.
    DWORD total = 0;
    for (int i = 0; i < count; ++i)
        total = total * 60 + static_cast<DWORD>(atol(fields[i]));
    return count == 0 ? 0 : total;
}

STR FormatForUser(LPCSTR templ, ...)
{
    va_list args;
    va_start(args, templ);
    STR text = STR::FormatLocaleV(templ, LOCALE_USER_DEFAULT, args);
    va_end(args);
    return text;
}

// Both texts are walked together. A byte at or past a text's limit reads as its
// end, and an end is never stepped over: a "?" facing it matches without
// consuming it, and a lead byte just before it counts as a single byte.
int WildcardCompare(LPCSTR a, LPCSTR b, int limitA, int limitB)
{
    int ia = 0;
    int ib = 0;
    for (;;) {
        // A limit of -1 means that the text runs to its NUL.
        const bool doneA = limitA != -1 && ia >= limitA;
        const bool doneB = limitB != -1 && ib >= limitB;
        if (doneA && doneB)
            return 0;
        const char ca = doneA ? '\0' : a[ia];
        const char cb = doneB ? '\0' : b[ib];
        // A star in either text ends the comparison as a match, whatever follows: "ab*c" equals
        // "abz".
        if (ca == '*' || cb == '*')
            return 0;
        // Size 0 at an end keeps the index there. "a?" equals "a": the question mark is consumed
        // against the end, then both texts are at their end.
        const int sizeA = ca == '\0' ? 0 : AfxCharSize(a, ia);
        const int sizeB = cb == '\0' ? 0 : AfxCharSize(b, ib);
        if (ca != '?' && cb != '?') {
            const int difference = static_cast<unsigned char>(UpperByte(ca)) - static_cast<unsigned char>(UpperByte(cb));
            if (difference != 0)
                return difference;
            if (ca == '\0')
                return 0;
            // Trail bytes are compared exactly, as case folding applies to single-byte characters.
            if (sizeA == 2 && sizeB == 2 && a[ia + 1] != b[ib + 1])
                return static_cast<unsigned char>(a[ia + 1]) - static_cast<unsigned char>(b[ib + 1]);
        }
        ia += sizeA;
        ib += sizeB;
    }
}

namespace {

// Whether a byte of word is NUL or at or above 0x80: for bytes of 1 to 0x7F
// neither the word nor the word less one in each byte has a top bit set.
bool HasNulOrHighByte(DWORD word)
{
    // 0x41004344 less 0x01010101 is 0x3FFF4243, where the zero byte has become 0xFF with its top
    // bit set. A borrow arises only from a zero byte, so plain ASCII words are not reported.
    return (((word - 0x01010101u) | word) & 0x80808080u) != 0;
}

// Passes x and y over equal words of four ASCII bytes without a NUL. Only
// texts aligned alike are read by words, each word whole at an aligned
// address: a word never reaches into the next page past a text's end.
void SkipEqualAsciiWords(const unsigned char*& x, const unsigned char*& y)
{
    const uintptr_t WORD_MASK = sizeof(DWORD) - 1;
    if ((reinterpret_cast<uintptr_t>(x) & WORD_MASK) != (reinterpret_cast<uintptr_t>(y) & WORD_MASK))
        return;
    // Single bytes are passed until both pointers are aligned; a difference, a NUL or a high byte
    // met on the way ends the skipping.
    for (; reinterpret_cast<uintptr_t>(x) & WORD_MASK; ++x, ++y) {
        if (*x != *y || *x == 0 || *x >= 0x80)
            return;
    }
    for (;; x += sizeof(DWORD), y += sizeof(DWORD)) {
        DWORD wordX;
        DWORD wordY;
        memcpy(&wordX, x, sizeof wordX);
        memcpy(&wordY, y, sizeof wordY);
        // Stops before the word, not at the deciding byte; the caller's byte loop finds that one.
        if (wordX != wordY || HasNulOrHighByte(wordX))
            return;
    }
}

}  // namespace

int CompareTextNoCase(LPCSTR a, LPCSTR b)
{
    // Null compares as empty text.
    const unsigned char* x = reinterpret_cast<const unsigned char*>(a ? a : "");
    const unsigned char* y = reinterpret_cast<const unsigned char*>(b ? b : "");
    // Texts sorted side by side share long prefixes (paths, registry value
    // names): equal ASCII bytes are passed over before any case is folded.
    SkipEqualAsciiWords(x, y);
    // Finishes what the word steps left: the rest of a word, or the whole text when the two are
    // aligned differently.
    for (; *x == *y && *x < 0x80; ++x, ++y) {
        if (*x == 0)
            return 0;
    }
    for (; *x < 0x80 && *y < 0x80; ++x, ++y) {
        // Folding to lower case decides where "_" sorts: 95 lies below "b" at 98, so "a_" comes
        // before "aB"; folding to upper case would reverse them.
        const int lowerX = (*x >= 'A' && *x <= 'Z') ? *x + ('a' - 'A') : *x;
        const int lowerY = (*y >= 'A' && *y <= 'Z') ? *y + ('a' - 'A') : *y;
        if (lowerX != lowerY)
            return lowerX - lowerY;
        if (lowerX == 0)
            return 0;
    }
    // The ASCII characters before were equal, so the rest decides.
    return _mbsicmp(x, y);
}
