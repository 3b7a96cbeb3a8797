// Drives a Windows program from outside, as a person would: starts it, finds
// its windows by class, caption and control-id path, sends commands and keys,
// reads texts, list views, tree views and status bars of the other process,
// and answers its message boxes. Plain Win32, nothing of the product.
//
// Every wait polls a condition until it holds or the timeout passes; no wait
// sleeps a fixed time where a condition can be asked.
#ifndef TESTS_CXPRO_CXDRIVER_H
#define TESTS_CXPRO_CXDRIVER_H

#include <windows.h>

#include <commctrl.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace cxdriver {

// Polls condition every few milliseconds; true as soon as it holds, false
// when timeoutMs passed first.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs);

// A started program. Owns the process and thread handles; the destructor
// ends a program still running (a test must not leave one behind).
class PROGRAM {
public:
    PROGRAM() = default;
    PROGRAM(const PROGRAM&) = delete;
    PROGRAM& operator=(const PROGRAM&) = delete;
    ~PROGRAM();

    // Starts path with the arguments, each quoted when it holds a blank, in
    // folder (the caller's when empty). False when Windows refused.
    bool Start(const std::string& path, const std::vector<std::string>& arguments, const std::string& folder = "");
    // Takes an already running program by its process id. False when it
    // cannot be opened.
    bool Attach(DWORD processId);

    DWORD GetId() const { return m_processId; }
    HANDLE GetHandle() const { return m_process; }
    bool IsRunning() const;
    // False when the program has not ended within timeoutMs.
    bool WaitForExit(DWORD timeoutMs) const;
    // The exit code; STILL_ACTIVE while it runs.
    DWORD GetExitCode() const;
    // Ends it at once (the last resort of a failed test).
    void Kill();

    // The program's first visible top-level window of that class (any class
    // when null) that owns no other window, or null after timeoutMs.
    HWND WaitForMainWindow(LPCSTR className, DWORD timeoutMs) const;

private:
    HANDLE m_process = nullptr;
    HANDLE m_thread = nullptr;
    DWORD m_processId = 0;
};

// Windows ------------------------------------------------------------------

std::string WindowText(HWND window);
std::string WindowClass(HWND window);
// The visible top-level windows of the process whose class and caption
// match (either null: any), in the order the system lists them.
std::vector<HWND> TopWindows(DWORD processId, LPCSTR className, LPCSTR caption);
// The first of TopWindows, or null after timeoutMs.
HWND WaitForTopWindow(DWORD processId, LPCSTR className, LPCSTR caption, DWORD timeoutMs);
// The child reached from parent by the control ids in turn (each a direct
// child of the one before); null when a step is missing.
HWND ChildByIdPath(HWND parent, std::initializer_list<int> ids);
// The first descendant of that class, or null.
HWND DescendantByClass(HWND parent, LPCSTR className);

// Commands and keys --------------------------------------------------------

// Posts the menu command id to the window, as a menu choice arrives.
void PostCommand(HWND window, int id);
// Whether the tool bar's button of the command is enabled.
bool IsButtonEnabled(HWND toolBar, int id);
// The window that has the keyboard focus in the thread of window, or null.
HWND FocusOf(HWND window);
// A key press (down and up) posted to the focused window of the thread of
// window, or to window itself when nothing has the focus. Keys with Ctrl
// cannot be posted: the program reads Ctrl from its own key state.
void PressKey(HWND window, UINT virtualKey);
// Gives window the keyboard focus of its thread from outside (the thread's
// input is joined to the caller's for the moment). False when it did not.
bool TakeFocus(HWND window);
// A left click at the client point of window, posted as the mouse would
// send it (the control takes the focus and acts on it itself).
void Click(HWND window, POINT point);

// Another process's memory --------------------------------------------------

// A block allocated in the process that owns a window, to pass structures
// to and from its controls. Owns the block; an empty one (IsValid false)
// when the process could not be opened.
class REMOTEMEMORY {
public:
    REMOTEMEMORY(HWND window, size_t size);
    REMOTEMEMORY(const REMOTEMEMORY&) = delete;
    REMOTEMEMORY& operator=(const REMOTEMEMORY&) = delete;
    ~REMOTEMEMORY();

    bool IsValid() const { return m_address != nullptr; }
    // The block's address in the other process, offset bytes in.
    void* At(size_t offset = 0) const { return static_cast<char*>(m_address) + offset; }
    bool Write(size_t offset, const void* data, size_t size) const;
    bool Read(size_t offset, void* data, size_t size) const;
    // The zero-ended text at offset, at most size bytes.
    std::string ReadText(size_t offset, size_t size) const;

private:
    HANDLE m_process = nullptr;
    void* m_address = nullptr;
};

// List views ---------------------------------------------------------------

int ListCount(HWND list);
std::vector<std::string> ListColumns(HWND list);
std::string ListText(HWND list, int item, int column);
// Every row, each its columns' texts.
std::vector<std::vector<std::string>> ListRows(HWND list);
// The one-based state image of the item (0: none).
int ListStateImage(HWND list, int item);
std::vector<int> ListSelection(HWND list);
// The first item whose column 0 reads text, or -1.
int FindListItem(HWND list, const std::string& text);
// Clicks the item: the list takes the focus and selects it alone.
bool ClickListItem(HWND list, int item);

// List boxes and buttons ---------------------------------------------------

std::vector<std::string> ListBoxTexts(HWND listBox);
// Selects the item and tells the list's parent, as a click would.
void SelectListBoxItem(HWND listBox, int index);
// A click on the button, posted: a button that opens a dialog does not
// hold the caller up.
void ClickButton(HWND button);

// Tree views ---------------------------------------------------------------

std::vector<HTREEITEM> TreeChildren(HWND tree, HTREEITEM parent); // parent null: the roots
std::string TreeText(HWND tree, HTREEITEM item);
HTREEITEM TreeSelection(HWND tree);
bool ExpandTreeItem(HWND tree, HTREEITEM item);
bool SelectTreeItem(HWND tree, HTREEITEM item);
// The first child of parent (a root when null) whose text is text, or null.
HTREEITEM FindTreeChild(HWND tree, HTREEITEM parent, const std::string& text);

// Status bars and rich edits -----------------------------------------------

std::string StatusText(HWND statusBar, int pane = 0);

// Message boxes and dialogs ------------------------------------------------

// The visible dialog windows (class "#32770") of the process, or of the
// caption when given.
std::vector<HWND> Dialogs(DWORD processId, LPCSTR caption = nullptr);
// The first dialog of the process, or null after timeoutMs.
HWND WaitForDialog(DWORD processId, LPCSTR caption, DWORD timeoutMs);
// The message text of a message box: its static texts that are no icon,
// joined by line ends.
std::string MessageText(HWND box);
// Presses the button id (IDOK, IDYES, ...) of the dialog.
void PressButton(HWND dialog, int id);
// Waits until the window is gone; false after timeoutMs.
bool WaitForGone(HWND window, DWORD timeoutMs);

} // namespace cxdriver

#endif
