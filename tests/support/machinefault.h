// Watches every change of the machine that passes the gate (the file,
// registry and service wrappers, shortcuts, the restart) and makes the n-th
// fail, for the tests that prove a failed run leaves nothing behind:
//
//   MACHINEFAULT count;              // n 0: fails nothing, only counts
//   Run();
//   for (unsigned n = 1; n <= count.Changes(); ++n) {
//       MACHINEFAULT fault(n);
//       ... Run(), then compare the machine before and after ...
//   }
#ifndef TESTS_SUPPORT_MACHINEFAULT_H
#define TESTS_SUPPORT_MACHINEFAULT_H

#include "foundation/machinechange.h"

#include <string>
#include <vector>

// Sets itself as the machine-change gate while it lives, restoring the gate
// before after; one at a time, as the gate is one per process.
class MACHINEFAULT {
public:
    // Fails the failAt-th change (counting from 1) of the kinds in mask with
    // error, and with andLater every change of those kinds after it too; 0
    // fails none.
    explicit MACHINEFAULT(unsigned failAt = 0, unsigned mask = MCHANGE_ALL,
                          DWORD error = ERROR_WRITE_FAULT, bool andLater = false);
    MACHINEFAULT(const MACHINEFAULT&) = delete;
    MACHINEFAULT& operator=(const MACHINEFAULT&) = delete;
    ~MACHINEFAULT();

    // Changes of the kinds in mask asked for so far, the refused one included.
    unsigned Changes() const { return m_changes; }
    // Whether the change to fail has come.
    bool Failed() const { return m_failAt != 0 && m_changes >= m_failAt; }
    // "kind what" of each change asked for, oldest first.
    const std::vector<std::string>& Log() const { return m_log; }

private:
    static DWORD Gate(unsigned kind, LPCSTR what);

    unsigned m_failAt;
    unsigned m_mask;
    bool m_andLater;
    DWORD m_error;
    unsigned m_changes = 0;
    std::vector<std::string> m_log;
    MACHINECHANGEGATE m_previous;
};

#endif
