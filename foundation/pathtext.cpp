/*
 * Tests, splits and compares path texts without asking whether anything exists on disk. The
 * character tests serve the name checks, and the loops over characters step by AfxCharSize,
 * because the second byte of a double-byte character can equal a backslash. IsPathUnder and
 * GetPathBelow first let ResolveDotParts remove "." and ".." from both texts, then let
 * PathHasPrefix compare them; comparing unresolved texts would give wrong answers.
 */
#include "foundation/pathtext.h"

#include "foundation/strarray.h"
#include "foundation/location.h"

#include <cstring>
#include <mbstring.h>
#include <vector>

namespace {

bool IsSeparator(char ch)
{
    return ch == '\\' || ch == '/';
}

// Index just past the component that starts at start.
int SkipComponent(LPCSTR path, int start)
{
    int i = start;
    while (path[i] != '\0' && !IsSeparator(path[i]))
        i += AfxCharSize(path, i);
    return i;
}

// Length of the part of path that ".." never climbs above: "\\server\share",
// "X:\", "X:" or "\"; 0 for a relative text.
int RootLength(LPCSTR path)
{
    // For "\\srv\share\a" the server ends at 5 and the share at 11, so the root is 11 long;
    // "\\srv" alone is all root.
    if (IsSeparator(path[0]) && IsSeparator(path[1])) {
        int share = SkipComponent(path, 2);
        return path[share] == '\0' ? share : SkipComponent(path, share + 1);
    }
    // HasDriveLetter has found the colon at index 1, so index 2 is at worst the terminator.
    if (HasDriveLetter(path))
        return IsSeparator(path[2]) ? 3 : 2;
    return IsSeparator(path[0]) ? 1 : 0;
}

bool IsDotPart(const STR& part)
{
    return strcmp(part, ".") == 0 || strcmp(part, "..") == 0;
}

bool HasDotPart(const STRARRAY& parts)
{
    for (size_t i = 0; i < parts.size(); ++i) {
        if (IsDotPart(*parts.GetAt(static_cast<unsigned>(i))))
            return true;
    }
    return false;
}

}  // namespace

bool IsFileNameChar(char ch)
{
    // Where char is signed, bytes above 127 are negative and would fail the test against 32
    // without this cast.
    unsigned char code = static_cast<unsigned char>(ch);
    return code >= 32 && !strchr("\"*/:<>?\\|", code);
}

bool IsShortNameChar(char ch)
{
    // strchr also finds the terminator of its string, so a zero character would pass the last
    // test.
    if (ch == '\0')
        return false;
    // A lead byte vouches for its whole character: the loop in IsShortNameBase steps over the
    // second byte.
    if (IsDBCSLeadByte(static_cast<BYTE>(ch)) || IsCharAlphaNumericA(ch))
        return true;
    return strchr("_^$~!#%&-{}()@'`", ch) != nullptr;
}

bool IsUncPath(LPCSTR text)
{
    return text && text[0] == '\\' && text[1] == '\\';
}

bool HasDriveLetter(LPCSTR text)
{
    if (!text || text[0] == '\0' || text[1] != ':')
        return false;
    char letter = text[0];
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    return letter >= 'A' && letter <= 'Z';
}

bool IsDriveSpec(LPCSTR text, bool allowBareDrive)
{
    return HasDriveLetter(text) && (allowBareDrive || text[2] == '\\');
}

bool IsQualifiedPath(LPCSTR text)
{
    return IsUncPath(text) || HasDriveLetter(text) || HasKnownScheme(text);
}

bool IsValidNameText(LPCSTR text, int length)
{
    if (!text)
        return false;
    // A negative length means the whole text; otherwise just the first length bytes are checked.
    int count = length < 0 ? static_cast<int>(strlen(text)) : length;
    if (count < 1 || count > MAX_PATH_TEXT)
        return false;
    for (int i = 0; i < count; i += AfxCharSize(text, i)) {
        if (!IsFileNameChar(text[i]))
            return false;
    }
    return true;
}

bool IsShortNameBase(LPCSTR text, int length)
{
    // The limit of 8 counts bytes. Length 0 passes, so IsShortNameExt accepts an empty extension.
    if (!text || length < 0 || length > 8)
        return false;
    for (int i = 0; i < length; i += AfxCharSize(text, i)) {
        if (!IsShortNameChar(text[i]))
            return false;
    }
    return true;
}

bool IsShortNameExt(LPCSTR text)
{
    return text && strlen(text) <= 3 && IsShortNameBase(text, static_cast<int>(strlen(text)));
}

bool IsShortNameBaseText(LPCSTR text)
{
    return text && IsShortNameBase(text, static_cast<int>(strlen(text)));
}

void FolderOfPath(LPCSTR text, STR& folder)
{
    // The last backslash, found as ReverseFind finds it, without a copy.
    int last = -1;
    for (int i = 0; text && text[i] != '\0'; i += AfxCharSize(text, i)) {
        if (text[i] == '\\')
            last = i;
    }
    // "C:\a\b" gives "C:\a" and "C:\a" gives "C:". In "\\srv" the last backslash belongs to the
    // UNC marker, so there is no folder.
    if (last < 0 || (last == 1 && IsUncPath(text)))
        folder.Empty();
    else
        folder = CString(text, last);
}

void SplitPath(LPCSTR text, STRARRAY& parts, bool split)
{
    STR path(text);
    path.Trim();
    if (!split) {
        parts.RemoveAll(DELETE_IF_OWNED);
        parts.Add(path);
        return;
    }
    parts.SplitPath(path);
    for (size_t i = 0; i < parts.size(); ++i)
        parts.GetAt(static_cast<unsigned>(i))->Trim();
    // Restores the UNC marker on the server part, so joining the parts with backslashes gives a
    // UNC path again.
    if (IsUncPath(path) && !parts.empty())
        parts.GetAt(0)->Prepend("\\\\");
}

void SplitCommaList(LPCSTR text, STRARRAY& items)
{
    items.SplitAtChar(text, ',');
    // Runs backwards so that removing an item does not shift those still to be visited.
    for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
        STR* item = items.GetAt(static_cast<unsigned>(i));
        if (item->Trim().IsEmpty())
            items.RemoveAt(i, DELETE_IF_OWNED);
    }
}

STR ResolveDotParts(LPCSTR path, bool dropLeadingParents)
{
    if (!path)
        return STR();
    int root = RootLength(path);
    STRARRAY parts;
    parts.Split(path + root, "\\/");
    // Without a dot part the text comes back untouched, its separators included; otherwise the
    // parts are joined anew with backslashes.
    if (!HasDotPart(parts))
        return STR(path);

    // A bare "X:" is relative to that drive's current folder.
    bool rooted = root > 0 && !(root == 2 && HasDriveLetter(path));
    std::vector<STR> kept;
    for (size_t i = 0; i < parts.size(); ++i) {
        const STR& part = *parts.GetAt(static_cast<unsigned>(i));
        if (strcmp(part, ".") == 0)
            continue;
        // ".." cancels the last kept name. With none left it is dropped under a root, but kept in
        // a relative text unless dropLeadingParents is set: "C:\..\b" gives "C:\b", and
        // "a\..\..\b" gives "..\b" or "b".
        if (strcmp(part, "..") != 0)
            kept.push_back(part);
        else if (!kept.empty() && strcmp(kept.back(), "..") != 0)
            kept.pop_back();
        else if (!rooted && !dropLeadingParents)
            kept.push_back(part);
    }

    STR result(CString(path, root));
    // "\\srv\share" needs a backslash before the first part, "C:\" already ends in one, and "C:"
    // must not get one, as that would make a relative path absolute. Testing rooted first also
    // keeps the index from going below 0.
    bool needSeparator = rooted && !IsSeparator(path[root - 1]);
    for (const STR& part : kept) {
        if (needSeparator)
            result += '\\';
        result += part;
        needSeparator = true;
    }
    return result;
}

bool PathHasPrefix(LPCSTR path, LPCSTR prefix, int prefixLength, char lastPrefixChar)
{
    if (!path || !prefix || prefixLength <= 0)
        return false;
    // "C:\" is compared as "C:", so that the path "C:" matches it too.
    if (prefixLength == 3 && IsDriveSpec(prefix, false))
        prefixLength = 2;
    if (strlen(path) < static_cast<size_t>(prefixLength))
        return false;
    // Counts bytes, as strlen does, and ignores case.
    if (_mbsnbicmp(reinterpret_cast<const unsigned char*>(path),
                   reinterpret_cast<const unsigned char*>(prefix), prefixLength) != 0)
        return false;
    // The match must end at a component boundary: "C:\abc" is not under "C:\ab". A prefix that
    // ends in a backslash brings its own boundary, and a path equal to the prefix matches.
    return lastPrefixChar == '\\' || path[prefixLength] == '\0' || path[prefixLength] == '\\';
}

bool IsPathUnder(LPCSTR path, LPCSTR folder)
{
    // Resolving first keeps "C:\a\..\b" from counting as under "C:\a". A null folder resolves to
    // an empty text, which PathHasPrefix refuses.
    STR resolvedPath = ResolveDotParts(path, false);
    STR resolvedFolder = ResolveDotParts(folder, false);
    return PathHasPrefix(resolvedPath, resolvedFolder, resolvedFolder.GetLength(),
                         resolvedFolder.LastChar());
}

bool IsPathUnderFolder(LPCSTR path, const STR& folder)
{
    return IsPathUnder(path, folder);
}

bool GetPathBelow(LPCSTR path, LPCSTR folder, STR& rest)
{
    // Emptied before path and folder are read, so neither may point into rest.
    rest.Empty();
    STR resolvedPath = ResolveDotParts(path, false);
    STR resolvedFolder = ResolveDotParts(folder, false);
    int length = resolvedFolder.GetLength();
    char last = resolvedFolder.LastChar();
    if (!PathHasPrefix(resolvedPath, resolvedFolder, length, last))
        return false;
    // "C:\a\b" below "C:\a" skips 4 + 1 characters and leaves "b"; when both are equal, rest is
    // "".
    if (last != '\\' && length < resolvedPath.GetLength())
        ++length;   // the backslash after the folder
    rest = resolvedPath.Mid(length);
    return true;
}
