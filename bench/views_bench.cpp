// Filling the checker's views from the document after a full check, next to
// the check's own time, in one run: the file lists, the conflict tree with
// every item expanded, and the detail list for an entry and for a registry
// value; and the worst time one tree item took to expand, next to expanding
// the same children in a bare tree control. Needs a window (run it under a
// virtual display).
// The packages are written by the product's own writer into a temporary
// folder, which is removed at the end.
// Usage: views_bench [PACKAGES]   (default 50)
#include "bench/benchpackages.h"
#include "checker/conflictlv.h"
#include "checker/cxdoc.h"
#include "checker/cxlvbase.h"
#include "checker/cxtree.h"
#include "checker/filesplit.h"
#include "checker/viewshared.h"
#include "foundation/strarray.h"
#include "gui/framewin.h"
#include "gui/imagelist.h"
#include "gui/treectrl.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class BENCHFRAME : public FRAMEWIN {
    DECLARE_DYNCREATE(BENCHFRAME)

public:
    FILESPLIT m_views;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* context) override
    {
        return m_views.Create(this, context, true);
    }
};

IMPLEMENT_DYNCREATE(BENCHFRAME, FRAMEWIN)

void Pump()
{
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

struct EXPANSION {
    unsigned items = 0;
    double worst = 0;
    std::string worstItem;
    HTREEITEM worstHandle = nullptr;
};

// Expands every item that has children, depth first, each expansion timed
// with the painting it causes.
void ExpandAll(CXTREE& tree, HTREEITEM parent, EXPANSION& expansion)
{
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        ++expansion.items;
        if (!tree.GetChildItem(item))
            continue;
        const Clock::time_point start = Clock::now();
        tree.Expand(item, TVE_EXPAND);
        tree.UpdateWindow();
        const double took = Seconds(start);
        if (took > expansion.worst) {
            expansion.worst = took;
            STR text;
            tree.GetItemText(item, text);
            expansion.worstItem = static_cast<LPCSTR>(text);
            expansion.worstHandle = item;
        }
        ExpandAll(tree, item, expansion);
    }
}

// The first child of parent whose text begins with text, else null.
HTREEITEM FindChild(const CXTREE& tree, HTREEITEM parent, const char* text)
{
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        STR itemText;
        tree.GetItemText(item, itemText);
        if (std::string(itemText).rfind(text, 0) == 0)
            return item;
    }
    return nullptr;
}

// The reference: a bare tree control of the same size and style beside the
// views, whose one item gets the same children with the same texts and
// icons, expanded as the worst item was.
double BareExpansion(const CXTREE& tree, HTREEITEM worst)
{
    RECT rect;
    ::GetWindowRect(tree.m_hWnd, &rect);
    const HWND parent = ::GetParent(tree.m_hWnd);
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect) + 1);
    const HWND bare = ::CreateWindowExA(0, WC_TREEVIEWA, "", TREECTRL::DEFAULT_STYLE, rect.left, rect.top,
                                        rect.right - rect.left, rect.bottom - rect.top, parent, nullptr, nullptr,
                                        nullptr);
    ::SetWindowPos(bare, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SendMessageA(bare, TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(GetViewImages().GetSafeHandle()));
    TVINSERTSTRUCTA insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>("Parent");
    const HTREEITEM top = reinterpret_cast<HTREEITEM>(::SendMessageA(bare, TVM_INSERTITEMA, 0, LPARAM(&insert)));
    insert.hParent = top;
    for (HTREEITEM child = tree.GetChildItem(worst); child; child = tree.GetNextSiblingItem(child)) {
        STR text;
        tree.GetItemText(child, text);
        TVITEMA shown = {};
        shown.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        shown.hItem = child;
        tree.GetItem(&shown);
        insert.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
        insert.item.iImage = shown.iImage;
        insert.item.iSelectedImage = shown.iSelectedImage;
        ::SendMessageA(bare, TVM_INSERTITEMA, 0, LPARAM(&insert));
    }
    Pump();
    const Clock::time_point start = Clock::now();
    ::SendMessageA(bare, TVM_EXPAND, TVE_EXPAND, LPARAM(top));
    ::UpdateWindow(bare);
    const double took = Seconds(start);
    ::DestroyWindow(bare);
    return took;
}

}  // namespace

int main(int argc, char** argv)
{
    const int packages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "views_bench_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<std::string> paths;
    auto names = std::make_unique<STRARRAY>();
    for (int i = 0; i < packages; ++i) {
        paths.push_back(folder + Text("\\package%02d.pkg", i));
        if (!WritePackage(paths.back(), i)) {
            std::fprintf(stderr, "cannot write %s\n", paths.back().c_str());
            return 1;
        }
        names->AddText(paths.back().c_str());
    }

    CXDOC& doc = GetCxDoc();
    doc.SetCommandLineList(std::move(names));
    doc.LoadFiles(nullptr, true, nullptr);
    const Clock::time_point checkStart = Clock::now();
    doc.SetChecking(true);
    doc.Check(nullptr, nullptr, false, CXEND_QUIET);
    const double check = Seconds(checkStart);

    BENCHFRAME* frame = new BENCHFRAME;
    const RECT rect = {0, 0, 1000, 700};
    if (!frame->Create(nullptr, "Views", WS_OVERLAPPEDWINDOW, rect)) {
        std::fprintf(stderr, "cannot make the window\n");
        return 1;
    }
    frame->InitialUpdateFrame(TRUE);
    Pump();
    FILESPLIT& views = frame->m_views;
    CXTREE& tree = *views.GetTree();

    const Clock::time_point fillStart = Clock::now();
    doc.ShowFiles(views, true);
    frame->UpdateWindow();
    const double fill = Seconds(fillStart);

    EXPANSION expansion;
    const Clock::time_point expandStart = Clock::now();
    ExpandAll(tree, TVI_ROOT, expansion);
    const double expand = Seconds(expandStart);

    const Clock::time_point detailStart = Clock::now();
    tree.SelectItem(tree.GetChildItem(tree.GetRoot(CXTREE::SYSTEM_ROOT)));
    frame->UpdateWindow();
    const int records = views.GetDetailList()->GetItemCount();
    HTREEITEM key = tree.GetRoot(CXTREE::REGISTRY_ROOT);
    for (const char* part : {"HKEY_LOCAL_MACHINE", "Software", "Microsoft", "Windows", "CurrentVersion",
                             "SharedDLLs"})
        key = key ? FindChild(tree, key, part) : nullptr;
    if (key)
        tree.SelectItem(tree.GetChildItem(key));
    frame->UpdateWindow();
    const int values = views.GetDetailList()->GetItemCount();
    const double detail = Seconds(detailStart);
    const double views_ = fill + expand + detail;

    std::printf("%d packages of %d file records and %d registry values; %u file rows, %u tree items\n", packages,
                FILE_RECORDS, REGISTRY_VALUES, views.GetFilesToCheckView()->GetItemCount(), expansion.items);
    std::printf("check %.3f s | views %.3f s (lists and tree %.3f, expanding all %.3f, detail %d records and "
                "%d values %.3f) | views/check %.3f (target <= 0.5)\n",
                check, views_, fill, expand, records, values, detail, views_ / check);
    const double bare = expansion.worstHandle ? BareExpansion(tree, expansion.worstHandle) : 0;
    std::printf("worst expansion %.1f ms (\"%s\", target < 50 ms); the same children in a bare tree control "
                "%.1f ms\n",
                expansion.worst * 1000, expansion.worstItem.c_str(), bare * 1000);

    frame->DestroyWindow();
    Pump();
    doc.Clear();
    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
