/*
 * Makes one new file for each name on the command line. Execute walks the names and calls the
 * virtual CreateFile, which prepares a NEWFAMILYFILE and commits it as the last step, so a failure
 * before that returns without a commit.
 */
#include "script/createcmds.h"

#include "foundation/fname.h"
#include "packagefiles/iwfile.h"
#include "script/cmdowner.h"
#include "script/newfamilyfile.h"
#include "script/results.h"
#include "script/scriptctx.h"

namespace {

// "(1000)" is the last number tried.
const long LAST_NUMBER = 1000;

}  // namespace

bool FindSelfInstallingName(LPCSTR name, STR& candidate)
{
    FNAME base(name);
    base.RemoveExtension();
    for (long number = 1; number <= LAST_NUMBER; ++number) {
        // Rebuilt from base each round, or the suffixes would pile up: SETUP.DAT gives SETUP.EXE,
        // then SETUP (2).EXE.
        candidate = base;
        if (number > 1) {
            STR suffix;
            suffix.Format(" (%ld)", number);
            candidate += suffix;
        }
        candidate += ".EXE";
        if (FNAME(candidate).NotExists())
            return true;
    }
    return false;
}

int CX_CREATEFILE::Execute(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    MakeIconVisible(owner);
    // The loop relies on RESULT_SUCCESS being zero; another code ends it, and nothing here takes
    // back the files made for earlier names.
    for (unsigned i = 0; i < size(); ++i) {
        if (const int result = CreateFile(owner, *GetAt(i), context))
            return result;
    }
    return RESULT_SUCCESS;
}

int CX_CREATEPACKAGE::CreateFile(CMDOWNER* owner, const STR& name, SCRIPTCONTEXT& context)
{
    NEWFAMILYFILE package(name);
    if (const int refused = package.MakeEmptyPackage(OwnerWindow(owner), context.IsOverwriteFiles(), false))
        return refused;
    return package.Commit() ? RESULT_SUCCESS : RESULT_CORRUPT;
}

int CX_CREATESIF::CreateFile(CMDOWNER* owner, const STR& name, SCRIPTCONTEXT& context)
{
    const HWND window = OwnerWindow(owner);
    STR target;
    if (!FindSelfInstallingName(name, target))
        return RESULT_CORRUPT;
    NEWFAMILYFILE made(target);
    int result = RESULT_SUCCESS;
    if (FNAME(name).Exists(true)) {
        // The package named is the one the new file carries.
        FCHECK package(name);
        if (const int refused = package.Open(window, IWMODE_READ, context.IsOverwriteFiles(), false, nullptr, false))
            return refused;
        // The copy is made while package is still in scope, because the source is the file that
        // package holds open.
        result = made.MakeCopy(window, *package.GetFile(), true);
    } else {
        result = made.MakeEmptyPackage(window, false, true);
    }
    if (result != RESULT_SUCCESS)
        return result;
    return made.Commit() ? RESULT_SUCCESS : RESULT_CORRUPT;
}
