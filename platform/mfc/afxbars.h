// Control bars: the strips a frame lays out around its client pane. A bar
// sits on the side of the frame its alignment names (bars on one side stack
// in the order they were made), follows the update handlers of the frame's
// commands, and can be shown, hidden and docked to another allowed side.
// CToolBar is a row of picture buttons over the common tool bar; CStatusBar
// a row of text panes over the common status bar.
#ifndef MFC_AFXBARS_H
#define MFC_AFXBARS_H

#include "mfc/afxres.h"
#include "mfc/afxstring.h"
#include "mfc/afxtypes.h"
#include "mfc/afxwnd.h"

#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

// The bar's own style bits. They share the create style with the window
// style bits (which use the high word), so they live in the low word.
#define CBRS_TOOLTIPS 0x0010L       // buttons show their tips
#define CBRS_FLYBY 0x0020L          // the button under the pointer explains itself in the status bar
#define CBRS_SIZE_DYNAMIC 0x0040L   // accepted; the bars never float, so it changes nothing
#define CBRS_GRIPPER 0x0080L        // a grip drawn on the bar's leading edge
#define CBRS_ALIGN_LEFT 0x1000L
#define CBRS_ALIGN_TOP 0x2000L
#define CBRS_ALIGN_RIGHT 0x4000L
#define CBRS_ALIGN_BOTTOM 0x8000L
#define CBRS_ALIGN_ANY 0xF000L
#define CBRS_TOP CBRS_ALIGN_TOP
#define CBRS_BOTTOM CBRS_ALIGN_BOTTOM
#define CBRS_ALL 0xFFFFL

class CFrameWnd;

// A command's string holds its prompt, shown in the status bar, then after a
// "\n" its tool tip. The prompt (part 0) or the tip (part 1); empty when
// the string or the part is missing.
CString AfxLoadCommandText(UINT command, int part);

class CControlBar : public CWnd {
    DECLARE_DYNAMIC(CControlBar)

public:
    CControlBar() = default;

    // The CBRS_ bits; the window style is not touched.
    void SetBarStyle(DWORD style);
    DWORD GetBarStyle() const { return m_dwStyle; }
    // The sides (CBRS_ALIGN_ bits) the bar may be docked to.
    void EnableDocking(DWORD dockStyle);
    DWORD GetDockingSides() const { return m_dwDockStyle; }
    // The one side the bar sits on (a CBRS_ALIGN_ bit), 0 when it has none.
    DWORD GetDockedSide() const;
    BOOL IsHorzDocked() const;

    // The size the bar needs laid out in a row (horz) or a column; with
    // stretch its length is 32767 (the frame gives it the whole edge) and
    // only its thickness is its own.
    virtual CSize CalcFixedLayout(BOOL stretch, BOOL horz);
    // Asks target's update handlers about every command the bar shows; with
    // disableIfNoHandler a command nobody handles is disabled.
    virtual void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) = 0;

protected:
    // Called after SetBarStyle changed the bits.
    virtual void OnBarStyleChange(DWORD oldStyle, DWORD newStyle);
    // The window part of a create style; the bar part becomes the bar style.
    DWORD TakeBarStyle(DWORD style);
    // The frame whose commands the bar shows: its parent, when that is a frame.
    CFrameWnd* GetParentFrame() const;
    // Room around the client area: the borders given at creation and the grip.
    CRect NonClientRect() const;

    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcCalcSize(WPARAM wParam, LPARAM lParam);
    LRESULT OnNcPaint(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    DWORD m_dwStyle = 0;
    DWORD m_dwDockStyle = 0;
    CRect m_borders;
};

class CToolBar : public CControlBar {
    DECLARE_DYNAMIC(CToolBar)

public:
    CToolBar() = default;
    ~CToolBar() override;

    // Makes the tool bar child of parent. ctrlStyle holds the tool bar's own
    // TBSTYLE_ bits, style the window and CBRS_ bits, borders the room kept
    // around the buttons. False when the window cannot be made.
    BOOL CreateEx(CWnd* parent, DWORD ctrlStyle = TBSTYLE_FLAT,
                  DWORD style = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_TOP, CRect borders = CRect(0, 0, 0, 0),
                  UINT id = AFX_IDW_TOOLBAR);
    // Sets the buttons from tool bar resource id (type 241) and their
    // pictures from the bitmap resource with the same id, one strip of
    // button-sized pictures whose light grey (192,192,192) and magenta
    // (255,0,255) pixels show the button face. False, with no buttons
    // changed, when either resource is missing or the tool bar resource is
    // malformed.
    BOOL LoadToolBar(UINT id);

    int GetCount() const;
    // The command of button index (0 for a separator or a bad index).
    UINT GetItemID(int index) const;
    // The index of the button with command id, -1 when there is none.
    int CommandToIndex(UINT id) const;
    // The button's rectangle in the bar's client area; empty for a bad index.
    void GetItemRect(int index, LPRECT rect) const;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    void OnBarStyleChange(DWORD oldStyle, DWORD newStyle) override;
    // Refuses a click on a button whose command the parent's update
    // handlers disable, even when the button still shows it enabled.
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

    void OnToolTipTextA(NMHDR* header, LRESULT* result);
    void OnToolTipTextW(NMHDR* header, LRESULT* result);
    BOOL OnHotItemChange(NMHDR* header, LRESULT* result);
    DECLARE_MESSAGE_MAP()

private:
    // Sets the buttons of the layout and the pictures of the strip.
    BOOL SetButtons(const std::vector<UINT>& commands, HIMAGELIST images, int width, int height);
    // The tip of command: the text after the "\n" of its string.
    std::string ToolTipOf(UINT command) const;
    // Puts the buttons in one row or one column.
    void WrapButtons(bool column);

    HIMAGELIST m_images = nullptr;
    std::string m_tipText;
    std::wstring m_tipTextWide;
    // The status text the fly-by help replaced, and what it shows instead.
    CString m_textBeforeFlyBy;
    CString m_flyByText;
    bool m_showingFlyBy = false;
};

class CStatusBar : public CControlBar {
    DECLARE_DYNAMIC(CStatusBar)

public:
    CStatusBar() = default;

    // Makes the status bar child of parent, with one stretching pane. False
    // when the window cannot be made.
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT id = AFX_IDW_STATUS_BAR);
    // One pane per id: ID_SEPARATOR panes share the room the others leave;
    // another id's pane shows that id's string and is as wide as it. False
    // when count is out of range (1 to 255) or the bar has no window.
    BOOL SetIndicators(const UINT* ids, int count);

    int GetCount() const { return static_cast<int>(m_ids.size()); }
    UINT GetItemID(int index) const;
    // The index of the pane with id, -1 when there is none.
    int CommandToIndex(UINT id) const;
    // False for a bad index. The pane is redrawn at once whatever update says.
    BOOL SetPaneText(int index, LPCSTR text, BOOL update = TRUE);
    // Empty for a bad index.
    CString GetPaneText(int index) const;
    void GetPaneText(int index, CString& text) const;
    // The pane's rectangle in the bar's client area; empty for a bad index.
    void GetItemRect(int index, LPRECT rect) const;

    CSize CalcFixedLayout(BOOL stretch, BOOL horz) override;
    void OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler) override;

protected:
    // The width of text in the bar's font.
    int TextWidth(const CString& text) const;

    void OnSize(UINT type, int cx, int cy);
    DECLARE_MESSAGE_MAP()

private:
    // Gives the panes their widths from the bar's width.
    void LayoutPanes();

    std::vector<UINT> m_ids;
    std::vector<int> m_fixedWidths;   // 0 for a stretching pane
};

#endif
