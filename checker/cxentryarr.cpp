// Sorted arrays of merged entries.
#include "checker/cxentryarr.h"

#include "checker/cxfile.h"
#include "checker/cxoptions.h"
#include "foundation/fname.h"
#include "foundation/hashindex.h"
#include "foundation/strarray.h"
#include "foundation/yielder.h"
#include "packagefiles/cmprec.h"


#include <algorithm>
#include <vector>

namespace {

// Keeps merged entries in two places: new ones wait unsorted, and the first call that needs name
// order sorts them and merges them into the sorted array. A hash index over both finds an entry by
// name without that sorting. AddFileRecord picks the array by extension, AddRecord finds or makes
// the entry and notes it as added, and RunRulesOnAdded later runs the rules on just the noted
// entries. An entry must be in only one of the two places, because RemoveAll deletes both.
int CompareNames(LPCSTR a, LPCSTR b)
{
    return CompareTextNoCase(a, b);
}

int CompareEntries(const CXENTRY* element, const CXENTRY* key)
{
    return element->Compare(*key);
}

struct NAMEORDER {
    bool operator()(const CXENTRY* a, const CXENTRY* b) const { return CompareNames(a->GetName(), b->GetName()) < 0; }
};

}  // namespace

namespace {

// The hash has to ignore case just as CompareNames does: equal names that hashed apart would
// become two entries.
struct NAMEHASH {
    DWORD operator()(const CXENTRY& entry) const { return HashTextNoCase(entry.GetName()); }
};

}  // namespace

// New entries wait unsorted until the order is asked for; the index finds
// every entry, sorted or waiting, by its name.
struct CXENTARR::PENDING {
    std::vector<CXENTRY*> entries;
    HASHINDEX<CXENTRY, NAMEHASH> index;

    CXENTRY* Find(LPCSTR name, DWORD hash) const
    {
        return index.Find(hash, [name](const CXENTRY& entry) { return CompareNames(entry.GetName(), name) == 0; });
    }
};

TMPENTARR::TMPENTARR() : HISARRAY<CXENTRY>(32, &CompareEntries)
{
    SetOwnsElements(false);
}

CXENTARR::CXENTARR() : m_entries(32, &CompareEntries), m_pending(new PENDING) {}

CXENTARR::~CXENTARR()
{
    RemoveAll();
}

bool CXENTARR::AddRecord(const CMPREC& record, CXFILE& package)
{
    CXENTRY* entry = FindOrMake(record.GetName());
    if (!entry || !entry->AddRecord(record, package))
        return false;
    m_added.push_back(entry);
    return true;
}

CXENTRY* CXENTARR::FindOrMake(LPCSTR name)
{
    // Hashed once: for the search, and for the index when the entry is new.
    const DWORD hash = HashTextNoCase(name);
    CXENTRY* entry = m_pending->Find(name, hash);
    if (entry)
        return entry;
    std::unique_ptr<CXENTRY> made(CreateEntry(name));
    m_pending->entries.push_back(made.get());
    m_pending->index.Add(made.get(), hash);
    return made.release();
}

void CXENTARR::JoinPending() const
{
    std::sort(m_pending->entries.begin(), m_pending->entries.end(), NAMEORDER());
    JoinSorted<CXENTRY>(m_entries, m_pending->entries, NAMEORDER());
}

// Indexes the sorted array alone, so waiting entries must have been joined first or Find would
// lose them.
void CXENTARR::RebuildIndex()
{
    m_pending->index.Clear();
    for (unsigned i = 0; i < m_entries.size(); ++i)
        m_pending->index.Add(m_entries.GetAt(i));
}

bool CXENTARR::RunRules(bool previouslyChecked, const CXOPTIONS& options, BASEYIELDER* yielder)
{
    JoinPending();
    // The pass below covers the whole array, so the notes are spent. After a stop by the yielder,
    // the entries not reached need another full pass, as RunRulesOnAdded no longer knows them.
    m_added.clear();
    for (unsigned i = 0; i < m_entries.size(); ++i) {
        m_entries.GetAt(i)->RunRules(previouslyChecked, options);
        if (yielder && !yielder->Continue())
            return false;
    }
    return true;
}

bool CXENTARR::RunRulesOnAdded(bool previouslyChecked, const CXOPTIONS& options, BASEYIELDER* yielder)
{
    std::vector<CXENTRY*> added;
    added.swap(m_added);
    // An entry is noted once per record. Sorting by address only brings repeats together: A, B, A
    // becomes A, B, and each runs its rules once.
    std::sort(added.begin(), added.end());
    added.erase(std::unique(added.begin(), added.end()), added.end());
    for (CXENTRY* entry : added) {
        entry->RunRules(previouslyChecked, options);
        if (yielder && !yielder->Continue())
            return false;
    }
    return true;
}

void CXENTARR::RemovePackage(LPCSTR packagePath, bool previouslyChecked, const CXOPTIONS& options,
                             STRARRAY& names)
{
    JoinPending();
    // The notes may point to entries deleted below. Dropping them loses no work, as each entry's
    // RemovePackage runs its rules again.
    m_added.clear();
    // One pass: entries left without records are deleted and the rest
    // close up behind them.
    unsigned kept = 0;
    for (unsigned i = 0; i < m_entries.size(); ++i) {
        CXENTRY* entry = m_entries.GetAt(i);
        // Read before the removal clears the marks, so that names gets just the entries whose
        // conflict ends with this package.
        const bool hadConflict = entry->HasConflict();
        entry->RemovePackage(packagePath, previouslyChecked, options);
        if (hadConflict && !entry->HasConflict())
            names.Add(entry->GetName());
        // With three entries and the second left without records, the third moves to index 1 and
        // kept ends at 2.
        if (entry->HasRecords())
            m_entries[kept++] = entry;
        else
            delete entry;
    }
    m_entries.resize(kept);
    // Until this runs, the index still holds pointers to the deleted entries.
    RebuildIndex();
}

void CXENTARR::ClearMarks()
{
    JoinPending();
    for (unsigned i = 0; i < m_entries.size(); ++i)
        m_entries.GetAt(i)->ClearMarks();
}

void CXENTARR::ForgetRuledInstalls()
{
    JoinPending();
    for (unsigned i = 0; i < m_entries.size(); ++i)
        m_entries.GetAt(i)->ForgetRuledInstalls();
}

unsigned CXENTARR::CountConflicts() const
{
    JoinPending();
    unsigned count = 0;
    for (unsigned i = 0; i < m_entries.size(); ++i)
        count += m_entries.GetAt(i)->HasConflict() ? 1 : 0;
    return count;
}

bool CXENTARR::AnyConflict(LPCSTR packagePath) const
{
    JoinPending();
    for (unsigned i = 0; i < m_entries.size(); ++i) {
        const CXENTRY* entry = m_entries.GetAt(i);
        if (packagePath ? entry->HasPackage(packagePath) : entry->HasConflict())
            return true;
    }
    return false;
}

// The target borrows the entries, in name order; its pointers last only until RemovePackage or
// RemoveAll deletes them.
void CXENTARR::CollectConflicts(TMPENTARR& target, LPCSTR packagePath) const
{
    JoinPending();
    target.RemoveAll(KEEP_ELEMENTS);
    for (unsigned i = 0; i < m_entries.size(); ++i) {
        CXENTRY* entry = m_entries.GetAt(i);
        if (packagePath ? entry->HasPackage(packagePath) : entry->HasConflict())
            target.Append(entry);
    }
}

void CXENTARR::RemoveAll()
{
    // The waiting entries go unsorted: sorting what is deleted is wasted.
    for (CXENTRY* entry : m_pending->entries)
        delete entry;
    m_pending->entries.clear();
    m_pending->index.Clear();
    m_added.clear();
    m_entries.RemoveAll(DELETE_IF_OWNED);
}

unsigned CXENTARR::GetCount() const
{
    JoinPending();
    return static_cast<unsigned>(m_entries.size());
}

// An index holds only until a new entry is added, since joining it may shift those behind.
CXENTRY* CXENTARR::GetAt(unsigned index) const
{
    JoinPending();
    return m_entries.GetAt(index);
}

// Needs no join, so it can run between additions without sorting; null looks for the empty name.
CXENTRY* CXENTARR::Find(LPCSTR name) const
{
    const LPCSTR text = name ? name : "";
    return m_pending->Find(text, HashTextNoCase(text));
}

CXENTRY* EXECENTARR::CreateEntry(LPCSTR name) const
{
    return new SYSFILEENTRY(name);
}

CXENTRY* PROGENTARR::CreateEntry(LPCSTR name) const
{
    return new PROGENTRY(name);
}

bool AddFileRecord(const CMPREC& record, CXFILE& package, const CXOPTIONS& options, EXECENTARR& systemFiles,
                   PROGENTARR& programFiles)
{
    if (!(record.flags & (CMPREC_FILE | CMPREC_SHORTCUT)))
        return true;
    const LPCSTR extension = ExtensionOfPath(record.GetName());
    // Program extensions are tried first, so an extension on both lists gives a program entry
    // only.
    if (options.programExtensions.MatchesExtension(extension))
        return programFiles.AddRecord(record, package);
    if (options.systemExtensions.MatchesExtension(extension))
        return systemFiles.AddRecord(record, package);
    // A record of neither kind is skipped as a success; false is left for a failed addition.
    return true;
}
