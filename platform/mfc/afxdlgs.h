// Dialogs and property sheets of the class library: CDialog (modal with its
// own message loop, or modeless), CPropertyPage and CPropertySheet over the
// system's property sheet, run modelessly with the same loop so that every
// message passes the windows' PreTranslateMessage.
#ifndef MFC_AFXDLGS_H
#define MFC_AFXDLGS_H

#include "mfc/afxwin.h"

#include <commctrl.h>

#include <vector>

// The Help command of dialogs and property sheets.
#define ID_HELP 0xE146

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    // No template: DoModal fails until InitModalIndirect gives one; Create
    // and CreateIndirect take theirs.
    CDialog();
    // The template by resource number or name; parent null: the
    // application's main window.
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);

    // Runs the dialog with its own message loop while its owner is disabled;
    // returns the EndDialog result, -1 when there is no template or the
    // window could not be made.
    virtual INT_PTR DoModal();
    // Modeless: makes the window and returns; false as DoModal fails.
    using CWnd::Create;
    BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL CreateIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent = nullptr);
    // Gives DoModal an in-memory template, which must outlive the dialog.
    BOOL InitModalIndirect(LPCDLGTEMPLATEA dialogTemplate, CWnd* parent = nullptr);

    // Ends the modal loop with result; a modeless dialog is hidden.
    void EndDialog(int result);
    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const;
    void PrevDlgCtrl() const;
    void SetDefID(UINT id);
    DWORD GetDefID() const;
    BOOL IsDialogMessage(MSG* message);

    // Overridables. OnInitDialog returns TRUE to give the focus to the first
    // control. OnSetFont comes with the template's font, before OnInitDialog.
    virtual BOOL OnInitDialog();
    virtual void OnSetFont(HFONT font);
    // UpdateData, then EndDialog(IDOK) when it succeeded.
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* message) override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    LPCSTR m_lpszTemplateName = nullptr;
    LPCDLGTEMPLATEA m_lpDialogTemplate = nullptr;
    CWnd* m_pParentWnd = nullptr;
    UINT m_nIDHelp = 0;

protected:
    DECLARE_MESSAGE_MAP()

    // The owner of a modal or modeless dialog: the parent's top-level
    // window, else the main window's; null for none.
    HWND GetOwnerForDialog() const;
    // The template (resource or in-memory), null when there is none.
    LPCDLGTEMPLATEA LoadTemplate() const;
    BOOL CreateDlgIndirect(LPCDLGTEMPLATEA dialogTemplate, HWND owner);
    // Dispatches messages until EndDialog; returns the result.
    int RunModalLoop();
    void EndModalLoop(int result);

    int m_nModalResult = -1;
    BOOL m_bContinueModal = FALSE;
};

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    // captionId 0: the template's caption on the tab.
    explicit CPropertyPage(UINT templateId, UINT captionId = 0);
    explicit CPropertyPage(LPCSTR templateName, UINT captionId = 0);

    // Marks the page changed (enables the sheet's Apply) or unchanged.
    void SetModified(BOOL changed = TRUE);

    // The sheet's events. OnSetActive: true lets the page show; every
    // activation but the first moves the variables into the controls.
    // OnKillActive: false keeps the page. OnApply: false keeps the sheet
    // open on this page.
    virtual BOOL OnSetActive();
    virtual BOOL OnKillActive();
    virtual BOOL OnApply();
    virtual void OnReset();
    virtual BOOL OnQueryCancel();
    // Pages do not end the sheet.
    void OnOK() override;
    void OnCancel() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    // The sheet handles the keys of its pages (Tab runs over the pages'
    // controls and the sheet's buttons alike).
    BOOL PreTranslateMessage(MSG* message) override;

    PROPSHEETPAGEA m_psp;

protected:
    BOOL m_bFirstSetActive = TRUE;

private:
    void InitPage(LPCSTR templateName, UINT captionId);
    static UINT CALLBACK PageCallback(HWND window, UINT message, LPPROPSHEETPAGEA page);
    static INT_PTR CALLBACK PageDlgProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    // parent null: the application's main window; selectPage: the page
    // shown first.
    explicit CPropertySheet(UINT captionId, CWnd* parent = nullptr, UINT selectPage = 0);
    explicit CPropertySheet(LPCSTR caption, CWnd* parent = nullptr, UINT selectPage = 0);

    // The sheet keeps the pages; the caller owns them and keeps them alive.
    void AddPage(CPropertyPage* page);
    int GetPageCount() const;
    CPropertyPage* GetPage(int index) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    BOOL SetActivePage(int index);
    BOOL SetActivePage(CPropertyPage* page);

    // Runs the sheet modally, centred on its owner; IDOK when it was closed with OK, IDCANCEL
    // otherwise, -1 when it could not be made.
    virtual INT_PTR DoModal();
    // Modeless.
    using CWnd::Create;
    BOOL Create(CWnd* parent = nullptr);
    BOOL PreTranslateMessage(MSG* message) override;

    PROPSHEETHEADERA m_psh;

private:
    void InitSheet(LPCSTR caption, CWnd* parent, UINT selectPage);
    // Makes the sheet window; false when it failed.
    BOOL CreateSheet(HWND owner, DWORD flags);

    CWnd* m_pParentWnd;
    std::vector<CPropertyPage*> m_pages;
    std::vector<PROPSHEETPAGEA> m_pageRecords;
};

#endif
