// The values of a package's machine-wide variables remembered in the
// registry, so that its user-specific part, installed later for another
// user, takes the values chosen when the machine-wide part went in: one
// sub-key of the "Variables" key per variable, one value per package.
#ifndef INSTALL_VARHISTORY_H
#define INSTALL_VARHISTORY_H

#include "foundation/str.h"
#include "foundation/strarray.h"

#include <memory>

class VARIABLE;

class VARHISTORY {
public:
    // variablesKey: the full path of the "Variables" key; packageKey: the
    // package's value name. userPartOnly: the run installs the user-specific
    // part alone (remembered values are read); noInteractiveUser: nobody can
    // be asked for a value.
    VARHISTORY(LPCSTR variablesKey, LPCSTR packageKey, bool userPartOnly, bool noInteractiveUser);
    VARHISTORY(const VARHISTORY&) = delete;
    VARHISTORY& operator=(const VARHISTORY&) = delete;

    bool IsUserPartOnly() const { return m_userPartOnly; }
    bool HasNoInteractiveUser() const { return m_noInteractiveUser; }

    // The remembered value of a remembered variable, read only in a run of
    // the user part alone; false, value empty, when there is none.
    bool GetRemembered(const VARIABLE& variable, STR& value) const;
    // Notes the value a remembered variable took in a machine-wide run when
    // it differs from the one remembered.
    void NoteValue(const VARIABLE& variable, LPCSTR value);
    // Writes the environment's current value of every noted variable under
    // its sub-key (made when missing), after a successful install.
    void Save();

private:
    STR ReadValue(LPCSTR variableName) const;

    STR m_variablesKey;
    STR m_packageKey;
    std::unique_ptr<STRARRAY> m_changed;
    bool m_userPartOnly;
    bool m_noInteractiveUser;
};

#endif
