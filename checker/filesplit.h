// The main frame's views and the splitters that hold them. FILESPLIT has
// three rows: the files to check (FILELV), the previously checked files
// (CTRLLV, a row that is hidden while it is empty) and CXSPLIT, which holds
// the conflict tree (CXTREE) beside the conflict detail list (CONFLICTLV).
// FILESPLIT also tells the report what the views have selected.
#ifndef CHECKER_FILESPLIT_H
#define CHECKER_FILESPLIT_H

#include "checker/cxselreport.h"
#include "gui/splitter.h"

#include <set>
#include <vector>

class CCreateContext;
class CONFLICTLV;
class CTRLLV;
class CWnd;
class CXFILE;
class CXLVBASE;
class CXTREE;
class FILELV;
class REGHIERVAL;

class CXSPLIT : public SPLITTER {
    DECLARE_DYNAMIC(CXSPLIT)
};

class FILESPLIT : public SPLITTEREX, public CXREPORTSELECTION {
    DECLARE_DYNAMIC(FILESPLIT)

public:
    // Makes the splitters and the four views in frame's client area: each
    // row a quarter of its height, the tree a third of its width. The frame's
    // OnCreateClient calls it. professional: the context menu of the files
    // to check offers Move.
    BOOL Create(CWnd* frame, CCreateContext* context, bool professional);

    CXTREE* GetTree() const { return m_tree; }
    CONFLICTLV* GetDetailList() const { return m_detail; }
    FILELV* GetFilesToCheckView() const { return m_files; }
    CTRLLV* GetPreviousView() const { return m_previous; }
    // The files to check when they have the keyboard focus; else the
    // previously checked files when their row is shown and has it; else null.
    CXLVBASE* GetFocusedFileView() const;

    // Hides the previously checked row unless it is hidden already or,
    // professional, it holds files.
    void HidePreviousRowIfEmpty(bool professional);
    // Professional: shows the previously checked row when it is hidden.
    void ShowPreviousRow(bool professional);

    // Empties the tree, the detail list and both file lists.
    void ClearAll();
    // Fills both file lists anew from the document's two lists.
    void RefreshFileLists();
    // Shows file's rows anew.
    void RedrawFile(const CXFILE* file);
    // What a check's progress asks for: file's rows anew (every row when
    // file is null), then the conflicts; when the conflicts changed, every
    // row, as other packages may have gained or lost conflicts. For a file,
    // the conflicts are left as they are while it is read and for
    // CONFLICTS_INTERVAL after they were last brought in line.
    void RedrawFiles(const CXFILE* file);
    // Brings the tree in line with the document, then the detail list.
    // True when the tree changed.
    bool RefreshConflicts();
    // Fills the detail list from the tree's selection.
    void RefreshDetail();

    bool GetFocusedFiles(STRARRAY& paths) const override;
    const CXREPORTITEM* GetSelectedItem() const override;

private:
    // Both file lists show their state images from this set.
    void CollectFilesInConflicts();
    // The merged values of the selected value item's name, one from each
    // package that has it; nothing when no value item is selected or its
    // key is gone.
    void GetSelectedValues(std::vector<const REGHIERVAL*>& values) const;

    // Milliseconds between two refreshes of the conflicts a check's
    // progress asks for.
    static const DWORD CONFLICTS_INTERVAL = 250;

    CXSPLIT m_split;
    FILELV* m_files = nullptr;
    CTRLLV* m_previous = nullptr;
    CXTREE* m_tree = nullptr;
    CONFLICTLV* m_detail = nullptr;
    std::set<const CXFILE*> m_filesInConflicts;
    DWORD m_conflictsShownAt = 0;   // GetTickCount of the last refresh for a check's progress
};

#endif
