#include "checker/statusbar.h"
#include "gui/framewin.h"
#include "tests/support/pump.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const int RECORDS = 1000;
// The bar is 100 pixels wide: one pixel stands for ten steps.
const int STEPS_PER_PIXEL = RECORDS / STATUSBAR::PROGRESS_WIDTH;

class StatusBarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        frame = new FRAMEWIN;
        const RECT rect = {10, 10, 610, 410};
        ASSERT_TRUE(frame->Create(nullptr, "Status", WS_OVERLAPPEDWINDOW, rect));
        ASSERT_TRUE(bar.CreateBar(frame));
        bar.SetProgressStep(1);
        bar.SetProgressRange(0, RECORDS);
        bar.ShowProgress(true);
    }

    void TearDown() override
    {
        if (frame)
            frame->DestroyWindow();
    }

    int Shown() const
    {
        return int(SendDlgItemMessageA(bar.m_hWnd, STATUSBAR::PROGRESS_ID, PBM_GETPOS, 0, 0));
    }

    void Step(int count)
    {
        for (int i = 0; i < count; ++i)
            bar.StepProgress();
    }

    std::string PaneText() const { return static_cast<LPCSTR>(bar.GetPaneText(0)); }

    // The progress bar's left edge in the status bar.
    int ProgressLeft() const
    {
        RECT rect;
        const HWND progress = GetDlgItem(bar.m_hWnd, STATUSBAR::PROGRESS_ID);
        GetWindowRect(progress, &rect);
        MapWindowPoints(nullptr, bar.m_hWnd, reinterpret_cast<POINT*>(&rect), 2);
        return rect.left;
    }

    FRAMEWIN* frame = nullptr;
    STATUSBAR bar;
};

// A check steps the bar once per record and sets the text once per file:
// what they ask for is painted by the clock, not per step or per file.
TEST_F(StatusBarTest, StepsAndTextsArePaintedByTheClock)
{
    bar.ShowPending();
    Step(RECORDS / 2);
    bar.SetText("Checking file 1 of 2");
    EXPECT_EQ(0, Shown()) << "nothing painted within the interval";
    EXPECT_EQ("", PaneText());
    PumpFor(3 * STATUSBAR::PAINT_INTERVAL);
    EXPECT_EQ(RECORDS / 2, Shown()) << "the timer painted what was asked for";
    EXPECT_EQ("Checking file 1 of 2", PaneText());

    // A check too busy for the timer: a step an interval later paints.
    Sleep(STATUSBAR::PAINT_INTERVAL + 50);
    bar.StepProgress();
    EXPECT_EQ(RECORDS / 2 + 1, Shown());
}

TEST_F(StatusBarTest, StartsOverPastItsUpperEnd)
{
    Step(RECORDS + 2 * STEPS_PER_PIXEL);
    bar.ShowPending();
    EXPECT_EQ(2 * STEPS_PER_PIXEL, Shown());
}

TEST_F(StatusBarTest, ARangeAndPositionAreShownWhenTheBarIsShownAgain)
{
    Step(3);
    bar.SetProgressRange(0, 4);
    bar.StepProgress();
    bar.ShowProgress(false);
    EXPECT_EQ(4, Shown()) << "hiding paints what was asked for";
    bar.SetProgressPos(1);
    bar.ShowProgress(true);
    EXPECT_EQ(1, Shown());
}

// The end of a check (bar hidden) sets its text at once.
TEST_F(StatusBarTest, WithTheBarHiddenTheTextIsSetAtOnce)
{
    bar.SetText("Checking file 2 of 2");
    bar.ShowProgress(false);
    bar.SetText("Conflict checking complete");
    EXPECT_EQ("Conflict checking complete", PaneText());
    PumpFor(2 * STATUSBAR::PAINT_INTERVAL);
    EXPECT_EQ("Conflict checking complete", PaneText()) << "no older text painted later";
}

// A menu prompt or a tip sets the text straight through the control: the
// bar moves after it, never under it.
TEST_F(StatusBarTest, TheBarFollowsEveryTextChange)
{
    frame->SetMessageText("short");
    const int afterShort = ProgressLeft();
    frame->SetMessageText("Starts checking every package file in the list for conflicts");
    EXPECT_GT(ProgressLeft(), afterShort + 100);
}

} // namespace
