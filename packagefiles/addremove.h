// The uninstall record of a family file ("Add_Remove"), in the record
// encoding of gmem.h; nothing here shows a message.
#ifndef PACKAGEFILES_ADDREMOVE_H
#define PACKAGEFILES_ADDREMOVE_H

#include "foundation/str.h"

#include <windows.h>

class GMEM;

// The "Add_Remove" record: a text and a flag byte, kept and copied unchanged.
class ADDREMOVE : public STR {
public:
    ADDREMOVE() = default;

    //   counted field   length 1, holding 0
    //   byte            flag
    //   string          text
    // False when the stream cannot hold the record.
    bool Write(GMEM& stream) const;
    // The counted field is skipped by its length (0 allowed). False, the
    // record unchanged, on a short read.
    bool Read(GMEM& stream);

    BYTE flag = 0;
};

#endif
