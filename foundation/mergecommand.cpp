/*
 * Turns a command line of a change record into a code, an argument and an exactness flag, and
 * builds such a line from a code. Both directions index the same word table, so a code is a
 * position in it. The flag from parsing tells MergeLineMatches whether to compare whole lines or
 * beginnings.
 */
#include "foundation/mergecommand.h"

#include <string.h>

const char MERGE_COMMAND_PREFIX[] = "Merge Command:";

namespace {

// The command words in code order, as the records spell them.
const char* const COMMAND_WORDS[] = {
    "Prepend to section",
    "Append to section",
    "If possible append after line",
    "Append after line",
    "Delete line",
    "Replace line",
    "If possible replace line",
    "Append to line",
    "Prepend to line",
    "If possible Append to line",
    "If possible Prepend to line",
    "Merge text",
};
// The count equals MERGE_NONE, so the range check in FormatMergeCommand refuses that code too.
const int COMMAND_COUNT = static_cast<int>(sizeof(COMMAND_WORDS) / sizeof(COMMAND_WORDS[0]));

bool StartsWithNoCase(LPCSTR text, LPCSTR start) { return _strnicmp(text, start, strlen(start)) == 0; }

} // namespace

int ParseMergeCommand(LPCSTR line, STR& argument, bool& exact)
{
    // Cleared before line is read, so line must not point into argument.
    argument.Empty();
    exact = true;
    const size_t prefixLength = sizeof(MERGE_COMMAND_PREFIX) - 1;
    if (!line || strlen(line) <= prefixLength + 1 || !StartsWithNoCase(line, MERGE_COMMAND_PREFIX))
        return MERGE_NONE;
    LPCSTR rest = line + prefixLength + 1;
    for (int code = 0; code < COMMAND_COUNT; ++code) {
        const size_t wordLength = strlen(COMMAND_WORDS[code]);
        // The word must stand whole: "Append to lines" is no command.
        if (!StartsWithNoCase(rest, COMMAND_WORDS[code]) || (rest[wordLength] && rest[wordLength] != ' '))
            continue;
        if (rest[wordLength])
            argument = rest + wordLength + 1;
        const int length = argument.GetLength();
        // "x..." becomes the prefix "x"; a bare "..." becomes an empty prefix, which
        // MergeLineMatches finds at the start of every line.
        if (length > 2 && argument.Right(3).Compare("...") == 0) {
            argument = argument.Left(length - 3);
            exact = false;
        }
        return code;
    }
    return MERGE_NONE;
}

STR FormatMergeCommand(int code, LPCSTR argument)
{
    if (code < 0 || code >= COMMAND_COUNT)
        return STR();
    STR line = STR(MERGE_COMMAND_PREFIX) + " " + COMMAND_WORDS[code];
    if (argument && *argument)
        line += STR(" ") + argument;
    return line;
}

bool MergeLineMatches(LPCSTR line, LPCSTR argument, bool exact)
{
    return exact ? _stricmp(line, argument) == 0 : StartsWithNoCase(line, argument);
}
