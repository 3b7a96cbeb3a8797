#include "foundation/linereader.h"

#include <algorithm>

namespace {

// Detection looks at no more than this many bytes.
const DWORD DETECT_BYTES = 128;
// UTF-16 text is converted in pieces of this many units.
const DWORD CONVERT_UNITS = 128;

const BYTE LF = 0x0A;

} // namespace

bool IsProbablyWide(const BYTE* bytes, DWORD count)
{
    if (count % 2 != 0)
        return false;
    const DWORD units = std::min(count, DETECT_BYTES) / 2;
    DWORD narrow = 0;
    for (DWORD i = 0; i < units; ++i)
        narrow += bytes[2 * i + 1] == 0;
    return narrow == units || (units >= 2 && 2 * narrow >= units);
}

LINEREADER::LINEREADER(DATASOURCE& source, int encoding) : m_source(source)
{
    SetEncoding(encoding);
}

void LINEREADER::SetEncoding(int encoding)
{
    m_detectPending = encoding == ENCODING_DETECT;
    m_wide = encoding == ENCODING_UTF16LE || encoding == ENCODING_UTF16BE;
    m_bigEndian = encoding == ENCODING_UTF16BE;
}

int LINEREADER::GetEncoding() const
{
    if (m_detectPending)
        return ENCODING_DETECT;
    if (!m_wide)
        return ENCODING_ANSI;
    return m_bigEndian ? ENCODING_UTF16BE : ENCODING_UTF16LE;
}

// A byte-order mark FF FE or FE FF, else IsProbablyWide over the bytes
// buffered at the position. Fewer than 2 bytes cannot be UTF-16: ANSI.
bool LINEREADER::Detect()
{
    m_detectPending = false;
    const DWORD start = m_source.GetPosition();
    DWORD count = 0;
    const BYTE* bytes = m_source.GetBuffered(count);
    if (!bytes || count < 2) {
        SetEncoding(ENCODING_ANSI);
        return m_source.SeekTo(nullptr, start, REPORT_SILENT);
    }
    const bool littleMark = bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool bigMark = bytes[0] == 0xFE && bytes[1] == 0xFF;
    if (littleMark || bigMark)
        SetEncoding(bigMark ? ENCODING_UTF16BE : ENCODING_UTF16LE);
    else
        SetEncoding(IsProbablyWide(bytes, count) ? ENCODING_UTF16LE : ENCODING_ANSI);
    const DWORD textStart = littleMark || bigMark ? start + 2 : start;
    return m_source.SeekTo(nullptr, textStart, REPORT_SILENT);
}

bool LINEREADER::ReadLine(STR& line, bool& moreLines)
{
    line.Empty();
    moreLines = true;
    if (!m_source.Open(nullptr, false, REPORT_SILENT) || (m_detectPending && !Detect())) {
        moreLines = false;
        return false;
    }
    bool collected = false;
    STOP stop = STOP::NONE;
    while (stop == STOP::NONE) {
        DWORD count = 0;
        const BYTE* bytes = m_source.GetBuffered(count);
        if (!bytes || count == 0)
            break;
        stop = m_wide ? TakeWide(bytes, count, line, collected) : TakeAnsi(bytes, count, line, collected);
    }
    if (stop == STOP::ODD_END || (stop == STOP::TEXT_END && !collected))
        moreLines = false;
    if (!collected)
        return false;
    line.RemoveTrailingChar('\r');
    return true;
}

// Appends the bytes up to the first LF or NUL; the source is left after the
// LF, or at the NUL so that the next line meets it at once.
LINEREADER::STOP LINEREADER::TakeAnsi(const BYTE* bytes, DWORD count, STR& line, bool& collected)
{
    const DWORD end = m_source.GetPosition();
    const BYTE* stopAt = std::find_if(bytes, bytes + count, [](BYTE b) { return b == LF || b == 0; });
    const DWORD length = static_cast<DWORD>(stopAt - bytes);
    line += CString(reinterpret_cast<const char*>(bytes), static_cast<int>(length));
    collected = collected || length > 0;
    if (length == count)
        return STOP::NONE;
    const bool lineEnd = *stopAt == LF;
    collected = collected || lineEnd;
    const DWORD resume = end - count + length + (lineEnd ? 1 : 0);
    m_source.SeekTo(nullptr, resume, REPORT_SILENT);
    return lineEnd ? STOP::LINE_END : STOP::TEXT_END;
}

// As TakeAnsi, by 16-bit units: a 0x0A or 0x00 byte inside another unit is
// text. A last odd byte is half a unit whose other half may follow.
LINEREADER::STOP LINEREADER::TakeWide(const BYTE* bytes, DWORD count, STR& line, bool& collected)
{
    const DWORD end = m_source.GetPosition();
    const DWORD units = count / 2;
    DWORD length = 0;
    while (length < units && UnitAt(bytes, length) != LF && UnitAt(bytes, length) != 0)
        ++length;
    AppendWide(bytes, length, line);
    collected = collected || length > 0;
    if (length < units) {
        const bool lineEnd = UnitAt(bytes, length) == LF;
        collected = collected || lineEnd;
        const DWORD resume = end - count + 2 * length + (lineEnd ? 2 : 0);
        m_source.SeekTo(nullptr, resume, REPORT_SILENT);
        return lineEnd ? STOP::LINE_END : STOP::TEXT_END;
    }
    return count % 2 == 0 ? STOP::NONE : TakeSplitUnit(line, collected);
}

// The source stands after a chunk that ended in half a unit: reads that unit
// whole, across the chunk boundary. When it is the last byte of the data,
// the text ends there.
LINEREADER::STOP LINEREADER::TakeSplitUnit(STR& line, bool& collected)
{
    BYTE unit[2];
    const DWORD half = m_source.GetPosition() - 1;
    if (!m_source.SeekTo(nullptr, half, REPORT_SILENT) || !m_source.Read(nullptr, unit, 2, REPORT_SILENT))
        return STOP::ODD_END;
    return TakeWide(unit, 2, line, collected);
}

WCHAR LINEREADER::UnitAt(const BYTE* bytes, DWORD index) const
{
    const BYTE first = bytes[2 * index];
    const BYTE second = bytes[2 * index + 1];
    return m_bigEndian ? WCHAR(first << 8 | second) : WCHAR(second << 8 | first);
}

void LINEREADER::AppendWide(const BYTE* bytes, DWORD units, STR& line) const
{
    WCHAR wide[CONVERT_UNITS];
    // A unit becomes at most two bytes in a double-byte code page.
    char ansi[2 * CONVERT_UNITS];
    for (DWORD done = 0; done < units;) {
        const DWORD piece = std::min(units - done, CONVERT_UNITS);
        for (DWORD i = 0; i < piece; ++i)
            wide[i] = UnitAt(bytes, done + i);
        const int length = WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(piece), ansi,
                                               static_cast<int>(sizeof ansi), nullptr, nullptr);
        line += CString(ansi, length);
        done += piece;
    }
}
