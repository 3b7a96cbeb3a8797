// String lists (STRARRAY, TOKENLIST, the sorted SSTRARRAY) and the small
// number arrays (INTARRAY, SDWORDARRAY). The string arrays own their strings
// and every operation adds copies.
#ifndef FOUNDATION_STRARRAY_H
#define FOUNDATION_STRARRAY_H

#include "foundation/arrayiter.h"
#include "foundation/str.h"

#include <windows.h>

// The string element: found by StrEqual, ordered by StrLess and StrGreater.
template <> int MIARRAY<STR>::Find(const STR& text) const;
template <> int ISARRAY<STR>::DefaultCompare(const STR* element, const STR* key);

class SSTRARRAY;

// Owning string list, grow step 32.
class STRARRAY : public IARRAY<STR> {
public:
    STRARRAY() : IARRAY<STR>(32) {}
    // One string per line of text; a line ends at CR LF, a lone LF or a lone
    // CR. Empty lines give empty strings; a line end at the very end of the
    // text adds none.
    explicit STRARRAY(LPCSTR text);

    // Each appends a copy; false when the array cannot grow.
    bool Add(const STR& text);
    bool AddText(LPCSTR text);
    // Appends a copy only when no StrEqual string is there; true when added.
    bool AddUnique(const STR& text);
    bool AddTextUnique(LPCSTR text);

    // The string's text at index, null for an index out of range.
    LPCSTR GetText(int index) const;

    // Empties this array and appends copies of the strings of other.
    void Assign(const STRARRAY& other);
    // Sets path to the strings joined with STR::AppendPathPart.
    void JoinPath(STR& path) const;

    // Empties this array, then adds the fields of text between any of the
    // separator characters; runs of separators give no empty field.
    // Multibyte-aware: a trail byte is never taken for a separator.
    void Split(LPCSTR text, LPCSTR separators);
    void SplitAtChar(LPCSTR text, char separator);
    void SplitPath(LPCSTR path);   // at "\"

    // Appends the strings of a NUL-separated list. With length -1 the list
    // ends at its first empty string; otherwise at length bytes, which are
    // never read past: a last string without its NUL is taken up to there.
    void AddMultiSz(LPCSTR list, int length);
    // Writes the strings, each with its NUL, then endChar into buffer when
    // buffer is given and *size holds the needed size (sum of the lengths +
    // one per string + 1); true then. *size always gets the needed size.
    // False, with nothing written beyond *size bytes, otherwise; a null size
    // does nothing.
    bool ToMultiSz(char* buffer, DWORD* size, char endChar) const;

    // New buffer (the caller delete[]s it) with each string and its NUL,
    // then endChar; *size gets its size, endChar included. Null, *size 0,
    // when memory runs out.
    char* ToBuffer(DWORD* size, char endChar) const;
    // The strings joined by separator (CR LF when null).
    void Join(STR& text, LPCSTR separator = nullptr) const;

    // Same count and StrEqual strings in the same order.
    bool Equals(const STRARRAY& other) const;
    // As Equals, except that two empty arrays are not taken as equal.
    bool IsEqualTo(const STRARRAY& other) const;
    // Empties sorted and inserts a copy of each string at its sorted place
    // (duplicates kept).
    void CopyToSorted(SSTRARRAY& sorted) const;

private:
    bool AddPart(LPCSTR text, int length);
};

// A STRARRAY split from text at the separators when both are given.
class TOKENLIST : public STRARRAY {
public:
    explicit TOKENLIST(LPCSTR text = nullptr, LPCSTR separators = nullptr);
};

// Owning sorted string list (case-insensitive order), grow step 32.
class SSTRARRAY : public ISARRAY<STR> {
public:
    SSTRARRAY() : ISARRAY<STR>(32) {}

    // Insert a copy at its sorted place, before an equal string the search
    // meets; false when the array cannot grow.
    bool Add(const STR& text);
    bool AddText(LPCSTR text);
    // Insert a copy only when no equal string exists; true when added.
    bool AddUnique(const STR& text);
    bool AddTextUnique(LPCSTR text);

    // The string's text at index, null for an index out of range.
    LPCSTR GetText(int index) const;
    // Puts every string at its sorted place again, after edits that may have
    // changed the order (duplicates kept).
    void Resort();

    // Upper-cases every string (multibyte rules).
    void MakeUpper();
    // Empties other and fills it with copies in this order.
    void CopyTo(SSTRARRAY& other) const;
    // Empties other and appends copies in this order.
    void AppendTo(STRARRAY& other) const;
};

class STRARRAYITER : public IARRAYITER<STR> {
public:
    explicit STRARRAYITER(const STRARRAY& array) : IARRAYITER<STR>(array) {}
};

class SSTRARRAYITER : public IARRAYITER<STR> {
public:
    explicit SSTRARRAYITER(const SSTRARRAY& array) : IARRAYITER<STR>(array) {}
};

// int values, grow step 32.
class INTARRAY : public ARRAY<int> {
public:
    INTARRAY() : ARRAY<int>(32) {}

    // Index of the first value equal to value, -1 when none.
    int FindIndex(const int& value) const override;
};

class INTITER : public ARRAYITER<int> {
public:
    explicit INTITER(const INTARRAY& array) : ARRAYITER<int>(array) {}
};

// 32-bit values, grow step 32.
class DWORDARRAY : public ARRAY<DWORD> {
public:
    DWORDARRAY() : ARRAY<DWORD>(32) {}

    // Index of the first value equal to value, -1 when none.
    int FindIndex(const DWORD& value) const override;
};

class DWORDITER : public ARRAYITER<DWORD> {
public:
    explicit DWORDITER(const DWORDARRAY& array) : ARRAYITER<DWORD>(array) {}
};

// Sorted 32-bit values (numeric order), grow step 32. Insert at the place Find gives.
class SDWORDARRAY : public SARRAY<DWORD> {
public:
    SDWORDARRAY();
};

class SDWORDITER : public MARRAYITER<DWORD> {
public:
    explicit SDWORDITER(const SDWORDARRAY& array) : MARRAYITER<DWORD>(array) {}
};

#endif
