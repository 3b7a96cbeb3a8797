// The family file's parts taken from another file: a record with its stored
// blocks as they lie, the parts that the merge flags name, and removing
// records with their data.
#include "packagefiles/iwfile.h"

#include "foundation/resstr.h"
#include "foundation/settings.h"
#include "foundation/yielder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/resids.h"
#include "packagefiles/wkstnrq.h"

#include <memory>
#include <vector>

namespace {

// Copies parts of one family file into another, removes records together with their blocks and
// decides when a file is repacked. MergeFrom takes the parts its flags select; its records go one
// at a time through InsertRecordCopy, which finds or makes the place in the tree and passes the
// stored bytes to WriteRawBlock. Tree and block list have to agree, so a block is released before
// the record that names it is overwritten or removed. CompactIfNeeded weighs the unused share of
// the file against a threshold that is read once and cached.
const int SETTINGS_GENERAL = 2;
const DWORD DEFAULT_PACKING_THRESHOLD = 10;

// Below 0 until read.
double g_packingThreshold = -1.0;

// The part written out by one object and read back by the other.
template <class PART> bool CopyPart(const PART& from, PART& to)
{
    GMEM stream;
    return from.Write(stream) && stream.SeekTo(nullptr, 0, REPORT_SILENT) && to.Read(stream);
}

// A slot that is empty in source is skipped, so target keeps what it has there. The others are
// copied byte for byte and the copy is handed over to target, so the two files share no memory.
bool CopyAttachedBlocks(IWFILE& source, IWFILE& target)
{
    for (int index = 0; index < ATTACHED_BLOCK_COUNT; ++index) {
        const GMEM* block = source.GetAttachedBlock(index);
        if (!block)
            continue;
        std::unique_ptr<GMEM> whole(new GMEM);
        if (!whole->Write(block->DataAt(0), block->GetSize()))
            return false;
        target.SetAttachedBlock(whole.release(), index);
    }
    return true;
}

// Every record of source, in walk order, into target's tree in its own set.
bool CopyRecords(HWND owner, IWFILE& source, IWFILE& target)
{
    CMPREC* top = source.GetRecordTree();
    if (!top)
        return false;
    CMPRECITER walk(top, WALK_EVERYTHING);
    while (walk.Next()) {
        const CMPREC& record = *walk.Current();
        // A failure ends the walk, but the records copied before it stay in target.
        if (!target.InsertRecordCopy(owner, record, source, record.IsDeleted(), nullptr))
            return false;
    }
    return true;
}

} // namespace

// Gives the copy in this file's tree, or null on failure, which does not take back a record
// already inserted. An entry of the same key in the asked set is overwritten, not doubled.
CMPREC* IWFILE::InsertRecordCopy(HWND owner, const CMPREC& record, IWFILE& source, bool intoDeletionSet,
                                 BASEYIELDER* yielder)
{
    CMPREC* top = GetRecordTree();
    FBLOCKS* blocks = GetBlockList();
    if (!top || !blocks)
        return nullptr;
    // The folders of the path are found or made in the set asked, never
    // moved out of the other set, which may hold the same path.
    CMPREC* parent = top;
    if (const CMPREC* above = record.GetParent())
        parent = top->EnsureFolderPath(above->GetPath(false, false, true), intoDeletionSet);
    if (!parent)
        return nullptr;
    CMPREC* copy = parent->FindChild(record, !intoDeletionSet, intoDeletionSet);
    if (copy) {
        // Its key, and so its place in the list, stays.
        blocks->ReleaseRecordBlock(*copy);
        // The set is a bit of the flags that come from the other record, so it is saved before
        // Assign and put back after. Without this an entry found in one set could end up marked
        // for the other.
        const WORD set = WORD(copy->flags & CMPREC_DELETED);
        copy->Assign(record);
        copy->flags = WORD((copy->flags & ~CMPREC_DELETED) | set);
        if (record.IsDeleted() != intoDeletionSet)
            copy->SetRollbackMode(intoDeletionSet ? 0 : 1);
    } else {
        std::unique_ptr<CMPREC> made(new CMPREC(record));
        // A block number counts only in the block list of its own file, so the source's number
        // must not enter this tree.
        made->block = -1;
        if (made->IsDeleted() != intoDeletionSet) {
            made->SetMark(intoDeletionSet);
            if (intoDeletionSet)
                made->installMode = INSTALLMODE_ALONG_PATH;
        }
        copy = parent->AddChild(made.release(), false);
        if (!copy)
            return nullptr;
    }
    m_changed = true;
    copy->block = -1;
    if (record.block < 0)
        return copy;
    if (yielder && !yielder->StatusAndContinue(4, ARESSTR(IDS_WRITING)))
        return nullptr;
    GMEM stored;
    // The last argument of the read asks for the bytes as they are stored, which WriteRawBlock
    // then writes unaltered.
    if (!source.ReadRecordData(owner, record, stored, yielder, true) || !WriteRawBlock(owner, stored, copy->block))
        return nullptr;
    return copy;
}

// Sets block to a newly allocated block holding the bytes. Empty data is refused, and when the
// seek or write fails the block is released again, so that no space stays taken by a block without
// contents.
bool IWFILE::WriteRawBlock(HWND owner, GMEM& stored, LONG& block)
{
    FBLOCKS& blocks = *GetBlockList();
    if (stored.GetSize() == 0 || blocks.Allocate(stored.GetSize(), block) < 0)
        return false;
    const DWORD offset = blocks.GetBlockOffset(block, false);
    if (offset != NO_BLOCK_OFFSET && SeekTo(owner, offset, REPORT_DEFAULT)
        && Write(owner, stored.DataAt(0), stored.GetSize(), REPORT_DEFAULT))
        return true;
    blocks.Release(block);
    return false;
}

// Parts are merged in the order below and the first failure returns at once, with the earlier
// parts already in place; the file therefore counts as changed from the start.
bool IWFILE::MergeFrom(HWND owner, IWFILE& source, DWORD flags)
{
    m_changed = true;
    if ((flags & IWMERGE_DESCS) && !CopyPart(*source.GetCmpDescs(), *GetCmpDescs()))
        return false;
    if (flags & IWMERGE_RB_REGS) {
        const RBREGSHDR& header = *source.GetRbRegsHeader();
        GetRbRegsHeader()->format1 = header.format1;
        GetRbRegsHeader()->format2 = header.format2;
    }
    if ((flags & IWMERGE_ADD_REMOVE) && source.GetAddRemove())
        SetAddRemove(source.GetAddRemove());
    if ((flags & IWMERGE_FILE_ID) && m_fileId.IsSet() && source.m_fileId.IsSet())
        m_fileId.Assign(source.m_fileId.Get());
    if ((flags & IWMERGE_RECORDS) && !CopyRecords(owner, source, *this))
        return false;
    if (flags & IWMERGE_REQUIREMENTS) {
        if (!GetRequirements() || !source.GetRequirements() || !CopyAttachedBlocks(source, *this))
            return false;
        GetRequirements()->CopyFrom(*source.GetRequirements());
    }
    if ((flags & IWMERGE_VER_INFS) && !CopyPart(*source.GetVerInfos(), *GetVerInfos()))
        return false;
    if (flags & IWMERGE_DEFAULTS) {
        m_defaults = source.m_defaults;
        m_rollbackFile = source.m_rollbackFile;
    }
    return true;
}

// The record is needed until the end: its name and set select the registry tree to free and its
// block numbers the blocks to release. Null is accepted, so RemovePath can pass on a search that
// found nothing.
void IWFILE::RemoveRecordAndData(CMPREC* record)
{
    CMPREC* top = GetRecordTree();
    if (!record || !top)
        return;
    if (record->flags & CMPREC_REGISTRY)
        FreeRegistryTree(RootTypeOfName(record->GetName()), !record->IsDeleted());
    if (FBLOCKS* blocks = GetBlockList())
        record->FreeBlocks(*blocks, true);
    CMPREC::RemoveRecord(*top, record, true);
    m_changed = true;
}

void IWFILE::RemovePath(LPCSTR path, bool fromNormalSet, bool fromDeletionSet)
{
    CMPREC* top = GetRecordTree();
    if (!top)
        return;
    // An empty path means the whole deletion set; the normal set is never cleared this way,
    // whatever fromNormalSet says.
    if (!path || !*path) {
        if (!fromDeletionSet)
            return;
        // Collected first, since removing a child while counting through the children would shift
        // the ones after it.
        std::vector<CMPREC*> deleted;
        for (int i = 0; i < top->GetChildCount(); ++i) {
            if (top->GetChild(i)->IsDeleted())
                deleted.push_back(top->GetChild(i));
        }
        for (CMPREC* record : deleted)
            RemoveRecordAndData(record);
        return;
    }
    if (fromNormalSet)
        RemoveRecordAndData(top->FindByPath(path, true, false));
    if (fromDeletionSet)
        RemoveRecordAndData(top->FindByPath(path, false, true));
}

// With capacities of 900 in all, 850 of it used, and 100 of unused data space, room is 1000 and
// the result (1000 - 850) / 1000 = 0.15. A file without blocks gives 0.
double IWFILE::GetUnusedFraction()
{
    FBLOCKS* blocks = GetBlockList();
    if (!blocks || blocks->empty())
        return 0.0;
    double capacity = 0, used = 0;
    for (const FBLOCK& block : *blocks) {
        capacity += block.capacity;
        used += block.used;
    }
    const double room = capacity + GetUnusedDataSpace();
    return room > 0 ? (room - used) / room : 0.0;
}

double GetPackingThreshold()
{
    // The setting is a percentage, so the default of 10 becomes 0.1. The cached value is used
    // until ResetPackingThreshold makes it negative again.
    if (g_packingThreshold < 0)
        g_packingThreshold =
            GetSettingDword(SETTINGS_GENERAL, "Packing Threshold", DEFAULT_PACKING_THRESHOLD, 0, 100) * 0.01;
    return g_packingThreshold;
}

void ResetPackingThreshold()
{
    g_packingThreshold = -1.0;
}

bool IWFILE::CompactIfNeeded(HWND owner, BASEYIELDER* yielder, bool& repacked)
{
    repacked = false;
    if (yielder
        && !yielder->StatusLinesAndContinue(nullptr, nullptr, ARESSTR(IDS_FILE_STORAGE), ARESSTR(IDS_COMPACTING),
                                            nullptr))
        return false;
    // An unused share equal to the threshold already repacks: 0.15 against 0.1 does, 0.05 does
    // not. True with repacked still false means there was no need.
    if (GetPackingThreshold() > GetUnusedFraction())
        return true;
    repacked = Repack(owner, yielder);
    return repacked;
}
