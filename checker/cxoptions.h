// The checker's options: a snapshot of the values under the product's
// "Settings\Options" key (CXOPTIONS) and the program and system file
// extension lists with their ignore switches (EXTS).
#ifndef CHECKER_CXOPTIONS_H
#define CHECKER_CXOPTIONS_H

#include "checker/ignorelists.h"
#include "foundation/strarray.h"

// The full path of the checker's key, "HKEY_CURRENT_USER\Software\Velmora\Collidex".
STR GetCheckerKeyPath();
// The full path of the options key below it, "...\Settings\Options".
STR GetOptionsKeyPath();

// A kind's file extensions (sorted, upper case when defaulted) and the
// switch that turns off that kind's conflicts.
class EXTS : public SSTRARRAY {
public:
    EXTS() = default;
    EXTS(const EXTS&) = delete;
    EXTS& operator=(const EXTS&) = delete;
    ~EXTS() override = default;

    // Clears the switch, then adds the defaults when the list is empty.
    virtual void ResetToDefaults();
    // Writes the switch and the list to the options key.
    virtual void Save() const;

    // Reads the switch, then the list; with the switch clear an empty list
    // takes the defaults and the list is upper-cased.
    void Read();
    void CopyFrom(const EXTS& other);
    // Same switch and the same strings in the same order.
    bool Equals(const EXTS& other) const;
    // An extension of one is missing in the other, either way.
    bool DiffersAsSet(const EXTS& other) const;

    // The extension of path's name part (after its last dot) is listed.
    bool Matches(LPCSTR path) const;
    // The extension (without its dot) is listed.
    bool MatchesExtension(LPCSTR extension) const;
    // The switch is set or the list is not empty.
    bool HasContent() const;

    bool IsIgnored() const { return m_ignore; }
    void SetIgnored(bool ignore) { m_ignore = ignore; }
    // The switch as a variable a dialog's check box can be bound to.
    bool* GetSwitch() { return &m_ignore; }

protected:
    virtual LPCSTR GetSwitchName() const = 0;
    virtual LPCSTR GetListName() const = 0;
    // The defaults as a NUL-separated list ending in an empty string.
    virtual LPCSTR GetDefaults() const = 0;

private:
    void AddDefaults();

    bool m_ignore = false;
};

// Program files: "Ignore Program File Conflicts", "Program File Extensions".
class EXECEXTS : public EXTS {
protected:
    LPCSTR GetSwitchName() const override;
    LPCSTR GetListName() const override;
    LPCSTR GetDefaults() const override;
};

// System files: "Ignore System File Conflicts", "System File Extensions".
class SYSEXTS : public EXTS {
protected:
    LPCSTR GetSwitchName() const override;
    LPCSTR GetListName() const override;
    LPCSTR GetDefaults() const override;
};

// A snapshot of the options, read from the registry when made.
class CXOPTIONS {
public:
    CXOPTIONS();
    CXOPTIONS(const CXOPTIONS&) = delete;
    CXOPTIONS& operator=(const CXOPTIONS&) = delete;

    // Reads every value again; a missing value gives its default.
    void Read();
    // Copies the switches, the folder and the four lists.
    void CopyFrom(const CXOPTIONS& other);
    bool Equals(const CXOPTIONS& other) const;
    // The program or the system extensions differ as sets.
    bool ExtensionsDiffer(const CXOPTIONS& other) const;
    // Writes every option but "Ignore Deletion Conflicts".
    void Save() const;

    bool ignoreTimestamp = true;
    bool ignoreFolder = false;
    bool ignoreVersion = false;
    bool ignoreRegistry = false;
    bool ignoreDeletion = false;
    STR temporaryFolder;
    IGNFLD foldersToIgnore;
    IGNREG keysToIgnore;
    EXECEXTS programExtensions;
    SYSEXTS systemExtensions;
};

#endif
