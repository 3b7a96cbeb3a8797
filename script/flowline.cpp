/*
 * Reads the condition of a flow line and keeps track of which branch of an "if" runs.
 * CheckArguments has to come first: it strips the operator and negation words into m_operator and
 * m_negated and leaves the operands, which Evaluate and Describe then use. Execute records the
 * outcome on the script's stack of if-states: IF_RUNNING for the branch being run, IF_SKIPPING
 * while no branch has matched yet, IF_SKIP_TO_END once none may run any more. Flow lines must be
 * executed inside skipped branches too, or a skipped branch would never end.
 */
#include "script/flowline.h"

#include "foundation/iwsfile.h"
#include "script/keywords.h"
#include "script/results.h"
#include "script/scriptctx.h"

#include <clocale>
#include <cstdlib>
#include <cstring>

namespace {

struct CONDITIONOPERATOR {
    LPCSTR name;
    LPCSTR secondName;   // null when the operator has one name
    int code;
};

// Lookup compares whole words, so ">" and ">=" cannot be mixed up and the order of the rows does
// not matter. The first name is the one Describe writes.
const CONDITIONOPERATOR g_operators[] = {
    {"==", "=", CONDITION_EQUAL},
    {"!=", "<>", CONDITION_NOT_EQUAL},
    {">=", nullptr, CONDITION_GREATER_EQUAL},
    {">", nullptr, CONDITION_GREATER},
    {"<=", nullptr, CONDITION_LESS_EQUAL},
    {"<", nullptr, CONDITION_LESS},
    {"NOT", "!", CONDITION_NOT},
    {"EXISTS", nullptr, CONDITION_EXISTS},
};

// CONDITION_TRUTH has no row and gives null, which Describe's append leaves out.
LPCSTR OperatorName(int code)
{
    for (const CONDITIONOPERATOR& op : g_operators)
        if (op.code == code)
            return op.name;
    return nullptr;
}

// An empty word counts as 0; otherwise an optional sign (with more after it)
// and then digits and dots only.
bool IsNumeric(const STR& word)
{
    LPCSTR p = word;
    // "-5" steps past its sign, while a lone "-" does not, fails the digit test and is compared as
    // text.
    if ((*p == '-' || *p == '+') && p[1])
        ++p;
    for (; *p; ++p)
        if (!(*p >= '0' && *p <= '9') && *p != '.')
            return false;
    return true;
}

// The number with "." as the decimal point, whatever the user's locale.
double NumericValue(const STR& word)
{
    if (word.IsEmpty())
        return 0;
    const lconv* conventions = localeconv();
    // Decided before setlocale runs, since that call may overwrite what localeconv returned, and
    // kept so that the second switch happens exactly when the first did.
    const bool switchLocale = conventions && strcmp(conventions->decimal_point, ".") != 0;
    if (switchLocale)
        setlocale(LC_NUMERIC, "C");
    const double value = strtod(word, nullptr);
    if (switchLocale)
        setlocale(LC_NUMERIC, "");
    return value;
}

// Only the sign of x counts, so one function serves both a numeric difference and the result of a
// text comparison.
bool Compare(int op, double x)
{
    switch (op) {
    case CONDITION_EQUAL:
        return x == 0;
    case CONDITION_NOT_EQUAL:
        return x != 0;
    case CONDITION_GREATER:
        return x > 0;
    case CONDITION_GREATER_EQUAL:
        return x >= 0;
    case CONDITION_LESS:
        return x < 0;
    case CONDITION_LESS_EQUAL:
        return x <= 0;
    default:
        return false;
    }
}

bool FileExists(const STR& name)
{
    IWSFILE file(name, false, REPORT_SILENT);
    return file.CheckExists(nullptr, REPORT_SILENT);
}

}  // namespace

int LookupConditionOperator(LPCSTR word)
{
    for (const CONDITIONOPERATOR& op : g_operators)
        if (CompareTextNoCase(word, op.name) == 0 || (op.secondName && CompareTextNoCase(word, op.secondName) == 0))
            return op.code;
    return CONDITION_NONE;
}

bool CX_SCRLINE::CheckArguments()
{
    // "else if x > 3" becomes an elseif with "x > 3" left over, and goes on to the condition
    // reading below like a one-word "elseif".
    if ((m_id == TOKEN_ELSE || m_id == TOKEN_END) && !empty() && CompareTextNoCase(*GetAt(0), "if") == 0) {
        RemoveAt(0, DELETE_IF_OWNED);
        m_id = m_id == TOKEN_ELSE ? TOKEN_ELSEIF : TOKEN_ENDIF;
    }
    if (m_id == TOKEN_END)
        return false;
    if (m_id != TOKEN_IF && m_id != TOKEN_ELSEIF)
        return true;
    if (empty())
        return false;
    STR& first = *GetAt(0);
    // The mark may stand alone or be joined to its word: "! x" loses a whole argument, "!x" one
    // character. After RemoveAt the reference first must not be used again.
    if (first[0] == '!') {
        m_negated = !m_negated;
        if (first.GetLength() == 1)
            RemoveAt(0, DELETE_IF_OWNED);
        else
            first.Delete(0);
    }
    // Each negation flips the flag, so "!NOT x" cancels out and means plain x.
    if (!empty() && LookupConditionOperator(*GetAt(0)) == CONDITION_NOT) {
        m_negated = !m_negated;
        RemoveAt(0, DELETE_IF_OWNED);
    }
    if (!empty() && LookupConditionOperator(*GetAt(0)) == CONDITION_EXISTS) {
        m_operator = CONDITION_EXISTS;
        RemoveAt(0, DELETE_IF_OWNED);
        return size() == 1;
    }
    // One remaining word is a truth test, unless it is itself an operator, which has nothing to
    // work on.
    if (size() == 1) {
        if (LookupConditionOperator(*GetAt(0)) != CONDITION_NONE)
            return false;
        m_operator = CONDITION_TRUTH;
    } else if (size() == 3) {
        // With three words the middle one is the operator: "x > 3" sets CONDITION_GREATER and
        // leaves x and 3 as the two operands that EvaluatePlain expects.
        m_operator = LookupConditionOperator(*GetAt(1));
        if (m_operator == CONDITION_NONE)
            return false;
        RemoveAt(1, DELETE_IF_OWNED);
    }
    return true;
}

bool CX_SCRLINE::EvaluatePlain() const
{
    if (size() == 1) {
        const STR& word = *GetAt(0);
        if (m_operator == CONDITION_EXISTS)
            return !word.IsEmpty() && FileExists(word);
        if (m_operator != CONDITION_TRUTH)
            return false;
        // A number is true when it is not zero, other text when it is not empty: "0.0" is false,
        // "no" is true. An empty word counts as the number 0 and is false.
        return IsNumeric(word) ? NumericValue(word) != 0 : !word.IsEmpty();
    }
    if (size() != 2)
        return false;
    const STR& a = *GetAt(0);
    const STR& b = *GetAt(1);
    // Both words must be numeric for a subtraction: 10 > 9 gives 1 and is true, although as text
    // "10" sorts before "9". If either is not, both are compared as text, ignoring case.
    const double x = IsNumeric(a) && IsNumeric(b) ? NumericValue(a) - NumericValue(b) : CompareTextNoCase(a, b);
    return Compare(m_operator, x);
}

bool CX_SCRLINE::Evaluate() const
{
    if (empty())
        return false;
    // Comparing with the flag inverts the result when it is set: "NOT 0" is plain false against
    // true, hence true. A line without operands is false before negation is looked at.
    return EvaluatePlain() != m_negated;
}

int CX_SCRLINE::Execute(CMDOWNER*, SCRIPTCONTEXT& context)
{
    CMDSCRIPT* script = context.CurrentScript();
    if (!script)
        return RESULT_INVALID_COMMAND;
    switch (m_id) {
    case TOKEN_IF:
        // Inside a block that is not running, the nested condition is not evaluated and no branch
        // of it may run. A state is pushed all the same, so that the nested "endif" pops its own
        // block and not the outer one.
        if (script->HasOpenBlock() && script->TopIfState() != CMDSCRIPT::IF_RUNNING)
            script->PushIfState(CMDSCRIPT::IF_SKIP_TO_END);
        else
            script->PushIfState(Evaluate() ? CMDSCRIPT::IF_RUNNING : CMDSCRIPT::IF_SKIPPING);
        return RESULT_SUCCESS;
    case TOKEN_ELSE:
    case TOKEN_ELSEIF:
        if (!script->HasOpenBlock())
            return RESULT_INVALID_COMMAND;
        // A branch that ran closes all later ones, and an "elseif" condition is evaluated only
        // while none has matched. For "if 0", "elseif 1", "else" the state goes from IF_SKIPPING
        // to IF_RUNNING to IF_SKIP_TO_END.
        if (script->TopIfState() == CMDSCRIPT::IF_RUNNING)
            script->SetTopIfState(CMDSCRIPT::IF_SKIP_TO_END);
        else if (script->TopIfState() == CMDSCRIPT::IF_SKIPPING && (m_id == TOKEN_ELSE || Evaluate()))
            script->SetTopIfState(CMDSCRIPT::IF_RUNNING);
        return RESULT_SUCCESS;
    case TOKEN_ENDIF:
        if (!script->HasOpenBlock())
            return RESULT_INVALID_COMMAND;
        script->PopIfState();
        return RESULT_SUCCESS;
    default:
        return RESULT_SUCCESS;
    }
}

// Writes the line in one standard form, whatever spelling was read: "if !x <> 3" comes back as "if
// NOT x != 3".
void CX_SCRLINE::Describe(STR& text) const
{
    text = KeywordText(m_id);
    auto append = [&text](LPCSTR piece) {
        if (!piece || !*piece)
            return;
        if (!text.IsEmpty())
            text += ' ';
        text += piece;
    };
    if (m_negated)
        append("NOT");
    if (m_operator == CONDITION_EXISTS)
        append("EXISTS");
    if (empty())
        return;
    STR first(*GetAt(0));
    append(first.QuoteIfNeeded());
    if (size() != 2)
        return;
    append(OperatorName(m_operator));
    STR second(*GetAt(1));
    append(second.QuoteIfNeeded());
}
