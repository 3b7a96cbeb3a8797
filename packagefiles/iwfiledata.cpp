// The family file's record data: the stored blocks of a record, read back
// expanded or raw, stored from a stream, and copied to and from disk files.
#include "packagefiles/iwfile.h"

#include "foundation/gmem.h"
#include "packagefiles/blockchain.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/fblocks.h"

namespace {

// The kind bits that storing a record's data replaces.
const WORD RECORD_DATA_KINDS = CMPREC_REGISTRY | CMPREC_FILE | CMPREC_SHORTCUT | CMPREC_FOLDER;

enum : int { EXTRACT_OK = 0, EXTRACT_CREATE_FAILED = 1, EXTRACT_DISK_FULL = 2, EXTRACT_COPY_FAILED = 3 };

SHORTCUTMAKER g_shortcutMaker = nullptr;
SHORTCUTHOOKS g_shortcutHooks;

void DropRecordData(FBLOCKS& blocks, CMPREC& record)
{
    blocks.ReleaseRecordBlock(record);
    record.flags &= WORD(~CMPREC_STORED);
}

} // namespace

bool IWFILE::ReadRecordData(HWND owner, const CMPREC& record, DATASOURCE& data, BASEYIELDER* yielder, bool raw)
{
    FBLOCKS* blocks = GetBlockList();
    if (!blocks || !blocks->IsValidIndex(record.block, false))
        return false;
    const FBLOCK& block = (*blocks)[record.block];
    const DWORD offset = blocks->GetBlockOffset(record.block, false);
    if (offset == NO_BLOCK_OFFSET || block.used > GetSize() || offset > GetSize() - block.used)
        return false;
    if (!SeekTo(owner, offset, REPORT_SILENT))
        return false;
    if (raw)
        return data.SeekTo(owner, 0, REPORT_SILENT) && CopyTo(owner, data, 0, yielder, block.used, REPORT_DEFAULT)
            && data.GetPosition() == block.used;
    DWORD written = 0;
    data.ExpectSize(record.size);
    return DecompressBlocks(owner, *this, data, yielder, record.size, written, block.used) && written == record.size;
}

bool IWFILE::StoreRecordData(HWND owner, CMPREC& record, WORD kind, DATASOURCE& source, BASEYIELDER* yielder)
{
    FBLOCKS* blocks = GetBlockList();
    if (!blocks)
        return false;
    m_changed = true;
    record.flags = WORD((record.flags & ~RECORD_DATA_KINDS) | kind);
    const bool opened = source.Open(owner, false, REPORT_SILENT);
    record.size = opened ? source.GetSize() : 0;
    if (record.size == 0) {
        DropRecordData(*blocks, record);
        return opened;
    }
    const bool stored = blocks->IsValidIndex(record.block, false)
        ? StoreIntoOwnBlock(owner, *blocks, record, source, yielder)
        : StoreIntoNewBlock(owner, *blocks, record, source, yielder);
    if (!stored) {
        DropRecordData(*blocks, record);
        return false;
    }
    record.flags |= CMPREC_STORED;
    return true;
}

// A record that has a block already (a registry picture or a description
// stored again) is packed in memory first: data that still fit the block go
// back into it, so that saving an unchanged file leaves its block table as
// it was, and other data take the first free block that fits or a new one
// of their size.
bool IWFILE::StoreIntoOwnBlock(HWND owner, FBLOCKS& blocks, CMPREC& record, DATASOURCE& source,
                               BASEYIELDER* yielder)
{
    GMEM packed;
    DWORD written = 0;
    if (!CompressToBlocks(owner, source, packed, record.size, 0, yielder, written)
        || blocks.Allocate(written, record.block) < 0)
        return false;
    const DWORD offset = blocks.GetBlockOffset(record.block, false);
    return offset != NO_BLOCK_OFFSET && SeekTo(owner, offset, REPORT_DEFAULT)
        && Write(owner, packed.DataAt(0), written, REPORT_DEFAULT);
}

// The blocks of a record without one go straight into the file: a block as
// large as the source can ever need is taken first, so that nothing of the
// record's data has to be buffered; a block appended for it gives back what
// it did not use. A store that fails or is stopped half-way gives back the
// whole of an appended block, so that nothing it wrote stays in the file's
// data.
bool IWFILE::StoreIntoNewBlock(HWND owner, FBLOCKS& blocks, CMPREC& record, DATASOURCE& source,
                               BASEYIELDER* yielder)
{
    const DWORD capacity = MaxCompressedSize(record.size);
    const DWORD countBefore = DWORD(blocks.size());
    if (capacity == 0xFFFFFFFF || blocks.Allocate(capacity, record.block) < 0)
        return false;
    const bool appended = blocks.size() > countBefore;
    const DWORD offset = blocks.GetBlockOffset(record.block, false);
    DWORD written = 0;
    if (offset == NO_BLOCK_OFFSET || !CompressToBlocks(owner, source, *this, record.size, offset, yielder, written)) {
        if (appended) {
            blocks.pop_back();
            record.block = -1;
            ReduceDataEnd(capacity);
        }
        return false;
    }
    FBLOCK& block = blocks[record.block];
    block.used = written;
    if (appended && written < block.capacity) {
        ReduceDataEnd(block.capacity - written);
        block.capacity = written;
    }
    return true;
}

bool IWFILE::CopyRecordDataTo(HWND owner, const CMPREC& record, IWSFILE& destination, BASEYIELDER* yielder)
{
    if (record.flags & CMPREC_SHORTCUT)
        return false;
    const bool copied = record.size == 0
        ? destination.SetSize(owner, 0, REPORT_DEFAULT)
        : ReadRecordData(owner, record, destination, yielder) && destination.SetEndHere(owner, REPORT_DEFAULT);
    return copied && record.SetTimeAndAttributes(destination);
}

bool IWFILE::ExtractRecord(HWND owner, const CMPREC& record, LPCSTR path, BASEYIELDER* yielder, int& code)
{
    if (record.flags & CMPREC_SHORTCUT) {
        code = EXTRACT_COPY_FAILED;
        return g_shortcutMaker && g_shortcutMaker(*this, owner, record, path, code);
    }
    IWSFILE target(path, true, REPORT_SILENT);
    if (!target.Create(owner, REPORT_SILENT, true)) {
        code = EXTRACT_CREATE_FAILED;
        return false;
    }
    if (CopyRecordDataTo(owner, record, target, yielder)) {
        code = EXTRACT_OK;
        return true;
    }
    code = target.IsDiskFull() ? EXTRACT_DISK_FULL : EXTRACT_COPY_FAILED;
    target.Delete(owner, REPORT_SILENT, true);
    return false;
}

bool IWFILE::AddDiskRecord(HWND owner, CMPREC& record, LPCSTR path, bool storeData, BASEYIELDER* yielder)
{
    if (!storeData || record.IsFolder())
        return true;
    IWSFILE source(path, false, REPORT_SILENT);
    return StoreRecordData(owner, record, WORD(record.flags & RECORD_DATA_KINDS), source, yielder);
}

SHORTCUTMAKER SetShortcutMaker(SHORTCUTMAKER maker)
{
    SHORTCUTMAKER previous = g_shortcutMaker;
    g_shortcutMaker = maker;
    return previous;
}

SHORTCUTHOOKS SetShortcutHooks(const SHORTCUTHOOKS& hooks)
{
    const SHORTCUTHOOKS previous = g_shortcutHooks;
    g_shortcutHooks = hooks;
    return previous;
}

const SHORTCUTHOOKS& GetShortcutHooks()
{
    return g_shortcutHooks;
}

bool IWFILE::StoreFromDisk(HWND owner, CMPREC& record, LPCSTR path, BASEYIELDER* yielder)
{
    if (!record.IsFolder() && g_shortcutHooks.store && g_shortcutHooks.store(*this, owner, record, path, yielder))
        return true;
    return AddDiskRecord(owner, record, path, true, yielder);
}
