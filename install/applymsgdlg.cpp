#include "install/applymsgdlg.h"

#include "foundation/app.h"
#include "foundation/dll.h"
#include "foundation/resstr.h"
#include "gui/iwsdib.h"
#include "install/dlgicons.h"
#include "install/resids.h"
#include "mfc/afxhandles.h"

#include <commctrl.h>

#include <algorithm>

namespace {

const UINT g_drawn = ApplyMsgDrawnMessage();

// Dialog units between the parts and around them.
const int MARGIN_UNITS = 7;
const int GAP_UNITS = 5;

// The rectangle of child in its parent's client area.
RECT ChildRect(HWND parent, HWND child)
{
    RECT rect;
    ::GetWindowRect(child, &rect);
    ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

int Width(const RECT& rect) { return rect.right - rect.left; }
int Height(const RECT& rect) { return rect.bottom - rect.top; }

void MoveTo(RECT& rect, int x, int y)
{
    OffsetRect(&rect, x - rect.left, y - rect.top);
}

} // namespace

UINT ApplyMsgDrawnMessage()
{
    static const UINT message = RegisterWindowMessageA("The APPLYMSGDLG Has Been Drawn");
    return message;
}

BEGIN_MESSAGE_MAP(APPLYMSGDLG, CDialog)
    ON_REGISTERED_MESSAGE(g_drawn, OnDrawn)
END_MESSAGE_MAP()

APPLYMSGDLG::APPLYMSGDLG(const STAGEMESSAGE& message) : CDialog("APPLYMSG", CWnd::FromHandle(message.owner)),
    m_message(message)
{
    // The template holds an animation control.
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_ANIMATE_CLASS};
    InitCommonControlsEx(&classes);
}

bool APPLYMSGDLG::CreateModeless()
{
    m_modeless = true;
    return Create("APPLYMSG", CWnd::FromHandle(m_message.owner)) != FALSE;
}

BOOL APPLYMSGDLG::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (APP* app = GetApp())
        SetWindowText(app->GetName());
    SetInstallDialogIcons(m_hWnd);
    ::SetDlgItemTextA(m_hWnd, IDC_APPLYMSG_TEXT, m_message.text);
    SetUpButtons();
    SetUpPicture();
    SetUpAnimation();
    int width = 0;
    int height = 0;
    for (const APPLYMSGDLGCTRL& control : Layout(width, height)) {
        HWND window = ::GetDlgItem(m_hWnd, control.id);
        ::MoveWindow(window, control.rect.left, control.rect.top, Width(control.rect), Height(control.rect), FALSE);
        ::ShowWindow(window, control.visible ? SW_SHOW : SW_HIDE);
    }
    PlaceWindow(width, height);
    if (m_message.showAnimation)
        m_animation.Play(0, 0xFFFF, UINT(-1));
    if (m_modeless)
        ShowWindow(SW_SHOW);
    PostMessage(g_drawn, 0, 0);
    return TRUE;
}

void APPLYMSGDLG::SetUpButtons()
{
    if (m_message.kind == MESSAGE_ASK) {
        ::SetDlgItemTextA(m_hWnd, IDOK, ARESSTR(IDS_APPLYMSG_YES));
        ::SetDlgItemTextA(m_hWnd, IDCANCEL, ARESSTR(IDS_APPLYMSG_NO));
    }
    if (!ShowsCancel())
        ::EnableMenuItem(::GetSystemMenu(m_hWnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
}

void APPLYMSGDLG::SetUpPicture()
{
    if (!m_picture.SubclassDlgItem(IDC_APPLYMSG_BITMAP, this) || !m_message.showBitmap)
        return;
    if (m_message.bitmap)
        m_picture.SetBitmap(m_message.bitmap.get());
    else if (!m_picture.LoadBitmap(IDB_APPLYMSG_PICTURE))
        m_message.showBitmap = false;
}

void APPLYMSGDLG::SetUpAnimation()
{
    if (!m_animation.SubclassDlgItem(IDC_APPLYMSG_ANIMATION, this) || !m_message.showAnimation)
        return;
    if (!m_animation.Open(IDR_APPLYMSG_ANIMATION))
        m_message.showAnimation = false;
}

int APPLYMSGDLG::MeasureTextHeight(int width)
{
    RECT rect = {0, 0, width, 0};
    const CClientDCHandle dc(m_hWnd);
    const CSelectedObject font(dc.Get(), GetFont());
    ::DrawTextA(dc.Get(), m_message.text.IsEmpty() ? " " : LPCSTR(m_message.text), -1, &rect,
                DT_CALCRECT | DT_CENTER | DT_WORDBREAK | DT_NOPREFIX);
    return Height(rect);
}

// Top to bottom: picture (its own size), text (as high as it wraps),
// animation, buttons; a hidden part gives its height back. The dialog is as
// wide as the template or the picture needs; when it grows, the text
// widens, the picture and the animation stay centred and the buttons move by
// half the growth.
APPLYMSGDLGCTRLARR APPLYMSGDLG::Layout(int& width, int& height)
{
    RECT units = {MARGIN_UNITS, GAP_UNITS, 0, 0};
    MapDialogRect(m_hWnd, &units);
    const int margin = units.left;
    const int gap = units.top;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    const int templateWidth = Width(client);

    // The five controls; add gives out pointers into the list.
    APPLYMSGDLGCTRLARR controls;
    controls.reserve(5);
    const auto add = [&](int id, int horizontal, bool visible) {
        controls.push_back({id, ChildRect(m_hWnd, ::GetDlgItem(m_hWnd, id)), horizontal, visible});
        return &controls.back().rect;
    };
    RECT picture;
    m_picture.GetBitmapRect(picture);
    RECT* pictureRect = add(IDC_APPLYMSG_BITMAP, LAYOUT_CENTRE, m_message.showBitmap);
    pictureRect->right = pictureRect->left + Width(picture);
    pictureRect->bottom = pictureRect->top + Height(picture);
    width = std::max(templateWidth, Width(picture) + 2 * margin);
    const int growth = width - templateWidth;
    RECT* textRect = add(IDC_APPLYMSG_TEXT, LAYOUT_STRETCH, m_message.showText);
    textRect->bottom = textRect->top + MeasureTextHeight(width - 2 * margin);
    add(IDC_APPLYMSG_ANIMATION, LAYOUT_CENTRE, m_message.showAnimation);
    RECT* ok = add(IDOK, LAYOUT_HALF_GROWTH, m_message.kind == MESSAGE_ASK || m_message.kind == MESSAGE_TELL);
    RECT* cancel = add(IDCANCEL, LAYOUT_HALF_GROWTH, ShowsCancel());
    // A single button is centred in the template's width.
    if (m_message.kind == MESSAGE_TELL)
        MoveTo(*ok, (templateWidth - Width(*ok)) / 2, ok->top);
    if (m_message.kind == MESSAGE_DURING_CANCEL)
        MoveTo(*cancel, (templateWidth - Width(*cancel)) / 2, cancel->top);

    int y = margin;
    int buttonsHeight = 0;
    for (APPLYMSGDLGCTRL& control : controls) {
        RECT& rect = control.rect;
        if (control.horizontal == LAYOUT_STRETCH)
            rect = {margin, rect.top, width - margin, rect.bottom};
        else if (control.horizontal == LAYOUT_CENTRE)
            MoveTo(rect, (width - Width(rect)) / 2, rect.top);
        else
            OffsetRect(&rect, growth / 2, 0);
        if (!control.visible)
            continue;
        if (control.id == IDOK || control.id == IDCANCEL) {
            buttonsHeight = std::max(buttonsHeight, Height(rect));
            continue;
        }
        MoveTo(rect, rect.left, y);
        y = rect.bottom + gap;
    }
    for (APPLYMSGDLGCTRL& control : controls)
        if (control.id == IDOK || control.id == IDCANCEL)
            MoveTo(control.rect, control.rect.left, y);
    height = buttonsHeight ? y + buttonsHeight + margin : y - gap + margin;
    return controls;
}

// Centred on the desktop's work area; a dialog larger than it overflows it
// evenly on both sides of that axis.
void APPLYMSGDLG::PlaceWindow(int clientWidth, int clientHeight)
{
    RECT frame = {0, 0, clientWidth, clientHeight};
    ::AdjustWindowRectEx(&frame, DWORD(::GetWindowLongA(m_hWnd, GWL_STYLE)), FALSE,
                         DWORD(::GetWindowLongA(m_hWnd, GWL_EXSTYLE)));
    RECT desktop;
    if (!::SystemParametersInfoA(SPI_GETWORKAREA, 0, &desktop, 0))
        ::GetWindowRect(::GetDesktopWindow(), &desktop);
    const int x = desktop.left + (Width(desktop) - Width(frame)) / 2;
    const int y = desktop.top + (Height(desktop) - Height(frame)) / 2;
    ::SetWindowPos(m_hWnd, nullptr, x, y, Width(frame), Height(frame), SWP_NOZORDER | SWP_NOACTIVATE);
}

void APPLYMSGDLG::OnOK()
{
    // Enter in a message without OK does nothing.
    if (m_message.kind != MESSAGE_ASK && m_message.kind != MESSAGE_TELL)
        return;
    EndDialog(IDOK);
}

void APPLYMSGDLG::OnCancel()
{
    // Escape and the greyed Close do nothing without a Cancel button.
    if (!ShowsCancel())
        return;
    m_cancelPressed = true;
    if (!m_modeless) {
        EndDialog(IDCANCEL);
        return;
    }
    // The install stops at its next step and then closes the message.
    ::EnableWindow(::GetDlgItem(m_hWnd, IDCANCEL), FALSE);
}

LRESULT APPLYMSGDLG::OnDrawn(WPARAM, LPARAM)
{
    FlashDialogWindow(m_hWnd);
    return 0;
}
