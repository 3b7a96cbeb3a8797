// The main frame's command table against cxpro.exe's own resources, read
// from the built program: every menu item, accelerator, tool-bar button and
// context-menu item names a command of the table, every command of the
// table is reachable, the tool bar holds the table's buttons in their order
// with a picture each, and a command has a status-bar prompt (and, with a
// button, a tool tip) exactly when its row says so.
#include "checker/cmdids.h"
#include "checker/cxguiwin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// Passed to FindResourceA as the resource type, not its name; the name is IDR_MAINFRAME, shared
// with the menu, the accelerators and the picture strip.
const WORD TOOLBAR_RESOURCE = 241;

// Cuts BUILD_ROOT off the front and puts drive Y: in its place, so with a root of /build the path
// /build/out/cxpro.exe becomes Y:\out\cxpro.exe. Only the length of BUILD_ROOT is used, so
// buildPath has to start with it.
std::string WindowsPath(const std::string& buildPath)
{
    std::string path = "Y:" + buildPath.substr(std::string(BUILD_ROOT).size());
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

// Walks the menu depth first and appends commands in the order shown. An item that opens a popup
// adds only what the popup holds, and a command found twice is added twice.
void AddMenuCommands(HMENU menu, std::vector<UINT>& commands)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        // The popup test has to come first: GetMenuItemID gives -1 for an item that opens a popup,
        // and GetMenuState packs the popup's item count into its result, which would upset the
        // separator test.
        if (const HMENU popup = GetSubMenu(menu, i))
            AddMenuCommands(popup, commands);
        else if (!(GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR))
            commands.push_back(GetMenuItemID(menu, i));
    }
}

// The tool bar resource: version, button width and height, the number of
// items, then each item's command (0: a separator).
std::vector<UINT> ToolBarItems(HMODULE module, int& width, int& height)
{
    const HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(IDR_MAINFRAME), MAKEINTRESOURCEA(TOOLBAR_RESOURCE));
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    // The four header words must be present before they are read. On a missing or short resource
    // the list is empty and width and height keep the caller's values.
    if (!loaded || SizeofResource(module, found) < 4 * sizeof(WORD))
        return {};
    const WORD* words = static_cast<const WORD*>(LockResource(loaded));
    width = words[1];
    height = words[2];
    // words[3] counts separators too: with 3 there, words[4] to words[6] are copied. The vector is
    // a copy, so it does not depend on the module staying loaded.
    return std::vector<UINT>(words + 4, words + 4 + words[3]);
}

// The program is loaded once for the whole suite, and the static helpers read their resources from
// that one module handle.
class CommandTableTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // As a data file the program is mapped without running its code or loading the DLLs it
        // imports, which is enough for reading resources.
        program = LoadLibraryExA(WindowsPath(CXPRO_EXE).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    static void TearDownTestSuite()
    {
        if (program)
            FreeLibrary(program);
        program = nullptr;
    }
    // A fatal failure here keeps the test body from running. Without it a null handle would make
    // the resource calls look in the test program itself.
    void SetUp() override { ASSERT_NE(nullptr, program) << CXPRO_EXE; }

    // A menu that cannot be loaded gives an empty list, which the first test reports as a failure.
    // DestroyMenu also frees the popups, so one call is enough.
    static std::vector<UINT> MenuCommands(UINT menuId)
    {
        std::vector<UINT> commands;
        const HMENU menu = LoadMenuA(program, MAKEINTRESOURCEA(menuId));
        if (!menu)
            return commands;
        AddMenuCommands(menu, commands);
        DestroyMenu(menu);
        return commands;
    }
    static std::vector<UINT> AcceleratorCommands()
    {
        std::vector<UINT> commands;
        const HACCEL table = LoadAcceleratorsA(program, MAKEINTRESOURCEA(IDR_MAINFRAME));
        if (!table)
            return commands;
        // With no buffer the call only returns the number of entries; the second call then fills a
        // vector of just that size.
        std::vector<ACCEL> entries(static_cast<size_t>(CopyAcceleratorTableA(table, nullptr, 0)));
        CopyAcceleratorTableA(table, entries.data(), static_cast<int>(entries.size()));
        DestroyAcceleratorTable(table);
        for (const ACCEL& entry : entries)
            commands.push_back(entry.cmd);
        return commands;
    }
    // The tool bar's buttons, separators left out.
    static std::vector<UINT> ToolBarButtons()
    {
        int width = 0;
        int height = 0;
        std::vector<UINT> buttons = ToolBarItems(program, width, height);
        // A separator is stored as command 0. Removing the zeros keeps the buttons in their order,
        // which the slot comparison depends on.
        buttons.erase(std::remove(buttons.begin(), buttons.end(), 0u), buttons.end());
        return buttons;
    }
    static std::string CommandString(UINT id)
    {
        // The buffer starts empty, so an id without a string gives "". A string of more than 511
        // characters would be cut.
        char text[512] = "";
        LoadStringA(program, id, text, sizeof text);
        return text;
    }

    static HMODULE program;
};

HMODULE CommandTableTest::program = nullptr;

// Gives the first row with the id, or null if there is none. The test that calls it only compares
// the result with null.
const CXGUIWIN::COMMAND* FindRow(UINT id)
{
    for (const CXGUIWIN::COMMAND& command : CXGUIWIN::GetCommands()) {
        if (command.id == id)
            return &command;
    }
    return nullptr;
}

TEST_F(CommandTableTest, EveryCommandOfTheResourcesIsInTheTableOnce)
{
    std::set<UINT> rows;
    // insert reports false when the id is already in the set, so a second row with the same id
    // fails here.
    for (const CXGUIWIN::COMMAND& command : CXGUIWIN::GetCommands())
        EXPECT_TRUE(rows.insert(command.id).second) << "two rows for command " << command.id;

    const struct {
        const char* face;
        std::vector<UINT> commands;
    } faces[] = {
        {"the menu", MenuCommands(IDR_MAINFRAME)},
        {"the professional File menu", MenuCommands(IDR_PROFESSIONAL_FILE_MENU)},
        {"the detail list's context menu", MenuCommands(IDR_DETAIL_CONTEXT)},
        {"the file lists' context menu", MenuCommands(IDR_FILE_CONTEXT)},
        {"the tree's context menu", MenuCommands(IDR_ENTRY_CONTEXT)},
        {"the accelerators", AcceleratorCommands()},
        {"the tool bar", ToolBarButtons()},
    };
    for (const auto& face : faces) {
        // An empty list would let the loop below pass without checking anything, so a resource
        // that did not load has to fail on its own.
        EXPECT_FALSE(face.commands.empty()) << face.face;
        for (UINT id : face.commands)
            EXPECT_NE(nullptr, FindRow(id)) << face.face << " gives command " << id << ", which the table lacks";
    }
}

TEST_F(CommandTableTest, EveryCommandOfTheTableIsReachable)
{
    // The opposite direction of the test before: ids from the menus, keys and buttons are pooled,
    // and one place is enough to make a command reachable.
    std::set<UINT> reachable;
    for (UINT menu : {IDR_MAINFRAME, IDR_PROFESSIONAL_FILE_MENU, IDR_DETAIL_CONTEXT, IDR_FILE_CONTEXT,
                      IDR_ENTRY_CONTEXT}) {
        for (UINT id : MenuCommands(menu))
            reachable.insert(id);
    }
    for (UINT id : AcceleratorCommands())
        reachable.insert(id);
    for (UINT id : ToolBarButtons())
        reachable.insert(id);
    for (const CXGUIWIN::COMMAND& command : CXGUIWIN::GetCommands())
        EXPECT_EQ(1u, reachable.count(command.id)) << "no menu, key or button gives command " << command.id;
}

TEST_F(CommandTableTest, TheToolBarHoldsTheTableButtonsInTheirOrderWithAPictureEach)
{
    std::vector<UINT> expected;
    for (const CXGUIWIN::COMMAND& command : CXGUIWIN::GetCommands()) {
        if (command.toolBarSlot == CXGUIWIN::NO_BUTTON)
            continue;
        // Rows may come in any slot order, so the vector grows as needed. A slot no row claims
        // stays 0: slots 0 and 2 alone give {id, 0, id}, which cannot equal the bar's list, as
        // that has its zeros removed.
        if (expected.size() <= static_cast<size_t>(command.toolBarSlot))
            expected.resize(static_cast<size_t>(command.toolBarSlot) + 1);
        expected[static_cast<size_t>(command.toolBarSlot)] = command.id;
    }
    EXPECT_EQ(expected, ToolBarButtons());

    int width = 0;
    int height = 0;
    ToolBarItems(program, width, height);
    // Zero for both sizes without LR_DEFAULTSIZE loads the bitmap at its stored size, which is
    // what the test measures.
    const HBITMAP strip = static_cast<HBITMAP>(
        LoadImageA(program, MAKEINTRESOURCEA(IDR_MAINFRAME), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(nullptr, strip);
    BITMAP shape;
    ASSERT_TRUE(GetObjectA(strip, sizeof shape, &shape));
    // GetObjectA has copied the measurements into shape, so the bitmap can go before the
    // comparisons.
    DeleteObject(strip);
    // The pictures lie side by side, one per button and none for a separator: 10 buttons 16 wide
    // need a strip 160 wide.
    EXPECT_EQ(static_cast<LONG>(expected.size()) * width, shape.bmWidth);
    EXPECT_EQ(height, shape.bmHeight);
}

TEST_F(CommandTableTest, APromptAndATipAreThereExactlyWhereTheRowSaysSo)
{
    for (const CXGUIWIN::COMMAND& command : CXGUIWIN::GetCommands()) {
        const std::string text = CommandString(command.id);
        // One string holds both texts, the prompt before the line break and the tip after it.
        // Without a line break the whole string is the prompt and the tip is empty.
        const size_t newline = text.find('\n');
        const std::string prompt = text.substr(0, newline);
        const std::string tip = newline == std::string::npos ? std::string() : text.substr(newline + 1);
        if (command.prompt == CXGUIWIN::PROMPT::NONE) {
            // The whole string is compared, so a row without a prompt may not have a lone tool tip
            // either.
            EXPECT_EQ("", text) << "command " << command.id << " has a prompt its row does not name";
            continue;
        }
        EXPECT_NE("", prompt) << "command " << command.id << " has no status-bar prompt";
        if (command.toolBarSlot != CXGUIWIN::NO_BUTTON) {
            EXPECT_NE("", tip) << "tool-bar command " << command.id << " has no tool tip";
        }
    }
}

} // namespace
