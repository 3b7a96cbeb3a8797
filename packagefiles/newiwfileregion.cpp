// NEWIWFILE: the data region and the info region. The data region grows up
// to P2; beyond that the info region moves up as a whole.
#include "packagefiles/newiwfile.h"

#include "packagefiles/exefile.h"
#include "packagefiles/fblocks.h"

#include <algorithm>

namespace {

const DWORD MIN_REGION_MOVE = 1048576;
const DWORD CERTIFICATE_DIRECTORY = 4;

} // namespace

DWORD NEWIWFILE::GetBlockDataStart(const FBLOCKS& table) const
{
    return &table == m_infoBlocks.get() ? m_p2 + IW_DIRECTORY_HEADER_SIZE : m_p1;
}

bool NEWIWFILE::AcceptNewBlock(const FBLOCKS& table, DWORD size)
{
    if (&table == m_infoBlocks.get())
        return true;
    const ULONGLONG end = ULONGLONG(GetDataEnd(false)) + size;
    if (end > m_p2) {
        const ULONGLONG move = std::max(ULONGLONG(size) * 2, ULONGLONG(MIN_REGION_MOVE));
        if (move > ULONGLONG(LONG_MAX) || !MoveInfoRegion(nullptr, LONG(move)))
            return false;
    }
    m_dataEnd = DWORD(end);
    return true;
}

DWORD NEWIWFILE::GetDataEnd(bool force)
{
    if (force || m_dataEnd == 0) {
        const FBLOCKS* blocks = force ? GetBlockList() : m_blockList.get();
        const DWORD end = blocks->GetEndOffset();
        m_dataEnd = end == NO_BLOCK_OFFSET ? m_p2 : end;
    }
    return m_dataEnd;
}

double NEWIWFILE::GetUnusedDataSpace()
{
    const DWORD end = GetDataEnd(false);
    return end < m_p2 ? double(m_p2 - end) : 0.0;
}

void NEWIWFILE::ReduceDataEnd(DWORD count)
{
    if (m_dataEnd != 0)
        m_dataEnd -= std::min(count, m_dataEnd - m_p1);
}

bool NEWIWFILE::TrimDataRegion(HWND owner)
{
    const DWORD end = GetDataEnd(true);
    return end >= m_p2 || MoveInfoRegion(owner, -LONG(m_p2 - end));
}

bool NEWIWFILE::ClearCertificateOnce()
{
    if (m_certificateCleared)
        return true;
    PEXEFILE exe(this, false);
    m_certificateCleared = exe.IsPE() && exe.ClearDataDirectory(CERTIFICATE_DIRECTORY);
    return m_certificateCleared;
}

// The directory header at P2 moves with the region, its block offsets
// moved by delta; a file never saved has none yet and gets an empty one.
bool NEWIWFILE::MoveInfoRegion(HWND owner, LONG delta)
{
    const LONGLONG target = LONGLONG(m_p2) + delta;
    const DWORD size = GetSize();
    const DWORD length = std::max(size > m_p2 ? size - m_p2 : 0, IW_DIRECTORY_HEADER_SIZE);
    if (target < LONGLONG(m_p1) || target + length > LONGLONG(0xFFFFFFFF))
        return false;
    GMEM stream;
    DWORD header[4] = {};
    if (ReadRegion(m_p2, IW_DIRECTORY_HEADER_SIZE, stream)) {
        for (DWORD& field : header)
            stream.ReadDword(field);
    }
    if (!ClearCertificateOnce())
        return false;
    const DWORD newP2 = DWORD(target);
    if (size > m_p2 && !MoveBytes(owner, m_p2, size, newP2, REPORT_DEFAULT))
        return false;
    for (int i = 0; i < 4; i += 2) {
        if (header[i] != 0)
            header[i] += DWORD(delta);
    }
    m_p2 = newP2;
    return SeekTo(owner, m_p2, REPORT_DEFAULT) && Write(owner, header, sizeof header, REPORT_DEFAULT) && CheckTag()
        && WriteHeaderFields(owner) && SetSize(owner, m_p2 + length, REPORT_DEFAULT);
}
