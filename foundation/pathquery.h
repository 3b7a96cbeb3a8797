// Path texts checked against the file system: full, true-case and short
// forms, and validity. Each runs with critical-error boxes suppressed.
#ifndef FOUNDATION_PATHQUERY_H
#define FOUNDATION_PATHQUERY_H

#include "foundation/str.h"

#include <windows.h>

// Replaces a non-empty text that is no web location by its full path when
// that differs other than in case. True when the system gave the full path
// (and for web locations); false, text unchanged, otherwise.
bool ExpandFullPath(STR& text);
// text with each component that the disk names differently other than in
// case (a short 8.3 name for a long one) replaced by the disk's name, the
// components joined again by single backslashes. text unchanged when nothing
// is replaced, when it is longer than 260 characters, has fewer than two
// components or holds a wildcard.
void GetTrueCasePath(LPCSTR text, STR& truePath);
// The short (8.3) form of text; text itself when the system has none, "" for null.
STR GetShortPath(LPCSTR text);

// A UNC or drive-qualified text. With mustExist the folder must exist (a
// drive root must also answer a free-space query); without it every
// component after the first two characters must pass IsValidNameText.
bool IsValidPath(LPCSTR text, bool mustExist);
// The name part passes IsValidNameText and the folder part IsValidPath.
bool IsValidFilePath(LPCSTR text, bool mustExist);

#endif
