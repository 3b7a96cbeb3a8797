// The print job's layout and its spooler calls, on the fake printer: 100 dpi,
// 850 x 1100 units, so the margin unit is 25, the top margin 50, the
// printable area 800 x 1000; 12 points make fonts 17 high, whose lines are 19
// (normal), 20 (bold) and 22 (bold underlined) units apart.
#include "gui/printjob.h"

#include "gui/task.h"

#include "mfc/afxapp.h"
#include "tests/support/msgrecorder.h"
#include "tests/gui/fakeprinter.h"
#include "tests/gui/helpapp.h"
#include "tests/gui/taskowner.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>
#include <dlgs.h>

#include <string>

namespace {

const int LEFT = 25;
const int TOP = 50;
const int WIDTH = 800;
const int LINE = 19;
// Lines on one page: after k lines the position is 19k, and the page ends
// once 50 + 22 >= 1000 - 19k.
const int LINES_PER_PAGE = 49;

// Gives each test a fresh log, fake printer and job. The job is declared last and so destroyed
// first, while the log and the door that its destructor still prints through exist.
class PrintJobTest : public testing::Test {
protected:
    bool Begin(PRINTJOBOWNER* owner = nullptr, LPCSTR name = "Doc")
    {
        return job.Begin(name, owner);
    }

    FAKEPRINTLOG log;
    FAKEPRINTERDOOR door{log};
    MSGRECORDER boxes;
    // 77 is the help context that the Help button has to ask for. 12 points at 100 dpi are 12 *
    // 100 / 72 = 16.67 units, rounded to the font height of 17.
    PRNTJOB job{77, "Courier New", 12};
};

TEST_F(PrintJobTest, PrintDialogRecord)
{
    ASSERT_TRUE(Begin());
    // 66 is the byte-packed size of the record in a 32-bit build; with 64-bit pointers it would be
    // larger.
    EXPECT_EQ(66u, door.shown.lStructSize);
    EXPECT_EQ(static_cast<DWORD>(PD_USEDEVMODECOPIESANDCOLLATE | PD_ENABLEPRINTHOOK | PD_SHOWHELP |
                                 PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION),
              door.shown.Flags);
    EXPECT_EQ(1, door.shown.nFromPage);
    EXPECT_EQ(1, door.shown.nToPage);
    EXPECT_EQ(1, door.shown.nCopies);
    EXPECT_EQ(nullptr, door.shown.hwndOwner);
    EXPECT_NE(nullptr, door.shown.lpfnPrintHook);

    // A help id of -1 stands for no help. This Begin overwrites door.shown, so the checks of the
    // first record have to come before it.
    PRNTJOB withoutHelp(-1, "Courier New", 12);
    ASSERT_TRUE(withoutHelp.Begin("Doc", nullptr));
    EXPECT_EQ(0u, door.shown.Flags & PD_SHOWHELP) << "no Help button without help";
}

TEST_F(PrintJobTest, FontsAndPageMetrics)
{
    ASSERT_TRUE(Begin());
    ASSERT_EQ(3u, log.fonts.size());
    const LOGFONTA& normal = log.fonts.at(job.GetNormalFont().font);
    EXPECT_EQ(-17, normal.lfHeight);
    EXPECT_EQ(400, normal.lfWeight);
    EXPECT_FALSE(normal.lfUnderline);
    EXPECT_EQ(0, normal.lfCharSet);
    EXPECT_EQ(3, normal.lfOutPrecision);
    EXPECT_EQ(2, normal.lfClipPrecision);
    EXPECT_EQ(2, normal.lfQuality);
    EXPECT_EQ(0x21, normal.lfPitchAndFamily);
    EXPECT_STREQ("Courier New", normal.lfFaceName);
    EXPECT_EQ(700, log.fonts.at(job.GetBoldFont().font).lfWeight);
    EXPECT_FALSE(log.fonts.at(job.GetBoldFont().font).lfUnderline);
    EXPECT_EQ(700, log.fonts.at(job.GetBoldUnderlinedFont().font).lfWeight);
    EXPECT_TRUE(log.fonts.at(job.GetBoldUnderlinedFont().font).lfUnderline);

    EXPECT_EQ(19, job.GetNormalFont().lineHeight);
    EXPECT_EQ(20, job.GetBoldFont().lineHeight);
    EXPECT_EQ(22, job.GetBoldUnderlinedFont().lineHeight);
    EXPECT_EQ(job.GetNormalFont().font, log.selected);
    EXPECT_EQ(LINE, job.GetLineHeight());

    EXPECT_EQ(25, job.GetMarginUnit());
    EXPECT_EQ(LEFT, job.GetLeftMargin());
    EXPECT_EQ(TOP, job.GetTopMargin());
    EXPECT_EQ(WIDTH, job.GetPrintableWidth());
    EXPECT_EQ(1000, job.GetPrintableHeight());
    EXPECT_EQ("SetMapMode 1", log.calls.at(0));
}

struct LINECASE {
    std::string text;
    // 0 is left, 1 centred, 2 right. "abc" is 18 units wide, so it starts at 25, at 25 + 782 / 2 =
    // 416 or at 25 + 782 = 807.
    int alignment;
    // The indent counts as part of the line's width: three blanks and "abc" take 27 + 18 = 45
    // units, so right alignment puts the letters at 25 + 755 + 27 = 807, where they stand without
    // blanks too.
    int x;
    // At 6 units a letter, 750 units hold 125 letters; after three blanks 723 are left for 120.
    // The indent of 130 blanks takes 1170 units, so no text remains, yet the line is still put out
    // with x moved by all of them.
    std::string printed;
};

class PrintLineTest : public PrintJobTest, public testing::WithParamInterface<LINECASE> {};

// Blanks indent by a "W" (9) each; the cut keeps 750 units (the printable
// width less two margin units) with the blanks measured as W's.
const LINECASE LINE_CASES[] = {
    {"abc", 0, LEFT, "abc"},
    {"abc", 2, LEFT + WIDTH - 18, "abc"},
    {"abc", 1, LEFT + (WIDTH - 18) / 2, "abc"},
    {"   abc", 0, LEFT + 27, "abc"},
    {"   abc", 2, LEFT + WIDTH - 45 + 27, "abc"},
    {"   abc", 1, LEFT + (WIDTH - 45) / 2 + 27, "abc"},
    {"", 0, LEFT, ""},
    {"   ", 0, LEFT + 27, ""},
    {std::string(200, 'a'), 0, LEFT, std::string(125, 'a')},
    {std::string(200, 'a'), 2, LEFT + WIDTH - 750, std::string(125, 'a')},
    {"   " + std::string(200, 'a'), 0, LEFT + 27, std::string(120, 'a')},
    {std::string(130, ' ') + "x", 0, LEFT + 130 * 9, ""},
};

TEST_P(PrintLineTest, PlacesAndCutsTheLine)
{
    const LINECASE& c = GetParam();
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(job.PrintLine(c.text.c_str(), c.alignment));
    ASSERT_EQ(1u, log.lines.size());
    EXPECT_EQ(c.printed, log.lines[0].text);
    EXPECT_EQ(c.x, log.lines[0].x);
    // A line's y lies one line height below the position before it, so the first one is at 50 + 19
    // = 69, not at the margin.
    EXPECT_EQ(TOP + LINE, log.lines[0].y);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintLineTest, testing::ValuesIn(LINE_CASES));

// A column is one margin unit of 25, and only whole letters are kept: 50 / 6 gives 8.
TEST_F(PrintJobTest, TruncateToWidthInColumns)
{
    ASSERT_TRUE(Begin());
    STR text(std::string(50, 'a').c_str());
    EXPECT_EQ(8, job.TruncateToWidth(text, 2).GetLength());   // 50 units hold 8 letters
    STR wide(std::string(200, 'a').c_str());
    EXPECT_EQ(125, job.TruncateToWidth(wide, PRNTJOB::FULL_WIDTH_COLUMNS).GetLength());
    STR shortText("abc");
    EXPECT_STREQ("abc", job.TruncateToWidth(shortText, 30));
}

TEST_F(PrintJobTest, LinesGoDownTheCurrentFontsHeight)
{
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(job.PrintLine("one", 0));
    // The new font's height counts from the next line on: "two" goes down 20 to 89, and "three" 20
    // more to 109.
    job.SelectFont(job.GetBoldFont());
    ASSERT_TRUE(job.PrintLine("two", 0));
    ASSERT_TRUE(job.PrintLine("three", 0));
    ASSERT_EQ(3u, log.lines.size());
    EXPECT_EQ(TOP + 19, log.lines[0].y);
    EXPECT_EQ(TOP + 19 + 20, log.lines[1].y);
    EXPECT_EQ(job.GetBoldFont().font, log.lines[1].font);
    EXPECT_EQ(TOP + 19 + 20 + 20, log.lines[2].y);
}

TEST_F(PrintJobTest, TabbedLineIsIndentedNotCutAndTabsStartAtTheMargin)
{
    ASSERT_TRUE(Begin());
    int tabs[] = {100, 300};
    std::string text = "  a\tb\t" + std::string(200, 'c');
    ASSERT_TRUE(job.PrintTabbedLine(text.c_str(), 2, tabs));
    ASSERT_EQ(1u, log.lines.size());
    EXPECT_EQ(text.substr(2), log.lines[0].text);
    EXPECT_EQ(LEFT + 18, log.lines[0].x);
    EXPECT_EQ(TOP + LINE, log.lines[0].y);
    EXPECT_EQ(std::vector<int>({100, 300}), log.lines[0].tabs);
    // The stops are measured from the margin and not from the indented text at 43, so columns at
    // 100 and 300 line up between rows of different indent.
    EXPECT_EQ(LEFT, log.lines[0].tabOrigin);
}

TEST_F(PrintJobTest, PageBreaksAfterAFullPageAndTheStatusFollowsThePage)
{
    FAKEJOBOWNER owner;
    ASSERT_TRUE(Begin(&owner));
    for (int i = 0; i < 2 * LINES_PER_PAGE + 1; ++i)
        ASSERT_TRUE(job.PrintLine(("line " + std::to_string(i)).c_str(), 0));
    job.EndDoc(false);

    ASSERT_EQ(static_cast<size_t>(2 * LINES_PER_PAGE + 1), log.lines.size());
    EXPECT_EQ(1, log.lines[LINES_PER_PAGE - 1].page);
    EXPECT_EQ(TOP + LINES_PER_PAGE * LINE, log.lines[LINES_PER_PAGE - 1].y);
    EXPECT_EQ(2, log.lines[LINES_PER_PAGE].page);
    EXPECT_EQ(TOP + LINE, log.lines[LINES_PER_PAGE].y);
    EXPECT_EQ(3, log.lines.back().page);
    EXPECT_EQ(std::vector<std::string>({"0:Page 1", "0:Page 2", "0:Page 3"}), owner.texts);
    EXPECT_EQ(3, log.Count("StartPage"));
    EXPECT_EQ(3, log.Count("EndPage"));
    EXPECT_EQ("EndDoc", log.calls.back());
    EXPECT_TRUE(boxes.Boxes().empty());
}

// A job run on the calling thread under a task: the task is the job's owner,
// its page texts reach the task's owner window, and cancelling the task ends
// the printing at the next line.
TEST_F(PrintJobTest, ATaskOwnsTheJobItRuns)
{
    TASKOWNER window;
    TASK task(nullptr, nullptr, nullptr, false, true);
    TASK* running = task.Start(window.Get());
    ASSERT_TRUE(Begin(running));
    EXPECT_TRUE(job.PrintLine("one", 0));
    running->Cancel();
    EXPECT_FALSE(job.PrintLine("two", 0));
    job.EndDoc(false);

    EXPECT_EQ(1u, log.lines.size());
    EXPECT_EQ("AbortDoc", log.calls.back());
    // The page text is not expected at once: it is waited for while messages are pumped, up to 5
    // seconds.
    ASSERT_TRUE(PumpUntil([&] { return !window.m_texts.empty(); }, 5000));
    EXPECT_EQ(std::make_pair(0, std::string("Page 1")), window.m_texts[0]);
}

TEST_F(PrintJobTest, AFullLastPageLeavesNoEmptyPage)
{
    ASSERT_TRUE(Begin());
    for (int i = 0; i < LINES_PER_PAGE; ++i)
        ASSERT_TRUE(job.PrintLine("x", 0));
    // The 49th line itself closed the page and put the position back to 0; that does not wait for
    // a 50th.
    EXPECT_EQ(0, job.GetPosition());
    job.EndDoc(false);
    EXPECT_EQ(1, log.Count("EndPage"));
    EXPECT_EQ("EndDoc", log.calls.back());
}

TEST_F(PrintJobTest, SkipLines)
{
    ASSERT_TRUE(Begin());
    EXPECT_TRUE(job.SkipLines(0));
    EXPECT_TRUE(log.lines.empty());
    // Skipped lines reach the device like printed ones. Three move the position by 57, which
    // leaves out the top margin.
    EXPECT_TRUE(job.SkipLines(3));
    ASSERT_EQ(3u, log.lines.size());
    EXPECT_EQ(3 * LINE, job.GetPosition());
}

TEST_F(PrintJobTest, StopBetweenLinesAbortsTheDocumentAndCleansUp)
{
    FAKEJOBOWNER owner;
    // The owner is asked once a line: two polls let two lines through, and the third is refused.
    owner.pollsAllowed = 2;
    ASSERT_TRUE(Begin(&owner));
    EXPECT_TRUE(job.PrintLine("one", 0));
    EXPECT_TRUE(job.PrintLine("two", 0));
    EXPECT_FALSE(job.PrintLine("three", 0));
    owner.pollsAllowed = 1000;
    EXPECT_FALSE(job.PrintLine("four", 0));   // stays stopped
    EXPECT_FALSE(job.SkipLines(1));
    job.EndDoc(false);

    EXPECT_EQ(2u, log.lines.size());
    EXPECT_EQ(0, log.Count("EndPage"));
    EXPECT_EQ(0, log.Count("EndDoc"));
    EXPECT_EQ("AbortDoc", log.calls.back());
    // The device's own font is back, so none of the job's three deleted fonts is left selected.
    EXPECT_EQ(FAKEPRINTDC::OwnFont(), log.selected);
    EXPECT_EQ(3u, log.deletedFonts.size());
    EXPECT_TRUE(log.deviceDeleted);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(PrintJobTest, EmptyDocumentNameGivesTheReportTitle)
{
    AfxSetAppName("Checker");
    bool begun = Begin(nullptr, "");
    // The name is put back before the assertion can leave the test, so it does not reach later
    // tests.
    AfxSetAppName(nullptr);
    ASSERT_TRUE(begun);
    EXPECT_EQ("StartDoc Checker Report", log.calls.at(1));
}

TEST_F(PrintJobTest, CancelledDialogBeginsNothingAndSaysNothing)
{
    door.cancel = true;
    EXPECT_FALSE(Begin());
    EXPECT_TRUE(log.calls.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_FALSE(job.PrintLine("x", 0));
}

TEST_F(PrintJobTest, DestructorEndsTheDocument)
{
    {
        PRNTJOB local(-1, "Courier New", 10);
        ASSERT_TRUE(local.Begin("Doc", nullptr));
        ASSERT_TRUE(local.PrintLine("x", 0));
    }
    EXPECT_EQ("EndDoc", log.calls.back());
    EXPECT_TRUE(log.deviceDeleted);
}

// The second run saves the font of its own device, and gives it back.
TEST_F(PrintJobTest, ResetLetsTheJobBeginAgain)
{
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(job.PrintLine("x", 0));
    job.EndDoc(true);
    EXPECT_EQ(0, job.GetPosition());
    EXPECT_FALSE(job.PrintLine("y", 0));
    // An arbitrary handle that is only compared. The job would give back the first device's font
    // at the end if it kept what it saved in the first run.
    const HFONT secondOwnFont = reinterpret_cast<HFONT>(0xF01);
    log.nextOwnFont = secondOwnFont;
    ASSERT_TRUE(Begin());
    ASSERT_TRUE(job.PrintLine("z", 0));
    EXPECT_EQ(job.GetNormalFont().font, log.lines.back().font);
    job.EndDoc(false);
    EXPECT_EQ(2, log.Count("StartDoc Doc"));
    EXPECT_EQ(2, log.Count("EndDoc"));
    EXPECT_EQ(secondOwnFont, log.selected);
}

// One call that fails and the traces it leaves. A failed StartDoc leaves no document to abort, so
// it stays the last call; once the document has started, a failure on a page or a line leads to
// AbortDoc, and a failed EndDoc is not followed by one.
struct FAILURECASE {
    const char* name;
    int FAKEPRINTLOG::*field;
    // Which call fails, from 1: StartPage 1 is in Begin, StartPage 2 at the page break after 49
    // lines.
    int failAt;
    int linesToPrint;
    bool beginResult;
    std::string message;
    std::string lastCall;
};

class PrintFailureTest : public PrintJobTest, public testing::WithParamInterface<FAILURECASE> {};

const FAILURECASE FAILURE_CASES[] = {
    {"StartDoc", &FAKEPRINTLOG::failStartDoc, 1, 0, false,
     "Unable to start print job on printer \"Fake Printer.\"", "StartDoc Doc"},
    {"FirstStartPage", &FAKEPRINTLOG::failStartPage, 1, 0, false,
     "Unable to start print job on printer \"Fake Printer.\"", "AbortDoc"},
    {"TextOut", &FAKEPRINTLOG::failTextOut, 2, 3, true,
     "An error occurred printing to the printer \"Fake Printer.\"", "AbortDoc"},
    {"PageBreakEndPage", &FAKEPRINTLOG::failEndPage, 1, LINES_PER_PAGE + 1, true,
     "An error occurred attempting to go to the next page on the printer \"Fake Printer.\"",
     "AbortDoc"},
    {"PageBreakStartPage", &FAKEPRINTLOG::failStartPage, 2, LINES_PER_PAGE + 1, true,
     "An error occurred attempting to go to the next page on the printer \"Fake Printer.\"",
     "AbortDoc"},
    {"LastEndPage", &FAKEPRINTLOG::failEndPage, 1, 1, true,
     "An error occurred attempting to go to the next page on the printer \"Fake Printer.\"",
     "AbortDoc"},
    {"EndDoc", &FAKEPRINTLOG::failEndDoc, 1, 1, true,
     "Unable to complete print job on printer \"Fake Printer.\"", "EndDoc"},
};

TEST_P(PrintFailureTest, OneWarningNamingThePrinterAndNoOpenJob)
{
    const FAILURECASE& c = GetParam();
    // Set before Begin, because two of the cases fail inside it.
    log.*c.field = c.failAt;
    ASSERT_EQ(c.beginResult, Begin());
    for (int i = 0; i < c.linesToPrint && job.PrintLine("line", 0); ++i) {
    }
    job.EndDoc(false);
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ(c.message, boxes.Boxes()[0]);
    EXPECT_EQ(c.lastCall, log.calls.back());
    EXPECT_TRUE(log.deviceDeleted);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintFailureTest, testing::ValuesIn(FAILURE_CASES),
                         [](const testing::TestParamInfo<FAILURECASE>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(PrintJobTest, WithoutDeviceModeThePrinterIsTheDefaultPrinter)
{
    // Without a device mode there is no printer name to read, and the forced StartDoc failure
    // brings the substitute into a visible message.
    door.printerName = nullptr;
    log.failStartDoc = 1;
    EXPECT_FALSE(Begin());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_EQ("Unable to start print job on printer \"Default Printer.\"", boxes.Boxes()[0]);
}

// A window standing for a print dialog owned by owner.
HWND MakeDialogWindow(HWND owner)
{
    // STATIC is a system class that needs no registration. Windows destroys owned windows with
    // their owner, so the test destroys only the owner.
    return CreateWindowExA(0, "STATIC", "Print", WS_POPUP, 0, 0, 10, 10, owner, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

TEST_F(PrintJobTest, EachPrintDialogsHelpButtonOpensItsOwnJobsHelp)
{
    HELPAPP app;
    PRNTJOB other(88, "Courier New", 12);
    ASSERT_TRUE(Begin());
    PRINTDLGA firstRecord = door.shown;
    ASSERT_TRUE(other.Begin("Other", nullptr));
    PRINTDLGA secondRecord = door.shown;

    HWND owner = MakeDialogWindow(nullptr);
    HWND first = MakeDialogWindow(owner);
    HWND second = MakeDialogWindow(owner);
    // The first record's hook serves both windows, so it has to find the job by the window it is
    // called for. WM_INITDIALOG, whose lParam is the dialog's record, ties the two together.
    LPPRINTHOOKPROC hook = firstRecord.lpfnPrintHook;
    EXPECT_FALSE(hook(first, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&firstRecord)));
    EXPECT_FALSE(hook(second, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&secondRecord)));
    // The buttons are pressed in the reverse order: a hook that remembered just the latest job
    // would send 88 twice.
    EXPECT_TRUE(hook(second, WM_COMMAND, pshHelp, 0));
    EXPECT_TRUE(hook(first, WM_COMMAND, pshHelp, 0));
    EXPECT_FALSE(hook(first, WM_COMMAND, IDOK, 0));
    DestroyWindow(owner);

    ASSERT_EQ(2u, app.m_calls.size());
    // Help is asked for the dialog's owner, not for the dialog itself.
    EXPECT_EQ(owner, app.m_calls[0].window);
    EXPECT_EQ(static_cast<UINT>(HELP_CONTEXT), app.m_calls[0].command);
    EXPECT_EQ(88u, app.m_calls[0].data);
    EXPECT_EQ(77u, app.m_calls[1].data);
    other.EndDoc(false);
}

}  // namespace
