// ICOYLD: a yielder that steps an icon animation each time a long operation
// polls it, at most one frame every 151 ms. What an icon is and where it
// shows is its subclasses' business.
#ifndef FOUNDATION_ICOYLD_H
#define FOUNDATION_ICOYLD_H

#include "foundation/yielder.h"

class ICOYLD : public IVYIELD {
public:
    static constexpr DWORD STEP_MS = 151;

    // frames: frameCount icon values that the caller keeps alive; restIcon
    // shows again when the animation stops. Not started.
    ICOYLD(HWND owner, BASEYIELDER* parent, int frameCount, const LPCSTR* frames, LPCSTR restIcon);

    // The proxy's poll and ExtraContinue; when both go on, one animation step.
    bool Continue() override;
    // force: the rest icon, once the animation has started. Otherwise the
    // next frame when its time has come (the first one at the first poll
    // when StartsAtOnce); frames are 1-based and wrap.
    void Animate(bool force);

    // Whether the first frame shows at the first poll.
    virtual bool StartsAtOnce() const { return true; }
    // Shows one icon; nothing here.
    virtual void ShowIcon(LPCSTR) {}
    // A further go-on test.
    virtual bool ExtraContinue() { return true; }

    // The frame shown next (1-based), 0 before the first step.
    int GetCurrentFrame() const { return m_currentFrame; }

protected:
    // The tick count the steps are timed by.
    virtual DWORD Now() const { return GetTickCount(); }

private:
    void Step(DWORD now);

    int m_currentFrame = 0;
    DWORD m_lastStep = 0;
    bool m_polled = false;
    int m_frameCount;
    const LPCSTR* m_frames;
    LPCSTR m_restIcon;
};

#endif
