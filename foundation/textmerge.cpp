#include "foundation/textmerge.h"

#include "foundation/inifile.h"
#include "foundation/inirules.h"
#include "foundation/linediff.h"
#include "foundation/mergecommand.h"
#include "foundation/yielder.h"

#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::string> LineTexts(const SECTION* section)
{
    std::vector<std::string> texts;
    if (!section)
        return texts;
    texts.reserve(section->GetLines().size());
    for (LINEIT it(section->GetLines()); it.More(); it.Next())
        texts.push_back(static_cast<LPCSTR>(it.Line()->GetText()));
    return texts;
}

bool StartsWithNoCase(const std::string& text, const std::string& start)
{
    return text.size() >= start.size() && _strnicmp(text.c_str(), start.c_str(), start.size()) == 0;
}

bool ContainsNoCase(const std::string& text, const std::string& part)
{
    auto equalNoCase = [](char a, char b) {
        return tolower(static_cast<unsigned char>(a)) == tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), part.begin(), part.end(), equalNoCase) != text.end();
}

// PATH lines keep their folders apart with ";".
bool IsPathLine(const std::string& line)
{
    return StartsWithNoCase(line, "PATH") || StartsWithNoCase(line, "SET PATH");
}

// The target line after an addition is joined to it: after the rest of the
// line when appending, right after the argument when prepending, with a ";"
// between the two parts of a PATH line when neither has one there.
std::string JoinAddition(bool append, const std::string& argument, const std::string& target,
                         const std::string& addition)
{
    const std::string rest = target.substr(std::min(argument.size(), target.size()));
    const std::string first = argument + (append ? rest : addition);
    const std::string second = append ? addition : rest;
    const bool separate =
        IsPathLine(target) && !second.empty() && second[0] != ';' && (first.empty() || first.back() != ';');
    return first + (separate ? ";" : "") + second;
}

void AddRecordLine(SECTION& record, LPCSTR text)
{
    std::unique_ptr<TEXTLINE> line(new TEXTLINE(text));
    if (record.AddLine(line.get()))
        line.release();
}

// Turns the older lines into the newer ones through merge commands: the
// lines both keep are those of a longest common subsequence; between two
// kept lines, older lines paired with newer ones are replaced, the rest
// deleted or inserted.
class TEXTCOLLECTOR {
public:
    TEXTCOLLECTOR(SECTION& record, std::vector<std::string> older, std::vector<std::string> newer)
        : m_record(record), m_older(std::move(older)), m_newer(std::move(newer))
    { }

    bool Collect(BASEYIELDER* yielder);

private:
    void Line(const std::string& text)
    {
        EnsureMergeTextHeader(m_record);
        AddRecordLine(m_record, text.c_str());
    }
    void Command(int code, const std::string& argument)
    {
        Line(static_cast<LPCSTR>(FormatMergeCommand(code, argument.c_str())));
    }
    void PassOver(size_t olderIndex)
    {
        if (!m_older[olderIndex].empty())
            m_anchor = m_older[olderIndex];
    }
    void Insert(size_t from, size_t to, bool atEnd);
    void Delete(size_t olderIndex);
    void Replace(size_t olderIndex, size_t newerIndex);
    bool ReplaceByAddition(size_t olderIndex, size_t newerIndex);
    bool AddByPrefix(size_t olderIndex, size_t newerIndex, size_t prefix);
    bool StartsAnEarlierLine(size_t olderIndex, size_t newerIndex, const std::string& prefix) const;

    SECTION& m_record;
    const std::vector<std::string> m_older;
    const std::vector<std::string> m_newer;
    std::string m_anchor; // empty: none
    bool m_commonTail = false;
};

bool TEXTCOLLECTOR::Collect(BASEYIELDER* yielder)
{
    const size_t olderCount = m_older.size();
    const size_t newerCount = m_newer.size();
    size_t head = 0;
    while (head < olderCount && head < newerCount && m_older[head] == m_newer[head])
        PassOver(head++);
    size_t tail = 0;
    while (tail < olderCount - head && tail < newerCount - head
           && m_older[olderCount - 1 - tail] == m_newer[newerCount - 1 - tail])
        ++tail;
    m_commonTail = tail > 0;
    const size_t olderEnd = olderCount - tail;
    const size_t newerEnd = newerCount - tail;

    std::vector<int> olderIds, newerIds;
    NumberLines(m_older, m_newer, olderIds, newerIds);
    std::vector<char> olderKept, newerKept;
    if (!MatchLines(std::vector<int>(olderIds.begin() + head, olderIds.begin() + olderEnd),
                    std::vector<int>(newerIds.begin() + head, newerIds.begin() + newerEnd), olderKept, newerKept,
                    yielder))
        return false;

    size_t i = head; // over the newer lines
    size_t j = head; // over the older lines
    unsigned steps = 0;
    while (i < newerEnd || j < olderEnd) {
        if ((++steps & 1023) == 0 && yielder && !yielder->Continue())
            return false;
        if (i < newerEnd && j < olderEnd && newerKept[i - head] && olderKept[j - head]) {
            PassOver(j);
            ++i;
            ++j;
            continue;
        }
        size_t newerStop = i;
        while (newerStop < newerEnd && !newerKept[newerStop - head])
            ++newerStop;
        size_t olderStop = j;
        while (olderStop < olderEnd && !olderKept[olderStop - head])
            ++olderStop;
        const size_t pairs = std::min(newerStop - i, olderStop - j);
        for (size_t k = 0; k < pairs; ++k)
            Replace(j + k, i + k);
        for (size_t k = j + pairs; k < olderStop; ++k)
            Delete(k);
        if (i + pairs < newerStop)
            Insert(i + pairs, newerStop, olderStop == olderEnd);
        i = newerStop;
        j = olderStop;
    }
    return true;
}

// A run of newer lines: at the end of the section, after the last line both
// keep, or (with neither) where the previous command left off.
void TEXTCOLLECTOR::Insert(size_t from, size_t to, bool olderUsedUp)
{
    if (olderUsedUp && !m_commonTail)
        Command(MERGE_APPEND_TO_SECTION, "");
    else if (!m_anchor.empty())
        Command(MERGE_IF_POSSIBLE_APPEND_AFTER_LINE, m_anchor);
    for (size_t k = from; k < to; ++k)
        Line(m_newer[k]);
}

void TEXTCOLLECTOR::Delete(size_t olderIndex)
{
    Command(MERGE_DELETE_LINE, m_older[olderIndex]);
    m_anchor.clear();
}

void TEXTCOLLECTOR::Replace(size_t olderIndex, size_t newerIndex)
{
    if (!ReplaceByAddition(olderIndex, newerIndex)) {
        Command(MERGE_IF_POSSIBLE_REPLACE_LINE, m_older[olderIndex]);
        Line(m_newer[newerIndex]);
    }
    m_anchor.clear();
}

// A newer line that is the older one with text inserted becomes "Append to
// line" (inserted at the end) or "Prepend to line", the common beginning as
// argument, so that a PC whose line differs after it still gets the
// addition. The beginning is cut back after its last ";" or "=" when the
// whole of it does not serve (a PATH line takes its additions between
// folders). Only where applying the command to the older line gives the
// newer one, and no earlier line could take the addition instead.
bool TEXTCOLLECTOR::ReplaceByAddition(size_t olderIndex, size_t newerIndex)
{
    const std::string& older = m_older[olderIndex];
    const std::string& newer = m_newer[newerIndex];
    if (newer.size() <= older.size())
        return false;
    size_t common = 0;
    while (common < older.size() && older[common] == newer[common])
        ++common;
    if (common == 0)
        return false;
    if (AddByPrefix(olderIndex, newerIndex, common))
        return true;
    const size_t cut = older.find_last_of(";=", common - 1);
    return cut != std::string::npos && cut + 1 < common && AddByPrefix(olderIndex, newerIndex, cut + 1);
}

bool TEXTCOLLECTOR::AddByPrefix(size_t olderIndex, size_t newerIndex, size_t prefix)
{
    const std::string& older = m_older[olderIndex];
    const std::string& newer = m_newer[newerIndex];
    size_t suffix = 0;
    while (suffix < older.size() - prefix && older[older.size() - 1 - suffix] == newer[newer.size() - 1 - suffix])
        ++suffix;
    if (prefix + suffix != older.size())
        return false;
    const std::string argument = older.substr(0, prefix);
    const std::string addition = newer.substr(prefix, newer.size() - older.size());
    const bool append = suffix == 0;
    if (ContainsNoCase(older, addition) || JoinAddition(append, argument, older, addition) != newer)
        return false;
    if (StartsAnEarlierLine(olderIndex, newerIndex, argument))
        return false;
    Command(append ? MERGE_APPEND_TO_LINE : MERGE_PREPEND_TO_LINE, argument);
    Line(argument + addition);
    return true;
}

bool TEXTCOLLECTOR::StartsAnEarlierLine(size_t olderIndex, size_t newerIndex, const std::string& prefix) const
{
    for (size_t k = 0; k < olderIndex; ++k) {
        if (StartsWithNoCase(m_older[k], prefix))
            return true;
    }
    for (size_t k = 0; k < newerIndex; ++k) {
        if (StartsWithNoCase(m_newer[k], prefix))
            return true;
    }
    return false;
}

// Applies a text record to a section's lines, held here in a plain list
// while the commands move through them.
class TEXTMERGER {
public:
    explicit TEXTMERGER(SECTION& target);
    ~TEXTMERGER();
    TEXTMERGER(const TEXTMERGER&) = delete;
    TEXTMERGER& operator=(const TEXTMERGER&) = delete;

    void Merge(const SECTION& record);

private:
    void Run(int code, const STR& argument, bool exact);
    void Join(const std::string& text, int command);
    void Flush();
    // The first line that matches; with unprotected, lines that the rules
    // protect are passed over. -1 when none.
    long FindLine(const std::string& argument, bool exact, bool unprotected) const;
    bool IsProtected(const INILINE& line) const;
    bool RunStandsInLines() const;
    void Erase(size_t index);
    std::string TextAt(size_t index) const { return static_cast<LPCSTR>(m_lines[index]->GetText()); }

    SECTION& m_target;
    std::vector<std::unique_ptr<INILINE>> m_lines;
    std::vector<std::string> m_pending;
    size_t m_position = 0;
    bool m_active = true;
    bool m_skipNext = false;
    int m_joinCommand = MERGE_NONE; // 7 to 10 waiting for their line
    std::string m_joinArgument;
    long m_joinAt = -1;
};

TEXTMERGER::TEXTMERGER(SECTION& target) : m_target(target)
{
    DLINES& lines = target.GetLines();
    m_lines.reserve(lines.size());
    for (LINEIT it(lines); it.More(); it.Next())
        m_lines.emplace_back(it.Line());
    lines.RemoveAll(KEEP_ELEMENTS);
}

// The lines go back into the section, numbered in their new order.
TEXTMERGER::~TEXTMERGER()
{
    for (std::unique_ptr<INILINE>& line : m_lines) {
        if (m_target.AddLine(line.get()))
            line.release();
    }
}

void TEXTMERGER::Merge(const SECTION& record)
{
    for (LINEIT it(record.GetLines()); it.More(); it.Next()) {
        const std::string text = static_cast<LPCSTR>(it.Line()->GetText());
        STR argument;
        bool exact = true;
        const int code = ParseMergeCommand(text.c_str(), argument, exact);
        if (code != MERGE_NONE) {
            Flush();
            Run(code, argument, exact);
            continue;
        }
        if (m_skipNext) {
            m_skipNext = false;
            continue;
        }
        const int joinCommand = m_joinCommand;
        m_joinCommand = MERGE_NONE;
        if (joinCommand != MERGE_NONE && m_joinAt >= 0 && StartsWithNoCase(text, m_joinArgument)) {
            Join(text, joinCommand);
            continue;
        }
        if (m_active)
            m_pending.push_back(text);
    }
    Flush();
}

void TEXTMERGER::Run(int code, const STR& argument, bool exact)
{
    const std::string text = static_cast<LPCSTR>(argument);
    m_active = true;
    m_skipNext = false;
    m_joinCommand = MERGE_NONE;
    long found = -1;
    switch (code) {
    case MERGE_PREPEND_TO_SECTION:
        m_position = 0;
        break;
    case MERGE_APPEND_TO_SECTION:
        m_position = m_lines.size();
        break;
    case MERGE_IF_POSSIBLE_APPEND_AFTER_LINE:
    case MERGE_APPEND_AFTER_LINE:
        found = FindLine(text, exact, false);
        if (found >= 0)
            m_position = static_cast<size_t>(found) + 1;
        else if (code == MERGE_IF_POSSIBLE_APPEND_AFTER_LINE)
            m_position = m_lines.size();
        else
            m_active = false;
        break;
    case MERGE_DELETE_LINE:
        found = FindLine(text, exact, true);
        if (found >= 0) {
            Erase(static_cast<size_t>(found));
            if (m_position > static_cast<size_t>(found))
                --m_position;
        }
        break;
    case MERGE_REPLACE_LINE:
    case MERGE_IF_POSSIBLE_REPLACE_LINE:
        found = FindLine(text, exact, true);
        if (found >= 0) {
            Erase(static_cast<size_t>(found));
            m_position = static_cast<size_t>(found);
        } else if (code == MERGE_REPLACE_LINE) {
            m_skipNext = true;
        }
        break;
    case MERGE_APPEND_TO_LINE:
    case MERGE_PREPEND_TO_LINE:
    case MERGE_IF_POSSIBLE_APPEND_TO_LINE:
    case MERGE_IF_POSSIBLE_PREPEND_TO_LINE:
        m_joinCommand = code;
        m_joinArgument = text;
        m_joinAt = FindLine(text, false, false);
        if (m_joinAt >= 0)
            m_position = static_cast<size_t>(m_joinAt);
        else if (code == MERGE_APPEND_TO_LINE || code == MERGE_PREPEND_TO_LINE)
            m_skipNext = true;
        break;
    default: // "Merge text" heads the record and moves nothing
        break;
    }
}

// The record line's text after the argument joins the target line, unless
// the target line holds it already.
void TEXTMERGER::Join(const std::string& text, int command)
{
    const size_t at = static_cast<size_t>(m_joinAt);
    const std::string target = TextAt(at);
    const std::string addition = text.substr(m_joinArgument.size());
    const bool append = command == MERGE_APPEND_TO_LINE || command == MERGE_IF_POSSIBLE_APPEND_TO_LINE;
    KEY* line = dynamic_cast<KEY*>(m_lines[at].get());
    if (line && !ContainsNoCase(target, addition)) {
        line->SetValue(JoinAddition(append, m_joinArgument, target, addition).c_str(), nullptr, false);
        m_target.SetChanged(true);
    }
    m_position = at + 1;
}

// The pending lines go in at the position, unless the same run of lines
// stands in the section already (the record was applied before).
void TEXTMERGER::Flush()
{
    if (m_pending.empty())
        return;
    if (!RunStandsInLines()) {
        m_position = std::min(m_position, m_lines.size());
        std::vector<std::unique_ptr<INILINE>> added;
        for (const std::string& text : m_pending)
            added.emplace_back(new TEXTLINE(text.c_str()));
        m_lines.insert(m_lines.begin() + static_cast<long>(m_position), std::make_move_iterator(added.begin()),
                       std::make_move_iterator(added.end()));
        m_position += m_pending.size();
        m_target.SetChanged(true);
    }
    m_pending.clear();
}

bool TEXTMERGER::RunStandsInLines() const
{
    const size_t count = m_pending.size();
    for (size_t start = 0; start + count <= m_lines.size(); ++start) {
        size_t k = 0;
        while (k < count && _stricmp(TextAt(start + k).c_str(), m_pending[k].c_str()) == 0)
            ++k;
        if (k == count)
            return true;
    }
    return false;
}

long TEXTMERGER::FindLine(const std::string& argument, bool exact, bool unprotected) const
{
    for (size_t index = 0; index < m_lines.size(); ++index) {
        if (!MergeLineMatches(TextAt(index).c_str(), argument.c_str(), exact))
            continue;
        if (unprotected && IsProtected(*m_lines[index]))
            continue;
        return static_cast<long>(index);
    }
    return -1;
}

bool TEXTMERGER::IsProtected(const INILINE& line) const
{
    INIFILERULES* rules = GetIniFileRules();
    const KEY* key = dynamic_cast<const KEY*>(&line);
    const INIFILE* file = m_target.GetFile();
    return rules && key && file && rules->GetIniKeyRule(*file, m_target.GetName(), *key, nullptr) == INIRULE_PROTECTED;
}

void TEXTMERGER::Erase(size_t index)
{
    m_lines.erase(m_lines.begin() + static_cast<long>(index));
    m_target.SetChanged(true);
}

} // namespace

void EnsureMergeTextHeader(SECTION& record)
{
    if (record.IsEmpty())
        AddRecordLine(record, FormatMergeCommand(MERGE_TEXT, nullptr));
}

bool CollectTextSection(SECTION& record, const SECTION& newer, const SECTION* older, BASEYIELDER* yielder,
                        bool& changed)
{
    const size_t before = record.GetLines().size();
    if (!older) {
        EnsureMergeTextHeader(record);
        AddRecordLine(record, FormatMergeCommand(MERGE_APPEND_TO_SECTION, nullptr));
        for (LINEIT it(newer.GetLines()); it.More(); it.Next())
            AddRecordLine(record, it.Line()->GetText());
    } else {
        TEXTCOLLECTOR collector(record, LineTexts(older), LineTexts(&newer));
        if (!collector.Collect(yielder))
            return false;
    }
    if (record.GetLines().size() != before)
        changed = true;
    return true;
}

void MergeTextSection(const SECTION& record, SECTION& target)
{
    TEXTMERGER merger(target);
    merger.Merge(record);
}
