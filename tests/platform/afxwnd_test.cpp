/*
 * Drives real windows to check how CWnd ties an object to its window handle and routes messages
 * through message maps. The small window classes log or count what reaches them; the tests create
 * windows, send them messages directly and compare the records. They follow a window from
 * creation, which may be refused, through commands with their update state and notifications
 * reflected to a control before its parent, to the end in PostNcDestroy. ITEMTREE relies on the
 * reflection to free its items' objects. A global environment registers the common controls before
 * the tests run.
 */
#include "mfc/afxwin.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const UINT WM_TEST_PING = WM_APP + 1;
const UINT ID_TEST_FIRST = 40001;
const UINT ID_TEST_DISABLED = 40002;
const UINT ID_TEST_RANGE_LOW = 40010;
const UINT ID_TEST_RANGE_HIGH = 40019;

// A top-level window that logs what its message map routed to it.
class LOGWND : public CWnd {
public:
    BOOL CreateTop() { return CreateEx(0, nullptr, "log", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr); }

    std::vector<std::string> m_log;

protected:
    LRESULT OnPing(WPARAM wParam, LPARAM) { return m_log.push_back("ping"), static_cast<LRESULT>(wParam * 2); }
    void OnFirst() { m_log.push_back("first"); }
    void OnDisabled() { m_log.push_back("disabled ran"); }
    // This alone keeps OnDisabled from running: the command is checked against its update handler
    // before it is carried out.
    void OnUpdateDisabled(CCmdUI* ui) { ui->Enable(FALSE); }
    void OnRange(UINT id) { m_log.push_back("range " + std::to_string(id - ID_TEST_RANGE_LOW)); }
    void OnRightClick(NMHDR* header, LRESULT* result)
    {
        m_log.push_back("parent rclick " + std::to_string(header->idFrom));
        *result = 5;
    }
    int OnCreate(LPCREATESTRUCT) { return m_log.push_back("create"), 0; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(LOGWND, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_TEST_PING, OnPing)
    ON_COMMAND(ID_TEST_FIRST, OnFirst)
    ON_COMMAND(ID_TEST_DISABLED, OnDisabled)
    ON_UPDATE_COMMAND_UI(ID_TEST_DISABLED, OnUpdateDisabled)
    ON_COMMAND_RANGE(ID_TEST_RANGE_LOW, ID_TEST_RANGE_HIGH, OnRange)
    ON_NOTIFY(NM_RCLICK, 7, OnRightClick)
END_MESSAGE_MAP()

// Adds a handler for the first command only: the rest comes from the base map.
class DERIVEDLOGWND : public LOGWND {
protected:
    void OnFirstAgain() { m_log.push_back("derived first"); }
    DECLARE_MESSAGE_MAP()
};

// LOGWND is named as the base map, so an ID not found here is looked up there; for ID_TEST_FIRST
// this entry wins and OnFirst isn't called.
BEGIN_MESSAGE_MAP(DERIVEDLOGWND, LOGWND)
    ON_COMMAND(ID_TEST_FIRST, OnFirstAgain)
END_MESSAGE_MAP()

// An object of a tree control item; counts the living ones.
struct ITEMOBJ {
    // Shared by the tests, so each test that counts sets it to zero first.
    static int living;
    ITEMOBJ() { ++living; }
    ~ITEMOBJ() { --living; }
};
int ITEMOBJ::living = 0;

// The tree control subclassed by an object that owns its items' objects and
// frees each on TVN_DELETEITEM, reflected from the parent.
class ITEMTREE : public CWnd {
public:
    // Needed here and not left to the base: once this destructor is done, virtual calls reach
    // CWnd's versions, so the deletions would miss this class's map and the item objects would
    // leak. When the parent has already taken the window down, there is nothing left to destroy.
    ~ITEMTREE() override { DestroyWindow(); }

    BOOL CreateIn(CWnd* parent, UINT id)
    {
        return CreateEx(0, WC_TREEVIEWA, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 150), parent, id);
    }
    HTREEITEM Insert(HTREEITEM parent)
    {
        TVINSERTSTRUCTA insert = {};
        insert.hParent = parent;
        insert.hInsertAfter = TVI_LAST;
        // TVIF_PARAM makes the control keep lParam, the sole pointer to the new object; from here
        // on the item owns it until its delete notification.
        insert.item.mask = TVIF_TEXT | TVIF_PARAM;
        insert.item.pszText = const_cast<LPSTR>("item");
        insert.item.lParam = reinterpret_cast<LPARAM>(new ITEMOBJ);
        return reinterpret_cast<HTREEITEM>(SendMessage(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
    }

    int m_deleted = 0;
    bool m_passRightClick = false;

protected:
    void OnDeleteItem(NMHDR* header, LRESULT*)
    {
        // For a deletion the item is described in itemOld. The cast to the A form serves the W
        // notification too, as the two structures differ only in the type of the text pointer.
        delete reinterpret_cast<ITEMOBJ*>(reinterpret_cast<NMTREEVIEWA*>(header)->itemOld.lParam);
        ++m_deleted;
    }
    BOOL OnRightClick(NMHDR*, LRESULT* result)
    {
        *result = 1;
        // TRUE ends the routing here; FALSE lets the parent's map have the notification, and its
        // result then replaces the 1.
        return !m_passRightClick;
    }
    DECLARE_MESSAGE_MAP()
};

// The control sends the A or the W code depending on how its parent answers WM_NOTIFYFORMAT, so
// both lead to the same handler; each item sends one of them.
BEGIN_MESSAGE_MAP(ITEMTREE, CWnd)
    ON_NOTIFY_REFLECT(TVN_DELETEITEMA, OnDeleteItem)
    ON_NOTIFY_REFLECT(TVN_DELETEITEMW, OnDeleteItem)
    ON_NOTIFY_REFLECT_EX(NM_RCLICK, OnRightClick)
END_MESSAGE_MAP()

// Deletes itself when its window is gone.
class SELFOWNED : public CWnd {
public:
    explicit SELFOWNED(bool& deleted) : m_deleted(deleted) {}
    ~SELFOWNED() override { m_deleted = true; }
    // Nothing may touch the object after this, and it must have been made with new.
    void PostNcDestroy() override { delete this; }

private:
    bool& m_deleted;
};

class CONTROLWATCH : public CWnd {
public:
    void PreSubclassWindow() override { m_preSubclassed = true; }
    bool m_preSubclassed = false;
    std::vector<UINT> m_keys;

protected:
    // Default hands the message on to the control's own procedure; without it the character would
    // be logged but not typed.
    LRESULT OnChar(WPARAM wParam, LPARAM) { return m_keys.push_back(static_cast<UINT>(wParam)), Default(); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CONTROLWATCH, CWnd)
    ON_MESSAGE(WM_CHAR, OnChar)
END_MESSAGE_MAP()

class InitCommonControlsOnce : public testing::Environment {
public:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_TREEVIEW_CLASSES | ICC_TAB_CLASSES};
        InitCommonControlsEx(&controls);
    }
};
// The initializer registers the environment before main runs the tests; googletest then owns and
// deletes the object.
const auto* const g_controls = testing::AddGlobalTestEnvironment(new InitCommonControlsOnce);

TEST(RuntimeClass, KindsAndDynamicCreation)
{
    CObject* made = RUNTIME_CLASS(CWnd)->CreateObject();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    EXPECT_TRUE(made->IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_STREQ(made->GetRuntimeClass()->m_lpszClassName, "CWnd");
    EXPECT_EQ(DYNAMIC_DOWNCAST(CWnd, made), made);
    EXPECT_EQ(RUNTIME_CLASS(CCmdTarget)->CreateObject(), nullptr);
    delete made;
}

TEST(WindowCore, MessagesReachTheMapFromTheFirstMessageOn)
{
    LOGWND window;
    ASSERT_TRUE(window.CreateTop());
    EXPECT_EQ(CWnd::FromHandlePermanent(window.m_hWnd), &window);
    EXPECT_EQ(CWnd::FromHandle(window.m_hWnd), &window);
    EXPECT_EQ(window.SendMessage(WM_TEST_PING, 21), 42);
    // The create entry is logged while CreateEx is still running, so the object must be attached
    // before WM_CREATE arrives and not after creation returns.
    EXPECT_EQ(window.m_log, (std::vector<std::string>{"create", "ping"}));
    HWND handle = window.m_hWnd;
    window.DestroyWindow();
    EXPECT_EQ(window.m_hWnd, nullptr);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

TEST(WindowCore, CommandsRouteByIdAndRespectTheUpdateState)
{
    DERIVEDLOGWND window;
    ASSERT_TRUE(window.CreateTop());
    window.m_log.clear();
    window.SendMessage(WM_COMMAND, ID_TEST_FIRST);
    window.SendMessage(WM_COMMAND, ID_TEST_DISABLED);
    window.SendMessage(WM_COMMAND, ID_TEST_RANGE_LOW + 3);
    EXPECT_EQ(window.m_log, (std::vector<std::string>{"derived first", "range 3"}));

    CCmdUI ui;
    ui.m_nID = ID_TEST_FIRST;
    EXPECT_FALSE(ui.DoUpdate(&window, TRUE));
    EXPECT_TRUE(ui.m_bEnableChanged);   // a handler exists: enabled
    ui.m_nID = 49999;
    // ui still holds TRUE from the first update, so DoUpdate has to reset the flag itself. With
    // FALSE as second argument, a command that has no handler is left as it is.
    ui.DoUpdate(&window, FALSE);
    EXPECT_FALSE(ui.m_bEnableChanged);
}

// Sets its own style before creation, or refuses to be made.
class STYLEDWND : public CWnd {
public:
    explicit STYLEDWND(bool refuse) : m_refuse(refuse) {}
    BOOL PreCreateWindow(CREATESTRUCTA& cs) override
    {
        cs.style |= WS_DISABLED;
        cs.lpszName = "styled";
        return !m_refuse && CWnd::PreCreateWindow(cs);
    }
    void PostNcDestroy() override { m_ended = true; }

    bool m_refuse;
    bool m_ended = false;
};

TEST(WindowCore, PreCreateWindowShapesOrRefusesTheWindow)
{
    STYLEDWND styled(false);
    ASSERT_TRUE(styled.CreateEx(0, nullptr, "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_FALSE(styled.IsWindowEnabled());
    CString name;
    styled.GetWindowText(name);
    EXPECT_STREQ(name, "styled");
    STYLEDWND refused(true);
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(refused.m_hWnd, nullptr);
    EXPECT_TRUE(refused.m_ended);
}

// Counts its ends; refuses WM_CREATE when asked to.
class ENDCOUNTER : public CWnd {
public:
    explicit ENDCOUNTER(bool refuseCreate) : m_refuseCreate(refuseCreate) {}
    void PostNcDestroy() override { ++m_ends; }

    bool m_refuseCreate;
    int m_ends = 0;

protected:
    int OnCreate(LPCREATESTRUCT) { return m_refuseCreate ? -1 : 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ENDCOUNTER, CWnd)
    ON_WM_CREATE()
END_MESSAGE_MAP()

// However the creation fails, PostNcDestroy runs once, so that an object
// that deletes itself there is deleted once and its caller never does.
TEST(WindowCore, AFailedCreationEndsInPostNcDestroyOnce)
{
    // Here no window is made, so no WM_NCDESTROY arrives and CreateEx has to call PostNcDestroy
    // itself.
    ENDCOUNTER noClass(false);
    EXPECT_FALSE(noClass.CreateEx(0, "NoSuchWindowClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(1, noClass.m_ends);
    // Here OnCreate returns -1 and the system destroys the half-made window, so WM_NCDESTROY has
    // already led to PostNcDestroy; a second call from CreateEx would show as 2.
    ENDCOUNTER refused(true);
    EXPECT_FALSE(refused.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    EXPECT_EQ(1, refused.m_ends);
    EXPECT_EQ(nullptr, refused.m_hWnd);
}

TEST(WindowCore, SelfOwnedObjectsDeleteThemselvesAfterTheirWindow)
{
    bool deleted = false;
    SELFOWNED* window = new SELFOWNED(deleted);
    ASSERT_TRUE(window->CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // Copied first, because the object is gone once the window is destroyed.
    HWND handle = window->m_hWnd;
    ::DestroyWindow(handle);
    EXPECT_TRUE(deleted);
    EXPECT_EQ(CWnd::FromHandlePermanent(handle), nullptr);
}

TEST(WindowCore, SubclassedControlsRouteThroughTheObjectAndCanBeLetGo)
{
    LOGWND parent;
    ASSERT_TRUE(parent.CreateTop());
    HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, parent.m_hWnd,
                                reinterpret_cast<HMENU>(11), nullptr, nullptr);
    CONTROLWATCH watch;
    ASSERT_TRUE(watch.SubclassDlgItem(11, &parent));
    EXPECT_TRUE(watch.m_preSubclassed);
    ::SendMessageA(edit, WM_CHAR, 'a', 0);
    CString text;
    watch.GetWindowText(text);
    EXPECT_STREQ(text, "a");   // the edit's own procedure still ran
    // Letting go leaves the window alive with its former procedure, so the b below reaches the
    // edit but not m_keys.
    EXPECT_EQ(watch.UnsubclassWindow(), edit);
    ::SendMessageA(edit, WM_CHAR, 'b', 0);
    EXPECT_EQ(watch.m_keys, std::vector<UINT>{'a'});
    EXPECT_FALSE(watch.SubclassDlgItem(12, &parent));
}

TEST(Reflection, EveryItemObjectIsFreedWhenTheParentIsDestroyed)
{
    LOGWND parent;
    ASSERT_TRUE(parent.CreateTop());
    ITEMTREE tree;
    ASSERT_TRUE(tree.CreateIn(&parent, 7));
    ITEMOBJ::living = 0;
    HTREEITEM top = tree.Insert(TVI_ROOT);
    tree.Insert(top);
    // The inner call adds a second child of top, the outer one a child of that, so the five items
    // span three levels.
    tree.Insert(tree.Insert(top));
    tree.Insert(TVI_ROOT);
    ASSERT_EQ(ITEMOBJ::living, 5);
    // The child control is destroyed with the parent and notifies it of each deletion on the way,
    // so the parent must still reflect while it is going down.
    parent.DestroyWindow();
    EXPECT_EQ(ITEMOBJ::living, 0);
    EXPECT_EQ(tree.m_deleted, 5);
    EXPECT_EQ(tree.m_hWnd, nullptr);
}

TEST(Reflection, AnObjectBeingDestroyedStillReflects)
{
    ITEMOBJ::living = 0;
    ITEMTREE tree;
    {
        // Its destructor runs before tree's. LOGWND declares none of its own, so its window goes
        // down while just the CWnd base is left, and reflection has to work even then.
        LOGWND parent;
        ASSERT_TRUE(parent.CreateTop());
        ASSERT_TRUE(tree.CreateIn(&parent, 7));
        tree.Insert(tree.Insert(TVI_ROOT));
    }
    EXPECT_EQ(ITEMOBJ::living, 0);
}

TEST(Reflection, TheControlAnswersFirstAndMayPassTheNotificationOn)
{
    LOGWND parent;
    ASSERT_TRUE(parent.CreateTop());
    ITEMTREE tree;
    ASSERT_TRUE(tree.CreateIn(&parent, 7));
    NMHDR click = {tree.m_hWnd, 7, static_cast<UINT>(NM_RCLICK)};
    parent.m_log.clear();
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&click)), 1);
    EXPECT_TRUE(parent.m_log.empty());
    tree.m_passRightClick = true;
    // The tree still sets its result to 1, but the parent's handler writes 5 after it.
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&click)), 5);
    EXPECT_EQ(parent.m_log, std::vector<std::string>{"parent rclick 7"});
}

// Records the messages that the PreTranslateMessage chain offered it.
class PRETRANSLATEWND : public CWnd {
public:
    BOOL PreTranslateMessage(MSG* message) override
    {
        if (message->message == WM_KEYDOWN)
            m_seen.push_back(message->hwnd);
        return m_consume;
    }
    std::vector<HWND> m_seen;
    BOOL m_consume = FALSE;
};

TEST(WindowCore, PreTranslateRunsFromTheWindowUpToItsTopLevelParent)
{
    PRETRANSLATEWND top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    PRETRANSLATEWND child;
    ASSERT_TRUE(child.Create(nullptr, "", WS_VISIBLE, CRect(0, 0, 50, 50), &top, 3));
    // A plain window without an object: the walk must pass over it and go on to child.
    HWND grandchild = CreateWindowExA(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, child.m_hWnd, nullptr, nullptr, nullptr);
    MSG key = {grandchild, WM_KEYDOWN, VK_F1, 0, 0, {0, 0}};
    EXPECT_FALSE(AfxPreTranslateMessage(&key));
    EXPECT_EQ(child.m_seen, std::vector<HWND>{grandchild});
    EXPECT_EQ(top.m_seen, std::vector<HWND>{grandchild});
    child.m_consume = TRUE;
    EXPECT_TRUE(AfxPreTranslateMessage(&key));
    // Still the one entry from the first walk: child consumed the message, so top wasn't asked.
    EXPECT_EQ(top.m_seen.size(), 1u);
}

// Counts WM_INITIALUPDATE.
class UPDATECOUNTER : public CWnd {
public:
    int m_updates = 0;

protected:
    LRESULT OnInitialUpdate(WPARAM, LPARAM) { return ++m_updates, 0; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UPDATECOUNTER, CWnd)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
END_MESSAGE_MAP()

TEST(WindowCore, MessagesToDescendantsReachEveryDepthOrOnlyChildren)
{
    LOGWND top;
    ASSERT_TRUE(top.CreateTop());
    UPDATECOUNTER child, grandchild;
    ASSERT_TRUE(child.Create(nullptr, "", 0, CRect(0, 0, 50, 50), &top, 1));
    ASSERT_TRUE(grandchild.Create(nullptr, "", 0, CRect(0, 0, 20, 20), &child, 2));
    top.SendMessageToDescendants(WM_INITIALUPDATE);
    // Without the deep flag the walk stops at top's own children, so child counts both calls and
    // grandchild just the first.
    top.SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, FALSE);
    EXPECT_EQ(child.m_updates, 2);
    EXPECT_EQ(grandchild.m_updates, 1);
    EXPECT_EQ(top.GetDescendantWindow(2), &grandchild);
}

// A context-help request and a right click with the message's own arguments.
class HELPWND : public CWnd {
public:
    int m_helpContext = 0;
    CPoint m_menuPoint;

protected:
    BOOL OnHelpInfo(HELPINFO* info) { return m_helpContext = static_cast<int>(info->dwContextId), TRUE; }
    void OnContextMenu(CWnd*, CPoint point) { m_menuPoint = point; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(HELPWND, CWnd)
    ON_WM_HELPINFO()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

TEST(WindowCore, HelpAndContextMenuMessagesAreUnpacked)
{
    HELPWND window;
    ASSERT_TRUE(window.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    HELPINFO info = {sizeof info, HELPINFO_WINDOW, 0, window.m_hWnd, 77, {0, 0}};
    EXPECT_TRUE(window.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info)));
    EXPECT_EQ(window.m_helpContext, 77);
    // Both halves of lParam are 0xFFFF and must be sign-extended; read as unsigned they would give
    // 65535. Windows sends this point when the menu is asked for by keyboard.
    window.SendMessage(WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window.m_hWnd), MAKELPARAM(-1, -1));
    EXPECT_EQ(window.m_menuPoint, CPoint(-1, -1));
}

} // namespace
