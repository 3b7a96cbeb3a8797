// FILEDLG: every file-open and file-save dialog of the system. It remembers
// the folder and the filter index between calls in the caller's variables
// (the callers keep them in the registry), starts in a sensible folder and
// can show a Help button tied to a help id.
#ifndef GUI_FILEDLG_H
#define GUI_FILEDLG_H

#include "foundation/str.h"
#include "mfc/afxwin.h"

#include <windows.h>
#include <commdlg.h>

class BROWSEMASKS;
class STRARRAY;

// The common file dialogs as FILEDLG reaches them; tests put in their own.
class FILEDIALOGDOOR {
public:
    virtual ~FILEDIALOGDOOR() = default;
    // GetOpenFileNameA (open) or GetSaveFileNameA. True when the user
    // confirmed; else false with error the dialog's extended error code (0
    // when the user cancelled).
    virtual bool Run(OPENFILENAMEA& record, bool open, DWORD& error) = 0;
};

// The door every file dialog uses from then on; null puts the common dialogs
// back. Returns the previous door, null for the common dialogs.
FILEDIALOGDOOR* SetFileDialogDoor(FILEDIALOGDOOR* door);

// Splits what a multi-select dialog returned in buffer (size bytes): a folder
// and the names chosen in it, or one full path, each NUL-terminated, the whole
// ended by one more NUL. Empties files, then adds one full path per file. A
// list that runs past size is taken up to there.
void SplitFileDialogResult(const char* buffer, DWORD size, STRARRAY& files);

class FILEDLG {
public:
    // The size of the file name buffer, in bytes.
    enum { FILE_BUFFER_SIZE = 8192 };

    // owner may be null; title "" keeps the dialog's own; folder and
    // filterIndex are the caller's remembered values (in/out; null: the
    // wrapper keeps its own, the index starting at 1); masks null: all files;
    // helpId -1: no Help button; without filesMustExist links are returned as
    // they are, not the files they point to.
    FILEDLG(CWnd* owner, LPCSTR title, STR* folder, BROWSEMASKS* masks, int* filterIndex,
            LPCSTR defaultExtension, int helpId, bool filesMustExist);
    FILEDLG(const FILEDLG&) = delete;
    FILEDLG& operator=(const FILEDLG&) = delete;

    // One file to open; with keepName the field starts with file even when it
    // does not exist. True when the user confirmed (file then holds the path).
    bool OpenFile(STR& file, bool keepName);
    // Several files; files is emptied first and then holds their full paths.
    bool OpenFiles(STRARRAY& files);
    // One file to save, which need not exist; with promptOverwrite the dialog
    // asks before an existing file is chosen.
    bool SaveFile(STR& file, bool promptOverwrite, bool keepName);
    // The remembered folder becomes text, less one trailing backslash when
    // longer than 3 characters; true when that folder exists.
    bool SetInitialDir(LPCSTR text);

private:
    static UINT_PTR CALLBACK HelpHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

    bool Run(STR* file, STRARRAY* files, bool open, bool promptOverwrite, bool keepName);
    STR ChooseStartFolder(const STR* file) const;
    void TakeResult(const char* buffer, STR* file, STRARRAY* files);
    void ReportFailure(DWORD error) const;

    OPENFILENAMEA m_record;
    STR* m_folder;
    STR m_ownFolder;
    STR m_title;
    BROWSEMASKS* m_masks;
    int* m_filterIndex;
    int m_ownFilterIndex = 1;
    STR m_defaultExtension;
};

#endif
