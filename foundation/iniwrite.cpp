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


// The whole text is made in memory and written in one piece to a temporary
// file, which replaces the old file only when complete. Every failure is
// reported under the name of the file the user asked for.
bool INIFILE::WriteFile(HWND owner, LPCSTR path, REPORTMODE report) const
{
    GMEM memory;
    if (!WriteToMemory(memory))
        return IWSFILE(path, true, report).ReportError(owner, IDS_FILE_WRITE_ERROR, report);
    return SaveFileReplacing(owner, path, memory.DataAt(0), memory.GetSize(), report);
}
