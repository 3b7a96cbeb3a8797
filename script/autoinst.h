// Install actions of the family's client: each copies or deletes its part of
// the client files and registers or unregisters what goes with them. An
// action runs the actions it holds, in order, until one fails; the first
// failure stops the whole install, and what ran before stays done.
#ifndef SCRIPT_AUTOINST_H
#define SCRIPT_AUTOINST_H

#include "foundation/str.h"

#include <windows.h>

#include <memory>
#include <vector>

class AUTOINST {
public:
    // source: the folder the files come from ("" for uninstall); target: the
    // folder they go to. newInstall: the client program was not registered
    // before this install.
    AUTOINST(HWND owner, const STR& source, const STR& target, bool deleteSource, bool newInstall);
    AUTOINST(const AUTOINST&) = delete;
    AUTOINST& operator=(const AUTOINST&) = delete;
    virtual ~AUTOINST() = default;

    // Takes over an action to run after those added before.
    void Add(std::unique_ptr<AUTOINST> child);

    // Does the action; root is the action the install runs, whose folders
    // are the client's. A result code of the command layer (0: success;
    // 7 copy or registration, 8 delete or library, 10 missing source or
    // folder, 16 service manager). The base runs the children in order and
    // gives the first non-zero result.
    virtual int Run(const AUTOINST& root);
    // Whether source must be copied over target: yes unless both exist with
    // the same size and last-write time.
    virtual bool NeedsCopy(LPCSTR source, LPCSTR target);

    // Copies (install) or deletes one file. The target is name itself when
    // it is a full path, else name in the target folder; the source is name
    // in the source folder. Without perform nothing changes, and changed
    // tells whether something would. Install: 10 when the source is missing
    // (or is a web location for a file that must come from a file path), 7
    // when the copy fails. Uninstall touches only targets on fixed drives: 8
    // when one cannot be deleted; the target folder goes too when that
    // leaves it empty. changed: a file was (or would be) copied or found,
    // and the result is 0.
    int InstallOneFile(LPCSTR name, bool install, bool perform, bool& changed);

    // Counts a user of the shared file path in the system's SharedDLLs
    // counts (install: one more, only on a new install or when the count is
    // 0) or drops one (uninstall: the value goes when it falls below 1).
    // count gets the new count; false when the count cannot be written.
    bool CountSharedDllUser(LPCSTR path, bool install, DWORD& count) const;

    HWND GetOwner() const { return m_owner; }
    const STR& GetSource() const { return m_source; }
    const STR& GetTarget() const { return m_target; }
    bool IsNewInstall() const { return m_newInstall; }

protected:
    // Whether a file is taken only from a local or network path, never from
    // a web location: programs and libraries that are run, loaded or
    // registered. The base: none.
    virtual bool MustComeFromFilePath(LPCSTR name) const;

    // InstallOneFile of each list file whose type is in mask (on install not
    // those never copied); a missing optional file is skipped, any other
    // failure stops with its result.
    int ProcessFilesOfType(DWORD mask, bool install);
    // Deletes the source copies of the list files whose type is in mask,
    // when the source folder is not the target folder; 8 when one stays.
    int DeleteSourceCopies(DWORD mask);

    STR SourcePath(LPCSTR name) const;
    STR TargetPath(LPCSTR name) const;

    HWND m_owner;
    std::vector<std::unique_ptr<AUTOINST>> m_children;
    STR m_source;
    STR m_target;
    bool m_deleteSource;
    bool m_newInstall;
};

// Loads the library at path, calls its entry point name (no arguments; what
// it returns is not used) when it has one, and frees it. False when the
// library cannot be loaded.
bool CallDllEntry(LPCSTR path, LPCSTR name);

// Deletes the file now or, when it is in use, at the next start; false when
// neither can be done. Shows nothing.
bool RemoveClientFile(HWND owner, LPCSTR path);
// Removes folder when it exists and is empty; nothing otherwise.
void RemoveFolderIfEmpty(HWND owner, LPCSTR folder);

#endif
