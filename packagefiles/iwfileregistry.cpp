// The family file's registry pictures and the data blocks of its records.
#include "packagefiles/iwfile.h"

#include "packagefiles/blockchain.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regpicture.h"

#include <algorithm>

namespace {

int ClampRootType(int rootType)
{
    return std::min(std::max(rootType, int(ROOT_REGISTRY_CLASSES)), int(ROOT_REGISTRY_MACHINE));
}

} // namespace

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
    return record && (record->flags & CMPREC_REGISTRY) ? record : nullptr;
}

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
        slot.loaded = slot.tree != nullptr;
        return slot.tree.get();
    }
    if (!create || !GetRecordTree())
        return nullptr;
    LPCSTR rootName = GetRootName(ClampRootType(rootType));
    const WORD flags = WORD(CMPREC_REGISTRY | (normalSet ? 0 : CMPREC_DELETED));
    if (!GetRecordTree()->AddChild(new CMPREC(rootName, nullptr, -1, 0, flags, 0), false))
        return nullptr;
    slot.tree.reset(new REGHIERKEY(rootName));
    slot.loaded = true;
    m_changed = true;
    return slot.tree.get();
}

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
        slot.tree.reset(new REGHIERKEY(GetRootName(ClampRootType(rootType))));
        slot.loaded = true;
    }
    slot.changed = true;
    return slot.tree.get();
}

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

bool IWFILE::StoreRegistryTree(HWND owner, int rootType, BASEYIELDER* yielder, bool normalSet)
{
    REGISTRYTREE& slot = TreeSlot(rootType, normalSet);
    if (!slot.tree || !(slot.loaded || slot.changed))
        return true;
    CMPREC* record = FindRegistryRecord(rootType, normalSet);
    if (!record) {
        LPCSTR rootName = GetRootName(ClampRootType(rootType));
        const WORD flags = WORD(CMPREC_REGISTRY | (normalSet ? 0 : CMPREC_DELETED));
        record = GetRecordTree() ? GetRecordTree()->AddChild(new CMPREC(rootName, nullptr, -1, 0, flags, 0), false)
                                 : nullptr;
        if (!record)
            return false;
    }
    GMEM data;
    return WriteRegHierTree(*slot.tree, data, true) && WriteRecordData(owner, *record, data, yielder);
}

bool IWFILE::ReadRecordData(HWND owner, const CMPREC& record, DATASOURCE& data, BASEYIELDER* yielder)
{
    FBLOCKS* blocks = GetBlockList();
    if (!blocks || !blocks->IsValidIndex(record.block, false))
        return false;
    const FBLOCK& block = (*blocks)[record.block];
    const DWORD offset = blocks->GetBlockOffset(record.block, false);
    if (offset == NO_BLOCK_OFFSET || block.used > GetSize() || offset > GetSize() - block.used)
        return false;
    DWORD written = 0;
    return SeekTo(owner, offset, REPORT_SILENT)
        && DecompressBlocks(owner, *this, data, yielder, record.size, written, block.used) && written == record.size;
}

bool IWFILE::WriteRecordData(HWND owner, CMPREC& record, GMEM& data, BASEYIELDER* yielder)
{
    FBLOCKS* blocks = GetBlockList();
    GMEM packed;
    DWORD packedLength = 0;
    if (!blocks || !CompressToBlocks(owner, data, packed, data.GetSize(), 0, yielder, packedLength))
        return false;
    if (blocks->Allocate(packedLength, record.block) < 0)
        return false;
    const DWORD offset = blocks->GetBlockOffset(record.block, false);
    if (offset == NO_BLOCK_OFFSET || !SeekTo(owner, offset, REPORT_DEFAULT)
        || !Write(owner, packed.DataAt(0), packedLength, REPORT_DEFAULT))
        return false;
    record.size = data.GetSize();
    record.flags |= CMPREC_STORED;
    m_changed = true;
    return true;
}
