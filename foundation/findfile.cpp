#include "foundation/findfile.h"

#include "foundation/errormode.h"
#include "foundation/ftime.h"
#include "foundation/impwrappers.h"
#include "foundation/str.h"
#include "foundation/strarray.h"

#include <cstring>

namespace {

// folder, one backslash, then mask: the search pattern, joined as text since
// a mask is a name to match and not a path to resolve. As in FNAME::Append,
// "" and "X:" get the backslash and another text ending in a colon does not.
STR JoinPattern(LPCSTR folder, LPCSTR mask)
{
    STR pattern(folder);
    pattern.RemoveTrailingChar('\\');
    if (pattern.GetLength() == 2 || pattern.IsEmpty() || pattern.LastChar() != ':')
        pattern += '\\';
    STR name(mask && *mask ? mask : "*.*");
    name.RemoveLeadingChar('\\');
    name.RemoveTrailingChar('\\');
    pattern += name;
    return pattern;
}

} // namespace

bool FINDFILE::FindFirst(LPCSTR pattern, int filter)
{
    Close();
    ERRORMODEGUARD quiet;
    m_filter = filter;
    m_handle = ImpFindFirstFile(pattern, &m_data);
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    return SkipUnwanted();
}

bool FINDFILE::FindFirstIn(LPCSTR folder, LPCSTR mask, int filter)
{
    return FindFirst(JoinPattern(folder, mask), filter);
}

int FINDFILE::ListNames(LPCSTR folder, STRARRAY& names, bool allEntries, bool withFolders, LPCSTR mask)
{
    names.RemoveAll(DELETE_IF_OWNED);
    const int filter = withFolders ? FIND_ALL : FIND_HIDDEN_SYSTEM;
    for (bool found = FindFirstIn(folder, mask, filter); found; found = FindNext()) {
        // An entry with no hidden, system or folder bit passes every filter: folders
        // are kept out here when they were not asked for.
        if (IsFolder() ? withFolders : allEntries)
            names.AddText(m_data.cFileName);
    }
    return static_cast<int>(names.size());
}

bool FINDFILE::FindNext()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    ERRORMODEGUARD quiet;
    if (!ImpFindNextFile(m_handle, &m_data)) {
        Close();
        return false;
    }
    return SkipUnwanted();
}

void FINDFILE::Close()
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return;
    ImpFindClose(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
}

bool FINDFILE::IsWanted() const
{
    if (strcmp(m_data.cFileName, ".") == 0 || strcmp(m_data.cFileName, "..") == 0)
        return false;
    DWORD special = m_data.dwFileAttributes & FIND_ALL;
    return special == 0 || (special & static_cast<DWORD>(m_filter)) != 0;
}

bool FINDFILE::SkipUnwanted()
{
    for (;;) {
        if (!ToLocalTime())
            break;
        if (IsWanted())
            return true;
        if (!ImpFindNextFile(m_handle, &m_data))
            break;
    }
    Close();
    return false;
}

bool FINDFILE::ToLocalTime()
{
    FILETIME local;
    if (!UtcToLocalFileTime(m_data.ftLastWriteTime, local))
        return false;
    m_data.ftLastWriteTime = local;
    return true;
}
