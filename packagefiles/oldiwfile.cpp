// OLDIWFILE: opening, the trailer, writing the old layout, attached blocks.
#include "packagefiles/oldiwfile.h"

#include "foundation/resstr.h"
#include "foundation/yielder.h"
#include "packagefiles/blockchain.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/createcopy.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/newiwfile.h"
#include "packagefiles/resids.h"

#include <string.h>

namespace {

const char OLDIW_TAG[] = "ZORKEL";
const DWORD OLDIW_TAG_LENGTH = 6;
// The tag, T, L and V: 6 + 4 + 4 + 2 bytes. ReadTrailer takes no trailer position below this, as
// it would lie inside the head.
const DWORD OLDIW_HEAD_LENGTH = 16;
// The tag, the repeated V and the mark: 6 + 2 + 4 bytes, with the stored record right behind them.
const DWORD OLDIW_TRAILER_HEAD_LENGTH = 12;
// A value of V above this marks a file of the second product.
const WORD OLDIW_SECOND_PRODUCT_VALUE = 0x3FFF;

} // namespace

OLDIWFILE::OLDIWFILE(HWND owner, LPCSTR name, int mode, REPORTMODE report, BASEYIELDER* yielder, bool rollbackFile)
    : IWFILE(name, mode, report, rollbackFile, IWKIND_PACKAGE)
{
    if (m_openStatus != IWOPEN_OK)
        return;
    // A new file has no tag or trailer yet, so it must return before ReadOldLayout, which would
    // give it the wrong-format status.
    if (mode == IWMODE_CREATE) {
        m_fileId.Create();
        m_formatVersion = IWINFO_VERSION;
        return;
    }
    ReadOldLayout(owner, yielder);
}

bool OLDIWFILE::OpenForWrite(HWND owner, BASEYIELDER* yielder) { return WriteFile(owner, yielder); }

bool OLDIWFILE::WriteFile(HWND owner, BASEYIELDER* yielder)
{
    return IWSFILE::OpenForWrite(owner, REPORT_DEFAULT) && Save(owner, IWSAVE_PLAIN, yielder);
}

bool OLDIWFILE::WriteInfoBlocks(HWND owner, BASEYIELDER* yielder) { return WriteOldLayout(owner, yielder); }

bool OLDIWFILE::CheckTag()
{
    char tag[OLDIW_TAG_LENGTH];
    // The read is silent and the buffer has no terminating zero, so the comparison stops at 6
    // bytes. A short read and a mismatch share the one message below.
    if (Read(nullptr, tag, OLDIW_TAG_LENGTH, REPORT_SILENT) && _strnicmp(tag, OLDIW_TAG, OLDIW_TAG_LENGTH) == 0)
        return true;
    return ReportError(nullptr, IDS_FILE_WRONG_FORMAT, REPORT_DEFAULT);
}

bool OLDIWFILE::WriteTag() { return Write(nullptr, OLDIW_TAG, OLDIW_TAG_LENGTH, REPORT_DEFAULT); }

IWFILE* OLDIWFILE::SaveAs(HWND owner, LPCSTR name, BASEYIELDER* yielder, WORD kindCode)
{
    return CreateCopyAs(*this, owner, name, yielder, kindCode, IWMERGE_ALL_OLD);
}

// Status 3 while the head at 0 is not an old file's; 8 when stopped before
// the trailer was read; 4 for every other failure.
bool OLDIWFILE::ReadOldLayout(HWND owner, BASEYIELDER* yielder)
{
    IVYIELD progress(owner, yielder);
    // ReadTrailer sets the cancelled status itself, so the last branch marks the file corrupt only
    // while the status is still IWOPEN_OK.
    if (!progress.StatusAndContinue(2, ARESSTR(IDS_READING_INFORMATION)))
        m_openStatus = IWOPEN_CANCELLED;
    else if (!SeekTo(owner, 0, REPORT_SILENT) || !CheckTag())
        m_openStatus = IWOPEN_WRONG_FORMAT;
    else if (!ReadTrailer(owner, &progress) && m_openStatus == IWOPEN_OK)
        m_openStatus = IWOPEN_CORRUPT;
    if (m_openStatus == IWOPEN_OK) {
        // This has to follow ReadTrailer, which sets the m_value that the added record is chosen
        // by.
        if (GetVerInfos()->empty())
            AddFormatVersionRecord();
        // The version comes out of the info record, so a newer file is recognised only after its
        // whole trailer was read.
        if (m_formatVersion > IWINFO_VERSION)
            m_openStatus = IWOPEN_NEWER_FORMAT;
    }
    UpdateOpenStatus();
    return m_openStatus == IWOPEN_OK;
}

//   0: "ZORKEL" (checked) | dword T | dword L | word V
//   T: "ZORKEL" | word V | dword 0x0300005F | L bytes of blocks
bool OLDIWFILE::ReadTrailer(HWND owner, BASEYIELDER* yielder)
{
    DWORD trailer = 0, stored = 0;
    WORD value = 0, repeated = 0;
    DWORD mark = 0;
    if (!ReadDword(owner, trailer, REPORT_SILENT) || !ReadDword(owner, stored, REPORT_SILENT)
        || !IWSFILE::Read(owner, &value, sizeof value, REPORT_SILENT))
        return false;
    const DWORD size = GetSize();
    // The order keeps the unsigned subtractions from wrapping: T is held against the size before
    // size - T is formed, and the 12 bytes are known to fit before they are taken off. With size
    // 100 and T 60, 40 bytes remain and L may be at most 28.
    if (trailer < OLDIW_HEAD_LENGTH || trailer > size || size - trailer < OLDIW_TRAILER_HEAD_LENGTH
        || stored > size - trailer - OLDIW_TRAILER_HEAD_LENGTH || !SeekTo(owner, trailer, REPORT_SILENT))
        return false;
    if (yielder && !yielder->Continue()) {
        m_openStatus = IWOPEN_CANCELLED;
        return false;
    }
    // V must be the same in the head and at the trailer, which ties the two together. The mark is
    // read only to get past it.
    if (!CheckTag() || !IWSFILE::Read(owner, &repeated, sizeof repeated, REPORT_SILENT) || repeated != value
        || !ReadDword(owner, mark, REPORT_SILENT))
        return false;
    m_value = value;
    GMEM record;
    DWORD written = 0;
    // The blocks must use up exactly L bytes. With T 60 and L 28 the position has to be 60 + 12 +
    // 28 = 100, otherwise the trailer is refused.
    if (!DecompressBlocks(owner, *this, record, yielder, NO_BLOCK_LIMIT, written, stored)
        || GetPosition() != trailer + OLDIW_TRAILER_HEAD_LENGTH + stored)
        return false;
    return record.SeekTo(owner, 0, REPORT_SILENT) && ParseTrailer(owner, record, yielder);
}

bool OLDIWFILE::ParseTrailer(HWND owner, GMEM& trailer, BASEYIELDER* yielder)
{
    DWORD zero = 0;
    // The parts carry no offsets, so each one starts where the one before it stopped. The order
    // must stay that of WriteOldLayout. The value of the leading dword is ignored.
    return trailer.ReadDword(zero) && m_blockList->Read(trailer) && m_descs->Read(trailer)
        && m_recordTree->ReadFlatList(owner, trailer, yielder) && ReadOldInfoRecord(trailer);
}

// A file without version records gets one that tells its format's age.
void OLDIWFILE::AddFormatVersionRecord()
{
    std::unique_ptr<VERINFO> record(new VERINFO);
    // The usual 4980 is below 0x3FFF (16383) and gives format 20 with product code 0; a value of
    // 20000 would give 95 and 1.
    const bool secondProduct = m_value > OLDIW_SECOND_PRODUCT_VALUE;
    record->format = secondProduct ? 95 : 20;
    record->productCode = secondProduct ? 1 : 0;
    m_verInfos->Add(std::move(record));
}

bool OLDIWFILE::WriteOldLayout(HWND owner, BASEYIELDER* yielder)
{
    IVYIELD progress(owner, yielder);
    if (!progress.StatusAndContinue(2, ARESSTR(IDS_HEADER_INFORMATION))
        || !progress.StatusAndContinue(4, ARESSTR(IDS_COMPRESSING)))
        return false;
    // The trailer goes right behind the last block, over whatever stood there before.
    const DWORD trailer = m_blockList->GetEndOffset();
    GMEM record;
    GMEM stored;
    DWORD length = 0;
    // The record is built and compressed in memory first, so a failure up to here leaves the
    // file's bytes untouched by this method.
    if (trailer == NO_BLOCK_OFFSET || !record.WriteDword(0) || !m_blockList->Write(record) || !m_descs->Write(record)
        || !m_recordTree->WriteFlatList(record) || !WriteOldInfoRecord(record)
        || !CompressToBlocks(owner, record, stored, record.GetSize(), 0, &progress, length))
        return false;
    // The head is written only after the whole trailer, so a failure here leaves the old T and L
    // at the start of the file.
    const bool trailerWritten = SeekTo(owner, trailer, REPORT_DEFAULT) && WriteTag()
        && Write(owner, &m_value, sizeof m_value, REPORT_DEFAULT)
        && WriteDword(owner, OLDIW_TRAILER_MARK, REPORT_DEFAULT)
        && Write(owner, stored.DataAt(0), length, REPORT_DEFAULT);
    if (!trailerWritten)
        return false;
    // Writing the head moves the position, so the end is kept for setting the file's length
    // afterwards. Without that, the rest of a longer earlier trailer would stay behind the new
    // one.
    const DWORD end = GetPosition();
    return SeekTo(owner, 0, REPORT_DEFAULT) && WriteTag() && WriteDword(owner, trailer, REPORT_DEFAULT)
        && WriteDword(owner, length, REPORT_DEFAULT) && Write(owner, &m_value, sizeof m_value, REPORT_DEFAULT)
        && SeekTo(owner, end, REPORT_DEFAULT) && SetEndHere(owner, REPORT_DEFAULT);
}

// A stream of the caller's: dword n | n bytes | counted field | the bitmap.
GMEM* OLDIWFILE::GetAttachedBlock(int index)
{
    if (index < 0 || index >= ATTACHED_BLOCK_COUNT || !m_attachedBlocks[index])
        return nullptr;
    GMEM& block = *m_attachedBlocks[index];
    DWORD count = 0;
    // The stream keeps its position between calls, so each call starts over from 0 and arrives at
    // the bitmap again.
    block.SeekTo(nullptr, 0, REPORT_SILENT);
    // A block too short for its leading parts is left at its end, so that the caller finds nothing
    // to read instead of a wrong start.
    if (!block.ReadDword(count) || !block.Skip(count) || !block.SkipCounted())
        block.SeekTo(nullptr, block.GetSize(), REPORT_SILENT);
    // The block still belongs to this file; SetAttachedBlock with the same index deletes it.
    return &block;
}

void OLDIWFILE::SetAttachedBlock(GMEM* stream, int index)
{
    // Ownership is taken before the index is checked, so a stream with a bad index is deleted too.
    // A null stream empties the place, which is then written with length 0.
    std::unique_ptr<GMEM> taken(stream);
    if (index < 0 || index >= ATTACHED_BLOCK_COUNT)
        return;
    m_changed = true;
    m_attachedBlocks[index] = std::move(taken);
}
