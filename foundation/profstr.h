// Strings of INI files read through the private-profile calls. "=" and ";"
// cannot stand in an INI key or value, so they are stored as "{eq}" and "{sm}".
#ifndef FOUNDATION_PROFSTR_H
#define FOUNDATION_PROFSTR_H

#include "foundation/str.h"

// The escape rule alone: every "=" becomes "{eq}", then every ";" "{sm}".
void EncodeProfileText(LPCSTR text, STR& out);
// The reverse, ignoring case: "{eq}" becomes "=", then "{sm}" ";".
void DecodeProfileText(LPCSTR text, STR& out);
// The file, or "WIN.INI" when none is given.
LPCSTR ProfileFileOrWinIni(LPCSTR file);

class BASEPROFSTR : public STR {
};

// The value of key in section of file (WIN.INI when null), or the default;
// key and default are encoded and the value decoded. A value of at least two
// characters in one pair of double quotes loses them. Empty on failure.
class PROFSTR : public BASEPROFSTR {
public:
    PROFSTR(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPCSTR file = nullptr);
};

#endif
