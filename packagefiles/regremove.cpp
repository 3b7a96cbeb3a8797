#include "packagefiles/regapply.h"

#include "foundation/impwrappers.h"
#include "foundation/regopen.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regpicture.h"
#include "packagefiles/regval.h"
#include "packagefiles/rules.h"

#include <memory>
#include <vector>

namespace {

// Names of subkeys and values are at most this long.
const DWORD MAX_NAME_LENGTH = 4095;
// Every node undone counts as its path's length plus this many bytes.
const DWORD NODE_PROGRESS_BYTES = 20;

// The kinds of a rollback tree's nodes in the order an uninstall undoes them.
const BYTE REMOVE_ORDER[] = {REGKIND_KEY_PRESENT, REGKIND_VALUE_ADDED, REGKIND_VALUE_CHANGED,
                             REGKIND_VALUE_DELETED, REGKIND_KEY_REMOVED};

HKEY OpenForReading(HKEY root, LPCSTR path)
{
    HKEY key = nullptr;
    return ImpRegOpenKeyEx(root, path, 0, KEY_READ, &key) == ERROR_SUCCESS ? key : nullptr;
}

// The live value root\path\name as a new REGVAL, or null.
std::unique_ptr<REGVAL> ReadLiveValue(HKEY root, LPCSTR path, LPCSTR name)
{
    const HKEY key = OpenForReading(root, path);
    if (!key)
        return nullptr;
    std::unique_ptr<REGVAL> live(ReadRegValue(key, name, true));
    ImpRegCloseKey(key);
    return live;
}

// Whether the live value holds exactly the data of record (null: none).
bool HoldsRecord(const REGVAL* live, const REGHIERVALDATA* record)
{
    if (!live || !record)
        return !live && !record;
    return !live->DiffersFromData(record->type, record->length, VALDATAHIERS::Get().GetBytes(*record));
}

bool WriteRecord(HKEY root, LPCSTR path, LPCSTR name, const REGHIERVALDATA* record)
{
    if (!record)
        return false;
    const HKEY key = OpenRegKeyChecked(root, path, KEY_SET_VALUE, nullptr, nullptr, false);
    if (!key)
        return false;
    const bool written =
        SetRegistryValueOf(key, name, record->type, record->length, VALDATAHIERS::Get().GetBytes(*record));
    ImpRegCloseKey(key);
    return written;
}

void DeleteLiveValue(HKEY root, LPCSTR path, LPCSTR name)
{
    HKEY key = nullptr;
    if (ImpRegOpenKeyEx(root, path, 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS)
        return;
    DeleteRegistryValueOf(key, name);
    ImpRegCloseKey(key);
}

int FindItem(const STRARRAY& list, LPCSTR item)
{
    for (unsigned i = 0; i < list.size(); ++i) {
        if (STR(list.GetText(static_cast<int>(i))).CompareNoCase(item) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Items of record's data; empty when there is none or it is no list.
void ItemsOf(const REGHIERVALDATA* record, STRARRAY& items)
{
    if (record)
        SplitValueItems(VALDATAHIERS::Get().GetBytes(*record), record->length, record->type, items);
}

// Puts back into live the items of before that neither written nor live
// holds: after the nearest earlier item of before that live holds, else
// before the nearest later one, else at its old place (the end when live is
// shorter). True when something was put back.
bool PutBackLostItems(const STRARRAY& before, const STRARRAY& written, STRARRAY& live)
{
    bool changed = false;
    for (int i = 0; i < static_cast<int>(before.size()); ++i) {
        LPCSTR item = before.GetText(i);
        if (FindItem(written, item) >= 0 || FindItem(live, item) >= 0)
            continue;
        int place = -1;
        for (int earlier = i - 1; earlier >= 0 && place < 0; --earlier) {
            const int at = FindItem(live, before.GetText(earlier));
            if (at >= 0)
                place = at + 1;
        }
        for (int later = i + 1; later < static_cast<int>(before.size()) && place < 0; ++later)
            place = FindItem(live, before.GetText(later));
        if (place < 0)
            place = i < static_cast<int>(live.size()) ? i : static_cast<int>(live.size());
        live.InsertAt(new STR(item), static_cast<unsigned>(place));
        changed = true;
    }
    return changed;
}

// A merged list value: the node's data is the list before the apply, its old
// data the list the apply wrote. The items the apply added leave the live
// list, the items it dropped come back; the user's own changes stay.
void UndoMergedValue(HKEY root, LPCSTR path, const REGHIERVAL& node)
{
    LPCSTR name = node.GetNameHandle();
    const std::unique_ptr<REGVAL> live = ReadLiveValue(root, path, name);
    STRARRAY liveItems;
    if (live)
        live->SplitItems(liveItems);
    STRARRAY before;
    STRARRAY written;
    ItemsOf(node.GetDataRecord(), before);
    ItemsOf(node.GetOldDataRecord(), written);

    bool changed = false;
    for (int i = 0; i < static_cast<int>(written.size()); ++i) {
        LPCSTR item = written.GetText(i);
        if (FindItem(before, item) >= 0)
            continue;
        const int at = FindItem(liveItems, item);
        if (at >= 0) {
            liveItems.RemoveAt(at, DELETE_IF_OWNED);
            changed = true;
        }
    }
    changed = PutBackLostItems(before, written, liveItems) || changed;
    if (!changed)
        return;

    if (liveItems.size() != 0) {
        const REGHIERVALDATA* typed = node.GetDataRecord() ? node.GetDataRecord() : node.GetOldDataRecord();
        const DWORD type = live ? live->GetType() : typed ? typed->type : REG_SZ;
        DWORD length = 0;
        BYTE* joined = JoinValueItems(liveItems, type, length);
        if (!joined)
            return;
        if (const HKEY key = OpenRegKeyChecked(root, path, KEY_SET_VALUE, nullptr, nullptr, false)) {
            SetRegistryValueOf(key, name, type, length, joined);
            ImpRegCloseKey(key);
        }
        free(joined);
        return;
    }
    if (node.GetDataRecord() && before.size() == 0)
        WriteRecord(root, path, name, node.GetDataRecord());
    else if (live)
        DeleteLiveValue(root, path, name);
}

// A value the apply deleted (kind 4: it must still be missing), replaced
// (kind 3) or added (kind 2); unless unconditional the live value must
// still be what the apply left.
void UndoValue(HKEY root, LPCSTR path, const REGHIERVAL& node, bool unconditional)
{
    LPCSTR name = node.GetNameHandle();
    if (!unconditional) {
        const std::unique_ptr<REGVAL> live = ReadLiveValue(root, path, name);
        const REGHIERVALDATA* expected = node.GetKind() == REGKIND_VALUE_ADDED ? nullptr : node.GetOldDataRecord();
        if (!HoldsRecord(live.get(), expected))
            return;
    }
    if (node.GetKind() == REGKIND_VALUE_DELETED)
        DeleteLiveValue(root, path, name);
    else
        WriteRecord(root, path, name, node.GetDataRecord());
}

// A key the apply created. Unless unconditional it goes only when it is
// empty, or when an "Always Rollback Registry" rule names it; a key that
// gained entries of others stays.
void RemoveCreatedKey(HKEY root, const STR& path, bool unconditional)
{
    if (unconditional) {
        DeleteRegistryKeyTree(root, path);
        return;
    }
    const HKEY key = OpenForReading(root, path);
    if (!key)
        return;
    const bool empty = IsRegKeyEmpty(key);
    ImpRegCloseKey(key);
    if (empty)
        ImpRegDeleteKey(root, path);
    else if (KTARR::IsAlwaysRollback(STR(GetHKeyName(root)) + "\\" + path, nullptr))
        DeleteRegistryKeyTree(root, path);
}

void CountUndone(CMPCNT* counters, HKEY root, const STR& path)
{
    if (!counters)
        return;
    counters->SetCurrentItem(GetHKeyName(root), -1, false);
    counters->AddDone(static_cast<DWORD>(path.GetLength()) + NODE_PROGRESS_BYTES);
}

bool HasMark(const REGHIERNODE& node)
{
    return (node.GetFlags() & REGMARK_MASK) != 0;
}

// The names of the open key's subkeys (values: false) or values, as far as
// they can be listed.
std::vector<STR> ListNames(HKEY key, bool values)
{
    std::vector<STR> names;
    std::vector<char> buffer(MAX_NAME_LENGTH + 1);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(buffer.size());
        const LONG result = values ? ImpRegEnumValue(key, index, buffer.data(), &length, nullptr, nullptr,
                                                     nullptr, nullptr)
                                   : ImpRegEnumKeyEx(key, index, buffer.data(), &length, nullptr, nullptr,
                                                     nullptr, nullptr);
        if (result != ERROR_SUCCESS)
            return names;
        names.emplace_back(buffer.data());
    }
}

}  // namespace

bool REGHIERKEY::Remove(HKEY root, const STR& path, BYTE kind, CMPCNT* counters, BASEYIELDER* yielder,
                        bool unconditional)
{
    if (yielder && !yielder->CheckContinue())
        return false;
    for (unsigned i = 0; i < GetSubKeyCount(); ++i) {
        REGHIERKEY& sub = *GetSubKey(i);
        const STR subPath = path.IsEmpty() ? sub.GetName() : path + "\\" + sub.GetName();
        if (!sub.Remove(root, subPath, kind, counters, yielder, unconditional))
            return false;
    }
    if (kind == REGKIND_VALUE_ADDED || kind == REGKIND_VALUE_CHANGED || kind == REGKIND_VALUE_DELETED) {
        for (unsigned i = 0; i < GetValueCount(); ++i) {
            const REGHIERVAL& value = *GetValue(i);
            if (value.GetKind() != kind || !HasMark(value))
                continue;
            if (value.GetFlags() & REGFLAG_MERGED)
                UndoMergedValue(root, path, value);
            else
                UndoValue(root, path, value, unconditional);
            CountUndone(counters, root, path);
        }
        return true;
    }
    // The keys: never the root itself.
    if (path.IsEmpty() || GetKind() != kind || !HasMark(*this))
        return true;
    if (kind == REGKIND_KEY_REMOVED) {
        RemoveCreatedKey(root, path, unconditional);
    } else if (const HKEY key = OpenRegKeyChecked(root, path, KEY_READ, nullptr, nullptr, true)) {
        ImpRegCloseKey(key);
    }
    CountUndone(counters, root, path);
    return true;
}

bool RemoveRegistryRollback(REGHIERKEY& tree, DWORD rootBit, CMPCNT* counters, BASEYIELDER* yielder,
                            bool unconditional)
{
    const HKEY root = RegistryRootBitToHKey(rootBit);
    if (!root)
        return false;
    for (BYTE kind : REMOVE_ORDER) {
        if (!tree.Remove(root, STR(), kind, counters, yielder, unconditional))
            return false;
    }
    return true;
}

bool DeleteRegistryKeyTree(HKEY root, LPCSTR path)
{
    HKEY key = nullptr;
    if (ImpRegOpenKeyEx(root, path, 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
        return ImpRegDeleteKey(root, path) == ERROR_SUCCESS;
    bool deleted = true;
    for (const STR& name : ListNames(key, false))
        deleted = DeleteRegistryKeyTree(key, name) && deleted;
    for (const STR& name : ListNames(key, true)) {
        // The unnamed value may fail to go: it belongs to the key itself.
        if (ImpRegDeleteValue(key, name) != ERROR_SUCCESS && !name.IsEmpty())
            deleted = false;
    }
    ImpRegCloseKey(key);
    return ImpRegDeleteKey(root, path) == ERROR_SUCCESS && deleted;
}
