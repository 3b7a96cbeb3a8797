// Path texts by the Windows rules: the characters a name may hold, drive
// letters and UNC names, splitting, prefix and containment tests. Pure text
// work: nothing here touches the file system, and nothing fails.
#ifndef FOUNDATION_PATHTEXT_H
#define FOUNDATION_PATHTEXT_H

#include "foundation/str.h"

#include <windows.h>

class STRARRAY;

// Longest name or path text the path code accepts.
const int MAX_PATH_TEXT = 260;

// A long-name character: code 32 or more and none of " * / : < > ? \ |.
// Lead bytes (above 124) are accepted, so a double-byte character is whole.
bool IsFileNameChar(char ch);
// An 8.3-name character: a letter or digit of the locale, a lead byte, or one
// of _^$~!#%&-{}()@' and the grave accent.
bool IsShortNameChar(char ch);

bool IsUncPath(LPCSTR text);        // begins with "\\"
bool HasDriveLetter(LPCSTR text);   // "X:" with X a letter A-Z in any case
// HasDriveLetter and, unless allowBareDrive, a backslash third ("X:\").
bool IsDriveSpec(LPCSTR text, bool allowBareDrive);
// UNC, drive letter or a known URL scheme.
bool IsQualifiedPath(LPCSTR text);

// 1 to 260 long-name characters; length -1 takes the text up to its NUL.
bool IsValidNameText(LPCSTR text, int length = -1);
// At most 3 bytes, all 8.3-name characters.
bool IsShortNameExt(LPCSTR text);
// The first length bytes of text: at most 8, all 8.3-name characters.
bool IsShortNameBase(LPCSTR text, int length);
// IsShortNameBase of the whole text.
bool IsShortNameBaseText(LPCSTR text);

// The text up to its last backslash; "" when there is none or when it is the
// second character of a leading "\\".
void FolderOfPath(LPCSTR text, STR& folder);
// Trims text; with split, fills parts with its components (no empty ones; a
// UNC text keeps "\\" before its first), else with the whole text. Every
// part is trimmed. parts is emptied first.
void SplitPath(LPCSTR text, STRARRAY& parts, bool split);
// The trimmed, non-empty comma-separated items of text (none for null).
void SplitCommaList(LPCSTR text, STRARRAY& items);

// path with its "." and ".." components resolved; "/" counts as a separator
// too. A ".." never climbs above the root ("X:", "X:\", "\\server\share" or
// "\"); in a relative text, leading ".." are kept unless dropLeadingParents.
// A text without such components comes back unchanged, else rebuilt with
// single backslashes.
STR ResolveDotParts(LPCSTR path, bool dropLeadingParents);

// The path begins with the first prefixLength characters of prefix (any case)
// and, unless lastPrefixChar is a backslash, ends there or goes on with one.
// A prefix "X:\" is compared as "X:". False for an empty prefix. Compares the
// texts as they are: IsPathUnder resolves "." and ".." first.
bool PathHasPrefix(LPCSTR path, LPCSTR prefix, int prefixLength, char lastPrefixChar);
// path lies in or is folder, after both are resolved by ResolveDotParts.
bool IsPathUnder(LPCSTR path, LPCSTR folder);
bool IsPathUnderFolder(LPCSTR path, const STR& folder);
// When path (resolved) lies under folder (resolved): true and the rest after
// the folder and its backslash in rest ("" for the folder itself). Else false
// and "".
bool GetPathBelow(LPCSTR path, LPCSTR folder, STR& rest);

#endif
