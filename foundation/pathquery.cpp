/*
 * Checks and rewrites paths with the file system's help. ExpandFullPath and GetShortPath each rest
 * on one system call and fall back to the given text when it fails, while GetTrueCasePath looks up
 * one component after another. The validity checks apply the text rules of pathtext, and ask the
 * disk only when mustExist is set.
 */
#include "foundation/pathquery.h"

#include "foundation/drive.h"
#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/pathtext.h"
#include "foundation/strarray.h"
#include "foundation/location.h"

#include <cstring>
#include <vector>

namespace {

bool HasWildcard(const STR& text)
{
    return text.FindOneOf("*?") >= 0;
}

// The disk's own name for the last component of path; "" when not found.
STR NameOnDisk(const STR& path)
{
    FINDFILE find;
    return find.FindFirst(path, FIND_ALL) ? STR(find.GetData().cFileName) : STR();
}

STR JoinParts(const STRARRAY& parts)
{
    STR joined;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            joined += '\\';
        joined += *parts.GetAt(static_cast<unsigned>(i));
    }
    return joined;
}

}  // namespace

bool ExpandFullPath(STR& text)
{
    if (text.IsEmpty())
        return false;
    if (IsWebLocation(text))
        return true;
    char buffer[MAX_PATH + 1] = "";
    LPSTR namePart = nullptr;
    DWORD length = ImpGetFullPathName(text, MAX_PATH, buffer, &namePart);
    // A length of 260 or more is taken as a path that did not fit the buffer.
    if (length == 0 || length >= MAX_PATH)
        return false;
    if (text.CompareNoCase(buffer) != 0)
        text = buffer;
    return true;
}

void GetTrueCasePath(LPCSTR text, STR& truePath)
{
    truePath = text;
    // Wildcards would let the lookup answer with some other entry's name.
    if (truePath.GetLength() > MAX_PATH_TEXT || HasWildcard(truePath))
        return;
    STRARRAY parts;
    SplitPath(text, parts, true);
    if (parts.size() < 2)
        return;

    bool replaced = false;
    // The first component, a drive or a server, is never looked up, only used as the start of the
    // prefix.
    STR prefix = *parts.GetAt(0);
    for (unsigned i = 1; i < parts.size(); ++i) {
        STR& part = *parts.GetAt(i);
        STR lookup = prefix + "\\" + part;
        if (lookup.GetLength() > MAX_PATH_TEXT)
            break;
        STR onDisk = NameOnDisk(lookup);
        // For "C:\PROGRA~1\X" the lookup may find "Program Files"; the next one then asks for
        // "C:\Program Files\X". A component that is not found stays as given and the walk goes on.
        // part refers into parts, so JoinParts sees the change.
        if (!onDisk.IsEmpty() && onDisk.CompareNoCase(part) != 0) {
            part = onDisk;
            replaced = true;
        }
        prefix += "\\" + part;
    }
    if (replaced)
        truePath = JoinParts(parts);
}

STR GetShortPath(LPCSTR text)
{
    if (!text)
        return STR();
    const DWORD size = 4096;
    std::vector<char> buffer(size);
    DWORD length = ImpGetShortPathName(text, buffer.data(), size);
    return length == 0 || length >= size ? STR(text) : STR(buffer.data());
}

bool IsValidPath(LPCSTR text, bool mustExist)
{
    if (!IsUncPath(text) && !HasDriveLetter(text))
        return false;
    if (mustExist) {
        if (!FPATH(text).Exists(true))
            return false;
        double free = 0;
        // More than three characters means a folder below the root, for which existing is enough;
        // "C:\" must also report its free space.
        return strlen(text) > 3 || IWSFOLDER(text).GetFreeSpace(free);
    }
    STRARRAY parts;
    // Skips the drive's colon or the two leading backslashes, characters IsValidNameText would
    // refuse.
    parts.SplitPath(text + 2);
    for (unsigned i = 0; i < parts.size(); ++i) {
        if (!IsValidNameText(*parts.GetAt(i)))
            return false;
    }
    return true;
}

bool IsValidFilePath(LPCSTR text, bool mustExist)
{
    FNAME name(text);
    // The name is checked first, so a bad one is refused without asking the disk.
    return IsValidNameText(name.GetFileName()) && IsValidPath(name.GetFolder(), mustExist);
}
