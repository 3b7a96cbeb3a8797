// Finding changes: a before picture and an after picture compared into a new
// package, in the changes pass (what the after picture has new or changed)
// and the deletions pass (what only the before picture has, into the
// deletion set).
#include "packagefiles/iwfile.h"

#include "foundation/inifile.h"
#include "foundation/strarray.h"
#include "foundation/yielder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/dllmarker.h"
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

// The file a registry text names: the text up to its closing quote when it
// begins with one, else the whole text.
STR NamedFile(const REGHIERVAL& value)
{
    const DWORD type = value.GetDataType();
    const BYTE* data = value.GetData();
    if ((type != REG_SZ && type != REG_EXPAND_SZ) || !data || value.GetDataLength() == 0)
        return STR();
    const STR text(reinterpret_cast<LPCSTR>(data), 0, int(strnlen(reinterpret_cast<LPCSTR>(data), value.GetDataLength())));
    if (text.IsEmpty() || text[0] != '"')
        return text;
    const int end = text.Find('"', 1);
    return end > 0 ? text.Mid(1, end - 1) : STR();
}

// The markers pass only full paths of program libraries and controls.
bool PassesMarkerFilter(const STR& path)
{
    const STR extension = path.Right(4);
    return path.Find('\\') >= 0 && (extension.CompareNoCase(".dll") == 0 || extension.CompareNoCase(".ocx") == 0);
}

// A marker with flag for each value of tree (and below) whose text names a
// program library or control.
void CollectDllMarkers(const REGHIERKEY& tree, BYTE flag, DLLMRKARRAY& markers)
{
    for (unsigned i = 0; i < tree.GetValueCount(); ++i) {
        const STR path = NamedFile(*tree.GetValue(i));
        if (PassesMarkerFilter(path))
            markers.Add(path, flag);
    }
    for (unsigned i = 0; i < tree.GetSubKeyCount(); ++i)
        CollectDllMarkers(*tree.GetSubKey(i), flag, markers);
}

} // namespace

// One pass: the records of walked against those of other. See CompareInto.
class COMPAREPASS {
public:
    COMPAREPASS(IWFILE& package, HWND owner, int pass, IWFILE& walked, IWFILE& other, SSTRARRAY* handled,
                DLLMRKARRAY& markers, CMPCNT* counters, BASEYIELDER* yielder)
        : m_package(package), m_owner(owner), m_pass(pass), m_walked(walked), m_other(other), m_handled(handled),
          m_markers(markers), m_counters(counters), m_yielder(yielder)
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
                                                 m_markers, m_yielder)
                && MarkHandled(path);
        const CMPREC* copy = CMPREC::FindCopy(*m_other.GetRecordTree(), record, false);
        const bool kindsDiffer = copy && copy->IsFolder() != record.IsFolder();
        const bool counts = Deletions() ? !copy || kindsDiffer : !copy || !SameContent(record, *copy);
        if (!counts)
            return true;
        if (!Deletions() && copy && !kindsDiffer && IsIniRecord(record))
            return CompareIni(record, *copy, path);
        return TakeRecord(record, path, kindsDiffer);
    }

    // Copies a record that counts into the package (with its data in the
    // changes pass). A path that is a folder on one side and a file on the
    // other is left to the other pass as well, which takes the other one.
    bool TakeRecord(const CMPREC& record, const STR& path, bool kindsDiffer)
    {
        CMPREC* inserted = m_package.InsertRecordCopy(m_owner, record, m_walked, Deletions(), m_yielder);
        if (!inserted || !StoreDiskData(*inserted, record))
            return false;
        Count(record);
        return kindsDiffer || MarkHandled(path);
    }

    // Two shortcuts by their descriptions, where they can be read; anything
    // else by size and time.
    bool SameContent(const CMPREC& record, const CMPREC& copy) const
    {
        const SHORTCUTHOOKS& shortcuts = GetShortcutHooks();
        const WORD both = record.flags & copy.flags;
        if ((both & CMPREC_SHORTCUT) && shortcuts.equal && record.block >= 0 && copy.block >= 0)
            return shortcuts.equal(m_walked, record, m_other, copy);
        return record.SameData(copy);
    }

    static bool IsIniRecord(const CMPREC& record)
    {
        return !record.IsFolder() && !(record.flags & CMPREC_SHORTCUT) && record.IsLineCaptured();
    }

    // An INI or text file that both pictures hold: only its differences are
    // taken, and only when there are some. Where either side cannot be read
    // as one (the before picture keeps no copy of it), the file is taken
    // whole.
    bool CompareIni(const CMPREC& record, const CMPREC& older, const STR& path)
    {
        std::unique_ptr<INIFILE> newer = m_walked.ReadIniOfPicture(m_owner, record);
        std::unique_ptr<INIFILE> old = m_other.ReadIniRecord(m_owner, older);
        if (!newer || !old)
            return TakeRecord(record, path, false);
        INIFILE changes(newer->GetName());
        changes.SetTextMode(newer->IsTextMode());
        bool changed = false;
        if (!changes.CollectChanges(m_owner, *newer, *old, changed, false, m_yielder))
            return false;
        if (!changed)
            return true;
        CMPREC* inserted = m_package.InsertRecordCopy(m_owner, record, m_walked, false, m_yielder);
        if (!inserted || !m_package.StoreIniRecord(m_owner, *inserted, changes, m_yielder))
            return false;
        Count(record);
        return MarkHandled(path);
    }

    void Count(const CMPREC& record)
    {
        if (!m_counters)
            return;
        m_counters->SetCurrentRecord(record);
        m_counters->AddDone(record.size);
    }

    // A picture keeps no file data: a new or changed file of the changes
    // pass takes its data from the disk, which the after picture shows.
    bool StoreDiskData(CMPREC& copy, const CMPREC& walked)
    {
        if (Deletions() || copy.IsFolder() || copy.block >= 0 || (copy.flags & CMPREC_SHORTCUT))
            return true;
        return m_package.StoreFromDisk(m_owner, copy, walked.GetPath(true, true, false), m_yielder);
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
    DLLMRKARRAY& m_markers;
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
    bool done = (!yielder || yielder->Continue()) && WriteFile(owner, yielder);
    if (done) {
        GetCmpDescs()->RemoveAll(DELETE_IF_OWNED);
        GetRecordTree()->Clear();
        GetBlockList()->clear();
        done = after ? ComparePictures(owner, before, *after, counters, yielder, doChanges, doDeletions)
                     : !doChanges || CompareWithDisk(owner, before, counters, yielder);
        // A package half made is deleted, so it is written in place.
        done = done && MergeFrom(owner, after ? *after : before, IWMERGE_DESCS)
            && SaveInPlace(owner, IWSAVE_TRIM, yielder);
    }
    Close(owner, REPORT_SILENT);
    if (!done)
        Delete(owner, REPORT_SILENT, false);
    return done;
}

bool IWFILE::ComparePictures(HWND owner, IWFILE& before, IWFILE& after, CMPCNT* counters, BASEYIELDER* yielder,
                             bool doChanges, bool doDeletions)
{
    SSTRARRAY handledPaths;
    SSTRARRAY* handled = doChanges && doDeletions ? &handledPaths : nullptr;
    DLLMRKARRAY markers;
    return (!doChanges
            || COMPAREPASS(*this, owner, PASS_CHANGES, after, before, handled, markers, counters, yielder).Run())
        && (!doDeletions
            || COMPAREPASS(*this, owner, PASS_DELETIONS, before, after, handled, markers, counters, yielder).Run())
        && WorkOffDllMarkers(owner, markers, before, after, yielder);
}

// A library that changed registry data name belongs in the package even
// when its file did not change: it comes from the after picture when that
// keeps its data, else from the disk. One that removed data named is not
// deleted by the package. Only paths that both pictures' options cover.
bool IWFILE::WorkOffDllMarkers(HWND owner, const DLLMRKARRAY& markers, IWFILE& before, IWFILE& after,
                               BASEYIELDER* yielder)
{
    for (unsigned i = 0; i < markers.size(); ++i) {
        const DLLMARKER& marker = *markers.GetAt(i);
        STR recordPath;
        if (!MakeRootRelativePath(marker, recordPath))
            recordPath = marker;
        bool foldersOnly = false;
        if (!before.GetCmpDescs()->MatchPath(recordPath, false, foldersOnly, 0)
            || !after.GetCmpDescs()->MatchPath(recordPath, false, foldersOnly, 0))
            continue;
        if (!marker.flag) {
            RemovePath(recordPath, false, true);
            continue;
        }
        if (GetRecordTree()->FindByPath(recordPath, true, false))
            continue;
        const CMPREC* pictured = after.GetRecordTree()->FindByPath(recordPath, true, false);
        if (pictured && pictured->block >= 0) {
            if (!InsertRecordCopy(owner, *pictured, after, false, yielder))
                return false;
        } else if (GetFileAttributesA(marker) != INVALID_FILE_ATTRIBUTES
                   && !AddFileAtRecordPath(owner, marker, recordPath, yielder, true, nullptr)) {
            return false;
        }
    }
    return true;
}

bool IWFILE::CompareRegistryRoot(HWND owner, int pass, IWFILE& walked, IWFILE& other, const CMPREC& record,
                                 bool bothPasses, DLLMRKARRAY& markers, BASEYIELDER* yielder)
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
    REGHIERKEY removed;
    if (otherTree && (pass == 1 || bothPasses)) {
        REGHIERKEY& before = pass == 1 ? *walkedTree : *otherTree;
        REGHIERKEY& afterTree = pass == 1 ? *otherTree : *walkedTree;
        REGCOUNTERNAMES counted;
        if (!CompareRegHierTrees(before, &afterTree, yielder, rootType, removed, counted))
            return false;
        if (!removed.IsEmpty())
            GetRollbackRegistryTree(rootType)->MergeTree(removed);
    }
    if (pass == 0) {
        const bool stored = StoreRegistryFromPicture(owner, otherTree ? &other : nullptr, *walkedTree, rootType,
                                                     yielder);
        // The walked picture's tree was stripped to the changes, whose
        // markers come before those of what was removed.
        if (stored)
            CollectDllMarkers(*walkedTree, 1, markers);
        walked.FreeRegistryTree(rootType, true);
        if (!stored)
            return false;
    }
    CollectDllMarkers(removed, 0, markers);
    return true;
}
