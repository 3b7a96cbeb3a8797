// The INI-file model: an INI file (or a plain text file such as AUTOEXEC.BAT)
// held as sections of lines, read from any stream, written back byte for byte
// where nothing changed, searched, compared and converted. Every object owns
// its children. Lines are written with CR LF.
#ifndef FOUNDATION_INIFILE_H
#define FOUNDATION_INIFILE_H

#include "foundation/baseobj.h"
#include "foundation/datasource.h"
#include "foundation/str.h"
#include "foundation/strarray.h"

#include <windows.h>

#include <memory>

class BASEYIELDER;
class GMEM;
class INIFILE;
class SECTION;

// The modes of INIFILE::ApplyChanges.
enum : int { INIMERGE_MERGE = 0, INIMERGE_REPLACE = 1 };

// The longest line a read accepts is one character shorter.
const int MAX_INI_LINE = 16383;
// Files larger than this are never captured line by line.
const DWORD MAX_LINE_CAPTURED_SIZE = 250000;

// A name and a changed flag.
class BASEINIOBJ : public LEITEM {
public:
    explicit BASEINIOBJ(LPCSTR name = nullptr) : LEITEM(name) {}

    // Name and changed flag of another BASEINIOBJ.
    void CopyFrom(const BASEOBJ& other) override;
    BASEOBJ* CreateNew() const override { return new BASEINIOBJ; }
    int GetKind() const override { return 2; }
    // Marking an object changed also marks what holds it (see the classes).
    virtual void SetChanged(bool changed) { m_changed = changed; }

    bool IsChanged() const { return m_changed; }

private:
    bool m_changed = false;
};

// Line types.
enum : int { INILINE_KEY = 0, INILINE_COMMENT = 1, INILINE_SECTION = 2 };

// One line: its index (its place among its list's lines) and whether its text
// parsed as this kind of line.
class INILINE : public BASEINIOBJ {
public:
    explicit INILINE(LPCSTR name = nullptr) : BASEINIOBJ(name) {}

    // Name, flag, index and valid flag of another INILINE.
    void CopyFrom(const BASEOBJ& other) override;
    // Lines order by index (CompareBy(other, false)); else as LEITEM.
    int Compare(const BASEOBJ& other) const override;
    BASEOBJ* CreateNew() const override { return new INILINE; }
    int GetKind() const override { return 3; }
    // By name, without case, or by index.
    virtual int CompareBy(const INILINE& other, bool byName) const;
    virtual int GetLineType() const { return INILINE_COMMENT; }
    // The line as written, without its line end.
    virtual STR GetText() const { return GetName(); }
    // The value a line search compares; "" for all but keys.
    virtual STR GetValue() const { return STR(); }

    // The text and CR LF; false when the sink fails (it reports by its own mode).
    bool WriteTo(HWND owner, DATASOURCE& sink) const;

    int GetLineIndex() const { return m_lineIndex; }
    void SetLineIndex(int index) { m_lineIndex = index; }
    bool IsValid() const { return m_valid; }
    void SetValid(bool valid) { m_valid = valid; }

private:
    int m_lineIndex = 0;
    bool m_valid = false;
};

// Lines of a section in index order. The lines are INILINEs.
class DLINES : public LEARRAY {
public:
    INILINE* GetLine(unsigned index) const { return static_cast<INILINE*>(GetAt(index)); }
    // The index after the highest one held, 0 when empty.
    int GetNextIndex() const;
    // Gives line the next index and appends it; false (the caller keeps line)
    // when the list cannot grow.
    bool AddLine(INILINE* line);
    // The first line with the name of line (without case) and, with byValue,
    // its value; null when none. With related, comments are passed over and
    // names match after SplitTrailingNumber, values when their folder parts
    // do. passed (when given) gets the number of lines before the one found
    // (the count when none is).
    INILINE* FindLine(const INILINE& line, bool byValue, bool related, int* passed = nullptr) const;
};

// The sections of a file. Its elements are SECTIONs.
class SECTIONS : public DLINES {
public:
    SECTION* GetSection(unsigned index) const;
    // The section of that name (without case), null when none.
    SECTION* FindSection(LPCSTR name) const;
};

// A section: header "%s[%s]%s" (prefix, name, suffix), its lines, and the
// comments and blank lines that stand before its header.
class SECTION : public INILINE {
public:
    explicit SECTION(INIFILE* file = nullptr, LPCSTR name = nullptr) : INILINE(name), m_file(file) {}

    // Also prefix, suffix and copies of the lines, which belong to this section.
    void CopyFrom(const BASEOBJ& other) override;
    BASEOBJ* CreateNew() const override { return new SECTION; }
    int GetLineType() const override { return INILINE_SECTION; }
    STR GetText() const override;
    // Marking it changed marks its file changed.
    void SetChanged(bool changed) override;
    // Whether its header line is written.
    virtual bool WritesHeader() const { return true; }

    // The leading lines, the header when written, the lines; stops at the
    // first failed write.
    bool WriteTo(HWND owner, DATASOURCE& sink) const;
    // Takes line (a SECTMMBR) as its last line; false as DLINES::AddLine.
    bool AddLine(INILINE* line);
    // True when it holds no lines (leading lines not counted).
    bool IsEmpty() const { return m_lines.empty(); }

    INIFILE* GetFile() const { return m_file; }
    void SetFile(INIFILE* file) { m_file = file; }
    const STR& GetPrefix() const { return m_prefix; }
    void SetPrefix(LPCSTR prefix) { m_prefix = prefix; }
    const STR& GetSuffix() const { return m_suffix; }
    void SetSuffix(LPCSTR suffix) { m_suffix = suffix; }
    DLINES& GetLines() { return m_lines; }
    const DLINES& GetLines() const { return m_lines; }
    DLINES& GetLeadingLines() { return m_leadingLines; }
    const DLINES& GetLeadingLines() const { return m_leadingLines; }

private:
    void CopyLines(const DLINES& from, DLINES& to);

    INIFILE* m_file;   // borrowed: the file owns the section
    STR m_prefix;
    STR m_suffix;
    DLINES m_lines;
    DLINES m_leadingLines;
};

// The first section of a file read in text mode; its header is never written.
class TOPTEXTSEC : public SECTION {
public:
    static const char* const NAME;   // "Imagewright Initial Section"

    explicit TOPTEXTSEC(INIFILE* file = nullptr) : SECTION(file, NAME) {}
    BASEOBJ* CreateNew() const override { return new TOPTEXTSEC; }
    bool WritesHeader() const override { return false; }
};

// The nameless section of the lines before the first header in INI mode;
// only its lines are written.
class INITSEC : public SECTION {
public:
    explicit INITSEC(INIFILE* file = nullptr) : SECTION(file) {}
    BASEOBJ* CreateNew() const override { return new INITSEC; }
    bool WritesHeader() const override { return false; }
};

// A line inside a section; marking it changed marks the section changed.
class SECTMMBR : public INILINE {
public:
    explicit SECTMMBR(LPCSTR name = nullptr) : INILINE(name) {}
    BASEOBJ* CreateNew() const override { return new SECTMMBR; }
    void SetChanged(bool changed) override;

    SECTION* GetSection() const { return m_section; }
    void SetSection(SECTION* section) { m_section = section; }

private:
    SECTION* m_section = nullptr;   // borrowed: the section owns the line
};

// A line "%s%s=%s%s" (prefix, name, value, comment); the comment begins with ";".
class KEY : public SECTMMBR {
public:
    explicit KEY(LPCSTR name = nullptr) : SECTMMBR(name) {}
    // A key as read: unchanged.
    KEY(LPCSTR prefix, LPCSTR name, LPCSTR value, LPCSTR comment)
        : SECTMMBR(name), m_value(value), m_prefix(prefix), m_comment(comment)
    {
    }

    void CopyFrom(const BASEOBJ& other) override;
    BASEOBJ* CreateNew() const override { return new KEY; }
    int GetLineType() const override { return INILINE_KEY; }
    STR GetText() const override;
    STR GetValue() const override { return m_value; }

    // When value is given and differs from the old value without case (or
    // there was none), marks the line changed and takes it. The comment is
    // replaced when setComment and the value changed or was not given.
    void SetValue(LPCSTR value, LPCSTR comment, bool setComment);

    const STR& GetPrefix() const { return m_prefix; }
    void SetPrefix(LPCSTR prefix) { m_prefix = prefix; }
    const STR& GetComment() const { return m_comment; }

protected:
    STR m_value;

private:
    STR m_prefix;
    STR m_comment;
};

// A whole line of a text file, held as the value of a key without name.
class TEXTLINE : public KEY {
public:
    explicit TEXTLINE(LPCSTR text = nullptr);
    BASEOBJ* CreateNew() const override { return new TEXTLINE; }
    STR GetText() const override { return m_value; }
};

// Any other line (comment, blank line, a line that is no key), held as its name.
class COMMENT : public SECTMMBR {
public:
    explicit COMMENT(LPCSTR text = nullptr) : SECTMMBR(text) {}
    BASEOBJ* CreateNew() const override { return new COMMENT; }
};

// Every line of a list.
class LINEIT : public LEARRAYITER {
public:
    explicit LINEIT(const DLINES& lines) : LEARRAYITER(lines) {}
    INILINE* Line() { return static_cast<INILINE*>(Current()); }
};

// The sections of a file.
class SECIT : public LEARRAYITER {
public:
    explicit SECIT(const SECTIONS& sections) : LEARRAYITER(sections) {}
    SECTION* Section() { return static_cast<SECTION*>(Current()); }
};

// The keys and text lines of a list (line type 0).
class KEYIT : public LEARRAYITER {
public:
    explicit KEYIT(const DLINES& lines) : LEARRAYITER(lines) {}
    bool Accept(LEITEM* element) const override
    {
        return static_cast<INILINE*>(element)->GetLineType() == INILINE_KEY;
    }
    KEY* Key() { return static_cast<KEY*>(Current()); }
};

// Converts a value; a new text, or null when it stays as it is.
typedef std::unique_ptr<STR> (*INIVALUECONVERTER)(LPCSTR value, bool flag);

// The file: its name (path), its sections and its initial section.
class INIFILE : public BASEINIOBJ {
public:
    // No sections; text mode when the name part matches the "Text Files" list.
    explicit INIFILE(LPCSTR fileName = nullptr);
    INIFILE(const INIFILE&) = delete;
    INIFILE& operator=(const INIFILE&) = delete;

    // Name, text mode and a deep copy of the sections of another INIFILE.
    void CopyFrom(const BASEOBJ& other) override;
    BASEOBJ* CreateNew() const override { return new INIFILE; }

    void SetTextMode(bool textMode) { m_textMode = textMode; }
    bool IsTextMode() const { return m_textMode; }

    // Replaces the content by the lines of source (ANSI or UTF-16, CR LF or
    // LF), read from its position. False, the model left empty, when a line
    // is MAX_INI_LINE characters or longer or holds a control character other
    // than a tab (a last one, such as an end-of-file mark, is dropped), or
    // when an INI-mode file has no section header. Reports nothing.
    bool Read(DATASOURCE& source);
    // Read of the file at path, opened with report; a failed open shows its
    // message by report, a failed parse nothing.
    bool ReadFile(HWND owner, LPCSTR path, REPORTMODE report);

    // The initial section's lines, then each section: its leading lines, its
    // header (unless it writes none), its lines. Stops at the first failed
    // write, which sink reports by its own mode.
    bool WriteTo(HWND owner, DATASOURCE& sink) const;
    bool WriteToMemory(GMEM& memory) const;
    // Writes the file at path: into a new file beside it that replaces the
    // old one only when complete, so a failure leaves the old file as it was.
    // Failures show their message by report.
    bool WriteFile(HWND owner, LPCSTR path, REPORTMODE report) const;

    SECTIONS& GetSections() { return m_sections; }
    const SECTIONS& GetSections() const { return m_sections; }
    INITSEC& GetInitialSection() { return m_initialSection; }
    const INITSEC& GetInitialSection() const { return m_initialSection; }
    int GetNextSectionIndex() const { return m_sections.GetNextIndex(); }
    // Takes section as the last section (with the next section index); false
    // (the caller keeps it) when the list cannot grow.
    bool AddSection(SECTION* section);

    // The section of that name (without case); null when none, and with
    // report message 540 with the file and section names.
    SECTION* FindSection(LPCSTR name, bool report) const;
    // The line of the same name in the section of line's section name.
    INILINE* FindKey(const SECTMMBR& line) const;

    // Every section of this file is in other, with every key of the same
    // name and value.
    bool Contains(const INIFILE& other) const;
    // INI mode only: removes from each section every comment and key that
    // the same-named section of other holds (same name and value; numbered
    // related keys by the related rule) and drops the sections left empty.
    // True when any section remains; false for a "Text Files" file.
    bool RemoveLinesPresentIn(const INIFILE& other);
    // Rewrites every key value: to folder variables (toVariables), else
    // through converter (given flag), else expanded (environment in INI mode
    // only; flag: the system folder only). A value that changes more than
    // case is taken and marked changed.
    void ConvertPathValues(bool toVariables, INIVALUECONVERTER converter, bool flag);

    // Merging changes from one PC to another. This file is the change
    // record: the keys that changed, or for a text file merge commands and
    // the lines they act on. Each polls yielder (may be null) before each
    // section and returns false when it says stop, the work partly done.
    // Reports nothing; owner is kept for the callers' messages.

    // Collects into this record what newer has and older lacks, under the
    // INI rules; a text file's sections by a line diff. changed tells
    // whether anything was collected. With newKeysOnly a key counts as
    // changed only when older lacks its name, and text files collect nothing.
    bool CollectChanges(HWND owner, const INIFILE& newer, const INIFILE& older, bool& changed, bool newKeysOnly,
                        BASEYIELDER* yielder);
    // Applies this record to target: mode INIMERGE_MERGE adds and changes
    // keys; INIMERGE_REPLACE makes target the record, keeping target's
    // Protected keys. Text files take the record's commands.
    bool ApplyChanges(HWND owner, INIFILE& target, int mode, BASEYIELDER* yielder);
    // Removes this record's keys from target: by name (with byValue, by name
    // and value; with sameValue, only where the value is the record's),
    // Protected keys only with removeProtected. Sections left without keys
    // by the removal go too. Text files are left alone.
    bool RemoveFrom(HWND owner, INIFILE& target, bool byValue, bool sameValue, bool removeProtected,
                    BASEYIELDER* yielder);
    // True when the record has no sections, its first section no lines, or
    // its first line is the "Merge text" command.
    bool StartsWithMergeText() const;

    // The file's name part against list split at blanks, commas and tabs.
    bool NameMatchesList(LPCSTR list) const;
    // The name part of path is in "IncludeINI" and not in "ExcludeINI".
    static bool IsIniFileName(LPCSTR path);

private:
    void Clear();
    bool CollectSection(const INIFILE& newer, const SECTION& section, const INIFILE& older, bool& changed,
                        bool newKeysOnly, BASEYIELDER* yielder);
    void RemoveLinesFrom(SECTION& section, const SECTION& other);
    void ConvertLines(DLINES& lines, bool toVariables, INIVALUECONVERTER converter, bool flag);

    SECTIONS m_sections;
    INITSEC m_initialSection;
    bool m_textMode = false;
};

// The text after the last backslash of path.
STR GetFileNamePart(LPCSTR path);
// name matches one of the patterns (MatchNameWithExtension).
bool NameMatchesAny(LPCSTR name, const STRARRAY& patterns);
// A file of at most MAX_LINE_CAPTURED_SIZE bytes in the "Text Files" list or
// with an INI file name.
bool IsLineCapturedFile(LPCSTR path, DWORD size);
// name without its trailing digits and "#" characters ("Group12" -> "Group").
STR SplitTrailingNumber(LPCSTR name);

#endif
