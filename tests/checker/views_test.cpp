// The checker's views over a real document: the file lists, the conflict
// tree and the detail list after checks of packages with known conflicts,
// and what they become when packages leave.
#include "checker/cmdids.h"
#include "checker/conflictlv.h"
#include "checker/cxlvbase.h"
#include "checker/cxrptmem.h"
#include "checker/cxtree.h"
#include "checker/viewids.h"
#include "checker/viewshared.h"
#include "gui/imagelist.h"

#include "tests/checker/everyconflict.h"
#include "tests/checker/viewframe.h"
#include "tests/support/screenshot.h"
#include "tests/support/testvalues.h"
#include "tests/support/modalscript.h"
#include "tests/support/pump.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace everyconflict;

// The icon resource id shown at image index of the views' image list.
int IconAt(int index)
{
    // Searches the icon cache backwards, from image index to resource id, so that expected texts
    // can name icons by id. Overlay entries are passed over, since they may share an index with a
    // plain icon.
    const ICONINDICES& cache = GetViewImages().GetCache();
    for (unsigned i = 0; i < cache.size(); ++i) {
        if (!cache.GetAt(i).overlay && cache.GetAt(i).index == index)
            return static_cast<int>(cache.GetAt(i).id);
    }
    // Without a match the answer is -1, which is what the file records of the detail list show in
    // their brackets.
    return -1;
}

// Each column as "title width L|R".
std::vector<std::string> Columns(const LISTCTRL& list)
{
    std::vector<std::string> columns;
    // No column count is asked for: the loop ends when the control refuses a column number, so a
    // list without columns gives an empty vector.
    for (int column = 0;; ++column) {
        char title[64] = "";
        LVCOLUMNA info = {};
        info.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        info.pszText = title;
        info.cchTextMax = sizeof title;
        if (!::SendMessageA(list.m_hWnd, LVM_GETCOLUMNA, column, reinterpret_cast<LPARAM>(&info)))
            return columns;
        // The format holds other flags beside the justification, so it is masked before the
        // comparison. Centred columns would be reported as L.
        columns.push_back(std::string(title) + " " + std::to_string(info.cx) +
                          ((info.fmt & LVCFMT_JUSTIFYMASK) == LVCFMT_RIGHT ? " R" : " L"));
    }
}

std::string CellText(const LISTCTRL& list, int row, int column)
{
    char text[512] = "";
    LVITEMA item = {};
    // The message takes the row as its parameter but the column from iSubItem. Text beyond 511
    // characters is cut.
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ::SendMessageA(list.m_hWnd, LVM_GETITEMTEXTA, row, reinterpret_cast<LPARAM>(&item));
    return text;
}

// A row as the list shows it: its cells joined by "|", then its icon and
// state image ids in brackets.
std::string Row(const LISTCTRL& list, int row, int columns)
{
    std::string text;
    for (int column = 0; column < columns; ++column)
        text += (column ? "|" : "") + CellText(list, row, column);
    LVITEMA item = {};
    item.mask = LVIF_IMAGE | LVIF_STATE;
    item.iItem = row;
    // The control returns just the state bits named in stateMask; without it the state image would
    // read as none.
    item.stateMask = LVIS_STATEIMAGEMASK;
    ::SendMessageA(list.m_hWnd, LVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&item));
    text += " [" + std::to_string(IconAt(item.iImage));
    // The state image number sits in bits 12 to 15 and counts from one, with zero for none. 0x3000
    // gives 3 and so image index 2, while no state image gives -1 and is left out of the text.
    const int state = static_cast<int>((item.state & LVIS_STATEIMAGEMASK) >> 12) - 1;
    if (state >= 0)
        text += " " + std::to_string(IconAt(state));
    return text + "]";
}

std::vector<std::string> Rows(const LISTCTRL& list, int columns)
{
    // Rows are read from top to bottom, so comparing the result also checks the list's order.
    std::vector<std::string> rows;
    for (int row = 0; row < list.GetItemCount(); ++row)
        rows.push_back(Row(list, row, columns));
    return rows;
}

std::string ItemText(const CXTREE& tree, HTREEITEM handle)
{
    char text[256] = "";
    TVITEMA item = {};
    // With TVIF_TEXT the control copies into the given buffer, so both its address and size must
    // be set before the call.
    item.mask = TVIF_TEXT | TVIF_IMAGE;
    item.hItem = handle;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    tree.GetItem(&item);
    return std::string(text) + " [" + std::to_string(IconAt(item.iImage)) + "]";
}

// The tree fully expanded (which sorts it), one line per item indented by
// its depth: "text [icon]".
void DumpTree(CXTREE& tree, HTREEITEM parent, int depth, std::vector<std::string>& lines)
{
    for (HTREEITEM item = tree.GetChildItem(parent); item; item = tree.GetNextSiblingItem(item)) {
        // Expanding comes before the recursive call, which asks for the first child afresh, so the
        // children are read in their sorted order. A leaf has nothing to expand.
        if (tree.GetChildItem(item))
            tree.Expand(item, TVE_EXPAND);
        lines.push_back(std::string(2 * depth, ' ') + ItemText(tree, item));
        DumpTree(tree, item, depth + 1, lines);
    }
}

std::vector<std::string> DumpTree(CXTREE& tree)
{
    std::vector<std::string> lines;
    // Begins at the invisible root, so the three headings come out at depth 0 without an indent.
    DumpTree(tree, TVI_ROOT, 0, lines);
    return lines;
}

// The check's status that also keeps the views up to date, as the frame's does.
class VIEWSTATUS : public STATUSLOG {
public:
    // The order matters to the tests: the log first, then the views, then the hook, which can
    // therefore read from the controls what this very call brought about.
    void RedrawFiles(const CXFILE* file) override
    {
        STATUSLOG::RedrawFiles(file);
        if (views)
            views->RedrawFiles(file);
        if (afterViews)
            afterViews(file);
    }
    // Null until a fixture sets it; the status then works as a plain log.
    FILESPLIT* views = nullptr;
    // Called once the views showed what RedrawFiles asked for.
    std::function<void(const CXFILE*)> afterViews;
};

// Adds a frame with live views to the packages of the base fixture. The frame is made after the
// base is set up and destroyed before it is torn down, so the views do not outlast the data they
// show.
class ViewsTest : public EveryConflictTest {
protected:
    void SetUp() override
    {
        EveryConflictTest::SetUp();
        frame = VIEWFRAME::Make();
        ASSERT_NE(nullptr, frame);
        viewStatus.views = &Views();
    }
    void TearDown() override
    {
        // The frame is still null when the base SetUp or Make failed, since TearDown runs even
        // after a fatal failure in SetUp.
        if (frame)
            frame->DestroyWindow();
        EveryConflictTest::TearDown();
    }

    FILESPLIT& Views() { return frame->m_views; }
    // The packages' folder as the file lists show it.
    std::string Folder() const
    {
        const std::string path = folder.Path("");
        // Path("") ends in a backslash, which the lists do not show: "C:\t\" becomes "C:\t".
        return path.substr(0, path.size() - 1);
    }
    CXTREE& Tree() { return *Views().GetTree(); }
    CONFLICTLV& Detail() { return *Views().GetDetailList(); }

    // The packages loaded into the views and checked, the views kept up to
    // date by the check as the frame keeps them.
    void CheckEveryConflict()
    {
        // The steps depend on each other: the packages are built and loaded, the views filled with
        // the files, and the check switched on before it runs. Every conflict then reaches the
        // tree through the check itself.
        BuildAll();
        Doc().ShowFiles(Views(), true);
        Doc().SetChecking(true);
        Doc().Check(nullptr, &viewStatus, false, CXEND_QUIET);
    }

    // Selects the tree item at the path of item texts (without counts).
    HTREEITEM Select(const std::vector<std::string>& path)
    {
        HTREEITEM item = TVI_ROOT;
        for (const std::string& text : path) {
            HTREEITEM child = Tree().GetChildItem(item);
            // A match at position 0 means "starts with", so "System File Conflicts" finds "System
            // File Conflicts (5) [148]". The first sibling that fits wins: below Shared, "V" would
            // select Value.
            while (child && ItemText(Tree(), child).rfind(text, 0) != 0)
                child = Tree().GetNextSiblingItem(child);
            if (!child) {
                // A fatal assertion can't be used in a function that returns a value, so the
                // failure is recorded and null returned.
                ADD_FAILURE() << "no item " << text;
                return nullptr;
            }
            item = child;
        }
        // Selecting is what makes the detail list change its columns and rows, so tests read that
        // list after this call.
        Tree().SelectItem(item);
        return item;
    }

    VIEWFRAME* frame = nullptr;
    VIEWSTATUS viewStatus;
};

// The number in parentheses counts the conflicts below a heading, not its lines: the five registry
// conflicts are Name, V, Mixed, Old and Value, while the keys above them are not counted. The
// brackets hold the icon id.
const std::vector<std::string> EVERY_CONFLICT_TREE = {
    "System File Conflicts (5) [148]",
    "  diff.dll [142]",
    "  gone.dll [142]",
    "  mixed.dll [142]",
    "  shared.dll [142]",
    "  ver.dll [142]",
    "Program File Conflicts (1) [155]",
    "  app.exe [141]",
    "Registry Setting Conflicts (5) [168]",
    "  HKEY_CURRENT_USER [168]",
    "    Software [168]",
    "      User [168]",
    "        Name [179]",
    "  HKEY_LOCAL_MACHINE [168]",
    "    Software [168]",
    "      Mixed [168]",
    "        V [179]",
    "      Shared [168]",
    "        Mixed [179]",
    "        Old [179]",
    "        Value [179]",
};

TEST_F(ViewsTest, TheCheckFillsTheTreeAsConflictsAppear)
{
    CheckEveryConflict();

    EXPECT_EQ(EVERY_CONFLICT_TREE, DumpTree(Tree())) << "one key chain holds the values of one key";
}

TEST_F(ViewsTest, FileListsShowNamesFoldersIconsAndStates)
{
    CheckEveryConflict();

    const std::string folder = Folder();
    EXPECT_EQ((std::vector<std::string>{"Files to Check 210 L", "Folder 210 L"}),
              Columns(*Views().GetFilesToCheckView()));
    EXPECT_EQ((std::vector<std::string>{"Previously Checked Files 210 L", "Folder 210 L"}),
              Columns(*Views().GetPreviousView()));
    // d's records take part in no conflict: c and d alone do not count.
    EXPECT_EQ((std::vector<std::string>{"a|" + folder + " [150 136]", "b|" + folder + " [150 136]"}),
              Rows(*Views().GetFilesToCheckView(), 2));
    // The two rows differ in the state image: c takes part in conflicts with a or b and shows 136,
    // d in none and shows 133.
    EXPECT_EQ((std::vector<std::string>{"c|" + folder + " [150 136]", "d|" + folder + " [150 133]"}),
              Rows(*Views().GetPreviousView(), 2));
}

TEST_F(ViewsTest, StateImagesFollowTheCheckState)
{
    CheckEveryConflict();
    CXFILE& a = File("a");
    const struct {
        CXFILESTATE state;
        int image;
    } cases[] = {
        {CXFILE_NEVER_CHECKED, IDI_STATE_NONE}, {CXFILE_CHECKED, IDI_STATE_CONFLICT},
        {CXFILE_CHECKING, IDI_STATE_CHECKING}, {CXFILE_FAILED, IDI_STATE_FAILED},
        {CXFILE_CANCELLED, IDI_STATE_NONE},
    };
    // The state is set by hand and the row redrawn, without another check. The records of a keep
    // their conflicts meanwhile, which is why the plain checked state shows the conflict image.
    for (const auto& test : cases) {
        a.SetState(test.state);
        Views().RedrawFile(&a);
        EXPECT_EQ("a|" + Folder() + " [150 " + std::to_string(test.image) + "]",
                  Row(*Views().GetFilesToCheckView(), 0, 2))
            << "state " << test.state;
    }
}

TEST_F(ViewsTest, IconsFollowTheExtensionIgnoringCase)
{
    // Names in upper, lower and mixed case give the same icon. An extension that is not known, or
    // none at all, falls back to the package icon. The icon comes from the path alone, so these
    // files need not exist.
    const struct {
        const char* path;
        UINT icon;
    } cases[] = {
        {"C:\\p\\frame.QZF", IDI_PICTURE_FILE}, {"C:\\p\\frame.qzf", IDI_PICTURE_FILE},
        {"C:\\p\\package.QZC", IDI_PACKAGE_FILE}, {"C:\\p\\rules.qzr", IDI_RULES_FILE},
        {"C:\\p\\setup.Exe", IDI_SELF_INSTALLING_FILE}, {"C:\\p\\other.pkg", IDI_PACKAGE_FILE},
        {"C:\\p\\none", IDI_PACKAGE_FILE},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.icon, FileIconOf(CXFILE(test.path))) << test.path;
}

TEST_F(ViewsTest, SelectionDecidesTheDetailListsModeAndRows)
{
    CheckEveryConflict();
    const std::string a = folder.Path("a.pkg");
    const std::string b = folder.Path("b.pkg");
    const std::vector<std::string> recordColumns = {"Name 170 L", "Folder 150 L", "Size (bytes) 70 R",
                                                    "Modified 120 L", "File Version 150 L"};
    const std::vector<std::string> valueColumns = {"Name 300 L", "Data 200 L", "Type 120 L"};
    // The kind of item selected decides the columns, even where no rows follow: a heading or a
    // registry key empties the list but still switches it to record or value columns. A conflict
    // itself gives one row for each package involved.
    const struct {
        std::vector<std::string> path;
        std::vector<std::string> columns;
        std::vector<std::string> rows;   // records: name, folder, size, version; values: all three
    } cases[] = {
        {{"Program File Conflicts", "app.exe"}, recordColumns,
         {a + "|Windows\\App|10| [-1]", b + "|Windows\\App|20| [-1]"}},
        {{"System File Conflicts", "ver.dll"}, recordColumns, {a + "|System|0|1.0 [-1]", b + "|System|0|2.0 [-1]"}},
        {{"System File Conflicts", "gone.dll"}, recordColumns,
         {b + "|System|1| [-1]", a + "|Deleted Items\\System|0| [-1]"}},
        {{"Registry Setting Conflicts", "HKEY_LOCAL_MACHINE", "Software", "Shared", "Value"}, valueColumns,
         {a + "|\"1\"|REG_SZ [179]", b + "|\"2\"|REG_SZ [179]"}},
        {{"Registry Setting Conflicts", "HKEY_LOCAL_MACHINE", "Software", "Shared"}, valueColumns, {}},
        {{"Registry Setting Conflicts"}, valueColumns, {}},
        {{"System File Conflicts"}, recordColumns, {}},
    };
    for (const auto& test : cases) {
        Select(test.path);
        EXPECT_EQ(test.columns, Columns(Detail())) << test.path.back();
        std::vector<std::string> rows;
        for (int row = 0; row < Detail().GetItemCount(); ++row) {
            std::string text = Row(Detail(), row, int(test.columns.size()));
            // Five columns mean file records; registry values have three and no time to leave out.
            if (test.columns.size() == 5) {
                // The modified column depends on the time zone; it is left out.
                const size_t modified = text.find('|', text.find('|', text.find('|') + 1) + 1);
                // The modified text runs from the third bar up to the fourth, so "n|f|10|date|1.0"
                // becomes "n|f|10|1.0".
                text.erase(modified, text.find('|', modified + 1) - modified);
            }
            rows.push_back(text);
        }
        EXPECT_EQ(test.rows, rows) << test.path.back();
    }
}

TEST(GroupedSizeText, GroupsThousandsAsTheUserSets)
{
    // The expected texts are put together with the user's own separator, so the test passes under
    // any regional setting that groups by three digits.
    char separator[8] = "";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, separator, sizeof separator);
    const std::string sep = separator;
    // The cases cover zero, both sides of the first separator and the largest DWORD, which needs
    // three separators.
    const struct {
        DWORD size;
        std::string text;
    } cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1" + sep + "000"}, {12345, "12" + sep + "345"},
        {4294967295u, "4" + sep + "294" + sep + "967" + sep + "295"},
    };
    for (const auto& test : cases)
        EXPECT_EQ(test.text, std::string(GroupedSizeText(test.size))) << test.size;
}

// The package texts of the detail list's rows.
std::vector<std::string> DetailPackages(const CONFLICTLV& detail)
{
    std::vector<std::string> packages;
    // Column 0 holds the package's path in both modes of the list.
    for (int row = 0; row < detail.GetItemCount(); ++row)
        packages.push_back(CellText(detail, row, 0));
    return packages;
}

TEST_F(ViewsTest, APackageReadAgainLeavesTheDetailListWhileItIsRead)
{
    CheckEveryConflict();
    Select({"Program File Conflicts", "app.exe"});
    const std::string a = folder.Path("a.pkg");
    const std::string b = folder.Path("b.pkg");
    // Fixes the starting point: b has a row now, so its absence during the check can't come from a
    // wrong selection.
    ASSERT_EQ((std::vector<std::string>{a, b}), DetailPackages(Detail()));
    // A new time makes the check read b again, dropping its old records first.
    HANDLE file = CreateFileA(b.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    const SYSTEMTIME later = SystemTimeOf(2030, 6, 1);
    FILETIME time;
    ASSERT_TRUE(SystemTimeToFileTime(&later, &time));
    // Just the last write time changes; the contents stay the same, so the conflicts after the
    // second check must equal those before it.
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
    CloseHandle(file);
    std::vector<std::string> whileRead;
    // The hook runs at each redraw, and the file may be null. It keeps the rows at the moment b is
    // marked as being checked, when its old records are gone and its new ones not yet compared.
    viewStatus.afterViews = [&](const CXFILE* read) {
        if (read && read->GetState() == CXFILE_CHECKING && b == LPCSTR(read->GetPath()))
            whileRead = DetailPackages(Detail());
    };

    Doc().SetChecking(true);
    Doc().Check(nullptr, &viewStatus, false, CXEND_QUIET);

    EXPECT_EQ((std::vector<std::string>{a}), whileRead) << "no row of b's dropped records";
    // The row of b returns without a new selection, so app.exe stayed selected in the tree while
    // one side of its conflict was missing.
    EXPECT_EQ((std::vector<std::string>{a, b}), DetailPackages(Detail()));
    EXPECT_EQ(EVERY_CONFLICT_TREE, DumpTree(Tree()));
}

TEST_F(ViewsTest, RemovingAPackageTakesItsConflictsAway)
{
    CheckEveryConflict();
    // The selected value conflicts through b, so removing b deletes the very item that is
    // selected.
    Select({"Registry Setting Conflicts", "HKEY_CURRENT_USER", "Software", "User", "Name"});
    FILELV& files = *Views().GetFilesToCheckView();
    // RemoveSelected works on the file list that has the focus, so the focus must be set as well
    // as the selection.
    files.SetFocus();
    files.SelectOnly(1);   // b

    Doc().RemoveSelected(Views());

    // What is left are the conflicts that do not need b. A heading stays when its last conflict
    // goes, but loses its count, as the program files show.
    EXPECT_EQ((std::vector<std::string>{
                  "System File Conflicts (1) [148]",
                  "  mixed.dll [142]",
                  "Program File Conflicts [155]",
                  "Registry Setting Conflicts (1) [168]",
                  "  HKEY_LOCAL_MACHINE [168]",
                  "    Software [168]",
                  "      Mixed [168]",
                  "        V [179]",
              }),
              DumpTree(Tree()));
    EXPECT_EQ((std::vector<std::string>{"a|" + Folder() + " [150 136]"}), Rows(files, 2));
    EXPECT_TRUE(Tree().IsRegistrySelection()) << "the selection left the deleted value for the registry heading";
    // The registry heading has no rows of its own, so nothing of the removed value may stay in the
    // list.
    EXPECT_EQ(0, Detail().GetItemCount());
}

TEST_F(ViewsTest, RemovingEveryPackageEmptiesTheViews)
{
    CheckEveryConflict();
    Select({"System File Conflicts", "ver.dll"});
    // Each list holds two files. They are emptied one after the other, the previously checked ones
    // first, because a removal covers just the focused list.
    for (CXLVBASE* view : {static_cast<CXLVBASE*>(Views().GetPreviousView()),
                           static_cast<CXLVBASE*>(Views().GetFilesToCheckView())}) {
        view->SetFocus();
        view->SelectOnly(0);
        // SelectOnly leaves row 0 selected alone; this adds row 1 to it, so one removal takes two
        // files.
        view->SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        Doc().RemoveSelected(Views());
    }

    EXPECT_EQ(0u, Doc().GetAllFiles().size());
    EXPECT_EQ((std::vector<std::string>{"System File Conflicts [148]", "Program File Conflicts [155]",
                                        "Registry Setting Conflicts [168]"}),
              DumpTree(Tree()));
    EXPECT_EQ(0, Views().GetFilesToCheckView()->GetItemCount());
    EXPECT_EQ(0, Views().GetPreviousView()->GetItemCount());
    // The conflict selected at the start is gone, and its rows must have gone with it.
    EXPECT_EQ(0, Detail().GetItemCount());
}

TEST_F(ViewsTest, RemoveNeedsAFocusedFileList)
{
    CheckEveryConflict();
    Views().GetFilesToCheckView()->SelectOnly(0);
    // The list keeps its selected row but loses the focus to the tree, and that alone must stop
    // the removal: all four files stay in the document.
    Tree().SetFocus();

    Doc().RemoveSelected(Views());

    EXPECT_EQ(4u, Doc().GetAllFiles().size());
    EXPECT_EQ(2, Views().GetFilesToCheckView()->GetItemCount());
}

TEST_F(ViewsTest, MovedFilesShowInThePreviouslyCheckedRow)
{
    CheckEveryConflict();
    // Asks for hiding while the row has files, so the call must leave it visible.
    Views().HidePreviousRowIfEmpty(true);
    ASSERT_FALSE(Views().IsRowHidden()) << "c and d are previously checked";
    FILELV& files = *Views().GetFilesToCheckView();
    files.SelectOnly(1);   // b

    // The call moves b down from the files to check, so the row below grows from two files to
    // three.
    ASSERT_TRUE(Doc().MoveSelected(nullptr, Views(), true));

    EXPECT_EQ((std::vector<std::string>{"a"}), std::vector<std::string>{CellText(files, 0, 0)});
    EXPECT_EQ(3, Views().GetPreviousView()->GetItemCount());
    // b and a still conflict: a is a file to check.
    EXPECT_EQ(EVERY_CONFLICT_TREE, DumpTree(Tree()));
}

TEST_F(ViewsTest, PreviousRowHidesOnlyWhenEmptyOrLite)
{
    BuildSimple("only");
    // A single package to check leaves the previously checked list empty, the condition for hiding
    // its row.
    Load({folder.Path("only.pkg")});
    Doc().ShowFiles(Views(), true);

    Views().HidePreviousRowIfEmpty(true);
    EXPECT_TRUE(Views().IsRowHidden());
    // Refilling and redrawing are the two updates that a check brings about, and neither may make
    // the hidden list visible again.
    Views().RefreshFileLists();
    Views().RedrawFiles(nullptr);
    EXPECT_FALSE(::IsWindowVisible(Views().GetPreviousView()->m_hWnd)) << "filling a hidden list does not show it";
    Views().ShowPreviousRow(false);
    EXPECT_TRUE(Views().IsRowHidden()) << "Lite never shows it";
    // An explicit request shows the row even though its list is still empty.
    Views().ShowPreviousRow(true);
    EXPECT_FALSE(Views().IsRowHidden());
}

TEST_F(ViewsTest, DetailColumnsSortSizesByValue)
{
    std::vector<std::string> paths;
    // Three packages carry the same file in different sizes, so one conflict gives three rows. The
    // package names p10, p1000 and p9 repeat the size.
    for (DWORD size : {10u, 1000u, 9u}) {
        PACKAGEBUILDER package;
        package.AddFile(Win("App\\big.exe"), FILEDESC().Size(size));
        paths.push_back(Build("p" + std::to_string(size), package));
    }
    Load(paths);
    Doc().ShowFiles(Views(), true);
    Doc().SetChecking(true);
    Doc().Check(nullptr, &viewStatus, false, CXEND_QUIET);
    Select({"Program File Conflicts", "big.exe"});

    // By value the sizes run 9, 10, 1000; as text they would run 10, 1000, 9, the order that the
    // name column gives in the last case.
    const struct {
        int column;
        bool ascending;
        std::vector<std::string> names;
    } cases[] = {
        {2, true, {"p9", "p10", "p1000"}},
        {2, false, {"p1000", "p10", "p9"}},
        {0, true, {"p10", "p1000", "p9"}},
    };
    for (const auto& test : cases) {
        Detail().SortItems(test.column, test.ascending);
        std::vector<std::string> names;
        for (int row = 0; row < Detail().GetItemCount(); ++row) {
            const std::string path = CellText(Detail(), row, 0);
            // Keeps what lies between the last backslash and the last dot: "C:\t\p10.pkg" gives
            // "p10".
            names.push_back(path.substr(path.rfind('\\') + 1, path.rfind('.') - path.rfind('\\') - 1));
        }
        EXPECT_EQ(test.names, names) << "column " << test.column;
    }
}

TEST_F(ViewsTest, ContextMenusOfferTheirCommands)
{
    // A leaveOut of 0 drops nothing. The second case loads the same menu as the first and must
    // lack the move command alone.
    const struct {
        UINT menu;
        UINT leaveOut;
        std::vector<UINT> commands;
    } cases[] = {
        {IDR_FILE_CONTEXT, 0, {ID_FILE_CONFLICT_REPORT, ID_FILE_REMOVE, ID_FILE_MOVE}},
        {IDR_FILE_CONTEXT, ID_FILE_MOVE, {ID_FILE_CONFLICT_REPORT, ID_FILE_REMOVE}},
        {IDR_DETAIL_CONTEXT, 0, {ID_DETAIL_PROPERTIES}},
        {IDR_ENTRY_CONTEXT, 0, {ID_ENTRY_CONFLICT_REPORT}},
    };
    for (const auto& test : cases) {
        const CPopupMenuHandle menu = LoadViewMenu(test.menu, test.leaveOut);
        ASSERT_NE(nullptr, menu.Get()) << test.menu;
        std::vector<UINT> commands;
        // A separator has the id 0 and a submenu the id -1, so either one left in the menu would
        // make the lists differ.
        for (int i = 0; i < ::GetMenuItemCount(menu.Get()); ++i)
            commands.push_back(::GetMenuItemID(menu.Get(), i));
        EXPECT_EQ(test.commands, commands) << test.menu;
    }
}

TEST_F(ViewsTest, SelectionReportsTheFocusedFilesOrTheTreeItem)
{
    CheckEveryConflict();
    FILELV& files = *Views().GetFilesToCheckView();
    files.SelectOnly(0);
    // GetFocusedFiles reads the selection of the file list with the focus; a selection alone is
    // not enough, as the second half shows.
    files.SetFocus();
    STRARRAY paths;
    ASSERT_TRUE(Views().GetFocusedFiles(paths));
    ASSERT_EQ(1u, paths.size());
    EXPECT_EQ(folder.Path("a.pkg"), std::string(*paths.GetAt(0)));

    Select({"System File Conflicts", "ver.dll"});
    Tree().SetFocus();
    // With the focus in the tree the call fails although a is still selected in its list, and the
    // report is then taken from the tree's item.
    EXPECT_FALSE(Views().GetFocusedFiles(paths));
    ASSERT_NE(nullptr, Views().GetSelectedItem());
    CXRPTMEM stream;
    STR title;
    // WriteReport fills both the stream and the title; just the title is checked here.
    Views().GetSelectedItem()->WriteReport(stream, title);
    EXPECT_EQ("Conflicts Report for ver.dll", std::string(title));
}

TEST_F(ViewsTest, Screenshot)
{
    CheckEveryConflict();
    // Called for its side effect: it expands every item, so the picture shows the whole tree.
    DumpTree(Tree());
    Select({"System File Conflicts", "ver.dll"});
    Views().GetFilesToCheckView()->SelectOnly(0);
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Messages are handled before and after the pause, so that painting which is still queued or
    // starts late is finished before the window is captured.
    PumpMessages();
    ::Sleep(200);
    PumpMessages();
    EXPECT_TRUE(SaveWindowPng(frame->m_hWnd, "output\\views.png"));
    // The second picture shows the detail list with its value columns, where the first had the
    // record columns.
    Select({"Registry Setting Conflicts", "HKEY_LOCAL_MACHINE", "Software", "Shared", "Value"});
    ::RedrawWindow(frame->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpMessages();
    ::Sleep(200);
    PumpMessages();
    EXPECT_TRUE(SaveWindowPng(frame->m_hWnd, "output\\views_values.png"));
}

}  // namespace
