// COXStaticHyperLink: a static text control turned into a link. It draws its
// text underlined in the link colour, shows the link cursor over itself and,
// when clicked, opens its target (or, without one, its own text) with the
// shell. Only web and mail targets (http:, https:, mailto:) are ever opened:
// link targets can come from packages, and a program or file named there
// must not be started by a click.
#ifndef HYPERLINK_HYPERLINK_H
#define HYPERLINK_HYPERLINK_H

#include <windows.h>

#include <string>

// Opens target with verb, as ShellExecuteA does; tests put in their own.
typedef void (*LINKOPENER)(HWND window, LPCSTR verb, LPCSTR target, LPCSTR parameters,
                           LPCSTR folder, int show);

// The opener every link uses from then on; null puts ShellExecuteA back.
// Returns the previous one, null for ShellExecuteA.
LINKOPENER SetLinkOpener(LINKOPENER opener);

// True for a target a link may open: one that begins with "http:", "https:"
// or "mailto:", in any case.
bool IsOpenableLinkTarget(LPCSTR target);

class COXStaticHyperLink {
public:
    // What a click does.
    enum ACTION { ACTION_NONE = 0, ACTION_OPEN = 2 };

    COXStaticHyperLink() = default;
    // Gives the control back to its own window procedure.
    ~COXStaticHyperLink();
    COXStaticHyperLink(const COXStaticHyperLink&) = delete;
    COXStaticHyperLink& operator=(const COXStaticHyperLink&) = delete;

    // Takes over the static control id of dialog; false when there is none or
    // this object already has one.
    bool SubclassDlgItem(UINT id, HWND dialog);
    HWND GetSafeHwnd() const { return m_window; }

    // action with its target (null: the control's text), parameters, folder
    // and show command.
    void SetAction(ACTION action, LPCSTR target, LPCSTR parameters, LPCSTR folder, int show);
    bool HasAction() const { return m_action != ACTION_NONE; }
    // The cursor over the link, not owned; null: the system's hand.
    void SetLinkCursor(HCURSOR cursor) { m_cursor = cursor; }
    // Redraws the control.
    void Refresh();
    // What a click does: opens the target when the action is open and the
    // target may be opened. True when it was handed to the opener.
    bool Follow();

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Handle(UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void Unsubclass();

    HWND m_window = nullptr;
    WNDPROC m_previousProc = nullptr;
    ACTION m_action = ACTION_OPEN;
    std::string m_target;
    std::string m_parameters;
    std::string m_folder;
    int m_show = SW_SHOWNORMAL;
    HCURSOR m_cursor = nullptr;
    bool m_pressed = false;
    // The control had no SS_NOTIFY of its own; it loses it again when given back.
    bool m_addedNotify = false;
};

#endif
