#include "packagefiles/createcopy.h"

#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/fblocks.h"

namespace {

// Each record's stored blocks, as they lie in source, into a new block of
// copy; the record takes the new block's index.
bool CopyRecordBlocks(IWFILE& source, IWFILE& copy, CMPREC& record, HWND owner, BASEYIELDER* yielder)
{
    if (record.block >= 0) {
        GMEM stored;
        FBLOCKS& blocks = *copy.GetBlockList();
        LONG index = -1;
        if (!source.ReadRecordData(owner, record, stored, yielder, true)
            || blocks.Allocate(stored.GetSize(), index) < 0)
            return false;
        const DWORD offset = blocks.GetBlockOffset(index, false);
        if (offset == NO_BLOCK_OFFSET || !copy.SeekTo(owner, offset, REPORT_DEFAULT)
            || !copy.Write(owner, stored.DataAt(0), stored.GetSize(), REPORT_DEFAULT))
            return false;
        record.block = index;
    }
    for (int i = 0; i < record.GetChildCount(); ++i) {
        if (!CopyRecordBlocks(source, copy, *record.GetChild(i), owner, yielder))
            return false;
    }
    return true;
}

// The part written out by one object and read back by the other.
template <class PART> bool CopyPart(const PART& from, PART& to)
{
    GMEM stream;
    return from.Write(stream) && stream.SeekTo(nullptr, 0, REPORT_SILENT) && to.Read(stream);
}

bool CopyParts(IWFILE& source, IWFILE& copy, HWND owner, BASEYIELDER* yielder, DWORD mergeFlags)
{
    GMEM tree;
    CMPREC& records = *copy.GetRecordTree();
    if (!source.GetRecordTree()->WriteTree(tree) || !tree.SeekTo(owner, 0, REPORT_SILENT) || !records.ReadTree(tree)
        || !CopyRecordBlocks(source, copy, records, owner, yielder))
        return false;
    if (!CopyPart(*source.GetCmpDescs(), *copy.GetCmpDescs()) || !CopyPart(*source.GetVerInfos(), *copy.GetVerInfos()))
        return false;
    copy.GetDefaults() = source.GetDefaults();
    copy.GetRequirements()->CopyFrom(*source.GetRequirements());
    const RBREGSHDR& marks = *source.GetRbRegsHeader();
    copy.GetRbRegsHeader()->format1 = marks.format1;
    copy.GetRbRegsHeader()->format2 = marks.format2;
    for (int index = 0; index < ATTACHED_BLOCK_COUNT; ++index) {
        const GMEM* block = source.GetAttachedBlock(index);
        if (!block)
            continue;
        std::unique_ptr<GMEM> whole(new GMEM);
        if (!whole->Write(block->DataAt(0), block->GetSize()))
            return false;
        copy.SetAttachedBlock(whole.release(), index);
    }
    if ((mergeFlags & IWMERGE_ADD_REMOVE) && source.GetAddRemove())
        copy.SetAddRemove(source.GetAddRemove());
    copy.SetChanged();
    return true;
}

} // namespace

IWFILE* CreateCopyAs(IWFILE& source, HWND owner, LPCSTR name, BASEYIELDER* yielder, WORD kindCode, DWORD mergeFlags)
{
    IWSFILE existing(name, true, REPORT_SHOW);
    if (existing.CheckExists(owner, REPORT_SILENT) && !existing.Delete(owner, REPORT_SHOW, false))
        return nullptr;
    int result = 0;
    std::unique_ptr<IWFILE> copy(
        OpenIWFile(owner, name, IWMODE_CREATE, REPORT_SHOW, result, yielder, source.IsRollbackFile(), kindCode));
    if (!copy)
        return nullptr;
    if (copy->WriteFile(owner, yielder) && CopyParts(source, *copy, owner, yielder, mergeFlags)
        && copy->Save(owner, IWSAVE_TRIM, yielder))
        return copy.release();
    copy->Delete(owner, REPORT_SILENT, false);
    return nullptr;
}
