// The entry rules and the closing checks of the option pages, apart from
// their windows: the pages call these on Add and on OK.
#ifndef CHECKER_OPTPAGECHECKS_H
#define CHECKER_OPTPAGECHECKS_H

#include "foundation/str.h"

#include <windows.h>

class CXOPTIONS;

// An extension typed on the system or program file page, trimmed of blanks:
// valid with no dot, or with one leading dot and text after it, every
// character a file-name character. A valid text loses its dot and is
// upper-cased; false, text as trimmed, otherwise.
bool NormalizeExtension(STR& text);
// A registry key typed on the registry page: a leading backslash put in
// front when missing, a trailing one dropped from a longer text.
STR NormalizeRegistryKey(LPCSTR text);

// The checks on OK, each warning (owned by owner) and false when the page
// must stay open.
// Check page: not every switch set; a temporary folder given.
bool ValidateCheckOptions(HWND owner, const CXOPTIONS& options);
// Program file page: not both kinds ignored; a list unless ignored.
bool ValidateProgramOptions(HWND owner, const CXOPTIONS& options);
// System file page: a list unless ignored.
bool ValidateSystemOptions(HWND owner, const CXOPTIONS& options);

#endif
