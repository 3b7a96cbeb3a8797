#include "foundation/inifile.h"

#include "foundation/gmem.h"
#include "foundation/impwrappers.h"
#include "foundation/iwsfile.h"
#include "foundation/resids.h"

bool INIFILE::WriteTo(HWND owner, DATASOURCE& sink) const
{
    if (!m_initialSection.WriteTo(owner, sink))
        return false;
    for (SECIT it(m_sections); it.More(); it.Next()) {
        if (!it.Section()->WriteTo(owner, sink))
            return false;
    }
    return true;
}

bool INIFILE::WriteToMemory(GMEM& memory) const
{
    return WriteTo(nullptr, memory);
}

namespace {

// A new empty file with a unique name in the folder of target, so that the
// finished file can replace the target by a rename on the same volume.
bool MakeTemporaryBeside(LPCSTR target, STR& temporary)
{
    char path[MAX_PATH];
    LPSTR filePart = nullptr;
    const DWORD length = ImpGetFullPathName(target, MAX_PATH, path, &filePart);
    if (length == 0 || length >= MAX_PATH || !filePart)
        return false;
    *filePart = '\0';
    char name[MAX_PATH];
    if (ImpGetTempFileName(path, "INI", 0, name) == 0)
        return false;
    temporary = name;
    return true;
}

bool WriteWhole(HWND owner, IWSFILE& sink, GMEM& memory)
{
    if (!sink.Create(owner, REPORT_SILENT, false))
        return false;
    const DWORD size = memory.GetSize();
    return (size == 0 || sink.Write(owner, memory.DataAt(0), size, REPORT_SILENT)) && sink.Close(owner, REPORT_SILENT);
}

} // namespace

// The whole text is made in memory and written in one piece to a temporary
// file, which replaces the old file only when complete. Every failure is
// reported under the name of the file the user asked for.
bool INIFILE::WriteFile(HWND owner, LPCSTR path, int report) const
{
    IWSFILE target(path, true, report);
    GMEM memory;
    if (!WriteToMemory(memory))
        return target.ReportError(owner, IDS_FILE_WRITE_ERROR, report);
    STR temporary;
    if (!MakeTemporaryBeside(path, temporary))
        return target.ReportError(owner, IDS_FILE_CREATE_ERROR, report);
    IWSFILE sink(temporary, true, REPORT_SILENT);
    const bool written = WriteWhole(owner, sink, memory);
    if (written && ImpMoveFileEx(temporary, path, MOVEFILE_REPLACE_EXISTING))
        return true;
    const bool diskFull = sink.IsDiskFull();
    sink.Delete(owner, REPORT_SILENT, true);
    return target.ReportError(owner, diskFull ? IDS_FILE_DISK_FULL : IDS_FILE_WRITE_ERROR, report);
}
