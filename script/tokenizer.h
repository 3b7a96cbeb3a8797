// The first step of every command line: its text split into words.
#ifndef SCRIPT_TOKENIZER_H
#define SCRIPT_TOKENIZER_H

#include "foundation/strarray.h"

#include <vector>

// Splits line into words (words is emptied first). Blanks and tabs outside
// double quotes separate words; the quote characters never reach a word, and
// a closing quote ends its word, even an empty one. "%%" gives a literal "%".
// A %NAME% variable (folder, program and environment variables) is replaced
// by its value inside its word, once: a value is never split, never ends a
// quote and is never scanned for further variables. An unknown variable is
// dropped; outside quotes it stands for an empty quoted word (""). Words are
// trimmed. False, with the words found so far in the list, for an unpaired
// "%" or a quote left open.
//
// valueLed, when given, gets for each word whether its first character came
// from a variable's value: such a word is never a switch.
bool TokenizeLine(LPCSTR line, STRARRAY& words, std::vector<bool>* valueLed = nullptr);

#endif
