/*
 * Runs a dialog whose fields are moved by handler objects. Start-up measures the font, resets and
 * loads the handlers, then fills the help map and applies it to the controls. OK passes through
 * validation, storing and ConfirmOk before the base class may close the dialog, while other
 * commands let the handlers enable or disable controls first. Help requests go to the help map and
 * owner-draw messages back to the control they name.
 */
#include "gui/iwsdlg.h"

#include "foundation/resstr.h"
#include "gui/dlgcontrols.h"
#include "gui/resids.h"
#include "mfc/afxhandles.h"

IMPLEMENT_DYNAMIC(IWSDLG, CDialog)

BEGIN_MESSAGE_MAP(IWSDLG, CDialog)
    ON_WM_HELPINFO()
    AFX_MSGMAP_THUNK(WM_CONTEXTMENU, 0, 0, 0, nullptr,
                     target->OnHelpMessage(CWnd::FromHandle(reinterpret_cast<HWND>(call.wParam)), CPoint(call.lParam)))
    ON_MESSAGE(WM_DRAWITEM, ForwardDrawItem)
    ON_MESSAGE(WM_MEASUREITEM, ForwardMeasureItem)
    ON_MESSAGE(WM_COMPAREITEM, ForwardCompareItem)
END_MESSAGE_MAP()

IWSDLG::IWSDLG(CWnd* parent, UINT templateId, LPCSTR title, int helpId)
    : CDialog(templateId, parent), m_title(title), m_dialogHelpId(helpId), m_helpIds(this)
{
}

IWSDLG::IWSDLG(CWnd* parent, LPCSTR templateName, LPCSTR title, int helpId)
    : CDialog(templateName, parent), m_title(title), m_dialogHelpId(helpId), m_helpIds(this)
{
}

IWSDLG::IWSDLG() : m_helpIds(this) {}

IWSDLG::~IWSDLG() = default;

bool IWSDLG::IsModalOK() { return DoModal() == IDOK; }

void IWSDLG::EnableControl(int id, bool enable) { EnableDialogControl(*this, id, enable); }

void IWSDLG::GetControlText(int id, STR& text) { GetDialogControlText(*this, id, text); }

int IWSDLG::DialogUnitsToPixels(int units, bool horizontal) const
{
    // Only the low 16 bits of units count. A horizontal unit is a quarter of the character width,
    // a vertical one an eighth of the line height: at a width of 6, 8 units give 8 * 6 / 4 = 12
    // pixels. Until MeasureFont has run both metrics are 0, and so is the result.
    const unsigned value = static_cast<WORD>(units);
    return horizontal ? static_cast<int>(value * m_averageCharWidth / 4) : static_cast<int>(value * m_lineHeight / 8);
}

void IWSDLG::CheckButton(int id, bool checked) { CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED); }

bool IWSDLG::IsButtonChecked(int id) { return IsDialogButtonChecked(*this, id); }

void IWSDLG::DrawBitmapStretched(CWnd* target, HBITMAP bitmap)
{
    BITMAP info;
    if (!target || !bitmap || !GetObjectA(bitmap, sizeof info, &info))
        return;
    // The order of these three matters: they are destroyed in reverse, the selection before the
    // memory context it was made on.
    const CClientDCHandle dc(m_hWnd);
    const CMemoryDCHandle memory(dc.Get());
    const CSelectedObject selected(memory.Get(), bitmap);
    CRect area;
    // The drawing uses this dialog's device context, so target's rectangle goes through screen
    // coordinates into the dialog's own.
    target->GetClientRect(&area);
    target->ClientToScreen(&area);
    ScreenToClient(&area);
    StretchBlt(dc.Get(), area.left, area.top, area.Width(), area.Height(), memory.Get(), 0, 0, info.bmWidth,
               info.bmHeight, SRCCOPY);
}

bool IWSDLG::ConfirmOk(LPARAM, int) { return true; }

void IWSDLG::OnSetFont(HFONT font)
{
    // The first font given stays; later calls change nothing.
    if (!m_font)
        m_font = font;
}

void IWSDLG::MeasureFont()
{
    if (!m_hWnd)
        return;
    const CClientDCHandle dc(m_hWnd);
    if (!dc.Get())
        return;
    // A fresh device context holds the system font, so without this selection the metrics would
    // describe the wrong font.
    const CSelectedObject font(dc.Get(), m_font);
    TEXTMETRICA metrics;
    if (GetTextMetricsA(dc.Get(), &metrics)) {
        m_averageCharWidth = metrics.tmAveCharWidth + metrics.tmOverhang;
        m_lineHeight = metrics.tmHeight + metrics.tmExternalLeading;
    }
}

void IWSDLG::SetHelpIds()
{
    SetWindowContextHelpId(static_cast<DWORD>(m_dialogHelpId));
    m_helpIds.AddTable(DEFAULT_DIALOG_HELP_IDS);
}

void IWSDLG::ShowHelpButtons()
{
    // A template may carry either id, both or neither; a missing button is skipped.
    for (int id : {static_cast<int>(ID_HELP), static_cast<int>(IDHELP)}) {
        HWND button = ::GetDlgItem(m_hWnd, id);
        if (button)
            ::ShowWindow(button, m_dialogHelpId != -1 ? SW_SHOW : SW_HIDE);
    }
}

BOOL IWSDLG::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_title.IsEmpty())
        SetWindowText(m_title);
    MeasureFont();
    m_handlers.ResetAll();
    m_handlers.LoadAll(*this);
    // SetHelpIds must fill the map before ApplyToControls uses it.
    SetHelpIds();
    m_helpIds.ApplyToControls();
    ShowHelpButtons();
    return TRUE;
}

BOOL IWSDLG::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == IDOK) {
        // A refusing handler has warned and focused its control already.
        if (!m_handlers.ValidateAll(*this))
            return TRUE;
        // Storing comes before ConfirmOk, so an override can already read the new values in the
        // caller's variables. If it refuses, the dialog stays open but the stored values are not
        // taken back.
        m_handlers.StoreAll();
        if (!ConfirmOk(lParam, HIWORD(wParam)))
            return TRUE;
        return CDialog::OnCommand(wParam, lParam);
    }
    if (id == IDHELP || id == ID_HELP) {
        const DWORD helpId = GetWindowContextHelpId();
        if (helpId == static_cast<DWORD>(-1))
            return CDialog::OnCommand(wParam, lParam);
        ShowAppHelp(m_hWnd, HELP_CONTEXT, helpId);
        return TRUE;
    }
    // The handlers adjust the controls before the base class dispatches the command, so a
    // message-map handler for the same command runs after them and has the last word.
    m_handlers.EnableAll(*this, id);
    return CDialog::OnCommand(wParam, lParam);
}

BOOL IWSDLG::PreTranslateMessage(MSG* message)
{
    // This comes before the base class, which may consume the message as dialog keyboard input.
    m_helpIds.TrackF1(message);
    return CDialog::PreTranslateMessage(message);
}

BOOL IWSDLG::OnHelpInfo(HELPINFO* info)
{
    if (m_helpIds.OnHelpInfo(info, m_dialogHelpId))
        return TRUE;
    return CWnd::OnHelpInfo(info);
}

void IWSDLG::OnHelpMessage(CWnd* window, CPoint point) { m_helpIds.OnHelpMessage(window, point); }

LRESULT ForwardOwnerDraw(const CWnd& parent, UINT message, WPARAM wParam, LPARAM lParam)
{
    UINT id = 0;
    if (message == WM_DRAWITEM)
        id = reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlID;
    else if (message == WM_MEASUREITEM)
        id = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)->CtlID;
    else if (message == WM_COMPAREITEM)
        id = reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->CtlID;
    // The search also enters nested child windows. SendMessage returns only after the control has
    // answered, so the structure behind lParam stays valid throughout.
    CWnd* control = parent.GetDescendantWindow(static_cast<int>(id));
    return control ? control->SendMessage(message, wParam, lParam) : 1;
}

LRESULT IWSDLG::ForwardDrawItem(WPARAM wParam, LPARAM lParam)
{
    return ForwardOwnerDraw(*this, WM_DRAWITEM, wParam, lParam);
}

LRESULT IWSDLG::ForwardMeasureItem(WPARAM wParam, LPARAM lParam)
{
    return ForwardOwnerDraw(*this, WM_MEASUREITEM, wParam, lParam);
}

LRESULT IWSDLG::ForwardCompareItem(WPARAM wParam, LPARAM lParam)
{
    return ForwardOwnerDraw(*this, WM_COMPAREITEM, wParam, lParam);
}

void CheckMinimumLength(CDataExchange* dx, int id, const STR& text, int minimum)
{
    // A minimum of 0 or less switches the check off. With a minimum of 3, "ab" warns and "abc"
    // passes.
    if (!dx->m_bSaveAndValidate || minimum <= 0 || text.GetLength() >= minimum)
        return;
    // Naming the control first lets Fail put the focus back on it. Fail throws, so it has to come
    // last, after the warning.
    dx->PrepareEditCtrl(id);
    WarnDialogUser(*dx->m_pDlgWnd, FormatResStr(minimum == 1 ? IDS_MIN_ONE_CHARACTER : IDS_MIN_CHARACTERS, minimum));
    dx->Fail();
}
