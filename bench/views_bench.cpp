// Filling the checker's views from the document after a full check, next to
// the check's own time, in one run: the file lists, the conflict tree with
// every item expanded, and the detail list for an entry and for a registry
// value. Each expansion is timed; the reference is a bare tree control
// holding the same items (texts, icons, order, style) beside the views,
// expanded item by item in the same order, and, for the worst item, a bare
// tree whose one top-level item gets the same children. Last, the check
// runs again with the views following it, as the frame runs it. Needs a
// window (run it under a virtual display).
// The packages are written by the product's own writer into a temporary
// folder, which is removed at the end.
// Usage: views_bench [PACKAGES]   (default 50)
#include "bench/benchpackages.h"
#include "checker/conflictlv.h"
#include "checker/cxdoc.h"
#include "checker/cxlvbase.h"
#include "checker/cxstatus.h"
#include "checker/cxtree.h"
#include "checker/filesplit.h"
#include "checker/viewshared.h"
#include "foundation/strarray.h"
#include "gui/framewin.h"
#include "gui/imagelist.h"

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

// The times one tree's expansions took, in the order they were made.
struct EXPANSIONS {
    std::vector<double> took;
    std::vector<std::string> texts;
    double total = 0;

    size_t Worst() const
    {
        return static_cast<size_t>(std::max_element(took.begin(), took.end()) - took.begin());
    }
};

std::string ItemText(HWND tree, HTREEITEM item)
{
    char text[512] = "";
    TVITEMA shown = {};
    shown.mask = TVIF_TEXT;
    shown.hItem = item;
    shown.pszText = text;
    shown.cchTextMax = sizeof text;
    ::SendMessageA(tree, TVM_GETITEMA, 0, LPARAM(&shown));
    return text;
}

HTREEITEM Child(HWND tree, HTREEITEM parent)
{
    return reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, LPARAM(parent)));
}

HTREEITEM Next(HWND tree, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(::SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)));
}

// Expands every item that has children, depth first, each expansion timed
// with the painting it causes. The same for our tree and the bare one, so
// that both get the same requests in the same order.
void ExpandAll(HWND tree, HTREEITEM parent, EXPANSIONS& expansions)
{
    for (HTREEITEM item = Child(tree, parent); item; item = Next(tree, item)) {
        if (!Child(tree, item))
            continue;
        const Clock::time_point start = Clock::now();
        ::SendMessageA(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(item));
        ::UpdateWindow(tree);
        const double took = Seconds(start);
        expansions.took.push_back(took);
        expansions.texts.push_back(ItemText(tree, item));
        expansions.total += took;
        ExpandAll(tree, item, expansions);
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

// A bare tree control of the tree's size and style over it, with the views'
// image list.
HWND CreateBareTree(const CXTREE& tree)
{
    RECT rect;
    ::GetWindowRect(tree.m_hWnd, &rect);
    const HWND parent = ::GetParent(tree.m_hWnd);
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect));
    ::ScreenToClient(parent, reinterpret_cast<POINT*>(&rect) + 1);
    const DWORD style = static_cast<DWORD>(::GetWindowLongA(tree.m_hWnd, GWL_STYLE));
    const HWND bare = ::CreateWindowExA(0, WC_TREEVIEWA, "", style, rect.left, rect.top, rect.right - rect.left,
                                        rect.bottom - rect.top, parent, nullptr, nullptr, nullptr);
    ::SetWindowPos(bare, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ::SendMessageA(bare, TVM_SETIMAGELIST, TVSIL_NORMAL, LPARAM(GetViewImages().GetSafeHandle()));
    return bare;
}

// Inserts a copy of item (text and icons) last under parent in bare.
HTREEITEM CopyItem(const CXTREE& tree, HTREEITEM item, HWND bare, HTREEITEM parent)
{
    STR text;
    tree.GetItemText(item, text);
    TVITEMA shown = {};
    shown.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    shown.hItem = item;
    tree.GetItem(&shown);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    insert.item.iImage = shown.iImage;
    insert.item.iSelectedImage = shown.iSelectedImage;
    return reinterpret_cast<HTREEITEM>(::SendMessageA(bare, TVM_INSERTITEMA, 0, LPARAM(&insert)));
}

void CopyChildren(const CXTREE& tree, HTREEITEM from, HWND bare, HTREEITEM to)
{
    for (HTREEITEM item = tree.GetChildItem(from); item; item = tree.GetNextSiblingItem(item))
        CopyChildren(tree, item, bare, CopyItem(tree, item, bare, to));
}

// The reference for every expansion: a bare tree with a copy of every item
// of ours, expanded as ours was.
EXPANSIONS BareExpansions(const CXTREE& tree)
{
    const HWND bare = CreateBareTree(tree);
    ::SendMessageA(bare, WM_SETREDRAW, FALSE, 0);
    CopyChildren(tree, TVI_ROOT, bare, TVI_ROOT);
    ::SendMessageA(bare, WM_SETREDRAW, TRUE, 0);
    ::InvalidateRect(bare, nullptr, TRUE);
    ::UpdateWindow(bare);
    Pump();
    EXPANSIONS expansions;
    ExpandAll(bare, TVI_ROOT, expansions);
    ::DestroyWindow(bare);
    return expansions;
}

// The worst item's children under one top-level item of a bare tree: what
// the control needs for them without the ancestors that push them right.
double FlatExpansion(const CXTREE& tree, HTREEITEM worst)
{
    const HWND bare = CreateBareTree(tree);
    TVINSERTSTRUCTA insert = {};
    insert.hParent = TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>("Parent");
    const HTREEITEM top = reinterpret_cast<HTREEITEM>(::SendMessageA(bare, TVM_INSERTITEMA, 0, LPARAM(&insert)));
    for (HTREEITEM child = tree.GetChildItem(worst); child; child = tree.GetNextSiblingItem(child))
        CopyItem(tree, child, bare, top);
    Pump();
    const Clock::time_point start = Clock::now();
    ::SendMessageA(bare, TVM_EXPAND, TVE_EXPAND, LPARAM(top));
    ::UpdateWindow(bare);
    const double took = Seconds(start);
    ::DestroyWindow(bare);
    return took;
}

// The item expanded index-th by ExpandAll, null when there are fewer.
HTREEITEM NthExpanded(const CXTREE& tree, HTREEITEM parent, size_t& index)
{
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        if (!tree.GetChildItem(item))
            continue;
        if (index-- == 0)
            return item;
        if (const HTREEITEM found = NthExpanded(tree, item, index))
            return found;
    }
    return nullptr;
}

unsigned CountItems(const CXTREE& tree, HTREEITEM parent)
{
    unsigned count = 0;
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item))
        count += 1 + CountItems(tree, item);
    return count;
}

// Our worst expansion and all of them next to the bare trees'.
void PrintReferences(const CXTREE& tree, const EXPANSIONS& ours)
{
    const EXPANSIONS bare = BareExpansions(tree);
    const size_t worst = ours.Worst();
    size_t index = worst;
    const HTREEITEM worstItem = NthExpanded(tree, TVI_ROOT, index);
    const double flat = worstItem ? FlatExpansion(tree, worstItem) : 0;
    const double bareWorst = worst < bare.took.size() ? bare.took[worst] : 0;
    std::printf("worst expansion %.1f ms (\"%s\", target < 50 ms); a bare tree control with the same items %.1f ms, "
                "ratio %.2f; the same children under a top-level item %.1f ms\n",
                ours.took[worst] * 1000, ours.texts[worst].c_str(), bareWorst * 1000,
                bareWorst > 0 ? ours.took[worst] / bareWorst : 0, flat * 1000);
    std::printf("expanding all %.3f s; the bare tree control %.3f s, ratio %.2f\n", ours.total, bare.total,
                bare.total > 0 ? ours.total / bare.total : 0);
}

// A check's status that keeps the views up to date as the frame's does,
// timing what that takes.
class FOLLOWSTATUS : public CXSTATUS {
public:
    explicit FOLLOWSTATUS(FILESPLIT& views) : m_views(views) {}

    void SetStatusText(LPCSTR) override {}
    void ShowProgress(bool) override {}
    void SetProgressRange(int, int) override {}
    void StepProgress() override {}
    void SetProgressPos(int) override {}
    void RedrawFiles(const CXFILE* file) override
    {
        const Clock::time_point start = Clock::now();
        m_views.RedrawFiles(file);
        spent += Seconds(start);
        ++calls;
    }

    double spent = 0;
    int calls = 0;

private:
    FILESPLIT& m_views;
};

// The check again, from the start, as the frame runs it: the views told of
// every file as it is read and done. Its time, and the share of it spent in
// the views.
void PrintFollowedCheck(CXDOC& doc, FILESPLIT& views, double check)
{
    views.ClearAll();
    doc.ResetAll(nullptr);
    doc.ShowFiles(views, true);
    FOLLOWSTATUS follow(views);
    const Clock::time_point start = Clock::now();
    doc.SetChecking(true);
    doc.Check(nullptr, &follow, false, CXEND_QUIET);
    const double followed = Seconds(start);
    std::printf("the check with the views following it as the frame's do %.3f s, of it refreshing the views "
                "%.3f s (%d times) | refreshing/check %.2f\n",
                followed, follow.spent, follow.calls, follow.spent / check);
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
        paths.push_back(folder + Text("\\package%02d.qzc", i));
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

    // The check leaves its entries in the order they came until someone
    // asks for them; the views are the first to ask.
    const Clock::time_point fillStart = Clock::now();
    doc.GetSystemEntries().GetCount();
    doc.GetProgramEntries().GetCount();
    const double order = Seconds(fillStart);
    doc.ShowFiles(views, true);
    frame->UpdateWindow();
    const double fill = Seconds(fillStart);

    EXPANSIONS ours;
    ExpandAll(tree.m_hWnd, TVI_ROOT, ours);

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
    // What a person waits for after a check: the lists and the tree as the
    // document fills them, and the detail list for a selection. Expanding
    // happens item by item when asked and is measured as such.
    const double views_ = fill + detail;

    std::printf("%d packages of %d file records and %d registry values; %u file rows, %u tree items\n", packages,
                STANDARD_PACKAGE.fileRecords, STANDARD_PACKAGE.registryValues,
                views.GetFilesToCheckView()->GetItemCount(), CountItems(tree, TVI_ROOT));
    std::printf("check %.3f s | views %.3f s (lists and tree %.3f, of it the entries' order %.3f; detail %d records "
                "and %d values %.3f) | views/check %.3f (target <= 0.5)\n",
                check, views_, fill, order, records, values, detail, views_ / check);
    if (!ours.took.empty())
        PrintReferences(tree, ours);
    PrintFollowedCheck(doc, views, check);

    frame->DestroyWindow();
    Pump();
    doc.Clear();
    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
