// IWSDLG: the base of every dialog of the system. Its controls and the
// caller's variables are exchanged by the data handlers of its handler list
// (Reset and Load at start, Enable on every command, Validate then Store on
// OK); it gives context help through its help-id map and passes owner-draw
// messages on to the control concerned.
#ifndef GUI_IWSDLG_H
#define GUI_IWSDLG_H

#include "foundation/str.h"
#include "gui/dlghandler.h"
#include "gui/helpidmap.h"
#include "mfc/afxdlgs.h"

class IWSDLG : public CDialog {
    DECLARE_DYNAMIC(IWSDLG)
public:
    // parent null: the application's main window. A non-empty title
    // replaces the template's caption; helpId -1: the dialog has no help.
    IWSDLG(CWnd* parent, UINT templateId, LPCSTR title, int helpId);
    IWSDLG(CWnd* parent, LPCSTR templateName, LPCSTR title, int helpId);
    // No template, no title, no help.
    IWSDLG();
    ~IWSDLG() override;

    // Runs the dialog; true when it ended with OK.
    bool IsModalOK();
    void EnableControl(int id, bool enable);
    // The control's text; a drop-down list's selected item; "" when missing.
    void GetControlText(int id, STR& text);
    // The dialog owns every handler added here.
    DLGHANDLERLIST& GetHandlerList() { return m_handlers; }

    // The font the template gave the dialog.
    HFONT GetFont() const { return m_font; }
    // Dialog units into pixels with the dialog font's metrics.
    int DialogUnitsToPixels(int units, bool horizontal) const;
    void CheckButton(int id, bool checked);
    // True for any state but unchecked.
    bool IsButtonChecked(int id);
    // Copies bitmap stretched over target's client area (target is a
    // window inside this one).
    void DrawBitmapStretched(CWnd* target, HBITMAP bitmap);

    // After every handler accepted and stored on OK: false keeps the dialog open.
    virtual bool ConfirmOk(LPARAM lParam, int notifyCode);
    // Right click: pop-up help for the control under the mouse.
    virtual void OnHelpMessage(CWnd* window, CPoint point);
    virtual BOOL OnHelpInfo(HELPINFO* info);
    // Fills the help-id map; the default gives the dialog its help id and
    // the controls the default table.
    virtual void SetHelpIds();

    BOOL OnInitDialog() override;
    void OnSetFont(HFONT font) override;
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    LRESULT ForwardDrawItem(WPARAM wParam, LPARAM lParam);
    LRESULT ForwardMeasureItem(WPARAM wParam, LPARAM lParam);
    LRESULT ForwardCompareItem(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    DLGHANDLERLIST m_handlers;
    HFONT m_font = nullptr;
    STR m_title;
    int m_averageCharWidth = 0;
    int m_lineHeight = 0;
    int m_dialogHelpId = -1;
    HELPIDMAP m_helpIds;

private:
    void MeasureFont();
    void ShowHelpButtons();
};

// An owner-draw message (WM_DRAWITEM, WM_MEASUREITEM, WM_COMPAREITEM) sent on
// to the descendant of parent whose control id it names; 1 when there is none.
LRESULT ForwardOwnerDraw(const CWnd& parent, UINT message, WPARAM wParam, LPARAM lParam);

// The check behind a text field of MFC's data exchange: while saving, a
// text shorter than minimum warns as STRHANDLER does and fails the exchange.
void CheckMinimumLength(CDataExchange* dx, int id, const STR& text, int minimum);

#endif
