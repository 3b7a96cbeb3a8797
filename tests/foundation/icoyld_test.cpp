// The icon animation stepped by polls, on a clock the test moves.
#include "foundation/icoyld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const LPCSTR FRAMES[] = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8"};

class STUBPARENT : public BASEYIELDER {
public:
    void Cancel() override {}
    bool Continue() override { return goOn; }
    bool goOn = true;
};

// Records the icons shown; its clock is the test's.
class RECORDINGICOYLD : public ICOYLD {
public:
    RECORDINGICOYLD(BASEYIELDER* parent, bool startsAtOnce, int frameCount = 8, const LPCSTR* frames = FRAMES)
        : ICOYLD(nullptr, parent, frameCount, frames, "rest"), m_startsAtOnce(startsAtOnce)
    {
    }

    bool StartsAtOnce() const override { return m_startsAtOnce; }
    void ShowIcon(LPCSTR icon) override { shown.push_back(icon); }
    bool ExtraContinue() override { return extraGoOn; }

    std::vector<std::string> shown;
    // The clock moves only when a test adds to it, so the time between two polls is exact.
    DWORD now = 1000;
    bool extraGoOn = true;

protected:
    DWORD Now() const override { return now; }

private:
    bool m_startsAtOnce;
};

// Polls come 50 ms apart and a step needs more than 150 ms since the last one. After the icon at
// poll 0, poll 3 is only 150 ms later and shows nothing, while poll 4 at 200 ms does. Changes so
// fall on polls 0, 4, 8 and on to 36: ten icons, the eight frames and then f1 and f2 again.
TEST(IcoYieldTest, StepsEvery151MsAndWraps)
{
    STUBPARENT parent;
    RECORDINGICOYLD yielder(&parent, true);
    std::vector<size_t> changedAt;
    for (int poll = 0; poll < 40; ++poll) {
        const size_t before = yielder.shown.size();
        EXPECT_TRUE(yielder.Continue());
        if (yielder.shown.size() != before)
            changedAt.push_back(poll);
        yielder.now += 50;
    }
    ASSERT_EQ(10u, changedAt.size());
    for (size_t i = 0; i < changedAt.size(); ++i)
        EXPECT_EQ(i * 4, changedAt[i]);
    const std::vector<std::string> expected = {"f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f1", "f2"};
    EXPECT_EQ(expected, yielder.shown);
}

// The first poll only starts the wait. After 150 ms there is still no icon, and 1 ms more brings
// f1, which pins the limit from both sides.
TEST(IcoYieldTest, ALateStartWaitsForTheFirstStep)
{
    STUBPARENT parent;
    RECORDINGICOYLD yielder(&parent, false);
    yielder.Continue();
    yielder.now += 150;
    yielder.Continue();
    EXPECT_TRUE(yielder.shown.empty());
    yielder.now += 1;
    yielder.Continue();
    EXPECT_EQ(std::vector<std::string>{"f1"}, yielder.shown);
}

TEST(IcoYieldTest, ForcedShowsTheRestIconOnlyOnceStarted)
{
    STUBPARENT parent;
    RECORDINGICOYLD yielder(&parent, false);
    yielder.Continue();
    yielder.Animate(true);
    EXPECT_TRUE(yielder.shown.empty());
    yielder.now += 200;
    yielder.Continue();
    yielder.Animate(true);
    EXPECT_EQ((std::vector<std::string>{"f1", "rest"}), yielder.shown);
    EXPECT_EQ(2, yielder.GetCurrentFrame());
}

// The parent agrees again before the second poll, so that refusal can come from ExtraContinue
// alone. This yielder shows its first icon at once when a poll is accepted, so an empty list
// proves that neither poll stepped it.
TEST(IcoYieldTest, ARefusedPollDoesNotStep)
{
    STUBPARENT parent;
    RECORDINGICOYLD yielder(&parent, true);
    parent.goOn = false;
    EXPECT_FALSE(yielder.Continue());
    parent.goOn = true;
    yielder.extraGoOn = false;
    EXPECT_FALSE(yielder.Continue());
    EXPECT_TRUE(yielder.shown.empty());
    EXPECT_EQ(0, yielder.GetCurrentFrame());
}

TEST(IcoYieldTest, NoFramesNoAnimation)
{
    STUBPARENT parent;
    RECORDINGICOYLD yielder(&parent, true, 0, nullptr);
    EXPECT_TRUE(yielder.Continue());
    yielder.Animate(true);
    EXPECT_TRUE(yielder.shown.empty());
}

} // namespace
