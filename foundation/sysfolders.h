// The system's folders, each computed when the object is made. None fails:
// the text is empty when the system cannot tell.
#ifndef FOUNDATION_SYSFOLDERS_H
#define FOUNDATION_SYSFOLDERS_H

#include "foundation/fname.h"

// The temporary folder (else the Windows folder's "TEMP"), never ending
// with a backslash.
class TEMPPATH : public FPATH {
public:
    TEMPPATH();
};

// The current working folder.
class CWD : public FPATH {
public:
    CWD();
};

// The Windows folder.
class WINDIR : public FPATH {
public:
    WINDIR();
};

// The system folder.
class WINSYSDIR : public FPATH {
public:
    WINSYSDIR();
};

// The Windows and system folders, computed on first use and kept for the
// life of the program.
const STR& GetWindowsFolder();
const STR& GetSystemFolder();

// The full path SearchPathA finds for fileName, "" when none.
STR FindOnSearchPath(LPCSTR fileName);

#endif
