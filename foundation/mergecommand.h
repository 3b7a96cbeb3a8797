// Merge commands: the lines of a text file's change record that say where
// the lines after them go when the record is applied to a PC's file. A
// command line is "Merge Command:", a blank, the command and optionally a
// blank and an argument, the line the command acts on. An argument ending in
// "..." stands for any line that begins with the text before the dots.
#ifndef FOUNDATION_MERGECOMMAND_H
#define FOUNDATION_MERGECOMMAND_H

#include "foundation/str.h"

// The commands by code; MERGE_NONE marks a line that is no command.
enum MERGECOMMAND : int {
    MERGE_PREPEND_TO_SECTION = 0,
    MERGE_APPEND_TO_SECTION = 1,
    MERGE_IF_POSSIBLE_APPEND_AFTER_LINE = 2,
    MERGE_APPEND_AFTER_LINE = 3,
    MERGE_DELETE_LINE = 4,
    MERGE_REPLACE_LINE = 5,
    MERGE_IF_POSSIBLE_REPLACE_LINE = 6,
    MERGE_APPEND_TO_LINE = 7,
    MERGE_PREPEND_TO_LINE = 8,
    MERGE_IF_POSSIBLE_APPEND_TO_LINE = 9,
    MERGE_IF_POSSIBLE_PREPEND_TO_LINE = 10,
    MERGE_TEXT = 11,
    MERGE_NONE = 12,
};

extern const char MERGE_COMMAND_PREFIX[]; // "Merge Command:"

// The code of the command that line holds, MERGE_NONE when it holds none.
// For a command, argument gets the text after the command word and its blank
// ("" when none), with a trailing "..." removed when the argument is longer
// than two characters; exact is then false (the argument is a line prefix).
int ParseMergeCommand(LPCSTR line, STR& argument, bool& exact);
// The line of a command: "Merge Command: <command>", then a blank and the
// argument when one is given; "" for MERGE_NONE and codes out of range.
STR FormatMergeCommand(int code, LPCSTR argument);

// A line of a PC's file matches a command's argument: the whole line, or its
// beginning when the argument is a prefix, without case.
bool MergeLineMatches(LPCSTR line, LPCSTR argument, bool exact);

#endif
