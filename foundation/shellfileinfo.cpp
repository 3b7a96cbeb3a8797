/*
 * Asks the shell how it shows a path or an item list, and the file system for the path's short
 * form. Each shell question goes through Query, which overwrites the one record m_info, so an
 * answer is copied out before the next question. GetInfo drives the private helpers and asks what
 * its non-null outputs need. DisplayPath climbs the parent folders by making a further object for
 * each level.
 */
#include "foundation/shellfileinfo.h"

#include "foundation/impwrappers.h"
#include "foundation/location.h"
#include "foundation/resids.h"
#include "foundation/resstr.h"

#include <cstring>
#include <vector>

namespace {

// The text after the last "." of name, when that holds no backslash.
STR Extension(const STR& name)
{
    // In "C:\a.b\readme" the last dot belongs to the folder: the text after it is "b\readme", and
    // its backslash makes the result "".
    const int dot = name.ReverseFind('.');
    if (dot < 0)
        return STR();
    STR extension = name.Mid(dot + 1);
    return extension.Find('\\') < 0 ? extension : STR();
}

STR WithoutExtension(const STR& name)
{
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : STR(name.Left(dot));
}

STR FolderPart(const STR& path)
{
    // The separator is dropped too: "C:\dir" gives "C:", which has no separator left and so ends
    // the climb in DisplayPath.
    const int separator = FindLastPathSeparator(path);
    return separator < 0 ? STR() : STR(path.Left(separator));
}

// How displayName shows name, compared exactly: NAME_WHOLE, then
// NAME_WITHOUT_EXTENSION; -1 when it shows neither.
int MatchNameForm(const STR& displayName, const STR& name)
{
    // strcmp is used because the == of STR ignores case unless g_caseSensitiveStrings is set. A
    // name without a dot has equal forms and counts as NAME_WHOLE.
    if (strcmp(displayName, name) == 0)
        return SHELLFILEINFO::NAME_WHOLE;
    if (strcmp(displayName, WithoutExtension(name)) == 0)
        return SHELLFILEINFO::NAME_WITHOUT_EXTENSION;
    return -1;
}

} // namespace

SHELLFILEINFO::SHELLFILEINFO(LPCSTR path, bool isFolder, LPCITEMIDLIST idList)
    : m_path(path), m_isFolder(isFolder), m_idList(idList)
{
}

bool SHELLFILEINFO::Query(UINT flags)
{
    // Cleared first, so that a failed query leaves no answer of an earlier one behind.
    m_info = SHFILEINFOA{};
    if (m_idList) {
        return SHGetFileInfoA(reinterpret_cast<LPCSTR>(m_idList), 0, &m_info, sizeof(m_info),
                              flags | SHGFI_PIDL) != 0;
    }
    DWORD attributes = 0;
    if (m_isFolder) {
        // With this flag the shell goes by the attributes passed in and does not look for the
        // folder on disk; a file is looked up.
        flags |= SHGFI_USEFILEATTRIBUTES;
        attributes = FILE_ATTRIBUTE_DIRECTORY;
    }
    return SHGetFileInfoA(m_path, attributes, &m_info, sizeof(m_info), flags) != 0;
}

void SHELLFILEINFO::GetInfo(STR* displayPath, STR* displayName, STR* typeName, HICON* smallIcon,
                            HICON* shellIcon, STR* shortPath, STR* shortFolder, int* nameForm,
                            bool* capitalised)
{
    if (smallIcon)
        *smallIcon = CopyShellIcon(SHGFI_SMALLICON);
    if (shellIcon)
        *shellIcon = CopyShellIcon(SHGFI_SHELLICONSIZE);
    if (typeName)
        *typeName = QueryTypeName();

    STR name;
    if (displayName || displayPath || nameForm || capitalised)
        name = QueryDisplayName();
    if (displayName)
        *displayName = name;
    STR path;
    if (displayPath || shortPath || shortFolder)
        path = DisplayPath(name);
    if (displayPath)
        *displayPath = path;

    if (nameForm || capitalised) {
        const STR fileName = FileName();
        STR capitalisedName = fileName;
        capitalisedName.CapitalizeWords();
        // The file's own spelling goes first. "README.TXT" shown as "Readme" fits neither of its
        // forms, but the capitalised "Readme.txt" without its extension does, so the form is
        // NAME_WITHOUT_EXTENSION and capitalised is true.
        int form = MatchNameForm(name, fileName);
        const bool byCapitalised = form < 0 && MatchNameForm(name, capitalisedName) >= 0;
        if (byCapitalised)
            form = MatchNameForm(name, capitalisedName);
        if (nameForm)
            *nameForm = form < 0 ? NAME_OTHER : form;
        if (capitalised)
            *capitalised = byCapitalised;
    }

    if (shortPath || shortFolder) {
        const STR shortText = ShortPath(path);
        if (shortPath)
            *shortPath = shortText;
        if (shortFolder)
            *shortFolder = FolderPart(shortText);
    }
}

// The shell's icon belongs to us once asked for; the caller gets a copy and
// the original is destroyed here.
HICON SHELLFILEINFO::CopyShellIcon(UINT sizeFlag)
{
    if (!Query(SHGFI_ICON | sizeFlag) || !m_info.hIcon)
        return nullptr;
    // Zero sizes and no flags keep the size of the original icon.
    const HICON copy = static_cast<HICON>(CopyImage(m_info.hIcon, IMAGE_ICON, 0, 0, 0));
    DestroyIcon(m_info.hIcon);
    // Cleared so that GetRecord does not hand out a destroyed icon.
    m_info.hIcon = nullptr;
    return copy;
}

STR SHELLFILEINFO::QueryDisplayName()
{
    return Query(SHGFI_DISPLAYNAME) ? STR(m_info.szDisplayName) : STR();
}

STR SHELLFILEINFO::QueryTypeName()
{
    // An empty type name counts as no answer, even when the query succeeded.
    if (Query(SHGFI_TYPENAME) && m_info.szTypeName[0])
        return STR(m_info.szTypeName);
    return FallbackTypeName();
}

// "Folder", "TXT File" or "File" when the shell knows no type name.
STR SHELLFILEINFO::FallbackTypeName() const
{
    if (m_isFolder)
        return ARESSTR(IDS_FOLDER_TYPE);
    STR extension = Extension(m_path);
    if (extension.IsEmpty())
        return ARESSTR(IDS_FILE_TYPE);
    extension.MakeUpper();
    return FORMATRESSTR(IDS_EXTENSION_FILE_TYPE, static_cast<LPCSTR>(extension));
}

// The folder's display path (its own text for a UNC name or a root) joined
// with the display name.
STR SHELLFILEINFO::DisplayPath(const STR& displayName) const
{
    // For "C:\dir\sub\a.txt" the folder "C:\dir\sub" is asked in turn, then "C:\dir", whose folder
    // "C:" is taken as it stands. Each level then appends its own display name.
    const STR folder = FolderPart(m_path);
    STR path;
    if (GetLocationKind(m_path) == LOCATION_UNC || FindLastPathSeparator(folder) < 0)
        path = folder;
    else
        SHELLFILEINFO(folder, true).GetInfo(&path, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr, nullptr, nullptr);
    path.AppendPathPart(displayName);
    return path;
}

// The short form of the path; the display path or the path itself when the
// file system has none. Upper case.
STR SHELLFILEINFO::ShortPath(const STR& displayPath) const
{
    STR shortPath;
    // The first call, without a buffer, gives the size to allocate; 0 from either call leads to
    // the fallback below.
    const DWORD size = ImpGetShortPathName(m_path, nullptr, 0);
    if (size) {
        std::vector<char> buffer(size);
        if (ImpGetShortPathName(m_path, buffer.data(), size) > 0)
            shortPath = buffer.data();
    }
    if (shortPath.IsEmpty())
        shortPath = displayPath.IsEmpty() ? m_path : displayPath;
    shortPath.MakeUpper();
    return shortPath;
}

STR SHELLFILEINFO::FileName() const
{
    // With no separator (-1) the start is 0 and the whole path is the name; the count -1 takes the
    // rest.
    return STR(m_path, FindLastPathSeparator(m_path) + 1, -1);
}
