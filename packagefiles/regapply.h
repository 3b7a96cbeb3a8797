// Applying a registry difference tree to the live registry and undoing it
// from its rollback tree. What the walk reaches beyond the registry comes
// through small interfaces that the installation provides: the resolver of
// variables in names, the install log, the install error report, the path
// mapper and the rollback trees of the unapply file.
#ifndef PACKAGEFILES_REGAPPLY_H
#define PACKAGEFILES_REGAPPLY_H

#include "foundation/str.h"
#include "foundation/yielder.h"

#include <windows.h>

class CMPCNT;
class REGHIERKEY;

// Turns the variable markers in a key or value name into their text.
class REGNAMERESOLVER {
public:
    virtual ~REGNAMERESOLVER() = default;
    // False when a variable of name cannot be resolved (name is then unused).
    virtual bool ResolveName(STR& name) = 0;
};

// Where the walk's lines go: successes and notes to the install log,
// failures ("***" texts) to the install error report, which logs and warns.
class INSTALLLOG {
public:
    virtual ~INSTALLLOG() = default;
    // text: the string-table text id formatted with its arguments.
    virtual void Log(UINT id, const STR& text) = 0;
};
class INSTALLERRORREPORT {
public:
    virtual ~INSTALLERRORREPORT() = default;
    virtual void ReportInstallError(UINT id, const STR& text) = 0;
};

// Told of every string value written, so that the paths in it can be mapped.
class REGPATHMAPPER {
public:
    virtual ~REGPATHMAPPER() = default;
    virtual void MapRegistryValue(const STR& keyPath, const STR& valueName, const STR& text) = 0;
};

// The unapply file's rollback trees, one per registry root.
class REGROLLBACKTREES {
public:
    virtual ~REGROLLBACKTREES() = default;
    // The rollback tree of the root of rootBit (1, 2, 4, 8), made when
    // missing; owned by the unapply file. Null when it cannot be had.
    virtual REGHIERKEY* GetRollbackTree(DWORD rootBit) = 0;
};

// One apply of one registry root. Every pointer may be null: no resolver
// leaves names as they are, no log or report drops the lines, no mapper or
// rollback trees records nothing.
struct REGAPPLYRUN {
    HWND owner = nullptr;
    DWORD rootBit = 0;                       // the root applied: 1, 2, 4 or 8
    REGNAMERESOLVER* resolver = nullptr;
    INSTALLLOG* log = nullptr;
    INSTALLERRORREPORT* errors = nullptr;
    REGPATHMAPPER* mapper = nullptr;
    REGROLLBACKTREES* rollback = nullptr;
    BASEYIELDER* yielder = nullptr;
    bool changed = false;                    // set by the apply when it changed something
};

// Whether a "Protect Registry" rule names the key of displayPath (a full
// path from the root key name); when it does, logs 10078 and answers true.
bool IsProtectedRegistryKey(LPCSTR displayPath, INSTALLLOG* log);

// Deletes root\path with all its subkeys and values. False when a named
// value or a subkey cannot be deleted, or the key itself cannot.
bool DeleteRegistryKeyTree(HKEY root, LPCSTR path);

// Undoes a rollback tree of the root of rootBit: the passes of the node
// kinds 1, 4, 3, 2 and 0 in this order (see REGHIERKEY::Remove). False when
// the yielder says stop or a pass fails.
bool RemoveRegistryRollback(REGHIERKEY& tree, DWORD rootBit, CMPCNT* counters, BASEYIELDER* yielder,
                            bool unconditional);

#endif
