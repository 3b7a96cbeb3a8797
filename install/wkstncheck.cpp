/*
 * Tests a package's requirements in turn: operating system, free space per drive, the message
 * before the install, then the variables. The first failure ends the check with its code, so
 * nobody is asked for a variable's value on a workstation that cannot take the package. Resolving
 * comes last also because it changes the environment.
 */
#include "install/wkstncheck.h"

#include "foundation/drive.h"
#include "foundation/impersonation.h"
#include "foundation/osinfo.h"
#include "foundation/resstr.h"
#include "install/applydecision.h"
#include "install/prompts.h"
#include "install/resids.h"
#include "packagefiles/iwapp.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/variables.h"
#include "packagefiles/wkstnrq.h"

namespace {

ULONGLONG ReadMachineFreeSpace(char letter)
{
    DRIVE drive;
    drive.SetLetter(letter);
    const STR root = drive.GetRoot();
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(root);
    ULONGLONG freeForCaller = 0, total = 0, free = 0;
    // A failed reading counts as 0 bytes, so any space required on that drive is then reported as
    // lacking.
    return IWSFOLDER(root).GetDiskSpace(freeForCaller, total, free) ? freeForCaller : 0;
}

FREESPACEREADER g_freeSpaceReader = ReadMachineFreeSpace;

// The programs that install software (product codes 4 and 5) speak of
// software rather than of a file.
bool InstallsSoftware()
{
    const IWAPP* app = dynamic_cast<const IWAPP*>(GetApp());
    return app && (app->GetProductCode() == 4 || app->GetProductCode() == 5);
}

// The text is taken by value because the placeholders are filled in place.
void Warn(HWND owner, STR text, LPCSTR packagePath)
{
    FillFileNamePlaceholders(packagePath, text);
    GetInstallPrompts().Box(owner, text, nullptr, MB_ICONWARNING);
}

} // namespace

FREESPACEREADER SetFreeSpaceReader(FREESPACEREADER reader)
{
    FREESPACEREADER previous = g_freeSpaceReader;
    g_freeSpaceReader = reader ? reader : ReadMachineFreeSpace;
    return previous;
}

int WKSTNRQ::Check(HWND owner, IWFILE* package, VARHISTORY* history, int beforeMode, bool showErrors)
{
    const STR path = package ? package->GetName() : STR();
    if (!OSINFO().IsOneOf(osMask)) {
        if (showErrors)
            Warn(owner, ARESSTR(InstallsSoftware() ? IDS_WRONG_OS_SOFTWARE : IDS_WRONG_OS), path);
        return APPLY_WRONG_OS;
    }
    for (int drive = 0; drive < WKSTNRQ_DRIVES; ++drive) {
        // A drive without a requirement is not read at all, so it need not exist.
        if (driveSpace[drive] == 0)
            continue;
        const char letter = char('A' + drive);
        // A requirement of 4 GB or more passes 32 bits in bytes.
        if (g_freeSpaceReader(letter) >= ULONGLONG(driveSpace[drive]) * 1024)
            continue;
        if (showErrors)
            Warn(owner, FORMATRESSTR(InstallsSoftware() ? IDS_NO_DISK_SPACE_SOFTWARE : IDS_NO_DISK_SPACE, letter),
                 path);
        return APPLY_NO_DISK_SPACE;
    }
    const int code = ShowBeforeMessage(owner, package, beforeMode, showErrors);
    if (code != APPLY_OK)
        return code;
    return variables.ResolveAll(owner, history, showErrors);
}
