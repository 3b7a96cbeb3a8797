// Taking a picture: the picture options walked in order, each reading its
// registry root or scanning its folder into records without data; and the
// registry roots and disk files stored into a family file.
#include "packagefiles/iwfile.h"

#include "foundation/osinfo.h"
#include "foundation/resstr.h"
#include "foundation/settings.h"
#include "foundation/yielder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regpicture.h"
#include "packagefiles/regval.h"
#include "packagefiles/resids.h"

#include <memory>

namespace {

// Records the state of the machine as a tree of records, and stores single registry roots and disk
// files for a compare. TakePicture runs the options that fit the current system through
// TakeOption, which either stores a live registry root or lets OPTIONSCAN walk a folder, and saves
// the file once all have succeeded. Options can overlap, so the code keeps asking whether a record
// was newly created: only new ones are counted, and only new ones are dropped when they turn out
// empty. The remaining methods are the storing steps, which can also be called on their own.
const int SETTINGS_GENERAL = 2;

HKEY RootKeyOfType(int rootType)
{
    return RegistryRootBitToHKey(RootTypeToRegistryBit(rootType));
}

// The folder scan of one picture option below parent, whose folder on disk
// is folder: its files first, then each sub-folder in turn, depth first.
// Gives the number of records it added; a sub-folder that took nothing is
// dropped again unless the option keeps a record for every folder.
class OPTIONSCAN {
public:
    OPTIONSCAN(IWFILE& file, HWND owner, const CMPDESC& option, LPCSTR masks, bool versions, CMPCNT* counters,
               BASEYIELDER* yielder)
        : m_file(file), m_owner(owner), m_option(option), m_masks(masks), m_versions(versions),
          m_counters(counters), m_yielder(yielder)
    {
    }

    // Has to be asked after Scan, because a scan that was stopped can return 0 just as an empty
    // folder does.
    bool Stopped() const { return m_stopped; }

    // Counts new records at all depths: a folder with 2 new files and a new sub-folder holding 3
    // gives 2 + (3 + 1) = 6.
    int Scan(CMPREC& parent, const STR& folder)
    {
        if (m_yielder && !m_yielder->Continue()) {
            m_stopped = true;
            return 0;
        }
        int taken = m_option.foldersOnly ? 0 : TakeFiles(parent, folder);
        if (m_option.subFolders || m_option.foldersOnly)
            taken += TakeFolders(parent, folder);
        return taken;
    }

private:
    int TakeFiles(CMPREC& parent, const STR& folder)
    {
        int taken = 0;
        CMPRECLIST found(folder, m_masks, false, true, m_yielder, &parent, false);
        for (int i = 0; i < int(found.size()); ++i) {
            bool created = false;
            CMPREC* record = parent.AddChild(new CMPREC(*found.GetAt(unsigned(i))), false, &created);
            // A file that an earlier option already took is left as it is and not counted again.
            if (!record || !created)
                continue;
            const STR path = STR(folder).AppendPathPart(record->GetName());
            if (m_versions)
                record->version.ReadFromFile(path);
            // INI and text files are kept whole, so that a compare can take
            // only their differences, and links as their descriptions, so
            // that it can compare them. One that cannot be read is kept
            // without data, and a compare takes it whole.
            if (record->IsLineCaptured())
                m_file.AddDiskRecord(m_owner, *record, path, true, m_yielder);
            else if (GetShortcutHooks().store)
                GetShortcutHooks().store(m_file, m_owner, *record, path, m_yielder);
            Count(*record);
            ++taken;
        }
        return taken;
    }

    int TakeFolders(CMPREC& parent, const STR& folder)
    {
        int taken = 0;
        // With foldersOnly no files are taken, so a folder without sub-folders always yields 0;
        // unless empty ones are kept here, the lowest folders would be dropped, then their
        // parents, and nothing would remain.
        const bool keepEmpty = m_option.folderRecords || m_option.foldersOnly;
        CMPRECLIST found(folder, nullptr, true, false, m_yielder, &parent, false);
        for (int i = 0; i < int(found.size()) && !m_stopped; ++i) {
            bool created = false;
            CMPREC* record = parent.AddChild(new CMPREC(*found.GetAt(unsigned(i))), false, &created);
            // A folder that was already in the tree is still scanned, since this option may have
            // other masks or go deeper.
            if (!record)
                continue;
            const int below = Scan(*record, STR(folder).AppendPathPart(record->GetName()));
            // Only a record made by this scan may go; one that was there before belongs to another
            // option's result.
            if (created && below == 0 && !keepEmpty) {
                parent.RemoveChild(record, true);
                continue;
            }
            // Counted after its contents, so that a folder dropped as empty never shows up in the
            // progress.
            if (created)
                Count(*record);
            taken += below + (created ? 1 : 0);
        }
        return taken;
    }

    void Count(const CMPREC& record)
    {
        if (!m_counters)
            return;
        // Comes before ShowProgress, which is given the current item taken from the counters.
        m_counters->SetCurrentRecord(record);
        m_counters->AddDone(record.size);
        m_counters->ShowProgress(m_counters->doneItems, m_counters->doneBytes, m_counters->currentItem,
                                 m_counters->currentIsFolder);
    }

    IWFILE& m_file;
    HWND m_owner;
    const CMPDESC& m_option;
    STR m_masks;
    bool m_versions;
    CMPCNT* m_counters;
    BASEYIELDER* m_yielder;
    bool m_stopped = false;
};

} // namespace

// The first option that fails or is cancelled ends the picture without the save. Options for other
// systems are passed over and do not enter the file's own list.
bool IWFILE::TakePicture(HWND owner, const CMPDESCS& options, CMPCNT* counters, BASEYIELDER* yielder)
{
    // Read once here and kept in the member, so that all options of one picture treat version
    // information alike.
    m_pictureVersionInfo = GetSettingDword(SETTINGS_GENERAL, "Picture Version Information", 0, 0, 0xFFFFFFFF) != 0;
    const OSINFO system;
    for (unsigned i = 0; i < options.size(); ++i) {
        const CMPDESC& option = *options.GetDescription(i);
        if (!system.IsOneOf(option.systems))
            continue;
        bool added = false;
        if (!TakeOption(owner, option, counters, yielder, added))
            return false;
        // Without a before picture an option that found nothing is kept, so
        // that the compare scans its folder again; not so for a registry
        // root or a drive of its own.
        if (!added && (option.GetRegistryRootBit() != 0 || option.GetRootType() == ROOT_OTHER))
            continue;
        std::unique_ptr<CMPDESC> copy(new CMPDESC);
        // The list passed in stays the caller's; this file keeps its own copy and owns it.
        copy->CopyFrom(option);
        GetCmpDescs()->InsertSorted(std::move(copy));
    }
    m_changed = true;
    return Save(owner, IWSAVE_TRIM, yielder);
}

// The return value says whether the picture may go on, added whether this option contributed
// anything. A folder for which no record path can be made is therefore no failure: true with added
// false. A registry root that cannot be read or stored ends the picture.
bool IWFILE::TakeOption(HWND owner, const CMPDESC& option, CMPCNT* counters, BASEYIELDER* yielder, bool& added)
{
    added = false;
    CMPREC* top = GetRecordTree();
    if (!top)
        return false;
    if (option.GetRegistryRootBit() != 0) {
        const int rootType = option.GetRootType();
        std::unique_ptr<REGHIERKEY> tree(ReadLiveRegistryRoot(rootType, yielder));
        added = tree && StoreRegistryRoot(owner, rootType, *tree, yielder, true);
        return added;
    }
    STR base, folder, masks, recordFolder, unused;
    // The path is split twice: the resolved one gives the folder to scan on disk and the masks,
    // the option's own name the place in the record tree.
    option.ResolveRootFolder(base);
    SplitOptionPath(option, base, folder, masks);
    SplitOptionPath(option, option.GetName(), recordFolder, unused);
    int made = 0;
    // made receives how many folder records had to be created on the way, which the clean-up below
    // relies on.
    CMPREC* parent = top->AddDiskPath(folder, recordFolder, false, &made);
    if (!parent)
        return true;
    OPTIONSCAN scan(*this, owner, option, masks, m_pictureVersionInfo, counters, yielder);
    const int taken = scan.Scan(*parent, folder);
    if (scan.Stopped())
        return false;
    if (taken == 0 && made > 0 && !option.folderRecords && !option.foldersOnly) {
        // The folders made for the option's path go again, from the highest.
        CMPREC* highest = parent;
        // With made = 3 for new folders a, b and c, parent is c and two steps up lead to a, whose
        // removal takes b and c along. Folders that existed above a are untouched.
        for (int i = 1; i < made && highest->GetParent(); ++i)
            highest = highest->GetParent();
        CMPREC::RemoveRecord(*top, highest, true);
        return true;
    }
    added = taken > 0 || made > 0;
    m_changed = m_changed || added;
    return true;
}

// The caller owns the tree. Null stands for a cancel, a root type without a key or a failed read.
REGHIERKEY* IWFILE::ReadLiveRegistryRoot(int rootType, BASEYIELDER* yielder)
{
    if (yielder
        && !yielder->StatusLinesAndContinue(nullptr, nullptr, ARESSTR(IDS_REGISTRY_INFORMATION), nullptr,
                                            ARESSTR(IDS_READING)))
        return nullptr;
    const HKEY root = RootKeyOfType(rootType);
    // The leading colons reach the free function, which the member of the same name would
    // otherwise hide.
    return root ? ::ReadLiveRegistryRoot(root, yielder) : nullptr;
}

bool IWFILE::StoreRegistryRoot(HWND owner, int rootType, const REGHIERKEY& tree, BASEYIELDER* yielder, bool normalSet)
{
    if (!IsRegistryRootType(rootType) || !GetRecordTree())
        return false;
    if (yielder && !yielder->StatusAndContinue(4, ARESSTR(IDS_FORMATTING)))
        return false;
    // An existing record of the root is reused, so that storing a root again replaces its data
    // instead of adding a second record.
    CMPREC* record = FindRegistryRecord(rootType, normalSet);
    if (!record) {
        const WORD flags = WORD(CMPREC_REGISTRY | (normalSet ? 0 : CMPREC_DELETED));
        record = GetRecordTree()->AddChild(new CMPREC(GetRootName(rootType), nullptr, -1, 0, flags, 0), false);
        if (!record)
            return false;
    }
    GMEM data;
    return WriteRegHierTree(tree, data, true) && StoreRecordData(owner, *record, CMPREC_REGISTRY, data, yielder);
}

// Changes live: what the picture holds unchanged is taken out and only the rest is stored. If the
// picture has no record of the root, live is stored whole; if it has one that cannot be read, the
// call fails rather than take everything as new.
bool IWFILE::StoreRegistryFromPicture(HWND owner, IWFILE* other, REGHIERKEY& live, int rootType,
                                      BASEYIELDER* yielder)
{
    REGHIERKEY* older = nullptr;
    if (other && other->FindRegistryRecord(rootType, true)) {
        older = other->GetRegistryTree(owner, rootType, true, yielder, false);
        if (!older)
            return false;
    }
    bool changed = true;
    if (older) {
        REGHIERKEY second;
        REGCOUNTERNAMES counted;
        if (!RemoveUnchangedRegHier(live, older, yielder, changed, second, GetHKeyName(RootKeyOfType(rootType)),
                                    counted))
            return false;
    }
    // No difference is a success too, and then no record is made.
    const bool stored = !changed || StoreRegistryRoot(owner, rootType, live, yielder, true);
    // Drops this file's tree of the root in memory, which may not match the record just stored.
    // The picture's tree is not freed here.
    FreeRegistryTree(rootType, true);
    return stored;
}

CMPREC* IWFILE::AddFileFromDisk(HWND owner, LPCSTR path, BASEYIELDER* yielder, bool storeData, CMPCNT* counters)
{
    STR recordPath;
    if (!path || !*path)
        return nullptr;
    // A path that lies under none of the known roots is recorded as it stands.
    if (!MakeRootRelativePath(path, recordPath))
        recordPath = path;
    return AddFileAtRecordPath(owner, path, recordPath, yielder, storeData, counters);
}

// With storeData false only the record is made, as for a folder or when the caller stores the data
// itself. With it true the record stays only if its data could be stored, so a returned record is
// never one whose storing failed.
CMPREC* IWFILE::AddFileAtRecordPath(HWND owner, LPCSTR path, LPCSTR recordPath, BASEYIELDER* yielder,
                                    bool storeData, CMPCNT* counters)
{
    CMPREC* top = GetRecordTree();
    if (!top)
        return nullptr;
    CMPREC* record = top->AddDiskPath(path, recordPath, false, nullptr);
    if (!record)
        return nullptr;
    m_changed = true;
    if (storeData && !StoreFromDisk(owner, *record, path, yielder)) {
        RemoveRecordAndData(record);
        return nullptr;
    }
    // Reached only on success, so files that could not be stored are not counted as done.
    if (counters) {
        counters->SetCurrentRecord(*record);
        counters->AddDone(record->size);
    }
    return record;
}
