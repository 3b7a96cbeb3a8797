/*
 * Fills a wrapper frame with sample rows and tree nodes, paints it and saves it as a PNG; the test
 * checks that saving worked, not what the picture shows. The icon loader is swapped for one that
 * loads system icons, so the ids held by ICONROW and ICONNODE find a picture. After the frame is
 * destroyed the count of live objects must be 0, so the rows and nodes made with new have to be
 * gone with the controls that took them.
 */
#include "tests/gui/fakeicons.h"
#include "tests/support/screenshot.h"
#include "tests/gui/wrapperframe.h"
#include "tests/support/modalscript.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

namespace {

// The icon resources of the picture are the system's own icons.
HICON SystemIcon(UINT id, int size)
{
    const HICON shared = static_cast<HICON>(
        ::LoadImageA(nullptr, MAKEINTRESOURCEA(id), IMAGE_ICON, size, size, LR_SHARED));
    // A shared icon belongs to the system and must not be destroyed; the copy may be.
    return shared ? ::CopyIcon(shared) : nullptr;
}

const UINT APPLICATION_ICON = 32512;   // IDI_APPLICATION
const UINT WARNING_ICON = 32515;       // IDI_WARNING
const UINT INFORMATION_ICON = 32516;   // IDI_INFORMATION

class ICONROW : public FILEROW {
public:
    ICONROW(std::string name, std::string kind, UINT icon) : FILEROW(std::move(name), std::move(kind)), m_icon(icon) {}
    INT_PTR GetImage(LISTCTRL*, bool, int which, int kind) const override
    {
        return which == LISTIMAGE_ITEM && kind == LISTIMAGEKIND_RESOURCE ? m_icon : -1;
    }

private:
    UINT m_icon;
};

class ICONNODE : public FILENODE {
public:
    ICONNODE(std::string name, UINT icon) : FILENODE(std::move(name))
    {
        m_icon = icon;
        m_selectedIcon = icon;
    }
};

TEST(FrameScreenshot, RowsTreeAndListsAsTheyShow)
{
    // Swapped before the frame exists, so icons loaded while it is built come from here too.
    const ICONLOADERSWAP systemIcons(&SystemIcon);
    WRAPPERFRAME* frame = WRAPPERFRAME::Make();
    ASSERT_NE(nullptr, frame);

    const char* packages[] = {"Office Suite 2.1.qzc", "Mail Client.qzc", "Printer Drivers.qzc", "Viewer.qzf"};
    for (const char* package : packages)
        frame->Files()->InsertItem(new ICONROW(package, "Package", APPLICATION_ICON), false, nullptr);
    // Gives null when the pane is no LISTCTRL, which the next line catches.
    LISTCTRL* previousFiles = DYNAMIC_DOWNCAST(LISTCTRL, frame->m_rows.GetPane(1, 0));
    ASSERT_NE(nullptr, previousFiles);
    previousFiles->InsertItem(new ICONROW("Base System.qzc", "Package", INFORMATION_ICON), false, nullptr);

    FILETREE& tree = *frame->Tree();
    const HTREEITEM system = tree.InsertItem(TVI_ROOT, new ICONNODE("C:\\Windows\\System", WARNING_ICON));
    tree.InsertItem(system, new ICONNODE("MSVCRT.DLL", INFORMATION_ICON));
    tree.InsertItem(system, new ICONNODE("COMCTL32.DLL", INFORMATION_ICON));
    tree.InsertItem(TVI_ROOT, new ICONNODE("C:\\Program Files\\Mail", WARNING_ICON));
    // Comes after the children are in, since a node without any has nothing to expand.
    tree.Expand(system, TVE_EXPAND);
    tree.SelectItem(system);
    frame->Details()->InsertItem(new ICONROW("Office Suite 2.1.qzc", "6.0.8168", WARNING_ICON), false, nullptr);
    frame->Details()->InsertItem(new ICONROW("Mail Client.qzc", "5.0.2014", WARNING_ICON), false, nullptr);

    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Delivers waiting messages, pauses and delivers again, so that late repaints still get into
    // the picture.
    PumpMessages();
    ::Sleep(200);
    PumpMessages();
    EXPECT_TRUE(SaveWindowPng(frame->m_hWnd, "output\\wrapperframe.png"));

    frame->DestroyWindow();
    EXPECT_EQ(0, COUNTED::s_alive);
}

} // namespace
