// Replaces the file and registry wrappers' Windows calls for one scope.
#ifndef TESTS_FOUNDATION_CALLSWAP_H
#define TESTS_FOUNDATION_CALLSWAP_H

#include "foundation/impwrappers.h"

class CALLSWAP {
public:
    explicit CALLSWAP(const IMPCALLS& calls) : m_previous(SetImpCalls(calls)) {}
    CALLSWAP(const CALLSWAP&) = delete;
    CALLSWAP& operator=(const CALLSWAP&) = delete;
    ~CALLSWAP() { SetImpCalls(m_previous); }

private:
    IMPCALLS m_previous;
};

#endif
