// Finding changes against the disk: each option of the before picture
// scanned again as it would be for a picture, and every disk entry that the
// picture lacks or that differs in size or time taken into the package with
// its data; registry options compare the live root with the picture's tree.
#include "packagefiles/iwfile.h"

#include "foundation/app.h"
#include "foundation/inifile.h"
#include "foundation/osinfo.h"
#include "foundation/resstr.h"
#include "foundation/yielder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/resids.h"

#include <memory>

namespace {

// The registry option bits in the order they are compared.
const DWORD REGISTRY_BITS[] = {1, 2, 4, 8};

// Entries the application has open, and paths too short to be a file's,
// never count.
bool IsIgnored(const STR& path)
{
    return path.GetLength() < 4 || (GetApp() && GetApp()->IsFileOpen(path));
}

} // namespace

class DISKCOMPARE {
public:
    DISKCOMPARE(IWFILE& package, HWND owner, IWFILE& before, CMPCNT* counters, BASEYIELDER* yielder)
        : m_package(package), m_owner(owner), m_before(before), m_counters(counters), m_yielder(yielder)
    {
    }

    bool Run()
    {
        if (m_yielder
            && !m_yielder->StatusLinesAndContinue(ARESSTR(IDS_COMPRESSING_DOTS), ARESSTR(IDS_CURRENT_DATA), nullptr,
                                                  ARESSTR(IDS_CURRENT_ACTION), nullptr))
            return false;
        const CMPDESCS* options = m_before.GetCmpDescs();
        if (!options)
            return false;
        const OSINFO system;
        DWORD registryBits = 0;
        for (unsigned i = 0; i < options->size(); ++i) {
            const CMPDESC& option = *options->GetDescription(i);
            if (!system.IsOneOf(option.systems))
                continue;
            registryBits |= option.GetRegistryRootBit();
            if (option.GetRegistryRootBit() == 0 && !CompareOption(option))
                return false;
        }
        for (DWORD bit : REGISTRY_BITS) {
            if ((registryBits & bit) && !CompareRegistry(RegistryBitToRootType(bit)))
                return false;
        }
        return true;
    }

private:
    bool CompareOption(const CMPDESC& option)
    {
        STR base, folder, masks, recordFolder, unused;
        option.ResolveRootFolder(base);
        SplitOptionPath(option, base, folder, masks);
        SplitOptionPath(option, option.GetName(), recordFolder, unused);
        const CMPREC* pictured = m_before.GetRecordTree()->FindByPath(recordFolder, true, false);
        return Scan(option, masks, folder, recordFolder, pictured);
    }

    // The files of folder first, then its sub-folders depth first, each
    // against pictured, the picture's record of the folder (null when the
    // picture has none).
    bool Scan(const CMPDESC& option, const STR& masks, const STR& folder, const STR& recordFolder,
              const CMPREC* pictured)
    {
        if (m_yielder && !m_yielder->Continue())
            return false;
        if (!option.foldersOnly && !CompareEntries(CMPRECLIST(folder, masks, false, true, m_yielder, nullptr, false),
                                                   folder, recordFolder, pictured))
            return false;
        if (!option.subFolders && !option.foldersOnly)
            return true;
        const CMPRECLIST found(folder, nullptr, true, false, m_yielder, nullptr, false);
        if (!CompareEntries(found, folder, recordFolder, pictured))
            return false;
        for (unsigned i = 0; i < found.size(); ++i) {
            const CMPREC& entry = *found.GetAt(i);
            const CMPREC* below = pictured ? pictured->FindChild(entry, true, false) : nullptr;
            if (!Scan(option, masks, STR(folder).AppendPathPart(entry.GetName()),
                      STR(recordFolder).AppendPathPart(entry.GetName()), below))
                return false;
        }
        return true;
    }

    // A file counts when the picture lacks it or its size or time differ; a
    // folder only when the picture lacks it.
    bool CompareEntries(const CMPRECLIST& entries, const STR& folder, const STR& recordFolder,
                        const CMPREC* pictured)
    {
        for (unsigned i = 0; i < entries.size(); ++i) {
            if (m_yielder && !m_yielder->Continue())
                return false;
            const CMPREC& entry = *entries.GetAt(i);
            const CMPREC* old = pictured ? pictured->FindChild(entry, true, false) : nullptr;
            const STR path = STR(folder).AppendPathPart(entry.GetName());
            if ((old && old->SameData(entry)) || IsIgnored(path))
                continue;
            const STR recordPath = STR(recordFolder).AppendPathPart(entry.GetName());
            const bool taken = old && !old->IsFolder() && !entry.IsFolder() && entry.IsLineCaptured()
                ? CompareIni(path, recordPath, *old)
                : m_package.AddFileAtRecordPath(m_owner, path, recordPath, m_yielder, !entry.IsFolder(),
                                                m_counters) != nullptr;
            if (!taken)
                return false;
        }
        return true;
    }

    // An INI or text file the picture holds: only its differences are
    // taken, and only when there are some; the whole file when the picture
    // keeps no copy of it or either side does not parse.
    bool CompareIni(const STR& path, const STR& recordPath, const CMPREC& pictured)
    {
        std::unique_ptr<INIFILE> older = m_before.ReadIniRecord(m_owner, pictured);
        INIFILE newer(path);
        if (!older || !newer.ReadFile(m_owner, path, REPORT_SILENT))
            return m_package.AddFileAtRecordPath(m_owner, path, recordPath, m_yielder, true, m_counters) != nullptr;
        INIFILE changes(path);
        changes.SetTextMode(newer.IsTextMode());
        bool changed = false;
        if (!changes.CollectChanges(m_owner, newer, *older, changed, false, m_yielder))
            return false;
        if (!changed)
            return true;
        CMPREC* record = m_package.AddFileAtRecordPath(m_owner, path, recordPath, m_yielder, false, m_counters);
        return record && m_package.StoreIniRecord(m_owner, *record, changes, m_yielder);
    }

    bool CompareRegistry(int rootType)
    {
        std::unique_ptr<REGHIERKEY> live(IWFILE::ReadLiveRegistryRoot(rootType, m_yielder));
        return live && m_package.StoreRegistryFromPicture(m_owner, &m_before, *live, rootType, m_yielder);
    }

    IWFILE& m_package;
    HWND m_owner;
    IWFILE& m_before;
    CMPCNT* m_counters;
    BASEYIELDER* m_yielder;
};

bool IWFILE::CompareWithDisk(HWND owner, IWFILE& before, CMPCNT* counters, BASEYIELDER* yielder)
{
    return DISKCOMPARE(*this, owner, before, counters, yielder).Run();
}
