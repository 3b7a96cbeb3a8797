/*
 * Holds the parts of the INI model that copy, search, compare, reduce and convert a file's
 * sections. Names are matched against the lists of the shared INIFILERULES object, and without
 * that object no file counts as a text or INI file. Most operations treat the nameless initial
 * section first and then walk the named sections, pairing them with another file's by name. Lists
 * are owned by the file, so removed lines and sections are deleted with them.
 */
#include "foundation/inifile.h"

#include "foundation/filemask.h"
#include "foundation/foldervars.h"
#include "foundation/inirules.h"
#include "foundation/msgbox.h"
#include "foundation/resids.h"

#include <memory>
#include <utility>

namespace {

// The "Text Files" list, empty without rules.
const STRARRAY& TextFilesList()
{
    // Static, because the function returns a reference that must outlive the call.
    static const STRARRAY none;
    INIFILERULES* rules = GetIniFileRules();
    return rules ? rules->GetTextFilesList() : none;
}

bool IsTextFileName(LPCSTR path)
{
    return NameMatchesAny(GetFileNamePart(path), TextFilesList());
}

// The kind of INI rule of key, INIRULE_NONE without rules.
int KeyRuleKind(const INIFILE& file, LPCSTR section, const KEY& key)
{
    INIFILERULES* rules = GetIniFileRules();
    return rules ? rules->GetIniKeyRule(file, section, key, nullptr) : INIRULE_NONE;
}

} // namespace

INIFILE::INIFILE(LPCSTR fileName) : BASEINIOBJ(fileName), m_initialSection(this)
{
    m_textMode = IsTextFileName(GetName());
}

// other must be a different object, since Clear would empty the source before it is copied. An
// object that is no INIFILE gives only its name and changed flag.
void INIFILE::CopyFrom(const BASEOBJ& other)
{
    BASEINIOBJ::CopyFrom(other);
    const INIFILE* file = dynamic_cast<const INIFILE*>(&other);
    if (!file)
        return;
    Clear();
    m_textMode = file->m_textMode;
    m_initialSection.CopyFrom(file->m_initialSection);
    for (SECIT it(file->m_sections); it.More(); it.Next()) {
        std::unique_ptr<SECTION> copy(static_cast<SECTION*>(it.Section()->Clone()));
        // Points the copy at this file, so that a later change in it marks this file and not the
        // source.
        copy->SetFile(this);
        m_sections.Append(std::move(copy));
    }
}

// The initial section is a member, so it is emptied and not deleted. Name and text mode stay.
void INIFILE::Clear()
{
    m_sections.RemoveAll(DELETE_IF_OWNED);
    m_initialSection.GetLines().RemoveAll(DELETE_IF_OWNED);
    m_initialSection.GetLeadingLines().RemoveAll(DELETE_IF_OWNED);
}

// On false the caller still owns section, though its file pointer is already set.
bool INIFILE::AddSection(SECTION* section)
{
    section->SetFile(this);
    return m_sections.AddLine(section);
}

SECTION* INIFILE::FindSection(LPCSTR name, bool report) const
{
    SECTION* section = m_sections.FindSection(name);
    if (!section && report)
        WarningBoxRes(nullptr, IDS_INI_SECTION_MISSING, GetName(), name);
    return section;
}

INILINE* INIFILE::FindKey(const SECTMMBR& line) const
{
    const SECTION* home = line.GetSection();
    const SECTION* section = nullptr;
    // The initial section has no name to search by, so it is paired directly; a line without a
    // section is looked up there too.
    if (!home || dynamic_cast<const INITSEC*>(home))
        section = &m_initialSection;
    else
        section = FindSection(home->GetName(), false);
    return section ? section->GetLines().FindLine(line, false, false) : nullptr;
}

namespace {

// Every key of section is in other with the same name and value.
bool KeysPresentIn(const SECTION& section, const SECTION& other)
{
    for (KEYIT it(section.GetLines()); it.More(); it.Next()) {
        if (!other.GetLines().FindLine(*it.Key(), true, false))
            return false;
    }
    return true;
}

} // namespace

// The direction matters: this file is the smaller side. With x=1 here and x=1, y=2 in the same
// section of other the result is true; the other way round it is false.
bool INIFILE::Contains(const INIFILE& other) const
{
    if (!KeysPresentIn(m_initialSection, other.m_initialSection))
        return false;
    for (SECIT it(m_sections); it.More(); it.Next()) {
        const SECTION* match = other.FindSection(it.Section()->GetName(), false);
        // Even a section without keys needs its namesake in other.
        if (!match || !KeysPresentIn(*it.Section(), *match))
            return false;
    }
    return true;
}

bool INIFILE::RemoveLinesPresentIn(const INIFILE& other)
{
    if (m_textMode || IsTextFileName(GetName()))
        return false;
    RemoveLinesFrom(m_initialSection, other.m_initialSection);
    // Runs from the end because RemoveAt moves later sections down, which would make a forward
    // walk skip one.
    for (int index = static_cast<int>(m_sections.size()) - 1; index >= 0; --index) {
        SECTION* section = m_sections.GetSection(static_cast<unsigned>(index));
        const SECTION* match = other.FindSection(section->GetName(), false);
        if (match)
            RemoveLinesFrom(*section, *match);
        // Also drops sections that were empty before; leading comments do not count as content and
        // go with the section.
        if (section->IsEmpty())
            m_sections.RemoveAt(index, DELETE_IF_OWNED);
    }
    return !m_sections.empty() || !m_initialSection.IsEmpty();
}

// A numbered related key (kind 4) matches by the related rule, any other line
// by name and value.
void INIFILE::RemoveLinesFrom(SECTION& section, const SECTION& other)
{
    DLINES& lines = section.GetLines();
    for (int index = static_cast<int>(lines.size()) - 1; index >= 0; --index) {
        const INILINE* line = lines.GetLine(static_cast<unsigned>(index));
        const KEY* key = dynamic_cast<const KEY*>(line);
        const bool related = key && KeyRuleKind(*this, section.GetName(), *key) == INIRULE_RELATED;
        if (other.GetLines().FindLine(*line, true, related))
            lines.RemoveAt(index, DELETE_IF_OWNED);
    }
}

void INIFILE::ConvertPathValues(bool toVariables, INIVALUECONVERTER converter, bool flag)
{
    ConvertLines(m_initialSection.GetLines(), toVariables, converter, flag);
    for (SECIT it(m_sections); it.More(); it.Next())
        ConvertLines(it.Section()->GetLines(), toVariables, converter, flag);
}

void INIFILE::ConvertLines(DLINES& lines, bool toVariables, INIVALUECONVERTER converter, bool flag)
{
    // KEYIT passes over comments, so only keys and text lines are converted.
    for (KEYIT it(lines); it.More(); it.Next()) {
        KEY* key = it.Key();
        const STR value = key->GetValue();
        std::unique_ptr<STR> converted;
        // toVariables wins over converter, which is then ignored. A null result from a conversion
        // leaves the value alone.
        if (toVariables)
            converted = PathToVariableForm(value);
        else if (converter)
            converted = converter(value, flag);
        else
            converted = ExpandVariableForm(value, !m_textMode, flag);
        // SetValue takes only a text that differs more than in case.
        if (converted)
            key->SetValue(*converted, nullptr, false);
    }
}

bool INIFILE::NameMatchesList(LPCSTR list) const
{
    return NameMatchesAny(GetFileNamePart(GetName()), TOKENLIST(list, " ,\t"));
}

bool INIFILE::IsIniFileName(LPCSTR path)
{
    INIFILERULES* rules = GetIniFileRules();
    if (!rules)
        return false;
    const STR name = GetFileNamePart(path);
    // A name on both lists is not an INI file: the exclude list wins.
    return NameMatchesAny(name, rules->GetIncludeIniList()) && !NameMatchesAny(name, rules->GetExcludeIniList());
}

STR GetFileNamePart(LPCSTR path)
{
    const STR text(path);
    // ReverseFind gives -1 without a backslash, so Mid(0) keeps the whole text. In "C:\WIN\A.INI"
    // the last one is at 6 and Mid(7) gives "A.INI".
    return text.Mid(text.ReverseFind('\\') + 1);
}

bool NameMatchesAny(LPCSTR name, const STRARRAY& patterns)
{
    for (STRARRAYITER it(patterns); it.More(); it.Next()) {
        if (MatchNameWithExtension(*it.Current(), name))
            return true;
    }
    return false;
}

bool IsLineCapturedFile(LPCSTR path, DWORD size)
{
    // The limit itself still passes: 250000 bytes qualify, 250001 do not, whatever the name.
    return size <= MAX_LINE_CAPTURED_SIZE && (IsTextFileName(path) || INIFILE::IsIniFileName(path));
}
