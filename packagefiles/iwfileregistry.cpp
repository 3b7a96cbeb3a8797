// The family file's registry pictures.
#include "packagefiles/iwfile.h"

#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regpicture.h"

#include <algorithm>

namespace {

// Brings a root type outside the registry range to the nearer end, so the subtraction in TreeSlot
// cannot give a negative index.
int ClampRootType(int rootType)
{
    return std::min(std::max(rootType, int(ROOT_REGISTRY_CLASSES)), int(ROOT_REGISTRY_MACHINE));
}

} // namespace

// Each registry root has two slots: index 0 for the normal set and 1 for the deletion set.
IWFILE::REGISTRYTREE& IWFILE::TreeSlot(int rootType, bool normalSet)
{
    return m_registryTrees[ClampRootType(rootType) - ROOT_REGISTRY_CLASSES][normalSet ? 0 : 1];
}

CMPREC* IWFILE::FindRegistryRecord(int rootType, bool normalSet)
{
    CMPREC* top = GetRecordTree();
    if (!top)
        return nullptr;
    CMPREC* record = top->FindChildByName(GetRootName(ClampRootType(rootType)), normalSet, !normalSet);
    // A child with the root's name but without the registry flag counts as no picture, so callers
    // do not try to read its data as a registry tree.
    return record && (record->flags & CMPREC_REGISTRY) ? record : nullptr;
}

// Reads a picture on first use and keeps it in its slot, which owns it. A record that exists but
// cannot be read gives null even when create is set, so stored data is not covered by an empty
// tree.
REGHIERKEY* IWFILE::GetRegistryTree(HWND owner, int rootType, bool normalSet, BASEYIELDER* yielder, bool create)
{
    REGISTRYTREE& slot = TreeSlot(rootType, normalSet);
    if (slot.tree)
        return slot.tree.get();
    CMPREC* record = FindRegistryRecord(rootType, normalSet);
    if (record) {
        GMEM data;
        if (!ReadRecordData(owner, *record, data, yielder) || !data.SeekTo(owner, 0, REPORT_SILENT))
            return nullptr;
        slot.tree.reset(ReadRegistryTree(data, yielder));
        // After a failed parse the slot stays unloaded, and the next call reads the record again.
        slot.loaded = slot.tree != nullptr;
        return slot.tree.get();
    }
    if (!create || !GetRecordTree())
        return nullptr;
    LPCSTR rootName = GetRootName(ClampRootType(rootType));
    const WORD flags = WORD(CMPREC_REGISTRY | (normalSet ? 0 : CMPREC_DELETED));
    // The record goes into the record tree before the slot is filled, so a failure here leaves the
    // slot empty and the file unchanged.
    if (!GetRecordTree()->AddChild(new CMPREC(rootName, nullptr, -1, 0, flags, 0), false))
        return nullptr;
    slot.tree.reset(new REGHIERKEY(rootName));
    slot.loaded = true;
    m_changed = true;
    return slot.tree.get();
}

// The record's name picks the root and its deleted flag picks the set. Nothing is created for a
// record without a picture.
REGHIERKEY* IWFILE::GetRegistryTreeOfRecord(HWND owner, const CMPREC& record, BASEYIELDER* yielder)
{
    return GetRegistryTree(owner, RootTypeOfName(record.GetName()), !record.IsDeleted(), yielder, false);
}

// A deletion-set picture the file already stores is read first, so that the
// next save does not replace it by an empty one.
REGHIERKEY* IWFILE::GetRollbackRegistryTree(int rootType)
{
    REGISTRYTREE& slot = TreeSlot(rootType, false);
    if (!slot.tree && !GetRegistryTree(nullptr, rootType, false, nullptr, false)) {
        // The fresh tree lives in the slot alone. Unlike GetRegistryTree with create set, no
        // record is added here.
        slot.tree.reset(new REGHIERKEY(GetRootName(ClampRootType(rootType))));
        slot.loaded = true;
    }
    slot.changed = true;
    return slot.tree.get();
}

// Drops the tree without storing it: changes not yet stored are lost, and pointers handed out for
// this slot become invalid. The next GetRegistryTree reads the record again.
void IWFILE::FreeRegistryTree(int rootType, bool normalSet)
{
    REGISTRYTREE& slot = TreeSlot(rootType, normalSet);
    slot.tree.reset();
    slot.loaded = slot.changed = false;
}

bool IWFILE::HasLoadedRegistryTrees() const
{
    for (const auto& root : m_registryTrees) {
        for (const REGISTRYTREE& slot : root) {
            if (slot.loaded)
                return true;
        }
    }
    return false;
}

// Having no tree to store counts as success, so a caller can go through all roots and sets without
// asking first which are loaded.
bool IWFILE::StoreRegistryTree(HWND owner, int rootType, BASEYIELDER* yielder, bool normalSet)
{
    REGISTRYTREE& slot = TreeSlot(rootType, normalSet);
    if (!slot.tree || !(slot.loaded || slot.changed))
        return true;
    return StoreRegistryRoot(owner, ClampRootType(rootType), *slot.tree, yielder, normalSet);
}
