// The options sheet under the virtual display, driven as a user would: each
// case edits the pages, presses OK and finds the sheet closed and the options
// saved, or kept open with a warning and nothing saved.
#include "checker/optdlg.h"

#include "checker/cxoptions.h"
#include "checker/cxpathdlg.h"
#include "checker/dlgids.h"
#include "tests/checker/checkerreg.h"
#include "tests/support/scripteduser.h"
#include "tests/gui/helpapp.h"
#include "tests/support/screenshot.h"
#include "tests/support/modalscript.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

const char OPTIONS_KEY[] = "Settings\\Options";
// Positions of the tabs in the sheet, handed to PropSheet_SetCurSel and compared with the selected
// tab, so the order must be that of the sheet's pages. PAGE_COUNT sizes the per-page tables.
enum { CHECK_PAGE, SYSTEM_PAGE, PROGRAM_PAGE, FOLDER_PAGE, REGISTRY_PAGE, PAGE_COUNT };

// Builds REG_MULTI_SZ data: a zero after each string and one more at the end. {"BAT", "CMD"}
// becomes 4 + 4 + 1 = 9 bytes, and the zeros count in the length of the std::string.
std::string MultiSz(std::initializer_list<std::string> strings)
{
    std::string data;
    for (const std::string& text : strings)
        data += text + '\0';
    return data + '\0';
}

std::vector<std::string> Strings(const SSTRARRAY& list)
{
    std::vector<std::string> strings;
    for (unsigned i = 0; i < list.size(); ++i)
        strings.push_back(list.GetText(static_cast<int>(i)));
    return strings;
}

std::vector<std::string> ListBoxTexts(HWND page)
{
    std::vector<std::string> texts;
    // On failure LB_GETCOUNT gives LB_ERR, which is -1; as the count is signed, the loop then does
    // not run and the result is empty.
    const LRESULT count = SendDlgItemMessageA(page, IDC_ITEM_LIST, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // LB_GETTEXT takes no buffer size, so the listed items must stay below 300 characters.
        char text[300] = "";
        SendDlgItemMessageA(page, IDC_ITEM_LIST, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

// A longer text is cut to 299 characters, and a missing control gives an empty string.
std::string ItemText(HWND window, int id)
{
    char text[300] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// A property sheet creates the window of a page when the page is first shown, so a page must be
// shown before its controls can be reached. The handle returned is that of the page now active.
HWND ShowPage(HWND sheet, int index)
{
    PropSheet_SetCurSel(sheet, nullptr, index);
    return PropSheet_GetCurrentPageHwnd(sheet);
}

int ActivePage(HWND sheet) { return TabCtrl_GetCurSel(PropSheet_GetTabControl(sheet)); }

// A click on a button, as the mouse gives it.
void Press(HWND window, int id) { SendMessageA(GetDlgItem(window, id), BM_CLICK, 0, 0); }

bool IsChecked(HWND page, int id) { return IsDlgButtonChecked(page, id) == BST_CHECKED; }

void SelectListItem(HWND page, int index)
{
    // LB_SETCURSEL sends no LBN_SELCHANGE, unlike a user's click, so the notification is sent by
    // hand. Without it the page would not hear of the selection, on which the state of the Remove
    // button depends.
    SendDlgItemMessageA(page, IDC_ITEM_LIST, LB_SETCURSEL, WPARAM(index), 0);
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_ITEM_LIST, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_ITEM_LIST)));
}

void RemoveAllItems(HWND page)
{
    // Item 0 is selected anew in each round because a removal leaves no selection. The loop ends
    // when the count reaches 0, so it needs Remove to take out an item each time.
    while (SendDlgItemMessageA(page, IDC_ITEM_LIST, LB_GETCOUNT, 0, 0) > 0) {
        SelectListItem(page, 0);
        Press(page, IDC_REMOVE);
    }
}

// The entry dialog with caption gets text typed and OK pressed; shown (when
// given) receives what the dialog showed when it opened.
USERSTEP Answer(const char* caption, const char* text, std::string* shown = nullptr)
{
    // The lambda runs later, when the dialog opens, and it copies pointers only; what they point
    // at has to live until then, as literals and globals do.
    return {caption, [=](HWND dialog) {
                // Read before the new text goes in; this is how a test sees that a refused text is
                // offered again.
                if (shown)
                    *shown = ItemText(dialog, 101);
                SetDlgItemTextA(dialog, 101, text);
                Press(dialog, IDOK);
            }};
}

// Outcome of one run: result is the return value of RunOptionsSheet, refused says that the sheet
// was still open after OK, refusedOnPage stays -1 otherwise, finished says that the script was
// played to its end, and boxes holds the message texts in order.
struct SHEETRUN {
    bool result = false;
    bool refused = false;
    int refusedOnPage = -1;
    bool finished = false;
    std::vector<std::string> boxes;
};

// Runs the Options command: the user does act on the sheet, the nested
// dialogs it opens get answers, then OK; a sheet still open after OK is
// cancelled.
SHEETRUN RunSheet(const std::function<void(HWND)>& act, const std::vector<USERSTEP>& answers)
{
    // RunOptionsSheet blocks until the sheet closes, so the script is set up first and acts while
    // that call runs. A press on Add within act opens a nested dialog, whose answer is played
    // while the first step is still under way. The step holds references to locals of this
    // function, which outlive the call.
    SHEETRUN run;
    MSGRECORDER boxes;
    std::vector<USERSTEP> steps = {{"Options", [&](HWND sheet) {
                                        act(sheet);
                                        // PropSheet_PressButton posts its message, so the queue
                                        // has to be pumped before the effect of OK can be seen.
                                        PropSheet_PressButton(sheet, PSBTN_OK);
                                        PumpMessages();
                                        // Once the sheet has closed there is no current page,
                                        // which here means that OK was accepted.
                                        if (!PropSheet_GetCurrentPageHwnd(sheet))
                                            return;
                                        run.refused = true;
                                        run.refusedOnPage = ActivePage(sheet);
                                        // Without Cancel the refused sheet would stay open and
                                        // RunOptionsSheet would not return.
                                        PropSheet_PressButton(sheet, PSBTN_CANCEL);
                                    }}};
    steps.insert(steps.end(), answers.begin(), answers.end());
    SCRIPTEDUSER user(steps);
    run.result = RunOptionsSheet(nullptr);
    run.finished = user.Finished();
    run.boxes = boxes.Boxes();
    return run;
}

// One row of the table: act edits the pages, and answers feed the dialogs it opens, in order. Rows
// with a warning have a null check, which is not called; in the others refusedOnPage is not looked
// at.
struct SHEETCASE {
    const char* name;
    std::function<void(HWND sheet)> act;
    std::vector<USERSTEP> answers;
    // Refused: the warning's text and the page shown with it; else saved.
    const char* warning;
    int refusedOnPage;
    // The options read back after a saved run.
    std::function<void(const CXOPTIONS&)> check;
};

class OptionSheetTest : public CheckerRegistryTest {};

// Global because the static table below cannot reach a local of the test. It is cleared before
// each case, and text in it afterwards tells the test to expect the "Invalid extension." box.
std::string g_askedAgainWith;

const SHEETCASE SHEET_CASES[] = {
    {"an extension with a dot in lower case is stored without it in capitals",
     [](HWND sheet) { Press(ShowPage(sheet, PROGRAM_PAGE), IDC_ADD); },
     {Answer("Program File Extension", " .dll ")}, nullptr, -1,
     [](const CXOPTIONS& o) {
         // COM and EXE are the defaults; " .dll " has lost its blanks and its dot and stands in
         // sorted place between them.
         EXPECT_EQ(Strings(o.programExtensions), (std::vector<std::string>{"COM", "DLL", "EXE"}));
     }},
    {"an extension with an inner dot is refused and asked again with the text",
     [](HWND sheet) { Press(ShowPage(sheet, SYSTEM_PAGE), IDC_ADD); },
     {Answer("System File Extension", "a.b"), Answer("System File Extension", "ocx2", &g_askedAgainWith)}, nullptr,
     -1,
     [](const CXOPTIONS& o) {
         // The second dialog opens with the refused "a.b"; then "ocx2" is accepted and listed in
         // capitals after OCX.
         EXPECT_EQ(g_askedAgainWith, "a.b");
         EXPECT_EQ(Strings(o.systemExtensions),
                   (std::vector<std::string>{"386", "DLL", "DRV", "FON", "OCX", "OCX2", "SYS", "VBX", "VXD"}));
     }},
    {"an extension already listed is not added twice",
     [](HWND sheet) { Press(ShowPage(sheet, PROGRAM_PAGE), IDC_ADD); },
     {Answer("Program File Extension", "exe")}, nullptr, -1,
     [](const CXOPTIONS& o) { EXPECT_EQ(Strings(o.programExtensions), (std::vector<std::string>{"COM", "EXE"})); }},
    {"a registry key gets one leading backslash and loses the trailing one",
     [](HWND sheet) {
         HWND page = ShowPage(sheet, REGISTRY_PAGE);
         Press(page, IDC_ADD);
         Press(page, IDC_ADD);
     },
     {Answer("Registry key to ignore", "HKLM\\Software\\Old\\"), Answer("Registry key to ignore", "\\HKCU\\Temp")},
     nullptr, -1,
     [](const CXOPTIONS& o) {
         // Sorted, not in the order of entry: the HKCU key was added second but comes first.
         EXPECT_EQ(Strings(o.keysToIgnore), (std::vector<std::string>{"\\HKCU\\Temp", "\\HKLM\\Software\\Old"}));
     }},
    {"a folder comes from the folder dialog without its trailing backslash",
     [](HWND sheet) { Press(ShowPage(sheet, FOLDER_PAGE), IDC_ADD); },
     {Answer("Folder to ignore", "C:\\Old Apps\\")}, nullptr, -1,
     [](const CXOPTIONS& o) { EXPECT_EQ(Strings(o.foldersToIgnore), (std::vector<std::string>{"C:\\Old Apps"})); }},
    {"switches of the check page and the registry page are saved",
     [](HWND sheet) {
         HWND page = ShowPage(sheet, CHECK_PAGE);
         Press(page, IDC_IGNORE_FOLDERS);
         // Timestamp conflicts are ignored by default, so this click clears the switch, while the
         // click on the folder switch sets it.
         Press(page, IDC_IGNORE_TIMESTAMPS);
         SetDlgItemTextA(page, IDC_TEMPORARY_FOLDER, "D:\\Scratch");
         Press(ShowPage(sheet, REGISTRY_PAGE), IDC_IGNORE_REGISTRY);
     },
     {}, nullptr, -1,
     [](const CXOPTIONS& o) {
         EXPECT_TRUE(o.ignoreFolder);
         EXPECT_FALSE(o.ignoreVersion);
         EXPECT_FALSE(o.ignoreTimestamp);
         EXPECT_TRUE(o.ignoreRegistry);
         EXPECT_STREQ(o.temporaryFolder, "D:\\Scratch");
     }},
    {"every program extension removed with the switch clear",
     [](HWND sheet) { RemoveAllItems(ShowPage(sheet, PROGRAM_PAGE)); }, {},
     "Cannot remove all Program File Extensions.\nUse \"Ignore Program File Conflicts\" option.", PROGRAM_PAGE,
     nullptr},
    {"every system extension removed with the switch clear",
     [](HWND sheet) { RemoveAllItems(ShowPage(sheet, SYSTEM_PAGE)); }, {},
     "Cannot remove all System File Extensions.\nUse \"Ignore System File Conflicts\" option.", SYSTEM_PAGE, nullptr},
    {"both file kinds ignored",
     [](HWND sheet) {
         Press(ShowPage(sheet, SYSTEM_PAGE), IDC_IGNORE_FILE_KIND);
         Press(ShowPage(sheet, PROGRAM_PAGE), IDC_IGNORE_FILE_KIND);
     },
     {}, "Cannot ignore both system file and program file conflicts.", PROGRAM_PAGE, nullptr},
    // The registry switch is on another page, met after the check page.
    {"every conflict ignored",
     [](HWND sheet) {
         // Registry, folder and version switches together make the refused combination. The clicks
         // themselves go through, as the check comes with OK.
         Press(ShowPage(sheet, REGISTRY_PAGE), IDC_IGNORE_REGISTRY);
         HWND page = ShowPage(sheet, CHECK_PAGE);
         Press(page, IDC_IGNORE_FOLDERS);
         Press(page, IDC_IGNORE_VERSIONS);
         // Leaving the check page lets the test see that the sheet returns to it with the warning.
         ShowPage(sheet, FOLDER_PAGE);
     },
     {}, "Current settings would ignore all conflicts.", CHECK_PAGE, nullptr},
    {"no temporary folder",
     [](HWND sheet) { SetDlgItemTextA(ShowPage(sheet, CHECK_PAGE), IDC_TEMPORARY_FOLDER, ""); }, {},
     "You must enter at least one character.", CHECK_PAGE, nullptr},
};

TEST_F(OptionSheetTest, EditsAreCheckedOnOkAndSavedOnlyWhenAccepted)
{
    for (const SHEETCASE& c : SHEET_CASES) {
        SCOPED_TRACE(c.name);
        // SetUp runs once for the whole test, so the options saved by one case have to go before
        // the next; each case thereby starts from the defaults.
        DeleteTree(HKEY_CURRENT_USER, CHECKER_SUBKEY);
        g_askedAgainWith.clear();
        const SHEETRUN run = RunSheet(c.act, c.answers);
        EXPECT_TRUE(run.finished);
        if (c.warning) {
            EXPECT_TRUE(run.refused);
            EXPECT_EQ(run.refusedOnPage, c.refusedOnPage);
            EXPECT_FALSE(run.result);
            EXPECT_EQ(run.boxes, std::vector<std::string>{c.warning});
            // No values under the key means that nothing was written, not even the pages that had
            // no fault of their own.
            EXPECT_TRUE(RawValues(OPTIONS_KEY).empty());
            continue;
        }
        EXPECT_FALSE(run.refused);
        EXPECT_TRUE(run.result);
        const bool askedAgain = !g_askedAgainWith.empty();
        // The one box allowed in an accepted run is the complaint about "a.b".
        EXPECT_EQ(run.boxes, askedAgain ? std::vector<std::string>{"Invalid extension."} : std::vector<std::string>{});
        // A fresh CXOPTIONS loads from the registry, so this checks what was saved and not what
        // the dialog held in memory.
        CXOPTIONS saved;
        c.check(saved);
    }
}

// The program page is never opened; its check still runs on OK.
TEST_F(OptionSheetTest, PagesNotOpenedAreCheckedToo)
{
    // Set in the registry beforehand, so the program switch is on without its page being shown.
    // Turning on the system switch then completes the refused pair.
    SetDword(OPTIONS_KEY, "Ignore Program File Conflicts", 1);
    const SHEETRUN run = RunSheet([](HWND sheet) { Press(ShowPage(sheet, SYSTEM_PAGE), IDC_IGNORE_FILE_KIND); }, {});
    EXPECT_TRUE(run.refused);
    EXPECT_EQ(run.refusedOnPage, PROGRAM_PAGE);
    EXPECT_EQ(run.boxes, std::vector<std::string>{"Cannot ignore both system file and program file conflicts."});
    // The value reads back as type 4, REG_DWORD, with data 1, just as set above, and nothing
    // stands beside it: the refused sheet wrote nothing.
    EXPECT_EQ(RawValues(OPTIONS_KEY), std::vector<std::string>{"Ignore Program File Conflicts=4:1"});
}

TEST_F(OptionSheetTest, CancelSavesNothing)
{
    MSGRECORDER boxes;
    SCRIPTEDUSER user({{"Options",
                        [](HWND sheet) {
                            Press(ShowPage(sheet, CHECK_PAGE), IDC_IGNORE_VERSIONS);
                            RemoveAllItems(ShowPage(sheet, FOLDER_PAGE));
                            PropSheet_PressButton(sheet, PSBTN_CANCEL);
                        }}});
    EXPECT_FALSE(RunOptionsSheet(nullptr));
    EXPECT_TRUE(user.Finished());
    EXPECT_TRUE(RawValues(OPTIONS_KEY).empty());
}

// What each page shows after its Defaults button, from options that differ
// from the defaults everywhere.
TEST_F(OptionSheetTest, DefaultsOnEveryPage)
{
    SetDword(OPTIONS_KEY, "Ignore Folder Conflicts", 1);
    SetDword(OPTIONS_KEY, "Ignore Version Conflicts", 1);
    SetDword(OPTIONS_KEY, "Ignore Timestamp Conflicts", 0);
    // Length 8 takes in the terminating zero after the seven characters, as REG_SZ data has it.
    SetRaw(OPTIONS_KEY, "Temporary Files Folder", REG_SZ, std::string("D:\\Work", 8));
    SetDword(OPTIONS_KEY, "Ignore System File Conflicts", 1);
    SetRaw(OPTIONS_KEY, "System File Extensions", REG_MULTI_SZ, MultiSz({"ABC"}));
    SetRaw(OPTIONS_KEY, "Program File Extensions", REG_MULTI_SZ, MultiSz({"BAT", "CMD"}));
    SetRaw(OPTIONS_KEY, "Folders to Ignore", REG_MULTI_SZ, MultiSz({"C:\\Temp"}));
    SetDword(OPTIONS_KEY, "Ignore Registry Conflicts", 1);
    SetRaw(OPTIONS_KEY, "Registry keys to Ignore", REG_MULTI_SZ, MultiSz({"\\HKLM\\Software\\A"}));

    struct SHOWN {
        std::vector<std::string> before, after;
        // The starting values are the opposite of what the switch checks below expect, so a page
        // that was not visited fails them.
        bool checkedBefore = false, checkedAfter = true;
    } shown[PAGE_COUNT];
    // The 0 stands for the folder page, where no switch is looked at; the && below then skips
    // IsChecked and gives false.
    const int switches[PAGE_COUNT] = {IDC_IGNORE_FOLDERS, IDC_IGNORE_FILE_KIND, IDC_IGNORE_FILE_KIND, 0,
                                      IDC_IGNORE_REGISTRY};
    std::string folderBefore, folderAfter;
    bool timestampsAfter = false;
    const SHEETRUN run = RunSheet(
        [&](HWND sheet) {
            for (int index = 0; index < PAGE_COUNT; ++index) {
                HWND page = ShowPage(sheet, index);
                shown[index].before = ListBoxTexts(page);
                shown[index].checkedBefore = switches[index] && IsChecked(page, switches[index]);
                if (index == CHECK_PAGE)
                    folderBefore = ItemText(page, IDC_TEMPORARY_FOLDER);
                // Lists and switches are read just before and after this press, while the page is
                // active. RunSheet then presses OK, so the defaults also reach the registry, where
                // the end of the test reads them.
                Press(page, IDC_DEFAULTS);
                shown[index].after = ListBoxTexts(page);
                shown[index].checkedAfter = switches[index] && IsChecked(page, switches[index]);
                if (index == CHECK_PAGE) {
                    folderAfter = ItemText(page, IDC_TEMPORARY_FOLDER);
                    timestampsAfter = IsChecked(page, IDC_IGNORE_TIMESTAMPS);
                }
            }
        },
        {});
    EXPECT_TRUE(run.result);
    EXPECT_TRUE(run.boxes.empty());

    EXPECT_TRUE(shown[CHECK_PAGE].checkedBefore);
    EXPECT_FALSE(shown[CHECK_PAGE].checkedAfter);
    EXPECT_EQ(folderBefore, "D:\\Work");
    EXPECT_EQ(folderAfter, "%TEMP%");
    EXPECT_TRUE(timestampsAfter);
    EXPECT_EQ(shown[SYSTEM_PAGE].before, std::vector<std::string>{"ABC"});
    EXPECT_EQ(shown[SYSTEM_PAGE].after,
              (std::vector<std::string>{"386", "DLL", "DRV", "FON", "OCX", "SYS", "VBX", "VXD"}));
    EXPECT_EQ(shown[PROGRAM_PAGE].before, (std::vector<std::string>{"BAT", "CMD"}));
    EXPECT_EQ(shown[PROGRAM_PAGE].after, (std::vector<std::string>{"COM", "EXE"}));
    EXPECT_EQ(shown[FOLDER_PAGE].before, std::vector<std::string>{"C:\\Temp"});
    EXPECT_TRUE(shown[FOLDER_PAGE].after.empty());
    EXPECT_EQ(shown[REGISTRY_PAGE].before, std::vector<std::string>{"\\HKLM\\Software\\A"});
    EXPECT_TRUE(shown[REGISTRY_PAGE].after.empty());
    // The program page is left out because its switch was not set beforehand and so has no change
    // to show.
    for (int index : {SYSTEM_PAGE, REGISTRY_PAGE}) {
        EXPECT_TRUE(shown[index].checkedBefore) << index;
        EXPECT_FALSE(shown[index].checkedAfter) << index;
    }

    CXOPTIONS saved;
    EXPECT_FALSE(saved.ignoreFolder);
    EXPECT_FALSE(saved.ignoreVersion);
    EXPECT_TRUE(saved.ignoreTimestamp);
    EXPECT_FALSE(saved.ignoreRegistry);
    EXPECT_FALSE(saved.systemExtensions.IsIgnored());
    EXPECT_STREQ(saved.temporaryFolder, "%TEMP%");
    EXPECT_TRUE(saved.foldersToIgnore.empty());
    EXPECT_TRUE(saved.keysToIgnore.empty());
}

TEST_F(OptionSheetTest, RemoveIsEnabledOnlyWithASelection)
{
    bool atOpening = true, selected = false, afterRemove = true;
    RunSheet(
        [&](HWND sheet) {
            HWND page = ShowPage(sheet, PROGRAM_PAGE);
            HWND remove = GetDlgItem(page, IDC_REMOVE);
            atOpening = IsWindowEnabled(remove) != FALSE;
            // Item 1 of COM and EXE is EXE; removing it leaves COM and no selection.
            SelectListItem(page, 1);
            selected = IsWindowEnabled(remove) != FALSE;
            Press(page, IDC_REMOVE);
            afterRemove = IsWindowEnabled(remove) != FALSE;
            EXPECT_EQ(ListBoxTexts(page), std::vector<std::string>{"COM"});
        },
        {});
    EXPECT_FALSE(atOpening);
    EXPECT_TRUE(selected);
    EXPECT_FALSE(afterRemove);
}

TEST_F(OptionSheetTest, HelpShowsTheActivePagesHelp)
{
    const DWORD helpIds[PAGE_COUNT] = {27, 28, 29, 30, 35};
    HELPAPP app;
    RunSheet(
        [&](HWND sheet) {
            for (int index = 0; index < PAGE_COUNT; ++index) {
                ShowPage(sheet, index);
                PropSheet_PressButton(sheet, PSBTN_HELP);
                // The button press is posted, so it has to be handled here, before the loop turns
                // to the next page and the help would be for that one.
                PumpMessages();
            }
        },
        {});
    ASSERT_EQ(app.m_calls.size(), size_t(PAGE_COUNT));
    for (int index = 0; index < PAGE_COUNT; ++index) {
        EXPECT_EQ(app.m_calls[index].command, UINT(HELP_CONTEXT)) << index;
        EXPECT_EQ(app.m_calls[index].data, ULONG_PTR(helpIds[index])) << index;
    }
}

TEST(FolderToIgnoreDialog, OffersFolderNamesBesidesTypingAndBrowsing)
{
    STR folder;
    std::vector<std::string> names;
    std::string frame, prompt;
    bool helpShown = false;
    SCRIPTEDUSER user({{"Folder to ignore", [&](HWND dialog) {
                            frame = ItemText(dialog, IDC_PATH_FRAME);
                            prompt = ItemText(dialog, IDC_PATH_PROMPT);
                            helpShown = IsWindowVisible(GetDlgItem(dialog, IDHELP)) != FALSE;
                            const LRESULT count = SendDlgItemMessageA(dialog, IDC_PATH, CB_GETCOUNT, 0, 0);
                            for (LRESULT i = 0; i < count; ++i) {
                                char text[100] = "";
                                SendDlgItemMessageA(dialog, IDC_PATH, CB_GETLBTEXT, WPARAM(i), LPARAM(text));
                                names.push_back(text);
                            }
                            // Index 1 is "Windows" in the list just read. CB_SETCURSEL sends no
                            // notification, so the dialog has to end up with the right folder
                            // without hearing of the choice.
                            SendDlgItemMessageA(dialog, IDC_PATH, CB_SETCURSEL, 1, 0);
                            // Paints pending areas at once, since the picture is taken before
                            // control returns to the message loop.
                            RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                            EXPECT_TRUE(SaveWindowPng(dialog, "output\\folder_to_ignore.png"));
                            Press(dialog, IDOK);
                        }}});
    // The dialog delivers its result through &folder. The scripted user already exists at this
    // point, because IsModalOK does not return until the dialog has been closed.
    CXPATHDLG dialog(nullptr, &folder, "Folder to ignore", "Select a folder to ignore when checking for conflicts");
    EXPECT_TRUE(dialog.IsModalOK());
    EXPECT_TRUE(user.Finished());
    EXPECT_EQ(names, (std::vector<std::string>{"System", "Windows"}));
    EXPECT_EQ(frame, "Folder to ignore");
    EXPECT_EQ(prompt, "Select a folder to ignore when checking for conflicts");
    EXPECT_TRUE(helpShown);
    EXPECT_STREQ(folder, "Windows");
}

BOOL CALLBACK CollectChildText(HWND child, LPARAM texts)
{
    char text[256] = "";
    GetWindowTextA(child, text, sizeof text);
    reinterpret_cast<std::vector<std::string>*>(texts)->push_back(text);
    return TRUE;
}

// The browse button opens the shell's folder browser titled with the
// prompt; cancelling it leaves the typed folder as it was.
TEST(FolderToIgnoreDialog, BrowsingCancelledKeepsTheTypedFolder)
{
    STR folder;
    std::vector<std::string> browserTexts;
    SCRIPTEDUSER user({{"Folder to ignore",
                        [&](HWND dialog) {
                            SetDlgItemTextA(dialog, IDC_PATH, "C:\\Typed");
                            // Returns once the browser has closed, so OK is pressed with the
                            // outcome of browsing in place.
                            Press(dialog, IDC_BROWSE);
                            Press(dialog, IDOK);
                        }},
                       {"Browse for Folder", [&](HWND browser) {
                            EnumChildWindows(browser, &CollectChildText, reinterpret_cast<LPARAM>(&browserTexts));
                            // Posted, not sent, so this step can end before the browser closes.
                            PostMessageA(browser, WM_COMMAND, IDCANCEL, 0);
                        }}});
    CXPATHDLG dialog(nullptr, &folder, "Folder to ignore", "Pick a folder");
    EXPECT_TRUE(dialog.IsModalOK());
    EXPECT_TRUE(user.Finished()) << user.Pending();
    EXPECT_NE(std::find(browserTexts.begin(), browserTexts.end(), "Pick a folder"), browserTexts.end());
    EXPECT_STREQ(folder, "C:\\Typed");
}

// Every page as the screen shows it, for a person to look at, and the
// sheet's buttons: OK, Cancel and Help, no Apply.
TEST_F(OptionSheetTest, Screenshots)
{
    const char* const names[PAGE_COUNT] = {"check", "system", "program", "folders", "registry"};
    bool applyShown = true, helpShown = false;
    SCRIPTEDUSER user({{"Options", [&](HWND sheet) {
                            HWND apply = GetDlgItem(sheet, 0x3021);
                            // A sheet that lacks the button altogether counts as not showing it.
                            applyShown = apply && IsWindowVisible(apply);
                            helpShown = IsWindowVisible(GetDlgItem(sheet, IDHELP)) != FALSE;
                            for (int index = 0; index < PAGE_COUNT; ++index) {
                                ShowPage(sheet, index);
                                RedrawWindow(sheet, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                                const std::string path = std::string("output\\options_") + names[index] + ".png";
                                EXPECT_TRUE(SaveWindowPng(sheet, path.c_str())) << path;
                            }
                            PropSheet_PressButton(sheet, PSBTN_CANCEL);
                        }}});
    RunOptionsSheet(nullptr);
    EXPECT_TRUE(user.Finished());
    EXPECT_FALSE(applyShown);
    EXPECT_TRUE(helpShown);
}

} // namespace
