// The installer call record: the setup program's variables, which every
// export reads its inputs from and writes its answers to. The record and its
// tables belong to the setup program; the library reads and writes them in
// place and never beyond a slot.
#ifndef INSTLIB_CALLRECORD_H
#define INSTLIB_CALLRECORD_H

#include "foundation/str.h"

#include <windows.h>

#include <cstddef>

// The fields of the record the library uses, at the places the setup program
// lays them out (32-bit little-endian). A variable is the pair of slots with
// the same index: the name slot holds "%NAME%", the value slot the text, both
// NUL-terminated.
struct CALLRECORD {
    BYTE setupHead[8];
    DWORD capacity;     // number of slots in each table
    DWORD nameWidth;    // bytes of one name slot
    DWORD valueWidth;   // bytes of one value slot
    DWORD count;        // slots in use
    char* names;        // capacity * nameWidth bytes
    char* values;       // capacity * valueWidth bytes
    BYTE setupMiddle[8];
    LPCSTR parameter;   // the call's parameter text
};

static_assert(sizeof(void*) == 4, "the setup program's record holds 32-bit addresses");
static_assert(offsetof(CALLRECORD, capacity) == 8 && offsetof(CALLRECORD, count) == 20 &&
                  offsetof(CALLRECORD, names) == 24 && offsetof(CALLRECORD, values) == 28 &&
                  offsetof(CALLRECORD, parameter) == 40,
              "the record's layout is the setup program's");

// Longest variable name the record holds, its percent signs included.
const int MAX_VARIABLE_NAME = 31;

// The value of the first variable named name (exactly, case-sensitive); empty
// when there is none.
void GetVariable(const CALLRECORD* record, LPCSTR name, STR& value);
// Overwrites the variable's value, or adds the variable in the next free slot
// (count grows by one). Does nothing when the table is full, or when the name
// with its percent signs or the value does not fit its slot with its NUL
// (nothing is cut); false then.
bool SetVariable(CALLRECORD* record, LPCSTR name, LPCSTR value);
// The call's parameter text; empty when the record has none.
STR GetParameterText(const CALLRECORD* record);

// The product's main folder, which several exports read.
extern const char MAIN_DIR_VARIABLE[];   // "MAINDIR"

// Texts of the answers.
extern const char ANSWER_YES[];   // "1"
extern const char ANSWER_NO[];    // "0"
inline LPCSTR Answer(bool yes) { return yes ? ANSWER_YES : ANSWER_NO; }

#endif
