/*
 * Locates the program's windows from another process and carries out the two actions that take
 * several steps, showing a conflict and closing the frame. Windows are searched afresh on each
 * call and no handle is kept, so a caller sees the layout as it is at that moment.
 */
#include "tests/cxpro/cxprowindows.h"

#include <cstring>

namespace cxpro {

namespace {

// Passes over owned windows, such as dialogs, and stops the enumeration at the first match;
// without one, FindFrame's handle stays null.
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
    // Goes depth first. A root without children gives null rather than itself, so an empty group
    // of conflicts is not taken for a conflict.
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

// The direct child of the frame's splitter that is no files-to-check pane
// and whose class is (or is not, when not isList) a list view.
HWND LowerPane(HWND frame, bool isList)
{
    HWND splitter = GetDlgItem(frame, SPLITTER);
    for (HWND child = splitter ? GetWindow(splitter, GW_CHILD) : nullptr; child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(child) != FILES_TO_CHECK && (cxdriver::WindowClass(child) == WC_LISTVIEWA) == isList)
            return child;
    }
    return nullptr;
}

} // namespace

HWND PreviouslyChecked(HWND frame) { return LowerPane(frame, true); }

HWND ConflictSplitter(HWND frame) { return LowerPane(frame, false); }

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
    // Goes on after the first leaf is found, because the remaining roots are to be expanded too.
    for (HTREEITEM root : cxdriver::TreeChildren(tree, nullptr)) {
        ExpandAll(tree, root);
        if (!first)
            first = FirstLeaf(tree, root);
    }
    return first && cxdriver::SelectTreeItem(tree, first);
}

bool CloseFrame(cxdriver::PROGRAM& program, HWND frame, DWORD timeoutMs)
{
    // Posted, not sent: a sent message would return only after the save question was answered, and
    // the answer comes from the loop below.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    return cxdriver::WaitFor(
        [&] {
            // Repeated on each poll, since one answer may bring up another box.
            for (HWND box : cxdriver::Dialogs(program.GetId()))
                cxdriver::PressButton(box, GetDlgItem(box, IDNO) ? IDNO : IDOK);
            return !program.IsRunning();
        },
        timeoutMs);
}

} // namespace cxpro
