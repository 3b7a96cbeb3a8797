// The properties sheet of a package's record under the virtual display: what
// the version page shows for a stored file with and without version
// information and for a file whose contents the package did not store.
#include "checker/propdlg.h"

#include "checker/cxentrydata.h"
#include "checker/cxfile.h"
#include "checker/dlgids.h"
#include "packagefiles/cmprec.h"
#include "tests/support/scripteduser.h"
#include "tests/checker/verdll.h"
#include "tests/gui/helpapp.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

const char PACKAGE[] = "C:\\Packages\\Suite.pkg";
const char ENTRY[] = "TESTCTL.DLL";
const char FOLDER[] = "C:\\Program Files\\Suite";

// A record of the package as the check leaves it and the details as reading
// them left it: the record's version words, and the stored copy's version
// resource read from dll (none read when null).
struct RECORD {
    RECORD(bool stored, const VERSION& words, const char* dll, DWORD crc) : package(PACKAGE)
    {
        // The fields are year, month, day of week, day, then the time: Tuesday 5 March 2024,
        // 14:07:09.
        SYSTEMTIME when = {2024, 3, 2, 5, 14, 7, 9, 0};
        FILETIME time;
        SystemTimeToFileTime(&when, &time);
        // A record named with its folder: the record takes that folder.
        const std::string path = std::string(FOLDER) + "\\" + ENTRY;
        CMPREC record(path.c_str(), nullptr, 0, 12345, WORD(CMPREC_FILE | (stored ? CMPREC_STORED : 0)), 0, &time);
        // The words must be set before CXDATA is built from the record on the next line.
        record.version = words;
        data = std::make_unique<CXDATA>(record, package);
        data->crc = crc;
        if (dll)
            data->version.ReadFromFile(TestDll(dll).c_str());
    }

    // Declared before data, which is constructed with it; members are destroyed in reverse order,
    // so the package outlives the data.
    CXFILE package;
    std::unique_ptr<CXDATA> data;
};

// Reads hidden controls as well. The text starts empty, so a control that does not exist gives an
// empty string.
std::string ItemText(HWND window, int id)
{
    char text[512] = "";
    GetDlgItemTextA(window, id, text, sizeof text);
    return text;
}

// IsWindowVisible also needs every parent to be visible, so this is meaningful only while the
// sheet is on screen.
bool Shown(HWND page, int id) { return IsWindowVisible(GetDlgItem(page, id)) != FALSE; }

// LB_GETTEXT is given no buffer size, so an item must fit in 99 characters and its null. If the
// list box is missing, the count is negative and the result is empty.
std::vector<std::string> ListTexts(HWND page)
{
    std::vector<std::string> texts;
    const LRESULT count = SendDlgItemMessageA(page, IDC_VERSION_ITEMS, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[100] = "";
        SendDlgItemMessageA(page, IDC_VERSION_ITEMS, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

void SelectItem(HWND page, int index)
{
    SendDlgItemMessageA(page, IDC_VERSION_ITEMS, LB_SETCURSEL, WPARAM(index), 0);
    // LB_SETCURSEL does not notify the parent, so the notification a click would cause is sent by
    // hand; without it the value field would not follow the selection.
    SendMessageA(page, WM_COMMAND, MAKEWPARAM(IDC_VERSION_ITEMS, LBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(page, IDC_VERSION_ITEMS)));
}

// Shows the sheet over record; look runs on its page before it is closed.
bool ShowSheet(const CXDATA& record, const std::function<void(HWND sheet, HWND page)>& look)
{
    // The script is set up before the sheet opens and finds it by its caption. OK is pressed after
    // look returns, so look must leave the sheet open and copy out whatever is needed later.
    SCRIPTEDUSER user({{std::string(ENTRY) + " Properties", [&](HWND sheet) {
                            look(sheet, PropSheet_GetCurrentPageHwnd(sheet));
                            PropSheet_PressButton(sheet, PSBTN_OK);
                        }}});
    ShowFileProperties(nullptr, record, ENTRY);
    return user.Finished();
}

// These controls appear and disappear together, and the explanation is shown exactly when they are
// hidden.
const int STRING_CONTROLS[] = {IDC_DESCRIPTION_LABEL, IDC_DESCRIPTION,     IDC_COPYRIGHT_LABEL,
                               IDC_COPYRIGHT,         IDC_VERSION_ITEMS,   IDC_VERSION_VALUE,
                               IDC_ITEM_NAME_LABEL,   IDC_ITEM_VALUE_LABEL, IDC_OTHER_VERSION_FRAME};

struct PAGECASE {
    const char* name;
    bool stored;
    // Each half of the two numbers is one part of the version: 0x00020005 and 0x00000011 read as
    // 2.5.0.17.
    VERSION words;
    const char* dll;
    const char* fileVersion;   // null: the field and its label are hidden
    const char* reason;        // the explanation's second line; null: the strings are shown
    const char* description;
    const char* copyright;
};

// Ends with a line break, so the case's reason follows on the second line of the same control.
const char NOT_AVAILABLE[] = "Other version and copyright information is not available.\r\n";

const PAGECASE PAGE_CASES[] = {
    {"stored with a version resource", true, VERSION(0x00020005, 0x00000011), "english", "2.5.0.17", nullptr,
     "Test Controls", "Copyright (C) Velmora"},
    {"stored, words taken from the copy", true, VERSION(), "english", "2.5.0.17", nullptr, "Test Controls",
     "Copyright (C) Velmora"},
    // Read, but nothing could be taken from it: the fields stay empty.
    {"stored with a damaged version resource", true, VERSION(), "truncated", "", nullptr, "", ""},
    {"stored without a version resource", true, VERSION(), "none", nullptr,
     "The entry does not contain version information.", "", ""},
    {"stored, the copy not read", true, VERSION(), nullptr, nullptr, "Version information not stored with the entry.",
     "", ""},
    {"not stored", false, VERSION(0x00010002, 0x00030004), nullptr, "1.2.3.4",
     "File contents were not stored in the file.", "", ""},
};

TEST(PropertiesSheet, VersionPageShowsWhatIsKnown)
{
    for (const PAGECASE& c : PAGE_CASES) {
        SCOPED_TRACE(c.name);
        RECORD record(c.stored, c.words, c.dll, 0x1A2B3C);
        // Filled while the sheet is open and compared after it has closed, when its windows can no
        // longer be asked.
        std::string caption, name, folder, size, modified, fileVersion, description, copyright, explanation;
        bool fileVersionShown = false, explanationShown = false;
        std::vector<bool> stringsShown;
        EXPECT_TRUE(ShowSheet(*record.data, [&](HWND sheet, HWND page) {
            char text[200] = "";
            GetWindowTextA(sheet, text, sizeof text);
            caption = text;
            name = ItemText(page, IDC_PACKAGE_NAME);
            folder = ItemText(page, IDC_FOLDER);
            size = ItemText(page, IDC_FILE_SIZE);
            modified = ItemText(page, IDC_MODIFIED);
            fileVersion = ItemText(page, IDC_FILE_VERSION);
            fileVersionShown = Shown(page, IDC_FILE_VERSION) && Shown(page, IDC_FILE_VERSION_LABEL);
            description = ItemText(page, IDC_DESCRIPTION);
            copyright = ItemText(page, IDC_COPYRIGHT);
            explanation = ItemText(page, IDC_EXPLANATION);
            explanationShown = Shown(page, IDC_EXPLANATION);
            for (int id : STRING_CONTROLS)
                stringsShown.push_back(Shown(page, id));
            if (!c.stored) {
                // Paints the sheet and its children at once, so the picture does not miss anything
                // still waiting to be drawn.
                RedrawWindow(sheet, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
                EXPECT_TRUE(SaveWindowPng(sheet, "output\\properties_not_stored.png"));
            }
        }));
        EXPECT_EQ(caption, "TESTCTL.DLL Properties");
        EXPECT_EQ(name, PACKAGE);
        EXPECT_EQ(folder, FOLDER);
        EXPECT_EQ(size, "12,345 bytes");
        // Only the year is looked for, so the order of day and month does not matter, and a time
        // zone shift cannot move a March date into another year.
        EXPECT_NE(modified.find("2024"), std::string::npos) << modified;
        EXPECT_EQ(fileVersionShown, c.fileVersion != nullptr);
        EXPECT_EQ(fileVersion, c.fileVersion ? c.fileVersion : "");
        EXPECT_EQ(explanationShown, c.reason != nullptr);
        // One expected value is repeated for all nine controls, so a single control out of step
        // fails the case.
        EXPECT_EQ(stringsShown, std::vector<bool>(std::size(STRING_CONTROLS), c.reason == nullptr));
        EXPECT_EQ(explanation, c.reason ? std::string(NOT_AVAILABLE) + c.reason : "");
        EXPECT_EQ(description, c.description);
        EXPECT_EQ(copyright, c.copyright);
    }
}

TEST(PropertiesSheet, ListShowsTheCrcAndTheOtherVersionItems)
{
    struct CRCCASE {
        DWORD crc;
        // The CRC is shown in hexadecimal, padded with blanks to eight places: 0x1A2B3C has six
        // digits and gets two blanks in front. Zero is shown as an empty value, not as a digit.
        const char* shown;
    } const crcs[] = {{0x1A2B3C, "  1A2B3C"}, {0xDEADBEEF, "DEADBEEF"}, {0, ""}};
    for (const CRCCASE& c : crcs) {
        RECORD record(true, VERSION(), "english", c.crc);
        std::vector<std::string> items, values;
        EXPECT_TRUE(ShowSheet(*record.data, [&](HWND, HWND page) {
            items = ListTexts(page);
            // The first item is already selected when the sheet opens, so its value is read
            // without selecting it.
            EXPECT_EQ(SendDlgItemMessageA(page, IDC_VERSION_ITEMS, LB_GETCURSEL, 0, 0), 0);
            values.push_back(ItemText(page, IDC_VERSION_VALUE));
            for (int index = 1; index < int(items.size()); ++index) {
                SelectItem(page, index);
                values.push_back(ItemText(page, IDC_VERSION_VALUE));
            }
            // Going back to the first item must bring the CRC back, which is why six items give
            // seven values and the CRC stands at both ends.
            SelectItem(page, 0);
            values.push_back(ItemText(page, IDC_VERSION_VALUE));
        }));
        EXPECT_EQ(items, (std::vector<std::string>{"CRC32", "Company Name", "Internal Name", "Original Filename",
                                                   "Product Name", "Product Version"}));
        EXPECT_EQ(values, (std::vector<std::string>{c.shown, "Velmora", "TESTCTL", "TESTCTL.DLL", "Test Suite", "2.5",
                                                    c.shown}));
    }
}

TEST(PropertiesSheet, HelpButtonShowsTheSheetsHelpAndScreenshot)
{
    HELPAPP app;
    RECORD record(true, VERSION(0x00020005, 0x00000011), "english", 0x1A2B3C);
    // Starts as true so that the test fails if the lambda never runs.
    bool applyShown = true;
    EXPECT_TRUE(ShowSheet(*record.data, [&](HWND sheet, HWND) {
        HWND apply = GetDlgItem(sheet, 0x3021);
        // A sheet without the button counts the same as one that hides it.
        applyShown = apply && IsWindowVisible(apply);
        RedrawWindow(sheet, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        EXPECT_TRUE(SaveWindowPng(sheet, "output\\properties.png"));
        // Help leaves the sheet open; ShowSheet then closes it with OK.
        PropSheet_PressButton(sheet, PSBTN_HELP);
    }));
    EXPECT_FALSE(applyShown);
    // Exactly one call must be recorded before its command and data are read.
    ASSERT_EQ(app.m_calls.size(), 1u);
    EXPECT_EQ(app.m_calls[0].command, UINT(HELP_CONTEXT));
    EXPECT_EQ(app.m_calls[0].data, ULONG_PTR(HELPID_PROPERTIES));
}

} // namespace
