// REGVAL: one registry value standing on its own (name, type, bytes and the
// bookkeeping the registry picture attaches to it), with the value types of
// the system, the list form of string values, the display texts of values and
// the names of the registry roots.
#ifndef PACKAGEFILES_REGVAL_H
#define PACKAGEFILES_REGVAL_H

#include "foundation/baseobj.h"
#include "foundation/str.h"
#include "foundation/strarray.h"

#include <windows.h>

class GMEM;

// The system's own counter types. They never reach the registry: applying a
// value turns each into the registry type named beside it.
enum : DWORD {
    REG_COUNTER_SZ = 30000,      // decimal text, written as REG_SZ
    REG_COUNTER_DWORD = 30001,   // 32-bit word, written as REG_DWORD
    REG_COUNTER_BINARY = 30002,  // first 32-bit word of binary data, written as REG_BINARY
};

// Change kinds of key and value nodes (and of REGVAL).
enum : BYTE {
    REGKIND_KEY_REMOVED = 0,    // rollback: delete the key
    REGKIND_KEY_PRESENT = 1,    // rollback: create the key
    REGKIND_VALUE_DELETED = 2,
    REGKIND_VALUE_CHANGED = 3,
    REGKIND_VALUE_ADDED = 4,    // also: present in a full picture
};

// The flags byte: a rollback mark in the low 7 bits and the merged-list bit.
enum : BYTE {
    REGMARK_MASK = 0x7F,
    REGMARK_DEFAULT = 3,  // the family file's default mode
    REGFLAG_MERGED = 0x80,
};

// The mark of a node of kind with flags: its own mark, or for mark 3 the key
// default (kind 1), the value default (kind 4) or 0; a default of 3 gives 0.
int ResolveMark(BYTE kind, BYTE flags, int keyDefault, int valueDefault);

bool IsStringValueType(DWORD type);   // 1, 2, 30000
bool IsDwordValueType(DWORD type);    // 4, 30001
bool IsCounterValueType(DWORD type);  // 30000-30002
// 30000 gives 1, 30001 gives 4, 30002 gives 3; any other type itself.
DWORD CounterTypeToRegistryType(DWORD type);

// Empties list, then fills it with the items of length bytes of data: types
// 1 and 2 at ";" (empty items dropped, multibyte-aware), type 7 at NULs up to
// the list's end (its first empty item). False for every other type.
bool SplitValueItems(const BYTE* data, DWORD length, DWORD type, STRARRAY& list);
// The items as data of type, in a malloc'ed block the caller frees (length
// gets its size): types 1 and 2 the non-empty items joined by ";" with a
// NUL; type 7 each non-empty item with its NUL, then one NUL more. Empty
// items are left out of type 7 as well: one would end the list there. Null,
// length 0, for other types or when memory runs out.
BYTE* JoinValueItems(const STRARRAY& list, DWORD type, DWORD& length);

// The name as shown: "(Default)" for a null or empty name, else the name
// without its variable markers.
STR GetValueDisplayName(LPCSTR name);
STR GetDefaultValueName();

// "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS", "HKEY_LOCAL_MACHINE"
// for index 0-3; null for any other index.
LPCSTR RegistryRootName(int index);
// The predefined key of a registry root bit (1, 2, 4, 8); null for other bits.
HKEY RegistryRootBitToHKey(DWORD bit);
// The name of a predefined key; any key but HKEY_CURRENT_USER, HKEY_USERS and
// HKEY_LOCAL_MACHINE gives "HKEY_CLASSES_ROOT".
LPCSTR GetHKeyName(HKEY key);

// The value name (null or "" for the default value) of the open key, through
// the registry wrappers. True on success.
bool DeleteRegistryValueOf(HKEY key, LPCSTR name);
bool SetRegistryValueOf(HKEY key, LPCSTR name, DWORD type, DWORD length, const BYTE* data);

class REGVAL : public LEITEM {
public:
    // A value of type with length bytes of data. Without takePointer the bytes
    // are copied; with it the value keeps the pointer, which must come from
    // malloc, and frees it, unless keepOwner says the bytes stay the caller's
    // (borrowed). An empty name is the default value (no name).
    REGVAL(LPCSTR name, DWORD type, const void* data, DWORD length, bool takePointer = false,
           bool keepOwner = false, int kind = REGKIND_VALUE_ADDED, BYTE mark = REGMARK_DEFAULT,
           bool merged = false);
    ~REGVAL() override;

    // BASEOBJ and LEITEM: a copy takes name, kind, flags, type and a private
    // copy of the bytes; the order is the LEITEM order over the display text.
    void CopyFrom(const BASEOBJ& other) override;
    // An empty REG_SZ without name, with this kind, mark and merged flag; the
    // caller owns it.
    BASEOBJ* CreateNew() const override;
    int GetKind() const override;  // 4
    void GetDisplayText(STR& text) const override;

    DWORD GetType() const { return m_type; }
    void SetType(DWORD type) { m_type = type; }
    const BYTE* GetData() const { return m_data; }
    DWORD GetLength() const { return m_length; }
    bool IsBorrowed() const { return m_borrowed; }
    int GetChangeKind() const { return m_kind; }
    void SetChangeKind(int kind) { m_kind = kind; }
    BYTE GetFlags() const { return m_flags; }
    void SetFlags(BYTE flags) { m_flags = flags; }
    BYTE GetMark() const { return m_flags & REGMARK_MASK; }
    bool IsMerged() const { return (m_flags & REGFLAG_MERGED) != 0; }

    // Frees the bytes held unless borrowed, then keeps the new ones as the
    // constructor does. When a copy cannot be made the value is left empty.
    void SetData(const void* data, DWORD length, bool takePointer, bool keepOwner);

    // True when the types or the lengths differ, or both hold bytes that differ.
    bool DiffersFrom(const REGVAL& other) const;
    bool DiffersFromData(DWORD type, DWORD length, const BYTE* data) const;

    bool IsStringType() const { return IsStringValueType(m_type); }
    bool IsDwordType() const { return IsDwordValueType(m_type); }
    bool IsCounterType() const { return IsCounterValueType(m_type); }

    // Types 1 and 30000: the leading decimal number of the text; types 3, 4,
    // 30001 and 30002: the first 32-bit word. -1 when there is none and for
    // every other type.
    long GetCount() const;
    bool IsZeroCount() const { return GetCount() == 0; }
    // String types: the decimal text of n with its NUL; types 3, 4, 30001 and
    // 30002: the 4 bytes of n; other types are left alone.
    void SetCount(long n);
    // With both counts valid, the count becomes their sum (AddCounter) or
    // this minus other, at least 0 (SubtractCounter); either way a counter
    // type then becomes its registry type. other may be null.
    void AddCounter(const REGVAL* live);
    void SubtractCounter(const REGVAL* other);

    // SplitValueItems of the value's own data and type.
    bool SplitItems(STRARRAY& list) const;
    // For a merged value: appends the items the live list (live may be null)
    // lacks to it and takes the result in the live value's type. True when
    // the data were replaced; false when the value is written as it is (a
    // value that is no list also loses its merged flag).
    bool MergeWithLive(const REGVAL* live);
    // When other is merged and splits: this list without the items of
    // other's. When something was removed (or other's list is empty) and
    // items remain, newValue gets a new merged value of those items (owned by
    // the caller), else null. True when something was removed.
    bool RemoveMergedParts(const REGVAL& other, REGVAL*& newValue) const;

    // The data as shown in a list, at most about maxLength characters:
    // "(Value not set)", a quoted text, or hex pairs.
    void FormatData(STR& text, int maxLength) const;

private:
    void FreeData();
    void TakeCopyOf(const REGVAL& other);
    void ReplaceWithLive(const REGVAL& live);
    void RevertCounterType() { m_type = CounterTypeToRegistryType(m_type); }

    DWORD m_type;
    int m_kind;
    BYTE* m_data = nullptr;
    DWORD m_length = 0;
    bool m_borrowed = false;
    BYTE m_flags;
};

// Reads a stored value at the stream's cursor:
//   counted field   extension, skipped
//   string          name (empty: the default value)
//   dword           type
//   dword           length
//   length bytes    data
// A new value owning its bytes (kind 4, mark 3), owned by the caller; null
// when the stream ends early (the cursor is then left where it was).
REGVAL* ReadREGVAL(GMEM& stream);

#endif
