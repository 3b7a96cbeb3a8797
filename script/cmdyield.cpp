/*
 * Holds a script or a long command while the user has paused it and tells it to stop once it is
 * aborted. Two process-wide flags carry that state, and a yielder's poll reaches them through
 * ExtraContinue, so a paused command waits inside its own poll. The concrete yielders differ in
 * the icon frames they hand to TBYIELD.
 */
#include "script/cmdyield.h"

#include "foundation/trayicon.h"
#include "script/cmdowner.h"

const char REST_ICON_NAME[] = "A";

namespace {

bool g_paused = false;
bool g_aborted = false;

// The frames of one animation: eight icon numbers from first on.
template <int FIRST>
const LPCSTR* Frames()
{
    // The array is static, one for each FIRST, so the pointer given to the base class stays valid
    // as long as the yielder lives.
    static const LPCSTR frames[ANIMATION_FRAMES] = {
        MAKEINTRESOURCEA(FIRST),     MAKEINTRESOURCEA(FIRST + 1), MAKEINTRESOURCEA(FIRST + 2),
        MAKEINTRESOURCEA(FIRST + 3), MAKEINTRESOURCEA(FIRST + 4), MAKEINTRESOURCEA(FIRST + 5),
        MAKEINTRESOURCEA(FIRST + 6), MAKEINTRESOURCEA(FIRST + 7),
    };
    return frames;
}

}  // namespace

void SetCommandLayerPaused(bool paused) { g_paused = paused; }

void SetCommandLayerAborted(bool aborted) { g_aborted = aborted; }

bool CommandLayerContinue()
{
    // A pause lasts until the user interface clears it; its handlers run here.
    while (g_paused && !g_aborted) {
        // A handler run here may clear the flag, so it is read again before WaitMessage, which
        // would otherwise sleep until some further message came.
        PumpMessages(nullptr);
        if (g_paused)
            WaitMessage();
    }
    return !g_aborted;
}

bool CommandLayerPaused()
{
    if (g_paused)
        MessageBeep(MB_OK);
    return g_paused;
}

TBYIELD::TBYIELD(CMDOWNER* owner, const LPCSTR* frames)
    : ICOYLD(OwnerWindow(owner), nullptr, ANIMATION_FRAMES, frames, REST_ICON_NAME), m_cmdOwner(owner)
{
}

// This has to happen in this destructor: once the base class's destructor runs, a virtual call no
// longer reaches the ShowIcon of this class.
TBYIELD::~TBYIELD() { Animate(true); }

BASEYIELDER* TBYIELD::CreateTarget() { return new YIELDER(m_owner, false); }

void TBYIELD::ShowIcon(LPCSTR icon)
{
    TRAYICON* trayIcon = m_cmdOwner ? m_cmdOwner->GetTrayIcon() : nullptr;
    if (trayIcon)
        trayIcon->SetIcon(icon);
}

bool TBYIELD::ExtraContinue() { return !g_aborted && CommandLayerContinue(); }

TBPICTYIELD::TBPICTYIELD(CMDOWNER* owner) : TBYIELD(owner, Frames<ICON_PICTURE_FIRST>()) {}

TBDIFFYIELD::TBDIFFYIELD(CMDOWNER* owner) : TBYIELD(owner, Frames<ICON_DIFF_FIRST>()) {}

TBDISTYIELD::TBDISTYIELD(CMDOWNER* owner) : TBYIELD(owner, Frames<ICON_DIST_FIRST>()) {}

TBREMOVEYIELD::TBREMOVEYIELD(CMDOWNER* owner) : TBYIELD(owner, Frames<ICON_REMOVE_FIRST>()) {}
