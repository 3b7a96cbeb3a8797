// The command classes by token id: one explicit row per id that builds a
// component, so that the parser's vocabulary is one table that tests can hold
// against the keyword table.
#ifndef SCRIPT_CMDTABLE_H
#define SCRIPT_CMDTABLE_H

#include "script/cmdcomp.h"

#include <memory>

struct CMDCLASSROW {
    int id;
    LPCSTR className;
    // A new component of the class for id.
    CMDCOMP* (*make)(int id);
};

// The rows in id order, and their number.
const CMDCLASSROW* CommandClassRows();
int CommandClassRowCount();

// The row of id, null for an id that builds no component (0, 9, 70, any id
// below 8 or above 78, and the flow keywords, which the parser builds itself).
const CMDCLASSROW* FindCommandClass(int id);
// A new component for id, null when FindCommandClass has no row for it.
std::unique_ptr<CMDCOMP> MakeCommandComponent(int id);

#endif
