/*
 * Builds a tool bar from resources and keeps it in step with the frame around it. LoadToolBar
 * reads the picture size and commands, makes a masked image list from the bitmap of the same id,
 * and hands both to SetButtons, which owns the images from then on. The buttons live in the
 * control, so counting, layout, wrapping and command updates ask it by message. Notifications
 * fetch tool tips and fly-by help, which are two parts of one command string.
 */
#include "mfc/afxbars.h"

#include "mfc/afxframe.h"
#include "mfc/afxhandles.h"

#include <algorithm>

namespace {

const LPCSTR RT_TOOLBAR_RESOURCE = MAKEINTRESOURCEA(241);
const WORD TOOLBAR_RESOURCE_VERSION = 1;
const int MAX_PICTURE_SIZE = 256;

// The pixels of a picture strip that show the button face instead.
bool IsBackground(DWORD bgrx)
{
    // The top byte of a 32-bit pixel is no colour and is masked off. Both colours read the same
    // with red and blue swapped, so the byte order does not matter.
    const DWORD colour = bgrx & 0x00FFFFFF;
    return colour == 0x00C0C0C0 || colour == 0x00FF00FF;
}

// The tool bar resource:
//   WORD version (1), WORD width, WORD height (of one picture), WORD count,
//   WORD command[count] (0: a separator).
// False when it is shorter than it says or its values are out of range.
bool ReadToolBarResource(const BYTE* data, DWORD size, int& width, int& height, std::vector<UINT>& commands)
{
    const DWORD HEADER_WORDS = 4;
    // The header must be complete before the count in its fourth word can be read.
    if (!data || size < HEADER_WORDS * sizeof(WORD))
        return false;
    const WORD* words = reinterpret_cast<const WORD*>(data);
    const DWORD count = words[3];
    // Five commands need (4 + 5) * 2 = 18 bytes; a longer resource is accepted and its tail
    // ignored.
    if (words[0] != TOOLBAR_RESOURCE_VERSION || size < (HEADER_WORDS + count) * sizeof(WORD))
        return false;
    width = words[1];
    height = words[2];
    if (width < 1 || width > MAX_PICTURE_SIZE || height < 1 || height > MAX_PICTURE_SIZE)
        return false;
    commands.assign(words + HEADER_WORDS, words + HEADER_WORDS + count);
    return true;
}

// The pictures of a strip of width by height pictures as a masked image
// list owned by the caller (columns after the last whole picture are left
// out); null when the strip is not one such row.
HIMAGELIST MakeButtonImages(HBITMAP strip, int width, int height)
{
    BITMAP shape;
    // The height must match exactly, while the width need only hold one picture.
    if (!::GetObjectA(strip, sizeof shape, &shape) || shape.bmHeight != height || shape.bmWidth < width)
        return nullptr;
    const int stripWidth = shape.bmWidth;
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = stripWidth;
    format.bmiHeader.biHeight = -height;   // top-down rows
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    std::vector<DWORD> pixels(static_cast<size_t>(stripWidth) * height);
    const CClientDCHandle screen(nullptr);
    // The result is checked further down, with the bitmaps; after a failed read the pixels are not
    // used for any image.
    const int rows = ::GetDIBits(screen.Get(), strip, 0, height, pixels.data(), &format, DIB_RGB_COLORS);
    // The mask is monochrome with rows of whole words; a set bit shows the
    // face, and the picture must be black there.
    const int maskStride = (stripWidth + 15) / 16 * 2;
    // A strip 40 pixels wide has mask rows of (40 + 15) / 16 * 2 = 6 bytes. The bits start at 0,
    // so a pixel shows the picture unless marked below.
    std::vector<BYTE> maskBits(static_cast<size_t>(maskStride) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < stripWidth; ++x) {
            DWORD& pixel = pixels[static_cast<size_t>(y) * stripWidth + x];
            if (!IsBackground(pixel))
                continue;
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1 of the
            // row.
            maskBits[static_cast<size_t>(y) * maskStride + x / 8] |= static_cast<BYTE>(0x80 >> (x % 8));
            pixel = 0;
        }
    }
    HIMAGELIST images = nullptr;
    const CBitmapHandle picture(::CreateCompatibleBitmap(screen.Get(), stripWidth, height));
    const CBitmapHandle mask(::CreateBitmap(stripWidth, height, 1, 1, maskBits.data()));
    if (rows == height && picture.Get() && mask.Get() &&
        ::SetDIBits(screen.Get(), picture.Get(), 0, height, pixels.data(), &format, DIB_RGB_COLORS) == height) {
        // The division drops a partial picture: a strip 100 wide with pictures of 16 gives 6, and
        // the last 4 columns are left out.
        images = ImageList_Create(width, height, ILC_COLOR24 | ILC_MASK, stripWidth / width, 0);
        // ImageList_Add copies the pixels, so picture and mask need not outlive this function. If
        // it fails, the empty list is destroyed so that the caller gets null and owns nothing.
        if (images && ImageList_Add(images, picture.Get(), mask.Get()) < 0) {
            ImageList_Destroy(images);
            images = nullptr;
        }
    }
    return images;
}

// The update question for one button, answered on the button.
class TOOLBUTTONUI : public CCmdUI {
public:
    // One object serves all buttons: the bar stays in m_pOther, while OnUpdateCmdUI changes m_nID
    // from button to button.
    explicit TOOLBUTTONUI(CToolBar* bar) { m_pOther = bar; }

    void Enable(BOOL on) override
    {
        // Set before the comparison, so an answer is recorded even when the button already has
        // that state.
        m_bEnableChanged = TRUE;
        const bool enabled = m_pOther->SendMessage(TB_ISBUTTONENABLED, m_nID) != 0;
        // The message goes out only on a real change, which spares the button needless repainting
        // in repeated updates.
        if (enabled != (on != FALSE))
            m_pOther->SendMessage(TB_ENABLEBUTTON, m_nID, MAKELPARAM(on ? TRUE : FALSE, 0));
    }
    void SetCheck(int check) override
    {
        const bool checked = m_pOther->SendMessage(TB_ISBUTTONCHECKED, m_nID) != 0;
        if (checked != (check != 0))
            m_pOther->SendMessage(TB_CHECKBUTTON, m_nID, MAKELPARAM(check ? TRUE : FALSE, 0));
    }
    void SetRadio(BOOL on) override { SetCheck(on ? 1 : 0); }
    void SetText(LPCSTR) override {}
};

} // namespace

// Splits the command's string at its first newline: "Open a file\nOpen" gives "Open a file" for
// part 0 and "Open" for any other part. Without a newline the whole text is part 0 and the rest is
// empty; a missing string gives an empty text for both.
CString AfxLoadCommandText(UINT command, int part)
{
    CString whole;
    whole.LoadString(command);
    const int newline = whole.Find('\n');
    if (part == 0)
        return newline < 0 ? whole : whole.Left(newline);
    return newline < 0 ? CString() : whole.Mid(newline + 1);
}

IMPLEMENT_DYNAMIC(CToolBar, CControlBar)

BEGIN_MESSAGE_MAP(CToolBar, CControlBar)
    ON_NOTIFY_RANGE(TTN_GETDISPINFOA, 0, 0xFFFF, OnToolTipTextA)
    ON_NOTIFY_RANGE(TTN_GETDISPINFOW, 0, 0xFFFF, OnToolTipTextW)
    ON_NOTIFY_REFLECT_EX(TBN_HOTITEMCHANGE, OnHotItemChange)
END_MESSAGE_MAP()

CToolBar::~CToolBar()
{
    // The window goes first, because the control refers to the image list for as long as it
    // exists.
    DestroyWindow();
    if (m_images)
        ImageList_Destroy(m_images);
}

BOOL CToolBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, CRect borders, UINT id)
{
    INITCOMMONCONTROLSEX classes = {sizeof classes, ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&classes);
    m_borders = borders;
    // The frame places and sizes its bars; the control must not.
    DWORD windowStyle = TakeBarStyle(style) | ctrlStyle | CCS_NOPARENTALIGN | CCS_NORESIZE | CCS_NODIVIDER;
    if (m_dwStyle & CBRS_TOOLTIPS)
        windowStyle |= TBSTYLE_TOOLTIPS;
    if (!CWnd::CreateEx(0, TOOLBARCLASSNAMEA, nullptr, windowStyle, CRect(0, 0, 0, 0), parent, id))
        return FALSE;
    // The control must learn the structure's size before any button is added, as it tells from it
    // which layout the program uses.
    SendMessage(TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON));
    return TRUE;
}

BOOL CToolBar::LoadToolBar(UINT id)
{
    const HINSTANCE module = AfxGetResourceHandle();
    // The description and the picture strip share one id under two resource types.
    const HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), RT_TOOLBAR_RESOURCE);
    const HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    int width = 0;
    int height = 0;
    std::vector<UINT> commands;
    if (!loaded || !ReadToolBarResource(static_cast<const BYTE*>(::LockResource(loaded)),
                                        ::SizeofResource(module, found), width, height, commands))
        return FALSE;
    const CBitmapHandle strip(static_cast<HBITMAP>(
        ::LoadImageA(module, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    if (!strip.Get())
        return FALSE;
    const HIMAGELIST images = MakeButtonImages(strip.Get(), width, height);
    // The failures before this point leave the present buttons untouched. From here SetButtons
    // owns the images even when it returns FALSE.
    return images && SetButtons(commands, images, width, height);
}

BOOL CToolBar::SetButtons(const std::vector<UINT>& commands, HIMAGELIST images, int width, int height)
{
    // Deletes the first button until the call fails, which means that none is left.
    while (SendMessage(TB_DELETEBUTTON, 0))
        ;
    // The picture size has to be set before buttons are added, so it comes ahead of
    // TB_ADDBUTTONSA.
    SendMessage(TB_SETBITMAPSIZE, 0, MAKELPARAM(width, height));
    SendMessage(TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));
    // The old list is destroyed only after the control has been given the new one, so it does not
    // refer to a dead list.
    if (m_images)
        ImageList_Destroy(m_images);
    m_images = images;
    std::vector<TBBUTTON> buttons;
    int picture = 0;
    for (UINT command : commands) {
        TBBUTTON button = {};
        button.iString = -1;
        if (command == 0) {
            button.fsStyle = TBSTYLE_SEP;
        } else {
            // Separators take no picture: the commands 10, 0, 11 give button 10 picture 0 and
            // button 11 picture 1.
            button.iBitmap = picture++;
            button.idCommand = static_cast<int>(command);
            button.fsState = TBSTATE_ENABLED;
            button.fsStyle = TBSTYLE_BUTTON;
        }
        buttons.push_back(button);
    }
    // An empty command list counts as success and leaves a bar without buttons.
    if (!buttons.empty() &&
        !SendMessage(TB_ADDBUTTONSA, buttons.size(), reinterpret_cast<LPARAM>(buttons.data())))
        return FALSE;
    // New buttons come without the wrap state, so it is set for the present docking side before
    // the control sizes itself.
    WrapButtons(!IsHorzDocked());
    SendMessage(TB_AUTOSIZE);
    return TRUE;
}

int CToolBar::GetCount() const
{
    return static_cast<int>(SendMessage(TB_BUTTONCOUNT));
}

UINT CToolBar::GetItemID(int index) const
{
    TBBUTTON button = {};
    // A separator and a bad index both give 0, which OnUpdateCmdUI relies on to pass over
    // separators.
    if (!SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button)) || (button.fsStyle & TBSTYLE_SEP))
        return 0;
    return static_cast<UINT>(button.idCommand);
}

int CToolBar::CommandToIndex(UINT id) const
{
    return static_cast<int>(SendMessage(TB_COMMANDTOINDEX, id));
}

void CToolBar::GetItemRect(int index, LPRECT rect) const
{
    if (!SendMessage(TB_GETITEMRECT, index, reinterpret_cast<LPARAM>(rect)))
        ::SetRectEmpty(rect);
}

CSize CToolBar::CalcFixedLayout(BOOL stretch, BOOL horz)
{
    CSize size = CControlBar::CalcFixedLayout(stretch, horz);
    // The buttons' extent, with the margin above the first row repeated below the last.
    CRect buttons(0, 0, 0, 0);
    const int count = GetCount();
    for (int index = 0; index < count; ++index) {
        CRect item;
        GetItemRect(index, item);
        // The first button sets top outright; starting from the 0 of the empty rectangle, the
        // minimum would stay 0 and lose the margin. With top 2 and bottom 24 the height grows by
        // 24 + 2 = 26.
        buttons.top = index == 0 ? item.top : std::min<LONG>(buttons.top, item.top);
        buttons.right = std::max(buttons.right, item.right);
        buttons.bottom = std::max(buttons.bottom, item.bottom);
    }
    // A bar without buttons gets the room of one, so that it does not shrink to its borders.
    if (count == 0) {
        const DWORD button = static_cast<DWORD>(SendMessage(TB_GETBUTTONSIZE));
        buttons.SetRect(0, 0, LOWORD(button), HIWORD(button));
    }
    // A stretched bar has its length from the base layout, so only its thickness is added: the
    // height when horizontal, the width when vertical. An unstretched bar gets both.
    if (!stretch || !horz)
        size.cx += buttons.right + buttons.left;
    if (!stretch || horz)
        size.cy += buttons.bottom + buttons.top;
    return size;
}

void CToolBar::OnUpdateCmdUI(CFrameWnd* target, BOOL disableIfNoHandler)
{
    TOOLBUTTONUI ui(this);
    const int count = GetCount();
    ui.m_nIndexMax = static_cast<UINT>(count);
    for (int index = 0; index < count; ++index) {
        ui.m_nID = GetItemID(index);
        if (ui.m_nID == 0)
            continue;
        ui.m_nIndex = static_cast<UINT>(index);
        ui.DoUpdate(target, disableIfNoHandler);
    }
}

void CToolBar::OnBarStyleChange(DWORD oldStyle, DWORD newStyle)
{
    // Only a change of side alters the wrapping. The style may also change before the window
    // exists, when there are no buttons to wrap.
    if ((oldStyle & CBRS_ALIGN_ANY) != (newStyle & CBRS_ALIGN_ANY) && m_hWnd) {
        WrapButtons(!IsHorzDocked());
        SendMessage(TB_AUTOSIZE);
    }
}

void CToolBar::WrapButtons(bool column)
{
    const int count = GetCount();
    for (int index = 0; index < count; ++index) {
        TBBUTTON button = {};
        SendMessage(TB_GETBUTTON, index, reinterpret_cast<LPARAM>(&button));
        // Wrapping after every button makes a column of one button per row; clearing the bit gives
        // one row again. The other state bits are carried over, so enabled and checked buttons
        // stay so.
        const BYTE state = column ? button.fsState | TBSTATE_WRAP : button.fsState & ~TBSTATE_WRAP;
        TBBUTTONINFOA info = {};
        info.cbSize = sizeof info;
        // Without TBIF_BYINDEX the control would take index for a command id, and separators,
        // which all have id 0, could not be told apart.
        info.dwMask = TBIF_STATE | TBIF_BYINDEX;
        info.fsState = state;
        SendMessage(TB_SETBUTTONINFOA, index, reinterpret_cast<LPARAM>(&info));
    }
}

BOOL CToolBar::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result)
{
    if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // Asks again at the moment of the click, because the button's look changes only in an
        // update round and may lag behind. TRUE ends the handling of a refused click; a parent
        // without a permanent object is not asked, and the click goes on.
        CWnd* receiver = FromHandlePermanent(::GetParent(m_hWnd));
        if (receiver && !AfxIsCommandEnabled(receiver, LOWORD(wParam)))
            return TRUE;
    }
    return CControlBar::OnChildNotify(message, wParam, lParam, result);
}

std::string CToolBar::ToolTipOf(UINT command) const
{
    return (m_dwStyle & CBRS_TOOLTIPS) ? std::string(AfxLoadCommandText(command, 1)) : std::string();
}

void CToolBar::OnToolTipTextA(NMHDR* header, LRESULT* result)
{
    NMTTDISPINFOA* info = reinterpret_cast<NMTTDISPINFOA*>(header);
    // Kept in a member because the control reads the text through lpszText after this handler has
    // returned. The next request overwrites it.
    m_tipText = ToolTipOf(static_cast<UINT>(header->idFrom));
    info->hinst = nullptr;
    info->szText[0] = '\0';
    info->lpszText = &m_tipText[0];
    *result = 0;
}

void CToolBar::OnToolTipTextW(NMHDR* header, LRESULT* result)
{
    NMTTDISPINFOW* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    const std::string tip = ToolTipOf(static_cast<UINT>(header->idFrom));
    // The length of -1 makes the count include the terminator: "Open" gives 5 in a single-byte
    // code page. A failed conversion gives 0, and the buffer then still holds one NUL, an empty
    // tip.
    const int length = ::MultiByteToWideChar(CP_ACP, 0, tip.c_str(), -1, nullptr, 0);
    m_tipTextWide.assign(static_cast<size_t>(std::max(length, 1)), L'\0');
    ::MultiByteToWideChar(CP_ACP, 0, tip.c_str(), -1, &m_tipTextWide[0], length);
    info->hinst = nullptr;
    info->szText[0] = L'\0';
    info->lpszText = &m_tipTextWide[0];
    *result = 0;
}

// Shows a command's help in the message bar while the mouse is over its button. Every path returns
// FALSE, which lets the control go on with its own highlighting.
BOOL CToolBar::OnHotItemChange(NMHDR* header, LRESULT*)
{
    CFrameWnd* frame = GetParentFrame();
    CWnd* statusBar = frame ? frame->GetMessageBar() : nullptr;
    if (!(m_dwStyle & CBRS_FLYBY) || !statusBar)
        return FALSE;
    const NMTBHOTITEM* hot = reinterpret_cast<NMTBHOTITEM*>(header);
    CString shown;
    statusBar->GetWindowText(shown);
    if (hot->dwFlags & HICF_LEAVING || hot->idNew == 0) {
        // Put the text back unless someone has replaced the help meanwhile.
        if (m_showingFlyBy && shown.Compare(m_flyByText) == 0)
            frame->SetMessageText(m_textBeforeFlyBy);
        m_showingFlyBy = false;
        return FALSE;
    }
    // Moving straight from one button to the next finds the first one's help still shown, and that
    // must not be saved as the text to put back. Any other text is newer and replaces the saved
    // one.
    if (!m_showingFlyBy || shown.Compare(m_flyByText) != 0)
        m_textBeforeFlyBy = shown;
    m_flyByText = AfxLoadCommandText(static_cast<UINT>(hot->idNew), 0);
    frame->SetMessageText(m_flyByText);
    m_showingFlyBy = true;
    return FALSE;
}
