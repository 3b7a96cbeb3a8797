// The rule classes: parsing a rule line and matching it.
#include "packagefiles/rules.h"

#include "foundation/filemask.h"
#include "foundation/foldervars.h"
#include "foundation/pathtext.h"

#include <memory>

namespace {

// Decides whether names fit rules. Rule text is taken apart when a rule object is built, and
// paths, registry keys and INI names are then compared with the stored parts. INI rules sit in
// nested holders that look for a plain name before they try patterns, while folder and registry
// rules are single objects with their own match methods. The test made here steers all of them:
// which list an entry goes to, whether a folder rule has a mask, and how a registry key is
// compared.
bool HasWildcard(LPCSTR text)
{
    return strpbrk(text, "?*") != nullptr;
}

// WildcardCompare takes a "?" or "*" on either side as a wildcard; one in
// name must match as the letter "A" too, so it stands only for itself.
bool WildcardMatches(LPCSTR pattern, LPCSTR name)
{
    if (WildcardCompare(pattern, name) != 0)
        return false;
    if (!HasWildcard(name))
        return true;
    // WildcardCompare gives 0 for a match. Pattern "abc" and name "a*" pass the first compare
    // because the "*" in the name acts as a wildcard; the second one sees "aA" and fails.
    STR literal(name);
    literal.ReplaceChar('?', 'A');
    literal.ReplaceChar('*', 'A');
    return WildcardCompare(pattern, literal) == 0;
}

} // namespace

// This order keeps the holders' lists sorted, and it lets a bare BASERULEKEY serve as the search
// key for derived entries.
int BASERULEKEY::Compare(const BASEOBJ& other) const
{
    const BASERULEKEY* key = dynamic_cast<const BASERULEKEY*>(&other);
    return key ? m_name.CompareNoCase(key->m_name) : BASEOBJ::Compare(other);
}

BASERULEKEY* RULEKEYHOLDER::Find(LPCSTR name) const
{
    const BASERULEKEY key(name);
    BASERULEKEY* plain = m_plain.FindObject(&key, nullptr);
    if (plain)
        return plain;
    // The list is sorted by name, so when several patterns fit, the first in that order wins, not
    // the first in the rules file.
    for (IARRAYITER<BASERULEKEY> it(m_wildcards); it.More(); it.Next()) {
        if (MatchesPattern(it.Current()->GetName(), name))
            return it.Current();
    }
    return nullptr;
}

BASERULEKEY* RULEKEYHOLDER::FindOrAdd(BASERULEKEY* entry)
{
    // Owns entry from here on, so entry is deleted when an equal one exists. Callers must go on
    // with the returned pointer, not the one they passed.
    std::unique_ptr<BASERULEKEY> taken(entry);
    RULEKEYS& list = HasWildcard(entry->GetName()) ? m_wildcards : m_plain;
    BASERULEKEY* existing = list.FindObject(entry, nullptr);
    if (existing)
        return existing;
    return list.InsertSorted(std::move(taken)) == SORTED_INSERTED ? entry : nullptr;
}

bool RULEKEYHOLDER::MatchesPattern(LPCSTR pattern, LPCSTR name) const
{
    return WildcardMatches(pattern, name);
}

// Goes from exact to loose: the plain entry, then a related-keys rule with the same base name,
// then the wildcard entries through Find. The casts hold because FileRule puts only INIRULE
// objects into a section.
const INIRULE* SECTIONRULES::FindKey(LPCSTR key) const
{
    const BASERULEKEY probe(key);
    const BASERULEKEY* plain = GetPlain().FindObject(&probe, nullptr);
    if (!plain) {
        const STR base = SplitTrailingNumber(key);
        for (IARRAYITER<BASERULEKEY> it(GetPlain()); it.More() && !plain; it.Next()) {
            const INIRULE* rule = static_cast<const INIRULE*>(it.Current());
            if (rule->GetKind() == INIRULE_RELATED && SplitTrailingNumber(rule->GetName()).CompareNoCase(base) == 0)
                plain = rule;
        }
    }
    return static_cast<const INIRULE*>(plain ? plain : Find(key));
}

bool INIRULES::MatchesPattern(LPCSTR pattern, LPCSTR name) const
{
    return MatchNameWithExtension(pattern, name);
}

IGNRULE::IGNRULE(LPCSTR text) : RULESTR(text)
{
    m_valid = Parse();
}

// Fields: the folder, then up to four flags, each "0" or "1"; empty fields
// are skipped.
bool IGNRULE::Parse()
{
    STRARRAY fields;
    SplitCommaList(*this, fields);
    if (fields.empty() || fields.size() > 5)
        return false;
    bool given[4] = {false, false, false, false};
    for (unsigned i = 1; i < fields.size(); ++i) {
        const STR& flag = *fields.GetAt(i);
        if (flag.Compare("0") != 0 && flag.Compare("1") != 0)
            return false;
        // Field i sets flag i - 1: "C:\Temp,1,0" turns f1 on and f2 off, and f3 and f4 keep their
        // default of on.
        m_flags[i - 1] = flag.Compare("1") == 0;
        given[i - 1] = true;
    }
    m_folder = *fields.GetAt(0);
    ExpandPathVariables(m_folder, true);
    if (!TakeMask())
        return false;
    // With a mask, f1 is off unless given: "C:\Temp\*.log" takes C:\Temp\x.log but not
    // C:\Temp\sub\x.log.
    if (!m_mask.IsEmpty() && !given[0])
        m_flags[0] = false;
    // A root such as "C:\" has three characters and keeps its backslash.
    if (m_folder.GetLength() > 3)
        m_folder.RemoveTrailingChar('\\');
    return !m_folder.IsEmpty();
}

// A last part with "?" or "*" (but "*.*", which names everything in the
// folder) is a file mask; the folder before it must then be plain.
bool IGNRULE::TakeMask()
{
    const int separator = m_folder.ReverseFind('\\');
    const STR last = m_folder.Mid(separator + 1);
    if (!HasWildcard(last))
        return true;
    // Without a backslash the folder becomes empty, so Parse rejects a lone "*.tmp".
    m_folder = m_folder.Left(separator < 0 ? 0 : separator);
    if (last.Compare("*.*") != 0)
        m_mask = last;
    return !HasWildcard(m_folder);
}

namespace {

bool MaskMatches(const STR& masks, LPCSTR name)
{
    return NameMatchesAny(name, TOKENLIST(masks, " ,\t"));
}

// Case-insensitive first occurrence of part in text, -1 when none.
int FindNoCase(const STR& text, const STR& part)
{
    STR upperText(text);
    STR upperPart(part);
    upperText.MakeUpper();
    upperPart.MakeUpper();
    return upperText.Find(upperPart);
}

} // namespace

bool IGNRULE::Matches(LPCSTR pathText, bool isFolder, bool& partial) const
{
    const STR path(pathText);
    const int at = FindNoCase(path, m_folder);
    if (at < 0) {
        if (!partial && IsPathUnder(m_folder, path))
            partial = true;
        return false;
    }
    if (!m_flags[isFolder ? 2 : 3])
        return false;
    const int end = at + m_folder.GetLength();
    // The folder must cover whole path parts: "C:\Temp" ends at index 7 of "C:\Temperature", where
    // an "e" follows, so that is no match.
    const bool starts = at == 0 || path[at - 1] == ':' || path[at - 1] == '\\' || m_folder[0] == '\\';
    const bool ends = end == path.GetLength() || path[end] == '\\' || m_folder.LastChar() == '\\';
    if (!starts || !ends)
        return false;
    const STR rest = path.Mid(end);
    bool deeper = rest.GetLength() > 1;
    if (!m_mask.IsEmpty()) {
        if (rest.GetLength() <= 1 || !MaskMatches(m_mask, GetFileNamePart(rest))) {
            partial = partial || rest.GetLength() <= 1 || isFolder;
            return false;
        }
        // The search starts at 1 to pass the leading backslash: "\x.log" has no other and lies
        // directly in the folder, "\sub\x.log" has one at 4.
        deeper = rest.Find('\\', 1) >= 0;
    }
    if (m_flags[deeper ? 0 : 1])
        return true;
    partial = true;
    return false;
}

REGRULE::REGRULE(LPCSTR text, int kind) : RULESTR(text), m_kind(kind)
{
    const int comma = Find(',');
    m_hasValueName = comma >= 0;
    m_keyPath = m_hasValueName ? Left(comma) : STR(*this);
    if (m_hasValueName)
        m_valueName = Mid(comma + 1);
    m_wildcard = HasWildcard(m_keyPath);
}

// A plain rule equals the end of the key path on whole components; a
// wildcard rule matches component by component from the end.
bool REGRULE::MatchesKey(LPCSTR keyPathText) const
{
    const STR keyPath(keyPathText);
    if (!m_wildcard) {
        // Rule "Software\App" (12 characters) against "HKLM\Software\App" (17) starts at 5, and
        // the backslash at 4 proves a whole component.
        const int start = keyPath.GetLength() - m_keyPath.GetLength();
        if (start < 0 || keyPath.Mid(start).CompareNoCase(m_keyPath) != 0)
            return false;
        return start == 0 || keyPath[start - 1] == '\\';
    }
    STRARRAY ruleParts;
    STRARRAY pathParts;
    ruleParts.SplitAtChar(m_keyPath, '\\');
    pathParts.SplitAtChar(keyPath, '\\');
    if (pathParts.size() < ruleParts.size())
        return false;
    // The size check above keeps this from wrapping below zero. "Software\*\Run" against
    // "HKLM\Software\App\Run" gives 4 - 3 = 1, so HKLM is skipped and "*" stands for the one part
    // "App".
    const unsigned offset = static_cast<unsigned>(pathParts.size() - ruleParts.size());
    for (unsigned i = 0; i < ruleParts.size(); ++i) {
        if (!WildcardMatches(*ruleParts.GetAt(i), *pathParts.GetAt(offset + i)))
            return false;
    }
    return true;
}

bool REGRULE::MatchesValue(LPCSTR valueName) const
{
    return !m_hasValueName || (valueName && m_valueName.CompareNoCase(valueName) == 0);
}
