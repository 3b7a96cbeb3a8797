#include "checker/ignorelists.h"

#include "foundation/pathtext.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"

namespace {

// The root abbreviations an ignore-key entry may start with, and the names
// they stand for.
const struct {
    LPCSTR abbreviation;
    LPCSTR rootName;
} ROOT_ABBREVIATIONS[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE"},
    {"HKCU", "HKEY_CURRENT_USER"},
    {"HKCR", "HKEY_CLASSES_ROOT"},
    {"HKU", "HKEY_USERS"},
};

LPCSTR FullRootName(const STR& abbreviation)
{
    for (const auto& root : ROOT_ABBREVIATIONS) {
        if (StrEqualsText(abbreviation, root.abbreviation))
            return root.rootName;
    }
    return nullptr;
}

// entry with an abbreviated root written out: "\" + root name + "\" + each
// further part; "" when entry does not start with an abbreviation.
STR ExpandAbbreviatedRoot(const STR& entry)
{
    STRARRAY parts;
    parts.SplitPath(entry);
    if (parts.empty())
        return STR();
    LPCSTR rootName = FullRootName(*parts.GetAt(0));
    if (!rootName)
        return STR();
    STR path = STR("\\") + rootName;
    for (unsigned i = 1; i < parts.size(); ++i)
        path += STR("\\") + *parts.GetAt(i);
    return path;
}

// A root-name form is valid with a disk root and no colon, or, without a
// root name, with a drive after its first backslash.
bool IsValidRootForm(const STR& form)
{
    const int backslash = form.FindBackslash();
    const STR firstPart = backslash < 0 ? form : STR(form, 0, backslash);
    const int type = RootTypeOfName(firstPart);
    if (type >= ROOT_WINDOWS && type <= ROOT_RECENT)
        return form.Find(':') < 0;
    if (type != ROOT_OTHER || backslash < 0)
        return false;
    return IsDriveSpec(static_cast<LPCSTR>(form) + backslash + 1, true);
}

}  // namespace

bool ValidateIgnoreFolder(const STR& entry, STR& form)
{
    form = entry;
    MakeRootRelativePath(entry, form);
    return StrNotEqual(form, entry) && IsValidRootForm(form);
}

void IGNLIST::Assign(const STRARRAY& entries)
{
    RemoveAll(DELETE_IF_OWNED);
    for (unsigned i = 0; i < entries.size(); ++i)
        Add(*entries.GetAt(i));
    Changed();
}

void IGNLIST::CopyFrom(const IGNLIST& other)
{
    other.CopyTo(*this);
    Changed();
}

void IGNLIST::Changed()
{
    m_forms.RemoveAll(DELETE_IF_OWNED);
    m_formsBuilt = false;
}

const SSTRARRAY& IGNLIST::GetForms() const
{
    if (m_formsBuilt)
        return m_forms;
    m_forms.RemoveAll(DELETE_IF_OWNED);
    for (unsigned i = 0; i < size(); ++i) {
        STR form;
        if (FormOf(*GetAt(i), form))
            m_forms.Add(form);
    }
    m_formsBuilt = true;
    return m_forms;
}

bool IGNFLD::FormOf(const STR& entry, STR& form) const
{
    return ValidateIgnoreFolder(entry, form);
}

bool IGNFLD::IsIgnored(const STR& folder) const
{
    // The rules ask for every record of an entry each time they run.
    if (empty())
        return false;
    if (Find(folder) >= 0 || GetForms().Find(folder) >= 0)
        return true;
    for (unsigned i = 0; i < size(); ++i) {
        const STR& entry = *GetAt(i);
        if (PathHasPrefix(folder, entry, entry.GetLength(), entry.LastChar()))
            return true;
    }
    return false;
}

bool IGNREG::FormOf(const STR& entry, STR& form) const
{
    form = ExpandAbbreviatedRoot(entry);
    return !form.IsEmpty();
}

// The rule asks for every key of every package it checks.
bool IGNREG::IsIgnored(const STR& path) const
{
    if (empty() || path.IsEmpty())
        return false;
    return Find(path) >= 0 || GetForms().Find(path) >= 0;
}
