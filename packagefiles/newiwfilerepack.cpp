// NEWIWFILE: repacking the data region. The packed form is written beside
// the file - the head, the used bytes of every block end to end, the info
// region after them and then the sections rewritten for the new block table
// - and replaces the file only when it is complete, so that a repack that
// stops half-way leaves the file as it was.
#include "packagefiles/newiwfile.h"

#include "foundation/resids.h"
#include "foundation/resstr.h"
#include "foundation/yielder.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/resids.h"

#include <algorithm>
#include <vector>

// Where each used block of the table goes: its new index (-1 for a free
// block), the packed table and the end of the packed data; and the buffer
// the bytes travel through, taken once for the whole repack.
struct NEWIWFILE::PACKEDBLOCKS {
    std::vector<LONG> newIndex;
    std::vector<FBLOCK> table;
    DWORD end = 0;
    std::vector<BYTE> piece;
};

namespace {

const DWORD REPACK_PIECE = 1 << 20;

void RenumberRecords(CMPREC& top, const std::vector<LONG>& newIndex)
{
    CMPRECITER walk(&top, WALK_EVERYTHING);
    while (walk.Next()) {
        CMPREC& record = *walk.Current();
        if (record.block >= 0)
            record.block = size_t(record.block) < newIndex.size() ? newIndex[record.block] : -1;
    }
}

} // namespace

// length bytes from offset of this file to the target's position, through
// piece: the file's own buffer of a few kilobytes, or a buffer taken for
// each block, would make a repack cost several times what copying the file
// does.
bool NEWIWFILE::CopyRegion(HWND owner, DWORD offset, DWORD length, IWSFILE& target, std::vector<BYTE>& piece,
                           BASEYIELDER* yielder)
{
    if (length == 0)
        return true;
    if (!SeekTo(owner, offset, REPORT_DEFAULT))
        return false;
    while (length > 0) {
        if (yielder && !yielder->Continue())
            return false;
        const DWORD take = std::min(length, DWORD(piece.size()));
        if (!Read(owner, piece.data(), take, REPORT_DEFAULT)
            || !target.Write(owner, piece.data(), take, REPORT_DEFAULT))
            return false;
        length -= take;
    }
    return true;
}

bool NEWIWFILE::Repack(HWND owner, BASEYIELDER* yielder)
{
    FBLOCKS& blocks = *GetBlockList();
    CMPREC* top = GetRecordTree();
    const STR original = GetName();
    STR temporary;
    if (!top || !MakeTemporaryBeside(original, temporary))
        return false;
    PACKEDBLOCKS packed;
    packed.piece.resize(REPACK_PIECE);
    IWSFILE target(temporary, true, REPORT_SILENT);
    bool done = target.Create(owner, REPORT_DEFAULT, false) && CopyRegion(owner, 0, m_p1, target, packed.piece, yielder)
        && PackBlocks(owner, blocks, target, packed, yielder) && CopyInfoRegion(owner, target, packed, yielder)
        && target.Close(owner, REPORT_DEFAULT);
    if (!done) {
        target.Delete(owner, REPORT_SILENT, false);
        return false;
    }
    // From here on this object works on the packed copy.
    if (yielder
        && !yielder->StatusLinesAndContinue(nullptr, nullptr, ARESSTR(IDS_FILE_STORAGE), ARESSTR(IDS_FIXING_UP),
                                            nullptr)) {
        target.Delete(owner, REPORT_SILENT, false);
        return false;
    }
    Close(owner, REPORT_SILENT);
    SetName(temporary);
    blocks.assign(packed.table.begin(), packed.table.end());
    RenumberRecords(*top, packed.newIndex);
    m_p2 = m_dataEnd = packed.end;
    m_infoBlocks.reset();
    m_directory.reset();
    done = WriteInfoBlocks(owner, yielder) && Close(owner, REPORT_DEFAULT)
        && ReplaceKeepingFile(temporary, original);
    SetName(original);
    if (!done) {
        // The file on disk is as it was; this object no longer matches it.
        IWSFILE(temporary, true, REPORT_SILENT).Delete(owner, REPORT_SILENT, false);
        MarkDamaged();
    }
    return done;
}

// The used bytes of every block, in table order, end to end from P1 of the
// target (which stands there); the data end becomes the end of the last.
bool NEWIWFILE::PackBlocks(HWND owner, const FBLOCKS& blocks, IWSFILE& target, PACKEDBLOCKS& packed,
                           BASEYIELDER* yielder)
{
    DWORD source = m_p1;
    DWORD end = m_p1;
    packed.newIndex.assign(blocks.size(), -1);
    for (size_t i = 0; i < blocks.size(); ++i) {
        const FBLOCK& block = blocks[i];
        if (yielder && !yielder->StatusAndContinue(4, FORMATRESSTR(IDS_RECORD_NUMBER, long(i))))
            return false;
        if (block.used != 0) {
            if (!CopyRegion(owner, source, block.used, target, packed.piece, yielder))
                return false;
            packed.newIndex[i] = LONG(packed.table.size());
            packed.table.push_back(FBLOCK{block.used, block.used});
            end += block.used;
        }
        source += block.capacity;
    }
    packed.end = end;
    return true;
}

// The info region right after the packed data: its directory header with
// both block offsets moved, then the rest as it lies; P2 in the target's
// header follows it.
bool NEWIWFILE::CopyInfoRegion(HWND owner, IWSFILE& target, PACKEDBLOCKS& packed, BASEYIELDER* yielder)
{
    const DWORD newP2 = packed.end;
    GMEM stream;
    DWORD header[4] = {};
    if (!ReadRegion(m_p2, IW_DIRECTORY_HEADER_SIZE, stream))
        return false;
    for (DWORD& field : header)
        stream.ReadDword(field);
    const DWORD delta = m_p2 - newP2;
    for (int i = 0; i < 4; i += 2) {
        if (header[i] != 0)
            header[i] -= delta;
    }
    const DWORD size = GetSize();
    return target.Write(owner, header, sizeof header, REPORT_DEFAULT)
        && CopyRegion(owner, m_p2 + IW_DIRECTORY_HEADER_SIZE, size - m_p2 - IW_DIRECTORY_HEADER_SIZE, target,
                      packed.piece, yielder)
        && target.SeekTo(owner, m_headerFields + 12, REPORT_DEFAULT)
        && target.WriteDword(owner, newP2, REPORT_DEFAULT);
}
