/*
 * Reads one INI value into a string, escaping the key and default on the way out and unescaping
 * what comes back.
 */
#include "foundation/profstr.h"

#include "foundation/impwrappers.h"

namespace {

const DWORD PROFILE_BUFFER = 4096;

} // namespace

void EncodeProfileText(LPCSTR text, STR& out)
{
    out = text;
    out.ReplaceAll("=", "{eq}");
    out.ReplaceAll(";", "{sm}");
}

void DecodeProfileText(LPCSTR text, STR& out)
{
    out = text;
    out.ReplaceAll("{eq}", "=");
    out.ReplaceAll("{sm}", ";");
}

LPCSTR ProfileFileOrWinIni(LPCSTR file) { return file ? file : "WIN.INI"; }

PROFSTR::PROFSTR(LPCSTR section, LPCSTR key, LPCSTR defaultText, LPCSTR file)
{
    STR encodedKey;
    STR encodedDefault;
    EncodeProfileText(key, encodedKey);
    EncodeProfileText(defaultText, encodedDefault);
    char buffer[PROFILE_BUFFER];
    // Tests key itself: its encoded copy could not pass on a null.
    const DWORD length = ImpGetPrivateProfileString(section, key ? static_cast<LPCSTR>(encodedKey) : nullptr,
                                                    encodedDefault, buffer, PROFILE_BUFFER, ProfileFileOrWinIni(file));
    // Keeps the NUL inside the buffer: a length of 4096 would put it at index 4095.
    buffer[length < PROFILE_BUFFER ? length : PROFILE_BUFFER - 1] = '\0';
    DecodeProfileText(buffer, *this);
    // A lone quote has length 1 and stays as it is.
    if (GetLength() >= 2 && GetAt(0) == '"' && LastChar() == '"')
        CString::operator=(Mid(1, GetLength() - 2));
}
