#include "foundation/sysfolders.h"

#include "foundation/impwrappers.h"

#include <direct.h>

namespace {

// Each of the folder calls returns the length, or the size it needs (larger
// than the buffer) or 0 on failure.
STR FolderText(UINT (WINAPI *query)(LPSTR, UINT))
{
    char buffer[MAX_PATH + 1] = "";
    UINT length = query(buffer, MAX_PATH);
    return length == 0 || length >= MAX_PATH ? STR() : STR(buffer);
}

}  // namespace

TEMPPATH::TEMPPATH()
{
    char buffer[MAX_PATH + 1] = "";
    DWORD length = GetTempPathA(MAX_PATH, buffer);
    if (length == 0 || length >= MAX_PATH)
        STR::operator=(WINDIR().AppendPathPart("TEMP"));
    else
        STR::operator=(buffer);
    RemoveTrailingChar('\\');
}

CWD::CWD()
{
    char buffer[4096];
    if (_getcwd(buffer, sizeof buffer))
        STR::operator=(buffer);
}

WINDIR::WINDIR() : FPATH(FolderText(GetWindowsDirectoryA)) {}

WINSYSDIR::WINSYSDIR() : FPATH(FolderText(GetSystemDirectoryA)) {}

const STR& GetWindowsFolder()
{
    static const WINDIR folder;
    return folder;
}

const STR& GetSystemFolder()
{
    static const WINSYSDIR folder;
    return folder;
}

STR FindOnSearchPath(LPCSTR fileName)
{
    if (!fileName || !*fileName)
        return STR();
    char buffer[MAX_PATH + 1] = "";
    LPSTR namePart = nullptr;
    DWORD length = ImpSearchPath(nullptr, fileName, nullptr, MAX_PATH, buffer, &namePart);
    return length == 0 || length >= MAX_PATH ? STR() : STR(buffer);
}
