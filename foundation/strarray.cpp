/*
 * Builds and reads owning string lists, plain and sorted, and searches small number lists. Parsers
 * cut text into pieces by pointer and length, and each piece reaches Add, which puts a heap copy
 * into the array. Equality and order come from StrEqual, StrLess and StrGreater, so they follow
 * the program-wide case switch. Insertion into the sorted list searches for its place, so it needs
 * the elements to be in order already: call Resort after edits that may disturb them.
 */
#include "foundation/strarray.h"

#include <cstring>
#include <memory>
#include <new>
#include <vector>

template <> int MIARRAY<STR>::Find(const STR& text) const
{
    for (unsigned i = 0; i < size(); ++i) {
        if (StrEqual(*GetAt(i), text))
            return static_cast<int>(i);
    }
    return -1;
}

// The order depends on the case switch at the time of the call, so an array sorted under one
// setting may be out of order under the other.
template <> int ISARRAY<STR>::DefaultCompare(const STR* element, const STR* key)
{
    if (StrLess(*element, *key))
        return -1;
    return StrGreater(*element, *key) ? 1 : 0;
}

namespace {

// True when the character at text is a single-byte one among separators.
bool IsSeparatorAt(LPCSTR text, LPCSTR separators)
{
    // The NUL test comes first because strchr also finds the terminator of separators, which would
    // let Split run past the end of the text.
    return *text != '\0' && AfxCharSize(text, 0) == 1 && strchr(separators, *text) != nullptr;
}

// Length of the string at text, stopping at limit bytes.
int BoundedLength(LPCSTR text, int limit)
{
    const void* end = memchr(text, '\0', static_cast<size_t>(limit));
    return end ? static_cast<int>(static_cast<LPCSTR>(end) - text) : limit;
}

LPCSTR TextAt(const MIARRAY<STR>& array, int index)
{
    // The negative test must precede the cast, which would turn -1 into a huge unsigned index. The
    // pointer returned refers to the stored string, so it lasts only until that string is changed
    // or removed.
    if (index < 0 || static_cast<unsigned>(index) >= array.size())
        return nullptr;
    return *array.GetAt(static_cast<unsigned>(index));
}

// Compares instead of subtracting: 0xFFFFFFFF - 1 read as an int is -2, which would order the
// larger value first.
int CompareDwords(const DWORD& element, const DWORD& key)
{
    if (element < key)
        return -1;
    return element > key ? 1 : 0;
}

} // namespace

STRARRAY::STRARRAY(LPCSTR text) : IARRAY<STR>(32)
{
    for (LPCSTR at = text ? text : ""; *at;) {
        const size_t length = strcspn(at, "\r\n");
        AddPart(at, static_cast<int>(length));
        at += length;
        // Steps over the CR of a CR LF pair, so the shared step below takes one line end, not two:
        // "a\r\n\nb" gives "a", "" and "b".
        if (at[0] == '\r' && at[1] == '\n')
            ++at;
        if (*at)
            ++at;
    }
}

bool STRARRAY::Add(const STR& text)
{
    return IARRAY<STR>::Add(std::make_unique<STR>(text));
}

bool STRARRAY::AddText(LPCSTR text)
{
    return Add(STR(text));
}

bool STRARRAY::AddUnique(const STR& text)
{
    return Find(text) == -1 && Add(text);
}

bool STRARRAY::AddTextUnique(LPCSTR text)
{
    return AddUnique(STR(text));
}

LPCSTR STRARRAY::GetText(int index) const
{
    return TextAt(*this, index);
}

char* STRARRAY::ToBuffer(DWORD* size, char endChar) const
{
    DWORD needed = 0;
    // The first call, without a buffer, only measures; the second one fills the buffer.
    ToMultiSz(nullptr, &needed, endChar);
    char* buffer = new (std::nothrow) char[needed];
    if (buffer && ToMultiSz(buffer, &needed, endChar)) {
        if (size)
            *size = needed;
        return buffer;
    }
    delete[] buffer;
    if (size)
        *size = 0;
    return nullptr;
}

void STRARRAY::Join(STR& text, LPCSTR separator) const
{
    text.Empty();
    for (unsigned i = 0; i < size(); ++i) {
        if (i > 0)
            text += separator ? separator : "\r\n";
        text += *GetAt(i);
    }
}

bool STRARRAY::IsEqualTo(const STRARRAY& other) const
{
    return !empty() && Equals(other);
}

bool STRARRAY::AddPart(LPCSTR text, int length)
{
    // The length bounds the copy, so callers can cut pieces out of a longer text without writing a
    // NUL into it.
    return Add(STR(CString(text, length)));
}

void STRARRAY::Assign(const STRARRAY& other)
{
    RemoveAll(DELETE_IF_OWNED);
    for (STRARRAYITER it(other); it.More(); it.Next())
        Add(*it.Current());
}

void STRARRAY::JoinPath(STR& path) const
{
    path.Empty();
    for (STRARRAYITER it(*this); it.More(); it.Next())
        path.AppendPathPart(*it.Current());
}

void STRARRAY::Split(LPCSTR text, LPCSTR separators)
{
    // The old strings go first, even for a null text, so text must not point into a string of this
    // array.
    RemoveAll(DELETE_IF_OWNED);
    if (!text)
        return;
    if (!separators)
        separators = "";
    LPCSTR p = text;
    while (*p != '\0') {
        while (IsSeparatorAt(p, separators))
            ++p;
        LPCSTR field = p;
        while (*p != '\0' && !IsSeparatorAt(p, separators))
            p += AfxCharSize(p, 0);
        // Nothing is added when separators ran up to the NUL: ";;a;b;" split at ";" gives just "a"
        // and "b".
        if (p > field)
            AddPart(field, static_cast<int>(p - field));
    }
}

void STRARRAY::SplitAtChar(LPCSTR text, char separator)
{
    const char separators[2] = {separator, '\0'};
    Split(text, separators);
}

void STRARRAY::SplitPath(LPCSTR path)
{
    SplitAtChar(path, '\\');
}

void STRARRAY::AddMultiSz(LPCSTR list, int length)
{
    if (!list)
        return;
    if (length == -1) {
        for (LPCSTR p = list; *p != '\0'; p += strlen(p) + 1)
            AddText(p);
        return;
    }
    int taken = 0;
    while (taken < length) {
        // With "a", NUL, "b", NUL, NUL and length 5, strings are taken at 0 and 2, and the NUL at
        // 4 ends the loop. An empty string earlier in the data is kept.
        int stringLength = BoundedLength(list + taken, length - taken);
        // The last byte of the data, when NUL, is the list's own terminator.
        if (stringLength == 0 && taken + 1 >= length)
            break;
        AddPart(list + taken, stringLength);
        taken += stringLength + 1;
    }
}

bool STRARRAY::ToMultiSz(char* buffer, DWORD* size, char endChar) const
{
    if (!size)
        return false;
    // Starts at 1 for endChar: "ab" and "c" need 1 + 3 + 2 = 6 bytes.
    DWORD needed = 1;
    for (STRARRAYITER it(*this); it.More(); it.Next())
        needed += static_cast<DWORD>(it.Current()->GetLength()) + 1;
    bool fits = buffer && *size >= needed;
    *size = needed;
    if (!fits)
        return false;
    for (STRARRAYITER it(*this); it.More(); it.Next()) {
        const STR& text = *it.Current();
        memcpy(buffer, static_cast<LPCSTR>(text), static_cast<size_t>(text.GetLength()) + 1);
        buffer += text.GetLength() + 1;
    }
    *buffer = endChar;
    return true;
}

bool STRARRAY::Equals(const STRARRAY& other) const
{
    if (size() != other.size())
        return false;
    for (unsigned i = 0; i < size(); ++i) {
        if (!StrEqual(*GetAt(i), *other.GetAt(i)))
            return false;
    }
    return true;
}

void STRARRAY::CopyToSorted(SSTRARRAY& sorted) const
{
    sorted.RemoveAll(DELETE_IF_OWNED);
    for (STRARRAYITER it(*this); it.More(); it.Next())
        sorted.Add(*it.Current());
}

TOKENLIST::TOKENLIST(LPCSTR text, LPCSTR separators)
{
    // Without separators the list stays empty, whereas Split would take the whole text as one
    // field.
    if (text && separators)
        Split(text, separators);
}

bool SSTRARRAY::Add(const STR& text)
{
    bool found = false;
    unsigned position = FindInsertPos(&text, &found);
    return InsertAt(std::make_unique<STR>(text), position);
}

bool SSTRARRAY::AddText(LPCSTR text)
{
    return Add(STR(text));
}

bool SSTRARRAY::AddUnique(const STR& text)
{
    return InsertSorted(std::make_unique<STR>(text)) == SORTED_INSERTED;
}

bool SSTRARRAY::AddTextUnique(LPCSTR text)
{
    return AddUnique(STR(text));
}

LPCSTR SSTRARRAY::GetText(int index) const
{
    return TextAt(*this, index);
}

void SSTRARRAY::Resort()
{
    // The pointers are saved before the array is emptied with KEEP_ELEMENTS, so the strings
    // themselves survive and are moved, not copied. One that cannot be reinserted is deleted here
    // if the array owned it.
    std::vector<void*> elements(begin(), end());
    RemoveAll(KEEP_ELEMENTS);
    for (void* element : elements) {
        STR* text = static_cast<STR*>(element);
        bool found = false;
        if (!InsertAt(text, FindInsertPos(text, &found)) && OwnsElements())
            delete text;
    }
}

void SSTRARRAY::MakeUpper()
{
    // Does not sort again. With case-sensitive comparison "B" stands before "a", but "B" before
    // "A" is out of order, so Resort is then needed.
    for (SSTRARRAYITER it(*this); it.More(); it.Next())
        it.Current()->MakeUpper();
}

void SSTRARRAY::CopyTo(SSTRARRAY& other) const
{
    other.RemoveAll(DELETE_IF_OWNED);
    for (SSTRARRAYITER it(*this); it.More(); it.Next()) {
        // Appends without a search, since the source is already in sorted order.
        other.Append(std::make_unique<STR>(*it.Current()));
    }
}

void SSTRARRAY::AppendTo(STRARRAY& other) const
{
    other.RemoveAll(DELETE_IF_OWNED);
    for (SSTRARRAYITER it(*this); it.More(); it.Next())
        other.Add(*it.Current());
}

int INTARRAY::FindIndex(const int& value) const
{
    for (unsigned i = 0; i < size(); ++i) {
        if ((*this)[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

int DWORDARRAY::FindIndex(const DWORD& value) const
{
    for (unsigned i = 0; i < size(); ++i) {
        if ((*this)[i] == value)
            return static_cast<int>(i);
    }
    return -1;
}

SDWORDARRAY::SDWORDARRAY() : SARRAY<DWORD>(&CompareDwords, 32) {}
