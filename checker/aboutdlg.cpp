/*
 * Fills the dialog when its window opens and keeps it white behind its texts. ShowAboutBox runs it
 * modally, and OnInitDialog then sets up the picture, the bold font, the two texts and the links.
 * A picture, font or link that can't be set up is passed over, so the box still opens without it.
 * The colour handlers hand back stock brushes fetched once in the constructor, which need no
 * deleting.
 */
#include "checker/aboutdlg.h"

#include "checker/dlgids.h"
#include "checker/resids.h"
#include "foundation/app.h"
#include "foundation/resstr.h"
#include "gui/dlgcontrols.h"

namespace {

const char NOTICE[] = "Collidex is a product of Velmora.";

// The maker's web site, sales and support, in the order of the labels.
const char* const LINK_TARGETS[ABOUTDLG::LINK_COUNT] = {
    "https://collidex.example/",
    "https://collidex.example/sales",
    "https://collidex.example/support",
};

// MakeLinks pairs these with LINK_TARGETS by index, so both arrays must keep the same order.
const int LINK_IDS[ABOUTDLG::LINK_COUNT] = {IDC_WEB_LINK, IDC_SALES_LINK, IDC_SUPPORT_LINK};

// The class library's application name: the program's title.
STR ApplicationTitle()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_pszAppName ? STR(app->m_pszAppName) : STR();
}

// Title, trademark sign and version: "Collidex Professional(TM) 4.02".
STR TitleLine()
{
    APP* app = GetApp();
    STR version;
    if (app)
        app->GetVersion().Format(version, nullptr, true, false);
    // Without an application object the sign falls back to this character and the version stays
    // empty, so the line ends in a space.
    const char sign = app ? app->TrademarkChar() : '\x99';
    STR line;
    line.Format("%s%c %s", static_cast<LPCSTR>(ApplicationTitle()), sign, static_cast<LPCSTR>(version));
    return line;
}

} // namespace

BEGIN_MESSAGE_MAP(ABOUTDLG, IWSDLG)
    ON_MESSAGE(WM_CTLCOLORSTATIC, OnCtlColorStatic)
    ON_MESSAGE(WM_CTLCOLORDLG, OnCtlColorDialog)
END_MESSAGE_MAP()

ABOUTDLG::ABOUTDLG(CWnd* parent)
    : IWSDLG(parent, IDD_ABOUT, FORMATRESSTR(IDS_ABOUT, static_cast<LPCSTR>(ApplicationTitle())), -1),
      m_nullBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))),
      m_whiteBrush(static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)))
{
}

BOOL ABOUTDLG::OnInitDialog()
{
    IWSDLG::OnInitDialog();
    ShowPicture();
    MakeBoldFont();
    SetDialogControlText(*this, IDC_ABOUT_TITLE, TitleLine());
    SetDialogControlText(*this, IDC_ABOUT_NOTICE, NOTICE);
    MakeLinks();
    return TRUE;
}

void ABOUTDLG::ShowPicture()
{
    // The order matters: the control is subclassed, then loaded, then measured. A failure at any
    // step leaves it where the dialog template put it.
    RECT picture;
    if (!m_picture.SubclassDlgItem(IDC_ABOUT_PICTURE, this) || !m_picture.LoadBitmap(IDB_ABOUT) ||
        !m_picture.GetBitmapRect(picture))
        return;
    // Drawn one to one, centred across the top: a stretched picture blurs.
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // A 300 wide picture in a 400 wide client area starts at 50; a 500 wide one starts at -50 and
    // is cut equally on both sides.
    const int width = picture.right - picture.left;
    ::SetWindowPos(m_picture.m_hWnd, nullptr, (client.right - width) / 2, 0, width, picture.bottom - picture.top,
                   SWP_NOZORDER | SWP_NOACTIVATE);
}

// Copies the dialog's own font and changes only face and weight, so the height still suits the
// layout.
void ABOUTDLG::MakeBoldFont()
{
    LOGFONTA font;
    HFONT dialogFont = m_font ? m_font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    if (!GetObjectA(dialogFont, sizeof font, &font))
        return;
    lstrcpynA(font.lfFaceName, "Arial", LF_FACESIZE);
    font.lfWeight = FW_BOLD;
    // WM_SETFONT doesn't hand over the font, so a member holds it while the controls draw with it.
    m_boldFont.Reset(CreateFontIndirectA(&font));
    if (!m_boldFont.Get())
        return;
    for (int id : {IDC_ABOUT_TITLE, IDC_ABOUT_NOTICE})
        SendDlgItemMessage(id, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont.Get()), TRUE);
}

void ABOUTDLG::MakeLinks()
{
    for (int i = 0; i < LINK_COUNT; ++i) {
        if (!m_links[i].SubclassDlgItem(static_cast<UINT>(LINK_IDS[i]), this))
            continue;
        m_links[i].SetLinkCursor(m_handCursor.Get());
        m_links[i].SetURL(LINK_TARGETS[i]);
    }
}

// The transparent mode keeps the text from painting a box behind its letters, and the null brush
// leaves the dialog's white showing through.
LRESULT ABOUTDLG::OnCtlColorStatic(WPARAM wParam, LPARAM)
{
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    return reinterpret_cast<LRESULT>(m_nullBrush);
}

LRESULT ABOUTDLG::OnCtlColorDialog(WPARAM, LPARAM) { return reinterpret_cast<LRESULT>(m_whiteBrush); }

void ShowAboutBox(CWnd* owner)
{
    ABOUTDLG dialog(owner);
    dialog.DoModal();
}
