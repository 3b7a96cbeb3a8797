// The overwrite test of the install engine: whether the packaged copy of a
// file is written over the copy on disk, by the record's overwrite mode.
#ifndef INSTALL_OVERWRITE_H
#define INSTALL_OVERWRITE_H

#include "foundation/version.h"

#include <windows.h>

class CMPREC;

// Overwrite modes of a file record; out of range counts as OVERWRITE_IF_MISSING.
enum : int {
    OVERWRITE_NEVER = 0,
    OVERWRITE_IF_DIFFERENT = 1,         // time or size differ
    OVERWRITE_IF_SAME = 2,              // time and size equal
    OVERWRITE_IF_NEWER = 3,             // the packaged copy is newer
    OVERWRITE_IF_OLDER = 4,             // the packaged copy is older
    OVERWRITE_IF_MISSING = 5,
    OVERWRITE_IF_VERSION_DIFFERENT = 6, // else as 1
    OVERWRITE_IF_VERSION_SAME = 7,      // else as 2
    OVERWRITE_IF_VERSION_HIGHER = 8,    // else as 3
    OVERWRITE_IF_VERSION_LOWER = 9,     // else as 4
    OVERWRITE_ALWAYS = 10,
};

// What the test knows of the two copies.
struct OVERWRITEFACTS {
    bool exists = false;
    bool onlyWhenPresent = false;
    VERSION packagedVersion;   // unset: the record has none
    VERSION diskVersion;       // not set: the disk file has no version resource
    int timeOrder = 0;         // packaged time against disk time: -1, 0 or 1
    bool sameSize = false;
};

// The decision on the facts alone.
bool DecideOverwrite(int mode, const OVERWRITEFACTS& facts);

// The record's time (local time as packages store it) as UTC by the
// daylight-saving rule in force at that time, not by today's bias, so that
// a comparison with a file's time does not change when the clocks do.
// False, utc untouched, when it cannot be converted.
bool RecordTimeToUtc(const FILETIME& local, FILETIME& utc);

// The overwrite test for record over diskPath, whose find data (when
// exists) are found: versions read from the disk file only for modes 6-9,
// times compared as UTC.
bool IsFileToBeWritten(const CMPREC& record, LPCSTR diskPath, int mode, bool exists, const WIN32_FIND_DATAA& found,
                       bool onlyWhenPresent);

#endif
