// HELPIDMAP: the context help of one dialog or property page. It maps the
// window's control ids to help ids, gives each control its id, and answers
// F1 (help on the window), Shift+F1 and the caption's help button (pop-up
// help on a control) and a right click (pop-up help on the control under
// the mouse). Help goes through the application object.
#ifndef GUI_HELPIDMAP_H
#define GUI_HELPIDMAP_H

#include "mfc/afxwin.h"

#include <map>

// One entry of a help table; a table ends with control id 0.
struct HELPIDPAIR {
    int controlId;
    int helpId;
};

class HELPIDMAP {
public:
    explicit HELPIDMAP(CWnd* window) : m_window(window) {}

    // Enters the pairs of table up to its end mark; an id already in the
    // map keeps its help id.
    void AddTable(const HELPIDPAIR* table);
    // Each entry becomes its control's context help id; missing controls are skipped.
    void ApplyToControls() const;
    // Notes F1 pressed without Shift, which asks for help on the window
    // rather than on a control. Never consumes the message.
    void TrackF1(const MSG* message);

    // WM_HELP: true when it was handled. windowHelpId is the dialog's or
    // page's own help id (-1 for none).
    bool OnHelpInfo(const HELPINFO* info, int windowHelpId);
    // WM_CONTEXTMENU on window at point (screen; -1, -1 for the menu key):
    // pop-up help for the control concerned, silently nothing when it has
    // none.
    void OnHelpMessage(CWnd* window, CPoint point);

    int GetHelpId(int controlId) const;   // -1 when absent
    size_t GetCount() const { return m_ids.size(); }

private:
    bool ShowWindowHelp(int windowHelpId);
    // The child of the window with the smallest window rectangle that holds point.
    HWND FindChildAt(CPoint point) const;

    CWnd* m_window;
    std::map<int, int> m_ids;
    bool m_f1Pressed = false;
};

// The help table every dialog starts from: OK, Cancel and the two help buttons.
extern const HELPIDPAIR DEFAULT_DIALOG_HELP_IDS[];

#endif
