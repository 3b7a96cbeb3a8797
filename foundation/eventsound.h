// EVENTSOUND: plays one of the engine's sound events as an application sound
// event for as long as the object lives. Sounds that cannot be played are
// silent; nothing plays unless the application enables sounds.
#ifndef FOUNDATION_EVENTSOUND_H
#define FOUNDATION_EVENTSOUND_H

#include <windows.h>

// The sound events, by index.
enum : int {
    SOUND_TAKEPICTURE = 0,
    SOUND_FINDCHANGES = 1,
    SOUND_APPLY = 2,
    SOUND_UNAPPLY = 3,
    SOUND_LOADIWFILE = 4,
    SOUND_IWSTART = 5,
    SOUND_COUNT = 6,
};

// "TakePicture", "FindChanges", "Apply", "Unapply", "LoadIWFile", "IWStart";
// null for any other index.
LPCSTR GetSoundEventName(int index);

// The call that plays a sound, PlaySoundA's shape.
typedef BOOL(WINAPI* SOUNDPLAYER)(LPCSTR sound, HMODULE module, DWORD flags);
// Sets the player (null: PlaySoundA); returns the one in use before, null for
// PlaySoundA.
SOUNDPLAYER SetSoundPlayer(SOUNDPLAYER player);

class EVENTSOUND {
public:
    // Plays the application's sound prefix and the event's name, without a
    // default sound: looped and asynchronous with loop, else asynchronous or
    // to its end.
    EVENTSOUND(int index, bool stopAtEnd, bool asynchronous, bool loop);
    EVENTSOUND(const EVENTSOUND&) = delete;
    EVENTSOUND& operator=(const EVENTSOUND&) = delete;
    // With stopAtEnd, stops whatever sound plays (a looping one).
    ~EVENTSOUND();

private:
    bool m_loop;
    bool m_asynchronous;
    bool m_stopAtEnd;
};

#endif
