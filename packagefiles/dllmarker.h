// DLLMARKER: a file path that registry data name, with a flag byte; the
// folder variables and environment variables in the path are expanded.
// DLLMRKARRAY: the markers in string order, one per path.
#ifndef PACKAGEFILES_DLLMARKER_H
#define PACKAGEFILES_DLLMARKER_H

#include "foundation/arrays.h"
#include "foundation/str.h"

#include <windows.h>

class DLLMARKER : public STR {
public:
    // path with its variables expanded.
    DLLMARKER(LPCSTR path, BYTE flag);

    BYTE flag;
};

class DLLMRKARRAY : public HISARRAY<DLLMARKER> {
public:
    DLLMRKARRAY();

    // A marker of path and flag in its place. False when a marker of the same
    // expanded path is already held (that one is kept as it is) or the array
    // cannot grow; std::bad_alloc when memory runs out.
    bool Add(LPCSTR path, BYTE flag);
};

#endif
