// DOS-style file masks ("*.txt", "ab?.*"), matched case-insensitively.
#ifndef FOUNDATION_FILEMASK_H
#define FOUNDATION_FILEMASK_H

#include "foundation/str.h"

#include <windows.h>

// Matches the extensions (after the last dots; an empty one is none) first: a
// mask without one matches only names without one (or whose extension begins
// with "*"), a mask extension beginning with "*" also names without one; else
// WildcardCompare decides. Then the bases, up to the longer of the two, so
// "ab?.txt" matches "ab.txt" but "ab.txt" not "abc.txt".
bool MatchNameWithExtension(LPCSTR mask, LPCSTR fileName);
// "*.<extension>".
STR MakeExtensionMask(LPCSTR extension);
// mask, or "*.*" for a null or empty mask.
LPCSTR DefaultFileMask(LPCSTR mask);

#endif
