/*
 * Runs a status bar as a row of panes whose ids and widths sit in two parallel vectors.
 * SetIndicators fills both from an id list, LayoutPanes turns the widths into right edges for the
 * control, and only then are the texts set, because the control must have its parts before a text
 * can go into one. A change of size repeats the layout with the new client width. A width of 0
 * marks a pane that shares the room left over by the fixed ones.
 */
#include "mfc/afxbars.h"

#include "mfc/afxframe.h"
#include "mfc/afxhandles.h"

#include <algorithm>

namespace {

// Pane indexes thus end at 254, clear of 255, which the control uses for its simple-mode text.
const int MAX_PANES = 255;
// Room beside a fixed pane's text, and under and over the text line.
const int PANE_TEXT_MARGIN = 8;
const int EXTRA_HEIGHT = 3;

// The font the bar draws its texts in, selected into a screen DC of the bar
// for measuring; the DC is given back when the object ends.
class BARTEXTDC {
public:
    explicit BARTEXTDC(HWND bar) : m_dc(bar), m_font(m_dc.Get(), BarFont(bar)) {}

    HDC Get() const { return m_dc.Get(); }

private:
    static HGDIOBJ BarFont(HWND bar)
    {
        // WM_GETFONT answers null for a control that was given no font, so the stock font stands
        // in for measuring.
        const HGDIOBJ font = reinterpret_cast<HGDIOBJ>(::SendMessageA(bar, WM_GETFONT, 0, 0));
        return font ? font : ::GetStockObject(DEFAULT_GUI_FONT);
    }

    // Must stay declared before m_font: members are built in this order, and m_font's initializer
    // reads m_dc. Destruction runs in reverse, so m_font goes while the DC is still held.
    const CClientDCHandle m_dc;
    const CSelectedObject m_font;
};

} // namespace

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_WM_SIZE()
END_MESSAGE_MAP()

BOOL CStatusBar::Create(CWnd* parent, DWORD style, UINT id)
{
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);
    // The frame places and sizes its bars; the control must not. Controls
    // put in a pane (a progress bar) are not painted over.
    DWORD windowStyle = TakeBarStyle(style) | CCS_NOPARENTALIGN | CCS_NORESIZE | WS_CLIPCHILDREN;
    // The size grip appears only under a parent with a sizing border, where dragging it has an
    // effect.
    if (parent && (parent->GetStyle() & WS_THICKFRAME))
        windowStyle |= SBARS_SIZEGRIP;
    if (!CWnd::CreateEx(0, STATUSCLASSNAMEA, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    // A font of its own, so that its users measure texts as it draws them.
    SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // One stretching pane gives the bar a valid pane 0 before its user calls SetIndicators.
    const UINT stretching = ID_SEPARATOR;
    return SetIndicators(&stretching, 1);
}

BOOL CStatusBar::SetIndicators(const UINT* ids, int count)
{
    if (!m_hWnd || !ids || count < 1 || count > MAX_PANES)
        return FALSE;
    m_ids.assign(ids, ids + count);
    m_fixedWidths.assign(m_ids.size(), 0);
    std::vector<CString> texts(m_ids.size());
    for (size_t index = 0; index < m_ids.size(); ++index) {
        // A separator keeps width 0 and an empty text, which makes it a stretching pane in
        // LayoutPanes.
        if (m_ids[index] == ID_SEPARATOR)
            continue;
        texts[index].LoadString(m_ids[index]);
        // The margin also keeps a pane with a missing string fixed: its width is 0 + 8 = 8, not
        // the 0 that means stretching.
        m_fixedWidths[index] = TextWidth(texts[index]) + PANE_TEXT_MARGIN;
    }
    LayoutPanes();
    for (size_t index = 0; index < m_ids.size(); ++index)
        SetPaneText(static_cast<int>(index), texts[index]);
    return TRUE;
}

UINT CStatusBar::GetItemID(int index) const
{
    return index >= 0 && index < GetCount() ? m_ids[static_cast<size_t>(index)] : 0;
}

// The first match wins, so of several separators the leftmost is reported; -1 when no pane has the
// id.
int CStatusBar::CommandToIndex(UINT id) const
{
    const auto found = std::find(m_ids.begin(), m_ids.end(), id);
    return found == m_ids.end() ? -1 : static_cast<int>(found - m_ids.begin());
}

BOOL CStatusBar::SetPaneText(int index, LPCSTR text, BOOL)
{
    if (index < 0 || index >= GetCount())
        return FALSE;
    return static_cast<BOOL>(SendMessage(SB_SETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text ? text : "")));
}

CString CStatusBar::GetPaneText(int index) const
{
    CString text;
    GetPaneText(index, text);
    return text;
}

void CStatusBar::GetPaneText(int index, CString& text) const
{
    text = "";
    if (index < 0 || index >= GetCount())
        return;
    // The low word is the length; the high word tells how the text is drawn and must be cut off.
    const int length = LOWORD(SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(index)));
    SendMessage(SB_GETTEXTA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.GetBuffer(length)));
    text.ReleaseBuffer();
}

void CStatusBar::GetItemRect(int index, LPRECT rect) const
{
    if (index < 0 || index >= GetCount() || !SendMessage(SB_GETRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)))
        ::SetRectEmpty(rect);
}

// Adds one text line to the base height, with the vertical border counted above and below. Text 13
// high and a border of 2 add 13 + 2 * 2 + 3 = 20.
CSize CStatusBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CSize size = CControlBar::CalcFixedLayout(stretch, horz);
    TEXTMETRICA metrics = {};
    ::GetTextMetricsA(BARTEXTDC(m_hWnd).Get(), &metrics);
    int borders[3] = {0, 0, 0};
    SendMessage(SB_GETBORDERS, 0, reinterpret_cast<LPARAM>(borders));
    size.cy += metrics.tmHeight + 2 * borders[1] + EXTRA_HEIGHT;
    return size;
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd*, BOOL) {}

void CStatusBar::OnSize(UINT, int, int)
{
    // The control handles its new size first; the parts are then computed from the resulting
    // client area.
    Default();
    LayoutPanes();
}

void CStatusBar::LayoutPanes()
{
    // WM_SIZE can arrive during creation, before SetIndicators has run, and rightEdges.back()
    // below needs at least one pane.
    if (m_ids.empty())
        return;
    CRect client;
    GetClientRect(client);
    int fixed = 0;
    int stretching = 0;
    for (int width : m_fixedWidths) {
        fixed += width;
        stretching += width == 0 ? 1 : 0;
    }
    // A client 400 wide with fixed panes of 60 and 40 and two stretching ones gives each of these
    // 300 / 2 = 150. Fixed panes wider than the bar leave a share of 0, not a negative one. What
    // the division drops falls to the last pane.
    const int share = stretching ? std::max(0, client.Width() - fixed) / stretching : 0;
    std::vector<int> rightEdges;
    int right = 0;
    for (int width : m_fixedWidths) {
        right += width ? width : share;
        rightEdges.push_back(right);
    }
    rightEdges.back() = -1;   // the last pane runs to the bar's end
    SendMessage(SB_SETPARTS, rightEdges.size(), reinterpret_cast<LPARAM>(rightEdges.data()));
}

int CStatusBar::TextWidth(const CString& text) const
{
    SIZE extent = {0, 0};
    ::GetTextExtentPoint32A(BARTEXTDC(m_hWnd).Get(), text, text.GetLength(), &extent);
    return extent.cx;
}
