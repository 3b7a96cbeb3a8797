// Opening family files: the factory, OpenIWFile and new packages.
#include "packagefiles/iwfile.h"

#include "packagefiles/newiwfile.h"

IWFILE* MakeFamilyFile(HWND owner, LPCSTR name, int mode, REPORTMODE report, BASEYIELDER* yielder, bool rollbackFile,
                       WORD kindCode)
{
    return new NEWIWFILE(owner, name, mode, report, yielder, rollbackFile, kindCode);
}

IWFILE* OpenIWFile(HWND owner, LPCSTR name, int mode, REPORTMODE report, int& result, BASEYIELDER* yielder,
                   bool rollbackFile, WORD kindCode)
{
    std::unique_ptr<IWFILE> file(MakeFamilyFile(owner, name, mode, report, yielder, rollbackFile, kindCode));
    // A file that is not in the current format would go to the old format's
    // reader next; this library has none, so its status 3 stands.
    if (file->ReportOpenStatus(owner, result))
        return file.release();
    if (mode == IWMODE_CREATE && (file->IsOpen() || file->CheckExists(owner, REPORT_SILENT)))
        file->Delete(owner, REPORT_SILENT, false);
    return nullptr;
}

IWFILE* ConvertToPackage(HWND owner, LPCSTR name, bool selfInstalling)
{
    int result = 0;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(owner, name, IWMODE_CREATE, REPORT_SHOW, result, nullptr, false, PackageKindCode(selfInstalling)));
    if (!file || !file->WriteFile(owner, nullptr))
        return nullptr;
    return file.release();
}
