// The lines and blocks of the conflicts report.
#include "checker/cxrptmem.h"

#include "checker/cxentry.h"
#include "checker/cxfile.h"
#include "checker/regconflict.h"
#include "checker/regconflictstate.h"
#include "foundation/ftime.h"
#include "foundation/resstr.h"
#include "foundation/strarray.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"
#include "packagefiles/resids.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Data texts are cut after this many characters.
const int DATA_TEXT_LIMIT = 60;

// Indexed by the type number itself, so the entries must stay in the order of the numbers;
// RegTypeName takes its bound from the table's size.
const LPCSTR REGISTRY_TYPE_NAMES[] = {
    "REG_NONE",                       // 0
    "REG_SZ",                         // 1
    "REG_EXPAND_SZ",                  // 2
    "REG_BINARY",                     // 3
    "REG_DWORD",                      // 4
    "REG_DWORD_BIG_ENDIAN",           // 5
    "REG_LINK",                       // 6
    "REG_MULTI_SZ",                   // 7
    "REG_RESOURCE_LIST",              // 8
    "REG_FULL_RESOURCE_DESCRIPTOR",   // 9
    "REG_RESOURCE_REQUIREMENTS_LIST", // 10
};

STR Quoted(LPCSTR text)
{
    return "\"" + STR(text) + "\"";
}

STR PackagePathOf(const REGHIERVAL& value)
{
    const CXFILE* package = PackageOfMergedValue(value);
    return package ? package->GetPath() : STR();
}

STR SizeText(DWORD size)
{
    STR text;
    text.Format("%lu", size);
    return text;
}

// The first of the values named name (ignoring case) in key, and the end of
// their run; first == end when there is none.
void FindValueRun(const REGHIERKEY& key, LPCSTR name, unsigned& first, unsigned& end)
{
    int index = -1;
    first = end = 0;
    if (!key.FindValueByName(name, &index) || index < 0)
        return;
    // The index found may lie anywhere in the run, so both ends are walked out from it. With the
    // names A, b, B, C and index 2, first goes down to 1 and end up to 3. This counts on the key
    // keeping equal names next to each other.
    const LPCSTR found = key.GetValue(index)->GetNameHandle();
    first = end = static_cast<unsigned>(index);
    while (first > 0 && CompareTextNoCase(key.GetValue(first - 1)->GetNameHandle(), found) == 0)
        --first;
    while (end < key.GetValueCount() && CompareTextNoCase(key.GetValue(end)->GetNameHandle(), found) == 0)
        ++end;
}

// What a record line shows of a record besides its time.
struct RECORDTEXTS {
    STR size;
    STR version;
    const CXDATA* record;
};

// The widths are carried over from call to call, so the installs and the deletions of one entry
// end up in the same columns. Each text keeps a pointer to its record, so the records must stay in
// place while texts is in use.
void CollectTexts(const CXDATAARR& records, std::vector<RECORDTEXTS>& texts, int& sizeWidth, int& versionWidth)
{
    for (unsigned i = 0; i < records.size(); ++i) {
        const CXDATA& record = *records.GetAt(i);
        texts.push_back({SizeText(record.size), VersionText(record.version), &record});
        sizeWidth = std::max(sizeWidth, texts.back().size.GetLength());
        versionWidth = std::max(versionWidth, texts.back().version.GetLength());
    }
}

}  // namespace

// text must not point into m_line, which is overwritten before text is read. A negative indent
// counts as 0.
bool CXRPTMEM::WriteLine(int indent, LPCSTR text)
{
    m_line.assign(indent > 0 ? static_cast<size_t>(indent) : 0, ' ');
    m_line += text;
    return WriteBuiltLine();
}

// The line built in m_line, ended here, in one write.
bool CXRPTMEM::WriteBuiltLine()
{
    m_line += "\r\n";
    const DWORD length = static_cast<DWORD>(m_line.size());
    GrowFor(length);
    const bool written = Write(m_line.data(), length);
    // A failure sticks: later lines that succeed do not clear it, so the block writers can ignore
    // the results and HasFailed still tells it at the end.
    m_failed = m_failed || !written;
    return written;
}

// A report grows to megabytes a line at a time: the block doubles, so that
// it is copied a few times instead of once every 16 KB. When doubling fails
// the stream's own growth is left to try with less.
void CXRPTMEM::GrowFor(DWORD count)
{
    const DWORD needed = GetSize() + count;
    if (needed <= GetCapacity())
        return;
    // With a capacity of 16384, 16000 bytes used and 500 to come, 16500 are needed and 32768 are
    // asked for. Above 0x7FFFFFFF the doubled value would no longer fit a DWORD, so the bare need
    // is asked for, as it is for a line too long for the doubled block.
    const DWORD doubled = GetCapacity() <= 0x7FFFFFFF ? GetCapacity() * 2 : needed;
    ReserveCapacity(doubled > needed ? doubled : needed);
}

bool CXRPTMEM::WriteLine(int indent, UINT stringId)
{
    return WriteLine(indent, ARESSTR(stringId));
}

bool CXRPTMEM::WriteEmptyLine(int indent)
{
    return WriteLine(indent, "");
}

bool CXRPTMEM::WriteHeading(LPCSTR text)
{
    // The length is in bytes, so a double-byte character gets two dashes.
    const STR underline(CString('-', static_cast<int>(strlen(text))));
    return WriteLine(0, text) && WriteLine(0, underline);
}

void CXRPTMEM::WriteEntry(const CXENTRY& entry, int indent)
{
    if (!entry.HasConflict())
        return;
    WriteLine(indent, entry.GetName());
    std::vector<RECORDTEXTS> texts;
    int sizeWidth = 0;
    int versionWidth = 0;
    CollectTexts(entry.GetInstalls(), texts, sizeWidth, versionWidth);
    CollectTexts(entry.GetDeletions(), texts, sizeWidth, versionWidth);
    for (const RECORDTEXTS& text : texts) {
        // The blanks cover the indent, one level more, and what this size lacks of the widest: at
        // indent 0 with the sizes 512 and 20480, the line of 512 starts with 1 + 5 - 3 = 3 blanks.
        // The difference cannot be negative, as CollectTexts measured these same texts.
        m_line.assign(static_cast<size_t>(indent + 1 + sizeWidth - text.size.GetLength()), ' ');
        m_line += text.size;
        m_line += ',';
        m_line += TimeText(text.record->time);
        m_line += ',';
        m_line += text.version;
        m_line.append(static_cast<size_t>(versionWidth - text.version.GetLength()), ' ');
        m_line += ",\"";
        m_line += text.record->GetDisplayPath();
        m_line += "\",\"";
        m_line += text.record->package->GetPath();
        m_line += '"';
        WriteBuiltLine();
    }
}

// Records of one package mostly share a few times; the last text is kept.
const STR& CXRPTMEM::TimeText(const FILETIME& time)
{
    // m_lastTime starts as zero, so without m_timeKnown a first record with a zero time would
    // match it and get the empty starting text. The reference returned is to the kept text, which
    // the next call may replace; WriteEntry copies it into the line at once.
    if (!m_timeKnown || CompareFileTime(&time, &m_lastTime) != 0) {
        m_lastTime = time;
        m_lastTimeText = FTIME(time).ToText();
        m_timeKnown = true;
    }
    return m_lastTimeText;
}

void CXRPTMEM::WriteRegistryConflict(const REGHIERKEY& mergedKey, const REGCONFLICT& conflict, int indent)
{
    WriteLine(indent, KeyPathDisplayText(conflict));
    const SSTRARRAY& names = conflict.GetNames();
    for (unsigned i = 0; i < names.size(); ++i)
        WriteValue(mergedKey, *names.GetAt(i), indent + 1);
}

void CXRPTMEM::WriteValue(const REGHIERKEY& mergedKey, LPCSTR valueName, int indent)
{
    WriteLine(indent, GetValueDisplayName(valueName));
    unsigned first = 0;
    unsigned end = 0;
    // When the merged key holds no value of that name the run is empty, and the name's line stands
    // alone.
    FindValueRun(mergedKey, valueName, first, end);
    for (unsigned i = first; i < end; ++i) {
        const REGHIERVAL& value = *mergedKey.GetValue(i);
        STR line = RegTypeName(value.GetDataType());
        line += ",";
        line += RegValueDataText(value);
        line += ",";
        line += Quoted(PackagePathOf(value));
        WriteLine(indent + 1, line);
    }
}

STR RegTypeName(DWORD type)
{
    if (type < sizeof(REGISTRY_TYPE_NAMES) / sizeof(REGISTRY_TYPE_NAMES[0]))
        return REGISTRY_TYPE_NAMES[type];
    if (IsCounterValueType(type))
        return "REG_COUNTER";
    STR text;
    text.Format("%lu", type);
    return text;
}

STR RegValueDataText(DWORD type, const BYTE* data, DWORD length)
{
    if (!data || length == 0)
        return ARESSTR(IDS_DEFAULT_VALUE_NAME);
    if (IsStringValueType(type)) {
        const char* text = reinterpret_cast<const char*>(data);
        // The stored bytes need not end in a zero, so the search for one stops at length.
        const int textLength = static_cast<int>(strnlen(text, length));
        if (textLength <= DATA_TEXT_LIMIT)
            return Quoted(STR(CString(text, textLength)));
        // A double-byte character is not split at the cut.
        int cut = 0;
        // The cut moves by whole characters: a lead byte at offset 59 takes its second byte along,
        // so 61 bytes are shown. Reading text[cut] stays within the data because the text is
        // longer than the limit here.
        while (cut < DATA_TEXT_LIMIT)
            cut += IsDBCSLeadByte(BYTE(text[cut])) && cut + 1 < textLength ? 2 : 1;
        return Quoted(STR(CString(text, cut)) + "...");
    }
    static const char DIGITS[] = "0123456789ABCDEF";
    std::string shown;
    DWORD count = 0;
    // Each byte adds three characters, so 20 bytes fill the 60, and a 21st is left out and shown
    // as "...".
    for (; count < length && shown.size() < size_t(DATA_TEXT_LIMIT); ++count) {
        shown += DIGITS[data[count] >> 4];
        shown += DIGITS[data[count] & 0x0F];
        shown += ' ';
    }
    if (count < length)
        shown += "...";
    return STR(shown.c_str());
}

STR RegValueDataText(const REGHIERVAL& value)
{
    return RegValueDataText(value.GetDataType(), value.GetData(), value.GetDataLength());
}

STR FormatVersionWords(DWORD ms, DWORD ls)
{
    STR text;
    text.Format("%u.%u", HIWORD(ms), LOWORD(ms));
    STR tail;
    // An ls of 0x0A280000 has the words 2600 and 0 and gives ".2600"; 0x00000003 gives ".0.3",
    // where the zero high word is written to keep the low word in its place.
    if (LOWORD(ls) != 0)
        tail.Format(".%u.%u", HIWORD(ls), LOWORD(ls));
    else if (HIWORD(ls) != 0)
        tail.Format(".%u", HIWORD(ls));
    return text + tail;
}

STR VersionText(const VERSTRINGS& version)
{
    // Reading the strings (Properties) changes the state, not the words.
    if (version.ms == 0xFFFFFFFF)
        return STR();
    return FormatVersionWords(version.ms, version.ls);
}

STR KeyPathDisplayText(LPCSTR keyPath)
{
    STRARRAY parts;
    parts.SplitPath(keyPath);
    STR text;
    for (unsigned i = 0; i < parts.size(); ++i)
        text += "\\" + *parts.GetAt(i);
    return text;
}
