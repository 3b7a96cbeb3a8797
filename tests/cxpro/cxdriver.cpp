/*
 * Finds the windows of another process by enumeration, then reads and drives their controls with
 * window messages. Messages that need an answer are sent with a timeout, while clicks, keys and
 * commands are posted, so a dialog they open does not block the caller. Windows does not carry the
 * pointers of list view, tree view and status bar messages across processes, so their structures
 * and texts go through a REMOTEMEMORY block inside the control's process. Posted input is handled
 * later than the call that posts it, so a caller must follow it with a wait on its effect, as
 * ClickListItem does.
 */
#include "tests/cxpro/cxdriver.h"

#include <algorithm>

namespace cxdriver {

namespace {

const DWORD POLL_MS = 20;
// A control of the other process that does not answer within this time is
// taken as hung; the read gives nothing.
const UINT SEND_TIMEOUT_MS = 5000;
// Bytes set aside for one text, ending zero included: a list view or tree view text comes back
// with at most 4095 bytes.
const size_t TEXT_SIZE = 4096;

// Gives 0 when the send fails or times out, which a caller cannot tell from a real answer of 0.
LRESULT Send(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutA(window, message, wParam, lParam, SMTO_NORMAL, SEND_TIMEOUT_MS, &result))
        return 0;
    return LRESULT(result);
}

std::string Quoted(const std::string& argument)
{
    // An empty argument is quoted too, as it would otherwise vanish from the command line. For
    // example -x stays as it is, while a b becomes "a b".
    if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos)
        return argument;
    return "\"" + argument + "\"";
}

// The filter and the result of one enumeration, handed to CollectTop through its LPARAM. A null
// className or caption matches any window.
struct TOPSEARCH {
    DWORD processId;
    LPCSTR className;
    LPCSTR caption;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTop(HWND window, LPARAM data)
{
    TOPSEARCH& search = *reinterpret_cast<TOPSEARCH*>(data);
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    // The process and visibility tests come before the caption test because WindowText sends
    // messages: reading captions first could wait on a hung window of an unrelated program.
    if (processId != search.processId || !IsWindowVisible(window))
        return TRUE;
    if (search.className && WindowClass(window) != search.className)
        return TRUE;
    if (search.caption && WindowText(window) != search.caption)
        return TRUE;
    search.found.push_back(window);
    return TRUE;
}

struct CHILDSEARCH {
    LPCSTR className;
    HWND found;
};

BOOL CALLBACK FindByClass(HWND window, LPARAM data)
{
    CHILDSEARCH& search = *reinterpret_cast<CHILDSEARCH*>(data);
    // The comparison is by content and case. Returning FALSE below stops the enumeration, so the
    // first match is kept; EnumChildWindows also visits children of children.
    if (WindowClass(window) != search.className)
        return TRUE;
    search.found = window;
    return FALSE;
}

BOOL CALLBACK CollectStaticTexts(HWND window, LPARAM data)
{
    std::vector<std::string>& texts = *reinterpret_cast<std::vector<std::string>*>(data);
    const LONG style = GetWindowLongA(window, GWL_STYLE);
    // The type of a static control is a number in the low bits of its style, not a set of flags,
    // so it is masked out and compared whole. The value means this only for the class "Static",
    // which the next test checks as well.
    const LONG kind = style & SS_TYPEMASK;
    if (WindowClass(window) != "Static" || kind == SS_ICON || kind == SS_BITMAP)
        return TRUE;
    const std::string text = WindowText(window);
    if (!text.empty())
        texts.push_back(text);
    return TRUE;
}

// Sends a message whose lParam points at a structure of type T (and a text
// buffer after it, when textSize) in the control's process; the structure
// is read back into item and the text returned in text.
template <typename T>
LRESULT SendWithStructure(HWND control, UINT message, WPARAM wParam, T& item, size_t textSize, std::string* text,
                          LPSTR T::*textField = nullptr, int T::*textMaxField = nullptr)
{
    // The block holds the structure first and the text buffer right behind it, at offset
    // sizeof(T). It is freed on return, so everything needed must be copied back before then.
    REMOTEMEMORY memory(control, sizeof(T) + textSize);
    if (!memory.IsValid())
        return 0;
    if (textField) {
        // The pointer must be an address in the control's process, since the control writes
        // through it. It is still in item after the call and must not be followed on this side.
        item.*textField = static_cast<LPSTR>(memory.At(sizeof(T)));
        item.*textMaxField = int(textSize);
    }
    if (!memory.Write(0, &item, sizeof(T)))
        return 0;
    const LRESULT result = Send(control, message, wParam, LPARAM(memory.At()));
    memory.Read(0, &item, sizeof(T));
    // The text is taken from the block by offset, not through the pointer in the structure.
    if (text)
        *text = memory.ReadText(sizeof(T), textSize);
    return result;
}

} // namespace

bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs)
{
    // Unsigned subtraction keeps the elapsed time right when the tick count wraps: a start of
    // 0xFFFFFFF0 and a present count of 0x10 give 0x20, 32 ms. The condition is asked before the
    // clock, so it is tried at least once even with a timeout of 0.
    const DWORD start = GetTickCount();
    for (;;) {
        if (condition())
            return true;
        if (GetTickCount() - start >= timeoutMs)
            return false;
        Sleep(POLL_MS);
    }
}

// PROGRAM ------------------------------------------------------------------

PROGRAM::~PROGRAM()
{
    // Kill needs the process handle, so it runs before the handles are closed. This holds for a
    // program taken by Attach too: it ends with this object.
    if (IsRunning())
        Kill();
    if (m_thread)
        CloseHandle(m_thread);
    if (m_process)
        CloseHandle(m_process);
}

bool PROGRAM::Start(const std::string& path, const std::vector<std::string>& arguments, const std::string& folder)
{
    std::string commandLine = Quoted(path);
    for (const std::string& argument : arguments)
        commandLine += " " + Quoted(argument);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    // The path is given both as the program to run and as the first word of the command line, so
    // the program finds its own name in argument 0 as usual.
    if (!CreateProcessA(path.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder.empty() ? nullptr : folder.c_str(), &startup, &started))
        return false;
    m_process = started.hProcess;
    m_thread = started.hThread;
    m_processId = started.dwProcessId;
    return true;
}

bool PROGRAM::Attach(DWORD processId)
{
    // SYNCHRONIZE serves the waits, PROCESS_TERMINATE serves Kill and PROCESS_QUERY_INFORMATION
    // serves GetExitCode. No thread handle is opened here.
    m_process = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE | PROCESS_QUERY_INFORMATION, FALSE, processId);
    m_processId = m_process ? processId : 0;
    return m_process != nullptr;
}

// A wait of 0 ms only looks at the process: WAIT_TIMEOUT means it has not ended. Unlike the exit
// code, this is not misled by a program that returns 259, the value of STILL_ACTIVE.
bool PROGRAM::IsRunning() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

bool PROGRAM::WaitForExit(DWORD timeoutMs) const
{
    return m_process && WaitForSingleObject(m_process, timeoutMs) == WAIT_OBJECT_0;
}

DWORD PROGRAM::GetExitCode() const
{
    // This value also comes back when there is no process or the query fails, so it does not by
    // itself prove that the program runs.
    DWORD code = STILL_ACTIVE;
    if (m_process)
        GetExitCodeProcess(m_process, &code);
    return code;
}

void PROGRAM::Kill()
{
    TerminateProcess(m_process, 1);
    // TerminateProcess only starts the ending, so up to ten seconds are given for the process to
    // be really gone.
    WaitForSingleObject(m_process, 10000);
}

HWND PROGRAM::WaitForMainWindow(LPCSTR className, DWORD timeoutMs) const
{
    HWND main = nullptr;
    WaitFor(
        [&] {
            for (HWND window : TopWindows(m_processId, className, nullptr)) {
                // A window with an owner, such as a typical dialog, is passed over even when its
                // class matches.
                if (!GetWindow(window, GW_OWNER)) {
                    main = window;
                    return true;
                }
            }
            // A program that has ended will show no window, so the wait stops early and main stays
            // null.
            return !IsRunning();
        },
        timeoutMs);
    return main;
}

// Windows ------------------------------------------------------------------

std::string WindowText(HWND window)
{
    const LRESULT length = Send(window, WM_GETTEXTLENGTH, 0, 0);
    if (length <= 0)
        return "";
    std::string text(size_t(length) + 1, '\0');
    const LRESULT copied = Send(window, WM_GETTEXT, WPARAM(text.size()), LPARAM(&text[0]));
    // The length does not count the ending zero, and the control may copy less than it announced.
    // With a length of 5 the buffer holds 6 bytes; if 3 are copied, the text is cut to 3. A failed
    // read gives 0 and so an empty text.
    text.resize(size_t(std::max<LRESULT>(0, std::min<LRESULT>(copied, length))));
    return text;
}

std::string WindowClass(HWND window)
{
    char name[256] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

std::vector<HWND> TopWindows(DWORD processId, LPCSTR className, LPCSTR caption)
{
    TOPSEARCH search = {processId, className, caption, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForTopWindow(DWORD processId, LPCSTR className, LPCSTR caption, DWORD timeoutMs)
{
    HWND found = nullptr;
    WaitFor(
        [&] {
            const std::vector<HWND> windows = TopWindows(processId, className, caption);
            // Set anew at each poll, so after a timeout it is null and not a window from an
            // earlier look.
            found = windows.empty() ? nullptr : windows.front();
            return found != nullptr;
        },
        timeoutMs);
    return found;
}

HWND ChildByIdPath(HWND parent, std::initializer_list<int> ids)
{
    HWND window = parent;
    // With the ids {10, 20} this takes child 10 of parent, then child 20 of that one. An empty
    // path gives parent itself.
    for (int id : ids) {
        if (!window)
            return nullptr;
        window = GetDlgItem(window, id);
    }
    return window;
}

HWND DescendantByClass(HWND parent, LPCSTR className)
{
    CHILDSEARCH search = {className, nullptr};
    EnumChildWindows(parent, FindByClass, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Commands and keys --------------------------------------------------------

void PostCommand(HWND window, int id) { PostMessageA(window, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool IsButtonEnabled(HWND toolBar, int id) { return Send(toolBar, TB_ISBUTTONENABLED, WPARAM(id), 0) != 0; }

HWND FocusOf(HWND window)
{
    // GetFocus would only know the focus of the calling thread, so the system is asked about the
    // window's thread. The call fails unless cbSize is set first.
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info))
        return nullptr;
    return info.hwndFocus;
}

void PressKey(HWND window, UINT virtualKey)
{
    HWND target = FocusOf(window);
    if (!target)
        target = window;
    const UINT scan = MapVirtualKeyA(virtualKey, 0);
    const bool extended = virtualKey == VK_DELETE || virtualKey == VK_INSERT;
    // The low word is the repeat count 1, bits 16 to 23 are the scan code and bit 24 marks an
    // extended key. Delete with scan code 0x53 gives 0x01530001.
    const LPARAM down = LPARAM(1 | (scan << 16) | (extended ? 1 << 24 : 0));
    PostMessageA(target, WM_KEYDOWN, virtualKey, down);
    // Bits 30 and 31 say that the key was down and is now released, making 0xC1530001 for the same
    // Delete key.
    PostMessageA(target, WM_KEYUP, virtualKey, down | LPARAM(0xC0000000));
}

bool TakeFocus(HWND window)
{
    const DWORD mine = GetCurrentThreadId();
    const DWORD theirs = GetWindowThreadProcessId(window, nullptr);
    // SetFocus works only on windows of the caller's own input queue, so the two threads are
    // joined for that one call and parted at once. The focus is then checked from outside, as any
    // caller would see it.
    if (!AttachThreadInput(mine, theirs, TRUE))
        return false;
    SetFocus(window);
    AttachThreadInput(mine, theirs, FALSE);
    return WaitFor([&] { return FocusOf(window) == window; }, 2000);
}

void Click(HWND window, POINT point)
{
    // x goes into the low word and y into the high word: the point (2, 10) becomes 0x000A0002.
    const LPARAM where = MAKELPARAM(point.x, point.y);
    PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, where);
    PostMessageA(window, WM_LBUTTONUP, 0, where);
}

// REMOTEMEMORY -------------------------------------------------------------

REMOTEMEMORY::REMOTEMEMORY(HWND window, size_t size)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE | PROCESS_QUERY_INFORMATION,
                            FALSE, processId);
    // The system hands out this memory filled with zeros, so a text buffer the control never
    // writes to reads as empty.
    if (m_process)
        m_address = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

REMOTEMEMORY::~REMOTEMEMORY()
{
    // MEM_RELEASE requires a size of 0 and frees the whole block. It needs the process handle,
    // which is therefore closed last.
    if (m_address)
        VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
    if (m_process)
        CloseHandle(m_process);
}

bool REMOTEMEMORY::Write(size_t offset, const void* data, size_t size) const
{
    SIZE_T written = 0;
    // A partial transfer counts as a failure, and an empty block fails without any call. Read
    // keeps the same rule.
    return m_address && WriteProcessMemory(m_process, At(offset), data, size, &written) && written == size;
}

bool REMOTEMEMORY::Read(size_t offset, void* data, size_t size) const
{
    SIZE_T read = 0;
    return m_address && ReadProcessMemory(m_process, At(offset), data, size, &read) && read == size;
}

std::string REMOTEMEMORY::ReadText(size_t offset, size_t size) const
{
    std::string text(size, '\0');
    if (!Read(offset, &text[0], size))
        return "";
    // Cuts at the first zero; when there is none, all size bytes are the text.
    text.resize(strnlen(text.c_str(), size));
    return text;
}

// List views ---------------------------------------------------------------

int ListCount(HWND list) { return int(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

std::vector<std::string> ListColumns(HWND list)
{
    std::vector<std::string> titles;
    // The list view has no message for its number of columns, so its header control is counted. A
    // window handle is valid in every process and can be used here directly.
    HWND header = HWND(Send(list, LVM_GETHEADER, 0, 0));
    const int count = header ? int(Send(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int column = 0; column < count; ++column) {
        LVCOLUMNA item = {};
        item.mask = LVCF_TEXT;
        std::string text;
        if (!SendWithStructure(list, LVM_GETCOLUMNA, WPARAM(column), item, TEXT_SIZE, &text, &LVCOLUMNA::pszText,
                               &LVCOLUMNA::cchTextMax))
            break;
        titles.push_back(text);
    }
    return titles;
}

std::string ListText(HWND list, int item, int column)
{
    LVITEMA request = {};
    // For this message the item travels in wParam, and the structure carries only the column and
    // the buffer, so no mask is set.
    request.iSubItem = column;
    std::string text;
    SendWithStructure(list, LVM_GETITEMTEXTA, WPARAM(item), request, TEXT_SIZE, &text, &LVITEMA::pszText,
                      &LVITEMA::cchTextMax);
    return text;
}

std::vector<std::vector<std::string>> ListRows(HWND list)
{
    const size_t columns = ListColumns(list).size();
    std::vector<std::vector<std::string>> rows;
    // The count is taken once, before the first row. Each cell costs a remote block and a message
    // of its own, so large lists are slow to read.
    for (int item = 0, count = ListCount(list); item < count; ++item) {
        std::vector<std::string> row;
        for (size_t column = 0; column < columns; ++column)
            row.push_back(ListText(list, item, int(column)));
        rows.push_back(row);
    }
    return rows;
}

int ListStateImage(HWND list, int item)
{
    // The index lies in bits 12 to 15 of the state: 0x2000 shifted by 12 gives image 2.
    return int((Send(list, LVM_GETITEMSTATE, WPARAM(item), LVIS_STATEIMAGEMASK) & LVIS_STATEIMAGEMASK) >> 12);
}

std::vector<int> ListSelection(HWND list)
{
    std::vector<int> selected;
    // Starting from -1 includes item 0 in the search; afterwards each search begins behind the
    // item just found, and -1 ends it.
    for (int item = int(Send(list, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); item >= 0;
         item = int(Send(list, LVM_GETNEXTITEM, WPARAM(item), LVNI_SELECTED)))
        selected.push_back(item);
    return selected;
}

int FindListItem(HWND list, const std::string& text)
{
    for (int item = 0, count = ListCount(list); item < count; ++item) {
        if (ListText(list, item, 0) == text)
            return item;
    }
    return -1;
}

bool ClickListItem(HWND list, int item)
{
    RECT bounds = {};
    // On the way in, the left field tells which rectangle is wanted; on the way out, the list view
    // overwrites it with the coordinate.
    bounds.left = LVIR_LABEL;
    if (!SendWithStructure(list, LVM_GETITEMRECT, WPARAM(item), bounds, 0, nullptr))
        return false;
    // A label from left 20, top 40 to bottom 56 is clicked at (22, 48), just inside its left edge
    // and halfway down.
    Click(list, POINT{bounds.left + 2, (bounds.top + bounds.bottom) / 2});
    // The list takes the focus on the button going down; its selection may
    // be lost to drag detection when the real pointer lies elsewhere, so it
    // is set as the click would.
    if (!WaitFor([&] { return FocusOf(list) == list; }, 2000) && !TakeFocus(list))
        return false;
    LVITEMA state = {};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Item -1 means all items. The mask names both bits while state is still 0, so this clears the
    // selection and focus everywhere before the next message sets them on the one item.
    SendWithStructure(list, LVM_SETITEMSTATE, WPARAM(-1), state, 0, nullptr);
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendWithStructure(list, LVM_SETITEMSTATE, WPARAM(item), state, 0, nullptr);
    return WaitFor(
        [&] {
            const std::vector<int> selected = ListSelection(list);
            return selected.size() == 1 && selected.front() == item;
        },
        5000);
}

// List boxes and buttons ---------------------------------------------------

std::vector<std::string> ListBoxTexts(HWND listBox)
{
    // List box messages lie below WM_USER: the system carries their texts
    // across processes itself. Wine carries them as wide texts whatever the
    // caller asked for, so they are asked for as such.
    std::vector<std::string> texts;
    for (int item = 0, count = int(Send(listBox, LB_GETCOUNT, 0, 0)); item < count; ++item) {
        DWORD_PTR length = 0;
        // LB_GETTEXTLEN answers -1 for an item that does not exist, which the signed comparison
        // catches before the value is used as a size.
        if (!SendMessageTimeoutW(listBox, LB_GETTEXTLEN, WPARAM(item), 0, SMTO_NORMAL, SEND_TIMEOUT_MS, &length)
            || LRESULT(length) < 0)
            break;
        std::wstring wide(length + 1, L'\0');
        SendMessageTimeoutW(listBox, LB_GETTEXT, WPARAM(item), LPARAM(&wide[0]), SMTO_NORMAL, SEND_TIMEOUT_MS, &length);
        char text[TEXT_SIZE] = "";
        // Converted to the ANSI code page, so that these texts can be compared with those read by
        // the other functions. The length -1 makes the conversion stop at the ending zero and
        // write one too.
        WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, text, sizeof text, nullptr, nullptr);
        texts.push_back(text);
    }
    return texts;
}

void SelectListBoxItem(HWND listBox, int index)
{
    Send(listBox, LB_SETCURSEL, WPARAM(index), 0);
    // A list box does not report a selection set by LB_SETCURSEL, so the parent is told here. The
    // message is sent, not posted: unless it times out, the parent has handled it on return.
    Send(GetParent(listBox), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(listBox), LBN_SELCHANGE), LPARAM(listBox));
}

void ClickButton(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// Tree views ---------------------------------------------------------------

std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent)
{
    std::vector<HTREEITEM> children;
    // Only the first child or root is asked for this way; its siblings follow one by one until a
    // null handle. The handles have meaning only to the tree view and are just passed back to it.
    HTREEITEM child = HTREEITEM(Send(tree, TVM_GETNEXTITEM, parent ? TVGN_CHILD : TVGN_ROOT, LPARAM(parent)));
    for (; child; child = HTREEITEM(Send(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(child))))
        children.push_back(child);
    return children;
}

std::string TreeText(HWND tree, HTREEITEM item)
{
    TVITEMA request = {};
    request.mask = TVIF_TEXT | TVIF_HANDLE;
    request.hItem = item;
    std::string text;
    SendWithStructure(tree, TVM_GETITEMA, 0, request, TEXT_SIZE, &text, &TVITEMA::pszText, &TVITEMA::cchTextMax);
    return text;
}

HTREEITEM TreeSelection(HWND tree) { return HTREEITEM(Send(tree, TVM_GETNEXTITEM, TVGN_CARET, 0)); }

bool ExpandTreeItem(HWND tree, HTREEITEM item) { return Send(tree, TVM_EXPAND, TVE_EXPAND, LPARAM(item)) != 0; }

bool SelectTreeItem(HWND tree, HTREEITEM item) { return Send(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(item)) != 0; }

HTREEITEM FindTreeChild(HWND tree, HTREEITEM parent, const std::string& text)
{
    for (HTREEITEM child : TreeChildren(tree, parent)) {
        if (TreeText(tree, child) == text)
            return child;
    }
    return nullptr;
}

// Status bars --------------------------------------------------------------

std::string StatusText(HWND statusBar, int pane)
{
    REMOTEMEMORY memory(statusBar, TEXT_SIZE);
    const char nothing = '\0';
    // Makes the text empty from the start in case the status bar does not answer. The write also
    // fails for an empty block, so no separate IsValid test is needed.
    if (!memory.Write(0, &nothing, 1))
        return "";
    Send(statusBar, SB_GETTEXTA, WPARAM(pane), LPARAM(memory.At()));
    return memory.ReadText(0, TEXT_SIZE);
}

// Message boxes and dialogs ------------------------------------------------

std::vector<HWND> Dialogs(DWORD processId, LPCSTR caption) { return TopWindows(processId, "#32770", caption); }

HWND WaitForDialog(DWORD processId, LPCSTR caption, DWORD timeoutMs)
{
    return WaitForTopWindow(processId, "#32770", caption, timeoutMs);
}

std::string MessageText(HWND box)
{
    std::vector<std::string> texts;
    EnumChildWindows(box, CollectStaticTexts, reinterpret_cast<LPARAM>(&texts));
    std::string joined;
    // CollectStaticTexts leaves out empty texts, so joined is empty only before the first one: the
    // texts A and B give A, a line end, then B.
    for (const std::string& text : texts)
        joined += (joined.empty() ? "" : "\n") + text;
    return joined;
}

void PressButton(HWND dialog, int id)
{
    // The dialog gets the notification the button would send when clicked, without the button
    // itself being involved.
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

bool WaitForGone(HWND window, DWORD timeoutMs)
{
    // A hidden window counts as gone, so a dialog that is only hidden and kept for later also ends
    // the wait.
    return WaitFor([&] { return !IsWindow(window) || !IsWindowVisible(window); }, timeoutMs);
}

} // namespace cxdriver
