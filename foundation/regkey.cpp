/*
 * Opens registry keys, lists and edits their values, and passes handles between objects so that
 * the last holder closes them. The constructors that take a path hand a root and a sub-path to
 * Open, which leaves a null handle on failure; later operations test for that null. Work on all
 * values of a key first collects the names and then goes through them. Single values are read and
 * written through temporary CREGVAL objects.
 */
#include "foundation/regkey.h"

#include "foundation/impwrappers.h"

#include <cstring>
#include <utility>

namespace {

struct ROOTNAME {
    LPCSTR name;
    HKEY root;
};

const ROOTNAME ROOTNAMES[] = {
    {"HKLM", HKEY_LOCAL_MACHINE}, {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
    {"HKCU", HKEY_CURRENT_USER},  {"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
    {"HKCR", HKEY_CLASSES_ROOT},  {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
    {"HKU", HKEY_USERS},          {"HKEY_USERS", HKEY_USERS},
};

// Longest name the enumerations take, in characters.
const DWORD ENUM_NAME_LENGTH = 4096;

REGSAM AccessFor(bool readOnly)
{
    return readOnly ? KEY_READ : KEY_ALL_ACCESS;
}

// Sub-key or value names of key into names; see EnumSubKeyNames.
template <class ENUMCALL>
bool EnumNames(HKEY key, SSTRARRAY& names, ENUMCALL enumAt)
{
    names.RemoveAll(DELETE_IF_OWNED);
    if (!key)
        return true;
    std::vector<char> name(ENUM_NAME_LENGTH);
    for (DWORD index = 0;; ++index) {
        // Reset on each pass, because the call overwrites it with the length of the name it found.
        DWORD length = ENUM_NAME_LENGTH;
        LONG result = enumAt(key, index, name.data(), &length);
        // An invalid handle is treated like the normal end of the list; names found before any
        // other error stay in names.
        if (result == ERROR_NO_MORE_ITEMS || result == ERROR_INVALID_HANDLE)
            return true;
        if (result != ERROR_SUCCESS)
            return false;
        names.AddText(name.data());
    }
}

LONG EnumKeyAt(HKEY key, DWORD index, LPSTR name, LPDWORD length)
{
    return ImpRegEnumKeyEx(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
}

LONG EnumValueAt(HKEY key, DWORD index, LPSTR name, LPDWORD length)
{
    return ImpRegEnumValue(key, index, name, length, nullptr, nullptr, nullptr, nullptr);
}

}  // namespace

HKEY GetRegRootByName(LPCSTR name)
{
    STR upper(name);
    upper.MakeUpper();
    for (const ROOTNAME& entry : ROOTNAMES) {
        if (strcmp(upper, entry.name) == 0)
            return entry.root;
    }
    return nullptr;
}

CREGKEY::CREGKEY(HKEY openKey, bool readOnly) : m_readOnly(readOnly)
{
    // With a null sub-key the call opens the given key again, so the caller still has its own
    // handle to close.
    if (ImpRegOpenKeyEx(openKey, nullptr, 0, AccessFor(readOnly), &m_handle) != ERROR_SUCCESS)
        m_handle = nullptr;
}

CREGKEY::CREGKEY(HKEY root, const STR* subPath, bool create, bool readOnly) : m_readOnly(readOnly)
{
    if (root)
        Open(root, subPath, create);
    else
        m_subPath = subPath ? *subPath : STR();
}

CREGKEY::CREGKEY(const STR* fullPath, bool create, bool readOnly) : m_readOnly(readOnly)
{
    STR path = fullPath ? *fullPath : STR();
    // HKCU\Software\X splits into HKCU and Software\X; plain HKCU leaves an empty sub-path, which
    // opens the root.
    int backslash = path.Find('\\');
    STR rootName = backslash < 0 ? path : path.Left(backslash);
    STR subPath = backslash < 0 ? STR() : STR(path.Mid(backslash + 1));
    HKEY root = GetRegRootByName(rootName);
    if (root)
        Open(root, &subPath, create);
    else
        m_subPath = subPath;
}

CREGKEY::CREGKEY(const CREGKEY& other)
    : m_root(other.m_root), m_subPath(other.m_subPath), m_readOnly(other.m_readOnly)
{
    // Goes through other's handle and not its path, so keys without a known root can be copied
    // too.
    if (other.m_handle &&
        ImpRegOpenKeyEx(other.m_handle, nullptr, 0, AccessFor(m_readOnly), &m_handle) != ERROR_SUCCESS)
        m_handle = nullptr;
}

CREGKEY& CREGKEY::operator=(const CREGKEY& other)
{
    if (this != &other)
        *this = CREGKEY(other);
    return *this;
}

CREGKEY::CREGKEY(CREGKEY&& other) noexcept
    : m_root(other.m_root), m_handle(other.Detach()), m_subPath(std::move(other.m_subPath)),
      m_readOnly(other.m_readOnly)
{
}

CREGKEY& CREGKEY::operator=(CREGKEY&& other) noexcept
{
    if (this == &other)
        return *this;
    // Detach empties other first, so the handle is never held by two objects that would both close
    // it.
    Attach(other.Detach());
    m_root = other.m_root;
    m_subPath = std::move(other.m_subPath);
    m_readOnly = other.m_readOnly;
    return *this;
}

CREGKEY::~CREGKEY()
{
    Close();
}

bool CREGKEY::Open(HKEY root, const STR* subPath, bool create)
{
    Close();
    // Root and sub-path are kept even when the open fails. m_readOnly must already be set, as it
    // decides the access asked for.
    m_root = root;
    m_subPath = subPath ? *subPath : STR();
    LONG result;
    if (create) {
        result = ImpRegCreateKeyEx(root, m_subPath, 0, const_cast<LPSTR>(""), REG_OPTION_NON_VOLATILE,
                                   AccessFor(m_readOnly), nullptr, &m_handle, nullptr);
    } else {
        result = ImpRegOpenKeyEx(root, m_subPath, 0, AccessFor(m_readOnly), &m_handle);
    }
    if (result != ERROR_SUCCESS)
        m_handle = nullptr;
    return m_handle != nullptr;
}

void CREGKEY::Attach(HKEY key)
{
    Close();
    m_handle = key;
}

HKEY CREGKEY::Detach()
{
    HKEY key = m_handle;
    m_handle = nullptr;
    return key;
}

void CREGKEY::Close()
{
    // Detach clears m_handle before the close, so a second Close does nothing.
    if (m_handle)
        ImpRegCloseKey(Detach());
}

bool CREGKEY::operator==(const CREGKEY& other) const
{
    if (m_root != other.m_root || !StrEqual(m_subPath, other.m_subPath))
        return false;
    // Handles differ between copies of one key, so they only tell keys apart
    // whose path is unknown.
    return m_root || m_handle == other.m_handle;
}

bool CREGKEY::EnumSubKeyNames(SSTRARRAY& names) const
{
    return EnumNames(m_handle, names, &EnumKeyAt);
}

bool CREGKEY::EnumValueNames(SSTRARRAY& names) const
{
    return EnumNames(m_handle, names, &EnumValueAt);
}

bool CREGKEY::DeleteValue(const STR& name)
{
    return DeleteValueByName(name);
}

bool CREGKEY::DeleteValueByName(LPCSTR name)
{
    return m_handle && ImpRegDeleteValue(m_handle, name) == ERROR_SUCCESS;
}

bool CREGKEY::DeleteIfEmpty()
{
    // An empty sub-path would make RegDeleteKey act on the root itself.
    if (!m_handle || !m_root || m_subPath.IsEmpty())
        return false;
    // One byte is enough, since only ERROR_NO_MORE_ITEMS counts as empty: a name that does not fit
    // gives another error and keeps the key.
    char name[1];
    DWORD length = sizeof name;
    if (EnumKeyAt(m_handle, 0, name, &length) != ERROR_NO_MORE_ITEMS)
        return false;
    length = sizeof name;
    if (EnumValueAt(m_handle, 0, name, &length) != ERROR_NO_MORE_ITEMS)
        return false;
    // The system removes a key only once its last handle is closed; root and sub-path outlive
    // Close and name the key to delete.
    Close();
    return ImpRegDeleteKey(m_root, m_subPath) == ERROR_SUCCESS;
}

bool CREGKEY::WriteValue(CREGVAL& value, bool createIfMissing)
{
    if (m_readOnly || !m_handle)
        return false;
    const STR& name = value.GetName();
    if (!createIfMissing &&
        ImpRegQueryValueEx(m_handle, name, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
        return false;
    // A value that cannot be read has no type or data to write.
    if (!value.ReadDataIfNeeded())
        return false;
    DWORD size = value.GetSize();
    // The spare byte gives a usable pointer for a value of size 0; only size bytes are written.
    std::vector<BYTE> data(size + 1);
    DWORD length = size;
    value.GetData(data.data(), &length);
    return ImpRegSetValueEx(m_handle, name, 0, value.GetType(), data.data(), size) == ERROR_SUCCESS;
}

bool CREGKEY::ReadAllValues(ARRAY<CREGVAL>& values) const
{
    values.clear();
    SSTRARRAY names;
    // Names listed before an error still become elements, so values may be partly filled when the
    // result is false.
    bool listed = EnumValueNames(names);
    for (SSTRARRAYITER it(names); it.More(); it.Next())
        values.Add(CREGVAL(m_handle, it.Current()));
    return listed;
}

bool CREGKEY::WriteAllValues(ARRAY<CREGVAL>& values, bool deleteFirst)
{
    // Elements not yet loaded are read only during their write below, so any that belong to this
    // same key must be loaded before the deletion.
    if (deleteFirst)
        DeleteAllValues();
    bool allWritten = true;
    for (CREGVAL& value : values) {
        if (!WriteValue(value, true))
            allWritten = false;
    }
    return allWritten;
}

void CREGKEY::DeleteAllValues()
{
    SSTRARRAY names;
    // The full list comes first because deleting during the enumeration would shift the indexes
    // and skip values.
    EnumValueNames(names);
    for (SSTRARRAYITER it(names); it.More(); it.Next())
        DeleteValue(*it.Current());
}

bool CREGKEY::ClearValues()
{
    ARRAY<CREGVAL> none;
    WriteAllValues(none, true);
    return true;
}

DWORD CREGKEY::ReadDword(LPCSTR name, DWORD def, DWORD min, DWORD max) const
{
    STR valueName(name);
    CREGVAL value(*this, &valueName);
    DWORD result = value.GetType() == REG_DWORD ? value.GetDword() : def;
    // The default is limited as well: with min 10 and max 100, 5 gives 10 and 250 gives 100. If
    // min exceeds max, max wins, being tested last.
    if (result < min)
        result = min;
    if (result >= max)
        result = max;
    return result;
}

STR CREGKEY::ReadString(LPCSTR name, LPCSTR def) const
{
    STR valueName(name);
    CREGVAL value(*this, &valueName);
    switch (value.GetType()) {
    case REG_SZ:
        return value.GetString();
    case REG_EXPAND_SZ:
        return value.GetExpandedString();
    default:
        return STR(def ? def : "");
    }
}

void CREGKEY::WriteDword(LPCSTR name, DWORD value) const
{
    STR valueName(name);
    // The temporary works on its own copy of this key, so re-opening it for writing leaves this
    // handle and its flag unchanged.
    CREGVAL(*this, &valueName).SetDword(value, true);
}
