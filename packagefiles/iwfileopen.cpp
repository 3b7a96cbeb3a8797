// Opening family files: the factory, OpenIWFile and new packages.
#include "packagefiles/iwfile.h"

#include "packagefiles/newiwfile.h"
#include "packagefiles/oldiwfile.h"

IWFILE* MakeFamilyFile(HWND owner, LPCSTR name, int mode, REPORTMODE report, BASEYIELDER* yielder, bool rollbackFile,
                       WORD kindCode)
{
    return new NEWIWFILE(owner, name, mode, report, yielder, rollbackFile, kindCode);
}

IWFILE* OpenIWFile(HWND owner, LPCSTR name, int mode, REPORTMODE report, int& result, BASEYIELDER* yielder,
                   bool rollbackFile, WORD kindCode)
{
    std::unique_ptr<IWFILE> file(MakeFamilyFile(owner, name, mode, report, yielder, rollbackFile, kindCode));
    // A file that is not in the current format may be an old one; the first
    // object closes the file before the second opens it.
    if (file->GetOpenStatus() == IWOPEN_WRONG_FORMAT) {
        file.reset();
        file.reset(new OLDIWFILE(owner, name, mode, report, yielder, rollbackFile));
    }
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
    if (!file || !file->WriteNewFile(owner, nullptr, result))
        return nullptr;
    return file.release();
}
