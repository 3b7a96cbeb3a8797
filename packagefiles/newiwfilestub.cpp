// NEWIWFILE: the package program at the head of the file and the section
// entry that covers the family data.
#include "packagefiles/newiwfile.h"

#include "foundation/app.h"
#include "foundation/resdata.h"
#include "foundation/settings.h"
#include "foundation/version.h"
#include "packagefiles/exefile.h"
#include "packagefiles/packageprogram.h"

#include <vector>

namespace {

const int GENERAL_SETTINGS = 2;

DWORD RoundUp(DWORD value, DWORD alignment) { return (value + alignment - 1) / alignment * alignment; }

} // namespace

void NEWIWFILE::ShiftRegions(DWORD grow)
{
    m_base += grow;
    m_p1 += grow;
    m_p2 += grow;
    m_headerFields += grow;
    if (m_dataEnd != 0)
        m_dataEnd += grow;
}

// The directory is loaded first: its header at P2 holds file offsets that a
// move of the data makes stale, and it is rewritten from the tables.
bool NEWIWFILE::UpdateSection(HWND owner)
{
    GetDirectory();
    DWORD base = m_base;
    if (!UpdateSectionEntry(*this, base))
        return false;
    if (base == m_base)
        return true;
    ShiftRegions(base - m_base);
    return WriteHeaderFields(owner) && WriteDirectoryHeader(owner) && UpdateSectionEntry(*this, base);
}

bool NEWIWFILE::NeedsStubUpdate()
{
    if (GetSettingDword(GENERAL_SETTINGS, "AlwaysUpdateStub", 0, 0, 0xFFFFFFFF) != 0)
        return true;
    if (m_kindCode != IWKIND_SELF_INSTALLING || !GetApp())
        return false;
    const bool wasOpen = IsOpen();
    if (wasOpen && !Close(nullptr, REPORT_SILENT))
        return false;
    VERSION version;
    const bool read = version.ReadFromFile(GetName());
    if (wasOpen)
        Open(nullptr, false, REPORT_SILENT);
    return read && version.IsSet() && version.IsLess(GetApp()->GetVersion());
}

bool NEWIWFILE::UpdateStub(HWND owner)
{
    const RESDATA program(m_kindCode, RT_RCDATA);
    if (!program.HasData() || !IWSFILE::OpenForWrite(owner, REPORT_DEFAULT))
        return false;
    GetDirectory();
    if (program.GetSize() > m_base) {
        PEXEFILE exe(this, false);
        if (!exe.IsPE())
            return false;
        const DWORD grow = RoundUp(program.GetSize() - m_base, exe.GetFileAlignment());
        if (!MoveBytes(owner, m_base, GetSize(), m_base + grow, REPORT_DEFAULT))
            return false;
        ShiftRegions(grow);
        if (!WriteHeaderFields(owner) || !WriteDirectoryHeader(owner))
            return false;
    }
    const std::vector<BYTE> padding(m_base - program.GetSize(), 0);
    return SeekTo(owner, 0, REPORT_DEFAULT) && Write(owner, program.GetData(), program.GetSize(), REPORT_DEFAULT)
        && (padding.empty() || Write(owner, padding.data(), DWORD(padding.size()), REPORT_DEFAULT))
        && UpdateSection(owner);
}
