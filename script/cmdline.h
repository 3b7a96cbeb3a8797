// One command line made into its components: the main command first, then
// its options in line order.
#ifndef SCRIPT_CMDLINE_H
#define SCRIPT_CMDLINE_H

#include "foundation/arrays.h"
#include "script/cmdcomp.h"

// Owns its components.
class CMDLINE : public IARRAY<CMDCOMP> {
public:
    // Parses line. scriptMode: a line of a script (flow keywords and the blank
    // line component); check: run the argument and option checks.
    CMDLINE(LPCSTR line, bool scriptMode, bool check);
    CMDLINE(const CMDLINE&) = delete;
    CMDLINE& operator=(const CMDLINE&) = delete;

    // True when the line was tokenized, parsed and checked without fault;
    // nothing of a line that did not parse is ever run.
    bool IsParsed() const { return m_parsed; }
    // The main command; null for an empty list (a line that failed early).
    CMDCOMP* GetMain() const { return empty() ? nullptr : GetAt(0); }

    // Fills the list from line; false on any fault, the components built so
    // far staying in the list. Shows nothing.
    bool ParseCommandLine(LPCSTR line, bool scriptMode, bool check);

private:
    bool BuildComponents(const STRARRAY& words, const std::vector<bool>& valueLed, bool scriptMode);
    bool CheckComponents();

    bool m_parsed = false;
};

#endif
