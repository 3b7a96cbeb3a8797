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

// The current folder of a drive (letter in either case); "" when the
// system cannot tell.
class CURRDIR : public FPATH {
public:
    explicit CURRDIR(char driveLetter);
};

// A new unique file name "CX....TMP" from the system, in the temporary folder
// ("C:\" when there is none), or at the root of folder's drive when folder
// is on another drive than the temporary folder. The system makes the file
// empty to reserve the name; without create it is removed again. When the
// system gives no name: "C:\IWS" with a random number below 30000 in five
// digits, and ".TMP".
class TEMPFILE : public FNAME {
public:
    explicit TEMPFILE(LPCSTR folder = nullptr, bool create = false);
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
