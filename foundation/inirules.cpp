/*
 * Keeps one shared pointer to the rules, which the caller owns and keeps alive.
 */
#include "foundation/inirules.h"

namespace {

INIFILERULES* g_rules = nullptr;

} // namespace

INIFILERULES* SetIniFileRules(INIFILERULES* rules)
{
    INIFILERULES* previous = g_rules;
    g_rules = rules;
    return previous;
}

INIFILERULES* GetIniFileRules()
{
    return g_rules;
}
