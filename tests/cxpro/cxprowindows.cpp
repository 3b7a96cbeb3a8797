#include "tests/cxpro/cxprowindows.h"

#include <cstring>

namespace cxpro {

namespace {

BOOL CALLBACK MatchFrame(HWND window, LPARAM data)
{
    if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER))
        return TRUE;
    char caption[512] = "";
    GetWindowTextA(window, caption, sizeof caption);
    if (std::strncmp(caption, CAPTION_START, std::strlen(CAPTION_START)) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(data) = window;
    return FALSE;
}

void ExpandAll(HWND tree, HTREEITEM item)
{
    cxdriver::ExpandTreeItem(tree, item);
    for (HTREEITEM child : cxdriver::TreeChildren(tree, item))
        ExpandAll(tree, child);
}

// The first item without children below item, or null.
HTREEITEM FirstLeaf(HWND tree, HTREEITEM item)
{
    const std::vector<HTREEITEM> children = cxdriver::TreeChildren(tree, item);
    if (children.empty())
        return nullptr;
    for (HTREEITEM child : children) {
        if (cxdriver::TreeChildren(tree, child).empty())
            return child;
        if (HTREEITEM leaf = FirstLeaf(tree, child))
            return leaf;
    }
    return nullptr;
}

} // namespace

HWND FindFrame()
{
    HWND frame = nullptr;
    EnumWindows(MatchFrame, reinterpret_cast<LPARAM>(&frame));
    return frame;
}

bool ShowFirstConflict(HWND frame)
{
    HWND tree = ConflictTree(frame);
    if (!tree)
        return false;
    HTREEITEM first = nullptr;
    for (HTREEITEM root : cxdriver::TreeChildren(tree, nullptr)) {
        ExpandAll(tree, root);
        if (!first)
            first = FirstLeaf(tree, root);
    }
    return first && cxdriver::SelectTreeItem(tree, first);
}

} // namespace cxpro
