// CXRPTMEM: the conflicts report's text as it grows, with the blocks the
// report is made of, and the texts it shows of registry values and record
// versions (also used by the detail list).
//
// Every line is the indent as blanks, the text, then CR LF; a line without
// text holds the indent's blanks only. A heading is a line at indent 0 and
// a line of "-" as long as the heading. Texts are written as they are,
// never used as formats.
#ifndef CHECKER_CXRPTMEM_H
#define CHECKER_CXRPTMEM_H

#include "foundation/gmem.h"
#include "foundation/str.h"

#include <windows.h>

#include <string>

class CXENTRY;
class REGCONFLICT;
class REGHIERKEY;
class REGHIERVAL;
class VERSTRINGS;

class CXRPTMEM : public GMEM {
public:
    // False when the stream cannot grow: the line is then not written, or
    // only in part, and the stream counts as failed.
    bool WriteLine(int indent, LPCSTR text);
    bool WriteLine(int indent, UINT stringId);
    bool WriteEmptyLine(int indent = 0);
    bool WriteHeading(LPCSTR text);

    // An entry with a conflict: its name at indent, then one line per
    // record at indent + 1, the installs first, then the deletions:
    //   size (right-aligned to the widest), last-write time, version (padded
    //   to the widest), "display path", "package path"
    // joined by commas. An entry without a conflict writes nothing.
    void WriteEntry(const CXENTRY& entry, int indent);
    // The key path in display form at indent, then a value block at
    // indent + 1 for each of the conflict's value names (sorted).
    void WriteRegistryConflict(const REGHIERKEY& mergedKey, const REGCONFLICT& conflict, int indent);
    // The value's name as shown at indent, then one line at indent + 1 per
    // value of that name in the merged key: type name, data text, "package
    // path", joined by commas.
    void WriteValue(const REGHIERKEY& mergedKey, LPCSTR valueName, int indent);

    // Some line could not be written in full.
    bool HasFailed() const { return m_failed; }

private:
    void GrowFor(DWORD count);
    bool WriteBuiltLine();
    const STR& TimeText(const FILETIME& time);

    // The line being built; one buffer for the many thousands of lines.
    std::string m_line;
    bool m_failed = false;
    bool m_timeKnown = false;
    FILETIME m_lastTime{};
    STR m_lastTimeText;
};

// "REG_SZ", "REG_BINARY", ... for the registry types 0 to 10, "REG_COUNTER"
// for the counter types, else the number in decimal.
STR RegTypeName(DWORD type);
// The data as shown: "(Default)" (string 15062) without bytes; a text type's
// text in double quotes, cut after 60 characters and then followed by
// "..."; any other type's bytes as "%02X " while the text is shorter than
// 60 characters, then "..." when bytes were left out.
STR RegValueDataText(DWORD type, const BYTE* data, DWORD length);
STR RegValueDataText(const REGHIERVAL& value);
// "a.b" of the most significant word, then ".c.d" of the least significant
// one, or ".c" when d is 0, or nothing more when both are 0.
STR FormatVersionWords(DWORD ms, DWORD ls);
// FormatVersionWords of the record's words, whatever strings were read;
// "" while the words are unknown.
STR VersionText(const VERSTRINGS& version);
// The key path with a backslash before each of its parts.
STR KeyPathDisplayText(LPCSTR keyPath);

#endif
