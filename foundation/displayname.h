// The name under which the shell shows a file, as Explorer is set to show it.
#ifndef FOUNDATION_DISPLAYNAME_H
#define FOUNDATION_DISPLAYNAME_H

#include "foundation/str.h"

// The shell's display name of the file at path; with fullPath, its full
// display path instead when Explorer is set to show full paths in titles.
// "" for a null or empty path, or when the shell knows no name.
void GetFileDisplayName(LPCSTR path, STR& name, bool fullPath);

#endif
