// The package program: the executable head of every family file. Started,
// it looks for the package attached to it - the family data that the
// ".IWData" section covers, which begin with the family's tag - shows
// nothing and ends at once: with 0 when it carries a package, 1 when it has
// no data section (the bare program), 2 when the section does not hold
// family data, 3 when its own file cannot be read. The installer, not this
// program, reads the package. Plain calls only, so that the program stays
// small: every family file carries it.
#include <windows.h>

#include <cstddef>

namespace {

enum : int { PACKAGE_FOUND = 0, NO_PACKAGE = 1, NOT_FAMILY_DATA = 2, UNREADABLE = 3 };

const char FAMILY_TAG[7] = {'T', 'O', 'L', 'V', 'A', 'N', 'E'};
const char DATA_SECTION[IMAGE_SIZEOF_SHORT_NAME] = {'.', 'I', 'W', 'D', 'a', 't', 'a', '\0'};

bool SameBytes(const void* first, const void* second, DWORD count)
{
    const BYTE* a = static_cast<const BYTE*>(first);
    const BYTE* b = static_cast<const BYTE*>(second);
    for (DWORD i = 0; i < count; ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

// All count bytes at offset.
bool ReadAt(HANDLE file, DWORD offset, void* buffer, DWORD count)
{
    DWORD done = 0;
    return SetFilePointer(file, static_cast<LONG>(offset), nullptr, FILE_BEGIN) == offset &&
           ReadFile(file, buffer, count, &done, nullptr) && done == count;
}

int FindPackage(HANDLE file)
{
    IMAGE_DOS_HEADER dos;
    IMAGE_NT_HEADERS32 nt;
    if (!ReadAt(file, 0, &dos, sizeof dos) || !ReadAt(file, static_cast<DWORD>(dos.e_lfanew), &nt, sizeof nt))
        return UNREADABLE;
    const DWORD sections = static_cast<DWORD>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                           nt.FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < nt.FileHeader.NumberOfSections; ++i) {
        IMAGE_SECTION_HEADER section;
        if (!ReadAt(file, sections + i * sizeof section, &section, sizeof section))
            return UNREADABLE;
        if (!SameBytes(section.Name, DATA_SECTION, sizeof DATA_SECTION))
            continue;
        char tag[sizeof FAMILY_TAG];
        if (section.SizeOfRawData < sizeof tag || !ReadAt(file, section.PointerToRawData, tag, sizeof tag))
            return NOT_FAMILY_DATA;
        return SameBytes(tag, FAMILY_TAG, sizeof tag) ? PACKAGE_FOUND : NOT_FAMILY_DATA;
    }
    return NO_PACKAGE;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return UNREADABLE;
    const HANDLE file =
        CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return UNREADABLE;
    const int found = FindPackage(file);
    CloseHandle(file);
    return found;
}
