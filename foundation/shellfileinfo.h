// SHELLFILEINFO: what the shell shows of a file or folder (icons, type name,
// display name). A folder is asked about by its attributes, so it need not
// exist. Nothing here reports to the user.
#ifndef FOUNDATION_SHELLFILEINFO_H
#define FOUNDATION_SHELLFILEINFO_H

#include "foundation/str.h"

#include <windows.h>
#include <shellapi.h>
#include <shlobj.h>

class SHELLFILEINFO {
public:
    // The item at path; with idList (borrowed, it must outlive this object)
    // the shell is asked about that item instead of the path.
    SHELLFILEINFO(LPCSTR path, bool isFolder, LPCITEMIDLIST idList = nullptr);

    // SHGetFileInfoA with flags into the record; false when it fails. An icon
    // the flags ask for is the caller's to destroy.
    bool Query(UINT flags);
    const SHFILEINFOA& GetRecord() const { return m_info; }

    // Name forms of GetInfo: how the display name relates to the file name.
    enum { NAME_WITHOUT_EXTENSION = 0, NAME_WHOLE = 1, NAME_OTHER = 2 };

    // Fills each output that is not null; only those are asked of the shell.
    // Icons are new copies that the caller destroys (null when the shell has
    // none). capitalised says that nameForm was found against the file name
    // as STR::CapitalizeWords shows it. shortPath is upper case.
    void GetInfo(STR* displayPath, STR* displayName, STR* typeName, HICON* smallIcon,
                 HICON* shellIcon, STR* shortPath, STR* shortFolder, int* nameForm,
                 bool* capitalised);

private:
    HICON CopyShellIcon(UINT sizeFlag);
    STR QueryDisplayName();
    STR QueryTypeName();
    STR FallbackTypeName() const;
    STR DisplayPath(const STR& displayName) const;
    STR ShortPath(const STR& displayPath) const;
    STR FileName() const;

    SHFILEINFOA m_info{};
    STR m_path;
    bool m_isFolder;
    LPCITEMIDLIST m_idList;
};

#endif
