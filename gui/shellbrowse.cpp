/*
 * Prepares the shell's browse record in the constructor, fitting the flags to the SHELL32.DLL
 * found at run time, so that Browse only has to run it. A non-empty choice goes to the derived
 * class's TakeResult, which decides what the caller gets. The record points into m_title, and the
 * owner window must still exist when Browse is called.
 */
#include "gui/shellbrowse.h"

#include "foundation/dll.h"
#include "foundation/version.h"
#include "gui/idl.h"

#include <cstring>

#ifndef BIF_NEWDIALOGSTYLE
#define BIF_NEWDIALOGSTYLE 0x0040
#endif
#ifndef BIF_BROWSEINCLUDEURLS
#define BIF_BROWSEINCLUDEURLS 0x0080
#endif
#ifndef BIF_SHAREABLE
#define BIF_SHAREABLE 0x8000
#endif

UINT AdjustBrowseFlags(UINT flags, const VERSION& shellVersion)
{
    VERSION version5;
    version5.SetParts(5, 0, 0, 0);
    VERSION version471;
    version471.SetParts(4, 71, 0, 0);
    if (shellVersion.IsAtLeast(version5))
        flags |= BIF_NEWDIALOGSTYLE;
    else
        flags &= ~(BIF_NEWDIALOGSTYLE | BIF_BROWSEINCLUDEURLS | BIF_SHAREABLE);
    // Version 4.90, for example, fails the 5.0 test but passes this one: it loses
    // BIF_NEWDIALOGSTYLE, gains BIF_EDITBOX and keeps a BIF_VALIDATE given by the caller.
    if (shellVersion.IsAtLeast(version471))
        flags |= BIF_EDITBOX;
    else
        flags &= ~(BIF_EDITBOX | BIF_VALIDATE | BIF_BROWSEINCLUDEFILES);
    return flags;
}

SHELLBROWSE::SHELLBROWSE(CWnd* dialog, LPCSTR title, UINT flags) : m_title(title)
{
    std::memset(&m_record, 0, sizeof(m_record));
    m_record.hwndOwner = dialog ? dialog->GetSafeHwnd() : nullptr;
    if (!m_title.IsEmpty())
        m_record.lpszTitle = m_title;
    VERSION shellVersion;
    DLL("SHELL32.DLL").GetVersion(shellVersion);
    m_record.ulFlags = AdjustBrowseFlags(flags, shellVersion);
}

bool SHELLBROWSE::Browse(STR& out)
{
    char displayName[MAX_PATH] = "";
    m_record.pszDisplayName = displayName;
    IDL chosen(SHBrowseForFolderA(&m_record));
    // The buffer ends with this call, so the record must not keep its address.
    m_record.pszDisplayName = nullptr;
    return !chosen.IsEmpty() && TakeResult(chosen, out);
}

bool FOLDERBROWSE::TakeResult(const IDL& list, STR& out) { return list.GetPath(out); }
