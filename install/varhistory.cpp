/*
 * Runs of the user part alone read remembered values back through GetRemembered; other runs let
 * NoteValue collect the names whose value differs from the registry, and Save writes those out.
 * Only names are kept in between, so Save takes each value from the environment, where the
 * variable must be set by then.
 */
#include "install/varhistory.h"

#include "foundation/settings.h"
#include "foundation/valuestr.h"
#include "packagefiles/variables.h"

VARHISTORY::VARHISTORY(LPCSTR variablesKey, LPCSTR packageKey, bool userPartOnly, bool noInteractiveUser)
    : m_variablesKey(variablesKey), m_packageKey(packageKey), m_userPartOnly(userPartOnly),
      m_noInteractiveUser(noInteractiveUser)
{
}

STR VARHISTORY::ReadValue(LPCSTR variableName) const
{
    STR key = m_variablesKey;
    key.EnsureTrailingChar('\\');
    key += variableName;
    return ReadRegString(key, m_packageKey, "");
}

bool VARHISTORY::GetRemembered(const VARIABLE& variable, STR& value) const
{
    value.Empty();
    if (!m_userPartOnly || !variable.remembered)
        return false;
    value = ReadValue(variable.name);
    // A missing value and a stored empty text both read as "", so neither counts as remembered.
    return !value.IsEmpty();
}

void VARHISTORY::NoteValue(const VARIABLE& variable, LPCSTR value)
{
    if (m_userPartOnly || !variable.remembered || ReadValue(variable.name) == value)
        return;
    if (!m_changed)
        m_changed = std::make_unique<STRARRAY>();
    m_changed->AddUnique(variable.name);
}

void VARHISTORY::Save()
{
    if (!m_changed)
        return;
    for (unsigned i = 0; i < m_changed->size(); ++i) {
        const STR& name = *m_changed->GetAt(i);
        STR key = m_variablesKey;
        key.EnsureTrailingChar('\\');
        key += name;
        WriteRegString(key, m_packageKey, ENVVAR(name));
    }
}
