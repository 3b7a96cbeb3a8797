/*
 * Runs a small dialog around each kind of dialog handler and checks the way from a variable to its
 * control and back. A case adds handlers bound to local variables, and RunWithOk runs the dialog:
 * the variable is loaded into the control, the lambda notes what is shown and then types or
 * clicks, and OK makes the handler check and store. The returned DIALOGRUN tells whether OK was
 * refused, which message boxes appeared and which control got the focus. A refused entry must
 * leave its variable unchanged. Variables and lists are passed by address, so they have to outlive
 * the run.
 */
#include "foundation/strarray.h"
#include "gui/choicehandler.h"
#include "gui/iwsdlg.h"
#include "gui/numhandler.h"
#include "gui/statichandler.h"
#include "gui/strhandler.h"
#include "tests/gui/dialogrun.h"
#include "tests/gui/testids.h"

#include <gtest/gtest.h>

#include <climits>
#include <clocale>

namespace {

// The test dialog with the handlers a case adds.
class HANDLERDIALOG : public IWSDLG {
public:
    HANDLERDIALOG() : IWSDLG(nullptr, IDD_HANDLERS, "", -1) {}
    // Handlers must be added before the dialog runs, since they fill their controls before the
    // lambda looks at them.
    void Add(DLGHANDLER* handler) { m_handlers.Add(handler); }
};

// For a refused text, stored is the start value 0, which proves that nothing was written.
struct NUMBERCASE {
    const char* typed;
    bool accepted;
    int stored;
};

TEST(IntHandler, LoadsWithTheOffsetAndStoresCheckedNumbers)
{
    // The offset of 1 is added for display and taken off for storing: 0 is shown as "1", and a
    // typed 5 is stored as 4. The bounds 1 to 100 apply to the typed number, so 100 is taken and
    // stored as 99, while 0 and 101 are refused. 4294967301 is 2^32 + 5 and would pass for 5 if
    // the conversion wrapped at 32 bits.
    const NUMBERCASE cases[] = {
        {"5", true, 4},         {" 7 ", true, 6},      {"+3", true, 2},          {"100", true, 99},
        {"1", true, 0},         {"1.5", false, 0},     {"99999999999", false, 0}, {"-", false, 0},
        {"", false, 0},         {"3 4", false, 0},     {"abc", false, 0},         {"101", false, 0},
        {"0", false, 0},        {"-5", false, 0},      {"4294967301", false, 0},  {"5.", false, 0},
    };
    for (const NUMBERCASE& test : cases) {
        int value = 0;
        HANDLERDIALOG dialog;
        dialog.Add(new INTHANDLER(IDC_EDIT, &value, 1, 100, 1));
        std::string shown;
        // The lambda notes the loaded text before it overwrites it; the other order would only
        // read back the typed text.
        const DIALOGRUN run = RunWithOk(dialog, [&] {
            shown = ItemText(dialog, IDC_EDIT);
            SetItemText(dialog, IDC_EDIT, test.typed);
        });
        EXPECT_EQ(shown, "1") << test.typed;
        EXPECT_EQ(run.refused, !test.accepted) << test.typed;
        EXPECT_EQ(value, test.stored) << test.typed;
        if (test.accepted)
            continue;
        EXPECT_EQ(run.boxes, std::vector<std::string>{"Accepted values are 1 to 100."}) << test.typed;
        // After a refusal the focus is on the control that has to be corrected.
        EXPECT_EQ(run.focusId, IDC_EDIT) << test.typed;
    }
}

// Both whole-number kinds over their type's whole range: each end taken, one
// past it refused, signs, a first character that is no sign and no digit (the
// converter would pass over it), and an offset that moves a typed value out
// of range.
TEST(LongHandler, TakesNegativeNumbersAndRefusesOverflow)
{
    struct CASE {
        const char* typed;
        long offset;
        bool accepted;
        long stored;
    };
    // Written as a subtraction because 2147483648 does not fit a 32-bit long, and the minus sign
    // is not part of the literal.
    const long lowest = -2147483647L - 1;
    // The offset is taken off the typed number, and the result must still fit. The lowest number
    // with offset 1 would go one below the range, and 2147483647 with offset -1 would become
    // 2147483648, so both are refused; with offset 1 it is stored as 2147483646.
    const CASE cases[] = {
        {"-2147483648", 0, true, lowest},  {"2147483647", 0, true, 2147483647L}, {"2147483648", 0, false, 5},
        {"-2147483649", 0, false, 5},      {"-5", 0, true, -5},                  {"+5", 0, true, 5},
        {"+", 0, false, 5},                {"-", 0, false, 5},                   {"--5", 0, false, 5},
        {"+-5", 0, false, 5},              {"-+5", 0, false, 5},                 {"5-", 0, false, 5},
        {"\v5", 0, false, 5},              {"\f-5", 0, false, 5},
        {"-2147483648", 1, false, 5},      {"2147483647", -1, false, 5},         {"2147483647", 1, true, 2147483646L},
    };
    for (const CASE& c : cases) {
        // Both variables start at 5, the value expected after a refusal. "+5" stores the same
        // number, so there only the refused flag tells taking from refusing.
        long longValue = 5;
        int intValue = 5;
        HANDLERDIALOG longDialog;
        longDialog.Add(new LONGHANDLER(IDC_EDIT, &longValue, lowest, 2147483647L, c.offset));
        const DIALOGRUN longRun = RunWithOk(longDialog, [&] { SetItemText(longDialog, IDC_EDIT, c.typed); });
        HANDLERDIALOG intDialog;
        // On Windows int and long have the same 32-bit range, so one table serves both handlers.
        intDialog.Add(new INTHANDLER(IDC_EDIT, &intValue, INT_MIN, INT_MAX, static_cast<int>(c.offset)));
        const DIALOGRUN intRun = RunWithOk(intDialog, [&] { SetItemText(intDialog, IDC_EDIT, c.typed); });
        EXPECT_EQ(longRun.refused, !c.accepted) << c.typed << " " << c.offset;
        EXPECT_EQ(longValue, c.stored) << c.typed << " " << c.offset;
        EXPECT_EQ(intRun.refused, !c.accepted) << c.typed << " " << c.offset;
        EXPECT_EQ(intValue, c.stored) << c.typed << " " << c.offset;
    }
}

TEST(FloatHandler, ShowsTwoDecimalsAndRefusesOutsideTheBounds)
{
    // The decimal sign follows the locale. The C locale fixes it as a point, so "3.00" and "1.5"
    // work on a machine with other settings.
    setlocale(LC_ALL, "C");
    float value = 2.5f;
    HANDLERDIALOG dialog;
    // The offset works as for whole numbers: 2.5 + 0.5 is shown as "3.00", and a typed 1.5 is
    // stored as 1.0.
    dialog.Add(new FLOATHANDLER(IDC_EDIT, &value, 0.0f, 10.0f, 0.5f));
    std::string shown;
    DIALOGRUN run = RunWithOk(dialog, [&] {
        shown = ItemText(dialog, IDC_EDIT);
        SetItemText(dialog, IDC_EDIT, "1.5");
    });
    EXPECT_EQ(shown, "3.00");
    EXPECT_FALSE(run.refused);
    EXPECT_FLOAT_EQ(value, 1.0f);
    // 10.5 would be stored as 10.0, yet it is refused because the bounds apply to the typed
    // number. "1.5.5" begins with a good number, but the whole text has to be one, and "." has no
    // digit at all.
    for (const char* typed : {"10.5", "1e3", "1.5.5", "."}) {
        HANDLERDIALOG again;
        again.Add(new FLOATHANDLER(IDC_EDIT, &value, 0.0f, 10.0f, 0.5f));
        run = RunWithOk(again, [&] { SetItemText(again, IDC_EDIT, typed); });
        EXPECT_TRUE(run.refused) << typed;
        EXPECT_EQ(run.boxes, std::vector<std::string>{"Accepted values are 0.00 to 10.00."}) << typed;
    }
    // Still the value of the first, accepted run, after four refusals.
    EXPECT_FLOAT_EQ(value, 1.0f);
}

// The largest length is 5 in each case, so only the minimum varies.
struct TEXTCASE {
    int minimum;
    const char* typed;
    const char* refusal;   // null: accepted
};

TEST(StrHandler, RefusesTextsBelowTheMinimumWithTheirCount)
{
    // A minimum of 1 has a message of its own in the singular. A minimum of 0 accepts an empty
    // text, which then replaces the old one.
    const TEXTCASE cases[] = {
        {1, "", "You must enter at least 1 character."},
        {3, "ab", "You must enter at least 3 characters."},
        {3, "abc", nullptr},
        {0, "", nullptr},
        {0, "abcdef", "You can enter at most 5 characters."},   // put there past the limit
    };
    for (const TEXTCASE& test : cases) {
        STR value = "old";
        HANDLERDIALOG dialog;
        dialog.Add(new STRHANDLER(IDC_EDIT, &value, test.minimum, 5));
        std::string shown;
        LRESULT limit = 0;
        const DIALOGRUN run = RunWithOk(dialog, [&] {
            shown = ItemText(dialog, IDC_EDIT);
            // The handler passes its largest length on to the edit control, which stops further
            // typing there.
            limit = dialog.SendDlgItemMessage(IDC_EDIT, EM_GETLIMITTEXT);
            // An edit's limit holds back the keyboard but not a text set by a program. That is how
            // the six characters of "abcdef" get in and reach the handler's own check on OK.
            SetItemText(dialog, IDC_EDIT, test.typed);
        });
        EXPECT_EQ(shown, "old");
        EXPECT_EQ(limit, 5);
        EXPECT_EQ(run.refused, test.refusal != nullptr) << test.typed;
        if (test.refusal) {
            EXPECT_EQ(run.boxes, std::vector<std::string>{test.refusal});
            EXPECT_STREQ(value, "old");
        } else {
            EXPECT_STREQ(value, test.typed);
        }
    }
}

struct PATHCASE {
    const char* typed;
    // Nonzero asks that the folder be on the disk; with 0 only the form of the path is checked.
    int mustExist;
    const char* stored;   // null: refused
    const char* refusal;
};

TEST(PathHandler, TrimsOneBackslashAndRefusesInvalidFolders)
{
    // The Windows folder is one that exists on whatever machine runs the test.
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    // The table keeps a pointer into this string, so it must stay alive and unchanged until the
    // loop ends.
    const std::string existing = std::string(windows) + "\\";
    // A root keeps its backslash, because "C:" alone would mean the current folder of that drive.
    // The relative path is refused even though it need not exist. The message for the folder that
    // does not exist quotes the path already trimmed, and "C" is stopped by the minimum length of
    // 2, not by the path check.
    const PATHCASE cases[] = {
        {"C:\\Data\\", 0, "C:\\Data", nullptr},
        {"C:\\", 0, "C:\\", nullptr},
        {existing.c_str(), 1, windows, nullptr},
        {".\\here", 0, nullptr, "\".\\here\" is not a valid directory name."},
        {"C:\\NoSuchFolder\\", 1, nullptr, "\"C:\\NoSuchFolder\" is not a valid directory name."},
        {"C", 0, nullptr, "You must enter at least 2 characters."},
    };
    for (const PATHCASE& test : cases) {
        STR value = "unchanged";
        HANDLERDIALOG dialog;
        // No length is passed here: the minimum of 2 and the limit of 150 are the handler's own.
        dialog.Add(new PATHHANDLER(IDC_EDIT, &value, test.mustExist));
        LRESULT limit = 0;
        const DIALOGRUN run = RunWithOk(dialog, [&] {
            limit = dialog.SendDlgItemMessage(IDC_EDIT, EM_GETLIMITTEXT);
            SetItemText(dialog, IDC_EDIT, test.typed);
        });
        EXPECT_EQ(limit, 150);
        EXPECT_EQ(run.refused, test.stored == nullptr) << test.typed;
        EXPECT_STREQ(value, test.stored ? test.stored : "unchanged") << test.typed;
        if (test.refusal) {
            EXPECT_EQ(run.boxes, std::vector<std::string>{test.refusal}) << test.typed;
        }
    }
}

// The folder-to-ignore dialog types its path into a combo box: the limit
// reaches the combo box's edit, and a longer text put there is refused.
TEST(PathHandler, LimitsAComboBoxsEditToo)
{
    STR value = "C:\\Data";
    HANDLERDIALOG dialog;
    dialog.Add(new PATHHANDLER(IDC_DROPDOWN, &value, 0));
    LRESULT limit = 0;
    const DIALOGRUN run = RunWithOk(dialog, [&] {
        // The limit belongs to the edit window inside the combo box, so that child is looked up by
        // its class and asked directly.
        const HWND edit = FindWindowExA(::GetDlgItem(dialog.m_hWnd, IDC_DROPDOWN), nullptr, "Edit", nullptr);
        limit = SendMessageA(edit, EM_GETLIMITTEXT, 0, 0);
        // 3 + 150 = 153 characters, past the limit of 150 and set without the keyboard.
        SetItemText(dialog, IDC_DROPDOWN, ("C:\\" + std::string(150, 'x')).c_str());
    });
    EXPECT_EQ(150, limit);
    EXPECT_TRUE(run.refused);
    EXPECT_EQ(run.boxes, std::vector<std::string>{"You can enter at most 150 characters."});
    EXPECT_STREQ("C:\\Data", value);
}

TEST(BoolHandler, FollowsTheBoxAndTogglesAPlainCheckBoxOnItsClick)
{
    // The plain box starts checked, so a single toggle must store false; the automatic one starts
    // unchecked and must store true.
    bool plain = true, automatic = false;
    HANDLERDIALOG dialog;
    dialog.Add(new boolHANDLER(IDC_PLAIN_CHECK, &plain));
    dialog.Add(new boolHANDLER(IDC_AUTO_CHECK, &automatic));
    UINT loaded = 0;
    const DIALOGRUN run = RunWithOk(dialog, [&] {
        loaded = IsDlgButtonChecked(dialog.m_hWnd, IDC_PLAIN_CHECK);
        Click(dialog, IDC_PLAIN_CHECK);       // no check of its own: the handler toggles it
        // The check is set before the click is reported. If the handler toggled this box as well,
        // it would end up unchecked and automatic would stay false.
        CheckDlgButton(dialog.m_hWnd, IDC_AUTO_CHECK, BST_CHECKED);
        Click(dialog, IDC_AUTO_CHECK);        // checks itself: left alone
    });
    EXPECT_EQ(loaded, static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(run.refused);
    EXPECT_FALSE(plain);
    EXPECT_TRUE(automatic);
}

TEST(StrListHandlers, SelectByPositionOrTakeATypedText)
{
    STRARRAY list;
    list.AddText("Red");
    list.AddText("Green");
    list.AddText("Blue");
    // Position 1 counts from 0, so the drop list must show "Green".
    int index = 1;
    STR colour = "Violet";
    HANDLERDIALOG dialog;
    dialog.Add(new STRLIST_NDXHANDLER(IDC_DROPLIST, &index, &list));
    dialog.Add(new STRLIST_STRHANDLER(IDC_DROPDOWN, &colour, &list));
    std::string shownIndex, shownText;
    LRESULT count = 0;
    const DIALOGRUN run = RunWithOk(dialog, [&] {
        STR text;
        dialog.GetControlText(IDC_DROPLIST, text);
        shownIndex = static_cast<LPCSTR>(text);
        shownText = ItemText(dialog, IDC_DROPDOWN);
        count = dialog.SendDlgItemMessage(IDC_DROPDOWN, CB_GETCOUNT);
        // The third entry, whose position is stored in index rather than its text.
        dialog.SendDlgItemMessage(IDC_DROPLIST, CB_SETCURSEL, 2);
        // Clears the selection first, so that no listed entry competes with the text typed next.
        dialog.SendDlgItemMessage(IDC_DROPDOWN, CB_SETCURSEL, static_cast<WPARAM>(-1));
        SetItemText(dialog, IDC_DROPDOWN, "Black");
    });
    EXPECT_EQ(shownIndex, "Green");
    EXPECT_EQ(shownText, "Violet");   // not in the list: typed into the box
    // "Violet" was shown without being added to the three entries.
    EXPECT_EQ(count, 3);
    EXPECT_FALSE(run.refused);
    EXPECT_EQ(index, 2);
    EXPECT_STREQ(colour, "Black");
}

TEST(StrListHandlers, AListedTextIsSelected)
{
    STRARRAY list;
    list.AddText("Red");
    list.AddText("Green");
    // Lower case on purpose: the search in the list ignores case and finds "Green" at position 1.
    STR colour = "green";
    HANDLERDIALOG dialog;
    dialog.Add(new STRLIST_STRHANDLER(IDC_DROPDOWN, &colour, &list));
    // -1 is also what a combo box answers for no selection, so the test fails if nothing was
    // selected.
    LRESULT selected = -1;
    RunWithOk(dialog, [&] {
        selected = dialog.SendDlgItemMessage(IDC_DROPDOWN, CB_GETCURSEL);
        dialog.SendDlgItemMessage(IDC_DROPDOWN, CB_SETCURSEL, 0);
    });
    // Choosing entry 0 then stores the text as the list spells it.
    EXPECT_EQ(selected, 1);
    EXPECT_STREQ(colour, "Red");
}

TEST(RadioHandler, StoresTheChosenPositionPlusTheBase)
{
    int choice = 11;   // base 10: the second button
    HANDLERDIALOG dialog;
    // The buttons run from IDC_RADIO1 to IDC_RADIO3, and the stored number is the base plus the
    // position in that group. 11 - 10 = 1 checks the second button on loading; a click on the
    // third stores 10 + 2 = 12.
    dialog.Add(new RADIOHANDLER(IDC_RADIO1, &choice, 10, IDC_RADIO3));
    UINT second = 0;
    const DIALOGRUN run = RunWithOk(dialog, [&] {
        second = IsDlgButtonChecked(dialog.m_hWnd, IDC_RADIO2);
        Click(dialog, IDC_RADIO3);
    });
    EXPECT_EQ(second, static_cast<UINT>(BST_CHECKED));
    EXPECT_FALSE(run.refused);
    EXPECT_EQ(choice, 12);
}

TEST(DlgEnabler, EnablesItsTargetWhileAButtonIsChecked)
{
    // With secondId 0 the second box has no say: checked alone, it leaves the target disabled.
    // With a second id, either box being checked counts. whenChecked false turns the answer round,
    // so the target is enabled only while neither box is checked.
    struct ENABLERCASE {
        bool whenChecked;
        int secondId;
        UINT first, second;
        bool enabled;
    } const cases[] = {
        {true, 0, BST_CHECKED, BST_UNCHECKED, true},       {true, 0, BST_UNCHECKED, BST_CHECKED, false},
        {true, IDC_AUTO_CHECK, BST_UNCHECKED, BST_CHECKED, true},
        {false, IDC_AUTO_CHECK, BST_UNCHECKED, BST_CHECKED, false},
        {false, IDC_AUTO_CHECK, BST_UNCHECKED, BST_UNCHECKED, true},
    };
    for (const ENABLERCASE& test : cases) {
        HANDLERDIALOG dialog;
        dialog.Add(new DLGENABLER(IDC_TARGET, IDC_PLAIN_CHECK, test.whenChecked, test.secondId));
        bool afterCommand = false;
        RunWithOk(dialog, [&] {
            // CheckDlgButton changes a box without sending a command. The click after it delivers
            // one, which gives the enabler its chance to look at the boxes again.
            CheckDlgButton(dialog.m_hWnd, IDC_PLAIN_CHECK, test.first);
            CheckDlgButton(dialog.m_hWnd, IDC_AUTO_CHECK, test.second);
            Click(dialog, IDC_AUTO_CHECK);
            afterCommand = IsWindowEnabled(GetDlgItem(dialog.m_hWnd, IDC_TARGET)) != FALSE;
        });
        EXPECT_EQ(afterCommand, test.enabled) << test.whenChecked << test.secondId << test.first << test.second;
    }
}

TEST(StaticTextHandler, PutsItsTextIntoTheControlAndNeverStores)
{
    HANDLERDIALOG dialog;
    dialog.Add(new STATICTEXTHANDLER(IDC_LABEL, "Label text"));
    std::string shown;
    // The lambda only reads. IDOK as the result shows that a handler without a variable does not
    // hold up the closing.
    const DIALOGRUN run = RunWithOk(dialog, [&] { shown = ItemText(dialog, IDC_LABEL); });
    EXPECT_EQ(shown, "Label text");
    EXPECT_EQ(run.result, IDOK);
}

} // namespace
