// The rules-file updater: brings the product's Rules.ini up to a rule-set
// version by adding that version's entries to the file's text, line by line,
// so that the user's own lines, comments and order survive.
#ifndef INSTLIB_RULESUPDATE_H
#define INSTLIB_RULESUPDATE_H

#include "foundation/str.h"
#include "foundation/strarray.h"

#include <windows.h>

#include <initializer_list>

class IWSFILE;

// The rules file's name inside the product's main folder.
extern const char RULES_FILE_NAME[];   // "Rules.ini"

// The lines of a rules file that one step brings up to its target version.
// Each element is one line as written; an added entry may hold several lines
// separated by CR LF.
class INSTALLEDRULES : public STRARRAY {
public:
    // Reads mainDir\Rules.ini when the step applies: the file exists, its
    // [Installation] "Version" (default "1.01") sorts before target (text
    // compare without case) and every line reads. Nothing is shown.
    INSTALLEDRULES(LPCSTR mainDir, LPCSTR target);
    INSTALLEDRULES(const INSTALLEDRULES&) = delete;
    INSTALLEDRULES& operator=(const INSTALLEDRULES&) = delete;

    bool Applies() const { return m_applies; }

    // Adds entry to section, after its last "Key" line; nothing when a line
    // of the section equals entry (without case). A line equal to oldEntry
    // (when given) is replaced by entry in place. A missing section is
    // appended at the end with entry.
    void AddEntry(LPCSTR section, LPCSTR entry, LPCSTR oldEntry = nullptr);
    // AddEntry of each, in order, without old entry.
    void AddEntries(LPCSTR section, std::initializer_list<LPCSTR> entries);
    // Appends value to the comma list of key in section: "key=old,value" in
    // place of the old line, or "key=value" after the header when the section
    // has no such key. A missing section is appended at the end.
    void MergeValue(LPCSTR section, LPCSTR key, LPCSTR value);

    // Records the target version in the file's first "Version=" line (none is
    // added when there is none) and writes every line with CR LF into a new
    // file that replaces the old one only when complete. False when the step
    // does not apply or the write fails (shown by the file layer); the old
    // file is then as it was.
    bool Save();

private:
    bool ReadLines(IWSFILE& file);
    int FindHeader(LPCSTR section) const;
    // End of the section whose header is at header: the next line beginning
    // with "[", or the count.
    int SectionEnd(int header) const;
    void AppendSection(LPCSTR section, LPCSTR line);
    void InsertLine(int index, LPCSTR text);
    void ReplaceLine(int index, LPCSTR text);
    void RecordVersion();

    STR m_path;
    STR m_target;
    bool m_applies = false;
};

// The steps, numbered 1 to RULES_STEP_COUNT in version order.
const int RULES_STEP_COUNT = 12;
// The rule-set version step brings the file to; null outside 1..RULES_STEP_COUNT.
LPCSTR GetRulesStepVersion(int step);
// Runs one step on mainDir\Rules.ini: true when it applied and the file was
// saved; false for a step outside 1..RULES_STEP_COUNT, a missing or unreadable
// file, a recorded version not below the step's, or a failed save.
bool UpdateRulesStep(LPCSTR mainDir, int step);
// Runs every step in order, each applying only above the recorded version.
void UpdateRulesToCurrent(LPCSTR mainDir);

#endif
