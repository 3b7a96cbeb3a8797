// StaticLink: the system's one door to the hyperlink label. It turns a static
// text of a dialog into a link that opens a target when clicked.
#ifndef GUI_STATICLINK_H
#define GUI_STATICLINK_H

#include "mfc/afxwin.h"

#include <windows.h>

#include <memory>

class COXStaticHyperLink;

class StaticLink {
public:
    StaticLink();
    ~StaticLink();
    StaticLink(const StaticLink&) = delete;
    StaticLink& operator=(const StaticLink&) = delete;

    // The cursor shown over the link, not owned; (HCURSOR)-1: the link's own.
    void SetLinkCursor(HCURSOR cursor);
    // With a target: a click opens it (web and mail targets only). Without:
    // the link keeps opening (its own text) when it had an action, else a
    // click does nothing.
    void SetURL(LPCSTR target);
    // Takes over the static control id of dialog; false when there is none.
    bool SubclassDlgItem(UINT id, CWnd* dialog);

private:
    std::unique_ptr<COXStaticHyperLink> m_control;
};

#endif
