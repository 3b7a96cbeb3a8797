// The flow lines of a script: "if", "else", "elseif", "endif" (also written
// "else if" and "end if") and "REM", with their conditions.
#ifndef SCRIPT_FLOWLINE_H
#define SCRIPT_FLOWLINE_H

#include "script/cmdcomp.h"

// Condition operators.
enum : int {
    CONDITION_NONE = 0,
    CONDITION_EQUAL = 1,
    CONDITION_NOT_EQUAL = 2,
    CONDITION_TRUTH = 3,
    CONDITION_GREATER = 5,
    CONDITION_GREATER_EQUAL = 6,
    CONDITION_LESS = 7,
    CONDITION_LESS_EQUAL = 8,
    CONDITION_NOT = 9,
    CONDITION_EXISTS = 10,
};

// The code of an operator name (either of its names, any case), 0 when the
// word is none.
int LookupConditionOperator(LPCSTR word);

class CX_SCRLINE : public CMDCOMP {
public:
    explicit CX_SCRLINE(int id) : CMDCOMP(id) {}

    bool IsFlowLine() const override { return true; }
    void Describe(STR& text) const override;
    // Changes or pushes the innermost script's if-states; 15 outside a
    // script and for "else", "elseif" or "endif" without an open block.
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
    // Turns "else if" and "end if" into their one-word ids and reads the
    // condition's operator and negation; a lone "end" and an "if" without
    // condition fail.
    bool CheckArguments() override;

    // The condition of an "if" or "elseif", negation applied.
    bool Evaluate() const;
    int GetOperator() const { return m_operator; }
    bool IsNegated() const { return m_negated; }

private:
    bool EvaluatePlain() const;

    int m_operator = CONDITION_NONE;
    bool m_negated = false;
};

#endif
