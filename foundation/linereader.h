// LINEREADER: text lines from any DATASOURCE, ANSI or UTF-16, handed out as
// ANSI. Lines end at LF (a CR before it is dropped); a NUL ends the text.
#ifndef FOUNDATION_LINEREADER_H
#define FOUNDATION_LINEREADER_H

#include "foundation/datasource.h"
#include "foundation/str.h"

#include <windows.h>

// Whether bytes look like UTF-16 little-endian text: never for an odd count;
// judged on at most the first 128 bytes, true when every 16-bit unit is below
// 256, or, from 4 bytes on, when at least half of them are.
bool IsProbablyWide(const BYTE* bytes, DWORD count);

class LINEREADER {
public:
    enum : int { ENCODING_DETECT = 0, ENCODING_ANSI = 1, ENCODING_UTF16LE = 2, ENCODING_UTF16BE = 3 };

    // Reads source, which it borrows, from its position. With ENCODING_DETECT
    // a byte-order mark (skipped) or IsProbablyWide decides before the first line.
    LINEREADER(DATASOURCE& source, int encoding);
    LINEREADER(const LINEREADER&) = delete;
    LINEREADER& operator=(const LINEREADER&) = delete;

    void SetEncoding(int encoding);
    // The encoding in use: ENCODING_DETECT until detection ran, then what it found.
    int GetEncoding() const;

    // True when a line, possibly empty, was read into line. False with
    // moreLines still true at the end of the data; false with moreLines false
    // when the source cannot be read or a NUL ended the text. moreLines also
    // turns false with a last line when UTF-16 text ends in half a unit.
    // Reports nothing.
    bool ReadLine(STR& line, bool& moreLines);

private:
    // What ended a scan of bytes.
    enum class STOP { NONE, LINE_END, TEXT_END, ODD_END };

    bool Detect();
    STOP TakeAnsi(const BYTE* bytes, DWORD count, STR& line, bool& collected);
    STOP TakeWide(const BYTE* bytes, DWORD count, STR& line, bool& collected);
    STOP TakeSplitUnit(STR& line, bool& collected);
    WCHAR UnitAt(const BYTE* bytes, DWORD index) const;
    void AppendWide(const BYTE* bytes, DWORD units, STR& line) const;

    DATASOURCE& m_source;
    bool m_detectPending = false;
    bool m_wide = false;
    bool m_bigEndian = false;
};

#endif
