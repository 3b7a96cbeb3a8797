/*
 * A restart request passes the machine-change gate before it reaches the replaceable restarter,
 * held in one global pointer.
 */
#include "foundation/restart.h"

#include "foundation/machinechange.h"

namespace {

BOOL ExitWindowsRestarter(UINT flags)
{
    return ExitWindowsEx(flags, SHTDN_REASON_MAJOR_APPLICATION | SHTDN_REASON_FLAG_PLANNED);
}

RESTARTER g_restarter = ExitWindowsRestarter;

}  // namespace

BOOL RestartSystem(UINT flags)
{
    // Changes the machine.
    if (RefuseMachineChange(MCHANGE_RESTART, nullptr))
        return FALSE;
    return g_restarter(flags);
}

RESTARTER SetRestarter(RESTARTER restarter)
{
    RESTARTER previous = g_restarter;
    // Null selects the default, so RestartSystem never calls through a null pointer.
    g_restarter = restarter ? restarter : ExitWindowsRestarter;
    return previous;
}
