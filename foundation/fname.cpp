/*
 * Edits paths as text, guided by two flags that say whether the text holds a folder part, a name
 * part or both. FindNameStart locates the boundary between them, and RemoveName and RemovePath cut
 * there and clear the matching flag. GetFolder and GetFileName do the same on copies. Append and
 * SetFolder are built from these pieces, so a wrong flag makes them cut or keep the wrong
 * component.
 */
#include "foundation/fname.h"

#include "foundation/pathtext.h"
#include "foundation/location.h"

STR& AppendExtension(STR& text, LPCSTR extension)
{
    if (!extension || !*extension)
        return text;
    // A dot is inserted only when neither side supplies one: "a" and "txt" give "a.txt", and so do
    // "a." and "txt".
    if (extension[0] != '.' && text.LastChar() != '.')
        text += '.';
    text += extension;
    return text;
}

LPCSTR ExtensionOfPath(LPCSTR path)
{
    if (!path)
        return "";
    // The name starts after the last separator as FindNameStart finds it: a
    // "/" counts only in web locations, which are looked for only when one
    // follows the last backslash. The extension follows the last dot when
    // that dot lies in the name. One pass: the check asks for every record.
    int backslash = -1;
    int slash = -1;
    int dot = -1;
    // Stepping by character size keeps the second byte of a double-byte character, which can equal
    // a backslash, from counting as a separator.
    for (int i = 0; path[i] != '\0'; i += AfxCharSize(path, i)) {
        if (path[i] == '\\')
            backslash = i;
        else if (path[i] == '/')
            slash = i;
        else if (path[i] == '.')
            dot = i;
    }
    int separator = slash > backslash && IsWebLocation(path) ? slash : backslash;
    if (separator < 0 && HasDriveLetter(path))
        separator = 1;
    // The result points into path and lives no longer than it does. In "C:\a.b\c" the dot at 4
    // lies before the separator at 6, so the result is "".
    return dot > separator ? path + dot + 1 : "";
}

FNAME::FNAME(const FNAME& other, bool copyFlags) : STR(other)
{
    if (copyFlags) {
        m_hasFolderPart = other.m_hasFolderPart;
        m_hasNamePart = other.m_hasNamePart;
    }
}

// Returns the index of the separator before the name, not of the name itself: -1 when there is
// none, 1 for the colon of "C:a.txt". Callers add 1 to reach the name.
int FNAME::FindNameStart(bool* atDriveColon) const
{
    if (atDriveColon)
        *atDriveColon = false;
    int separator = ReverseFind('\\');
    int slash = IsWebLocation(*this) ? ReverseFind('/') : -1;
    if (slash > separator)
        separator = slash;
    if (separator >= 0 || !HasDriveLetter(*this))
        return separator;
    if (atDriveColon)
        *atDriveColon = true;
    return 1;
}

void FNAME::RemoveName()
{
    if (m_hasNamePart && !m_hasFolderPart) {
        Empty();
    } else if (m_hasNamePart) {
        bool atDriveColon = false;
        int start = FindNameStart(&atDriveColon);
        // "C:\" and "C:" stay roots: their separator is kept.
        bool keepSeparator = atDriveColon || start == 2;
        // "C:\dir\a.txt" has its separator at 6 and becomes "C:\dir"; "C:\a.txt" has it at 2 and
        // becomes "C:\".
        Truncate(start < 0 ? 0 : start + (keepSeparator ? 1 : 0));
    }
    m_hasNamePart = false;
}

// Without a separator FindNameStart gives -1, so zero characters are deleted and the text stays
// whole.
void FNAME::RemovePath()
{
    if (m_hasFolderPart && !m_hasNamePart)
        Empty();
    else if (m_hasFolderPart)
        Delete(0, FindNameStart() + 1);
    m_hasFolderPart = false;
}

FNAME FNAME::GetFolder() const
{
    FNAME folder(*this);
    folder.RemoveName();
    return folder;
}

FNAME FNAME::GetFileName() const
{
    FNAME name(*this);
    name.RemovePath();
    return name;
}

int FNAME::FindExtension() const
{
    int dot = ReverseFind('.');
    // A backslash after the dot means the dot belongs to a folder, as in "C:\a.b\c".
    if (dot >= 0 && m_hasFolderPart && FindBackslash(dot) >= 0)
        return -1;
    return dot;
}

void FNAME::RemoveExtension()
{
    int dot = FindExtension();
    if (dot >= 0)
        Truncate(dot);
}

void FNAME::GetExtension(STR& extension) const
{
    FNAME name = GetFileName();
    int dot = name.ReverseFind('.');
    extension = dot < 0 ? STR() : STR(name.Mid(dot + 1));
}

void FNAME::ChangeExtension(LPCSTR extension)
{
    if (!m_hasNamePart)
        return;
    // The old extension goes first; a null or empty new one then adds nothing, leaving "a.txt" as
    // "a".
    RemoveExtension();
    ::AppendExtension(*this, extension);
}

void FNAME::TrimSeparators()
{
    // A leading backslash is stripped only from a bare name, because in a path with a folder it
    // can mark the root or a network share.
    RemoveTrailingChar('\\');
    if (m_hasNamePart && !m_hasFolderPart)
        RemoveLeadingChar('\\');
}

void FNAME::Append(LPCSTR relative)
{
    // The name must go before the separators are trimmed, so that exactly one backslash is added
    // back: "C:\dir\a.txt" with "b.txt" becomes "C:\dir\b.txt".
    RemoveName();
    TrimSeparators();
    // "X:" and "" get a separator; another text ending in a colon does not.
    if (GetLength() == 2 || IsEmpty() || LastChar() != ':')
        *this += '\\';
    STR part(relative);
    part.RemoveLeadingChar('\\');
    part.RemoveTrailingChar('\\');
    *this += ResolveDotParts(part, true);
    // The appended part now counts as the name, so a later RemoveName or Append takes it off
    // again.
    m_hasNamePart = true;
}

void FNAME::SetFolder(LPCSTR folder)
{
    if (m_hasNamePart) {
        FNAME joined = FPATH(folder);
        joined.Append(GetFileName());
        // Only now is the old text replaced, since GetFileName above still had to read the name
        // from it.
        STR::operator=(joined);
    } else {
        STR::operator=(folder);
    }
    SetFlags();
}

void FNAME::Assign(const FNAME& other)
{
    *this = other;
}

void FNAME::SetText(LPCSTR text)
{
    STR::operator=(text);
    SetFlags();
}

void FNAME::SetFlags()
{
    // With both flags set the last component counts as the name: after SetText("C:\a\b") on an
    // FNAME, RemoveName leaves "C:\a".
    m_hasFolderPart = true;
    m_hasNamePart = true;
}

STR FNAME::GetDriveRoot() const
{
    if (!HasDriveLetter(*this))
        return STR();
    const char root[] = {GetAt(0), ':', '\\', '\0'};
    return STR(root);
}

bool FNAME::IsShortName() const
{
    int dot = ReverseFind('.');
    // Without a dot the whole text is tested as the base; "readme.txt" is tested as "txt" and a
    // base of 6 characters.
    if (dot < 0)
        return IsShortNameBase(*this, GetLength());
    return IsShortNameExt(Mid(dot + 1)) && IsShortNameBase(*this, dot);
}

void FPATH::Append(LPCSTR subPath)
{
    if (!m_hasFolderPart) {
        SetFolder(subPath);
        return;
    }
    // Inserts the sub-path between folder and name: "C:\dir\a.txt" with "sub" becomes
    // "C:\dir\sub\a.txt".
    FNAME joined = GetFolder();
    joined.Append(subPath);
    if (m_hasNamePart) {
        // The sub-path is a folder now: the old name goes below it.
        FPATH below(joined);
        // The qualified call puts the name last; FPATH's own Append would insert it as another
        // folder level.
        below.FNAME::Append(GetFileName());
        joined = below;
    }
    STR::operator=(joined);
    SetFlags();
}

STR& STR::AppendExtension(LPCSTR extension) { return ::AppendExtension(*this, extension); }
