// The version-check exports: the system's common controls and any file the
// setup program names.
#include "instlib/exports.h"

#include "foundation/sysfolders.h"
#include "foundation/version.h"
#include "instlib/fileversion.h"

#include <cstdlib>
#include <cstring>

namespace {

const char NEED_COMCTL[] = "NEEDCOMCTL";
const char CHECK_FILE_NAME[] = "CHECKFILENAME";
const char CHECK_FILE_ORIGINAL[] = "CHECKFILEORIG";
const char CHECK_FILE_VERSION[] = "CHECKFILEVER";
const char CHECK_FILE_RESULT[] = "CHECKFILERES";
const char COMMON_CONTROLS_FILE[] = "COMCTL32.DLL";
const char VERSION_SEPARATORS[] = " .";
const int VERSION_PARTS = 4;

// Up to four numbers separated by blanks and dots; missing ones are 0.
VERSION ParseMinimumVersion(const STR& text)
{
    // "4.72 3110" gives 4, 72, 3110 and 0. An empty text gives four zeros, and anything after the
    // fourth number is ignored.
    DWORD parts[VERSION_PARTS] = {};
    LPCSTR next = text;
    for (int part = 0; part < VERSION_PARTS; ++part) {
        next += strspn(next, VERSION_SEPARATORS);
        if (!*next)
            break;
        parts[part] = static_cast<DWORD>(atoi(next));
        // Moves past the whole part, including characters at which atoi stopped: "5a.80" gives 5
        // and 80.
        next += strcspn(next, VERSION_SEPARATORS);
    }
    VERSION version;
    version.SetParts(parts[0], parts[1], parts[2], parts[3]);
    return version;
}

} // namespace

DWORD WINAPI IWCheckCom(CALLRECORD* record)
{
    STR path = WINSYSDIR();
    path.AppendPathPart(COMMON_CONTROLS_FILE);
    // The answer is turned round: "1" says that the common controls are not current. The export's
    // return value is 0 in either case, so the record alone carries the result.
    SetVariable(record, NEED_COMCTL, Answer(!IsCommonControlsCurrent(path)));
    return 0;
}

DWORD WINAPI IWCheckFileVer(CALLRECORD* record)
{
    STR path;
    STR originalName;
    STR minimumText;
    // A variable that is absent from the record reads as empty, so a missing minimum version
    // becomes 0.0.0.0.
    GetVariable(record, CHECK_FILE_NAME, path);
    GetVariable(record, CHECK_FILE_ORIGINAL, originalName);
    GetVariable(record, CHECK_FILE_VERSION, minimumText);
    const VERSION minimum = ParseMinimumVersion(minimumText);
    SetVariable(record, CHECK_FILE_RESULT, Answer(CheckFileVersion(path, &minimum, originalName)));
    return 0;
}
