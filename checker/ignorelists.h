// The options' ignore lists: folders whose file records the file rules leave
// out (IGNFLD) and registry keys the registry rule skips (IGNREG).
#ifndef CHECKER_IGNORELISTS_H
#define CHECKER_IGNORELISTS_H

#include "foundation/strarray.h"

// An ignore list as the user entered it, sorted, beside a second form of
// each entry that the rules match as well. The forms are built on first use,
// not for every name the rules ask about; Changed drops them after the list
// was edited through the base class.
class IGNLIST : public SSTRARRAY {
public:
    IGNLIST() = default;
    IGNLIST(const IGNLIST&) = delete;
    IGNLIST& operator=(const IGNLIST&) = delete;
    virtual ~IGNLIST() = default;

    // Empties the list and inserts copies of entries; drops the forms.
    void Assign(const STRARRAY& entries);
    void CopyFrom(const IGNLIST& other);
    void Changed();

protected:
    // The forms of the entries that have one, sorted.
    const SSTRARRAY& GetForms() const;
    // True, with entry's second form in form, when it has one.
    virtual bool FormOf(const STR& entry, STR& form) const = 0;

private:
    mutable SSTRARRAY m_forms;
    mutable bool m_formsBuilt = false;
};

// Folders to ignore; the forms are their root-name forms.
class IGNFLD : public IGNLIST {
public:
    // True when folder (a package record's folder text) equals an entry or an
    // entry's root-name form, or lies below an entry at a folder boundary.
    bool IsIgnored(const STR& folder) const;

private:
    bool FormOf(const STR& entry, STR& form) const override;
};

// The root-name form of an ignore-folder entry in form (the entry rewritten as
// root name plus remainder, or the entry itself when no disk root matches).
// True when the form differs from the entry and is valid.
bool ValidateIgnoreFolder(const STR& entry, STR& form);

// Registry keys to ignore; entries may start with a root abbreviation
// ("HKLM", "HKCU", "HKCR", "HKU"), and the forms have it written out.
class IGNREG : public IGNLIST {
public:
    // path is "\" + full root name + "\" + subkey path. True when it equals an
    // entry, or an entry whose abbreviated root is written out in full.
    bool IsIgnored(const STR& path) const;

private:
    bool FormOf(const STR& entry, STR& form) const override;
};

#endif
