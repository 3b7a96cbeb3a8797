// CXGUIWIN: the checker's main window. It holds the tool bar, the status bar
// with its progress bar and the splitter with the views; every menu, tool-bar
// and accelerator command reaches the document through its command table,
// which also decides when each command is enabled. It shows a running
// check's progress and refuses to close while a check runs.
#ifndef CHECKER_CXGUIWIN_H
#define CHECKER_CXGUIWIN_H

#include "checker/cxfile.h"
#include "checker/cxstatus.h"
#include "checker/filesplit.h"
#include "checker/statusbar.h"
#include "gui/framewin.h"
#include "mfc/afxbars.h"

#include <vector>

class CXDOC;

class CXGUIWIN : public FRAMEWIN, public CXSTATUS {
    DECLARE_DYNCREATE(CXGUIWIN)

public:
    CXGUIWIN() = default;

    // Registers the frame's window class, makes the window with the
    // application's title and menu 1 and shows it. From the call on the
    // object belongs to its window: when the window could not be made (false)
    // it has already been deleted.
    bool CreateFrame();

    // Closing is refused while checking (string 609); otherwise it is up to
    // SaveChangesPrompt.
    bool CanClose() override;
    // True when the list is not modified, or the user answered No, or Yes
    // and the list was saved; false for Cancel, and for Yes when the save was
    // cancelled or failed (so that nothing is lost).
    bool SaveChangesPrompt();
    // The professional title: "<title> - [<configuration or Untitled>]".
    void SetTitle();
    // Sets the checking flag, updates the bars' commands at once and runs
    // the check; the end shows the summary, or the report with
    // openReportAtEnd.
    void StartCheck(bool rerunRulesFirst, bool openReportAtEnd);

    // What a running check shows (CXSTATUS).
    void SetStatusText(LPCSTR text) override;
    void ShowProgress(bool show) override;
    void SetProgressRange(int lower, int upper) override;
    void StepProgress() override;
    void SetProgressPos(int position) override;
    void RedrawFiles(const CXFILE* file) override;

    BOOL OnCmdMsg(UINT id, int code, void* extra, AFX_CMDHANDLERINFO* handlerInfo) override;

    // Whether the string of a command's id holds its status-bar prompt (and
    // after "\n" its tool tip).
    enum class PROMPT { NONE, STATUS_BAR };
    // The place of a command's button on the tool bar, separators not
    // counted, or NO_BUTTON.
    static const int NO_BUTTON = -1;
    // One command of the table with every face it has: what it runs (null:
    // the class library's frame, splitter or application runs it), when it
    // is enabled (null: always), its tool-bar button and its prompt. Every
    // menu item, accelerator, tool-bar button and context-menu item of the
    // program names a command of the table.
    struct COMMAND {
        UINT id;
        void (CXGUIWIN::*run)();
        bool (CXGUIWIN::*enabled)() const;
        int toolBarSlot;
        PROMPT prompt;
    };
    static const std::vector<COMMAND>& GetCommands() { return s_commands; }

    // The keyboard's context menu keys reach the focused pane as
    // WM_CONTEXTMENU at -1, -1, whatever the control would make of them.
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;

    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    BOOL OnHelpInfo(HELPINFO* info);
    LRESULT OnLoadPreviousFiles(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    bool CreateToolBar();
    // Puts the professional File menu (menu 195) in place of the first one.
    void UseProfessionalFileMenu();
    static const COMMAND* FindCommand(UINT id);
    bool IsEnabled(const COMMAND& command) const;

    // The commands (cxcommands.cpp).
    void OnAdd();
    void OnRemove();
    void OnNew();
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    void OnMove();
    void OnStart();
    void OnStop();
    void OnReport();
    void OnSelectionReport();
    void OnOptions();
    void OnProperties();
    void OnUsersGuide();
    void OnAbout();
    // Save and Save As; then the title.
    bool SaveConfiguration(bool saveAs);

    // The update rules (cxcommands.cpp).
    bool CanClear() const;
    bool NotChecking() const;
    bool CanRemove() const;
    bool CanMove() const;
    bool CanReportSelection() const;
    bool CanStart() const;
    bool IsChecking() const;
    bool CanReport() const;
    // The files selected in the focused file view (with filesToCheckOnly,
    // only when that is the files to check); false when there is no such
    // view, the document has no files or nothing is selected.
    bool GetFocusedSelection(TMPFILES& selected, bool filesToCheckOnly) const;
    // There is a focused selection, and while checking none of its files is
    // being checked.
    bool FocusedViewHasRemovableSelection(bool filesToCheckOnly) const;

    static const std::vector<COMMAND> s_commands;

    STATUSBAR m_statusBar;
    CToolBar m_toolBar;
    FILESPLIT m_split;
    // The file list was loaded: only then is it written back on the way out.
    bool m_filesLoaded = false;
};

#endif
