// CXYIELD: the check's yielder. Between records it lets the windows handle
// what is pending, so that Stop, Add, Remove, Move and Options can run
// while a check does; the document's checking flag answers whether to go on.
#ifndef CHECKER_CXYIELD_H
#define CHECKER_CXYIELD_H

#include "foundation/yielder.h"

#include <windows.h>

class CXYIELD : public YIELDER {
public:
    // Looking at the message queue costs far more than merging a record,
    // so the queue is pumped at most once in this many milliseconds: still
    // often enough for the windows to answer at once.
    static const DWORD PUMP_INTERVAL = 25;

    // checking is the document's flag; it must outlive the yielder.
    CXYIELD(HWND owner, bool* checking);

    // Clears the checking flag: the check ends at its next poll.
    void Cancel() override;
    // Handles at most 100 pending messages (none when the last pumping was
    // less than PUMP_INTERVAL ago), then answers the checking flag.
    bool Continue() override;

private:
    bool* m_checking;
    DWORD m_lastPump;
};

#endif
