/*
 * Checks which sound calls an EVENTSOUND makes when it is built and when it goes out of scope. A
 * swapped-in player writes each call to the global g_played instead of sounding it, and a SOUNDAPP
 * object supplies the application whose setting turns sounds on or off.
 */
#include "foundation/eventsound.h"

#include "foundation/app.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <mmsystem.h>

#include <string>
#include <vector>

namespace {

struct PLAYED {
    std::string sound;
    DWORD flags;
};

std::vector<PLAYED> g_played;

BOOL WINAPI RecordSound(LPCSTR sound, HMODULE, DWORD flags)
{
    // A null name, which asks to stop the sound, is kept as a marker because std::string cannot be
    // built from null.
    g_played.push_back({sound ? sound : "<none>", flags});
    return TRUE;
}

class SOUNDAPP : public APP {
public:
    explicit SOUNDAPP(bool enabled) : APP("Checker", "Collidex"), m_enabled(enabled) {}
    bool AreSoundsEnabled() const override { return m_enabled; }

private:
    bool m_enabled;
};

class EventSoundTest : public testing::Test {
protected:
    void SetUp() override { g_played.clear(); }

    const SOUNDPLAYERSWAP m_player{RecordSound};
};

const DWORD BASE = SND_APPLICATION | SND_NODEFAULT;

TEST_F(EventSoundTest, EventsArePlayedByNameWithTheirFlags)
{
    SOUNDAPP app(true);
    struct CASE {
        int index;
        bool stopAtEnd;
        bool asynchronous;
        bool loop;
        std::string name;
        DWORD flags;
    } cases[] = {
        {SOUND_TAKEPICTURE, false, false, false, "TakePicture", BASE | SND_SYNC},
        {SOUND_FINDCHANGES, false, true, false, "FindChanges", BASE | SND_ASYNC},
        {SOUND_APPLY, false, true, true, "Apply", BASE | SND_ASYNC | SND_LOOP},
        {SOUND_UNAPPLY, false, false, true, "Unapply", BASE | SND_ASYNC | SND_LOOP},
        {SOUND_LOADIWFILE, false, false, false, "LoadIWFile", BASE | SND_SYNC},
        {SOUND_IWSTART, false, true, false, "IWStart", BASE | SND_ASYNC},
    };
    for (const CASE& c : cases) {
        // The inner scope destroys the sound before the count is checked, so without stopAtEnd no
        // second call may follow. The Unapply case shows that a loop is asynchronous even when not
        // asked for, as PlaySound needs SND_ASYNC with SND_LOOP.
        g_played.clear();
        { EVENTSOUND sound(c.index, c.stopAtEnd, c.asynchronous, c.loop); }
        ASSERT_EQ(1u, g_played.size()) << c.name;
        EXPECT_EQ(c.name, g_played[0].sound);
        EXPECT_EQ(c.flags, g_played[0].flags) << c.name;
    }
}

TEST_F(EventSoundTest, StopAtEndStopsTheLoopingSound)
{
    SOUNDAPP app(true);
    {
        EVENTSOUND sound(SOUND_APPLY, true, true, true);
        EXPECT_EQ(1u, g_played.size());
    }
    ASSERT_EQ(2u, g_played.size());
    EXPECT_EQ("<none>", g_played[1].sound);
    EXPECT_EQ(0u, g_played[1].flags);
}

TEST_F(EventSoundTest, NothingPlaysWhenSoundsAreOffOrTheEventIsUnknown)
{
    { EVENTSOUND noApplication(SOUND_IWSTART, true, true, false); }
    {
        SOUNDAPP off(false);
        EVENTSOUND sound(SOUND_IWSTART, true, true, false);
    }
    {
        SOUNDAPP on(true);
        EVENTSOUND unknown(SOUND_COUNT, false, true, false);
    }
    // The first two sounds ask for a stop at the end, so an empty list also shows that no stop is
    // sent for a sound that was not played.
    EXPECT_TRUE(g_played.empty());
    EXPECT_EQ(nullptr, GetSoundEventName(-1));
}

}  // namespace
