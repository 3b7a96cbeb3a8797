// The gate every change of the machine passes: the file, registry and service
// wrappers, the shortcut writer and the restart ask it before each call that
// changes something. It lets every change through unless a test has set a
// gate of its own (to watch the changes or fail the n-th).
#ifndef FOUNDATION_MACHINECHANGE_H
#define FOUNDATION_MACHINECHANGE_H

#include <windows.h>

// Kinds of change, one bit each.
enum : unsigned {
    MCHANGE_REGISTRY = 0x01,   // a key created or deleted, a value set or deleted
    MCHANGE_FILE = 0x02,       // a file or folder created, opened for writing, copied,
                               // moved, deleted, or its attributes or security set
    MCHANGE_FILE_DATA = 0x04,  // bytes written into an open file, its end set
    MCHANGE_SERVICE = 0x08,    // a service created, changed, started, stopped or deleted
    MCHANGE_SHORTCUT = 0x10,   // a shortcut saved
    MCHANGE_RESTART = 0x20,    // the system asked to restart or shut down
    MCHANGE_ALL = 0x3F,
};

// Decides on one change: 0 lets it through, any other value is the Windows
// error the refused call fails with. what names the thing changed (a path, a
// value name; may be null).
typedef DWORD (*MACHINECHANGEGATE)(unsigned kind, LPCSTR what);

// 0 when the change may go ahead; otherwise the error the caller must fail
// with, also set as the thread's last error. Shows nothing.
DWORD RefuseMachineChange(unsigned kind, LPCSTR what);

// Sets the gate (null: let everything through); returns the one set before.
MACHINECHANGEGATE SetMachineChangeGate(MACHINECHANGEGATE gate);

#endif
