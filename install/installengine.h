// The install engine: writes the contents of one opened package onto the
// computer through an apply context. What the package deletes goes first
// (registry values and keys, files, shortcuts, folders); then its records,
// category by category, in two passes (folders, files and registry roots;
// then shortcuts). Every change is recorded in the context's unapply files
// before or as it is made, so that a failed or cancelled install is
// reversed from them and a finished one can be uninstalled. One log line
// per action; lines that begin with "***" are failures.
#ifndef INSTALL_INSTALLENGINE_H
#define INSTALL_INSTALLENGINE_H

#include "foundation/str.h"
#include "packagefiles/regapply.h"

#include <windows.h>

class APPLYCTX;
class BASEYIELDER;
class INIFILE;
class IWFILE;
class UNAPPLYFILE;

// Installs package (opened) with context, whose unapply files it opens and
// finishes. walkFlags are added to every record walk. APPLY_OK, or the
// result code of the failure (APPLY_CANCELLED when the yielder, may be
// null, stopped it); the machine is then as it was before.
int InstallPackage(IWFILE& package, HWND owner, DWORD walkFlags, BASEYIELDER* yielder, APPLYCTX& context);

// Logs text; when yielder (may be null) says the operation was cancelled,
// or id is the cancellation's own line, logs "***The operation was
// cancelled." instead and shows nothing; otherwise shows text without its
// leading asterisks in a warning box when the file's report mode allows one
// (once per file). Always false.
bool ReportInstallError(IWFILE& file, HWND owner, BASEYIELDER* yielder, UINT id, const STR& text);

// Where the path remapping collects an install's path references: the
// short and long forms of record paths, the paths in INI files written and
// (as REGPATHMAPPER) the paths in registry values written. Applied with the
// run's unapply files when the install went well.
class INSTALLPATHMAPPER : public REGPATHMAPPER {
public:
    virtual void AddPathPair(LPCSTR path, LPCSTR alternatePath) = 0;
    virtual void AddIniReferences(LPCSTR path, const INIFILE& file) = 0;
    // False when the remapping failed: the install then fails.
    virtual bool Apply(HWND owner, UNAPPLYFILE* common, UNAPPLYFILE* user) = 0;
};
// Makes the path mapper of one install (owned by the install); null: the
// install collects no references.
typedef INSTALLPATHMAPPER* (*PATHMAPPERMAKER)(IWFILE& package);
// Sets the maker (null: none; by default the install's PATHMAPPER,
// pathmapper.h); returns the one set before.
PATHMAPPERMAKER SetPathMapperMaker(PATHMAPPERMAKER maker);

#endif
