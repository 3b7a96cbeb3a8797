// CXCHECKRUN: what the files of one check share - the owner of its
// messages, the status display and the yielder (both may be null), the
// document's file list, merged entries and registry, the options the loop
// runs with, and the document's count of redone merges.
#ifndef CHECKER_CXCHECKRUN_H
#define CHECKER_CXCHECKRUN_H

#include "checker/cxoptions.h"

#include <windows.h>

class BASEYIELDER;
class CXFILES;
class CXREGSTATE;
class CXSTATUS;
class EXECENTARR;
class PROGENTARR;

struct CXCHECKRUN {
    HWND owner;
    CXSTATUS* status;
    BASEYIELDER* yielder;
    const CXFILES& allFiles;
    EXECENTARR& systemEntries;
    PROGENTARR& programEntries;
    CXREGSTATE& registry;
    // Grows whenever the merged data are redone under a running check (a
    // reset, or the rules run again); a file being read then is read again.
    const unsigned& redoCount;
    // The loop's snapshot, read from the registry when the loop starts.
    CXOPTIONS options;
};

#endif
