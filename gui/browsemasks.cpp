/*
 * Builds a file dialog's filter text in one memory block, where each added pair overwrites the
 * closing NUL and brings a new one.
 */
#include "gui/browsemasks.h"

#include "foundation/resstr.h"
#include "gui/commondlgids.h"

BROWSEMASKS::BROWSEMASKS() { WriteByte(0); }

bool BROWSEMASKS::AddMask(LPCSTR description, LPCSTR pattern)
{
    if (!description || !*description || !pattern || !*pattern)
        return false;
    // Offset of the final NUL. Adding "A" and "*.*" to a fresh list gives end 0 and needed 0 + 2 +
    // 4 + 1 = 7.
    DWORD end = GetSize() - 1;
    DWORD descriptionLength = lstrlenA(description) + 1;
    DWORD patternLength = lstrlenA(pattern) + 1;
    // Both texts and the new final NUL go over the old final NUL.
    DWORD needed = end + descriptionLength + patternLength + 1;
    if (Reserve(needed) < needed)
        return false;
    SeekTo(nullptr, end, REPORT_SILENT);
    Write(description, descriptionLength);
    Write(pattern, patternLength);
    WriteByte(0);
    m_textCount += 2;
    return true;
}

bool BROWSEMASKS::AddAllFiles() { return AddMask(ARESSTR(IDS_ALL_FILES), "*.*"); }

LPCSTR BROWSEMASKS::GetFilter() const { return reinterpret_cast<LPCSTR>(DataAt(0)); }
