// The two comparisons of registry pictures: collecting what a newer picture
// adds into a difference tree, and stripping from a newer picture what the
// older one already holds.
#include "packagefiles/regpicture.h"

#include "packagefiles/rules.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

const int FIRST_ROOT_TYPE = 10;

bool GoOn(BASEYIELDER* yielder)
{
    return !yielder || yielder->Continue();
}

STR ChildPath(LPCSTR path, LPCSTR name)
{
    STR child(path);
    if (!child.IsEmpty())
        child += "\\";
    child += name;
    return child;
}

// The path without its first part (the root key name): "" for the root.
STR PathBelowRoot(LPCSTR path)
{
    LPCSTR slash = std::strchr(path, '\\');
    return STR(slash ? slash + 1 : "");
}

// A rule kind asked about the values of one key until it says no rule of
// that kind names the key.
class KEYRULE {
public:
    KEYRULE(int kind, LPCSTR keyPath) : m_kind(kind), m_keyPath(keyPath) {}

    bool Names(LPCSTR valueName)
    {
        if (!m_asking)
            return false;
        bool keyMatched = false;
        const bool matched = KTARR::QueryRegistry(m_kind, m_keyPath, valueName, &keyMatched);
        m_asking = keyMatched;
        return matched;
    }

private:
    int m_kind;
    LPCSTR m_keyPath;
    bool m_asking = true;
};

DWORD CounterTypeOf(DWORD type)
{
    if (IsStringValueType(type))
        return REG_COUNTER_SZ;
    return IsDwordValueType(type) ? REG_COUNTER_DWORD : REG_COUNTER_BINARY;
}

bool IsCountable(const REGHIERVAL& value)
{
    return value.GetDataLength() != 0 && value.GetDataType() != REG_MULTI_SZ;
}

bool IsListType(DWORD type)
{
    return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ;
}

// Strings: the leading decimal number of the text (0 without digits); other
// types: the first 32-bit word, 0 when the data are shorter.
DWORD CountOf(const REGHIERVAL& value)
{
    const BYTE* data = value.GetData();
    const DWORD length = value.GetDataLength();
    if (!data)
        return 0;
    if (!IsStringValueType(value.GetDataType())) {
        DWORD count = 0;
        if (length >= sizeof(count))
            std::memcpy(&count, data, sizeof(count));
        return count;
    }
    DWORD count = 0;
    for (DWORD i = 0; i < length && data[i] >= '0' && data[i] <= '9'; ++i)
        count = count * 10 + (data[i] - '0');
    return count;
}

// count as data of a counter type: decimal text with its NUL for 30000,
// a 32-bit word otherwise.
std::string CountData(DWORD type, DWORD count)
{
    if (type != REG_COUNTER_SZ)
        return std::string(reinterpret_cast<const char*>(&count), sizeof(count));
    char text[16];
    std::snprintf(text, sizeof(text), "%lu", static_cast<unsigned long>(count));
    return std::string(text, std::strlen(text) + 1);
}

const BYTE* Bytes(const std::string& data)
{
    return reinterpret_cast<const BYTE*>(data.data());
}

DWORD Length(const std::string& data)
{
    return static_cast<DWORD>(data.size());
}

// ---- Comparing into a difference tree ----

struct COMPARISON {
    BASEYIELDER* yielder;
    LPCSTR rootName;
    REGHIERKEY& diff;
    REGCOUNTERNAMES& counters;
};

// Adds one value of newer at path (below the root) as an added value.
void AddNewValue(COMPARISON& run, const REGHIERVAL& value, const STR& path, const STR& rulePath,
                 KEYRULE& counterRule, KEYRULE& mergeRule)
{
    const STR name = value.GetName();
    const bool counter = counterRule.Names(name);
    std::unique_ptr<REGVAL> regval(counter ? value.MakeREGVAL(CounterTypeOf(value.GetDataType()))
                                           : value.MakeREGVAL());
    if (!regval)
        return;
    if (counter)
        run.counters.push_back({rulePath, name, 0});
    if (mergeRule.Names(name) && IsListType(regval->GetType()))
        regval->SetFlags(static_cast<BYTE>(regval->GetFlags() | REGFLAG_MERGED));
    run.diff.AddValue(path, *regval);
}

// newer's key at path (below the root; the rules see rulePath) against
// older's (null: older lacks it). False when the yielder says stop.
bool CompareKey(COMPARISON& run, REGHIERKEY& newer, REGHIERKEY* older, const STR& path,
                const STR& rulePath)
{
    KEYRULE counterRule(REGRULE_COUNTER, rulePath);
    KEYRULE mergeRule(REGRULE_MERGE, rulePath);
    for (unsigned i = newer.GetValueCount(); i-- > 0;) {
        if (!GoOn(run.yielder))
            return false;
        const REGHIERVAL& value = *newer.GetValue(i);
        if (older && older->FindValue(value, nullptr))
            continue;
        AddNewValue(run, value, path, rulePath, counterRule, mergeRule);
    }
    for (unsigned i = newer.GetSubKeyCount(); i-- > 0;) {
        if (!GoOn(run.yielder))
            return false;
        REGHIERKEY& subKey = *newer.GetSubKey(i);
        REGHIERKEY* olderSubKey = older ? older->FindSubKey(subKey, nullptr, false) : nullptr;
        const STR subPath = ChildPath(path, subKey.GetName());
        if (!CompareKey(run, subKey, olderSubKey, subPath, ChildPath(rulePath, subKey.GetName())))
            return false;
        if (!olderSubKey)
            run.diff.AddKeyPath(subPath);
    }
    return true;
}

// ---- Stripping what is unchanged ----

struct STRIPPING {
    BASEYIELDER* yielder;
    REGHIERKEY& second;
    REGCOUNTERNAMES& counters;
};

// The counter treatment; false when the value now counts as unchanged.
bool TreatCounter(STRIPPING& run, REGHIERVAL& value, const REGHIERVAL* older, LPCSTR keyPath)
{
    const DWORD type = CounterTypeOf(value.GetDataType());
    const STR name = value.GetName();
    if (!older) {
        value.SetData(type, value.GetDataLength(), value.GetData());
        run.counters.push_back({keyPath, name, 1});
        return true;
    }
    if (!IsCountable(*older))
        return true;
    const DWORD count = CountOf(value);
    const DWORD olderCount = CountOf(*older);
    if (count < olderCount) {
        const std::string data = CountData(type, olderCount - count);
        REGVAL lost(name, type, data.data(), Length(data));
        run.second.AddValue(PathBelowRoot(keyPath), lost);
        run.counters.push_back({keyPath, name, 0});
        return false;
    }
    if (count > olderCount) {
        const std::string data = CountData(type, count - olderCount);
        value.SetData(type, Length(data), Bytes(data));
        run.counters.push_back({keyPath, name, 1});
    }
    return true;
}

// Drops from both lists every item both hold; true when one was dropped.
bool DropCommonItems(std::vector<STR>& items, std::vector<STR>& olderItems)
{
    bool dropped = false;
    for (size_t i = items.size(); i-- > 0;) {
        for (size_t j = 0; j < olderItems.size(); ++j) {
            if (lstrcmpiA(items[i], olderItems[j]) != 0)
                continue;
            items.erase(items.begin() + i);
            olderItems.erase(olderItems.begin() + j);
            dropped = true;
            break;
        }
    }
    return dropped;
}

std::vector<STR> ItemsOf(const STRARRAY& list)
{
    std::vector<STR> items;
    for (unsigned i = 0; i < list.size(); ++i)
        items.push_back(*list.GetAt(i));
    return items;
}

// A malloc'ed block of the items joined in type (length gets its size).
BYTE* JoinItems(const std::vector<STR>& items, DWORD type, DWORD& length)
{
    STRARRAY list;
    for (const STR& item : items)
        list.Add(item);
    return JoinValueItems(list, type, length);
}

// Splits the data of a value node into items; false when they do not split.
bool SplitNode(const REGHIERVAL& value, std::vector<STR>& items)
{
    STRARRAY list;
    if (!value.GetData() ||
        !SplitValueItems(value.GetData(), value.GetDataLength(), value.GetDataType(), list))
        return false;
    items = ItemsOf(list);
    return true;
}

// The merge treatment; false when the value now counts as unchanged.
bool TreatMerge(STRIPPING& run, REGHIERVAL& value, const REGHIERVAL* older, LPCSTR keyPath)
{
    std::vector<STR> items;
    if (!SplitNode(value, items))
        return true;
    value.SetFlags(static_cast<BYTE>(value.GetFlags() | REGFLAG_MERGED));
    std::vector<STR> olderItems;
    if (!older || !SplitNode(*older, olderItems))
        return true;
    const bool dropped = DropCommonItems(items, olderItems);
    if (!olderItems.empty()) {
        DWORD length = 0;
        BYTE* data = JoinItems(olderItems, older->GetDataType(), length);
        if (data) {
            REGVAL lost(older->GetName(), older->GetDataType(), data, length, true, false,
                        REGKIND_VALUE_ADDED, REGMARK_DEFAULT, true);
            run.second.AddValue(PathBelowRoot(keyPath), lost);
        }
    }
    if (items.empty())
        return false;
    if (dropped) {
        DWORD length = 0;
        BYTE* data = JoinItems(items, value.GetDataType(), length);
        if (data)
            value.SetData(value.GetDataType(), length, data);
        std::free(data);
    }
    return true;
}

// The values of newer's key at keyPath; changed is set when one stays.
void StripValues(STRIPPING& run, REGHIERKEY& newer, REGHIERKEY* older, LPCSTR keyPath,
                 bool& changed)
{
    KEYRULE counterRule(REGRULE_COUNTER, keyPath);
    KEYRULE mergeRule(REGRULE_MERGE, keyPath);
    for (unsigned i = newer.GetValueCount(); i-- > 0;) {
        REGHIERVAL& value = *newer.GetValue(i);
        const REGHIERVAL* olderValue = older ? older->FindValue(value, nullptr) : nullptr;
        bool stays = !olderValue || olderValue->GetDataRecord() != value.GetDataRecord();
        const STR name = value.GetName();
        if (stays && IsCountable(value) && counterRule.Names(name))
            stays = TreatCounter(run, value, olderValue, keyPath);
        if (stays && ((value.GetFlags() & REGFLAG_MERGED) || mergeRule.Names(name)) &&
            IsListType(value.GetDataType()))
            stays = TreatMerge(run, value, olderValue, keyPath);
        if (stays)
            changed = true;
        else
            newer.RemoveValueAt(static_cast<int>(i));
    }
}

bool StripKey(STRIPPING& run, REGHIERKEY& newer, REGHIERKEY* older, LPCSTR keyPath,
              bool& changed)
{
    changed = false;
    if (!GoOn(run.yielder))
        return false;
    for (unsigned i = newer.GetSubKeyCount(); i-- > 0;) {
        REGHIERKEY& subKey = *newer.GetSubKey(i);
        REGHIERKEY* olderSubKey = older ? older->FindSubKey(subKey, nullptr, false) : nullptr;
        bool subChanged = false;
        if (!StripKey(run, subKey, olderSubKey, ChildPath(keyPath, subKey.GetName()), subChanged))
            return false;
        if (olderSubKey && !subChanged)
            newer.RemoveSubKeyAt(static_cast<int>(i), nullptr);
        else
            changed = true;
    }
    StripValues(run, newer, older, keyPath, changed);
    return true;
}

}  // namespace

bool CompareRegHierTrees(REGHIERKEY& newer, REGHIERKEY* older, BASEYIELDER* yielder, int rootType,
                         REGHIERKEY& diff, REGCOUNTERNAMES& counters)
{
    LPCSTR rootName = RegistryRootName(rootType - FIRST_ROOT_TYPE);
    COMPARISON run{yielder, rootName ? rootName : "", diff, counters};
    return CompareKey(run, newer, older, STR(), STR(run.rootName));
}

bool RemoveUnchangedRegHier(REGHIERKEY& newer, REGHIERKEY* older, BASEYIELDER* yielder,
                            bool& changed, REGHIERKEY& second, LPCSTR keyPath,
                            REGCOUNTERNAMES& counters)
{
    STRIPPING run{yielder, second, counters};
    return StripKey(run, newer, older, keyPath, changed);
}
