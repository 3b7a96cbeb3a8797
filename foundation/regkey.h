// The engine's registry layer: CREGKEY, an open key remembered by root and
// sub-path; CREGVAL, one named value of a key, read on first use, changed in
// memory and written back; ARRAY<CREGVAL>, the values of one key in order.
// Every registry call goes through the wrappers of impwrappers.h. Nothing here
// reports to the user: failures are false results, empty texts or null keys.
#ifndef FOUNDATION_REGKEY_H
#define FOUNDATION_REGKEY_H

#include "foundation/str.h"
#include "foundation/strarray.h"
#include "foundation/valuearrays.h"

#include <windows.h>

#include <vector>

class CREGVAL;
template <>
class ARRAY<CREGVAL>;

// The root named by text ("HKLM", "HKEY_LOCAL_MACHINE", "HKCU", "HKCR",
// "HKU" and their long forms, any case); null for any other text.
HKEY GetRegRootByName(LPCSTR name);

// Owns its handle: closed in the destructor. A copy opens its own handle to
// the same key. A key that could not be opened holds a null handle, and every
// operation on it fails (reads give empty results).
class CREGKEY {
public:
    // A new handle to the already open key (root null, sub-path empty).
    CREGKEY(HKEY openKey, bool readOnly);
    // root\subPath (a null subPath is empty); opens at once when root is not null.
    CREGKEY(HKEY root, const STR* subPath, bool create, bool readOnly);
    // A full path beginning with a root name ("HKCU\Software\X", or "HKCU"
    // for the root itself); opens nothing when the root name is unknown.
    CREGKEY(const STR* fullPath, bool create, bool readOnly);
    // A place of the settings-location table (settings.h) with subName
    // appended to its path when given.
    CREGKEY(int location, bool create, bool readOnly, const STR* subName = nullptr);
    // Same root, sub-path and read-only flag, with a handle of its own opened
    // from other's handle; none when other has none.
    CREGKEY(const CREGKEY& other);
    CREGKEY& operator=(const CREGKEY& other);
    CREGKEY(CREGKEY&& other) noexcept;
    CREGKEY& operator=(CREGKEY&& other) noexcept;
    ~CREGKEY();

    // Closes the handle held and opens root\subPath (KEY_READ when read-only,
    // else KEY_ALL_ACCESS), creating it when asked. False, with no handle, on
    // any failure.
    bool Open(HKEY root, const STR* subPath, bool create);
    // Closes the handle held and takes over key; root, sub-path and read-only
    // flag stay as they are.
    void Attach(HKEY key);
    // Gives the handle to the caller, who closes it; the object keeps none.
    HKEY Detach();
    void Close();

    HKEY GetHandle() const { return m_handle; }
    HKEY GetRoot() const { return m_root; }
    const STR& GetSubPath() const { return m_subPath; }
    bool IsOpen() const { return m_handle != nullptr; }
    bool IsReadOnly() const { return m_readOnly; }

    // Same root and sub-path; for keys re-opened from a handle (no root, so
    // no known path), the same handle.
    bool operator==(const CREGKEY& other) const;
    bool operator!=(const CREGKEY& other) const { return !(*this == other); }

    // Empty names, then the names in sorted order. True at the end of the
    // list (or when the key is not open: empty list); false on any other error.
    bool EnumSubKeyNames(SSTRARRAY& names) const;
    bool EnumValueNames(SSTRARRAY& names) const;

    // False when not open or when the value cannot be deleted.
    bool DeleteValue(const STR& name);
    bool DeleteValueByName(LPCSTR name);
    // Deletes the key when it has no sub-key and no value; the handle is
    // closed first. False, handle kept, when not open, not empty, or when the
    // key has no root and sub-path to delete it by (a root itself is never
    // deleted); false with the handle closed when the delete fails.
    bool DeleteIfEmpty();

    // Writes value's name, type and data into this key. False when this key
    // is read-only or not open, when the value cannot be read from its own
    // key, or, without createIfMissing, when this key has no value of that name.
    bool WriteValue(CREGVAL& value, bool createIfMissing);
    // Empties values and appends one CREGVAL per value of this key (sorted by
    // name, on a read-only handle, data not read yet). The enumeration's result.
    bool ReadAllValues(ARRAY<CREGVAL>& values) const;
    // WriteValue (creating) of every element in order, going on after a
    // failure; with deleteFirst, DeleteAllValues first. True when all worked.
    bool WriteAllValues(ARRAY<CREGVAL>& values, bool deleteFirst);
    // Deletes every value of this key; failures are ignored.
    void DeleteAllValues();
    // DeleteAllValues; always true.
    bool ClearValues();

    // The REG_DWORD value name, else def; then below min gives min, not
    // below max gives max (unsigned compares).
    DWORD ReadDword(LPCSTR name, DWORD def, DWORD min, DWORD max) const;
    // The text of a REG_SZ value or the expanded text of a REG_EXPAND_SZ
    // value; def ("" for null) when missing or of another type.
    STR ReadString(LPCSTR name, LPCSTR def) const;
    // Writes value as REG_DWORD, creating it; a read-only key is re-opened
    // with full access for the write. Failures are silent.
    void WriteDword(LPCSTR name, DWORD value) const;

private:
    HKEY m_root = nullptr;
    HKEY m_handle = nullptr;
    STR m_subPath;
    bool m_readOnly = false;
};

// One named value of a key ("" is the key's default value). Type, size and
// data are read from the registry the first time a getter needs them; the
// setters change them in memory and write them when asked.
class CREGVAL {
public:
    // The key of a full path (as CREGKEY(const STR*, ...)), then the name.
    CREGVAL(const STR* fullKeyPath, const STR* name, bool create, bool readOnly);
    // A read-only handle of its own to the open key.
    CREGVAL(HKEY openKey, const STR* name);
    // A copy of key (its own handle).
    CREGVAL(const CREGKEY& key, const STR* name);
    // Copies the key (own handle), the name and a deep copy of the cached state.
    CREGVAL(const CREGVAL& other);
    CREGVAL& operator=(const CREGVAL& other);
    ~CREGVAL() = default;

    // Reads type, size and data afresh. False, and not loaded, when the key
    // is not open or the value is missing; true when the value exists, even
    // if its data could not be read (then no data is kept).
    bool ReadData();
    // ReadData unless the value is loaded; true when it is loaded.
    bool ReadDataIfNeeded();

    DWORD GetType();
    DWORD GetSize();
    const STR& GetName() const { return m_name; }
    const CREGKEY& GetKey() const { return m_key; }

    // Zeroes buffer (*length bytes) and copies the data into it when it
    // fits; *length gets the data size. ERROR_MORE_DATA, with nothing copied,
    // when the buffer is too small; 0 otherwise. Without a buffer only sets
    // *length (0 returned); without length ERROR_INVALID_PARAMETER.
    LONG GetData(void* buffer, DWORD* length);

    // Each gives the data of its own type only: "", 0 or null otherwise.
    STR GetString();
    STR GetExpandString();            // the raw text
    STR GetExpandedString();          // %NAME% variables expanded
    DWORD GetDword();
    // A new copy of the REG_BINARY bytes (the caller frees it with delete[])
    // and their count in *size (size must be given); null and 0 for any
    // other value.
    BYTE* GetBinary(DWORD* size);
    // Empties strings, then the strings of a REG_MULTI_SZ value, or the
    // single text of a REG_SZ value.
    void GetMultiString(STRARRAY& strings);

    // Asks the registry each time whether the value exists.
    bool Exists() const;

    // Each replaces the cached data and marks the value loaded; with write,
    // the result of Write(true), else true.
    bool SetString(const STR& text, bool write);
    bool SetExpandString(const STR& text, bool write);
    bool SetDword(DWORD value, bool write);
    // False, nothing changed, for null bytes.
    bool SetBinary(const BYTE* bytes, DWORD size, bool write);
    bool SetMultiString(const STRARRAY& strings, bool write);

    // Writes the cached value into its key (see CREGKEY::WriteValue); a
    // read-only key is first re-opened with full access. False when the
    // value was never read or set.
    bool Write(bool createIfMissing);

    // Compares the cached state without reading: name, key, type, size and
    // data (a missing data holder is unequal, a size of 0 equal).
    bool operator==(const CREGVAL& other) const;

private:
    void FreeData();
    void StoreData(const BYTE* data, DWORD size);
    void SetText(DWORD type, const STR& text);
    // Bytes of the data as written to the registry, at most m_size of them.
    std::vector<BYTE> DataBytes() const;

    CREGKEY m_key;
    STR m_name;
    bool m_loaded = false;
    DWORD m_type = 0;
    DWORD m_size = 0;
    // The data holder: present or not; which member holds it goes by type
    // (text for REG_SZ and REG_EXPAND_SZ, number for REG_DWORD, strings for
    // REG_MULTI_SZ, bytes for REG_BINARY and every other type).
    bool m_hasData = false;
    STR m_text;
    DWORD m_dword = 0;
    STRARRAY m_strings;
    std::vector<BYTE> m_bytes;
};

// The values of one key in order, grow step 32.
template <>
class ARRAY<CREGVAL> : public MARRAY<CREGVAL> {
public:
    explicit ARRAY(int growStep = 32) : MARRAY<CREGVAL>(growStep) {}

    // Index of the first element equal to value, -1 when none.
    int FindIndex(const CREGVAL& value) const override;
    // Removes count elements from first on (-1, or a count past the end: to
    // the end). False when first is -1 or not below the element count.
    bool RemoveAt(int first, int count);
};

#endif
