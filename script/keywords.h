// The command layer's vocabulary: every keyword with its abbreviation, token
// id and command flag, the two sorted look-up tables built from them on first
// use, the switch characters and the texts of the layer's result codes.
#ifndef SCRIPT_KEYWORDS_H
#define SCRIPT_KEYWORDS_H

#include "foundation/resstr.h"
#include "foundation/str.h"

// Token ids that no keyword carries.
enum : int {
    TOKEN_NONE = 0,
    TOKEN_IF = 1,
    TOKEN_ELSE = 2,
    TOKEN_ELSEIF = 3,
    TOKEN_ENDIF = 4,
    TOKEN_END = 5,
    TOKEN_BLANK = 6,   // a blank script line
    TOKEN_REM = 7,
    TOKEN_GUI = 9,     // a line of the client's command line that names no command
    TOKEN_APPLYFILE = 11,
};

// One row of the keyword table. flag is 1 for commands and options (written
// after a switch character), 0 for the flow keywords.
struct KEYWORDROW {
    LPCSTR keyword;
    LPCSTR abbreviation;   // "" when the keyword has none
    int id;
    BYTE flag;
};

// The keyword table in its stored order, and its number of rows (the end row
// with the empty keyword not counted).
const KEYWORDROW* KeywordRows();
int KeywordRowCount();

// The id of a command or option keyword or abbreviation, any case; 0 for an
// empty or unknown word and for a flow keyword.
int LookupCommandKeyword(LPCSTR text);
// The id of a flow keyword ("if", "else", "elseif", "endif", "end", "REM"),
// any case; 0 for every other word.
int LookupFlowKeyword(LPCSTR text);
// The keyword that names id (the first row of the id) and its flag; false,
// keyword null and flag 0, for an unknown id or 0.
bool KeywordEntry(int id, LPCSTR& keyword, BYTE& flag);
// The keyword of id as command objects print it: "/" and the keyword for
// commands and options, the bare keyword for flow keywords; "" when unknown.
STR KeywordText(int id);

// "/" and "-".
bool IsSwitchChar(char ch);
// True when line holds the switch word Prompt (any case): a switch character
// at the start of a word outside quotes, then "Prompt", then the word's end.
bool HasPromptSwitch(LPCSTR line);

// The string-table number of result code code, and its text ("" when the
// table has none).
UINT ResultTextId(int code);
ARESSTR ResultText(int code);

#endif
