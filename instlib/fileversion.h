// Version checks of files by their version resource.
#ifndef INSTLIB_FILEVERSION_H
#define INSTLIB_FILEVERSION_H

#include <windows.h>

class VERSION;

// True when path has a version resource that passes both tests: with an
// originalName that is not empty, its "OriginalFilename" text (language block
// 040904B0 only) equals originalName without regard to case; with a minimum,
// its file version is at least the minimum, part by part.
bool CheckFileVersion(LPCSTR path, const VERSION* minimum, LPCSTR originalName);

// True when the common-controls library at path is 4.72.2106.4 or later.
bool IsCommonControlsCurrent(LPCSTR path);

#endif
