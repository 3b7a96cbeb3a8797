#include "instlib/rulesupdate.h"

#include "foundation/impwrappers.h"
#include "foundation/iwsfile.h"
#include "foundation/linereader.h"
#include "foundation/profstr.h"
#include "foundation/resids.h"

#include <mbstring.h>
#include <memory>

const char RULES_FILE_NAME[] = "Rules.ini";

namespace {

const char DEFAULT_VERSION[] = "1.01";
const char INSTALLATION_SECTION[] = "Installation";
const char VERSION_PREFIX[] = "Version=";
const int VERSION_PREFIX_LENGTH = 8;

bool SortsBefore(LPCSTR a, LPCSTR b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) < 0;
}

bool EqualNoCase(LPCSTR a, LPCSTR b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

bool StartsWithNoCase(LPCSTR text, LPCSTR prefix, int length)
{
    return _mbsnbicmp(reinterpret_cast<const unsigned char*>(text), reinterpret_cast<const unsigned char*>(prefix),
                      length) == 0;
}

bool IsHeaderLine(const STR& line)
{
    return !line.IsEmpty() && line[0] == '[';
}

bool IsKeyLine(const STR& line)
{
    return StartsWithNoCase(line, "Key", 3);
}

// Whether line is "key=..." with the key spelled in any case.
bool IsLineOfKey(const STR& line, LPCSTR key)
{
    const int length = lstrlenA(key);
    return line.GetLength() > length && StartsWithNoCase(line, key, length) && line[length] == '=';
}

} // namespace

INSTALLEDRULES::INSTALLEDRULES(LPCSTR mainDir, LPCSTR target) : m_path(mainDir), m_target(target)
{
    m_path.AppendPathPart(RULES_FILE_NAME);
    IWSFILE file(m_path, false, REPORT_SILENT);
    if (!file.CheckExists(nullptr, REPORT_SILENT))
        return;
    const PROFSTR recorded(INSTALLATION_SECTION, "Version", DEFAULT_VERSION, m_path);
    if (!SortsBefore(recorded, target))
        return;
    m_applies = ReadLines(file);
}

// Every line up to the end of the file; a read error or a NUL in the text
// stops the reading short and fails it.
bool INSTALLEDRULES::ReadLines(IWSFILE& file)
{
    if (!file.OpenForRead(nullptr, REPORT_SILENT))
        return false;
    LINEREADER reader(file, LINEREADER::ENCODING_DETECT);
    STR line;
    bool moreLines = true;
    while (moreLines && reader.ReadLine(line, moreLines))
        Add(line);
    return moreLines;
}

int INSTALLEDRULES::FindHeader(LPCSTR section) const
{
    STR header;
    header.Format("[%s]", section);
    return Find(header);
}

int INSTALLEDRULES::SectionEnd(int header) const
{
    int index = header + 1;
    while (index < static_cast<int>(size()) && !IsHeaderLine(*GetAt(index)))
        ++index;
    return index;
}

void INSTALLEDRULES::AppendSection(LPCSTR section, LPCSTR line)
{
    STR header;
    header.Format("[%s]", section);
    Add(header);
    Add(STR(line));
}

void INSTALLEDRULES::InsertLine(int index, LPCSTR text)
{
    InsertAt(std::make_unique<STR>(text), static_cast<unsigned>(index));
}

void INSTALLEDRULES::ReplaceLine(int index, LPCSTR text)
{
    *GetAt(static_cast<unsigned>(index)) = text;
}

void INSTALLEDRULES::AddEntry(LPCSTR section, LPCSTR entry, LPCSTR oldEntry)
{
    const int header = FindHeader(section);
    if (header < 0) {
        AppendSection(section, entry);
        return;
    }
    int insertAt = header + 1;
    const int end = SectionEnd(header);
    for (int index = header + 1; index < end; ++index) {
        const STR& line = *GetAt(static_cast<unsigned>(index));
        if (oldEntry && EqualNoCase(line, oldEntry)) {
            ReplaceLine(index, entry);
            return;
        }
        if (EqualNoCase(line, entry))
            return;
        if (IsKeyLine(line))
            insertAt = index + 1;
    }
    InsertLine(insertAt, entry);
}

void INSTALLEDRULES::AddEntries(LPCSTR section, std::initializer_list<LPCSTR> entries)
{
    for (LPCSTR entry : entries)
        AddEntry(section, entry);
}

void INSTALLEDRULES::MergeValue(LPCSTR section, LPCSTR key, LPCSTR value)
{
    STR merged;
    merged.Format("%s=%s", key, value);
    const int header = FindHeader(section);
    if (header < 0) {
        AppendSection(section, merged);
        return;
    }
    const int end = SectionEnd(header);
    for (int index = header + 1; index < end; ++index) {
        const STR& line = *GetAt(static_cast<unsigned>(index));
        if (!IsLineOfKey(line, key))
            continue;
        const STR oldValue(line, lstrlenA(key) + 1, -1);
        if (!oldValue.IsEmpty())
            merged.Format("%s=%s,%s", key, static_cast<LPCSTR>(oldValue), value);
        ReplaceLine(index, merged);
        return;
    }
    InsertLine(header + 1, merged);
}

// The version rewritten is the one the updater read: the "Version" line of
// [Installation]. A "Version=" line of any other section is the user's and
// stays. A file without that line keeps none, so every step applies again.
void INSTALLEDRULES::RecordVersion()
{
    const int header = FindHeader(INSTALLATION_SECTION);
    if (header < 0)
        return;
    const int end = SectionEnd(header);
    for (int index = header + 1; index < end; ++index) {
        if (StartsWithNoCase(*GetAt(static_cast<unsigned>(index)), VERSION_PREFIX, VERSION_PREFIX_LENGTH)) {
            ReplaceLine(index, STR(VERSION_PREFIX) + m_target);
            return;
        }
    }
}

// The whole text is made in memory and written in one piece to a temporary
// file, which replaces the rules file only when complete. A failure is shown
// under the rules file's name.
bool INSTALLEDRULES::Save()
{
    if (!m_applies)
        return false;
    RecordVersion();
    STR text;
    for (unsigned index = 0; index < size(); ++index)
        text += *GetAt(index) + "\r\n";
    return SaveFileReplacing(nullptr, m_path, static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()),
                             REPORT_SHOW);
}
