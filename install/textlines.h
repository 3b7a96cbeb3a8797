// TEXTLINES: the lines of a text file held in the file's own encoding (ANSI,
// or UTF-16 in either byte order, with or without its byte-order mark), each
// also to be read and changed as ANSI text, and written back in the same
// encoding. A UTF-16 line that the ANSI code page cannot hold unchanged is
// never changed, so nothing of it is lost.
#ifndef INSTALL_TEXTLINES_H
#define INSTALL_TEXTLINES_H

#include "foundation/str.h"

#include <windows.h>

#include <string>
#include <vector>

class TEXTLINES {
public:
    // The lines of count bytes: a line ends at LF, a CR before it dropped; a
    // last line without LF counts. Not valid for ANSI text with a NUL byte or
    // UTF-16 text of an odd length: that is no text file.
    static TEXTLINES Decode(const BYTE* bytes, DWORD count);

    bool IsValid() const { return m_valid; }
    size_t Count() const { return m_wide ? m_wideLines.size() : m_ansiLines.size(); }
    // The line as ANSI text; false when it cannot be held in ANSI unchanged.
    bool GetAnsi(size_t index, STR& line) const;
    // Replaces the line (an index of Count).
    void SetAnsi(size_t index, const STR& line);
    // Every line as ANSI, each followed by CR LF.
    STR JoinAnsi() const;
    // The bytes: the byte-order mark when the text had one, then each line
    // followed by CR LF.
    std::string Encode() const;

private:
    void SplitAnsi(const BYTE* bytes, DWORD count);
    void SplitWide(const BYTE* bytes, DWORD count);

    bool m_valid = false;
    bool m_wide = false;
    bool m_bigEndian = false;
    bool m_mark = false;
    std::vector<STR> m_ansiLines;
    std::vector<std::wstring> m_wideLines;
};

#endif
