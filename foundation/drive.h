// Drive letters and free disk space. Every query runs with critical-error
// boxes suppressed and answers false or 0 on any error.
#ifndef FOUNDATION_DRIVE_H
#define FOUNDATION_DRIVE_H

#include "foundation/str.h"

#include <windows.h>

// winbase.h keeps a Win16 GetFreeSpace macro that would swallow our members.
#undef GetFreeSpace

// A-Z in any case.
bool IsDriveLetter(char letter);

// A drive letter (upper case, 0 for none) and its type (0 for no letter or no
// such drive).
class DRIVE {
public:
    DRIVE() = default;

    // Upper-cases letter and asks the system for the type of its root; a
    // character that is no drive letter gives no letter and type 0.
    void SetLetter(char letter);
    // SetLetter of the first character of path (none for null or "").
    void SetFromPath(LPCSTR path);

    char GetLetter() const { return m_letter; }
    int GetType() const { return m_type; }
    // "X:\", or "" without a letter.
    STR GetRoot() const;
    bool IsCdRom() const { return m_type == DRIVE_CDROM; }
    bool IsFixed() const { return m_type == DRIVE_FIXED; }
    bool IsRemote() const { return m_type == DRIVE_REMOTE; }
    // Bytes free for the caller on the root, 0 on failure.
    double GetFreeSpace() const;
    // Bytes in use (total less free) on the root, 0 on failure.
    double GetUsedSpace() const;

private:
    char m_letter = 0;
    int m_type = 0;
};

// A folder text and the space of the disk it is on.
class IWSFOLDER : public STR {
public:
    IWSFOLDER(LPCSTR folder) : STR(folder) {}

    // GetDiskFreeSpaceExA when the system has it, else GetDiskFreeSpaceA
    // (then freeForCaller = free). The outputs are untouched on failure.
    bool GetDiskSpace(ULONGLONG& freeForCaller, ULONGLONG& total, ULONGLONG& free) const;
    // The bytes free for the caller; 0 and false on failure.
    bool GetFreeSpace(double& freeForCaller) const;
    // The bytes in use (total less free); 0 and false on failure.
    bool GetUsedSpace(double& used) const;
};

#endif
