// PROPPAGE: the base of every property page of the system. It carries the
// dialog base's handler list and help-id map and runs the handlers from the
// sheet's events: Reset and Load when the page is made, Reset on every
// activation, Validate when the page is left, Validate then Store on Apply.
#ifndef GUI_PROPPAGE_H
#define GUI_PROPPAGE_H

#include "gui/dlghandler.h"
#include "gui/helpidmap.h"
#include "mfc/afxdlgs.h"

class PROPPAGE : public CPropertyPage {
    DECLARE_DYNAMIC(PROPPAGE)
public:
    // helpId -1: the page has no help.
    PROPPAGE(UINT templateId, UINT captionId, int helpId);
    ~PROPPAGE() override;

    // The page's control id, else the same id in the sheet around it; null
    // when neither has one.
    CWnd* GetItemOrSheetItem(int id) const;
    DLGHANDLERLIST& GetHandlerList() { return m_handlers; }

    virtual int GetHelpId() const { return m_pageHelpId; }
    virtual BOOL OnHelpInfo(HELPINFO* info);
    virtual void OnHelpMessage(CWnd* window, CPoint point);
    // Fills the help-id map; the default gives the page its help id only.
    virtual void SetHelpIds();

    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL OnApply() override;
    void OnReset() override;
    BOOL PreTranslateMessage(MSG* message) override;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    DECLARE_MESSAGE_MAP()

    HELPIDMAP m_helpIds;
    DLGHANDLERLIST m_handlers;
    int m_pageHelpId;
};

#endif
