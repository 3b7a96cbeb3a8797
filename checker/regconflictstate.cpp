// The merged registry trees of a check and the registry rule.
#include "checker/regconflictstate.h"

#include "checker/cxfile.h"
#include "checker/cxoptions.h"
#include "foundation/strarray.h"
#include "foundation/yielder.h"
#include "packagefiles/cmproots.h"

namespace {

// The file id in a merged value's kind-and-flags word; the top bit is the
// merged-list flag.
const WORD FILEID_MASK = 0x7FFF;

const LPCSTR ROOT_KEY_NAMES[CXREGSTATE::ROOT_COUNT] = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_USERS", "HKEY_LOCAL_MACHINE"};

// Compared on the cache's texts, without copies; a missing name is "".
// The cache holds each text once, so one handle is one name.
bool SameName(const REGHIERVAL& a, const REGHIERVAL& b)
{
    return a.GetNameHandle() == b.GetNameHandle() || CompareTextNoCase(a.GetNameHandle(), b.GetNameHandle()) == 0;
}

// The name of a value as the conflicts list holds it.
LPCSTR NameOf(const REGHIERVAL& value)
{
    return value.GetNameHandle() ? value.GetNameHandle() : "";
}

WORD FileIdOf(const REGHIERVAL& value)
{
    return value.GetKindAndFlags() & FILEID_MASK;
}

bool IsFromPreviouslyChecked(const REGHIERVAL& value)
{
    const CXFILE* package = CXFIDS::FindFile(FileIdOf(value));
    return package && package->IsPreviouslyChecked();
}

bool IsMergedList(const REGHIERVAL& value)
{
    return (value.GetFlags() & REGFLAG_MERGED) != 0;
}

// The data a value counts with: its data, or the data it had before it was
// deleted.
const REGHIERVALDATA* DataItemOf(const REGHIERVAL& value)
{
    return value.GetDataRecord() ? value.GetDataRecord() : value.GetOldDataRecord();
}

// The end of the run of values from first that share its name.
unsigned EndOfName(const REGHIERKEY& key, unsigned first)
{
    unsigned end = first + 1;
    while (end < key.GetValueCount() && SameName(*key.GetValue(end), *key.GetValue(first)))
        ++end;
    return end;
}

// Whether the run of a name starts at index and that name is the cached
// text name: the values of a key the package alone has follow one another.
bool StartsRunOf(const REGHIERKEY& key, unsigned index, LPCSTR name)
{
    return index < key.GetValueCount() && key.GetValue(index)->GetNameHandle() == name &&
           (index == 0 || !SameName(*key.GetValue(index - 1), *key.GetValue(index)));
}

// The first value of name, or the count when the key has none: a search
// for the start of the name's run, as many packages may share the name;
// none when the run starts at hint.
unsigned FirstOfName(const REGHIERKEY& key, LPCSTR name, unsigned hint = 0)
{
    if (StartsRunOf(key, hint, name))
        return hint;
    const unsigned count = key.GetValueCount();
    unsigned low = 0;
    unsigned high = count;
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        if (CompareTextNoCase(key.GetValue(middle)->GetNameHandle(), name) < 0)
            low = middle + 1;
        else
            high = middle;
    }
    if (low == count || CompareTextNoCase(key.GetValue(low)->GetNameHandle(), name) != 0)
        return count;
    return low;
}

// Appends "\\" and name to path and gives the length to cut back to.
int ExtendPath(STR& path, LPCSTR name)
{
    const int length = path.GetLength();
    path += "\\";
    path += name ? name : "";
    return length;
}

}  // namespace

struct CXREGSTATE::RULERUN {
    bool previouslyChecked;
    const CXOPTIONS& options;
    BASEYIELDER* yielder;
};

LPCSTR CXREGSTATE::GetRootKeyName(int index)
{
    return index >= 0 && index < ROOT_COUNT ? ROOT_KEY_NAMES[index] : nullptr;
}

bool CXREGSTATE::MergePackageRoot(int index, REGHIERKEY& packageTree, WORD fileId)
{
    packageTree.SetMarkRecursive(fileId & FILEID_MASK);
    return m_roots[index].MergeTreeKeepingAll(packageTree);
}

bool CXREGSTATE::RunRegistryRules(bool previouslyChecked, const CXOPTIONS& options, BASEYIELDER* yielder)
{
    m_conflicts.RemoveAll(DELETE_IF_OWNED);
    if (options.ignoreRegistry)
        return true;
    const RULERUN run{previouslyChecked, options, yielder};
    for (int index = 0; index < ROOT_COUNT; ++index) {
        STR path = "\\";
        path += ROOT_KEY_NAMES[index];
        if (!RunKeyRule(m_roots[index], path, run))
            return false;
    }
    return true;
}

bool CXREGSTATE::CheckPackageRoot(int index, bool previouslyChecked, const CXOPTIONS& options,
                                  const REGHIERKEY& packageTree, BASEYIELDER* yielder)
{
    if (options.ignoreRegistry)
        return true;
    const RULERUN run{previouslyChecked, options, yielder};
    STR path = "\\";
    path += ROOT_KEY_NAMES[index];
    return CheckPackageKey(packageTree, m_roots[index], path, false, run);
}

// Walks the package's keys and the merged keys of the same paths side by
// side; each merged key is tested by itself, by its own path.
bool CXREGSTATE::CheckPackageKey(const REGHIERKEY& packageKey, const REGHIERKEY& mergedKey, STR& path,
                                 bool belowIgnored, const RULERUN& run)
{
    if (run.yielder && !run.yielder->Continue())
        return false;
    const bool ignored = run.options.keysToIgnore.IsIgnored(path);
    // A name the package does not touch was tested when the last of its
    // values came in, unless a full run skipped it below an ignored key:
    // there every name of the key is tested.
    if (!ignored && belowIgnored)
        TestValues(mergedKey, path, run);
    else if (!ignored)
        TestNamesOf(packageKey, mergedKey, path, run);
    for (unsigned i = 0; i < packageKey.GetSubKeyCount(); ++i) {
        const REGHIERKEY& packageSubKey = *packageKey.GetSubKey(i);
        const REGHIERKEY* mergedSubKey =
            const_cast<REGHIERKEY&>(mergedKey).FindSubKey(packageSubKey.GetNameHandle(), nullptr, false);
        if (!mergedSubKey)
            continue;
        const int length = ExtendPath(path, packageSubKey.GetNameHandle());
        const bool goOn = CheckPackageKey(packageSubKey, *mergedSubKey, path, belowIgnored || ignored, run);
        path.Truncate(length);
        if (!goOn)
            return false;
    }
    return true;
}

bool CXREGSTATE::RunKeyRule(const REGHIERKEY& key, STR& path, const RULERUN& run)
{
    if (run.yielder && !run.yielder->Continue())
        return false;
    // An ignored key is skipped with all below it.
    if (run.options.keysToIgnore.IsIgnored(path))
        return true;
    TestValues(key, path, run);
    for (unsigned i = 0; i < key.GetSubKeyCount(); ++i) {
        const REGHIERKEY& subKey = *key.GetSubKey(i);
        const int length = ExtendPath(path, subKey.GetNameHandle());
        const bool goOn = RunKeyRule(subKey, path, run);
        path.Truncate(length);
        if (!goOn)
            return false;
    }
    return true;
}

// The values are sorted by name, so the values of one name stand together.
void CXREGSTATE::TestValues(const REGHIERKEY& key, const STR& path, const RULERUN& run)
{
    for (unsigned first = 0, end = 0; first < key.GetValueCount(); first = end) {
        end = EndOfName(key, first);
        TestName(key, first, end, path, run);
    }
}

// The names of the package's key, each found in the merged key. The key's
// conflicts are looked up once, not once per name.
void CXREGSTATE::TestNamesOf(const REGHIERKEY& packageKey, const REGHIERKEY& mergedKey, const STR& path,
                             const RULERUN& run)
{
    const REGCONFLICT* known = m_conflicts.FindKey(path);
    unsigned end = 0;
    for (unsigned i = 0; i < packageKey.GetValueCount(); ++i) {
        const unsigned first = FirstOfName(mergedKey, packageKey.GetValue(i)->GetNameHandle(), end);
        if (first >= mergedKey.GetValueCount())
            continue;
        end = EndOfName(mergedKey, first);
        const LPCSTR name = NameOf(*mergedKey.GetValue(first));
        if (end - first < 2 || (known && known->HasName(name)) || Agree(mergedKey, first, end, run))
            continue;
        m_conflicts.Add(path, name);
        known = m_conflicts.FindKey(path);
    }
}

// The values first..end-1 of one name conflict unless they agree.
void CXREGSTATE::TestName(const REGHIERKEY& key, unsigned first, unsigned end, const STR& path, const RULERUN& run)
{
    if (end - first < 2)
        return;
    const LPCSTR name = NameOf(*key.GetValue(first));
    if (!m_conflicts.Has(path, name) && !Agree(key, first, end, run))
        m_conflicts.Add(path, name);
}

// The values first..end-1 of one name do not conflict: they all come from
// previously checked files (when that counts), or are all merged list
// values, or none is and all have the same data.
bool CXREGSTATE::Agree(const REGHIERKEY& key, unsigned first, unsigned end, const RULERUN& run) const
{
    bool allPreviouslyChecked = run.previouslyChecked;
    unsigned mergedLists = 0;
    bool sameData = true;
    const REGHIERVALDATA* firstData = DataItemOf(*key.GetValue(first));
    for (unsigned i = first; i < end; ++i) {
        const REGHIERVAL& value = *key.GetValue(i);
        // The package is looked up only while it can still matter.
        allPreviouslyChecked = allPreviouslyChecked && IsFromPreviouslyChecked(value);
        mergedLists += IsMergedList(value) ? 1 : 0;
        sameData = sameData && DataItemOf(value) == firstData;
    }
    if (allPreviouslyChecked)
        return true;
    return mergedLists == end - first || (mergedLists == 0 && sameData);
}

void CXREGSTATE::RemovePackageRegistry(const CXFILE& package, bool previouslyChecked, const CXOPTIONS& options,
                                       REGCONFLICTS& ended)
{
    ended.CopyFrom(m_conflicts);
    for (REGHIERKEY& root : m_roots)
        root.RemoveMarkedValues(FILEID_MASK, package.GetFileId() & FILEID_MASK);
    RunRegistryRules(previouslyChecked, options, nullptr);
    ended.RemoveAllOf(m_conflicts);
}

REGHIERKEY* CXREGSTATE::FindMergedKey(LPCSTR keyPath) const
{
    STRARRAY parts;
    parts.SplitPath(keyPath);
    if (parts.empty())
        return nullptr;
    const int index = RootTypeOfKeyName(*parts.GetAt(0)) - ROOT_REGISTRY_CLASSES;
    if (index < 0 || index >= ROOT_COUNT)
        return nullptr;
    parts.EraseAt(0, DELETE_IF_OWNED);
    // A search that makes nothing leaves the tree as it is.
    return const_cast<REGHIERKEY&>(m_roots[index]).FindKeyByParts(parts, false);
}

bool CXREGSTATE::HasValueOf(const REGHIERKEY& key, LPCSTR valueName, LPCSTR packagePath) const
{
    const unsigned first = FirstOfName(key, valueName);
    for (unsigned i = first, end = first < key.GetValueCount() ? EndOfName(key, first) : first; i < end; ++i) {
        const CXFILE* package = CXFIDS::FindFile(FileIdOf(*key.GetValue(i)));
        if (package && StrEqualsText(package->GetPath(), packagePath))
            return true;
    }
    return false;
}

void CXREGSTATE::GetValuesOfName(const REGHIERKEY& key, LPCSTR valueName, std::vector<const REGHIERVAL*>& values)
{
    values.clear();
    const unsigned first = FirstOfName(key, valueName);
    if (first >= key.GetValueCount())
        return;
    for (unsigned i = first, end = EndOfName(key, first); i < end; ++i)
        values.push_back(key.GetValue(i));
}

bool CXREGSTATE::AnyRegistryConflictOf(LPCSTR packagePath) const
{
    for (unsigned i = 0; i < m_conflicts.size(); ++i) {
        const REGCONFLICT& conflict = *m_conflicts.GetAt(i);
        const REGHIERKEY* key = FindMergedKey(conflict);
        for (unsigned n = 0; key && n < conflict.GetNames().size(); ++n) {
            if (HasValueOf(*key, *conflict.GetNames().GetAt(n), packagePath))
                return true;
        }
    }
    return false;
}

void CXREGSTATE::CollectRegistryConflictsOf(REGCONFLICTS& list, LPCSTR packagePath) const
{
    list.RemoveAll(DELETE_IF_OWNED);
    for (unsigned i = 0; i < m_conflicts.size(); ++i) {
        const REGCONFLICT& conflict = *m_conflicts.GetAt(i);
        const REGHIERKEY* key = FindMergedKey(conflict);
        for (unsigned n = 0; key && n < conflict.GetNames().size(); ++n) {
            const STR& name = *conflict.GetNames().GetAt(n);
            if (HasValueOf(*key, name, packagePath))
                list.Add(conflict, name);
        }
    }
}

void CXREGSTATE::Clear()
{
    for (REGHIERKEY& root : m_roots)
        root.Clear();
    m_conflicts.RemoveAll(DELETE_IF_OWNED);
    CompactRegistryData();
}

bool HasRegistryValues(const REGHIERKEY& key)
{
    if (key.GetValueCount() > 0)
        return true;
    for (unsigned i = 0; i < key.GetSubKeyCount(); ++i) {
        if (HasRegistryValues(*key.GetSubKey(i)))
            return true;
    }
    return false;
}

CXFILE* PackageOfMergedValue(const REGHIERVAL& value)
{
    return CXFIDS::FindFile(FileIdOf(value));
}
