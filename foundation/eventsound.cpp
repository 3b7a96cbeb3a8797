/*
 * Builds a sound alias from the application's prefix and the event name and hands it to a
 * replaceable player. Constructor and destructor both go through g_player, which is shared by all
 * EVENTSOUND objects, and both first check that an application exists and has sounds enabled.
 */
#include "foundation/eventsound.h"

#include "foundation/app.h"

#include <mmsystem.h>

namespace {

// Indexed by the SOUND_ constants, so the order must follow theirs: SOUND_APPLY is 2 and gives
// "Apply".
const LPCSTR EVENT_NAMES[SOUND_COUNT] = {"TakePicture", "FindChanges", "Apply", "Unapply", "LoadIWFile", "IWStart"};

BOOL WINAPI PlayWithSystem(LPCSTR sound, HMODULE module, DWORD flags)
{
    return PlaySoundA(sound, module, flags);
}

SOUNDPLAYER g_player = PlayWithSystem;

bool SoundsEnabled()
{
    return GetApp() && GetApp()->AreSoundsEnabled();
}

DWORD PlayFlags(bool loop, bool asynchronous)
{
    const DWORD flags = SND_APPLICATION | SND_NODEFAULT;
    // PlaySoundA loops only together with SND_ASYNC, so loop overrides the asynchronous argument.
    if (loop)
        return flags | SND_ASYNC | SND_LOOP;
    return asynchronous ? flags | SND_ASYNC : flags | SND_SYNC;
}

}  // namespace

LPCSTR GetSoundEventName(int index)
{
    return index >= 0 && index < SOUND_COUNT ? EVENT_NAMES[index] : nullptr;
}

SOUNDPLAYER SetSoundPlayer(SOUNDPLAYER player)
{
    const SOUNDPLAYER previous = g_player;
    g_player = player ? player : PlayWithSystem;
    // The default player is reported as null, so the result can be passed back to SetSoundPlayer
    // to restore it.
    return previous == PlayWithSystem ? nullptr : previous;
}

EVENTSOUND::EVENTSOUND(int index, bool stopAtEnd, bool asynchronous, bool loop)
    : m_loop(loop), m_asynchronous(asynchronous), m_stopAtEnd(stopAtEnd)
{
    const LPCSTR name = GetSoundEventName(index);
    if (!name || !SoundsEnabled())
        return;
    const STR alias = GetApp()->GetSoundFolder() + name;
    g_player(alias, nullptr, PlayFlags(m_loop, m_asynchronous));
}

EVENTSOUND::~EVENTSOUND()
{
    // A null sound name tells PlaySoundA to stop the current sound.
    if (m_stopAtEnd && SoundsEnabled())
        g_player(nullptr, nullptr, 0);
}
