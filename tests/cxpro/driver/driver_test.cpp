// The driver against a stand-in program of the same shape as cxpro.exe:
// reading another process's list view, tree, status bar and tool bar,
// sending commands and keys, and answering its message boxes.
#include "tests/cxpro/cxdriver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace cxdriver;

const DWORD WAIT_MS = 30000;
// The ids on the way from the frame to the list. Pane and list carry the same id and differ only
// in their parent.
const int LIST[] = {0xE900, 0xE900};

std::string StandInPath()
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    return folder.substr(0, folder.rfind('\\') + 1) + "cxstandin.exe";
}

class DriverTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(program.Start(StandInPath(), {}));
        frame = program.WaitForMainWindow("DriverStandIn", WAIT_MS);
        ASSERT_NE(nullptr, frame);
        list = ChildByIdPath(frame, {LIST[0], LIST[1]});
        tree = ChildByIdPath(frame, {0xE900, 0xE901});
    }
    void TearDown() override
    {
        if (!program.IsRunning())
            return;
        PostMessageA(frame, WM_CLOSE, 0, 0);
        if (HWND box = WaitForDialog(program.GetId(), "Stand-in", WAIT_MS))
            PressButton(box, IDNO);
        EXPECT_TRUE(program.WaitForExit(WAIT_MS));
    }

    // The message box the program shows next: its text, after pressing answer.
    std::string Answer(int answer)
    {
        HWND box = WaitForDialog(program.GetId(), "Stand-in", WAIT_MS);
        if (!box)
            return "(no box)";
        const std::string text = MessageText(box);
        PressButton(box, answer);
        // Two boxes in a row may have the same text, as in the test of commands and keys. Only
        // when the first is gone does a second call prove that a new one came.
        EXPECT_TRUE(WaitForGone(box, WAIT_MS));
        return text;
    }

    PROGRAM program;
    HWND frame = nullptr;
    HWND list = nullptr;
    HWND tree = nullptr;
};

TEST_F(DriverTest, ReadsTheControlsOfAnotherProcess)
{
    EXPECT_EQ("Stand-in - [Untitled]", WindowText(frame));
    EXPECT_EQ("SysListView32", WindowClass(list));
    EXPECT_EQ(std::vector<std::string>({"Files to Check", "Folder"}), ListColumns(list));
    EXPECT_EQ(std::vector<std::vector<std::string>>({{"alpha", "C:\\One"}, {"beta", "C:\\Two"}}), ListRows(list));
    EXPECT_EQ(1, ListStateImage(list, 0));
    EXPECT_EQ(3, ListStateImage(list, 1));
    EXPECT_EQ(1, FindListItem(list, "beta"));
    EXPECT_EQ(-1, FindListItem(list, "gamma"));
    EXPECT_EQ("Ready", StatusText(ChildByIdPath(frame, {0xE801})));
    HWND toolBar = ChildByIdPath(frame, {0xE800});
    EXPECT_TRUE(IsButtonEnabled(toolBar, 100));
    EXPECT_FALSE(IsButtonEnabled(toolBar, 101));
}

TEST_F(DriverTest, WalksExpandsAndSelectsTreeItems)
{
    // A null parent asks for the roots.
    const std::vector<HTREEITEM> roots = TreeChildren(tree, nullptr);
    ASSERT_EQ(2u, roots.size());
    EXPECT_EQ("System File Conflicts (1)", TreeText(tree, roots[0]));
    EXPECT_EQ("Registry Setting Conflicts", TreeText(tree, roots[1]));
    EXPECT_TRUE(ExpandTreeItem(tree, roots[0]));
    HTREEITEM child = FindTreeChild(tree, roots[0], "shared.dll");
    ASSERT_NE(nullptr, child);
    EXPECT_TRUE(TreeChildren(tree, child).empty());
    EXPECT_TRUE(SelectTreeItem(tree, child));
    EXPECT_EQ(child, TreeSelection(tree));
}

TEST_F(DriverTest, CommandsKeysAndClicksReachTheProgram)
{
    PostCommand(frame, 100);
    EXPECT_EQ("2 items", Answer(IDOK));

    // The click is there for the focus as much as for the selection, as the key press below
    // depends on it.
    ASSERT_TRUE(ClickListItem(list, 1));
    EXPECT_EQ(std::vector<int>({1}), ListSelection(list));
    EXPECT_EQ(list, FocusOf(frame));
    // F5 goes to the focused list; the program's accelerator turns it into
    // the command.
    PressKey(frame, VK_F5);
    EXPECT_EQ("2 items", Answer(IDOK));
}

TEST_F(DriverTest, AnswersTheQuestionOnClosing)
{
    // Cancel must leave the program alive, which a short wait of 300 ms checks, and able to ask
    // again. After the second question No ends it, and TearDown then finds nothing to close.
    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ("Save the changes?", Answer(IDCANCEL));
    EXPECT_FALSE(program.WaitForExit(300));

    PostMessageA(frame, WM_CLOSE, 0, 0);
    EXPECT_EQ("Save the changes?", Answer(IDNO));
    EXPECT_TRUE(program.WaitForExit(WAIT_MS));
}

} // namespace
