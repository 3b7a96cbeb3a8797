/*
 * Turns a static control in a dialog into a clickable link by putting its own window procedure in
 * front of the control's. Messages reach the object through a window property holding its address,
 * so the object must stay in place while attached. It paints the underlined text itself and treats
 * a press and release inside the control as a click, which hands an accepted target to a
 * replaceable opener. Attaching comes first; detaching happens on request, on destruction of the
 * object or when the window dies.
 */
#include "hyperlink/hyperlink.h"

#include "mfc/afxhandles.h"

#include <shellapi.h>

#include <cstring>

namespace {

// The control's window property that leads its window procedure to the object.
const char LINK_PROPERTY[] = "HyperLinkObject";
const COLORREF LINK_COLOUR = RGB(0, 0, 255);

void ShellOpen(HWND window, LPCSTR verb, LPCSTR target, LPCSTR parameters, LPCSTR folder, int show)
{
    ShellExecuteA(window, verb, target, parameters, folder, show);
}

// Shared by all links; null selects ShellOpen.
LINKOPENER g_opener = nullptr;

LPCSTR NullWhenEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The text is measured no further than the prefix, so "http:" matches the start of a long target,
// while "ht" compares two characters with five and fails. The invariant locale keeps the user's
// language out of the result.
bool StartsWithNoCase(LPCSTR text, LPCSTR prefix)
{
    size_t length = std::strlen(prefix);
    return CompareStringA(LOCALE_INVARIANT, NORM_IGNORECASE, text,
                          static_cast<int>(strnlen(text, length)), prefix,
                          static_cast<int>(length)) == CSTR_EQUAL;
}

std::string WindowText(HWND window)
{
    int length = GetWindowTextLengthA(window);
    std::string text(length + 1, '\0');
    // The reported length can exceed the real one, so the string is cut to what was copied.
    text.resize(GetWindowTextA(window, &text[0], length + 1));
    return text;
}

}  // namespace

LINKOPENER SetLinkOpener(LINKOPENER opener)
{
    LINKOPENER previous = g_opener;
    g_opener = opener;
    return previous;
}

// Works as an allow list: "HTTP:" passes in any case, but a plain file path or a null target does
// not.
bool IsOpenableLinkTarget(LPCSTR target)
{
    if (!target)
        return false;
    for (LPCSTR scheme : {"http:", "https:", "mailto:"}) {
        if (StartsWithNoCase(target, scheme))
            return true;
    }
    return false;
}

COXStaticHyperLink::~COXStaticHyperLink() { Unsubclass(); }

bool COXStaticHyperLink::SubclassDlgItem(UINT id, HWND dialog)
{
    HWND window = GetDlgItem(dialog, static_cast<int>(id));
    if (!window || m_window)
        return false;
    // A static without SS_NOTIFY lets every click fall through to its parent.
    LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    // Remembered so that Unsubclass removes the style only if it was added here.
    m_addedNotify = !(style & SS_NOTIFY);
    SetWindowLongPtrA(window, GWL_STYLE, style | SS_NOTIFY);
    // The property and m_window must be set before the procedure is swapped, as WindowProc needs
    // them from its first message.
    SetPropA(window, LINK_PROPERTY, this);
    m_window = window;
    m_previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc)));
    Refresh();
    return true;
}

void COXStaticHyperLink::Unsubclass()
{
    if (!m_window)
        return;
    if (IsWindow(m_window)) {
        // The old procedure returns before the property goes, so WindowProc is not left without
        // its object.
        SetWindowLongPtrA(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
        RemovePropA(m_window, LINK_PROPERTY);
        LONG_PTR style = GetWindowLongPtrA(m_window, GWL_STYLE);
        if (m_addedNotify)
            SetWindowLongPtrA(m_window, GWL_STYLE, style & ~static_cast<LONG_PTR>(SS_NOTIFY));
    }
    m_window = nullptr;
}

void COXStaticHyperLink::SetAction(ACTION action, LPCSTR target, LPCSTR parameters, LPCSTR folder,
                                   int show)
{
    m_action = action;
    m_target = target ? target : "";
    m_parameters = parameters ? parameters : "";
    m_folder = folder ? folder : "";
    m_show = show;
}

void COXStaticHyperLink::Refresh()
{
    if (m_window)
        InvalidateRect(m_window, nullptr, TRUE);
}

// Without a target the control's own text is used, and it must pass the same scheme check. True
// means the opener was called, not that it succeeded.
bool COXStaticHyperLink::Follow()
{
    std::string target = m_target.empty() && m_window ? WindowText(m_window) : m_target;
    if (m_action != ACTION_OPEN || !IsOpenableLinkTarget(target.c_str()))
        return false;
    (g_opener ? g_opener : ShellOpen)(m_window, "open", target.c_str(), NullWhenEmpty(m_parameters),
                                      NullWhenEmpty(m_folder), m_show);
    return true;
}

void COXStaticHyperLink::Paint()
{
    const CPaintDCHandle paint(m_window);
    const HDC dc = paint.Get();
    RECT client;
    GetClientRect(m_window, &client);
    // The dialog paints the background of its statics.
    HBRUSH background = reinterpret_cast<HBRUSH>(SendMessageA(
        GetParent(m_window), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
        reinterpret_cast<LPARAM>(m_window)));
    FillRect(dc, &client, background ? background : GetSysColorBrush(COLOR_BTNFACE));

    HFONT font = reinterpret_cast<HFONT>(SendMessageA(m_window, WM_GETFONT, 0, 0));
    LOGFONTA logFont;
    if (!font || !GetObjectA(font, sizeof(logFont), &logFont))
        GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    logFont.lfUnderline = TRUE;
    const CFontHandle underlined(CreateFontIndirectA(&logFont));
    const CSelectedObject selected(dc, underlined.Get());
    // Set after WM_CTLCOLORSTATIC, whose handler may choose colours on the same device context.
    SetTextColor(dc, LINK_COLOUR);
    SetBkMode(dc, TRANSPARENT);

    LONG_PTR style = GetWindowLongPtrA(m_window, GWL_STYLE);
    UINT format = DT_WORDBREAK;
    // The type bits hold one number, not separate flags, so they are masked and compared whole.
    if ((style & SS_TYPEMASK) == SS_CENTER)
        format |= DT_CENTER;
    else if ((style & SS_TYPEMASK) == SS_RIGHT)
        format |= DT_RIGHT;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    std::string text = WindowText(m_window);
    DrawTextA(dc, text.c_str(), static_cast<int>(text.size()), &client, format);
}

LRESULT COXStaticHyperLink::Handle(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_SETCURSOR:
        SetCursor(m_cursor ? m_cursor : LoadCursorA(nullptr, IDC_HAND));
        return TRUE;
    case WM_LBUTTONDOWN:
        m_pressed = true;
        // Capture brings the release here even when the pointer has left the control.
        SetCapture(m_window);
        return 0;
    case WM_LBUTTONUP: {
        if (!m_pressed)
            return 0;
        m_pressed = false;
        ReleaseCapture();
        // Captured coordinates can be negative: a low word of 65531 becomes -5 through the cast.
        POINT point = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT client;
        GetClientRect(m_window, &client);
        if (PtInRect(&client, point))
            Follow();
        return 0;
    }
    case WM_PAINT:
        Paint();
        return 0;
    default:
        break;
    }
    // Copied first because Unsubclass clears m_window, and the old procedure must still receive
    // WM_NCDESTROY.
    HWND window = m_window;
    WNDPROC previous = m_previousProc;
    if (message == WM_NCDESTROY)
        Unsubclass();
    return CallWindowProcA(previous, window, message, wParam, lParam);
}

LRESULT CALLBACK COXStaticHyperLink::WindowProc(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam)
{
    COXStaticHyperLink* link = static_cast<COXStaticHyperLink*>(GetPropA(window, LINK_PROPERTY));
    if (!link)
        return DefWindowProcA(window, message, wParam, lParam);
    return link->Handle(message, wParam, lParam);
}
