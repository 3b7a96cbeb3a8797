/*
 * Keeps one process-wide gate pointer; while it is null, every change passes and the thread's last
 * error stays as it was.
 */
#include "foundation/machinechange.h"

namespace {

MACHINECHANGEGATE g_gate = nullptr;

}  // namespace

DWORD RefuseMachineChange(unsigned kind, LPCSTR what)
{
    if (!g_gate)
        return 0;
    DWORD error = g_gate(kind, what);
    if (error)
        SetLastError(error);
    return error;
}

MACHINECHANGEGATE SetMachineChangeGate(MACHINECHANGEGATE gate)
{
    MACHINECHANGEGATE previous = g_gate;
    g_gate = gate;
    return previous;
}
