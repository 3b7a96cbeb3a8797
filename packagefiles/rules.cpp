// The rule table: loading the rules file and answering the queries.
#include "packagefiles/rules.h"

#include "foundation/gmem.h"
#include "foundation/resdata.h"
#include "packagefiles/resids.h"

#include <memory>
#include <utility>

namespace {

// Holds the single rule table that the static queries share. The first query reads the rules file,
// or else the built-in text, and sorts each "Key" line by its section into registry, folder or INI
// rules. Later queries only walk that table, so each of them must call Load and see it succeed
// before touching the pointer. Unload drops the table together with the failure mark, and the next
// query starts over.
std::unique_ptr<KTARR> g_table;
// Remembers a failed load, so that later queries return at once instead of reading the file again.
bool g_loadFailed = false;

struct RULESECTION {
    const char* name;
    int kind;
};

const RULESECTION REGISTRY_SECTIONS[] = {
    {"Ignore Registry", REGRULE_IGNORE},        {"Protect Registry", REGRULE_PROTECT},
    {"Registry Counters", REGRULE_COUNTER},     {"Merge Registry Values", REGRULE_MERGE},
    {"Always Rollback Registry", REGRULE_ROLLBACK},
};

const RULESECTION INI_SECTIONS[] = {
    {"MultiKey", INIRULE_MULTIKEY},
    {"MultiValue", INIRULE_MULTIVALUE},
    {"Protected", INIRULE_PROTECTED},
    {"Related Keys", INIRULE_RELATED},
};

// The kind a section gives its rules, 0 when it gives none.
int SectionKind(const RULESECTION* sections, size_t count, LPCSTR name)
{
    // Since 0 means "no such section", a kind in these tables must not be 0.
    for (size_t i = 0; i < count; ++i) {
        if (STR(sections[i].name).CompareNoCase(name) == 0)
            return sections[i].kind;
    }
    return 0;
}

bool IsFolderSection(LPCSTR name)
{
    return STR("Ignore Folders").CompareNoCase(name) == 0;
}

// The rules file, else the built-in text.
bool ReadRules(INIFILE& rules)
{
    rules.SetTextMode(false);
    // The two sources are not merged: once the file is read, the built-in rules play no part, even
    // for sections the file lacks.
    if (rules.ReadFile(nullptr, GetRulesFilePath(), REPORT_SILENT))
        return true;
    const RESDATA text(IDR_DEFAULT_RULES, MAKEINTRESOURCEA(10));   // RT_RCDATA
    if (!text.HasData())
        return false;
    GMEM memory(text.GetData(), text.GetSize());
    return rules.Read(memory);
}

// The fields of an INI rule: split at every comma, empty fields kept, each
// but the last trimmed.
void SplitIniRule(LPCSTR text, STRARRAY& fields)
{
    fields.RemoveAll(DELETE_IF_OWNED);
    STR rest(text);
    // Empty fields stay because AddIniRule finds its fields by position: "a.ini,,b" gives three
    // fields with an empty second one, and is then rejected there instead of taking "b" for the
    // section.
    for (int comma = rest.Find(','); comma >= 0; comma = rest.Find(',')) {
        STR field = rest.Left(comma);
        fields.Add(field.Trim());
        rest = rest.Mid(comma + 1);
    }
    fields.Add(rest);
}

} // namespace

bool KTARR::Load()
{
    if (g_table || g_loadFailed)
        return g_table != nullptr;
    INIFILE rules(GetRulesFilePath());
    if (!ReadRules(rules)) {
        g_loadFailed = true;
        return false;
    }
    // The table is filled before it is published, so an exception on the way leaves no half-filled
    // table behind for the queries.
    std::unique_ptr<KTARR> table(new KTARR);
    for (SECIT it(rules.GetSections()); it.More(); it.Next())
        table->TakeSection(*it.Section());
    g_table = std::move(table);
    return true;
}

void KTARR::Unload()
{
    g_table.reset();
    g_loadFailed = false;
}

// Only "Key" lines count; a malformed one is dropped.
void KTARR::TakeSection(const SECTION& section)
{
    const LPCSTR name = section.GetName();
    const int registryKind = SectionKind(REGISTRY_SECTIONS, sizeof REGISTRY_SECTIONS / sizeof *REGISTRY_SECTIONS, name);
    for (KEYIT it(section.GetLines()); it.More(); it.Next()) {
        STR keyName(it.Key()->GetName());
        if (keyName.Trim().CompareNoCase("Key") != 0)
            continue;
        const STR value = it.Key()->GetValue();
        // A section that is neither a registry nor a folder section goes to AddIniRule, which
        // drops it when the name is unknown there too.
        if (registryKind) {
            m_registryRules.Add(std::make_unique<REGRULE>(value, registryKind));
        } else if (IsFolderSection(name)) {
            auto rule = std::make_unique<IGNRULE>(value);
            if (rule->IsValid())
                m_folderRules.Add(std::move(rule));
        } else {
            AddIniRule(name, value);
        }
    }
}

namespace {

// Files key under section under file, reusing the holders there.
INIRULE* FileRule(INIRULES& rules, const STR& file, const STR& section, INIRULE* key)
{
    // The holders take over the new objects, so an existing file or section entry is reused and
    // the spare one deleted. The key passes to the section only in the last call; before that, a
    // failure must delete it here.
    FILERULES* fileRules = static_cast<FILERULES*>(rules.FindOrAdd(new FILERULES(file)));
    SECTIONRULES* sectionRules =
        fileRules ? static_cast<SECTIONRULES*>(fileRules->FindOrAdd(new SECTIONRULES(section))) : nullptr;
    if (!sectionRules) {
        delete key;
        return nullptr;
    }
    return static_cast<INIRULE*>(sectionRules->FindOrAdd(key));
}

} // namespace

// "file,section,key[,section,key[,section,key]]". The first pair takes the
// section's kind (Related Keys: only a key ending in "#"); the others, only
// in Related Keys and without wildcards, are its related entries.
void KTARR::AddIniRule(LPCSTR sectionName, LPCSTR text)
{
    const int kind = SectionKind(INI_SECTIONS, sizeof INI_SECTIONS / sizeof *INI_SECTIONS, sectionName);
    STRARRAY fields;
    SplitIniRule(text, fields);
    if (!kind || fields.size() < 3)
        return;
    const STR& file = *fields.GetAt(0);
    const STR& section = *fields.GetAt(1);
    const STR& key = *fields.GetAt(2);
    if (file.IsEmpty() || section.IsEmpty() || key.IsEmpty())
        return;
    if (kind == INIRULE_RELATED && key.LastChar() != '#')
        return;
    // When the key is already filed, the older rule comes back with its own kind, so the first
    // line for a key decides. The kind is therefore checked again before related entries are
    // attached.
    INIRULE* rule = FileRule(m_iniRules, file, section, new INIRULE(key, kind));
    if (!rule || kind != INIRULE_RELATED || rule->GetKind() != INIRULE_RELATED)
        return;
    for (int pair = 0; pair < 2; ++pair) {
        // Pair 0 uses fields 3 and 4, pair 1 fields 5 and 6. With six fields, the second pair
        // lacks index 6 and the loop ends.
        const unsigned at = 3 + 2 * static_cast<unsigned>(pair);
        if (at + 1 >= fields.size())
            break;
        const STR& relatedSection = *fields.GetAt(at);
        const STR& relatedKey = *fields.GetAt(at + 1);
        if (relatedSection.IsEmpty() || relatedKey.IsEmpty() || strpbrk(relatedSection + relatedKey, "?*"))
            continue;
        // Files the related entry under its own section too, so that a lookup of that key finds
        // it. The sum relies on the kinds of the two related entries being consecutive.
        INIRULE* entry = FileRule(m_iniRules, file, relatedSection,
                                  new RELINIRULE(relatedSection, relatedKey, INIRULE_RELATED_SECOND + pair));
        // The section owns the entry; the rule only points to it, which holds as long as both live
        // in the same table. If the key was already filed as an ordinary rule, the cast gives null
        // and this pair stays empty.
        rule->SetRelated(pair, dynamic_cast<RELINIRULE*>(entry));
    }
}

bool KTARR::QueryRegistry(int kind, LPCSTR keyPath, LPCSTR valueName, bool* keyMatched)
{
    // Cleared before Load, so the caller gets a defined answer even when there is no table.
    if (keyMatched)
        *keyMatched = false;
    if (!Load())
        return false;
    for (IARRAYITER<REGRULE> it(g_table->m_registryRules); it.More(); it.Next()) {
        const REGRULE* rule = it.Current();
        if (rule->GetKind() != kind || !rule->MatchesKey(keyPath))
            continue;
        // The scan goes on after a value mismatch, since a later rule may name the same key with
        // another value. With rules "App,One" and "App,Two", a query for "Two" sets this at the
        // first rule and returns true at the second.
        if (keyMatched)
            *keyMatched = true;
        if (rule->MatchesValue(valueName))
            return true;
    }
    return false;
}

bool KTARR::IsIgnoredRegistry(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched)
{
    return QueryRegistry(REGRULE_IGNORE, keyPath, valueName, keyMatched);
}

bool KTARR::IsProtectedRegistry(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched)
{
    return QueryRegistry(REGRULE_PROTECT, keyPath, valueName, keyMatched);
}

bool KTARR::IsRegistryCounter(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched)
{
    return QueryRegistry(REGRULE_COUNTER, keyPath, valueName, keyMatched);
}

bool KTARR::IsMergeValue(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched)
{
    return QueryRegistry(REGRULE_MERGE, keyPath, valueName, keyMatched);
}

bool KTARR::IsAlwaysRollback(LPCSTR keyPath, LPCSTR valueName, bool* keyMatched)
{
    return QueryRegistry(REGRULE_ROLLBACK, keyPath, valueName, keyMatched);
}

bool KTARR::IsIgnoredFile(LPCSTR path, DWORD attributes, bool* partial)
{
    bool partialHere = false;
    bool& partialFlag = partial ? *partial : partialHere;
    // The attribute test comes first because it needs no table, and it applies to folders as well
    // as files.
    if (IsIgnoredByAttributes(attributes))
        return true;
    const bool isFolder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    if (Load()) {
        // Matches only raises the flag and never clears it, so it gathers the results of the rules
        // tried. The caller must start it at false and ignore it when the result is true.
        for (IARRAYITER<IGNRULE> it(g_table->m_folderRules); it.More(); it.Next()) {
            if (it.Current()->Matches(path, isFolder, partialFlag))
                return true;
        }
    }
    return !isFolder && IsIgnoredFileName(path);
}

// Find picks one file entry and then one section entry, without falling back. If "WIN.INI" has its
// own entry, the sections under "*.INI" are not consulted for it, even when its own entry lacks
// the section.
const INIRULE* KTARR::FileIniRule(LPCSTR fileName, LPCSTR section, LPCSTR key) const
{
    const FILERULES* fileRules = static_cast<const FILERULES*>(m_iniRules.Find(GetFileNamePart(fileName)));
    const SECTIONRULES* sectionRules = fileRules ? static_cast<const SECTIONRULES*>(fileRules->Find(section)) : nullptr;
    return sectionRules ? sectionRules->FindKey(key) : nullptr;
}

int KTARR::GetIniKeyRule(const INIFILE& file, LPCSTR section, const KEY& key, INIRELATEDENTRY* related)
{
    if (!Load())
        return INIRULE_NONE;
    const STR keyName = file.IsTextMode() ? key.GetText() : STR(key.GetName());
    const INIRULE* rule = g_table->FileIniRule(file.GetName(), section, keyName);
    if (!rule)
        return INIRULE_NONE;
    // For other kinds the caller's array is left untouched; for this one a missing entry gives
    // empty strings. The names are handed over as STR values, not as pointers to table entries.
    if (rule->GetKind() == INIRULE_RELATED && related) {
        for (int i = 0; i < 2; ++i) {
            const RELINIRULE* entry = rule->GetRelated(i);
            related[i].section = entry ? entry->GetSection() : STR();
            related[i].key = entry ? entry->GetName() : STR();
        }
    }
    return rule->GetKind();
}

bool KTARR::HasIniSectionRules(LPCSTR iniFile, LPCSTR section)
{
    if (!Load())
        return false;
    const BASERULEKEY* fileRules = g_table->m_iniRules.Find(GetFileNamePart(iniFile));
    // Entries added as the related part of another rule count here as well, since they are filed
    // under their own section.
    return fileRules && static_cast<const FILERULES*>(fileRules)->Find(section);
}

bool KTARR::HasIniFileRules(LPCSTR iniFile)
{
    return Load() && g_table->m_iniRules.Find(GetFileNamePart(iniFile));
}
