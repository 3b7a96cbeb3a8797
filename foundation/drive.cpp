/*
 * Turns a letter or path into a drive root and measures the disk behind it. DRIVE validates and
 * stores the letter, then asks for the type of the root built from it; its space queries wrap that
 * root in a temporary IWSFOLDER. There GetDiskSpace does the measuring, and the two double-valued
 * queries reduce its result to one figure.
 */
#include "foundation/drive.h"

#include "foundation/errormode.h"
#include "foundation/impwrappers.h"

namespace {

typedef BOOL(WINAPI* DISKFREESPACEEXFUNC)(LPCSTR, PULARGE_INTEGER, PULARGE_INTEGER, PULARGE_INTEGER);

// Looked up at run time: the first Windows 95 has no GetDiskFreeSpaceExA.
DISKFREESPACEEXFUNC DiskFreeSpaceEx()
{
    // GetModuleHandleA adds no reference to the module, so there is nothing to free afterwards.
    HMODULE kernel = GetModuleHandleA("KERNEL32");
    return kernel ? reinterpret_cast<DISKFREESPACEEXFUNC>(
                        reinterpret_cast<void*>(GetProcAddress(kernel, "GetDiskFreeSpaceExA")))
                  : nullptr;
}

}  // namespace

bool IsDriveLetter(char letter)
{
    return (letter >= 'A' && letter <= 'Z') || (letter >= 'a' && letter <= 'z');
}

void DRIVE::SetLetter(char letter)
{
    m_letter = 0;
    m_type = 0;
    if (!IsDriveLetter(letter))
        return;
    // Clearing bit 0x20 upper-cases an ASCII letter, 'c' (0x63) becoming 'C' (0x43); it is right
    // only because other characters were rejected above. The letter must be stored before GetRoot
    // is called, since GetRoot reads it.
    m_letter = static_cast<char>(letter & ~0x20);
    ERRORMODEGUARD quiet;
    UINT type = ImpGetDriveType(GetRoot());
    m_type = type == DRIVE_NO_ROOT_DIR ? 0 : static_cast<int>(type);
}

void DRIVE::SetFromPath(LPCSTR path)
{
    // A network path starts with a backslash and therefore ends up with no letter and type 0.
    SetLetter(path ? path[0] : 0);
}

STR DRIVE::GetRoot() const
{
    if (!m_letter)
        return STR();
    const char root[] = {m_letter, ':', '\\', '\0'};
    return STR(root);
}

double DRIVE::GetFreeSpace() const
{
    double free = 0;
    IWSFOLDER(GetRoot()).GetFreeSpace(free);
    return free;
}

double DRIVE::GetUsedSpace() const
{
    double used = 0;
    IWSFOLDER(GetRoot()).GetUsedSpace(used);
    return used;
}

bool IWSFOLDER::GetDiskSpace(ULONGLONG& freeForCaller, ULONGLONG& total, ULONGLONG& free) const
{
    ERRORMODEGUARD quiet;
    ULARGE_INTEGER callerBytes, totalBytes, freeBytes;
    DISKFREESPACEEXFUNC spaceEx = DiskFreeSpaceEx();
    // A failure of the newer call also falls through to the older one. The caller's variables are
    // written only after a call has succeeded.
    if (spaceEx && spaceEx(*this, &callerBytes, &totalBytes, &freeBytes)) {
        freeForCaller = callerBytes.QuadPart;
        total = totalBytes.QuadPart;
        free = freeBytes.QuadPart;
        return true;
    }
    DWORD sectorsPerCluster, bytesPerSector, freeClusters, totalClusters;
    if (!ImpGetDiskFreeSpace(*this, &sectorsPerCluster, &bytesPerSector, &freeClusters,
                             &totalClusters))
        return false;
    // Widening before the multiplication keeps large disks from overflowing 32 bits: 64 sectors of
    // 512 bytes make 32768 per cluster, and 200000 clusters make 6553600000 bytes.
    ULONGLONG clusterBytes = ULONGLONG(sectorsPerCluster) * bytesPerSector;
    total = clusterBytes * totalClusters;
    free = clusterBytes * freeClusters;
    freeForCaller = free;
    return true;
}

bool IWSFOLDER::GetFreeSpace(double& freeForCaller) const
{
    ULONGLONG callerBytes = 0, total = 0, free = 0;
    bool ok = GetDiskSpace(callerBytes, total, free);
    freeForCaller = ok ? static_cast<double>(callerBytes) : 0;
    return ok;
}

bool IWSFOLDER::GetUsedSpace(double& used) const
{
    ULONGLONG callerBytes = 0, total = 0, free = 0;
    // With per-user quotas the total can be the caller's share while free covers the whole disk.
    // Without the comparison the unsigned difference would wrap to a huge number.
    bool ok = GetDiskSpace(callerBytes, total, free) && total >= free;
    used = ok ? static_cast<double>(total - free) : 0;
    return ok;
}
