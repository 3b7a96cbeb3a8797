// ABOUTDLG: the about box. The program's picture, its title and version, a
// notice of its maker and three links to the maker's web site, sales and
// support, on a white background.
#ifndef CHECKER_ABOUTDLG_H
#define CHECKER_ABOUTDLG_H

#include "gui/dibstatic.h"
#include "gui/handcursor.h"
#include "gui/iwsdlg.h"
#include "gui/staticlink.h"
#include "mfc/afxhandles.h"

class ABOUTDLG : public IWSDLG {
public:
    explicit ABOUTDLG(CWnd* parent);

    BOOL OnInitDialog() override;

    enum { LINK_COUNT = 3 };

protected:
    // Statics are drawn without a background of their own; the dialog's is white.
    LRESULT OnCtlColorStatic(WPARAM wParam, LPARAM lParam);
    LRESULT OnCtlColorDialog(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void ShowPicture();
    void MakeBoldFont();
    void MakeLinks();

    DIBSTATIC m_picture;
    StaticLink m_links[LINK_COUNT];
    HANDCURSOR m_handCursor;
    CFontHandle m_boldFont;
    HBRUSH m_nullBrush;
    HBRUSH m_whiteBrush;
};

// Shows the about box modally. owner may be null (the main window).
void ShowAboutBox(CWnd* owner);

#endif
