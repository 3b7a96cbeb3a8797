/*
 * Fills one OPENFILENAMEA record, runs the dialog through the current door and carries the result
 * back to the caller. The constructor sets what stays the same between calls; Run adds the start
 * folder, name buffer, filter and flags of one call, then hands over to TakeResult or
 * ReportFailure. Folder and filter index are reached through pointers to the caller's variables or
 * to the object's own, and Run changes them only after a confirmed dialog.
 */
#include "gui/filedlg.h"

#include "foundation/fname.h"
#include "foundation/location.h"
#include "foundation/msgbox.h"
#include "foundation/strarray.h"
#include "gui/browsemasks.h"
#include "gui/commondlgids.h"

#include <cderr.h>

#include <cstring>
#include <vector>

namespace {

const DWORD BASE_FLAGS = OFN_EXPLORER | OFN_NOTESTFILECREATE | OFN_SHAREAWARE |
                         OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;

class COMMONFILEDIALOGDOOR : public FILEDIALOGDOOR {
public:
    bool Run(OPENFILENAMEA& record, bool open, DWORD& error) override
    {
        BOOL confirmed = open ? GetOpenFileNameA(&record) : GetSaveFileNameA(&record);
        error = confirmed ? 0 : CommDlgExtendedError();
        return confirmed != FALSE;
    }
};

COMMONFILEDIALOGDOOR g_commonDoor;
FILEDIALOGDOOR* g_door = nullptr;

LPCSTR NullWhenEmpty(const STR& text) { return text.IsEmpty() ? nullptr : static_cast<LPCSTR>(text); }

FILEDIALOGDOOR& GetFileDialogDoor() { return g_door ? *g_door : g_commonDoor; }

bool IsExistingFolder(LPCSTR text) { return *text && FPATH(text).Exists(true); }

STR CurrentFolder()
{
    char folder[MAX_PATH] = "";
    DWORD length = GetCurrentDirectoryA(MAX_PATH, folder);
    // The call returns 0 on failure and the size needed when the buffer is too small, so with 0 or
    // with 260 and more the buffer holds no usable path.
    return length && length < MAX_PATH ? STR(folder) : STR();
}

}  // namespace

FILEDIALOGDOOR* SetFileDialogDoor(FILEDIALOGDOOR* door)
{
    FILEDIALOGDOOR* previous = g_door;
    g_door = door;
    return previous;
}

void SplitFileDialogResult(const char* buffer, DWORD size, STRARRAY& files)
{
    files.RemoveAll(DELETE_IF_OWNED);
    std::vector<STR> texts;
    DWORD start = 0;
    // An empty text ends the list. "C:\A", "x.txt", "y.txt" gives C:\A\x.txt and C:\A\y.txt, while
    // a single text is already a full path. The checks against size also end a list that lacks its
    // last NUL.
    while (start < size && buffer[start]) {
        DWORD end = start;
        while (end < size && buffer[end])
            ++end;
        texts.emplace_back(CString(buffer + start, static_cast<int>(end - start)));
        start = end + 1;
    }
    if (texts.size() == 1) {
        files.Add(texts[0]);
        return;
    }
    for (size_t i = 1; i < texts.size(); ++i) {
        STR path(texts[0]);
        path.AppendPathPart(texts[i]);
        files.Add(path);
    }
}

FILEDLG::FILEDLG(CWnd* owner, LPCSTR title, STR* folder, BROWSEMASKS* masks, int* filterIndex,
                 LPCSTR defaultExtension, int helpId, bool filesMustExist)
    : m_folder(folder ? folder : &m_ownFolder),
      m_title(title),
      m_masks(masks),
      m_filterIndex(filterIndex ? filterIndex : &m_ownFilterIndex),
      m_defaultExtension(defaultExtension)
{
    std::memset(&m_record, 0, sizeof(m_record));
    // The record size without the members added in Windows 2000, which older systems also accept.
    m_record.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    m_record.hwndOwner = owner ? owner->GetSafeHwnd() : nullptr;
    m_record.hInstance = AfxGetResourceHandle();
    m_record.Flags = BASE_FLAGS;
    if (!filesMustExist)
        m_record.Flags |= OFN_NODEREFERENCELINKS;
    // HelpHook is static and has no object to ask, so the help id travels in lCustData.
    if (helpId != -1) {
        m_record.Flags |= OFN_SHOWHELP | OFN_ENABLEHOOK;
        m_record.lpfnHook = HelpHook;
        m_record.lCustData = helpId;
    }
}

bool FILEDLG::OpenFile(STR& file, bool keepName)
{
    return Run(&file, nullptr, true, false, keepName);
}

bool FILEDLG::OpenFiles(STRARRAY& files)
{
    files.RemoveAll(DELETE_IF_OWNED);
    return Run(nullptr, &files, true, false, false);
}

bool FILEDLG::SaveFile(STR& file, bool promptOverwrite, bool keepName)
{
    return Run(&file, nullptr, false, promptOverwrite, keepName);
}

bool FILEDLG::SetInitialDir(LPCSTR text)
{
    *m_folder = text ? text : "";
    // "C:\" has 3 characters and keeps its backslash, since "C:" would mean the current folder of
    // that drive; "C:\Temp\" becomes "C:\Temp".
    if (m_folder->GetLength() > 3)
        m_folder->RemoveTrailingChar('\\');
    return IsExistingFolder(*m_folder);
}

// Takes the first that exists: file itself as a folder, the folder of file, the remembered folder;
// failing these, the current directory, which may come back empty.
STR FILEDLG::ChooseStartFolder(const STR* file) const
{
    if (file) {
        if (IsExistingFolder(*file))
            return *file;
        FNAME folder = FNAME(*file).GetFolder();
        if (IsExistingFolder(folder))
            return folder;
    }
    if (IsExistingFolder(*m_folder))
        return *m_folder;
    return CurrentFolder();
}

UINT_PTR CALLBACK FILEDLG::HelpHook(HWND dialog, UINT message, WPARAM, LPARAM lParam)
{
    if (message != WM_NOTIFY)
        return FALSE;
    // The notification carries the record, and with it this dialog's help id.
    const OFNOTIFYA* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (notify->hdr.code != static_cast<UINT>(CDN_HELP))
        return FALSE;
    int helpId = static_cast<int>(notify->lpOFN->lCustData);
    // An Explorer-style dialog passes its hook a child window; the dialog the user sees is its
    // parent.
    if (helpId != -1 && AfxGetApp())
        AfxGetApp()->CallWinHelp(GetParent(dialog), HELP_CONTEXT, static_cast<ULONG_PTR>(helpId));
    return TRUE;
}

bool FILEDLG::Run(STR* file, STRARRAY* files, bool open, bool promptOverwrite, bool keepName)
{
    // A URL names no folder or file the dialog could start from.
    const STR* usableFile = file && !file->IsEmpty() && !HasKnownScheme(*file) ? file : nullptr;
    STR startFolder = ChooseStartFolder(usableFile);

    std::vector<char> buffer(FILE_BUFFER_SIZE, 0);
    // A name that does not exist is offered only with keepName; otherwise the field starts empty.
    if (usableFile && (keepName || FNAME(*usableFile).Exists(true)))
        CopyTextOrEmpty(buffer.data(), buffer.size(), *usableFile);

    // Lives at function scope because the record keeps a pointer to its filter text while the
    // dialog runs.
    BROWSEMASKS allFiles;
    if (!m_masks)
        allFiles.AddAllFiles();

    m_record.lpstrFilter = m_masks ? m_masks->GetFilter() : allFiles.GetFilter();
    m_record.nFilterIndex = *m_filterIndex;
    m_record.lpstrFile = buffer.data();
    m_record.nMaxFile = FILE_BUFFER_SIZE;
    m_record.lpstrInitialDir = NullWhenEmpty(startFolder);
    m_record.lpstrTitle = NullWhenEmpty(m_title);
    m_record.lpstrDefExt = NullWhenEmpty(m_defaultExtension);
    // One object may run several dialogs, so the flags of the previous call are cleared first.
    m_record.Flags &= ~(OFN_ALLOWMULTISELECT | OFN_OVERWRITEPROMPT | OFN_FILEMUSTEXIST);
    if (open)
        // A file to save is usually a new one.
        m_record.Flags |= OFN_FILEMUSTEXIST;
    if (files)
        m_record.Flags |= OFN_ALLOWMULTISELECT;
    if (promptOverwrite)
        m_record.Flags |= OFN_OVERWRITEPROMPT;

    DWORD error = 0;
    bool confirmed = GetFileDialogDoor().Run(m_record, open, error);
    if (confirmed)
        TakeResult(buffer.data(), file, files);
    else
        ReportFailure(error);
    // The record must not point into this call's locals once it returns.
    m_record.lpstrFilter = nullptr;
    m_record.lpstrFile = nullptr;
    m_record.nMaxFile = 0;
    m_record.lpstrInitialDir = nullptr;
    // lpstrTitle and lpstrDefExt may stay set, as they point into members.
    return confirmed;
}

void FILEDLG::TakeResult(const char* buffer, STR* file, STRARRAY* files)
{
    STRARRAY chosen;
    if (files)
        SplitFileDialogResult(buffer, FILE_BUFFER_SIZE, chosen);
    else
        chosen.AddText(STR(buffer, 0, static_cast<int>(strnlen(buffer, FILE_BUFFER_SIZE))));
    if (!chosen.empty()) {
        // Files chosen together come from one folder, so the first one gives the folder to
        // remember.
        STR first(chosen.GetText(0));
        *m_folder = FNAME(first).GetFolder();
        if (file)
            *file = first;
    }
    if (files)
        files->Assign(chosen);
    *m_filterIndex = static_cast<int>(m_record.nFilterIndex);
}

void FILEDLG::ReportFailure(DWORD error) const
{
    // More names were chosen than fit in the 8192 bytes; error 0 is a cancelled dialog and stays
    // silent.
    if (error == FNERR_BUFFERTOOSMALL)
        WarningBoxRes(m_record.hwndOwner, IDS_TOO_MANY_FILES);
    else if (error != 0)
        WarningBoxRes(m_record.hwndOwner, IDS_FILE_DIALOG_ERROR, error);
}
