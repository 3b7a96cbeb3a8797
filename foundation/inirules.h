// What the INI model asks of the rules file: which files are read as plain
// text, which count as INI files, and which keys carry an INI rule. The rules
// live above this library, so the INI model sees them only through this
// interface, which the rules install when their program links them.
#ifndef FOUNDATION_INIRULES_H
#define FOUNDATION_INIRULES_H

#include "foundation/str.h"
#include "foundation/strarray.h"

class INIFILE;
class KEY;

// The kinds of INI rule a key can have; 0 is none.
enum : int {
    INIRULE_NONE = 0,
    INIRULE_MULTIKEY = 1,
    INIRULE_MULTIVALUE = 2,
    INIRULE_PROTECTED = 3,
    INIRULE_RELATED = 4,        // a numbered key ("Group#" for Group1, Group2, ...)
    INIRULE_RELATED_SECOND = 5,
    INIRULE_RELATED_THIRD = 6,
};

// A related entry of a kind-4 rule: where its partner key lies.
struct INIRELATEDENTRY {
    STR section;
    STR key;
};

class INIFILERULES {
public:
    INIFILERULES() = default;
    INIFILERULES(const INIFILERULES&) = delete;
    INIFILERULES& operator=(const INIFILERULES&) = delete;
    virtual ~INIFILERULES() = default;

    // The file-name patterns of the "Text Files", "IncludeINI" and "ExcludeINI"
    // lists; the rules keep them.
    virtual const STRARRAY& GetTextFilesList() = 0;
    virtual const STRARRAY& GetIncludeIniList() = 0;
    virtual const STRARRAY& GetExcludeIniList() = 0;
    // The kind of the rule for key in section of file, INIRULE_NONE when none.
    // For INIRULE_RELATED, related (when given) gets the two related entries,
    // an empty one where the rule has none; else it is left alone.
    virtual int GetIniKeyRule(const INIFILE& file, LPCSTR section, const KEY& key,
                              INIRELATEDENTRY* related) = 0;
};

// Installs rules (which the caller keeps alive; null: none) and returns the
// ones installed before. Without rules every list is empty and no key has a
// rule: no file reads in text mode and no name is an INI file name.
INIFILERULES* SetIniFileRules(INIFILERULES* rules);
// The installed rules, null when none.
INIFILERULES* GetIniFileRules();

#endif
