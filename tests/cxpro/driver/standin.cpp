// A window of the shape the driver reads, for the driver's own tests: a
// frame with a tool bar, a status bar, a list view with two columns and
// state images, and a tree. Command 100 shows a message box with the list's
// item count, and so does F5 through an accelerator; closing asks
// Yes/No/Cancel and ends on Yes or No.
#include <windows.h>

#include <commctrl.h>

namespace {

const int TOOL_BAR = 0xE800;
const int STATUS_BAR = 0xE801;
// The same value as LIST on purpose: a search by id has to go level by level to tell the two
// apart.
const int PANE = 0xE900;
const int LIST = 0xE900;
const int TREE = 0xE901;
const int SHOW_COUNT = 100;
const int DISABLED = 101;

// Set by Create and read when the item count is asked for; the program has just one frame.
HWND g_list;

// Takes two messages, since inserting an item sets column 0 only and the folder goes into column 1
// afterwards.
void AddItem(int index, LPCSTR name, LPCSTR folder, int stateImage)
{
    LVITEMA item = {};
    item.mask = LVIF_TEXT | LVIF_STATE;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(name);
    // The image number is kept in bits 12 to 15 of the state, so 3 becomes 0x3000. Zero would mean
    // no image.
    item.state = INDEXTOSTATEIMAGEMASK(stateImage);
    item.stateMask = LVIS_STATEIMAGEMASK;
    SendMessageA(g_list, LVM_INSERTITEMA, 0, LPARAM(&item));
    item.mask = LVIF_TEXT;
    item.iSubItem = 1;
    item.pszText = const_cast<LPSTR>(folder);
    SendMessageA(g_list, LVM_SETITEMTEXTA, WPARAM(index), LPARAM(&item));
}

void AddColumn(int index, LPCSTR title)
{
    LVCOLUMNA column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 150;
    column.pszText = const_cast<LPSTR>(title);
    SendMessageA(g_list, LVM_INSERTCOLUMNA, WPARAM(index), LPARAM(&column));
}

// A null parent makes a root. The returned handle is what a child needs as its parent.
HTREEITEM AddTreeItem(HWND tree, HTREEITEM parent, LPCSTR text)
{
    TVINSERTSTRUCTA insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<LPSTR>(text);
    return HTREEITEM(SendMessageA(tree, TVM_INSERTITEMA, 0, LPARAM(&insert)));
}

// The order matters: the pane comes before the list and tree that live in it, and the columns
// before the items whose text they show.
void Create(HWND frame)
{
    // Zeroed, so the second button keeps a state without TBSTATE_ENABLED and is disabled.
    TBBUTTON buttons[2] = {};
    buttons[0].idCommand = SHOW_COUNT;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[1].idCommand = DISABLED;
    CreateToolbarEx(frame, WS_CHILD | WS_VISIBLE, TOOL_BAR, 0, nullptr, 0, buttons, 2, 16, 16, 16, 16,
                    sizeof(TBBUTTON));
    HWND status = CreateStatusWindowA(WS_CHILD | WS_VISIBLE, "Ready", frame, STATUS_BAR);
    (void)status;
    // A plain static window in the splitter's place, which puts the list and tree two levels below
    // the frame.
    HWND pane =
        CreateWindowExA(0, "Static", "", WS_CHILD | WS_VISIBLE, 0, 40, 600, 300, frame, HMENU(PANE), nullptr, nullptr);
    g_list = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, 300, 300, pane, HMENU(LIST),
                             nullptr, nullptr);
    // Four equal icons will do, as the tests read the image number and not the picture. The list
    // view destroys the image list with itself, because it lacks LVS_SHAREIMAGELISTS.
    HIMAGELIST states = ImageList_Create(16, 16, ILC_COLOR, 4, 0);
    for (int i = 0; i < 4; ++i)
        ImageList_AddIcon(states, LoadIcon(nullptr, IDI_APPLICATION));
    SendMessageA(g_list, LVM_SETIMAGELIST, LVSIL_STATE, LPARAM(states));
    AddColumn(0, "Files to Check");
    AddColumn(1, "Folder");
    AddItem(0, "alpha", "C:\\One", 1);
    AddItem(1, "beta", "C:\\Two", 3);
    HWND tree = CreateWindowExA(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, 300, 0, 300, 300, pane,
                                HMENU(TREE), nullptr, nullptr);
    HTREEITEM root = AddTreeItem(tree, nullptr, "System File Conflicts (1)");
    AddTreeItem(tree, root, "shared.dll");
    AddTreeItem(tree, nullptr, "Registry Setting Conflicts");
}

LRESULT CALLBACK FrameProc(HWND frame, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        Create(frame);
        return 0;
    case WM_COMMAND:
        // An accelerator puts 1 into the high word, so only the low word is compared and F5 counts
        // like a posted command.
        if (LOWORD(wParam) == SHOW_COUNT) {
            char text[64];
            wsprintfA(text, "%d items", int(SendMessageA(g_list, LVM_GETITEMCOUNT, 0, 0)));
            // Does not return until the box is answered, but runs a message loop of its own
            // meanwhile, so the driver can still reach the controls.
            MessageBoxA(frame, text, "Stand-in", MB_OK | MB_ICONINFORMATION);
        }
        return 0;
    case WM_CLOSE:
        // Yes and No both end the program. On Cancel nothing is destroyed, and as the message is
        // not passed on to DefWindowProcA, the frame stays open.
        if (MessageBoxA(frame, "Save the changes?", "Stand-in", MB_YESNOCANCEL | MB_ICONQUESTION) != IDCANCEL)
            DestroyWindow(frame);
        return 0;
    case WM_DESTROY:
        // Makes GetMessageA return 0, which ends the loop in WinMain.
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(frame, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    // Registers the list view, tree view and bar classes. It has to come before the frame is
    // created, as WM_CREATE already uses them.
    InitCommonControls();
    WNDCLASSA frameClass = {};
    frameClass.lpfnWndProc = FrameProc;
    frameClass.hInstance = instance;
    frameClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    frameClass.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
    // The driver's tests wait for the main window by this class name.
    frameClass.lpszClassName = "DriverStandIn";
    RegisterClassA(&frameClass);
    HWND frame = CreateWindowExA(0, "DriverStandIn", "Stand-in - [Untitled]", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 640, 420, nullptr, nullptr, instance, nullptr);
    ACCEL f5 = {FVIRTKEY, VK_F5, SHOW_COUNT};
    HACCEL accelerators = CreateAcceleratorTableA(&f5, 1);
    MSG message;
    // Greater than zero rather than nonzero, because GetMessageA returns -1 on an error.
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        // Checked before dispatching, since the key is addressed to the focused list and would
        // never reach the frame by itself. A translated key is not passed on to the list as well.
        if (TranslateAcceleratorA(frame, accelerators, &message))
            continue;
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
