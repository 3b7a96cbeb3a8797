// INSTALLRUN: one install of one package, shared by the install engine's
// sources (installengine.cpp: the driver, folders, files and registry
// roots; installshortcuts.cpp; installini.cpp: INI records and the INI
// writer; installdeletions.cpp: what the package deletes). Not for use
// outside the engine.
#ifndef INSTALL_INSTALLRUN_H
#define INSTALL_INSTALLRUN_H

#include "foundation/str.h"
#include "foundation/strarray.h"
#include "install/installengine.h"
#include "packagefiles/regapply.h"

#include <windows.h>

#include <map>
#include <memory>
#include <vector>

class APPLYCTX;
class BASEYIELDER;
class CMPREC;
class CMPRECITER;
class INIFILE;
class IWFILE;
class REGHIERKEY;
class REGVAL;
class UNAPPLYFILE;

// Walker masks of the engine. Only the check asks the walker for resolved
// paths, which it looks up on disk for every record walked; the others take
// the disk path of the records they handle (DiskPathOf).
enum : DWORD {
    INSTALLWALK_FILES = 26,             // folders and files
    INSTALLWALK_REGISTRY = 6,           // registry roots
    INSTALLWALK_SHORTCUTS = 34,
    INSTALLWALK_DELETED_FILES = 561,    // deleted files and shortcuts, children first
    INSTALLWALK_DELETED_FOLDERS = 521,  // deleted folders, children first
    INSTALLWALK_CHECK = 319,            // every record, with resolved paths
};

// The record's place on disk: its root as its folder, variables expanded.
STR DiskPathOf(const CMPREC& record);

class INSTALLRUN : public INSTALLLOG, public INSTALLERRORREPORT, public REGNAMERESOLVER {
public:
    INSTALLRUN(IWFILE& package, HWND owner, DWORD walkFlags, BASEYIELDER* yielder, APPLYCTX& context);
    INSTALLRUN(const INSTALLRUN&) = delete;
    INSTALLRUN& operator=(const INSTALLRUN&) = delete;
    ~INSTALLRUN() override;

    int Run();

    // INSTALLLOG, INSTALLERRORREPORT, REGNAMERESOLVER.
    void Log(UINT id, const STR& text) override;
    void ReportInstallError(UINT id, const STR& text) override;
    bool ResolveName(STR& name) override;

private:
    // ---- installengine.cpp ----
    bool CheckRecords();
    bool InstallCategory(int category, int pass);
    bool PrepareRecord(const CMPREC& record, LPCSTR shownPath, UNAPPLYFILE*& target, bool& skip);
    bool InstallRegistryRoot(const CMPREC& record, UNAPPLYFILE& target);
    bool InstallFolderOrFile(CMPREC& record, LPCSTR path, UNAPPLYFILE& target);
    bool InstallPlainFile(const CMPREC& record, LPCSTR path, bool exists, UNAPPLYFILE& target);
    bool CreateFolders(LPCSTR folder, UNAPPLYFILE& target);
    void PutBack(IWFILE* undo, CMPREC* saved, LPCSTR path);
    void TakeBackRestartRename();
    void CollectUserVariables();
    void InstallMode(const CMPREC& record, int& mode, bool& onlyWhenPresent) const;
    int RemoveMode(const CMPREC& record) const;
    bool Cancelled();

    // ---- installshortcuts.cpp ----
    bool InstallShortcut(const CMPREC& record, LPCSTR path, UNAPPLYFILE& target);

    // ---- installini.cpp ----
    // The INI record's change record, or null when the record is a plain file.
    std::unique_ptr<INIFILE> ReadIniRecord(const CMPREC& record, LPCSTR path);
    bool InstallIniRecord(const CMPREC& record, LPCSTR path, bool exists, INIFILE& changes, UNAPPLYFILE& target);
    bool RemoveIniEntries(const CMPREC& record, LPCSTR path, int mode, UNAPPLYFILE& target, bool& removed);
    // attributes: those the written file gets (0: as the write leaves them).
    bool WriteIniFile(LPCSTR path, const INIFILE& merged, DWORD attributes, UNAPPLYFILE& target);

    // ---- installdeletions.cpp ----
    bool RemoveDeletedRegistry();
    bool RemoveDeletedRegistryRoot(int rootType, UNAPPLYFILE& target);
    bool RemoveDeletedKey(REGHIERKEY& node, HKEY root, const STR& path, REGHIERKEY* rollback);
    bool RemoveDeletedValue(HKEY root, const STR& path, LPCSTR name, const REGVAL& packaged,
                            REGHIERKEY* rollback);
    // A counted file whose count reached zero, kept and deleted.
    bool DeleteCountedFile(LPCSTR path);
    bool RemoveDeletedFiles();
    bool RemoveDeletedRecord(const CMPREC& record);
    bool RemoveDeletedFolder(LPCSTR path, int mode, UNAPPLYFILE& target, bool& removed);
    bool RemoveFolderTree(LPCSTR folder, UNAPPLYFILE& target, bool& removed);
    bool DeleteFileRecorded(LPCSTR path, UNAPPLYFILE& target, bool shortcut, bool& deleted);
    bool RemoveShortcutRecord(const CMPREC& record, LPCSTR path, int mode, UNAPPLYFILE& target, bool& removed);

    // ---- installmirror.cpp ----
    void BuildMirrorList();
    void AddMirrored(LPCSTR folder, const STRARRAY& masks, bool subFolders, bool perUser);
    // The record's path and its folder are the package's: they stay.
    void KeepMirrored(LPCSTR path);
    bool RemoveMirrored();

    // ---- the log ----
    void LogLine(UINT id, ...);
    // Reports id with its arguments (ReportInstallError); false.
    bool Fail(UINT id, ...);

    IWFILE& m_package;
    HWND m_owner;
    DWORD m_walkFlags;
    BASEYIELDER* m_yielder;
    APPLYCTX& m_context;
    std::unique_ptr<INSTALLPATHMAPPER> m_mapper;
    SSTRARRAY m_userVariables;
    SSTRARRAY m_keep;          // paths a deletion left in place
    STR m_folderFound;                   // the folder CreateFolders found last
    bool m_folderMade = false;           // ... and whether this run made it
    UNAPPLYFILE* m_deleting = nullptr;   // the unapply file of the deletion under way
    bool m_replaceIni = false; // a "QZF" package writes its INI records whole
                               // and mirrors its shell folders
    struct NOCASELESS {
        bool operator()(const STR& a, const STR& b) const { return a.CompareNoCase(b) < 0; }
    };
    // The mirror: paths on disk the package's shell-folder descriptions
    // cover that it does not hold, each with whether it is the user's.
    std::map<STR, bool, NOCASELESS> m_mirror;
    // Files written beside one in use (Windows 9x) that take its place at
    // the next start.
    struct RESTARTRENAME {
        STR written;
        STR path;
    };
    std::vector<RESTARTRENAME> m_restartRenames;
};

// Whether a disk entry exists at path; entry gets it, its time in UTC.
bool FindDiskEntry(LPCSTR path, WIN32_FIND_DATAA& entry);


#endif
