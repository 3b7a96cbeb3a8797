/*
 * Implements the line objects an INI file is built from and the lists that hold them. A section
 * owns its body lines and the comments standing before its header, and writes them back in that
 * order. Changes travel upwards: a key marks its section, the section marks its file. Copying goes
 * down the class chain, each level taking over its own fields when the source has them. Searches
 * compare names and values without regard to case, and the merge code builds on them.
 */
#include "foundation/inifile.h"

#include "foundation/pathtext.h"

#include <cctype>
#include <memory>
#include <utility>

const char* const TOPTEXTSEC::NAME = "Imagewright Initial Section";

void BASEINIOBJ::CopyFrom(const BASEOBJ& other)
{
    LEITEM::CopyFrom(other);
    const BASEINIOBJ* object = dynamic_cast<const BASEINIOBJ*>(&other);
    if (object)
        m_changed = object->m_changed;
}

void INILINE::CopyFrom(const BASEOBJ& other)
{
    BASEINIOBJ::CopyFrom(other);
    const INILINE* line = dynamic_cast<const INILINE*>(&other);
    if (!line)
        return;
    m_lineIndex = line->m_lineIndex;
    m_valid = line->m_valid;
}

int INILINE::Compare(const BASEOBJ& other) const
{
    const INILINE* line = dynamic_cast<const INILINE*>(&other);
    return line ? CompareBy(*line, false) : BASEINIOBJ::Compare(other);
}

int INILINE::CompareBy(const INILINE& other, bool byName) const
{
    if (byName)
        return CString(GetName()).CompareNoCase(other.GetName());
    // Without byName the order is that of the file, so sorting by Compare restores the line
    // sequence.
    if (m_lineIndex == other.m_lineIndex)
        return 0;
    return m_lineIndex < other.m_lineIndex ? -1 : 1;
}

bool INILINE::WriteTo(HWND owner, DATASOURCE& sink) const
{
    // GetText holds no line end, so CR LF is added here for each line, the last one included.
    const STR text = GetText() + "\r\n";
    return sink.Write(owner, static_cast<LPCSTR>(text), static_cast<DWORD>(text.GetLength()), REPORT_DEFAULT);
}

int DLINES::GetNextIndex() const
{
    return empty() ? 0 : GetLine(static_cast<unsigned>(size()) - 1)->GetLineIndex() + 1;
}

bool DLINES::AddLine(INILINE* line)
{
    line->SetLineIndex(GetNextIndex());
    return Append(line);
}

namespace {

// Names equal after their trailing numbers are cut, values in the same folder.
bool IsRelatedLine(const INILINE& a, const INILINE& b)
{
    // "Group1" and "Group7" both reduce to "Group", so the values' folders decide whether the two
    // are related.
    if (SplitTrailingNumber(a.GetName()).CompareNoCase(SplitTrailingNumber(b.GetName())) != 0)
        return false;
    STR folderA;
    STR folderB;
    FolderOfPath(a.GetValue(), folderA);
    FolderOfPath(b.GetValue(), folderB);
    return folderA.CompareNoCase(folderB) == 0;
}

bool LinesMatch(const INILINE& candidate, const INILINE& line, bool byValue, bool related)
{
    if (candidate.GetLineType() != line.GetLineType())
        return false;
    if (related)
        return IsRelatedLine(candidate, line);
    if (candidate.CompareBy(line, true) != 0)
        return false;
    return !byValue || candidate.GetValue().CompareNoCase(line.GetValue()) == 0;
}

} // namespace

INILINE* DLINES::FindLine(const INILINE& line, bool byValue, bool related, int* passed) const
{
    // A related search passes over everything but keys and ignores byValue. When nothing matches,
    // passed receives the number of lines, which is no valid index.
    const unsigned count = static_cast<unsigned>(size());
    unsigned index = 0;
    for (; index < count; ++index) {
        INILINE* candidate = GetLine(index);
        if (related && candidate->GetLineType() != INILINE_KEY)
            continue;
        if (LinesMatch(*candidate, line, byValue, related))
            break;
    }
    if (passed)
        *passed = static_cast<int>(index);
    return index < count ? GetLine(index) : nullptr;
}

SECTION* SECTIONS::GetSection(unsigned index) const
{
    return static_cast<SECTION*>(GetAt(index));
}

SECTION* SECTIONS::FindSection(LPCSTR name) const
{
    for (SECIT it(*this); it.More(); it.Next()) {
        if (CString(it.Section()->GetName()).CompareNoCase(name) == 0)
            return it.Section();
    }
    return nullptr;
}

void SECTION::CopyFrom(const BASEOBJ& other)
{
    // The owning file is not copied, so a copied section goes on reporting changes to the file it
    // already belongs to.
    INILINE::CopyFrom(other);
    const SECTION* section = dynamic_cast<const SECTION*>(&other);
    if (!section)
        return;
    m_prefix = section->m_prefix;
    m_suffix = section->m_suffix;
    CopyLines(section->m_lines, m_lines);
    CopyLines(section->m_leadingLines, m_leadingLines);
}

// Clones keep their indexes and are re-parented to this section.
void SECTION::CopyLines(const DLINES& from, DLINES& to)
{
    // The target list is emptied first, so from and to must be different lists.
    to.RemoveAll(DELETE_IF_OWNED);
    for (LINEIT it(from); it.More(); it.Next()) {
        std::unique_ptr<INILINE> copy(static_cast<INILINE*>(it.Line()->Clone()));
        SECTMMBR* member = dynamic_cast<SECTMMBR*>(copy.get());
        if (member)
            member->SetSection(this);
        // Append is used because AddLine would number the clones anew and lose gaps in the
        // indexes.
        to.Append(std::move(copy));
    }
}

STR SECTION::GetText() const
{
    return m_prefix + "[" + GetName() + "]" + m_suffix;
}

void SECTION::SetChanged(bool changed)
{
    INILINE::SetChanged(changed);
    // Only true is passed on; clearing one section says nothing about the others in the file.
    if (changed && m_file)
        m_file->SetChanged(true);
}

bool SECTION::WriteTo(HWND owner, DATASOURCE& sink) const
{
    for (LINEIT it(m_leadingLines); it.More(); it.Next()) {
        if (!it.Line()->WriteTo(owner, sink))
            return false;
    }
    // The qualified call writes just the header line; a plain WriteTo would call this method
    // again.
    if (WritesHeader() && !INILINE::WriteTo(owner, sink))
        return false;
    for (LINEIT it(m_lines); it.More(); it.Next()) {
        if (!it.Line()->WriteTo(owner, sink))
            return false;
    }
    return true;
}

bool SECTION::AddLine(INILINE* line)
{
    SECTMMBR* member = dynamic_cast<SECTMMBR*>(line);
    // The section is set before the line is added, so a later SetChanged on the line can reach it.
    if (member)
        member->SetSection(this);
    return m_lines.AddLine(line);
}

void SECTMMBR::SetChanged(bool changed)
{
    INILINE::SetChanged(changed);
    if (changed && m_section)
        m_section->SetChanged(true);
}

void KEY::CopyFrom(const BASEOBJ& other)
{
    SECTMMBR::CopyFrom(other);
    const KEY* key = dynamic_cast<const KEY*>(&other);
    if (!key)
        return;
    m_value = key->m_value;
    m_prefix = key->m_prefix;
    m_comment = key->m_comment;
}

STR KEY::GetText() const
{
    // The comment carries its own ";". A line read as "  Name= x ;note" comes back as "
    // Name=x;note", since the reader trims the value.
    return m_prefix + GetName() + "=" + m_value + m_comment;
}

void KEY::SetValue(LPCSTR value, LPCSTR comment, bool setComment)
{
    // A null value means "leave the value", and a difference in case alone is no change. Setting
    // an empty value always counts as one.
    const bool changed = value && (m_value.IsEmpty() || m_value.CompareNoCase(value) != 0);
    if (changed) {
        m_value = value;
        SetChanged(true);
    }
    // The comment follows the value: it is replaced with a changed value, or alone when value is
    // null, but stays when the same value is set again.
    if (setComment && (changed || !value))
        m_comment = comment ? comment : "";
}

TEXTLINE::TEXTLINE(LPCSTR text)
{
    m_value = text ? text : "";
}

STR SplitTrailingNumber(LPCSTR name)
{
    STR base(name);
    int end = base.GetLength();
    // Cuts digits and "#" in any mix, so "Group12" and "Group#" both give "Group", and "12" gives
    // an empty name. The cast keeps isdigit defined for characters above 127.
    while (end > 0 && (isdigit(static_cast<unsigned char>(base[end - 1])) || base[end - 1] == '#'))
        --end;
    return base.Left(end);
}
