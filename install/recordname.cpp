/*
 * Checks a path as text, splitting it at both separators without touching the disk.
 */
#include "install/recordname.h"

#include <string.h>

namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

}  // namespace

bool IsNameBelowRoot(LPCSTR name)
{
    if (IsSeparator(name[0]) || strchr(name, ':') != nullptr)
        return false;
    for (LPCSTR part = name; *part != '\0';) {
        LPCSTR end = part;
        while (*end != '\0' && !IsSeparator(*end))
            ++end;
        // Refused even where it would stay inside: "a\..\b" fails, while "a\..b" passes.
        if (end - part == 2 && part[0] == '.' && part[1] == '.')
            return false;
        part = *end != '\0' ? end + 1 : end;
    }
    return true;
}
