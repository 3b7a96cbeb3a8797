// Finding changes: a before picture and an after picture compared into a new
// package, in the changes pass (what the after picture has new or changed)
// and the deletions pass (what only the before picture has, into the
// deletion set).
#include "packagefiles/iwfile.h"

#include "foundation/strarray.h"
#include "foundation/yielder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regpicture.h"

namespace {

enum : int { PASS_CHANGES = 0, PASS_DELETIONS = 1 };

const DWORD PASS_WALK = WALK_NORMAL | WALK_REGISTRY | WALK_FOLDERS | WALK_FILES | WALK_SHORTCUTS | WALK_FULL_PATH;

bool IsHandled(const SSTRARRAY* handled, const STR& path)
{
    return handled && handled->FindObject(&path, nullptr) != nullptr;
}

// Whether the options of other (else those of walked) cover the path.
bool IsCovered(IWFILE& walked, IWFILE& other, const CMPREC& record, const STR& path)
{
    const CMPDESCS* options = other.GetCmpDescs();
    if (!options || options->empty())
        options = walked.GetCmpDescs();
    bool foldersOnly = false;
    return options && options->MatchPath(path, record.IsFolder(), foldersOnly, 0);
}

} // namespace

// One pass: the records of walked against those of other. See CompareInto.
class COMPAREPASS {
public:
    COMPAREPASS(IWFILE& package, HWND owner, int pass, IWFILE& walked, IWFILE& other, SSTRARRAY* handled,
                CMPCNT* counters, BASEYIELDER* yielder)
        : m_package(package), m_owner(owner), m_pass(pass), m_walked(walked), m_other(other), m_handled(handled),
          m_counters(counters), m_yielder(yielder)
    {
    }

    bool Run()
    {
        CMPREC* top = m_walked.GetRecordTree();
        if (!top)
            return false;
        CMPRECITER walk(top, PASS_WALK);
        while (walk.Next()) {
            if (m_yielder && !m_yielder->Continue())
                return false;
            if (!CompareRecord(*walk.Current(), walk.GetFullPath()))
                return false;
        }
        return true;
    }

private:
    bool Deletions() const { return m_pass == PASS_DELETIONS; }

    bool CompareRecord(const CMPREC& record, const STR& path)
    {
        if (IsHandled(m_handled, path))
            return true;
        const CMPREC* taken = CMPREC::FindCopy(*m_package.GetRecordTree(), record, Deletions());
        if (taken && taken->IsDeleted() == Deletions())
            return true;
        if (!IsCovered(m_walked, m_other, record, path))
            return true;
        if (record.flags & CMPREC_REGISTRY)
            return m_package.CompareRegistryRoot(m_owner, m_pass, m_walked, m_other, record, m_handled != nullptr,
                                                 m_yielder)
                && MarkHandled(path);
        const CMPREC* copy = CMPREC::FindCopy(*m_other.GetRecordTree(), record, false);
        const bool kindsDiffer = copy && copy->IsFolder() != record.IsFolder();
        const bool counts = Deletions() ? !copy || kindsDiffer : !copy || !record.SameData(*copy);
        if (!counts)
            return true;
        CMPREC* inserted = m_package.InsertRecordCopy(m_owner, record, m_walked, Deletions(), m_yielder);
        if (!inserted || !StoreDiskData(*inserted, record))
            return false;
        if (m_counters) {
            m_counters->SetCurrentRecord(record);
            m_counters->AddDone(record.size);
        }
        // A path that is a folder on one side and a file on the other is
        // left to the other pass as well, which takes the other one.
        return kindsDiffer || MarkHandled(path);
    }

    // A picture keeps no file data: a new or changed file of the changes
    // pass takes its data from the disk, which the after picture shows.
    bool StoreDiskData(CMPREC& copy, const CMPREC& walked)
    {
        if (Deletions() || copy.IsFolder() || copy.block >= 0 || (copy.flags & CMPREC_SHORTCUT))
            return true;
        return m_package.AddDiskRecord(m_owner, copy, walked.GetPath(true, true, false), true, m_yielder);
    }

    bool MarkHandled(const STR& path)
    {
        return Deletions() || !m_handled || m_handled->Add(path);
    }

    IWFILE& m_package;
    HWND m_owner;
    int m_pass;
    IWFILE& m_walked;
    IWFILE& m_other;
    SSTRARRAY* m_handled;
    CMPCNT* m_counters;
    BASEYIELDER* m_yielder;
};

bool IWFILE::FindChanges(HWND owner, IWFILE& before, IWFILE* after, CMPCNT* counters, BASEYIELDER* yielder,
                         bool doChanges, bool doDeletions, bool setMode8)
{
    if (setMode8)
        m_defaults.installMode = 8;
    return CompareInto(owner, before, after, counters, yielder, doChanges, doDeletions);
}

bool IWFILE::CompareInto(HWND owner, IWFILE& before, IWFILE* after, CMPCNT* counters, BASEYIELDER* yielder,
                         bool doChanges, bool doDeletions)
{
    bool done = after != nullptr && (!yielder || yielder->Continue()) && WriteFile(owner, yielder);
    if (done) {
        GetCmpDescs()->RemoveAll(DELETE_IF_OWNED);
        GetRecordTree()->Clear();
        GetBlockList()->clear();
        SSTRARRAY handledPaths;
        SSTRARRAY* handled = doChanges && doDeletions ? &handledPaths : nullptr;
        done = (!doChanges
                || COMPAREPASS(*this, owner, PASS_CHANGES, *after, before, handled, counters, yielder).Run())
            && (!doDeletions
                || COMPAREPASS(*this, owner, PASS_DELETIONS, before, *after, handled, counters, yielder).Run())
            && MergeFrom(owner, *after, IWMERGE_DESCS) && SaveInPlace(owner, IWSAVE_TRIM, yielder);
    }
    // A package half made is deleted, so it is written in place.
    Close(owner, REPORT_SILENT);
    if (!done)
        Delete(owner, REPORT_SILENT, false);
    return done;
}

bool IWFILE::CompareRegistryRoot(HWND owner, int pass, IWFILE& walked, IWFILE& other, const CMPREC& record,
                                 bool bothPasses, BASEYIELDER* yielder)
{
    const int rootType = RootTypeOfName(record.GetName());
    REGHIERKEY* walkedTree = walked.GetRegistryTree(owner, rootType, true, yielder, false);
    if (!walkedTree)
        return false;
    REGHIERKEY* otherTree = nullptr;
    if (other.FindRegistryRecord(rootType, true)) {
        otherTree = other.GetRegistryTree(owner, rootType, true, yielder, false);
        if (!otherTree)
            return false;
    }
    // Only what the before picture has and the after picture lacks enters
    // the deletion set: values and keys that were removed.
    const bool removals = otherTree && (pass == 1 || bothPasses);
    if (removals) {
        REGHIERKEY& before = pass == 1 ? *walkedTree : *otherTree;
        REGHIERKEY& afterTree = pass == 1 ? *otherTree : *walkedTree;
        REGHIERKEY removed;
        REGCOUNTERNAMES counted;
        if (!CompareRegHierTrees(before, &afterTree, yielder, rootType, removed, counted))
            return false;
        if (!removed.IsEmpty())
            GetRollbackRegistryTree(rootType)->MergeTree(removed);
    }
    if (pass == 0) {
        const bool stored = StoreRegistryFromPicture(owner, otherTree ? &other : nullptr, *walkedTree, rootType,
                                                     yielder);
        // The walked picture's tree was stripped to the changes.
        walked.FreeRegistryTree(rootType, true);
        return stored;
    }
    return true;
}
