/*
 * Guards the opening of a family file: the name is tested, the overwrite question settled, the
 * name registered with the application, and only then is the file opened. Registration comes last
 * among the checks, so a refusal leaves no new entry behind. A consent to overwrite outlives
 * Release and is dropped by Reset.
 */
#include "packagefiles/fcheck.h"

#include "foundation/app.h"
#include "foundation/displayname.h"
#include "foundation/fname.h"
#include "foundation/msgbox.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/resids.h"

FCHECK::FCHECK(LPCSTR name) : STR(name) {}

FCHECK::~FCHECK() { Release(); }

void FCHECK::Reset(LPCSTR name)
{
    // Must precede the change of text, since the entry is taken out of the open-file list by the
    // old name.
    Release();
    STR::operator=(name);
    m_overwriteConfirmed = false;
    m_displayName.Empty();
}

void FCHECK::Release()
{
    m_file.reset();
    if (m_registered && GetApp())
        GetApp()->UnregisterOpenFile(*this);
    m_registered = false;
}

const STR& FCHECK::GetDisplayName()
{
    if (m_displayName.IsEmpty())
        GetFileDisplayName(*this, m_displayName, false);
    return m_displayName;
}

int FCHECK::CheckBeforeOpen(HWND owner, int mode, bool overwrite, bool report)
{
    if (IsEmpty()) {
        if (report)
            WarningBoxRes(owner, IDS_NO_FILE_NAME);
        return FCHECK_NO_NAME;
    }
    if (mode == IWMODE_CREATE && !overwrite && !ConfirmOverwrite(owner, report))
        return FCHECK_NOT_OVERWRITTEN;
    if (!Register(owner, mode, report))
        return FCHECK_IN_USE;
    return 0;
}

int FCHECK::Open(HWND owner, int mode, bool overwrite, bool rollbackFile, BASEYIELDER* yielder, bool report)
{
    if (m_file)
        return 0;
    if (const int refused = CheckBeforeOpen(owner, mode, overwrite, report))
        return refused;
    int result = 0;
    m_file.reset(OpenIWFile(owner, *this, mode, ReportShownIf(report), result, yielder, rollbackFile,
                            IWKIND_PACKAGE));
    // A failed open gives the registration back, so the name does not stay listed as in use.
    if (!m_file)
        Release();
    return result;
}

// An existing file is overwritten only when the user agreed, now or before.
bool FCHECK::ConfirmOverwrite(HWND owner, bool report)
{
    if (m_overwriteConfirmed || !FNAME(*this).Exists(true))
        return true;
    // Without report nobody can be asked, so an existing file counts as refused.
    if (!report)
        return false;
    m_overwriteConfirmed =
        QuestionBoxRes(owner, IDS_CONFIRM_OVERWRITE, MB_YESNOCANCEL | MB_DEFBUTTON2, nullptr, LPCSTR(*this)) == IDYES;
    return m_overwriteConfirmed;
}

// Without an application object there is no open-file list to keep.
bool FCHECK::Register(HWND owner, int mode, bool report)
{
    APP* app = GetApp();
    // An entry made by this check itself must not count as in use, so this test comes before
    // IsFileOpen.
    if (m_registered || !app)
        return true;
    if (app->IsFileOpen(*this)) {
        if (report)
            WarningBoxRes(owner, IDS_FILE_IN_USE, LPCSTR(*this));
        return false;
    }
    m_registered = app->RegisterOpenFile(*this, mode != IWMODE_READ);
    return m_registered;
}
