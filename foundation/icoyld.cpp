/*
 * Each poll that passes both go-on tests may advance the icon one frame, timed by Now.
 */
#include "foundation/icoyld.h"

ICOYLD::ICOYLD(HWND owner, BASEYIELDER* parent, int frameCount, const LPCSTR* frames, LPCSTR restIcon)
    : IVYIELD(owner, parent), m_frameCount(frameCount), m_frames(frames), m_restIcon(restIcon)
{
}

bool ICOYLD::Continue()
{
    if (!IVYIELD::Continue() || !ExtraContinue())
        return false;
    Animate(false);
    return true;
}

void ICOYLD::Animate(bool force)
{
    if (!m_frames || m_frameCount <= 0)
        return;
    const bool started = m_currentFrame != 0;
    if (force) {
        if (started)
            ShowIcon(m_restIcon);
        return;
    }
    const DWORD now = Now();
    // Without StartsAtOnce the first poll only starts the clock.
    if (!started && !m_polled) {
        m_polled = true;
        m_lastStep = now;
        if (StartsAtOnce())
            Step(now);
        return;
    }
    // Unsigned subtraction survives tick wraparound: from 0xFFFFFFF0 to 0x90 gives 160, so a step
    // is due.
    if (now - m_lastStep >= STEP_MS)
        Step(now);
}

void ICOYLD::Step(DWORD now)
{
    if (m_currentFrame == 0)
        m_currentFrame = 1;
    ShowIcon(m_frames[m_currentFrame - 1]);
    // With three frames: 1, 2, 3, then 1 again.
    m_currentFrame = m_currentFrame % m_frameCount + 1;
    m_lastStep = now;
}
