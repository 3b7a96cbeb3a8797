// The options' ignore lists: folders whose file records the file rules leave
// out (IGNFLD) and registry keys the registry rule skips (IGNREG).
#ifndef CHECKER_IGNORELISTS_H
#define CHECKER_IGNORELISTS_H

#include "foundation/strarray.h"

// Folders to ignore as the user entered them, sorted. Their root-name forms
// are built on first use; Changed drops them after the list was edited.
class IGNFLD : public SSTRARRAY {
public:
    IGNFLD() = default;
    IGNFLD(const IGNFLD&) = delete;
    IGNFLD& operator=(const IGNFLD&) = delete;

    // Empties the list and inserts copies of folders; drops the forms.
    void Assign(const STRARRAY& folders);
    void CopyFrom(const IGNFLD& other);
    // To be called after the list was edited through the base class.
    void Changed();

    // True when folder (a package record's folder text) equals an entry or an
    // entry's root-name form, or lies below an entry at a folder boundary.
    bool IsIgnored(const STR& folder) const;

private:
    void BuildRootForms() const;

    mutable SSTRARRAY m_rootForms;
    mutable bool m_rootFormsBuilt = false;
};

// The root-name form of an ignore-folder entry in form (the entry rewritten as
// root name plus remainder, or the entry itself when no disk root matches).
// True when the form differs from the entry and is valid.
bool ValidateIgnoreFolder(const STR& entry, STR& form);

// Registry keys to ignore, sorted; entries may start with a root
// abbreviation ("HKLM", "HKCU", "HKCR", "HKU").
class IGNREG : public SSTRARRAY {
public:
    IGNREG() = default;
    IGNREG(const IGNREG&) = delete;
    IGNREG& operator=(const IGNREG&) = delete;

    // Empties the list and inserts copies of keys.
    void Assign(const STRARRAY& keys);

    // path is "\" + full root name + "\" + subkey path. True when it equals an
    // entry, or an entry whose abbreviated root is written out in full.
    bool IsIgnored(const STR& path) const;
};

#endif
