/*
 * Holds one registry value in memory (type, raw bytes, kind and mark flags) and does the list and
 * counter arithmetic on it. All changes of the bytes go through SetData, which decides whether the
 * buffer is copied, taken over or only borrowed, and FreeData acts on that choice. Merging and
 * un-merging split the bytes into items, compare them, and join the result back in the format of
 * the value's type. Counters take a similar path through GetCount and SetCount, with -1 standing
 * for no count. Around the class are helpers that map root bits and handles to names and resolve
 * marks.
 */
#include "packagefiles/regval.h"

#include "foundation/gmem.h"
#include "foundation/impwrappers.h"
#include "foundation/resstr.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/resids.h"

#include <cstdlib>
#include <cstring>

namespace {

// The order is fixed: GetHKeyName picks entries by number, and entry i matches root bit 1 << i in
// RegistryRootBitToHKey, so bit 8 goes with entry 3.
const char* const ROOT_NAMES[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS",
                                  "HKEY_LOCAL_MACHINE"};

// A malloc'ed copy of length bytes; null for none or when memory runs out.
BYTE* CopyBytes(const void* data, DWORD length)
{
    if (!data || length == 0)
        return nullptr;
    BYTE* copy = static_cast<BYTE*>(malloc(length));
    if (copy)
        memcpy(copy, data, length);
    return copy;
}

// The text of string data: up to its first NUL, never past length.
STR TextOf(const BYTE* data, DWORD length)
{
    if (!data)
        return STR();
    // Registry strings need not end in a NUL, so the search for one is bounded by length.
    const char* text = reinterpret_cast<const char*>(data);
    return STR(CString(text, static_cast<int>(strnlen(text, length))));
}

// Compares case-sensitively, so merging treats "Foo" and "foo" as two items.
bool ContainsExactly(const STRARRAY& list, const STR& item)
{
    for (STRARRAYITER it(list); it.More(); it.Next()) {
        if (strcmp(*it.Current(), item) == 0)
            return true;
    }
    return false;
}

// type 1, 2: item ";" item ... NUL
BYTE* JoinWithSemicolons(const STRARRAY& list, DWORD& length)
{
    STR joined;
    for (STRARRAYITER it(list); it.More(); it.Next()) {
        // Empty items are dropped and a separator goes only between kept ones: "a", "", "b"
        // becomes "a;b" with length 4, the NUL included. A list without text still gives one NUL
        // byte, not null.
        if (it.Current()->IsEmpty())
            continue;
        if (!joined.IsEmpty())
            joined += ';';
        joined += *it.Current();
    }
    length = static_cast<DWORD>(joined.GetLength()) + 1;
    BYTE* data = CopyBytes(static_cast<LPCSTR>(joined), length);
    if (!data)
        length = 0;
    return data;
}

// type 7: item NUL item NUL ... NUL
BYTE* JoinWithNuls(const STRARRAY& list, DWORD& length)
{
    STRARRAY items;
    for (STRARRAYITER it(list); it.More(); it.Next()) {
        // An empty item would read as the end of the list in SplitAtNuls and hide the items after
        // it.
        if (!it.Current()->IsEmpty())
            items.Add(*it.Current());
    }
    DWORD size = 0;
    // The call without a buffer only asks for the size; the second call below fills the buffer.
    items.ToMultiSz(nullptr, &size, '\0');
    BYTE* data = static_cast<BYTE*>(malloc(size));
    length = data ? size : 0;
    if (data)
        items.ToMultiSz(reinterpret_cast<char*>(data), &size, '\0');
    return data;
}

// type 7: the items up to the list's end (its first empty item), never past length.
void SplitAtNuls(const BYTE* data, DWORD length, STRARRAY& list)
{
    const char* text = reinterpret_cast<const char*>(data);
    DWORD taken = 0;
    while (taken < length) {
        // For "a", NUL, "bc", NUL, NUL (length 6), taken goes 0, 2, 5 and the empty item at 5 ends
        // the list. A last item without its NUL is still added; taken then passes length and the
        // loop stops.
        DWORD itemLength = static_cast<DWORD>(strnlen(text + taken, length - taken));
        if (itemLength == 0)
            return;
        list.Add(STR(CString(text + taken, static_cast<int>(itemLength))));
        taken += itemLength + 1;
    }
}

}  // namespace

// An explicit mark in flags wins. Otherwise only present keys and added values have a default to
// fall back on, and other kinds resolve to 0. A passed default that is itself REGMARK_DEFAULT also
// becomes 0.
int ResolveMark(BYTE kind, BYTE flags, int keyDefault, int valueDefault)
{
    const int mark = flags & REGMARK_MASK;
    if (mark != REGMARK_DEFAULT)
        return mark;
    int resolved = 0;
    if (kind == REGKIND_KEY_PRESENT)
        resolved = keyDefault;
    else if (kind == REGKIND_VALUE_ADDED)
        resolved = valueDefault;
    return resolved == REGMARK_DEFAULT ? 0 : resolved;
}

bool IsStringValueType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_COUNTER_SZ;
}

bool IsDwordValueType(DWORD type)
{
    return type == REG_DWORD || type == REG_COUNTER_DWORD;
}

bool IsCounterValueType(DWORD type)
{
    // The range test needs the counter types to be consecutive, with REG_COUNTER_SZ lowest and
    // REG_COUNTER_BINARY highest.
    return type >= REG_COUNTER_SZ && type <= REG_COUNTER_BINARY;
}

DWORD CounterTypeToRegistryType(DWORD type)
{
    switch (type) {
    case REG_COUNTER_SZ:
        return REG_SZ;
    case REG_COUNTER_DWORD:
        return REG_DWORD;
    case REG_COUNTER_BINARY:
        return REG_BINARY;
    default:
        return type;
    }
}

// False means the type holds no list, not that the list is empty: null data of a list type gives
// true and no items. The list is cleared in either case, so earlier contents are lost even on
// false.
bool SplitValueItems(const BYTE* data, DWORD length, DWORD type, STRARRAY& list)
{
    list.RemoveAll(DELETE_IF_OWNED);
    if (type == REG_SZ || type == REG_EXPAND_SZ) {
        list.SplitAtChar(TextOf(data, length), ';');
        return true;
    }
    if (type != REG_MULTI_SZ)
        return false;
    if (data)
        SplitAtNuls(data, length, list);
    return true;
}

// The result is malloc'ed and belongs to the caller, who releases it with free or hands it to
// SetData. When null is returned, length is 0.
BYTE* JoinValueItems(const STRARRAY& list, DWORD type, DWORD& length)
{
    length = 0;
    if (type == REG_SZ || type == REG_EXPAND_SZ)
        return JoinWithSemicolons(list, length);
    if (type == REG_MULTI_SZ)
        return JoinWithNuls(list, length);
    return nullptr;
}

STR GetDefaultValueName()
{
    static LAZYRESSTR defaultName(IDS_DEFAULT_VALUE_NAME);
    return defaultName.GetCopy();
}

STR GetValueDisplayName(LPCSTR name)
{
    if (!name || !*name)
        return GetDefaultValueName();
    STR shown(name);
    shown.ReplaceAll(VARIABLE_MARKER, "");
    return shown;
}

LPCSTR RegistryRootName(int index)
{
    if (index < 0 || index >= static_cast<int>(sizeof ROOT_NAMES / sizeof ROOT_NAMES[0]))
        return nullptr;
    return ROOT_NAMES[index];
}

// Takes exactly one bit; a combination such as 3 gives null, as does 0.
HKEY RegistryRootBitToHKey(DWORD bit)
{
    switch (bit) {
    case 1:
        return HKEY_CLASSES_ROOT;
    case 2:
        return HKEY_CURRENT_USER;
    case 4:
        return HKEY_USERS;
    case 8:
        return HKEY_LOCAL_MACHINE;
    default:
        return nullptr;
    }
}

LPCSTR GetHKeyName(HKEY key)
{
    if (key == HKEY_CURRENT_USER)
        return ROOT_NAMES[1];
    if (key == HKEY_USERS)
        return ROOT_NAMES[2];
    if (key == HKEY_LOCAL_MACHINE)
        return ROOT_NAMES[3];
    // Every other handle ends here, so the result is never null, but an opened subkey is also
    // reported as HKEY_CLASSES_ROOT.
    return ROOT_NAMES[0];
}

bool DeleteRegistryValueOf(HKEY key, LPCSTR name)
{
    return ImpRegDeleteValue(key, name) == ERROR_SUCCESS;
}

bool SetRegistryValueOf(HKEY key, LPCSTR name, DWORD type, DWORD length, const BYTE* data)
{
    return ImpRegSetValueEx(key, name, 0, type, data, length) == ERROR_SUCCESS;
}

// An empty name is passed on as null, so the default value has one form. Of mark only the
// REGMARK_MASK bits are kept; the merged flag comes from its own parameter.
REGVAL::REGVAL(LPCSTR name, DWORD type, const void* data, DWORD length, bool takePointer,
               bool keepOwner, int kind, BYTE mark, bool merged)
    : LEITEM(name && *name ? name : nullptr), m_type(type), m_kind(kind),
      m_flags(static_cast<BYTE>((mark & REGMARK_MASK) | (merged ? REGFLAG_MERGED : 0)))
{
    SetData(data, length, takePointer, keepOwner);
}

REGVAL::~REGVAL()
{
    FreeData();
}

void REGVAL::FreeData()
{
    if (!m_borrowed)
        free(m_data);
    m_data = nullptr;
    m_length = 0;
    m_borrowed = false;
}

// Without takePointer the bytes are copied. With it the buffer is adopted and must come from
// malloc, unless keepOwner is set: then it is borrowed and must outlive its use here. The old
// buffer is freed first, so data must not point into it. The type is left alone.
void REGVAL::SetData(const void* data, DWORD length, bool takePointer, bool keepOwner)
{
    FreeData();
    if (!takePointer) {
        m_data = CopyBytes(data, length);
        m_length = m_data ? length : 0;
        return;
    }
    // The bytes are the caller's to give: the pointer came to us as theirs.
    BYTE* given = static_cast<BYTE*>(const_cast<void*>(data));
    if (!given || length == 0) {
        // Ownership was handed over even though nothing is stored, so the buffer has to be freed
        // here.
        if (!keepOwner)
            free(given);
        return;
    }
    m_data = given;
    m_length = length;
    m_borrowed = keepOwner;
}

// Has no check for other being this value, whose bytes SetData would free before copying; callers
// test for that.
void REGVAL::TakeCopyOf(const REGVAL& other)
{
    m_type = other.m_type;
    SetData(other.m_data, other.m_length, false, false);
}

void REGVAL::CopyFrom(const BASEOBJ& other)
{
    const REGVAL* value = dynamic_cast<const REGVAL*>(&other);
    if (!value || value == this)
        return;
    SetName(value->GetName()[0] ? value->GetName() : nullptr);
    m_kind = value->m_kind;
    m_flags = value->m_flags;
    TakeCopyOf(*value);
}

BASEOBJ* REGVAL::CreateNew() const
{
    return new REGVAL(nullptr, REG_SZ, nullptr, 0, false, false, m_kind, GetMark(), IsMerged());
}

int REGVAL::GetKind() const
{
    // The same number for every REGVAL; the registry kind is in m_kind.
    return 4;
}

void REGVAL::GetDisplayText(STR& text) const
{
    text = GetValueDisplayName(GetName());
}

bool REGVAL::DiffersFrom(const REGVAL& other) const
{
    return DiffersFromData(other.m_type, other.m_length, other.m_data);
}

bool REGVAL::DiffersFromData(DWORD type, DWORD length, const BYTE* data) const
{
    // Equal lengths must be established before memcmp, which reads length bytes from both sides.
    if (type != m_type || length != m_length)
        return true;
    if (length == 0 || !data || !m_data)
        return false;
    return memcmp(data, m_data, length) != 0;
}

long REGVAL::GetCount() const
{
    if (m_type == REG_SZ || m_type == REG_COUNTER_SZ) {
        STR text = TextOf(m_data, m_length);
        char* end = nullptr;
        long count = strtol(text, &end, 10);
        // No digits were found, as in "abc". Text after a number is ignored: "12 files" counts as
        // 12.
        return end == static_cast<LPCSTR>(text) ? -1 : count;
    }
    if (m_type == REG_BINARY || IsDwordType() || m_type == REG_COUNTER_BINARY) {
        if (m_length < 4)
            return -1;
        DWORD word = 0;
        memcpy(&word, m_data, 4);
        return static_cast<long>(word);
    }
    return -1;
}

// Text is stored with its NUL, so 12 takes 3 bytes; the binary and DWORD types become exactly 4
// bytes. Other types keep their data.
void REGVAL::SetCount(long n)
{
    if (IsStringType()) {
        STR text(n);
        SetData(static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()) + 1, false, false);
        return;
    }
    if (m_type == REG_BINARY || IsDwordType() || m_type == REG_COUNTER_BINARY) {
        const DWORD word = static_cast<DWORD>(n);
        SetData(&word, 4, false, false);
    }
}

void REGVAL::AddCounter(const REGVAL* live)
{
    // Both counts must exist for a sum: 3 with a live 5 becomes 8. Otherwise the value keeps its
    // own data, but the counter type is reverted all the same.
    const long count = GetCount();
    const long liveCount = live ? live->GetCount() : -1;
    // Counts are 32-bit words: the sum wraps as they do.
    if (count != -1 && liveCount != -1)
        SetCount(static_cast<long>(static_cast<DWORD>(count) + static_cast<DWORD>(liveCount)));
    RevertCounterType();
}

void REGVAL::SubtractCounter(const REGVAL* other)
{
    const long count = GetCount();
    const long otherCount = other ? other->GetCount() : -1;
    // The difference stops at 0 when the other count is larger: 7 less 5 gives 2, 5 less 7 gives
    // 0.
    if (count != -1 && otherCount != -1)
        SetCount(count > otherCount ? count - otherCount : 0);
    RevertCounterType();
}

bool REGVAL::SplitItems(STRARRAY& list) const
{
    return SplitValueItems(m_data, m_length, m_type, list);
}

void REGVAL::ReplaceWithLive(const REGVAL& live)
{
    if (&live != this)
        TakeCopyOf(live);
}

// True means this value now stands for the live list plus its own items: live "A;B" with own "B;C"
// gives "A;B;C". False leaves the data as it was, because the value is not merged, is no list, or
// has no live list to join.
bool REGVAL::MergeWithLive(const REGVAL* live)
{
    if (!IsMerged())
        return false;
    STRARRAY items;
    if (!SplitItems(items)) {
        // A type that cannot be split can never be merged, so the flag is dropped for later
        // callers too.
        m_flags &= static_cast<BYTE>(~REGFLAG_MERGED);
        return false;
    }
    STRARRAY liveItems;
    if (!live || !live->SplitItems(liveItems))
        return false;
    bool appended = false;
    for (STRARRAYITER it(items); it.More(); it.Next()) {
        // The check runs against the growing list, so an item repeated in this value is added only
        // once.
        if (!ContainsExactly(liveItems, *it.Current())) {
            liveItems.Add(*it.Current());
            appended = true;
        }
    }
    if (!appended) {
        // With nothing to add, the live bytes are taken as they are, which keeps their exact form
        // instead of a rejoined one.
        ReplaceWithLive(*live);
        return true;
    }
    DWORD length = 0;
    // The live type decides the format, since the items may come from a differently typed list,
    // such as REG_SZ merged into REG_MULTI_SZ.
    BYTE* joined = JoinValueItems(liveItems, live->m_type, length);
    m_type = live->m_type;
    SetData(joined, length, true, false);
    return true;
}

// Taking "B" from "A;B;C" returns true and a new merged value "A;C", which the caller owns. True
// with a null newValue means no items are left. This value itself is not changed.
bool REGVAL::RemoveMergedParts(const REGVAL& other, REGVAL*& newValue) const
{
    newValue = nullptr;
    STRARRAY otherItems;
    STRARRAY items;
    if (!other.IsMerged() || !other.SplitItems(otherItems) || !SplitItems(items))
        return false;
    STRARRAY remaining;
    for (STRARRAYITER it(items); it.More(); it.Next()) {
        if (!ContainsExactly(otherItems, *it.Current()))
            remaining.Add(*it.Current());
    }
    const bool removed = remaining.size() < items.size();
    // An empty other list removes nothing, yet newValue is still made with all the items, and the
    // result is false.
    if ((removed || otherItems.size() == 0) && remaining.size() > 0) {
        DWORD length = 0;
        BYTE* joined = JoinValueItems(remaining, m_type, length);
        newValue = new REGVAL(GetName(), m_type, joined, length, true, false, REGKIND_VALUE_ADDED,
                              REGMARK_DEFAULT, true);
    }
    return removed;
}

void REGVAL::FormatData(STR& text, int maxLength) const
{
    if (!m_data) {
        static LAZYRESSTR notSet(IDS_VALUE_NOT_SET);
        text = notSet.Get();
        return;
    }
    if (IsStringType()) {
        text = TextOf(m_data, m_length);
        // The quotes are added after shortening, so they are not counted in maxLength.
        text.Ellipsize(maxLength).Quote();
        return;
    }
    text.Empty();
    DWORD shown = 0;
    // The limit is tested before each byte, and a byte adds three characters, so the text may run
    // slightly over: with maxLength 10 it stops at 12.
    for (; shown < m_length && text.GetLength() < maxLength; ++shown) {
        char pair[4];
        wsprintfA(pair, "%02X ", m_data[shown]);
        text += pair;
    }
    if (shown < m_length)
        text.AppendEllipsis();
}

// Reads the layout WriteSimpleValue stores: extension field, name, type, length, bytes. On failure
// the stream goes back to where it was and null is returned; otherwise the caller owns the new
// value.
REGVAL* ReadREGVAL(GMEM& stream)
{
    const DWORD start = stream.GetPosition();
    STR name;
    DWORD type = 0;
    DWORD length = 0;
    const BYTE* data = nullptr;
    // The length is checked against what is left before anything is allocated for it.
    if (!stream.SkipCounted() || !stream.ReadString(name) || !stream.ReadDword(type) ||
        !stream.ReadDword(length) || !stream.ReadInPlace(length, data)) {
        stream.SeekTo(nullptr, start, REPORT_DEFAULT);
        return nullptr;
    }
    return new REGVAL(name, type, data, length);
}
