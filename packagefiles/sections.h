// The records of the four sections of a family file that are not packed
// items: the directory of named sections, the versions of the programs that
// wrote the file, the uninstall record and the rollback registry header.
#ifndef PACKAGEFILES_SECTIONS_H
#define PACKAGEFILES_SECTIONS_H

#include "packagefiles/addremove.h"
#include "packagefiles/dirsection.h"
#include "packagefiles/rbregs.h"
#include "packagefiles/verinfos.h"

#endif
