// The program log: one text file per process, written through the global
// functions below (a string-table number and printf arguments). Lines are
// collected in memory and written in batches; every session is framed by
// header and trailer lines, and the file is kept under a size limit by
// cutting its oldest part at a line start. Logging never shows a message:
// a flush that cannot be done loses its lines and the next one starts
// afresh. The log and its globals are process-wide and unguarded.
#ifndef FOUNDATION_LOGFILE_H
#define FOUNDATION_LOGFILE_H

#include "foundation/iwsfile.h"
#include "foundation/str.h"

#include <windows.h>

#include <cstdarg>

// Kinds of a numbered script line, shown as its first character.
enum : int {
    LOGKIND_COMMENT = 1,   // "*"
    LOGKIND_RUN = 2,       // "+", also logged in a log that is not verbose
    LOGKIND_SKIPPED = 3,   // "-"
    LOGKIND_UNKNOWN = 4,   // "?"
};

class LOGFILE : public IWSFILE {
public:
    // A limit with every bit set: the file is never cut.
    static constexpr DWORD NO_LIMIT = 0xFFFFFFFF;
    static constexpr DWORD DEFAULT_LIMIT_KB = 150;
    // Pending text beyond this many bytes is written out.
    static constexpr DWORD BATCH_SIZE = 4096;

    // The default log, limit 150 KB, not verbose. Both constructors put the
    // session header into the pending text; nothing touches the file yet.
    LOGFILE();
    LOGFILE(LPCSTR path, DWORD limitKb, bool verbose);
    // With the header flag set: the trailer, then a forced flush. Without
    // it the pending text is dropped.
    ~LOGFILE() override;

    // Appends text (taken as it is, never as a format) as one line with two
    // blanks per level in front, then flushes when a batch is full.
    void WriteLine(LPCSTR text, int level);
    // "%c %4d " of the kind's character and number + 1, then text, or
    // "{" + the trimmed text + "}" with braces; at the indentation level.
    void LogNumberedLine(LPCSTR text, bool braces, int number, int kind);
    // Writes the pending text when forced and there is any, or when it
    // passed a batch. False when a write was due and failed (its lines are
    // lost then).
    bool Flush(bool forced);

    bool IsVerbose() const { return m_verbose; }
    void SetVerbose(bool verbose) { m_verbose = verbose; }
    DWORD GetLimitKb() const { return m_limitKb; }
    void SetLimitKb(DWORD limitKb) { m_limitKb = limitKb; }
    bool HasHeader() const { return m_headerWritten; }
    // The log is handed over: it will write no trailer.
    void ClearHeader() { m_headerWritten = false; }
    const STR& GetPending() const { return m_pending; }
    void SetPending(const STR& text) { m_pending = text; }

private:
    void WriteHeader();
    void WriteSessionLine(UINT id, LPCSTR argument);
    // Trims the file to the limit and appends the pending text, which is
    // emptied whatever happens.
    bool TrimAndWrite();
    bool AppendAtEnd(const STR& text, DWORD size);
    bool ReplaceWithTail(const STR& text, DWORD size, DWORD pendingLength);
    DWORD CutPoint(DWORD size, DWORD pendingLength) const;
    DWORD NextLineStart(DWORD offset);

    STR m_pending;
    DWORD m_limitKb;
    bool m_verbose;
    bool m_headerWritten = false;
};

// "IMGWRITE.LOG" in the Windows folder.
STR GetDefaultLogPath();

// True when nothing is at path, an empty file, or a file that holds a
// session line of this log near its start or its end: a file that may be
// chosen as the log, which cuts it. False for any other file and for one
// that cannot be read.
bool IsLogFileOrNone(LPCSTR path);

// Chooses the log. The current log's own path (any letter case) only takes
// the new limit and verbosity and is flushed. Otherwise a new log is made
// for a non-empty path (an empty one switches logging off until the next
// call); a default log in use hands its pending lines, session header
// included, to the new log and writes no trailer; the old log is closed.
void SetLogFile(LPCSTR path, DWORD limitKb, bool verbose);
// Closes the current log (trailer and flush) and forgets it. Also runs at
// process exit.
void CloseLogFile();
// The current log, or null.
LOGFILE* GetLogFile();

// The indentation level of LogMessage lines in a verbose log and of numbered
// lines; the script runner sets it.
void SetLogIndent(int level);
int GetLogIndent();

// Logs string id as a printf format with the arguments: at the indentation
// level + 1 in a verbose log, else at level 1. A verbose-only message goes
// only to a verbose log. Makes the default log first when no log was ever
// chosen; after SetLogFile with an empty path nothing is logged.
void LogMessage(UINT id, bool verboseOnly, ...);
void LogMessageV(UINT id, bool verboseOnly, va_list args);
// Logs text, already formatted, as LogMessage logs its line.
void LogText(LPCSTR text, bool verboseOnly);

// Logs a script line (text) and its expansion (expanded, may be null) with
// its number (-1: none) and kind. A log that is not verbose takes only lines
// of kind 2, as the expansion when given, else the text. A verbose log takes
// every line: numbered when there is a number, the text in braces before its
// expansion when the two differ (ignoring case, against the trimmed text).
void LogLineAndExpansion(LPCSTR text, LPCSTR expanded, int number, int kind);

#endif
