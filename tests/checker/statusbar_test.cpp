#include "checker/statusbar.h"
#include "gui/framewin.h"

#include <gtest/gtest.h>

#include <memory>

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

    FRAMEWIN* frame = nullptr;
    STATUSBAR bar;
};

// Each step is not sent to the bar, but what it shows never lags by a pixel.
TEST_F(StatusBarTest, ShowsEveryStepThatMovesTheFilledWidth)
{
    const int counts[] = {1, 9, 10, 11, 499, 500, 999, 1000};
    int done = 0;
    for (int count : counts) {
        Step(count - done);
        done = count;
        EXPECT_LE(Shown(), count) << count;
        EXPECT_GT(Shown(), count - STEPS_PER_PIXEL) << count;
    }
    EXPECT_EQ(RECORDS, Shown());
}

TEST_F(StatusBarTest, StartsOverPastItsUpperEnd)
{
    Step(RECORDS + 2 * STEPS_PER_PIXEL);
    EXPECT_EQ(2 * STEPS_PER_PIXEL, Shown());
}

TEST_F(StatusBarTest, APositionOrANewRangeIsShownAtOnce)
{
    Step(RECORDS / 2);
    bar.SetProgressPos(0);
    EXPECT_EQ(0, Shown());

    Step(3);
    bar.SetProgressRange(0, 4);
    EXPECT_EQ(3, Shown());
    bar.StepProgress();
    EXPECT_EQ(4, Shown());
}

} // namespace
