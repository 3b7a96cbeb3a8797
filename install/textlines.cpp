/*
 * Splits a file's bytes into lines and joins them again in the same encoding. Decode picks the
 * encoding and fills one of two line lists, ANSI or wide, and m_wide tells the other methods which
 * one is in use. GetAnsi and SetAnsi convert single wide lines on demand, so lines nobody sets
 * keep their exact characters until Encode writes them. Check IsValid after Decode, because
 * rejected input simply has no lines.
 */
#include "install/textlines.h"

#include "foundation/linereader.h"

namespace {

std::wstring AnsiToWide(const STR& ansi)
{
    // The conversion call treats a length of 0 as an error, so empty text is answered here.
    if (ansi.IsEmpty())
        return std::wstring();
    const int needed = MultiByteToWideChar(CP_ACP, 0, ansi, ansi.GetLength(), nullptr, 0);
    std::wstring wide(size_t(needed > 0 ? needed : 0), L'\0');
    if (needed > 0)
        MultiByteToWideChar(CP_ACP, 0, ansi, ansi.GetLength(), &wide[0], needed);
    return wide;
}

// The wide text in the ANSI code page; false when that loses or changes a
// character.
bool WideToAnsi(const std::wstring& wide, STR& ansi)
{
    if (wide.empty()) {
        ansi.Empty();
        return true;
    }
    const int length = int(wide.size());
    BOOL lossy = FALSE;
    // Without this flag Windows may swap a character for a similar one and not report it as lossy.
    // This first call only measures the room needed.
    const int needed =
        WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, nullptr, 0, nullptr, &lossy);
    if (needed <= 0 || lossy)
        return false;
    std::string bytes(size_t(needed), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), length, &bytes[0], needed, nullptr, &lossy);
    // A NUL inside the text would cut it short when it is assigned as a C string.
    if (lossy || bytes.find('\0') != std::string::npos)
        return false;
    ansi = bytes.c_str();
    // Converting back catches any change the lossy flag did not report. ansi is already set by
    // then, so on false its content must not be used.
    return AnsiToWide(ansi) == wide;
}

void AppendUnit(std::string& bytes, WCHAR unit, bool bigEndian)
{
    // For the mark 0xFEFF, low is FF and high is FE: little-endian order writes FF FE, big-endian
    // FE FF.
    const char low = char(unit & 0xFF);
    const char high = char(unit >> 8);
    bytes += bigEndian ? high : low;
    bytes += bigEndian ? low : high;
}

} // namespace

TEXTLINES TEXTLINES::Decode(const BYTE* bytes, DWORD count)
{
    TEXTLINES text;
    const bool littleMark = count >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE;
    const bool bigMark = count >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF;
    text.m_mark = littleMark || bigMark;
    text.m_bigEndian = bigMark;
    // Without a mark the encoding is a guess from the content, and wide text is then read as
    // little-endian because m_bigEndian is set only by a mark.
    text.m_wide = text.m_mark || IsProbablyWide(bytes, count);
    // The mark is skipped so that it does not become part of the first line; Encode puts it back
    // from m_mark.
    if (text.m_wide)
        text.SplitWide(bytes + (text.m_mark ? 2 : 0), count - (text.m_mark ? 2 : 0));
    else
        text.SplitAnsi(bytes, count);
    return text;
}

void TEXTLINES::SplitAnsi(const BYTE* bytes, DWORD count)
{
    const std::string all(reinterpret_cast<const char*>(bytes), count);
    if (all.find('\0') != std::string::npos)
        return;
    size_t start = 0;
    while (start < all.size()) {
        // For "a\r\nb" the first LF is at 2: the CR at 1 is dropped, the line is "a" and the next
        // search starts at 3. No LF follows, so "b" runs to the end. A final LF adds no empty
        // line, because start then equals the size.
        size_t end = all.find('\n', start);
        const size_t next = end == std::string::npos ? all.size() : end + 1;
        if (end == std::string::npos)
            end = all.size();
        if (end > start && all[end - 1] == '\r')
            --end;
        m_ansiLines.push_back(STR(all.substr(start, end - start).c_str()));
        start = next;
    }
    m_valid = true;
}

void TEXTLINES::SplitWide(const BYTE* bytes, DWORD count)
{
    if (count % 2 != 0)
        return;
    std::wstring line;
    bool open = false;
    for (DWORD offset = 0; offset < count; offset += 2) {
        const WCHAR unit = m_bigEndian ? WCHAR(bytes[offset] << 8 | bytes[offset + 1])
                                       : WCHAR(bytes[offset + 1] << 8 | bytes[offset]);
        if (unit == L'\n') {
            if (!line.empty() && line.back() == L'\r')
                line.pop_back();
            m_wideLines.push_back(line);
            line.clear();
            open = false;
            continue;
        }
        line += unit;
        open = true;
    }
    // open is false right after an LF, so text ending in one gets no extra empty line.
    if (open)
        m_wideLines.push_back(line);
    m_valid = true;
}

bool TEXTLINES::GetAnsi(size_t index, STR& line) const
{
    // The index is not checked and must be below Count.
    if (!m_wide) {
        line = m_ansiLines[index];
        return true;
    }
    return WideToAnsi(m_wideLines[index], line);
}

void TEXTLINES::SetAnsi(size_t index, const STR& line)
{
    if (m_wide)
        m_wideLines[index] = AnsiToWide(line);
    else
        m_ansiLines[index] = line;
}

STR TEXTLINES::JoinAnsi() const
{
    STR joined;
    for (size_t index = 0; index < Count(); ++index) {
        // A fresh STR for each line keeps the previous line's text from being repeated when
        // GetAnsi fails. The line break is still added, so line numbers match the file's.
        STR line;
        GetAnsi(index, line);
        joined += line;
        joined += "\r\n";
    }
    return joined;
}

std::string TEXTLINES::Encode() const
{
    std::string bytes;
    if (!m_wide) {
        // Line ends come out as CR LF whatever they were: "a\nb", 3 bytes, is written as
        // "a\r\nb\r\n", 6 bytes.
        for (const STR& line : m_ansiLines)
            bytes.append(line, size_t(line.GetLength())).append("\r\n");
        return bytes;
    }
    if (m_mark)
        AppendUnit(bytes, 0xFEFF, m_bigEndian);
    for (const std::wstring& line : m_wideLines) {
        for (WCHAR unit : line)
            AppendUnit(bytes, unit, m_bigEndian);
        AppendUnit(bytes, L'\r', m_bigEndian);
        AppendUnit(bytes, L'\n', m_bigEndian);
    }
    return bytes;
}
