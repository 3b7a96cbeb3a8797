// Where the test of a package's workstation requirements reads the free
// space of a drive: a hook with the machine's drives as its default, so
// that a test presents the sizes it needs.
#ifndef INSTALL_WKSTNCHECK_H
#define INSTALL_WKSTNCHECK_H

#include <windows.h>

// The bytes free for the caller on the drive of letter (upper case); 0
// when they cannot be read.
typedef ULONGLONG (*FREESPACEREADER)(char letter);

// Sets the reader (null: the machine's drives); returns the previous one.
FREESPACEREADER SetFreeSpaceReader(FREESPACEREADER reader);

#endif
