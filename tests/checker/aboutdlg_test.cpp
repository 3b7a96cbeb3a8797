// The about box under the virtual display: its title and lines, a picture
// that shows, and links that lead to web targets only and open nothing
// themselves (the links' opener records instead).
#include "checker/aboutdlg.h"

#include "checker/dlgids.h"
#include "foundation/app.h"
#include "hyperlink/hyperlink.h"
#include "tests/support/scripteduser.h"
#include "tests/support/screenshot.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A function-local static is built on first use and shared by the whole test program, so a test
// has to clear it before it counts what was opened.
std::vector<std::string>& Opened()
{
    static std::vector<std::string> opened;
    return opened;
}

void RecordOpen(HWND, LPCSTR verb, LPCSTR target, LPCSTR, LPCSTR, int)
{
    Opened().push_back(std::string(verb) + " " + target);
}

std::string ItemText(HWND window, int id)
{
    char text[256] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// A click in the control's top-left corner.
void ClickControl(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    SendMessageA(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(control, WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
}

// The client rectangle starts at 0,0, so right and bottom are its width and height. The point lies
// halfway across and a third of the way down.
COLORREF CentrePixel(HWND control)
{
    RECT rect;
    GetClientRect(control, &rect);
    HDC dc = GetDC(control);
    const COLORREF colour = GetPixel(dc, rect.right / 2, rect.bottom / 3);
    ReleaseDC(control, dc);
    return colour;
}

TEST(AboutBox, ShowsTheProgramAndOpensOnlyItsWebLinks)
{
    const VERSION version(0x00040002, 0);
    APP app("Collidex Professional", "Collidex", &version);
    Opened().clear();
    // In place before the dialog opens, so every click made below reaches RecordOpen.
    const SEAMSWAP<LINKOPENER, LINKOPENER, &SetLinkOpener> recording(RecordOpen);
    std::string title, notice;
    COLORREF picture = CLR_INVALID;
    // DoModal blocks until the dialog closes, so the script is set up beforehand and runs inside
    // it. It copies texts and colour into locals because the controls are gone afterwards, and
    // presses OK last.
    SCRIPTEDUSER user({{"About Collidex Professional", [&](HWND dialog) {
                            // Carries out pending painting, children included, at once; otherwise
                            // the saved image and the pixel read could show controls not drawn
                            // yet.
                            RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                            EXPECT_TRUE(SaveWindowPng(dialog, "output\\about.png"));
                            title = ItemText(dialog, IDC_ABOUT_TITLE);
                            notice = ItemText(dialog, IDC_ABOUT_NOTICE);
                            picture = CentrePixel(GetDlgItem(dialog, IDC_ABOUT_PICTURE));
                            for (int id : {IDC_WEB_LINK, IDC_SALES_LINK, IDC_SUPPORT_LINK})
                                ClickControl(dialog, id);
                            SendMessageA(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
                        }}});
    ABOUTDLG dialog(nullptr);
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(user.Finished()) << user.Pending();

    // The version 0x00040002 has 4 in its high word and 2 in its low word, shown as "4.02"; \x99
    // is the trademark sign in the Windows Western code page.
    EXPECT_EQ(title, "Collidex Professional\x99 4.02");
    EXPECT_FALSE(notice.empty());
    // White or the button face colour would mean an empty control, and CLR_INVALID a pixel that
    // could not be read.
    EXPECT_NE(picture, RGB(255, 255, 255));
    EXPECT_NE(picture, GetSysColor(COLOR_BTNFACE));
    EXPECT_NE(picture, CLR_INVALID);
    EXPECT_EQ(Opened(), (std::vector<std::string>{"open https://collidex.example/",
                                                  "open https://collidex.example/sales",
                                                  "open https://collidex.example/support"}));
}

} // namespace
