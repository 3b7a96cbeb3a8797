/*
 * Manages the life of one unapply file through an install run. The constructor names and creates
 * it, the run records its changes in the open family file, and Finish saves, reverses or deletes
 * it. Commit may be called before Finish to settle the saving early. Record belongs after them,
 * because m_keep, which decides whether the path is recorded, is set only there.
 */
#include "install/unapplyfile.h"

#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/settings.h"
#include "install/tempfolders.h"
#include "packagefiles/iwfile.h"

namespace {

const int LOCATION_GENERAL = 2;
const char KEEP_SETTING[] = "Keep Unapply Files";
const char UNAPPLY_EXTENSION[] = "QZR";
const int LAST_NAME_NUMBER = 10000;

// The root types of a family file's registry trees, by root bit.
int RootTypeOfBit(DWORD rootBit)
{
    // Takes one bit at a time: 4 gives 12, while a combination such as 3 gives -1 and so no tree.
    switch (rootBit) {
    case 1:
        return 10;
    case 2:
        return 11;
    case 4:
        return 12;
    case 8:
        return 13;
    default:
        return -1;
    }
}

// A yielder that never says stop: a reversal must not be cancelled halfway.
class UNSTOPPABLE : public BASEYIELDER {
public:
    void Cancel() override {}
    bool Continue() override { return true; }
};

}  // namespace

bool KeepUnapplyFilesSetting()
{
    return GetSettingDword(LOCATION_GENERAL, KEEP_SETTING, 1, 0, 0xFFFFFFFF) != 0;
}

RECORDEDPACKAGE RecordedPackageOf(const IWFILE& package)
{
    RECORDEDPACKAGE recorded{package.GetName(), STR()};
    if (package.GetFileId().IsSet())
        package.GetFileId().ToText(recorded.id);
    return recorded;
}

UNAPPLYFILE::UNAPPLYFILE(HWND owner, bool wanted, LPCSTR explicitPath, IWFILE& package, bool isUserFile,
                         int rollbackMode, LPCSTR userName, BASEYIELDER* yielder, UNAPPLYREVERSAL* reversal)
    : m_path(explicitPath ? explicitPath : ""), m_userName(isUserFile ? userName : COMMON_USER), m_owner(owner),
      m_yielder(yielder), m_reversal(reversal), m_package(RecordedPackageOf(package)), m_rollbackMode(rollbackMode)
{
    // m_ok stays true and m_file null, so Commit and Finish pass the run's result through and
    // GetRollbackTree gives null.
    if (!wanted)
        return;
    // The user file's records live under a key named by the user.
    if (isUserFile && !IsValidUserIdentification(userName)) {
        m_ok = false;
        return;
    }
    if (rollbackMode == ROLLBACK_NO_INFO) {
        // Drops an explicit path as well, which leads to the temporary file below.
        m_path.Empty();
    } else {
        const STR folder = IWRBTEMP();
        // Only an empty folder text fails the file. A folder that does not exist leaves m_path
        // empty in NameUnapplyFile, and the temporary file takes over.
        if (folder.IsEmpty()) {
            m_ok = false;
            return;
        }
        if (m_path.IsEmpty())
            NameUnapplyFile(m_path, m_package.path, folder, UNAPPLY_EXTENSION);
    }
    // A run that keeps no unapply file still records its changes, in a
    // temporary file that never stays, so that a failed run is reversed.
    if (m_path.IsEmpty()) {
        m_temporary = true;
        NameUnapplyFile(m_path, m_package.path, IWTEMP(), UNAPPLY_EXTENSION);
        if (m_path.IsEmpty()) {
            m_ok = false;
            return;
        }
    }
    int result = 0;
    m_file.reset(OpenIWFile(owner, m_path, IWMODE_CREATE, REPORT_SILENT, result, yielder, true, IWKIND_PACKAGE));
    // The common file carries the package's reboot settings, saved with it.
    if (!m_file || !m_file->WriteAndCopyRebootSettings(owner, yielder, isUserFile ? nullptr : &package)) {
        Discard();
        m_ok = false;
    }
}

UNAPPLYFILE::~UNAPPLYFILE()
{
    if (m_file)
        m_file->Close(m_owner, REPORT_SILENT);
}

void UNAPPLYFILE::NameUnapplyFile(STR& path, LPCSTR packagePath, LPCSTR folder, LPCSTR extension)
{
    path.Empty();
    if (!folder || !*folder || !FPATH(folder).Exists(true))
        return;
    FNAME base = FNAME(packagePath).GetFileName();
    STR ownExtension;
    base.GetExtension(ownExtension);
    base.RemoveExtension();
    // For a package APP the names tried are "APP.QZR", "APP 1.QZR" and so on; number 0 adds
    // nothing, and an empty base gives "1.QZR" without a leading space. When all are taken, path
    // stays empty.
    for (int number = 0; number <= LAST_NAME_NUMBER; ++number) {
        STR name(base);
        if (number > 0) {
            if (!base.IsEmpty())
                name += " ";
            name += STR(number);
        }
        AppendExtension(name, extension ? extension : static_cast<LPCSTR>(ownExtension));
        FPATH candidate(folder);
        candidate.AppendPathPart(name);
        if (FNAME(candidate).NotExists()) {
            path = candidate;
            return;
        }
    }
}

bool UNAPPLYFILE::Commit()
{
    // Lets Finish call Commit again after an earlier success without saving twice.
    if (!m_file || m_committed)
        return true;
    // A temporary file never stays, whatever the mode. Otherwise ROLLBACK_KEEP keeps it without
    // reading the setting, ROLLBACK_NONE drops it, and the remaining modes follow the setting.
    m_keep = !m_temporary && (m_rollbackMode == ROLLBACK_KEEP ||
                              (m_rollbackMode != ROLLBACK_NONE && KeepUnapplyFilesSetting()));
    if (m_keep && !m_file->Save(m_owner, IWSAVE_TRIM, m_yielder)) {
        m_keep = false;
        return false;
    }
    m_committed = true;
    return true;
}

bool UNAPPLYFILE::Finish(bool undoOnFailure, bool success)
{
    if (!m_file)
        return success;
    bool result = success;
    // A kept file that cannot be saved would leave the changes without the
    // record that undoes them: the run is reversed then too.
    if (success && !Commit())
        result = false;
    // Here success with a false result means that the save failed, so the run is reversed even
    // without undoOnFailure. A run that failed by itself is reversed only when asked.
    if (!result && (undoOnFailure || success))
        Reverse();
    // Needed after an earlier Commit: Finish(true, false) must also delete a file that was already
    // saved to stay.
    if (!result)
        m_keep = false;
    if (!m_file->Close(m_owner, REPORT_SILENT)) {
        m_keep = false;
        result = false;
    }
    if (!m_keep)
        Discard();
    return result;
}

bool UNAPPLYFILE::Record()
{
    return RecordApply(m_package, m_keep ? static_cast<LPCSTR>(m_path) : nullptr, m_userName);
}

REGHIERKEY* UNAPPLYFILE::GetRollbackTree(DWORD rootBit)
{
    const int rootType = RootTypeOfBit(rootBit);
    return m_file && rootType >= 0 ? m_file->GetRollbackRegistryTree(rootType) : nullptr;
}

bool UNAPPLYFILE::Reverse()
{
    // Without a reversal the changes of a failed run stay on the machine.
    if (!m_reversal || !m_file)
        return false;
    UNSTOPPABLE yielder;
    return m_reversal->Reverse(m_owner, *m_file, yielder);
}

void UNAPPLYFILE::Discard()
{
    // The file is closed and freed first, since an open handle could keep it from being deleted.
    if (m_file)
        m_file->Close(m_owner, REPORT_SILENT);
    m_file.reset();
    if (!m_path.IsEmpty())
        ImpDeleteFile(m_path);
}
