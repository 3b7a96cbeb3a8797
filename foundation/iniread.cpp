#include "foundation/inifile.h"

#include "foundation/iwsfile.h"
#include "foundation/linereader.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// No line a read accepts takes this many bytes without its line end, in
// either encoding (a byte-order mark counted in): 2 bytes for each of
// MAX_INI_LINE characters, a CR and the mark.
const DWORD LINE_BYTE_CAP = 2 * (MAX_INI_LINE + 2);

// The source as the line reader sees it, with two guards: once LINE_BYTE_CAP
// bytes pass without a line end the data ends there (so an endless line of a
// huge or binary file costs no more memory than that), and a source that
// stops delivering before its end is told apart from one that ended. The
// encoding is judged on the first bytes as the line reader judges it.
class LINECAPSOURCE : public DATASOURCE {
public:
    explicit LINECAPSOURCE(DATASOURCE& source) : DATASOURCE(REPORT_SILENT), m_source(source) {}

    // A line reached the cap, or the source failed before its end.
    bool IsCapped() const { return m_capped; }
    bool HasFailed() const { return m_failed; }

    DWORD GetPosition() const override { return m_source.GetPosition(); }
    const BYTE* GetBuffered(DWORD& count) override;
    BYTE* GetWriteBuffer(DWORD) override { return nullptr; }
    STR GetName() const override { return m_source.GetName(); }
    bool Open(HWND owner, bool forWriting, REPORTMODE report) override { return m_source.Open(owner, forWriting, report); }
    bool Read(HWND owner, void* buffer, DWORD count, REPORTMODE report) override;
    bool Seek(HWND owner, LONG offset, int origin, REPORTMODE report) override
    {
        return m_source.Seek(owner, offset, origin, report);
    }
    bool SeekTo(HWND owner, DWORD position, REPORTMODE report) override { return m_source.SeekTo(owner, position, report); }
    DWORD GetSize() const override { return m_source.GetSize(); }
    bool Write(HWND, const void*, DWORD, REPORTMODE) override { return false; }

private:
    void Detect(const BYTE* bytes, DWORD start, DWORD count);
    DWORD Scan(const BYTE* bytes, DWORD start, DWORD count);
    bool IsLineEnd(DWORD position, BYTE byte) const;

    DATASOURCE& m_source;
    bool m_detected = false;
    bool m_wide = false;
    bool m_bigEndian = false;
    DWORD m_textStart = 0;
    DWORD m_scanned = 0;     // bytes before this position have been scanned
    DWORD m_lineStart = 0;   // where the line being scanned began
    BYTE m_previous = 0;     // the byte before m_scanned
    bool m_capped = false;
    bool m_failed = false;
};

const BYTE* LINECAPSOURCE::GetBuffered(DWORD& count)
{
    count = 0;
    if (m_capped)
        return nullptr;
    const DWORD start = m_source.GetPosition();
    const BYTE* bytes = m_source.GetBuffered(count);
    if (!bytes || count == 0) {
        m_failed = m_failed || start < m_source.GetSize();
        return nullptr;
    }
    if (!m_detected)
        Detect(bytes, start, count);
    const DWORD accepted = Scan(bytes, start, count);
    if (accepted < count) {
        m_source.SeekTo(nullptr, start + accepted, REPORT_SILENT);
        count = accepted;
    }
    return count ? bytes : nullptr;
}

bool LINECAPSOURCE::Read(HWND owner, void* buffer, DWORD count, REPORTMODE report)
{
    const DWORD start = m_source.GetPosition();
    if (m_capped || !m_source.Read(owner, buffer, count, report))
        return false;
    return Scan(static_cast<const BYTE*>(buffer), start, count) == count;
}

// As the line reader: a byte-order mark, else IsProbablyWide.
void LINECAPSOURCE::Detect(const BYTE* bytes, DWORD start, DWORD count)
{
    m_detected = true;
    m_scanned = m_lineStart = m_textStart = start;
    if (count < 2)
        return;
    const bool littleMark = bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool bigMark = bytes[0] == 0xFE && bytes[1] == 0xFF;
    m_wide = littleMark || bigMark || IsProbablyWide(bytes, count);
    m_bigEndian = bigMark;
    if (littleMark || bigMark)
        m_textStart = start + 2;
}

// Follows the line ends through bytes not seen before; returns how many of
// the count bytes at start may be handed on (fewer once the cap is reached).
DWORD LINECAPSOURCE::Scan(const BYTE* bytes, DWORD start, DWORD count)
{
    if (start > m_scanned)
        m_scanned = m_lineStart = start;
    for (DWORD position = std::max(start, m_scanned); position < start + count; ++position) {
        const BYTE byte = bytes[position - start];
        if (IsLineEnd(position, byte)) {
            m_lineStart = position + 1;
        } else if (position + 1 - m_lineStart > LINE_BYTE_CAP) {
            m_capped = true;
            return position - start;
        }
        m_previous = byte;
        m_scanned = position + 1;
    }
    return count;
}

// In UTF-16 the line end is the second byte of a 0x000A unit.
bool LINECAPSOURCE::IsLineEnd(DWORD position, BYTE byte) const
{
    if (!m_wide)
        return byte == 0x0A;
    if (position <= m_textStart || (position - m_textStart) % 2 == 0)
        return false;
    return m_bigEndian ? m_previous == 0 && byte == 0x0A : m_previous == 0x0A && byte == 0;
}

bool HasControlChar(const STR& line)
{
    return std::any_of(static_cast<LPCSTR>(line), static_cast<LPCSTR>(line) + line.GetLength(),
                       [](char ch) { return !IsPrintableChar(ch); });
}

// One read: the current section, and the comments that wait for the line
// they stand before.
class INIREADER {
public:
    explicit INIREADER(INIFILE& file) : m_file(file) {}

    bool ReadAll(DATASOURCE& source);

private:
    bool TakeLine(STR& line);
    bool TakeHeader(const STR& line);
    void TakeBodyLine(const STR& line);
    void AddToSection(SECTMMBR* line);
    void FlushPending();
    SECTION& Target() { return m_current ? *m_current : m_file.GetInitialSection(); }

    INIFILE& m_file;
    SECTION* m_current = nullptr;
    std::vector<std::unique_ptr<SECTMMBR>> m_pending;
    bool m_headerFound = false;
};

bool INIREADER::ReadAll(DATASOURCE& source)
{
    if (m_file.IsTextMode()) {
        m_current = new TOPTEXTSEC;
        m_current->SetValid(true);
        if (!m_file.AddSection(m_current)) {
            delete m_current;
            return false;
        }
    }
    LINECAPSOURCE capped(source);
    LINEREADER reader(capped, LINEREADER::ENCODING_DETECT);
    STR line;
    bool moreLines = true;
    while (moreLines && reader.ReadLine(line, moreLines)) {
        if (!TakeLine(line))
            return false;
    }
    if (capped.IsCapped() || capped.HasFailed())
        return false;
    FlushPending();
    return m_headerFound || m_file.IsTextMode();
}

// The line's limits: a control character is forgiven only as the last one.
bool INIREADER::TakeLine(STR& line)
{
    if (line.GetLength() >= MAX_INI_LINE)
        return false;
    if (HasControlChar(line) && HasControlChar(line.RemoveLastChar()))
        return false;
    if (!TakeHeader(line))
        TakeBodyLine(line);
    return true;
}

// "<blanks>[name]suffix". A name that already has a section makes the header
// an ordinary line. False when the line is no header.
bool INIREADER::TakeHeader(const STR& line)
{
    int open = 0;
    while (open < line.GetLength() && IsBlankChar(line[open]))
        ++open;
    if (open == line.GetLength() || line[open] != '[')
        return false;
    const int close = line.Find(']', open + 1);
    if (close < 0)
        return false;
    const STR name = line.Mid(open + 1, close - open - 1);
    if (m_file.FindSection(name, false)) {
        SECTMMBR* repeated = m_file.IsTextMode() ? static_cast<SECTMMBR*>(new TEXTLINE(line)) : new COMMENT(line);
        repeated->SetValid(true);
        m_pending.emplace_back(repeated);
        return true;
    }
    SECTION* section = new SECTION(&m_file, name);
    section->SetPrefix(line.Left(open));
    section->SetSuffix(line.Mid(close + 1));
    section->SetValid(true);
    if (!m_file.AddSection(section)) {
        delete section;
        return true;
    }
    m_headerFound = true;
    m_current = section;
    for (std::unique_ptr<SECTMMBR>& pending : m_pending) {
        pending->SetSection(section);
        if (section->GetLeadingLines().AddLine(pending.get()))
            pending.release();
    }
    m_pending.clear();
    return true;
}

// "<blanks>name=value;comment": a name that is not empty, a first non-blank
// that is no ";". The value is trimmed; the comment runs from the first ";"
// after the "=" to the end. Null when the line is no key.
KEY* ParseKey(const STR& line)
{
    int start = 0;
    while (start < line.GetLength() && IsBlankChar(line[start]))
        ++start;
    if (start < line.GetLength() && line[start] == ';')
        return nullptr;
    const int equals = line.Find('=', start);
    if (equals <= start)
        return nullptr;
    const int semicolon = line.Find(';', equals + 1);
    STR value = semicolon < 0 ? line.Mid(equals + 1) : line.Mid(equals + 1, semicolon - equals - 1);
    value.Trim();
    const STR comment = semicolon < 0 ? STR() : STR(line.Mid(semicolon));
    return new KEY(line.Left(start), line.Mid(start, equals - start), value, comment);
}

void INIREADER::TakeBodyLine(const STR& line)
{
    if (m_file.IsTextMode()) {
        AddToSection(new TEXTLINE(line));
        return;
    }
    KEY* key = ParseKey(line);
    if (key) {
        AddToSection(key);
        return;
    }
    COMMENT* comment = new COMMENT(line);
    comment->SetValid(true);
    m_pending.emplace_back(comment);
}

// The comments waiting go first, so they stay before the line they preceded.
void INIREADER::AddToSection(SECTMMBR* line)
{
    FlushPending();
    line->SetValid(true);
    if (!Target().AddLine(line))
        delete line;
}

void INIREADER::FlushPending()
{
    for (std::unique_ptr<SECTMMBR>& pending : m_pending) {
        if (Target().AddLine(pending.get()))
            pending.release();
    }
    m_pending.clear();
}

} // namespace

bool INIFILE::Read(DATASOURCE& source)
{
    Clear();
    INIREADER reader(*this);
    if (reader.ReadAll(source))
        return true;
    Clear();
    return false;
}

bool INIFILE::ReadFile(HWND owner, LPCSTR path, REPORTMODE report)
{
    IWSFILE file(path, false, report);
    return file.OpenForRead(owner, report) && Read(file);
}
