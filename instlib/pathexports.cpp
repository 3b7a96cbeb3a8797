// The path export: the main folder in the form the file system stores it.
#include "instlib/exports.h"

#include "foundation/pathquery.h"

DWORD WINAPI ExpandPath(CALLRECORD* record)
{
    STR mainDir;
    GetVariable(record, MAIN_DIR_VARIABLE, mainDir);
    if (mainDir.IsEmpty())
        return 0;
    STR truePath;
    GetTrueCasePath(mainDir, truePath);
    if (truePath.GetLength() <= MAX_PATH)
        SetVariable(record, MAIN_DIR_VARIABLE, truePath);
    return 0;
}
