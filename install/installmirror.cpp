// The mirror of a "QZF" package: what its shell-folder descriptions cover on
// disk before the install and the package does not hold goes once the
// install went well, so that those folders hold what the package holds.
#include "foundation/filemask.h"
#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "install/applyctx.h"
#include "install/installrun.h"
#include "install/resids.h"
#include "install/unapplyfile.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/rollbackrecs.h"

#include <algorithm>
#include <vector>

namespace {

const int CATEGORY_SHELL_FOLDERS = 4;

bool MatchesAnyMask(const STRARRAY& masks, LPCSTR name)
{
    for (unsigned i = 0; i < masks.size(); ++i) {
        if (MatchNameWithExtension(masks.GetText(static_cast<int>(i)), name))
            return true;
    }
    return false;
}

bool IsEmptyFolder(LPCSTR folder)
{
    FINDFILE inside;
    return !inside.FindFirstIn(folder, "*.*", FIND_ALL);
}

}  // namespace

// Descriptions of the shell folders that take contents and not only the
// folder tree are mirrored.
void INSTALLRUN::BuildMirrorList()
{
    const CMPDESCS* descriptions = m_package.GetCmpDescsConst();
    for (unsigned i = 0; descriptions && i < descriptions->size(); ++i) {
        const CMPDESC* description = descriptions->GetDescription(i);
        if (!description || !description->contents || description->foldersOnly
            || GetRootCategory(description->GetRootType()) != CATEGORY_SHELL_FOLDERS)
            continue;
        STR base;
        description->ResolveRootFolder(base);
        if (base.IsEmpty())
            continue;
        STR folder;
        STR maskText;
        SplitOptionPath(*description, base, folder, maskText);
        STRARRAY masks;
        masks.Split(maskText, " ,\t");
        AddMirrored(folder, masks, description->subFolders, IsPerUserRootType(description->GetRootType()));
    }
}

void INSTALLRUN::AddMirrored(LPCSTR folder, const STRARRAY& masks, bool subFolders, bool perUser)
{
    FINDFILE search;
    for (bool found = search.FindFirstIn(folder, "*.*", FIND_ALL); found; found = search.FindNext()) {
        FPATH entry(folder);
        entry.AppendPathPart(search.GetData().cFileName);
        if (!search.IsFolder()) {
            if (MatchesAnyMask(masks, search.GetData().cFileName))
                m_mirror[entry] = perUser;
            continue;
        }
        if (!subFolders)
            continue;
        m_mirror[entry] = perUser;
        AddMirrored(entry, masks, true, perUser);
    }
}

void INSTALLRUN::KeepMirrored(LPCSTR path)
{
    m_mirror.erase(STR(path));
    m_mirror.erase(FNAME(path).GetFolder());
}

// Children before their folders; each change recorded first, so that the
// uninstall brings it back. A folder that still holds something stays.
bool INSTALLRUN::RemoveMirrored()
{
    std::vector<std::pair<STR, bool>> left(m_mirror.begin(), m_mirror.end());
    std::stable_sort(left.begin(), left.end(), [](const std::pair<STR, bool>& a, const std::pair<STR, bool>& b) {
        return a.first.GetLength() > b.first.GetLength();
    });
    for (const auto& item : left) {
        const STR& path = item.first;
        UNAPPLYFILE* target = nullptr;
        if (!m_context.SelectUnapplyTarget(item.second, target)) {
            LogLine(item.second ? IDS_INSTALL_USER_NOT_REMOVED : IDS_INSTALL_MACHINE_NOT_REMOVED,
                    static_cast<LPCSTR>(path));
            continue;
        }
        WIN32_FIND_DATAA found;
        if (!FindDiskEntry(path, found))
            continue;
        bool removed = false;
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
            if (!DeleteFileRecorded(path, *target, false, removed))
                return false;
            continue;
        }
        if (!IsEmptyFolder(path))
            continue;
        CMPREC* record = nullptr;
        if (!RecordRollbackFile(m_owner, target->GetFamilyFile(), path, false, record, m_yielder)
            || !ImpRemoveDirectory(path))
            return Fail(IDS_INSTALL_DIR_REMOVE_FAILED, static_cast<LPCSTR>(path));
        LogLine(IDS_INSTALL_DIR_REMOVED, static_cast<LPCSTR>(path));
    }
    return true;
}
