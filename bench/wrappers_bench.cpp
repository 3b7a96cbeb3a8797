// Filling a list view and a tree view through the wrappers (an item object
// per row, texts and icons asked of the objects) next to the same number of
// bare LVM_INSERTITEM / TVM_INSERTITEM calls with the same texts and icon,
// in one run, for 10,000 and 100,000 items. Both fill with redrawing off, as
// a program filling that many rows does, so that the times are the inserts'
// own and not the painting's. Target: the wrappers take at most 1.5 times
// the bare calls.
// Usage: wrappers_bench [ROUNDS]   (default 3; the best round of each counts)
#include "gui/imagelist.h"
#include "gui/listctrl.h"
#include "gui/treectrl.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const UINT ITEM_ICON = 1;
const int LIST_ID = 1;
const int TREE_ID = 2;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The icon every item shows, made here so that the bench needs no resources.
HICON MakeIcon(UINT, int size)
{
    std::vector<BYTE> andMask(size * size / 8, 0);
    std::vector<BYTE> xorMask(size * size / 8, 0x5A);
    return CreateIcon(GetModuleHandleA(nullptr), size, size, 1, 1, andMask.data(), xorMask.data());
}

std::vector<std::string> MakeNames(int count)
{
    std::vector<std::string> names;
    names.reserve(count);
    char text[32];
    for (int i = 0; i < count; ++i) {
        std::snprintf(text, sizeof text, "Package %06d.qzc", i);
        names.emplace_back(text);
    }
    return names;
}

class ROW : public LISTCTRLITEM {
public:
    explicit ROW(const std::string& name) : m_name(name) {}
    bool GetColumnText(STR& text, int column, LISTCTRL*) const override
    {
        if (column != 0)
            return false;
        text = m_name.c_str();
        return true;
    }
    INT_PTR GetImage(LISTCTRL*, bool, int which, int kind) const override
    {
        return which == LISTIMAGE_ITEM && kind == LISTIMAGEKIND_RESOURCE ? ITEM_ICON : -1;
    }

private:
    const std::string& m_name;
};

class NODE : public TREEVIEWITEM {
public:
    explicit NODE(const std::string& name) : TREEVIEWITEM(ITEM_ICON, ITEM_ICON), m_name(name) {}
    void GetText(STR& text) const override { text = m_name.c_str(); }

private:
    const std::string& m_name;
};

HWND MakeHost()
{
    return CreateWindowExA(0, "STATIC", "bench", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

double BareList(HWND host, const std::vector<std::string>& names)
{
    const HWND list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS,
                                      0, 0, 600, 400, host, reinterpret_cast<HMENU>(LIST_ID),
                                      GetModuleHandleA(nullptr), nullptr);
    LVCOLUMNA column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.cx = 200;
    column.pszText = const_cast<LPSTR>("Name");
    SendMessageA(list, LVM_INSERTCOLUMNA, 0, reinterpret_cast<LPARAM>(&column));
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR4 | ILC_MASK, 0, 16);
    const HICON icon = MakeIcon(ITEM_ICON, 16);
    const int image = ImageList_ReplaceIcon(images, -1, icon);
    DestroyIcon(icon);
    SendMessageA(list, LVM_SETIMAGELIST, LVSIL_SMALL, reinterpret_cast<LPARAM>(images));

    const Clock::time_point start = Clock::now();
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_PARAM;
    for (size_t i = 0; i < names.size(); ++i) {
        item.iItem = static_cast<int>(i);
        item.pszText = const_cast<LPSTR>(names[i].c_str());
        item.iImage = image;
        item.lParam = static_cast<LPARAM>(i);
        SendMessageA(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item));
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    const double seconds = Seconds(start);
    DestroyWindow(list);
    ImageList_Destroy(images);
    return seconds;
}

double WrappedList(HWND host, const std::vector<std::string>& names)
{
    LISTCTRL* list = new LISTCTRL(LISTCTRL::WINDOWOWNER::WRAPPER);
    const RECT rect = {0, 0, 600, 400};
    list->Create(0, rect, CWnd::FromHandle(host), LIST_ID);   // the list's own style
    list->ResetColumns();
    const Clock::time_point start = Clock::now();
    list->SetRedraw(FALSE);
    for (const std::string& name : names)
        list->InsertItem(new ROW(name), false, nullptr);
    list->SetRedraw(TRUE);
    const double seconds = Seconds(start);
    list->DestroyWindow();   // deletes the wrapper and its item objects
    return seconds;
}

double BareTree(HWND host, const std::vector<std::string>& names)
{
    const HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", TREECTRL::DEFAULT_STYLE, 0, 0, 600, 400, host,
                                      reinterpret_cast<HMENU>(TREE_ID), GetModuleHandleA(nullptr), nullptr);
    const HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR4 | ILC_MASK, 0, 16);
    const HICON icon = MakeIcon(ITEM_ICON, 16);
    const int image = ImageList_ReplaceIcon(images, -1, icon);
    DestroyIcon(icon);
    SendMessageA(tree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images));

    const Clock::time_point start = Clock::now();
    SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    for (size_t i = 0; i < names.size(); ++i) {
        insert.item.pszText = const_cast<LPSTR>(names[i].c_str());
        insert.item.iImage = image;
        insert.item.iSelectedImage = image;
        insert.item.lParam = static_cast<LPARAM>(i);
        SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert));
    }
    SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
    const double seconds = Seconds(start);
    DestroyWindow(tree);
    ImageList_Destroy(images);
    return seconds;
}

double WrappedTree(HWND host, const std::vector<std::string>& names)
{
    TREECTRL* tree = new TREECTRL(TREECTRL::WINDOWOWNER::WRAPPER);
    const RECT rect = {0, 0, 600, 400};
    tree->Create(0, rect, CWnd::FromHandle(host), TREE_ID);   // the tree's own style
    const Clock::time_point start = Clock::now();
    tree->SetRedraw(FALSE);
    for (const std::string& name : names)
        tree->InsertItem(TVI_ROOT, new NODE(name));
    tree->SetRedraw(TRUE);
    const double seconds = Seconds(start);
    tree->DestroyWindow();   // deletes the wrapper and, item by item, the objects
    return seconds;
}

typedef double (*FILL)(HWND host, const std::vector<std::string>& names);

// The best times of rounds runs of bare and wrapped, taken in turn so that a
// change of the machine's load falls on both.
void Best(FILL bare, FILL wrapped, HWND host, const std::vector<std::string>& names, int rounds, double& bareBest,
          double& wrappedBest)
{
    bareBest = wrappedBest = 1e30;
    for (int round = 0; round < rounds; ++round) {
        bareBest = std::min(bareBest, bare(host, names));
        wrappedBest = std::min(wrappedBest, wrapped(host, names));
    }
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    SetIconResourceLoader(&MakeIcon);
    const HWND host = MakeHost();

    std::printf("view   items |  bare s  wrapped s  ratio\n");
    bool withinTarget = true;
    for (int count : {10000, 100000}) {
        const std::vector<std::string> names = MakeNames(count);
        const struct {
            const char* view;
            FILL bare;
            FILL wrapped;
        } views[] = {{"list", &BareList, &WrappedList}, {"tree", &BareTree, &WrappedTree}};
        for (const auto& view : views) {
            double bare = 0;
            double wrapped = 0;
            Best(view.bare, view.wrapped, host, names, rounds, bare, wrapped);
            const double ratio = wrapped / bare;
            withinTarget = withinTarget && ratio <= 1.5;
            std::printf("%-4s %7d | %7.3f  %9.3f  %5.2f\n", view.view, count, bare, wrapped, ratio);
        }
    }
    DestroyWindow(host);
    std::printf("%s\n", withinTarget ? "within the target of 1.5" : "ABOVE the target of 1.5");
    return 0;
}
