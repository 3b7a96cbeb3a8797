/*
 * Builds the new file in a fixed order: clear the name, create, write, merge, save.
 */
#include "packagefiles/createcopy.h"

#include <memory>

IWFILE* CreateCopyAs(IWFILE& source, HWND owner, LPCSTR name, BASEYIELDER* yielder, WORD kindCode, DWORD mergeFlags)
{
    IWSFILE existing(name, true, REPORT_SHOW);
    if (existing.CheckExists(owner, REPORT_SILENT) && !existing.Delete(owner, REPORT_SHOW, false))
        return nullptr;
    int result = 0;
    std::unique_ptr<IWFILE> copy(
        OpenIWFile(owner, name, IWMODE_CREATE, REPORT_SHOW, result, yielder, source.IsRollbackFile(), kindCode));
    if (!copy)
        return nullptr;
    // The first failing step ends the chain, and ownership passes to the caller only when all
    // three succeed.
    if (copy->WriteFile(owner, yielder) && copy->MergeFrom(owner, source, mergeFlags)
        && copy->Save(owner, IWSAVE_TRIM, yielder))
        return copy.release();
    copy->Delete(owner, REPORT_SILENT, false);
    return nullptr;
}
