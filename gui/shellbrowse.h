// The shell's folder browser: SHELLBROWSE holds its record and runs it,
// FOLDERBROWSE answers the chosen folder's path.
#ifndef GUI_SHELLBROWSE_H
#define GUI_SHELLBROWSE_H

#include "foundation/str.h"
#include "mfc/afxwin.h"

#include <windows.h>
#include <shlobj.h>

class IDL;
class VERSION;

// flags with the bits the shell of shellVersion lacks cleared and the ones
// it has added: from 5.0 the new dialog style, from 4.71 the edit box. An
// unset version counts as newer than every set one.
UINT AdjustBrowseFlags(UINT flags, const VERSION& shellVersion);

class SHELLBROWSE {
public:
    // dialog (the owner) may be null, title null or ""; flags (BIF_...) are
    // adjusted to the version of the shell installed.
    SHELLBROWSE(CWnd* dialog, LPCSTR title, UINT flags);
    virtual ~SHELLBROWSE() = default;
    SHELLBROWSE(const SHELLBROWSE&) = delete;
    SHELLBROWSE& operator=(const SHELLBROWSE&) = delete;

    // Runs the browser; what TakeResult answers for the chosen list, false
    // when the user cancelled (out then unchanged).
    bool Browse(STR& out);

    const BROWSEINFOA& GetRecord() const { return m_record; }

protected:
    virtual bool TakeResult(const IDL& list, STR& out) = 0;

private:
    BROWSEINFOA m_record;
    STR m_title;
};

class FOLDERBROWSE : public SHELLBROWSE {
public:
    FOLDERBROWSE(CWnd* dialog, LPCSTR title, UINT flags) : SHELLBROWSE(dialog, title, flags) {}

protected:
    // The list's file-system path.
    bool TakeResult(const IDL& list, STR& out) override;
};

#endif
