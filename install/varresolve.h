// Where the resolution of package variables looks for a program file on
// the drives: a hook with the machine's drives as its default, so that a
// test searches only folders of its own.
#ifndef INSTALL_VARRESOLVE_H
#define INSTALL_VARRESOLVE_H

#include <windows.h>

class STRARRAY;

// Fills roots with the roots ("C:\") of the drives of the kinds searchFlags
// names (VARSEARCH_FIXED_DRIVES, VARSEARCH_NETWORK_DRIVES) in the order
// Windows lists them.
typedef void (*DRIVEROOTLISTER)(DWORD searchFlags, STRARRAY& roots);

// Sets the lister (null: the machine's drives); returns the previous one.
DRIVEROOTLISTER SetDriveRootLister(DRIVEROOTLISTER lister);

#endif
