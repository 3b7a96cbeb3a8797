// The one place the engine asks Windows to restart or shut down: a hook with
// ExitWindowsEx as its default, so that tests never end the processes of
// their machine.
#ifndef FOUNDATION_RESTART_H
#define FOUNDATION_RESTART_H

#include <windows.h>

// Asks the system to restart or shut down with ExitWindowsEx's flags; TRUE
// when the request was taken.
typedef BOOL (*RESTARTER)(UINT flags);

// Passes the machine-change gate, then the restarter in use. FALSE, with the
// last error set, when either refuses. Shows nothing.
BOOL RestartSystem(UINT flags);

// Sets the restarter (null: ExitWindowsEx); returns the one set before.
RESTARTER SetRestarter(RESTARTER restarter);

#endif
