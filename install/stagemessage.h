// The texts of the install's messages before, during and after a package
// is installed. Showing them is WKSTNMSG::Show (packagefiles/wkstnrq.h),
// defined with them.
#ifndef INSTALL_STAGEMESSAGE_H
#define INSTALL_STAGEMESSAGE_H

#include "foundation/str.h"

class WKSTNMSG;

// The text of message (index WKSTNMSG_BEFORE, _AFTER, _DURING; ask: the
// before message asks rather than tells): its own, else, when that is empty
// or blank, the setting of its stage or the default text; "%FILENAME%" and
// "%FILEPATH%" filled from the package at packagePath.
STR GetStageText(LPCSTR packagePath, const WKSTNMSG& message, int index, bool ask);

#endif
