// The two file lists: CXLVBASE shows package files (FILELVITEM rows) with
// their folders, icons by extension and state images by where each stands
// in the check; FILELV holds the files to check, CTRLLV the previously
// checked files.
#ifndef CHECKER_CXLVBASE_H
#define CHECKER_CXLVBASE_H

#include "gui/listctrl.h"

#include <windows.h>

#include <set>

class CXFILE;
class TMPFILES;
template <class T>
class HISARRAY;

// The icon of a package file by its extension, and its state image
// (inConflicts: one of its records takes part in a conflict).
UINT FileIconOf(const CXFILE& file);
UINT FileStateImageOf(const CXFILE& file, bool inConflicts);

class FILELVITEM : public LISTCTRLITEM {
public:
    explicit FILELVITEM(CXFILE& file) : m_file(file) {}

    CXFILE& GetFile() const { return m_file; }
    // Column 0 the display name, column 1 the folder.
    bool GetColumnText(STR& text, int column, LISTCTRL* list) const override;
    INT_PTR GetImage(LISTCTRL* list, bool small, int which, int kind) const override;

private:
    CXFILE& m_file;
};

class CXLVBASE : public LISTCTRL {
    DECLARE_DYNAMIC(CXLVBASE)

public:
    // The files in conflicts as the owner last collected them
    // (CXDOC::CollectFilesInConflicts); without them each row asks the
    // document.
    void SetFilesInConflicts(const std::set<const CXFILE*>* files) { m_filesInConflicts = files; }
    bool IsInConflicts(const CXFILE& file) const;
    // Move is offered in the context menu only when professional.
    void SetProfessional(bool professional) { m_professional = professional; }

    // A row for each file, at the end.
    void AppendFiles(const HISARRAY<CXFILE>& files);
    // files gets the files of the selected rows; false when none is selected.
    bool GetSelectedFiles(TMPFILES& files) const;
    // As GetSelectedFiles, deleting each selected row as its file is taken.
    bool TakeSelectedFiles(TMPFILES& files);
    bool HasFocusAndSelection() const;
    // Shows file's row anew (its state changed).
    void RedrawFile(const CXFILE* file);
    // Shows every row's state image anew (the files' states or the
    // conflicts changed; names, folders and icons stay as they are).
    void RedrawAllStates();
    // The row of the file at path (program-wide case rule), -1 when none.
    int FindFile(LPCSTR path) const;
    // The row of file itself, -1 when none.
    int FindFile(const CXFILE* file) const;
    // The file of row index, null when none.
    CXFILE* GetFileAt(int index) const;

protected:
    explicit CXLVBASE(UINT titleId);

    bool GetColumn(int index, int& format, int& width, STR& title) override;
    void OnRightClick() override;
    // The context menu offers Move.
    virtual bool OffersMove() const { return false; }

    LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);
    // The keyboard's context menu, at the selection.
    LRESULT OnContextMenu(WPARAM window, LPARAM point);
    DECLARE_MESSAGE_MAP()

    bool m_professional = true;

private:
    UINT m_titleId;
    const std::set<const CXFILE*>* m_filesInConflicts = nullptr;
};

class FILELV : public CXLVBASE {
    DECLARE_DYNCREATE(FILELV)

public:
    FILELV();

protected:
    bool OffersMove() const override { return m_professional; }
};

class CTRLLV : public CXLVBASE {
    DECLARE_DYNCREATE(CTRLLV)

public:
    CTRLLV();
};

#endif
