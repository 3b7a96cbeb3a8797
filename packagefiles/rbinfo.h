// RBINFO: what a record keeps to roll its disk file back: the file's time,
// size, attributes and path as they were, and how the rollback treats it.
#ifndef PACKAGEFILES_RBINFO_H
#define PACKAGEFILES_RBINFO_H

#include "foundation/baseobj.h"
#include "foundation/str.h"

#include <windows.h>

class GMEM;

// Rollback modes.
enum : DWORD {
    RBMODE_KEEP_DATA = 0,     // the data the file had before is kept
    RBMODE_NOTHING_KEPT = 1,  // the default
    RBMODE_CREATED = 2,       // the install creates the file
    RBMODE_ALONG_PATH = 3,    // a record made along a path
};

// Time layouts of the serialised record.
enum RBTIMELAYOUT { RBTIME_DOS = 0, RBTIME_FILETIME = 1 };

class RBINFO : public BASEOBJ {
public:
    RBINFO() = default;

    // Copies every field of other when it is an RBINFO.
    void CopyFrom(const BASEOBJ& other) override;
    // A new RBINFO with the defaults, owned by the caller.
    BASEOBJ* CreateNew() const override;
    // A new copy, owned by the caller.
    RBINFO* Copy() const;

    // False when the stream cannot hold the record.
    bool Write(GMEM& stream, RBTIMELAYOUT layout) const;
    // False, this record unchanged, when the stream is short.
    bool Read(GMEM& stream, RBTIMELAYOUT layout);

    FILETIME time{};
    DWORD size = 0;
    DWORD attributes = 0;
    STR path;
    DWORD mode = RBMODE_NOTHING_KEPT;
};

// The mode of info, RBMODE_NOTHING_KEPT when there is none.
DWORD GetRollbackMode(const RBINFO* info);

#endif
