/*
 * Counts and logs the changes the gate reports and answers the chosen ones with an error; the gate
 * is a static function, so g_current leads it to the living object.
 */
#include "tests/support/machinefault.h"

namespace {

MACHINEFAULT* g_current = nullptr;

}  // namespace

MACHINEFAULT::MACHINEFAULT(unsigned failAt, unsigned mask, DWORD error, bool andLater)
    : m_failAt(failAt), m_mask(mask), m_andLater(andLater), m_error(error),
      m_previous(SetMachineChangeGate(&Gate))
{
    g_current = this;
}

MACHINEFAULT::~MACHINEFAULT()
{
    g_current = nullptr;
    SetMachineChangeGate(m_previous);
}

DWORD MACHINEFAULT::Gate(unsigned kind, LPCSTR what)
{
    MACHINEFAULT* self = g_current;
    if (!self || (kind & self->m_mask) == 0)
        return 0;
    self->m_log.push_back(std::to_string(kind) + " " + (what ? what : ""));
    ++self->m_changes;
    // With m_failAt 3, changes 1 and 2 pass and the third fails; the fourth passes again unless
    // m_andLater is set.
    const bool fails = self->m_failAt != 0 && (self->m_changes == self->m_failAt ||
                                               (self->m_andLater && self->m_changes > self->m_failAt));
    return fails ? self->m_error : 0;
}
