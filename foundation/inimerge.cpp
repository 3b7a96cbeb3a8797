// Collecting, applying and removing the key changes of INI files under the
// INI rules: MultiKey keys may stand several times with other values,
// MultiValue keys hold blank-separated words merged one by one, Protected
// keys keep their value, and numbered Related Keys ("Group#") take the first
// free number, counted and listed in their related entries.
#include "foundation/inifile.h"

#include "foundation/inirules.h"
#include "foundation/mergecommand.h"
#include "foundation/textmerge.h"
#include "foundation/yielder.h"

#include <ctype.h>
#include <stdlib.h>

#include <memory>

namespace {

int KeyRule(const INIFILE& file, LPCSTR section, const KEY& key, INIRELATEDENTRY* related = nullptr)
{
    // Without a rules object each key counts as ordinary. For a related rule the two entries in
    // related tell where its counter and its list are kept.
    INIFILERULES* rules = GetIniFileRules();
    return rules ? rules->GetIniKeyRule(file, section, key, related) : INIRULE_NONE;
}

// A null yielder means the run cannot be interrupted.
bool Stopped(BASEYIELDER* yielder) { return yielder && !yielder->Continue(); }

bool HasWord(const TOKENLIST& words, LPCSTR word)
{
    for (STRARRAYITER it(words); it.More(); it.Next()) {
        if (it.Current()->CompareNoCase(word) == 0)
            return true;
    }
    return false;
}

// The blank-separated words of value that others lacks (keep false), or
// those it has (keep true), in their order, joined by blanks.
STR SelectWords(LPCSTR value, LPCSTR others, bool keep)
{
    // Words compare without regard to case: from "a b c" with others "B", keep false gives "a c"
    // and keep true gives "b".
    const TOKENLIST words(value, " ");
    const TOKENLIST otherWords(others, " ");
    STR selected;
    for (STRARRAYITER it(words); it.More(); it.Next()) {
        if (HasWord(otherWords, *it.Current()) != keep)
            continue;
        if (!selected.IsEmpty())
            selected += " ";
        selected += *it.Current();
    }
    return selected;
}

STR JoinWords(LPCSTR first, LPCSTR second)
{
    STR joined(first);
    // The blank goes in only between two non-empty parts, so joining never leaves a stray one that
    // would make values look different.
    if (!joined.IsEmpty() && second && *second)
        joined += " ";
    return joined + second;
}

// The number a related key ends in ("Group12" -> 12), 0 when none.
int TrailingNumber(LPCSTR name)
{
    const STR text(name);
    // The cut base also lacks any "#", so the loop steps over it: "Group#12" starts at "#", moves
    // on to "1" and gives 12. "Group#" runs to the end, and atoi of the empty rest gives 0.
    int start = SplitTrailingNumber(name).GetLength();
    while (start < text.GetLength() && !isdigit(static_cast<unsigned char>(text[start])))
        ++start;
    return atoi(text.Mid(start));
}

// A new section shaped as model (class, name, header, leading lines) in file,
// without lines; null when the file cannot take it.
SECTION* AddSectionLike(INIFILE& file, const SECTION& model)
{
    // CreateNew keeps the model's class, so a special section stays one. The copy brings the
    // model's lines along, which are dropped here because the caller decides line by line what
    // goes in.
    std::unique_ptr<SECTION> section(static_cast<SECTION*>(model.CreateNew()));
    section->CopyFrom(model);
    section->GetLines().RemoveAll(DELETE_IF_OWNED);
    section->SetChanged(false);
    // Until the file accepts the section, the unique_ptr owns it and frees it on failure. The
    // change mark is set only after that, when it can be passed on to the file.
    if (!file.AddSection(section.get()))
        return nullptr;
    section->SetChanged(true);
    return section.release();
}

SECTION* FindOrAddSection(INIFILE& file, const SECTION& model)
{
    SECTION* section = file.FindSection(model.GetName(), false);
    return section ? section : AddSectionLike(file, model);
}

// How a key goes into a section: installing, collecting into a change record
// (kind 4 counts as no rule, and related entries apply), or a related entry's
// own update.
enum APPLYKIND {
    APPLY_INSTALL,
    APPLY_COLLECT,
    APPLY_FORCED
};

// Declared ahead because the two functions call each other: a numbered key updates its entries,
// and those are written through ApplyKey again.
void ApplyKey(const KEY& key, SECTION& target, APPLYKIND how);

// The counter and list entries of a related rule after key number n came
// (adding) or went: each is applied where its section stands in the file.
void UpdateRelatedEntries(INIFILE& file, const INIRELATEDENTRY related[2], int number, bool adding)
{
    // Entry 0 is the counter, entry 1 the list of numbers. With count "2" and list "1 2", adding
    // key 3 gives "3" and "1 2 3"; removing key 2 from that gives "2" and "1 3".
    for (int entry = 0; entry < 2; ++entry) {
        if (related[entry].section.IsEmpty() || related[entry].key.IsEmpty())
            continue;
        SECTION* section = file.FindSection(related[entry].section, false);
        if (!section)
            continue;
        const KEY probe(related[entry].key);
        const KEY* existing = dynamic_cast<const KEY*>(section->GetLines().FindLine(probe, false, false));
        // Adding creates a missing entry, starting from an empty value that counts as 0; removing
        // does not create one.
        if (!existing && !adding)
            continue;
        const STR value = existing ? existing->GetValue() : STR();
        STR updated;
        if (entry == 0) {
            const int count = atoi(value);
            // A counter already at 0 stays there instead of turning negative.
            if (!adding && count == 0)
                continue;
            updated = STR(count + (adding ? 1 : -1));
        } else {
            updated = adding ? JoinWords(value, STR(number)) : SelectWords(value, STR(number), false);
        }
        const KEY change("", related[entry].key, updated, "");
        // APPLY_FORCED is needed here, since an ordinary install turns related entries away.
        ApplyKey(change, *section, APPLY_FORCED);
    }
}

void ApplyKey(const KEY& key, SECTION& target, APPLYKIND how)
{
    // The target must already belong to a file, because the rules are looked up by file, section
    // and key.
    INIFILE& file = *target.GetFile();
    INIRELATEDENTRY related[2];
    int kind = KeyRule(file, target.GetName(), key, related);
    // A change record keeps the key under its own name; a free number can be chosen only in the
    // file where it is finally installed.
    if (how == APPLY_COLLECT && kind == INIRULE_RELATED)
        kind = INIRULE_NONE;
    // The counter and list belong to the target's own numbering, so values from the source are not
    // installed over them.
    if ((kind == INIRULE_RELATED_SECOND || kind == INIRULE_RELATED_THIRD) && how == APPLY_INSTALL)
        return;
    // The rule decides what counts as the same key: name and value for MultiKey, base name and
    // folder for related keys, the name alone otherwise.
    KEY* found = dynamic_cast<KEY*>(target.GetLines().FindLine(key, kind == INIRULE_MULTIKEY, kind == INIRULE_RELATED));
    if (found) {
        // A MultiKey line found here already has this very value, and a Protected key keeps what
        // it has.
        if (kind == INIRULE_MULTIKEY || kind == INIRULE_PROTECTED)
            return;
        // For MultiValue only missing words are appended: "a b" in the target and "b c" in the key
        // give "a b c". A related key already present keeps its value, so it is not entered twice.
        STR value = key.GetValue();
        if (kind == INIRULE_MULTIVALUE)
            value = JoinWords(found->GetValue(), SelectWords(key.GetValue(), found->GetValue(), false));
        else if (kind == INIRULE_RELATED)
            value = found->GetValue();
        // An equal value leaves the line wholly alone, its comment included, and the file is not
        // marked changed.
        if (value.CompareNoCase(found->GetValue()) != 0)
            found->SetValue(value, key.GetComment(), true);
        return;
    }
    // The key still belongs to its source, so the target gets a clone.
    std::unique_ptr<KEY> copy(static_cast<KEY*>(key.Clone()));
    int number = 0;
    if (kind == INIRULE_RELATED) {
        const STR base = SplitTrailingNumber(key.GetName());
        // Tries 1, 2, 3 and so on by name until one is free: with Group1 and Group3 present the
        // new key becomes Group2.
        do {
            ++number;
            copy->SetName(base + STR(number));
        } while (target.GetLines().FindLine(*copy, false, false));
    }
    // Ownership passes to the section only on success; otherwise the unique_ptr frees the clone.
    if (!target.AddLine(copy.get()))
        return;
    // Marked after adding, when the key knows its section and the mark can climb to the file.
    copy.release()->SetChanged(true);
    if (kind == INIRULE_RELATED)
        UpdateRelatedEntries(file, related, number, true);
}

// Removes key's line from target; true when target changed.
bool RemoveKey(const KEY& key, SECTION& target, bool byValue, bool sameValue, bool removeProtected)
{
    INIFILE& file = *target.GetFile();
    INIRELATEDENTRY related[2];
    const int kind = KeyRule(file, target.GetName(), key, related);
    // Protected keys stay unless the caller explicitly asks for their removal.
    if (kind == INIRULE_PROTECTED && !removeProtected)
        return false;
    DLINES& lines = target.GetLines();
    // FindLine reports the position here, which RemoveAt needs below.
    int index = 0;
    KEY* found =
        dynamic_cast<KEY*>(lines.FindLine(key, kind == INIRULE_MULTIKEY || byValue, kind == INIRULE_RELATED, &index));
    // With sameValue a key whose value now differs from the recorded one is left in place.
    if (!found || (sameValue && found->GetValue().CompareNoCase(key.GetValue()) != 0))
        return false;
    // Takes out only the listed words and keeps the line, even when no word remains: "a b c" less
    // "b" leaves "a c". The comment is untouched.
    if (kind == INIRULE_MULTIVALUE) {
        const STR before = found->GetValue();
        found->SetValue(SelectWords(before, key.GetValue(), false), nullptr, false);
        return found->GetValue().Compare(before) != 0;
    }
    // Read before RemoveAt, which may delete the key. It is the number found in the target, as the
    // one in the source key can differ.
    const int number = TrailingNumber(found->GetName());
    lines.RemoveAt(index, DELETE_IF_OWNED);
    target.SetChanged(true);
    if (kind == INIRULE_RELATED)
        UpdateRelatedEntries(file, related, number, false);
    return true;
}

bool HasKeyLines(const SECTION& section)
{
    KEYIT it(section.GetLines());
    return it.More();
}

bool HasProtectedKeys(const INIFILE& file)
{
    // Decides whether a replace may copy the whole file over or has to merge around the keys that
    // must survive.
    for (SECIT sections(file.GetSections()); sections.More(); sections.Next()) {
        for (KEYIT keys(sections.Section()->GetLines()); keys.More(); keys.Next()) {
            if (KeyRule(file, sections.Section()->GetName(), *keys.Key()) == INIRULE_PROTECTED)
                return true;
        }
    }
    return false;
}

// Reduces every section to its Protected keys and drops the sections
// without any.
void KeepProtectedKeys(INIFILE& file)
{
    SECTIONS& sections = file.GetSections();
    // Both loops run backwards, so a removal does not shift the indexes still to be visited.
    for (int s = static_cast<int>(sections.size()) - 1; s >= 0; --s) {
        SECTION* section = sections.GetSection(static_cast<unsigned>(s));
        DLINES& lines = section->GetLines();
        for (int l = static_cast<int>(lines.size()) - 1; l >= 0; --l) {
            const KEY* key = dynamic_cast<const KEY*>(lines.GetLine(static_cast<unsigned>(l)));
            // Lines that are no keys fail the cast and go as well, comments included.
            if (!key || KeyRule(file, section->GetName(), *key) != INIRULE_PROTECTED)
                lines.RemoveAt(l, DELETE_IF_OWNED);
        }
        if (section->IsEmpty())
            sections.RemoveAt(s, DELETE_IF_OWNED);
    }
}

} // namespace

bool INIFILE::CollectChanges(HWND, const INIFILE& newer, const INIFILE& older, bool& changed, bool newKeysOnly,
                             BASEYIELDER* yielder)
{
    // This object is the change record, filled from what newer has beyond older. False means the
    // run was stopped, and the record may then be partly filled; whether anything was found is
    // told by changed.
    changed = false;
    // Text sections have no keys to compare, so asking for new keys only collects nothing.
    if (newer.IsTextMode() && newKeysOnly)
        return true;
    for (SECIT it(newer.GetSections()); it.More(); it.Next()) {
        if (Stopped(yielder) || !CollectSection(newer, *it.Section(), older, changed, newKeysOnly, yielder))
            return false;
    }
    return true;
}

// One section of newer into this record; a record section that gained
// nothing is dropped again.
bool INIFILE::CollectSection(const INIFILE& newer, const SECTION& section, const INIFILE& older, bool& changed,
                             bool newKeysOnly, BASEYIELDER* yielder)
{
    const SECTION* olderSection = older.FindSection(section.GetName(), false);
    // Must be asked before FindOrAddSection, which would make the answer true in any case.
    const bool existed = FindSection(section.GetName(), false) != nullptr;
    SECTION* record = FindOrAddSection(*this, section);
    // A section the record cannot take is skipped without ending the run.
    if (!record)
        return true;
    bool collected = false;
    if (newer.IsTextMode()) {
        if (!CollectTextSection(*record, section, olderSection, yielder, collected))
            return false;
    } else {
        // A section the older file lacks comes whole, even without keys.
        collected = !olderSection;
        for (KEYIT it(section.GetLines()); it.More(); it.Next()) {
            const KEY& key = *it.Key();
            const int kind = KeyRule(newer, section.GetName(), key);
            if (!olderSection) {
                ApplyKey(key, *record, APPLY_COLLECT);
            } else if (kind == INIRULE_MULTIVALUE) {
                // Only words the older key lacks are recorded: newer "a b c" against older "a c"
                // records "b". If the older section has no such key, all words count as new.
                const KEY* olderKey = dynamic_cast<const KEY*>(olderSection->GetLines().FindLine(key, false, false));
                const STR words = SelectWords(key.GetValue(), olderKey ? olderKey->GetValue() : STR(), false);
                if (words.IsEmpty())
                    continue;
                const KEY part(key.GetPrefix(), key.GetName(), words, key.GetComment());
                ApplyKey(part, *record, APPLY_COLLECT);
                collected = true;
            } else {
                // Normally "X=2" against an older "X=1" is a change. With newKeysOnly the name
                // alone counts, except for MultiKey, where another value is another key.
                const bool byValue = !newKeysOnly || kind == INIRULE_MULTIKEY;
                if (olderSection->GetLines().FindLine(key, byValue, kind == INIRULE_RELATED))
                    continue;
                ApplyKey(key, *record, APPLY_COLLECT);
                collected = true;
            }
        }
    }
    // An empty record section made above is still the last one, so RemoveLast hits it. One that
    // existed before holds earlier changes and stays.
    if (collected)
        changed = true;
    else if (!existed)
        m_sections.RemoveLast(DELETE_IF_OWNED);
    return true;
}

bool INIFILE::ApplyChanges(HWND, INIFILE& target, int mode, BASEYIELDER* yielder)
{
    std::unique_ptr<INIFILE> kept;
    bool merge = true;
    if (mode == INIMERGE_REPLACE) {
        // Keeps the state before the replace, for the comparison at the end.
        kept.reset(new INIFILE);
        kept->CopyFrom(target);
        if (target.IsTextMode()) {
            // A text record holds commands: the file is rebuilt by them.
            target.Clear();
            target.SetChanged(true);
        } else if (!HasProtectedKeys(target)) {
            // The copy takes over this object's name too, so the target's own is put back. Nothing
            // is left to merge afterwards.
            const STR name = target.GetName();
            target.CopyFrom(*this);
            target.SetName(name);
            target.SetChanged(true);
            merge = false;
        } else {
            // The surviving Protected keys stand while the loop below merges the rest in; ApplyKey
            // does not overwrite them.
            KeepProtectedKeys(target);
            target.SetChanged(true);
        }
    }
    for (SECIT it(m_sections); merge && it.More(); it.Next()) {
        // Sections merged before a stop stay in the target; they are not rolled back.
        if (Stopped(yielder))
            return false;
        SECTION* section = FindOrAddSection(target, *it.Section());
        if (!section)
            continue;
        if (target.IsTextMode()) {
            MergeTextSection(*it.Section(), *section);
            continue;
        }
        for (KEYIT keys(it.Section()->GetLines()); keys.More(); keys.Next())
            ApplyKey(*keys.Key(), *section, APPLY_INSTALL);
    }
    // Replacing marks the target changed in advance. If old and new state contain each other,
    // nothing really changed and the mark is withdrawn.
    if (kept && kept->Contains(target) && target.Contains(*kept))
        target.SetChanged(false);
    return true;
}

bool INIFILE::RemoveFrom(HWND, INIFILE& target, bool byValue, bool sameValue, bool removeProtected,
                         BASEYIELDER* yielder)
{
    // Text files have no keys to take out, so this counts as success with nothing done.
    if (target.IsTextMode())
        return true;
    for (SECIT it(m_sections); it.More(); it.Next()) {
        if (Stopped(yielder))
            return false;
        SECTION* section = target.FindSection(it.Section()->GetName(), false);
        if (!section)
            continue;
        bool removed = false;
        // The |= runs RemoveKey for each key, where a short-circuiting || would stop after the
        // first success.
        for (KEYIT keys(it.Section()->GetLines()); keys.More(); keys.Next())
            removed |= RemoveKey(*keys.Key(), *section, byValue, sameValue, removeProtected);
        // Drops a section only if this run took something from it, so one that had no keys
        // beforehand stays.
        if (removed && !HasKeyLines(*section)) {
            SECTIONS& sections = target.GetSections();
            sections.RemoveAt(sections.IndexOf(section), DELETE_IF_OWNED);
            target.SetChanged(true);
        }
    }
    return true;
}

bool INIFILE::StartsWithMergeText() const
{
    // An empty file, or one whose first section is empty, counts as true. Otherwise the first line
    // alone decides, and the parsed argument is not used.
    if (m_sections.empty())
        return true;
    const SECTION* first = m_sections.GetSection(0);
    if (first->IsEmpty())
        return true;
    STR argument;
    bool exact = true;
    return ParseMergeCommand(first->GetLines().GetLine(0)->GetText(), argument, exact) == MERGE_TEXT;
}
