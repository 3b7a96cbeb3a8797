// UNAPPLYFILE: one unapply file of an install run, the family file with the
// extension "QZR" in the unapply folder that records every change of the run
// so that it can be reversed later, or at once when the run fails. A run has
// two: the common file for the machine-wide records and the user file for
// the user-specific ones.
#ifndef INSTALL_UNAPPLYFILE_H
#define INSTALL_UNAPPLYFILE_H

#include "foundation/str.h"
#include "foundation/yielder.h"
#include "install/userrecords.h"
#include "packagefiles/regapply.h"

#include <windows.h>

#include <memory>

class IWFILE;

// Rollback modes of a run.
enum : int {
    ROLLBACK_KEEP = 0,       // the unapply file stays
    ROLLBACK_NONE = 1,       // "NoRollback": written during the run, deleted at its end
    ROLLBACK_NO_INFO = 2,    // "NoRollbackInfo": no unapply file at all
    ROLLBACK_SETTING = 3,    // stays as "Keep Unapply Files" says
};

// The reversal of an unapply file, which the uninstall carries out.
class UNAPPLYREVERSAL {
public:
    virtual ~UNAPPLYREVERSAL() = default;
    // Undoes every change recorded in unapplyFile; yielder cannot cancel.
    // False when something could not be undone.
    virtual bool Reverse(HWND owner, IWFILE& unapplyFile, BASEYIELDER& yielder) = 0;
};

// The setting "Keep Unapply Files" (location "General", default 1).
bool KeepUnapplyFilesSetting();

// The package as its records name it: its path, and its file id as text
// when it has one.
RECORDEDPACKAGE RecordedPackageOf(const IWFILE& package);

class UNAPPLYFILE : public REGROLLBACKTREES {
public:
    // Names and creates the file unless it is not wanted: explicitPath (may
    // be empty), else a free name of the package in the unapply folder. With
    // ROLLBACK_NO_INFO, or when the unapply folder is missing, the file is a
    // temporary one in the temporary files folder that never stays: the
    // run's changes are still recorded, to reverse a failed run. The common file takes the package's
    // reboot settings. The user file (isUserFile) takes the run's user
    // identification as userName; one that could not name its own records
    // (see IsValidUserIdentification) fails the file. IsOk tells whether
    // preparing worked. package (the package installed) and reversal (may
    // be null: a failed run stays as it is) stay the caller's.
    UNAPPLYFILE(HWND owner, bool wanted, LPCSTR explicitPath, IWFILE& package, bool isUserFile, int rollbackMode,
                LPCSTR userName, BASEYIELDER* yielder, UNAPPLYREVERSAL* reversal);
    UNAPPLYFILE(const UNAPPLYFILE&) = delete;
    UNAPPLYFILE& operator=(const UNAPPLYFILE&) = delete;
    // Closes and frees the family file (not saved).
    ~UNAPPLYFILE() override;

    // Saves or discards the file at the end of the run and returns the
    // run's success: on success it is kept by the rollback mode (and the
    // setting); on failure, with undoOnFailure, the run is reversed at once
    // and the file goes. A kept file that cannot be saved would leave the
    // machine's changes without their undo: the run is reversed then too
    // and counts as failed.
    bool Finish(bool undoOnFailure, bool success);
    // The first half of a successful Finish, for a run of two files that
    // either both stay or are both reversed: decides by the rollback mode
    // (and the setting) whether the file stays and saves it when it does;
    // the file stays open. False when the save failed (the file then does
    // not stay); Finish(true, false) reverses the run afterwards.
    bool Commit();
    // The package the records name, when it is not the file installed (a
    // pending install of a package's user part names the package).
    void SetRecordedPackage(const RECORDEDPACKAGE& package) { m_package = package; }
    // The per-user records of the run (RecordApply), with this file's path
    // when it stays. False when they cannot be written.
    bool Record();

    // The rollback tree of a registry root of the open file; null without one.
    REGHIERKEY* GetRollbackTree(DWORD rootBit) override;

    const STR& GetPath() const { return m_path; }
    const STR& GetUserName() const { return m_userName; }
    bool IsOk() const { return m_ok; }
    bool IsKept() const { return m_keep; }
    bool IsTemporary() const { return m_temporary; }
    IWFILE* GetFamilyFile() const { return m_file.get(); }

    // Sets path to the first free name "BASE.EXT", "BASE 1.EXT" up to
    // "BASE 10000.EXT" in folder, BASE being the package file's name
    // without folder and extension and EXT extension (null: the package
    // file's own); empty when the folder text is empty or missing, or every
    // name is taken.
    static void NameUnapplyFile(STR& path, LPCSTR packagePath, LPCSTR folder, LPCSTR extension);

private:
    bool Reverse();
    void Discard();

    STR m_path;
    STR m_userName;
    HWND m_owner;
    BASEYIELDER* m_yielder;
    UNAPPLYREVERSAL* m_reversal;
    std::unique_ptr<IWFILE> m_file;
    RECORDEDPACKAGE m_package;
    int m_rollbackMode;
    bool m_keep = false;
    bool m_ok = true;
    bool m_temporary = false;
    bool m_committed = false;
};

#endif
