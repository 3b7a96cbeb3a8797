// Changes recorded in difference and rollback trees.
#include "packagefiles/reghierkey.h"

#include <utility>

namespace {

// An added or changed value with data that meets the old data of the same
// value becomes one change from the old data to its own.
bool CombinesWith(const REGHIERVAL& existing, const REGHIERVAL& change)
{
    // A recorded deletion never combines as the existing side, even when it holds old data; the
    // new change then replaces it.
    const bool addedOrChanged =
        existing.GetKind() == REGKIND_VALUE_ADDED || existing.GetKind() == REGKIND_VALUE_CHANGED;
    return addedOrChanged && existing.GetDataRecord() && change.GetOldDataRecord();
}

bool SetDataOf(REGHIERVAL& node, const REGVAL& value)
{
    return node.SetData(value.GetType(), value.GetLength(), value.GetData());
}

bool SetOldDataOf(REGHIERVAL& node, const REGVAL& value)
{
    return node.SetOldData(value.GetType(), value.GetLength(), value.GetData());
}

}  // namespace

// When changes combine, the first record's data stays and only its old data moves on. In a
// rollback tree, a value going from 1 to 2 and then to 3 is recorded as data 1, old 2, then data
// 2, old 3; the result is data 1, old 3, so undoing goes straight back to 1.
REGHIERVAL* REGHIERKEY::AddChange(LPCSTR path, REGHIERVAL&& change)
{
    REGHIERKEY* key = FindKeyByPath(path, true);
    // The path is too deep or a node could not be made.
    if (!key)
        return nullptr;
    REGHIERVAL* existing = key->FindValue(change, nullptr);
    if (!existing || !CombinesWith(*existing, change))
        return key->ReplaceValue(std::move(change));
    existing->SetKind(REGKIND_VALUE_CHANGED);
    existing->SetOldDataRecord(change.GetOldDataRecord());
    // Only the merged bit is carried over; the existing record keeps its own mark.
    existing->SetFlags(static_cast<BYTE>(existing->GetFlags() | (change.GetFlags() & REGFLAG_MERGED)));
    return existing;
}

REGHIERVAL* REGHIERKEY::AddValue(LPCSTR path, const REGVAL& value)
{
    REGHIERVAL change(value.GetName(), REGKIND_VALUE_ADDED, value.GetFlags());
    if (!SetDataOf(change, value))
        return nullptr;
    return AddChange(path, std::move(change));
}

REGHIERVAL* REGHIERKEY::AddDeletedValue(LPCSTR path, const REGVAL& value)
{
    REGHIERVAL change(value.GetName(), REGKIND_VALUE_DELETED, value.GetFlags());
    // The deleted data is stored as old data, which lets a deletion combine with an earlier
    // addition.
    if (!SetOldDataOf(change, value))
        return nullptr;
    return AddChange(path, std::move(change));
}

REGHIERVAL* REGHIERKEY::AddChangedValue(LPCSTR path, const REGVAL& value, const REGVAL& old)
{
    REGHIERVAL change(value.GetName(), REGKIND_VALUE_CHANGED, value.GetFlags());
    if (!SetDataOf(change, value) || !SetOldDataOf(change, old))
        return nullptr;
    return AddChange(path, std::move(change));
}

// Changes only the node's kind and flags; its values and subkeys stay.
REGHIERKEY* REGHIERKEY::MarkKeyPath(LPCSTR path, BYTE kind)
{
    REGHIERKEY* key = FindKeyByPath(path, true);
    if (key) {
        key->m_kind = kind;
        // The merged bit survives, every other flag is reset to the default mark.
        key->m_flags = static_cast<BYTE>((key->m_flags & REGFLAG_MERGED) | REGMARK_DEFAULT);
    }
    return key;
}

REGHIERKEY* REGHIERKEY::AddKeyPath(LPCSTR path)
{
    return MarkKeyPath(path, REGKIND_KEY_PRESENT);
}

REGHIERKEY* REGHIERKEY::AddRemovedKeyPath(LPCSTR path)
{
    return MarkKeyPath(path, REGKIND_KEY_REMOVED);
}
