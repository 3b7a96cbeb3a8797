// The checker's file dialogs. Each starts in the folder remembered for its
// kind under the checker's "Settings\Directories" key and, after OK, remembers
// the folder of the chosen file there. Each returns false when the user
// cancelled (or the dialog failed, its message shown) and leaves its output
// as it was then.
#ifndef CHECKER_CXFILEDLGS_H
#define CHECKER_CXFILEDLGS_H

#include "foundation/str.h"

class CWnd;
class STRARRAY;

// Packages, pictures and self-installing files to check: several when
// multiple, else one; names gets their full paths.
bool AskFilesToAdd(CWnd* owner, bool multiple, STRARRAY& names);
// A configuration file to open, or a name to save one under.
bool AskConfigFile(CWnd* owner, bool save, STR& path);
// A name to save a report under; an existing file is asked about first.
bool AskReportFile(CWnd* owner, STR& path);

#endif
