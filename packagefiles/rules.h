// The rules file (Rules.ini): what pictures leave out, what installing
// protects, and how special registry values and INI entries are treated. All
// rules live in one table (KTARR) loaded on the first query; the "File
// Definitions" lists and flags are read apart, through profile reads, each at
// its first use. Nothing here writes the file or reports its faults: a file
// that cannot be read gives way to the built-in text (resource
// IDR_DEFAULT_RULES), and a malformed line is dropped.
//
// Linking these rules installs them as the INI model's rules (inirules.h).
#ifndef PACKAGEFILES_RULES_H
#define PACKAGEFILES_RULES_H

#include "foundation/arrays.h"
#include "foundation/baseobj.h"
#include "foundation/inifile.h"
#include "foundation/inirules.h"
#include "foundation/str.h"
#include "foundation/strarray.h"

#include <windows.h>


// The rules file's path, found on first use: "Rules.ini" on the Windows
// search path without the current folder (a file planted there must not
// decide what uninstalling deletes), else "Rules.ini" in the program's folder.
const STR& GetRulesFilePath();
// Takes path when it differs without case: the lists are read again and the
// rule table reloaded at their next use. An empty path searches again.
void SetRulesFilePath(LPCSTR path);

// The "File Definitions" lists: does the name part of path match?
bool IsProtectedReadOnlyFile(LPCSTR path);
bool IsIgnoredFileName(LPCSTR path);
bool IsVersionInfoFile(LPCSTR path);
const STRARRAY& GetTextFilesList();
const STRARRAY& GetIncludeIniList();
const STRARRAY& GetExcludeIniList();
// The attributes that leave a file out of pictures (read once per run).
DWORD GetIgnoredAttributes();
bool IsIgnoredByAttributes(DWORD attributes);

// A named entry of the INI rules; names compare without case.
class BASERULEKEY : public BASEOBJ {
public:
    explicit BASERULEKEY(LPCSTR name = nullptr) : m_name(name) {}
    int Compare(const BASEOBJ& other) const override;

    const STR& GetName() const { return m_name; }

private:
    STR m_name;
};

class RULEKEYS : public ISARRAY<BASERULEKEY> {
};

// Entries kept in two sorted lists: plain names, found by binary search, and
// names with "?" or "*", tried in order.
class RULEKEYHOLDER : public BASERULEKEY {
public:
    explicit RULEKEYHOLDER(LPCSTR name = nullptr) : BASERULEKEY(name) {}

    // The plain entry of that name, else the first wildcard entry matching
    // it; null when none. The holder keeps it.
    BASERULEKEY* Find(LPCSTR name) const;
    // The entry of exactly that name (without case), else entry, which the
    // holder takes; null (entry deleted) when the list cannot grow. When
    // memory runs out, std::bad_alloc with entry deleted.
    BASERULEKEY* FindOrAdd(BASERULEKEY* entry);

protected:
    // Whether a wildcard entry's name matches name.
    virtual bool MatchesPattern(LPCSTR pattern, LPCSTR name) const;
    const RULEKEYS& GetPlain() const { return m_plain; }
    const RULEKEYS& GetWildcards() const { return m_wildcards; }

private:
    RULEKEYS m_plain;
    RULEKEYS m_wildcards;
};

// An INI key rule: the key name and its kind (INIRULE_ of inirules.h); a
// kind-4 rule records its related entries (kept by their own sections).
class RELINIRULE;
class INIRULE : public BASERULEKEY {
public:
    INIRULE(LPCSTR key, int kind) : BASERULEKEY(key), m_kind(kind) {}

    int GetKind() const { return m_kind; }
    const RELINIRULE* GetRelated(int index) const { return m_related[index]; }
    void SetRelated(int index, const RELINIRULE* entry) { m_related[index] = entry; }

private:
    int m_kind;
    const RELINIRULE* m_related[2] = {nullptr, nullptr};
};

// A related entry of a kind-4 rule, with its section's name.
class RELINIRULE : public INIRULE {
public:
    RELINIRULE(LPCSTR section, LPCSTR key, int kind) : INIRULE(key, kind), m_section(section) {}
    const STR& GetSection() const { return m_section; }

private:
    STR m_section;
};

// One section's key rules. A kind-4 rule ("Group#") also matches the names
// equal to it after SplitTrailingNumber ("Group12").
class SECTIONRULES : public RULEKEYHOLDER {
public:
    explicit SECTIONRULES(LPCSTR name) : RULEKEYHOLDER(name) {}
    const INIRULE* FindKey(LPCSTR key) const;
};

// One INI file's sections.
class FILERULES : public RULEKEYHOLDER {
public:
    explicit FILERULES(LPCSTR name) : RULEKEYHOLDER(name) {}
};

// Every INI file with rules; wildcard file names match by MatchNameWithExtension.
class INIRULES : public RULEKEYHOLDER {
protected:
    bool MatchesPattern(LPCSTR pattern, LPCSTR name) const override;
};

// The text of a rule line.
class RULESTR : public STR {
public:
    explicit RULESTR(LPCSTR text) : STR(text) {}
};

// A folder rule: "folder[\mask][,f1[,f2[,f3[,f4]]]]". f1: below the folder,
// f2: the folder itself (with a mask: files directly in it), f3: folders,
// f4: files.
class IGNRULE : public RULESTR {
public:
    // Parses text; IsValid tells whether it was a rule.
    explicit IGNRULE(LPCSTR text);

    bool IsValid() const { return m_valid; }
    // Whether the rule leaves out path. partial is set when the path is not
    // left out but something below it may be.
    bool Matches(LPCSTR path, bool isFolder, bool& partial) const;

private:
    bool Parse();
    bool TakeMask();

    STR m_folder;
    STR m_mask;
    bool m_flags[4] = {true, true, true, true};
    bool m_valid = false;
};

// A registry rule: "key path[,value name]" of a kind 1-5.
class REGRULE : public RULESTR {
public:
    REGRULE(LPCSTR text, int kind);

    int GetKind() const { return m_kind; }
    // Whether the rule's key path matches keyPath (a full key path).
    bool MatchesKey(LPCSTR keyPath) const;
    // After MatchesKey: whether the rule takes valueName (null: none asked).
    bool MatchesValue(LPCSTR valueName) const;

private:
    STR m_keyPath;
    STR m_valueName;
    bool m_hasValueName = false;
    int m_kind;
    bool m_wildcard = false;
};

// Registry rule kinds, in the order of their sections.
enum : int {
    REGRULE_IGNORE = 1,
    REGRULE_PROTECT = 2,
    REGRULE_COUNTER = 3,
    REGRULE_MERGE = 4,
    REGRULE_ROLLBACK = 5,
};

// The rule table. Every query loads it first; a table that cannot be loaded
// matches nothing.
class KTARR : public BASEINIOBJ {
public:
    // Loads the table unless loaded: the rules file, else the built-in text.
    // False when neither could be read.
    static bool Load();

    // Whether a rule of kind matches the key (and value, when given).
    // keyMatched (when given) tells whether any rule of that kind matched the
    // key path at all, whatever its value name.
    static bool QueryRegistry(int kind, LPCSTR keyPath, LPCSTR valueName, bool* keyMatched);
    static bool IsIgnoredRegistry(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched = nullptr);
    static bool IsProtectedRegistry(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched = nullptr);
    static bool IsRegistryCounter(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched = nullptr);
    static bool IsMergeValue(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched = nullptr);
    static bool IsAlwaysRollback(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched = nullptr);

    // Whether a picture leaves out path (a folder when attributes say so).
    // partial (when given) is set when path is kept but something below it
    // may be left out.
    static bool IsIgnoredFile(LPCSTR path, DWORD attributes, bool* partial);

    // The kind of key's rule in section of file (INIRULE_NONE when none),
    // looked up by the key's name, or its text for a file in text mode. For
    // kind 4, related (when given) gets both related entries.
    static int GetIniKeyRule(const INIFILE& file, LPCSTR section, const KEY& key, INIRELATEDENTRY* related);
    static bool HasIniSectionRules(LPCSTR iniFile, LPCSTR section);
    static bool HasIniFileRules(LPCSTR iniFile);

    // Drops the loaded table; the next query loads it again.
    static void Unload();

private:
    void TakeSection(const SECTION& section);
    void AddIniRule(LPCSTR sectionName, LPCSTR text);
    const INIRULE* FileIniRule(LPCSTR fileName, LPCSTR section, LPCSTR key) const;

    MIARRAY<IGNRULE> m_folderRules;
    MIARRAY<REGRULE> m_registryRules;
    INIRULES m_iniRules;
};

#endif
