// VERSION: the four-part file version of a version resource, as the two words
// dwFileVersionMS and dwFileVersionLS of its fixed information.
//   major = HIWORD(ms)   minor = LOWORD(ms)   third = HIWORD(ls)   fourth = LOWORD(ls)
// States: unset (both words 0xFFFFFFFF), no version information (first word
// 0xFFFFFFFF, second 0) and set (first word not 0xFFFFFFFF).
#ifndef FOUNDATION_VERSION_H
#define FOUNDATION_VERSION_H

#include "foundation/str.h"

#include <windows.h>

#include <vector>

class DWORDARRAY;
class GMEM;

typedef DWORD(WINAPI* VERSIONINFOSIZECALL)(LPCSTR path, LPDWORD handle);
// call (GetFileVersionInfoSizeA) for path; an exception raised inside the
// call, as a damaged version resource can make it, gives 0 (no version).
DWORD GuardedVersionInfoSize(LPCSTR path, DWORD* handle, VERSIONINFOSIZECALL call = GetFileVersionInfoSizeA);

// The whole version resource of the file at path, as GetFileVersionInfoA
// gives it, made ready for queries (FitVersionBlock); empty when it states
// more bytes than it was given (read, but nothing can be taken from it).
// False when the file has none or cannot be read, also when a damaged
// resource makes the reading raise an exception.
bool ReadVersionInfoBlock(LPCSTR path, std::vector<BYTE>& block);

// Makes a version block, of which the first present bytes of block were
// read, ready for VerQueryValueA. That call trusts the length the block's
// first word states: it writes the text values it converts after that many
// bytes and a 4-byte mark, in as many bytes again. False (no version) when
// the stated length is shorter than a block's first header or longer than
// the bytes present; else the block gets, zero-filled, the room the stated
// length implies.
bool FitVersionBlock(std::vector<BYTE>& block, size_t present);

// VerQueryValueA of subBlock in a block that FitVersionBlock made ready;
// false also when reading the (damaged) block raised an exception.
bool QueryVersionValue(const void* block, LPCSTR subBlock, void*& value, UINT& length);

// The value of subBlock in a block that FitVersionBlock made ready, when
// its length bytes lie inside block; false for an empty block.
bool QueryVersionBytes(const std::vector<BYTE>& block, LPCSTR subBlock, const BYTE*& value, UINT& length);

// The text of subBlock in a block that FitVersionBlock made ready, at most
// the length the query gave and never past the end of block (a damaged
// block can give a length that reaches beyond it, or a text without its
// terminator); false when the block has no such text inside it.
bool QueryVersionText(const std::vector<BYTE>& block, LPCSTR subBlock, STR& text);

class VERSION {
public:
    // Unset.
    VERSION() = default;
    VERSION(DWORD ms, DWORD ls) : m_ms(ms), m_ls(ls) {}

    void Reset();
    void Set(DWORD ms, DWORD ls);
    // Each part is cut to 16 bits.
    void SetParts(DWORD major, DWORD minor, DWORD third, DWORD fourth);
    void Assign(const VERSION& other);
    // No version information when none is set, else unset.
    void SetNone(bool none);

    // The file's version resource; true when it held one. Otherwise the
    // version is left as no version information.
    bool ReadFromFile(LPCSTR path);
    // The fixed information of a block that FitVersionBlock made ready; true
    // when it held one inside the block, else the version is left as no
    // version information.
    bool FromVersionBlock(const std::vector<BYTE>& block);

    // 1, 0 or -1 as this is above, equal to or below other, comparing the
    // first words and then the second words unsigned: an unset version is
    // above every set one.
    int Compare(const VERSION& other) const;
    bool Equals(const VERSION& other) const { return Compare(other) == 0; }
    bool IsLess(const VERSION& other) const { return Compare(other) < 0; }
    bool IsGreater(const VERSION& other) const { return Compare(other) > 0; }
    bool IsAtLeast(const VERSION& other) const { return Compare(other) >= 0; }
    bool IsAtMost(const VERSION& other) const { return Compare(other) <= 0; }

    bool IsSet() const { return m_ms != 0xFFFFFFFF; }
    // Set, or known to have no version information.
    bool WasRead() const { return IsSet() || m_ls == 0; }

    DWORD GetMS() const { return m_ms; }
    DWORD GetLS() const { return m_ls; }
    WORD GetMajor() const { return HIWORD(m_ms); }
    WORD GetMinor() const { return LOWORD(m_ms); }
    WORD GetThird() const { return HIWORD(m_ls); }
    WORD GetFourth() const { return LOWORD(m_ls); }

    // The record form; false when the stream cannot hold it.
    bool Write(GMEM& stream) const;
    // The record form, or the two words alone when tagPresent is false.
    // False, the version unchanged, on a short stream or an unknown tag.
    bool Read(GMEM& stream, bool tagPresent);

    // The version as "4.02", "4.0.0.5", "4.02a" and so on, put into format
    // (at its "%s", else after it and a blank) when format is not empty.
    // A version that is not set gives "".
    void Format(STR& out, LPCSTR format, bool letter, bool twoDigit) const;
    // Format into the string-table text "Version %s".
    void FormatWithWord(STR& out, bool letter = false, bool twoDigit = false) const;

private:
    DWORD m_ms = 0xFFFFFFFF;
    DWORD m_ls = 0xFFFFFFFF;
};

// Empties translations, then adds each language and code-page pair of the
// file's "\VarFileInfo\Translation" as one value (language in the low word,
// code page in the high word). None when the file has no such entry.
void GetVersionTranslations(LPCSTR file, DWORDARRAY& translations);

#endif
