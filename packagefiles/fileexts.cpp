/*
 * Ties a kind bit to its extension entry by position: bit i belongs to entry i of one table, so a
 * lookup in either direction is a shift and an index. The name tests take the extension from a
 * name and look for it among the parts of the kind's entry. The default-extension functions build
 * on both and change the caller's name only once a candidate is accepted.
 */
#include "packagefiles/fileexts.h"

#include "foundation/fname.h"
#include "foundation/pathquery.h"

#include <cstring>

namespace {

const int KIND_COUNT = 9;

// The order is fixed by the kind bits: index 3 serves 0x008, so a new entry needs the next bit and
// a larger KIND_COUNT.
const LPCSTR EXTENSIONS[KIND_COUNT] = {"QZC", "QZF", "QZI", "QZR", "EXE", "REG", "MSI", "HTM;HTML", "TXT"};

// 0 for 0x001 up to 8 for 0x100; KIND_COUNT for 0 or a mask of several bits.
int KindIndex(DWORD kind)
{
    for (int i = 0; i < KIND_COUNT; ++i) {
        if (kind == DWORD(1) << i)
            return i;
    }
    return KIND_COUNT;
}

STR ExtensionOf(LPCSTR name)
{
    STR extension;
    FNAME(name).GetExtension(extension);
    return extension;
}

// Compares whole parts by length first, so in "HTM;HTML" neither "HT" nor "HTMLX" matches. An
// empty entry holds nothing.
bool EntryHolds(LPCSTR entry, const STR& extension)
{
    LPCSTR part = entry;
    while (*part) {
        LPCSTR end = strchr(part, ';');
        const size_t length = end ? size_t(end - part) : strlen(part);
        if (length == size_t(extension.GetLength()) && _strnicmp(part, extension, length) == 0)
            return true;
        // Steps past the separator, or onto the terminating NUL after the last part, which ends
        // the loop.
        part += end ? length + 1 : length;
    }
    return false;
}

bool FileExists(const STR& name) { return FNAME(name).Exists(true); }

STR WithExtensionOfKind(const STR& name, DWORD kind)
{
    FNAME changed(name);
    STR entry(ExtensionOfKind(kind));
    // A kind with several extensions gives the first: 0x080 yields "HTM".
    const int separator = entry.Find(';');
    changed.ChangeExtension(separator >= 0 ? STR(entry.Left(separator)) : entry);
    return changed;
}

} // namespace

LPCSTR ExtensionOfKind(DWORD kind)
{
    const int index = KindIndex(kind);
    return index < KIND_COUNT ? EXTENSIONS[index] : "";
}

bool HasExtensionOfKind(LPCSTR name, DWORD kind)
{
    const STR extension = ExtensionOf(name);
    return !extension.IsEmpty() && EntryHolds(ExtensionOfKind(kind), extension);
}

bool HasQZRExtension(LPCSTR name) { return HasExtensionOfKind(name, FILEKIND_QZR); }

bool HasQZFExtension(LPCSTR name) { return HasExtensionOfKind(name, FILEKIND_QZF); }

DWORD KindOfExtension(LPCSTR extension)
{
    for (int i = 0; i < KIND_COUNT; ++i) {
        if (extension && _stricmp(EXTENSIONS[i], extension) == 0)
            return DWORD(1) << i;
    }
    return 0;
}

bool AddDefaultExtension(STR& name, DWORD mask, bool anyName)
{
    if (KindOfExtension(ExtensionOf(name)) & mask)
        return true;
    if (!anyName && FileExists(name))
        return true;
    // Lower bits win: mask 0x00A tries QZF, then QZR.
    for (int i = 0; i < KIND_COUNT; ++i) {
        if (!(mask & (DWORD(1) << i)))
            continue;
        const STR candidate = WithExtensionOfKind(name, DWORD(1) << i);
        if (anyName || FileExists(candidate)) {
            name = candidate;
            return true;
        }
    }
    return false;
}

bool ValidateAndAddExtension(STR& name, DWORD mask, bool anyName)
{
    if (!IsValidFilePath(name, false))
        return false;
    // Mask 0 asks for the validity check alone.
    return mask == 0 || AddDefaultExtension(name, mask, anyName);
}
