// A string list written in place: NAMELIST({"C:\\a.pkg", "C:\\b.pkg"}).
#ifndef TESTS_CHECKER_NAMELIST_H
#define TESTS_CHECKER_NAMELIST_H

#include "foundation/strarray.h"

#include <initializer_list>

class NAMELIST : public STRARRAY {
public:
    NAMELIST(std::initializer_list<LPCSTR> names)
    {
        for (LPCSTR name : names)
            AddText(name);
    }
};

#endif
