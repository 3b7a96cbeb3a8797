// Runs command lines: the client's own command line and every line of a
// script go through RunCommandLine, which logs the line, runs it or skips it,
// sets "LASTERROR" and shows the error box.
#ifndef SCRIPT_RUNNER_H
#define SCRIPT_RUNNER_H

#include "foundation/str.h"

class CMDLINE;
class CMDOWNER;
class SCRIPTCONTEXT;

// Parses text (script mode inside a script) and runs it. The result code,
// unmapped.
int RunScriptLine(CMDOWNER* owner, LPCSTR text, SCRIPTCONTEXT& context);
// Runs line, written as written (null: none): logs it, runs it unless it is
// skipped or did not parse (15), sets "LASTERROR" to the mapped result of a
// command that ran or failed to parse, shows the error box for a failure at
// or above the message level and logs the failure's text. At script depth 0
// a restart asked for during the line is carried out at its end. The result
// code, unmapped; 22 without running anything when the command layer was
// aborted.
int RunCommandLine(CMDLINE& line, CMDOWNER* owner, LPCSTR written, SCRIPTCONTEXT& context);
// The line as the program understood it: each component's description, or
// for Run the keywords and then the program's words unquoted; single blanks
// between.
void BuildInterpretation(const CMDLINE& line, STR& text);

#endif
