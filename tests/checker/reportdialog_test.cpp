// The report dialog under the virtual display: a report of 2 MB is shown
// whole, unwrapped, in the fixed-pitch font, and saved byte for byte.
#include "checker/cxrpt.h"

#include "checker/cxdoc.h"
#include "checker/cxrptmem.h"

#include "tests/checker/checkerreg.h"
#include "tests/foundation/diskfixture.h"
#include "gui/filedlg.h"
#include "tests/gui/fakeprinter.h"
#include "tests/support/modalscript.h"

#include <gtest/gtest.h>

#include <richedit.h>

#include <cstring>

#include <string>
#include <vector>

namespace {

// The bytes are taken by count from offset zero and not up to a terminator, so a zero byte within
// the report would show up in a comparison.
std::string Bytes(const GMEM& stream)
{
    return std::string(reinterpret_cast<const char*>(stream.DataAt(0)), stream.GetSize());
}

// About 2 MB of report lines of varying length, with blank lines.
void FillReport(CXRPTMEM& report)
{
    // The size is tested before each line, so the report ends at or just past 2 MB, whatever
    // number of lines that takes.
    for (int i = 0; report.GetSize() < 2 * 1024 * 1024; ++i) {
        const std::string line = "line " + std::to_string(i) + " " + std::string(size_t(i % 97), 'x') + " 100%s";
        // Indents cycle through 0, 1 and 2, and each tenth line, beginning with the first, is
        // blank.
        report.WriteLine(i % 3, i % 10 == 0 ? "" : line.c_str());
    }
}

std::string WindowText(HWND window)
{
    const int length = GetWindowTextLengthA(window);
    // WM_GETTEXT counts the terminator in the buffer size but not in its result, hence the extra
    // char here and the string built from the copied count below.
    std::vector<char> text(size_t(length) + 1);
    const LRESULT copied = SendMessageA(window, WM_GETTEXT, WPARAM(text.size()), reinterpret_cast<LPARAM>(text.data()));
    return std::string(text.data(), size_t(copied));
}

// The save dialog answers with a chosen path at once.
class FAKESAVEDIALOG : public FILEDIALOGDOOR {
public:
    // Installs this object as the file dialog door and keeps the one it replaces, which the
    // destructor puts back. Nested fakes must therefore go in reverse order of creation, as locals
    // do.
    explicit FAKESAVEDIALOG(const std::string& answer) : m_answer(answer), m_previous(SetFileDialogDoor(this)) {}
    ~FAKESAVEDIALOG() override { SetFileDialogDoor(m_previous); }

    // Notes what the caller asked for, then reports success with no error, as if the user had
    // accepted the chosen path.
    bool Run(OPENFILENAMEA& record, bool open, DWORD& error) override
    {
        error = 0;
        // The optional strings of the record may be null, which a std::string can't be assigned
        // from, so null is noted as empty.
        title = record.lpstrTitle ? record.lpstrTitle : "";
        initialDir = record.lpstrInitialDir ? record.lpstrInitialDir : "";
        defaultExtension = record.lpstrDefExt ? record.lpstrDefExt : "";
        // A filter holds zeros between its parts, so it is copied by count: 14 characters of "Text
        // Documents", a zero, 5 of "*.TXT" and two closing zeros make 22. A caller's filter must
        // be at least that long.
        filter = std::string(record.lpstrFilter, 22);
        opened = open;
        // The copy is cut to the caller's buffer, terminator included.
        lstrcpynA(record.lpstrFile, m_answer.c_str(), int(record.nMaxFile));
        return true;
    }

    std::string title;
    std::string initialDir;
    std::string defaultExtension;
    std::string filter;
    // Starts as true, so a test that expects false also proves that Run was called.
    bool opened = true;

private:
    std::string m_answer;
    FILEDIALOGDOOR* m_previous;
};

// The face of the system's fixed-pitch ANSI font.
std::string FixedFace()
{
    LOGFONTA font{};
    // A stock object belongs to the system, so the font is not deleted here.
    GetObjectA(GetStockObject(ANSI_FIXED_FONT), sizeof font, &font);
    return font.lfFaceName;
}

// The face the rich edit shows its text in.
std::string CharacterFace(HWND richEdit)
{
    CHARFORMATA format{};
    // The control tells the structure's version by cbSize, which must be set before the message.
    // SCF_DEFAULT asks for the default format and not that of the selection.
    format.cbSize = sizeof format;
    format.dwMask = CFM_FACE;
    SendMessageA(richEdit, EM_GETCHARFORMAT, SCF_DEFAULT, reinterpret_cast<LPARAM>(&format));
    return format.szFaceName;
}

// ShowReportDialog is modal, so the script is set up before it, gathers its findings in locals
// while the dialog is open, and the checks follow once the dialog has closed.
TEST(ReportDialog, ShowsTheWholeReportAndSavesItsBytes)
{
    CXRPTMEM report;
    FillReport(report);
    ASSERT_GE(report.GetSize(), 2u * 1024 * 1024);
    TEMPFOLDER folder;
    // The target exists beforehand with other text, so the save has to replace it completely. The
    // later check of the folder's names shows that no second file is left beside it.
    const std::string path = folder.Write("report.txt", "an older report");

    std::string shown;
    std::string caption;
    LRESULT lines = 0;
    bool fixedFont = false;
    bool saved = false;
    CXRPT* running = nullptr;
    FAKESAVEDIALOG saveDialog(path);
    MODALSCRIPT script([&] {
        // The caption holds a literal %s, and finding the window by it already requires that the
        // title was not formatted.
        const HWND dialog = FindWindowA("#32770", "Conflicts Report for %s");
        // The permanent map gives the object attached to the window, or null, and never a
        // temporary wrapper. The cast to CXRPT is unchecked.
        running = static_cast<CXRPT*>(CWnd::FromHandlePermanent(dialog));
        const HWND text = GetDlgItem(dialog, IDC_REPORT_TEXT);
        shown = WindowText(text);
        lines = SendMessageA(text, EM_GETLINECOUNT, 0, 0);
        char title[128] = "";
        GetWindowTextA(dialog, title, sizeof title);
        caption = title;
        fixedFont = CharacterFace(text) == FixedFace();
        // Saves by a direct call while the dialog is still open. The null test lets the script go
        // on to close the dialog even if no object was found.
        saved = running && running->SaveReportAs();
        // Closing is the script's last step: until it happens ShowReportDialog does not return and
        // the test would hang.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    EXPECT_EQ(IDOK, ShowReportDialog(nullptr, "Conflicts Report for %s", report));
    ASSERT_TRUE(script.Ran());
    // By now the dialog is closed, so the pointer is compared with null but not followed.
    ASSERT_NE(nullptr, running);
    EXPECT_EQ("Conflicts Report for %s", caption);
    EXPECT_TRUE(fixedFont);
    EXPECT_EQ(Bytes(report).size(), shown.size());
    // Compared inside EXPECT_TRUE so that a failure does not print 2 MB twice; the sizes above
    // give the readable hint.
    EXPECT_TRUE(Bytes(report) == shown) << "the control holds the whole report";
    const std::string bytes = Bytes(report);
    size_t lineEnds = 0;
    for (size_t at = bytes.find("\r\n"); at != std::string::npos; at = bytes.find("\r\n", at + 2))
        ++lineEnds;
    // Text that ends in a line end has one more, empty, line after it: two line ends make three
    // lines. Wrapping would raise the control's count above that.
    EXPECT_EQ(LRESULT(lineEnds + 1), lines) << "a report line is one line of the control, never wrapped";
    EXPECT_TRUE(saved);
    EXPECT_TRUE(Bytes(report) == TEMPFOLDER::Read(path)) << "the file holds exactly the report's bytes";
    EXPECT_EQ(std::vector<std::string>{"report.txt"}, folder.Names());
    EXPECT_FALSE(saveDialog.opened);
    EXPECT_EQ("Enter a name for the report document", saveDialog.title);
    EXPECT_EQ("TXT", saveDialog.defaultExtension);
    // The count of 22 keeps the embedded zeros; without it the expected text would stop after
    // "Text Documents".
    EXPECT_EQ(std::string("Text Documents\0*.TXT\0\0", 22), saveDialog.filter);
}

RECT RectIn(HWND dialog, int id)
{
    // GetWindowRect answers in screen coordinates. Mapping the two corners as points into the
    // dialog makes them comparable with its client rectangle, wherever the dialog stands.
    RECT rect;
    GetWindowRect(GetDlgItem(dialog, id), &rect);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Made larger, the text takes the room and the buttons keep to the right
// edge; made smaller than its template, the dialog stays at that size.
TEST(ReportDialog, LaysItsControlsOutWhenResized)
{
    CXRPTMEM report;
    for (int i = 0; i < 200; ++i)
        report.WriteLine(i % 3, ("line " + std::to_string(i) + " " + std::string(size_t(i % 97), 'x')).c_str());
    RECT before{}, shrunk{};
    LONG textGrowth = 0, textRise = 0, gapBefore = 0, gapAfter = 0;
    MODALSCRIPT script([&] {
        const HWND dialog = FindWindowA("#32770", "Resized");
        GetWindowRect(dialog, &before);
        RECT client;
        GetClientRect(dialog, &client);
        const RECT textBefore = RectIn(dialog, IDC_REPORT_TEXT);
        gapBefore = client.right - RectIn(dialog, IDOK).right;
        // The border keeps its thickness, so the client area grows by the same 200 and 150 pixels.
        // The two amounts differ so that mixed-up axes would show.
        SetWindowPos(dialog, nullptr, 0, 0, before.right - before.left + 200, before.bottom - before.top + 150,
                     SWP_NOMOVE | SWP_NOZORDER);
        GetClientRect(dialog, &client);
        const RECT text = RectIn(dialog, IDC_REPORT_TEXT);
        textGrowth = (text.right - text.left) - (textBefore.right - textBefore.left);
        textRise = (text.bottom - text.top) - (textBefore.bottom - textBefore.top);
        gapAfter = client.right - RectIn(dialog, IDOK).right;
        // 100 by 80 is well below the opening size, so the dialog has to refuse it and return to
        // the rectangle noted in before.
        SetWindowPos(dialog, nullptr, 0, 0, 100, 80, SWP_NOMOVE | SWP_NOZORDER);
        GetWindowRect(dialog, &shrunk);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ShowReportDialog(nullptr, "Resized", report);
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(200, textGrowth) << "the text takes the new width";
    EXPECT_EQ(150, textRise) << "and the new height";
    EXPECT_EQ(gapBefore, gapAfter) << "the buttons keep to the right edge";
    EXPECT_EQ(before.right - before.left, shrunk.right - shrunk.left) << "no narrower than the template";
    EXPECT_EQ(before.bottom - before.top, shrunk.bottom - shrunk.top) << "no lower than the template";
}

std::string WithoutTrailingBackslash(std::string path)
{
    // Strips every closing backslash, so "C:\t\" and "C:\t" compare equal; an empty path stays
    // empty.
    while (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

class ReportDialogSettings : public CheckerRegistryTest {};

TEST_F(ReportDialogSettings, SaveAsStartsWhereTheLastReportWasSaved)
{
    CXRPTMEM report;
    report.WriteLine(0, "one line");
    TEMPFOLDER folder;
    const std::string path = folder.Path("saved.txt");
    // REG_SZ data includes its terminator, so a zero is added to the value. It is added as a
    // one-character string because appending the literal "\0" would add nothing.
    SetRaw("Settings\\Directories", "Report Save As", REG_SZ, folder.Path("") + std::string(1, '\0'));
    FAKESAVEDIALOG saveDialog(path);
    MODALSCRIPT script([&] {
        const HWND dialog = FindWindowA("#32770", "Saved");
        // Goes through the button's command, unlike the direct SaveReportAs call of the first
        // test, so the dialog's command routing is covered too.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_REPORT_SAVE_AS, BN_CLICKED), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ShowReportDialog(nullptr, "Saved", report);
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(WithoutTrailingBackslash(folder.Path("")), WithoutTrailingBackslash(saveDialog.initialDir));
    EXPECT_EQ("one line\r\n", TEMPFOLDER::Read(path));
}

TEST(ReportDialog, PrintsTheReportLinesThroughThePrintJob)
{
    CXRPTMEM report;
    // A heading gives two printed lines, its text and a rule of equally many dashes, so four
    // writes end up as five lines.
    report.WriteHeading("Heading");
    report.WriteLine(1, "indented 100%s");
    report.WriteEmptyLine();
    report.WriteLine(0, "last");
    // The log is declared before the printer that writes to it, so it outlives it.
    FAKEPRINTLOG log;
    FAKEPRINTERDOOR printer(log);
    MODALSCRIPT script([&] {
        const HWND dialog = FindWindowA("#32770", "Printed");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_REPORT_PRINT, BN_CLICKED), 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    ShowReportDialog(nullptr, "Printed", report);
    ASSERT_TRUE(script.Ran());
    std::vector<std::string> texts;
    for (const FAKEOUTPUT& line : log.lines)
        texts.push_back(line.text);
    EXPECT_EQ((std::vector<std::string>{"Heading", "-------", "indented 100%s", "", "last"}), texts)
        << "the empty line is a line feed";
    // Stops the test here if lines are missing, since the checks below index into the log.
    ASSERT_EQ(5u, log.lines.size());
    EXPECT_GT(log.lines[2].x, log.lines[1].x) << "the indent";
    EXPECT_EQ(1, log.Count("EndDoc"));
    EXPECT_EQ(0, log.Count("AbortDoc"));
    EXPECT_EQ("Arial", std::string(log.fonts[log.lines[0].font].lfFaceName));
}

TEST(ReportDialog, FullReportIsTitledForAllFiles)
{
    CXRPTMEM expected;
    // The expected bytes come from the same document just before the dialog is shown, so the test
    // holds whatever the document contains.
    ASSERT_TRUE(GetCxDoc().BuildReport(expected, false, nullptr));
    std::string shown;
    MODALSCRIPT script([&] {
        const HWND dialog = FindWindowA("#32770", "Conflicts Report for all files");
        shown = WindowText(GetDlgItem(dialog, IDC_REPORT_TEXT));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    });
    GetCxDoc().ShowFullReport(nullptr);
    ASSERT_TRUE(script.Ran());
    EXPECT_EQ(Bytes(expected), shown);
}

}  // namespace
