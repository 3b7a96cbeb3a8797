// The program log and its process-wide state.
#include "foundation/logfile.h"

#include "foundation/app.h"
#include "foundation/clock.h"
#include "foundation/ftime.h"
#include "foundation/resids.h"
#include "foundation/resstr.h"
#include "foundation/sysfolders.h"
#include "foundation/valuestr.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Read at a cut point to find the next line start.
const DWORD LINE_SEARCH = 4095;
// How much of each end of an existing file is searched for a session line.
const DWORD SESSION_SEARCH = 65536;

LOGFILE* g_log = nullptr;
// A log was chosen by SetLogFile: the default log is not made any more.
bool g_setExplicitly = false;
int g_indent = 0;
bool g_exitRegistered = false;

void CloseAtExit()
{
    CloseLogFile();
}

void Adopt(LOGFILE* log)
{
    g_log = log;
    if (log && !g_exitRegistered)
        g_exitRegistered = atexit(CloseAtExit) == 0;
}

// The current log; the default one is made when no log was ever chosen.
LOGFILE* LogToWrite()
{
    if (!g_log && !g_setExplicitly)
        Adopt(new LOGFILE());
    return g_log;
}

char KindChar(int kind)
{
    switch (kind) {
    case LOGKIND_COMMENT:
        return '*';
    case LOGKIND_RUN:
        return '+';
    case LOGKIND_SKIPPED:
        return '-';
    case LOGKIND_UNKNOWN:
        return '?';
    default:
        return ' ';
    }
}

STR Braced(LPCSTR text)
{
    STR trimmed(text);
    trimmed.Trim();
    return "{" + trimmed + "}";
}

STR NowText()
{
    return STIME(GetClockTime(true)).ToText();
}

}  // namespace

LOGFILE::LOGFILE() : LOGFILE(GetDefaultLogPath(), DEFAULT_LIMIT_KB, false) {}

LOGFILE::LOGFILE(LPCSTR path, DWORD limitKb, bool verbose)
    : IWSFILE(path, true, REPORT_SILENT), m_limitKb(limitKb), m_verbose(verbose)
{
    WriteHeader();
}

LOGFILE::~LOGFILE()
{
    if (!m_headerWritten)
        return;
    STR version;
    if (GetApp())
        GetApp()->GetVersionText(version);
    WriteSessionLine(IDS_LOG_VERSION, version);
    WriteSessionLine(IDS_LOG_ENDED, NowText());
    Flush(true);
}

void LOGFILE::WriteHeader()
{
    WriteLine("", 0);
    WriteLine("", 0);
    STR version;
    if (GetApp())
        GetApp()->GetVersionText(version);
    WriteSessionLine(IDS_LOG_VERSION, version);
    WriteSessionLine(IDS_LOG_STARTED, NowText());
    const USERNAME user(true);
    if (!user.IsEmpty())
        WriteSessionLine(IDS_LOG_USER, user);
    const COMPUTERNAME computer;
    if (!computer.IsEmpty())
        WriteSessionLine(IDS_LOG_WORKSTATION, computer);
    m_headerWritten = true;
}

void LOGFILE::WriteSessionLine(UINT id, LPCSTR argument)
{
    WriteLine(FORMATRESSTR(id, argument), 0);
}

void LOGFILE::WriteLine(LPCSTR text, int level)
{
    for (int i = 0; i < level; ++i)
        m_pending += "  ";
    m_pending += text;
    m_pending += "\r\n";
    Flush(false);
}

void LOGFILE::LogNumberedLine(LPCSTR text, bool braces, int number, int kind)
{
    STR line;
    line.Format("%c %4d ", KindChar(kind), number + 1);
    line += braces ? Braced(text) : STR(text);
    WriteLine(line, g_indent);
}

bool LOGFILE::Flush(bool forced)
{
    const DWORD pending = static_cast<DWORD>(m_pending.GetLength());
    if ((forced && pending > 0) || pending > BATCH_SIZE)
        return TrimAndWrite();
    return true;
}

// Each flush opens the file, works and closes it again, so that the log can
// be read, moved or deleted between batches.
bool LOGFILE::TrimAndWrite()
{
    const STR text = m_pending;
    m_pending.Empty();
    if (!Open(nullptr, true, REPORT_SILENT) && !Create(nullptr, REPORT_SILENT, false))
        return false;
    const DWORD size = GetSize();
    const DWORD pendingLength = static_cast<DWORD>(text.GetLength());
    const ULONGLONG limit = ULONGLONG(m_limitKb) * 1024;
    if (m_limitKb == NO_LIMIT || limit >= ULONGLONG(size) + pendingLength)
        return AppendAtEnd(text, size);
    return ReplaceWithTail(text, size, pendingLength);
}

bool LOGFILE::AppendAtEnd(const STR& text, DWORD size)
{
    const bool written = SeekTo(nullptr, size, REPORT_SILENT) &&
                         Write(nullptr, LPCSTR(text), static_cast<DWORD>(text.GetLength()), REPORT_SILENT);
    return Close(nullptr, REPORT_SILENT) && written;
}

// The kept part of the old log and the new lines go to a new file that
// replaces the log only when it is complete: a cut that fails half-way
// leaves the old log as it was, never a log with a gap or a doubled part.
bool LOGFILE::ReplaceWithTail(const STR& text, DWORD size, DWORD pendingLength)
{
    const DWORD cut = NextLineStart(CutPoint(size, pendingLength));
    std::vector<char> kept(size - cut + pendingLength);
    const DWORD tail = size - cut;
    const bool read = tail == 0 || (SeekTo(nullptr, cut, REPORT_SILENT) && ReadBuffered(kept.data(), tail) == tail);
    const bool closed = Close(nullptr, REPORT_SILENT);
    if (!read || !closed)
        return false;
    memcpy(kept.data() + tail, LPCSTR(text), pendingLength);
    return SaveFileReplacing(nullptr, GetName(), kept.data(), static_cast<DWORD>(kept.size()), REPORT_SILENT);
}

// Half of the old content goes; when the limit still cannot hold the rest
// and the new lines, the cut moves to half the limit, and when even that is
// too little, all of the old content goes.
DWORD LOGFILE::CutPoint(DWORD size, DWORD pendingLength) const
{
    const ULONGLONG limit = ULONGLONG(m_limitKb) * 1024;
    const ULONGLONG total = ULONGLONG(size) + pendingLength;
    DWORD cut = size / 2;
    if (limit < total - cut)
        cut = limit / 2 < size ? static_cast<DWORD>(limit / 2) : size;
    if (limit < total - cut)
        cut = size;
    return cut;
}

// Just after the first line feed within the bytes read at offset, so that
// the kept part starts with a whole line; offset itself when there is none.
DWORD LOGFILE::NextLineStart(DWORD offset)
{
    char bytes[LINE_SEARCH];
    if (offset >= GetSize() || !SeekTo(nullptr, offset, REPORT_SILENT))
        return offset;
    const DWORD count = ReadBuffered(bytes, LINE_SEARCH);
    const void* lineFeed = memchr(bytes, '\n', count);
    if (!lineFeed)
        return offset;
    return offset + static_cast<DWORD>(static_cast<const char*>(lineFeed) - bytes) + 1;
}

namespace {

// The text of a session line up to its argument, as a line start.
STR SessionLineStart(UINT id)
{
    STR start = "\n";
    STR format = ARESSTR(id);
    const int argument = format.Find("%s");
    start += argument < 0 ? format : format.Left(argument);
    return start;
}

bool HoldsSessionLine(const std::vector<char>& bytes)
{
    const std::string text(bytes.begin(), bytes.end());
    return text.find(SessionLineStart(IDS_LOG_STARTED)) != std::string::npos ||
           text.find(SessionLineStart(IDS_LOG_ENDED)) != std::string::npos;
}

// count bytes of file from offset; false when they cannot all be read.
bool ReadPart(IWSFILE& file, DWORD offset, DWORD count, std::vector<char>& bytes)
{
    bytes.resize(count);
    return file.SeekTo(nullptr, offset, REPORT_SILENT) && file.ReadBuffered(bytes.data(), count) == count;
}

}  // namespace

bool IsLogFileOrNone(LPCSTR path)
{
    IWSFILE file(path, false, REPORT_SILENT);
    if (!file.CheckExists(nullptr, REPORT_SILENT))
        return true;
    if (!file.OpenForRead(nullptr, REPORT_SILENT))
        return false;
    const DWORD size = file.GetSize();
    if (size == 0)
        return true;
    // A log holds the header of its first session near its start, or, once
    // cut, the trailer of its last session near its end.
    const DWORD part = size < SESSION_SEARCH ? size : SESSION_SEARCH;
    std::vector<char> bytes;
    return (ReadPart(file, 0, part, bytes) && HoldsSessionLine(bytes)) ||
           (ReadPart(file, size - part, part, bytes) && HoldsSessionLine(bytes));
}

STR GetDefaultLogPath()
{
    STR path = GetWindowsFolder();
    path.AppendPathPart("IMGWRITE.LOG");
    return path;
}

void SetLogFile(LPCSTR path, DWORD limitKb, bool verbose)
{
    const bool named = path && *path;
    if (g_log && named && StrEqualsText(g_log->GetName(), path)) {
        g_log->SetLimitKb(limitKb);
        g_log->SetVerbose(verbose);
        g_log->Flush(true);
        return;
    }
    LOGFILE* made = named ? new LOGFILE(path, limitKb, verbose) : nullptr;
    if (!g_setExplicitly && g_log) {
        // The default log's session goes on in the chosen file.
        g_log->ClearHeader();
        if (made && !g_log->GetPending().IsEmpty())
            made->SetPending(g_log->GetPending());
    }
    CloseLogFile();
    Adopt(made);
    g_setExplicitly = true;
}

void CloseLogFile()
{
    LOGFILE* log = g_log;
    g_log = nullptr;
    delete log;
}

LOGFILE* GetLogFile()
{
    return g_log;
}

void SetLogIndent(int level)
{
    g_indent = level;
}

int GetLogIndent()
{
    return g_indent;
}

void LogMessage(UINT id, bool verboseOnly, ...)
{
    va_list args;
    va_start(args, verboseOnly);
    LogMessageV(id, verboseOnly, args);
    va_end(args);
}

void LogMessageV(UINT id, bool verboseOnly, va_list args)
{
    STR text;
    const ARESSTR format(id);
    if (!format.IsEmpty())
        text.FormatV(format, args);
    LogText(text, verboseOnly);
}

void LogText(LPCSTR text, bool verboseOnly)
{
    LOGFILE* log = LogToWrite();
    if (!log || (verboseOnly && !log->IsVerbose()))
        return;
    log->WriteLine(text, log->IsVerbose() ? g_indent + 1 : 1);
}

void LogLineAndExpansion(LPCSTR text, LPCSTR expanded, int number, int kind)
{
    LOGFILE* log = LogToWrite();
    if (!log || (kind != LOGKIND_RUN && !log->IsVerbose()))
        return;
    if (!log->IsVerbose()) {
        log->WriteLine(expanded ? expanded : text, 0);
        return;
    }
    STR trimmed(text);
    trimmed.Trim();
    const bool differ = expanded && CompareTextNoCase(expanded, trimmed) != 0;
    if (number != -1) {
        log->LogNumberedLine(text, differ, number, kind);
        if (differ)
            log->LogNumberedLine(expanded, false, number, kind);
        return;
    }
    log->WriteLine(differ ? Braced(text) : STR(text), 0);
    if (differ)
        log->WriteLine(expanded, 0);
}
