// The program's own variables: names with the prefix "IW_" that give the
// local date and time, the first CD-ROM drive and the kind of system. They
// stand behind the environment wherever a text's %NAME% variables are
// expanded (STR::ExpandVariables takes GetBuiltinVariable as its resolver).
#ifndef FOUNDATION_PROGVARS_H
#define FOUNDATION_PROGVARS_H

#include "foundation/valuestr.h"

// The value of a program variable; value is emptied first and stays empty
// unless name begins with "IW_" (any case) and the rest is a known name (any
// case). The time is read from the clock of clock.h, the drive kinds through
// the wrappers of impwrappers.h. Fits ENVRESOLVER.
void GetBuiltinVariable(LPCSTR name, STR& value);

// The environment variable; when it is empty, the program variable of that
// name.
class IWENVVAR : public ENVVAR {
public:
    explicit IWENVVAR(LPCSTR name) : ENVVAR(name, GetBuiltinVariable) {}
};

#endif
