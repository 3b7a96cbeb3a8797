// The texts of a record's version page that do not need its window: the
// names in its list, the CRC as the list shows it, and the explanation shown
// when no version strings could be read.
#ifndef CHECKER_VERPROPSTEXT_H
#define CHECKER_VERPROPSTEXT_H

#include "foundation/str.h"

#include <windows.h>

class VERSTRINGS;

// The list's entry for version item index 3 to 7 (company name to product
// version); "" for other indexes.
STR VersionItemLabel(int index);
// The CRC in upper-case hexadecimal right-aligned in eight places; "" for 0,
// which stands for a CRC that was not computed.
STR CrcText(DWORD crc);
// "Other version ... not available." and the reason: the file has no
// version information, none was stored, the record has no stored copy
// (stored false), or neither.
STR VersionExplanation(const VERSTRINGS& version, bool stored);

#endif
