// Replaces one of the product's seams for one scope: the seam's setter
// installs the test's value and the previous value comes back when the scope
// ends, even when an assertion leaves the test early.
#ifndef TESTS_SUPPORT_SEAMSWAP_H
#define TESTS_SUPPORT_SEAMSWAP_H

#include "foundation/clock.h"
#include "foundation/eventsound.h"
#include "foundation/impwrappers.h"
#include "foundation/inirules.h"
#include "foundation/iwsfile.h"
#include "foundation/msgbox.h"
#include "foundation/osinfo.h"
#include "foundation/service.h"
#include "foundation/settings.h"
#include "foundation/yielder.h"

template <typename VALUE, typename PARAMETER, VALUE (*SET)(PARAMETER)>
class SEAMSWAP {
public:
    explicit SEAMSWAP(PARAMETER value) : m_previous(SET(value)) {}
    SEAMSWAP(const SEAMSWAP&) = delete;
    SEAMSWAP& operator=(const SEAMSWAP&) = delete;
    ~SEAMSWAP() { SET(m_previous); }

private:
    VALUE m_previous;
};

// The file and registry wrappers' Windows calls.
using IMPCALLSWAP = SEAMSWAP<IMPCALLS, const IMPCALLS&, &SetImpCalls>;
// The service manager's Windows calls.
using SVCCALLSWAP = SEAMSWAP<SVCCALLS, const SVCCALLS&, &SetSvcCalls>;
// The clock "now" is read from.
using CLOCKSWAP = SEAMSWAP<CLOCKSOURCE, CLOCKSOURCE, &SetClockSource>;
// The source of the running system's version.
using OSVERSIONSWAP = SEAMSWAP<OSVERSIONSOURCE, OSVERSIONSOURCE, &SetOsVersionSource>;
// The sink every message box goes to (MSGRECORDER records them instead).
using MESSAGEBOXSWAP = SEAMSWAP<MESSAGEBOXSINK, MESSAGEBOXSINK, &SetMessageBoxSink>;
// The product name the settings' registry places are made of.
using PRODUCTNAMESWAP = SEAMSWAP<PRODUCTNAMESOURCE, PRODUCTNAMESOURCE, &SetProductNameSource>;
// The hook that gives files opened by name a redirector.
using FILEREDIRECTORSWAP = SEAMSWAP<FILEREDIRECTORHOOK, FILEREDIRECTORHOOK, &SetFileRedirectorHook>;
// The rules INI files are read and written by.
using INIRULESSWAP = SEAMSWAP<INIFILERULES*, INIFILERULES*, &SetIniFileRules>;
// What makes the cancel yielders' dialogs.
using CANCELDLGSWAP = SEAMSWAP<CANCELDLGFACTORY, CANCELDLGFACTORY, &SetCancelDlgFactory>;
// What plays the event sounds.
using SOUNDPLAYERSWAP = SEAMSWAP<SOUNDPLAYER, SOUNDPLAYER, &SetSoundPlayer>;

#endif
