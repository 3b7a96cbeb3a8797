// Installing and uninstalling a package of 5,000 files (about 50 MB, half of
// them compressible text, half random bytes) and 5,000 registry values,
// each next to a floor measured in the same run: the same bytes written to
// the same paths and the same values set with plain Win32 calls, then
// deleted again. Also the size of the unapply files of a first install
// against the package's. Changes the machine: run it in a throwaway prefix,
//
//   bash tests/support/throwaway-prefix.sh build build/bench/install_bench.exe
#include "bench/besttime.h"
#include "foundation/settings.h"
#include "install/applyctx.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

const int FILE_COUNT = 5000;
// Must divide FILE_COUNT: DeleteFloor removes a folder only after the file whose index ends its
// group (99, 199, ...), so a part-filled last folder would stay and keep ROOT from going.
const int FILES_PER_FOLDER = 100;
const size_t FILE_SIZE = 10000;
const int VALUE_COUNT = 5000;
// Must divide VALUE_COUNT, since WriteFloor and DeleteFloor handle one whole key per step: 5,000
// values make the 50 keys k0 to k49.
const int VALUES_PER_KEY = 100;
const int DIRECTORIES = 4;
const char ROOT[] = "C:\\BenchInstall";
const char REGISTRY_ROOT[] = "Software\\BenchInstall";
const char PACKAGE_FOLDER[] = "C:\\BenchPackages";
const char PACKAGE[] = "C:\\BenchPackages\\Bench.exe";
const char UNAPPLY_FOLDER[] = "C:\\BenchUnapply";

// Integer division groups the files: 0 to 99 go to d0, file 4999 to d49.
std::string FolderOf(int index)
{
    return std::string(ROOT) + "\\d" + std::to_string(index / FILES_PER_FOLDER);
}

std::string PathOf(int index)
{
    return FolderOf(index) + "\\f" + std::to_string(index) + ".dat";
}

std::string KeyOf(int index)
{
    return std::string(REGISTRY_ROOT) + "\\k" + std::to_string(index / VALUES_PER_KEY);
}

std::string ValueNameOf(int index)
{
    return "v" + std::to_string(index);
}

std::string ValueOf(int index)
{
    return "value number " + std::to_string(index);
}

// Even files are text that packs well, odd ones random bytes.
std::string BytesOf(int index)
{
    // The bytes depend on the index alone, so every call for a file gives the same content.
    std::string bytes(FILE_SIZE, '\0');
    if (index % 2 == 0) {
        const std::string line = "line of file " + std::to_string(index) + " that repeats itself\r\n";
        // The line is repeated and cut off at FILE_SIZE. For file 0 it has 36 characters, so 277
        // whole lines and 28 characters of another fill the 10,000 bytes.
        for (size_t i = 0; i < FILE_SIZE; ++i)
            bytes[i] = line[i % line.size()];
        return bytes;
    }
    DWORD seed = DWORD(index) * 2654435761u;
    for (char& b : bytes) {
        seed = seed * 1103515245 + 12345;
        // The low bits of such a generator repeat after short periods, so the byte is taken from
        // bits 16 to 23.
        b = char(seed >> 16);
    }
    return bytes;
}

bool WriteFloor()
{
    // The result is ignored because the folder may exist already; if it is really missing,
    // CreateFileA fails below.
    CreateDirectoryA(ROOT, nullptr);
    for (int i = 0; i < FILE_COUNT; ++i) {
        if (i % FILES_PER_FOLDER == 0)
            CreateDirectoryA(FolderOf(i).c_str(), nullptr);
        const std::string bytes = BytesOf(i);
        const HANDLE file = CreateFileA(PathOf(i).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD done = 0;
        const bool written = WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr) != FALSE;
        // Closed before the result is looked at, so that a failed write leaves no open handle.
        CloseHandle(file);
        if (!written)
            return false;
    }
    for (int i = 0; i < VALUE_COUNT; i += VALUES_PER_KEY) {
        HKEY key = nullptr;
        if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, KeyOf(i).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        for (int v = i; v < i + VALUES_PER_KEY; ++v) {
            // The size passed for a REG_SZ value counts the terminating null: "value number 7" has
            // 14 characters and is stored as 15 bytes.
            const std::string text = ValueOf(v);
            RegSetValueExA(key, ValueNameOf(v).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           DWORD(text.size() + 1));
        }
        RegCloseKey(key);
    }
    return true;
}

// Single deletions are not checked. The result tells only whether ROOT is gone, which needs every
// file and folder below it gone, as RemoveDirectoryA takes empty folders only. Registry leftovers
// do not show in it.
bool DeleteFloor()
{
    for (int i = 0; i < FILE_COUNT; ++i) {
        DeleteFileA(PathOf(i).c_str());
        if (i % FILES_PER_FOLDER == FILES_PER_FOLDER - 1)
            RemoveDirectoryA(FolderOf(i).c_str());
    }
    RemoveDirectoryA(ROOT);
    for (int i = 0; i < VALUE_COUNT; i += VALUES_PER_KEY) {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, KeyOf(i).c_str(), 0, KEY_ALL_ACCESS, &key) == ERROR_SUCCESS) {
            for (int v = i; v < i + VALUES_PER_KEY; ++v)
                RegDeleteValueA(key, ValueNameOf(v).c_str());
            RegCloseKey(key);
        }
        // RegDeleteKeyA refuses a key that has subkeys, so the numbered keys go before
        // REGISTRY_ROOT.
        RegDeleteKeyA(HKEY_LOCAL_MACHINE, KeyOf(i).c_str());
    }
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, REGISTRY_ROOT);
    return GetFileAttributesA(ROOT) == INVALID_FILE_ATTRIBUTES;
}

// The package of the floor's files (taken from the disk) and values.
bool MakePackage()
{
    CreateDirectoryA(PACKAGE_FOLDER, nullptr);
    int result = 0;
    std::unique_ptr<IWFILE> package(
        OpenIWFile(nullptr, PACKAGE, IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    // The floor's files must be on the disk before the loop below can add them by path.
    if (!package || !WriteFloor())
        return false;
    for (int i = 0; i < FILE_COUNT; ++i) {
        if (!package->AddFileFromDisk(nullptr, PathOf(i).c_str(), nullptr, true, nullptr))
            return false;
    }
    REGHIERKEY* tree = package->GetRegistryTree(nullptr, 13, true, nullptr, true);
    if (!tree)
        return false;
    for (int i = 0; i < VALUE_COUNT; ++i) {
        const std::string text = ValueOf(i);
        // Same names, type and length as in WriteFloor, so that the install and its floor set
        // equal values.
        tree->FindKeyByPath(KeyOf(i).c_str(), true)
            ->AddValueData(ValueNameOf(i).c_str(), REG_SZ, DWORD(text.size() + 1),
                           reinterpret_cast<const BYTE*>(text.c_str()));
    }
    // DeleteFloor comes last: the source files stay until the package is saved, and the timed runs
    // start without them.
    return package->StoreRegistryTree(nullptr, 13, nullptr, true) && package->Save(nullptr, IWSAVE_TRIM, nullptr)
        && DeleteFloor();
}

// Gives 0 when the file cannot be read, which main tests before dividing. Only the low 32 bits are
// used, enough below 4 GB.
DWORD SizeOfFile(const char* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return GetFileAttributesExA(path, GetFileExInfoStandard, &data) ? data.nFileSizeLow : 0;
}

DWORD UnapplyBytes()
{
    DWORD total = 0;
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((std::string(UNAPPLY_FOLDER) + "\\*.QZR").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return 0;
    // FindFirstFileA has already filled in the first entry, so it is added before the next is
    // asked for.
    do
        total += entry.nFileSizeLow;
    while (FindNextFileA(search, &entry));
    FindClose(search);
    return total;
}

}  // namespace

int main()
{
    // Set before any context is made, and to the folder that UnapplyBytes searches.
    SetSettingString(DIRECTORIES, "Unapply Folder", UNAPPLY_FOLDER);
    if (!MakePackage()) {
        fprintf(stderr, "the package could not be made\n");
        return 1;
    }
    // One run each, in this order: DeleteFloor needs the files WriteFloor has just made, and a
    // second deletion would find nothing to delete. Afterwards the paths are free for the install.
    const double floorWrite = BestSeconds(1, WriteFloor);
    const double floorDelete = BestSeconds(1, DeleteFloor);
    const double install = BestSeconds(1, [] {
        APPLYCTX context(nullptr, PACKAGE, nullptr);
        context.SetShowErrors(false);
        context.SetRollbackMode(ROLLBACK_KEEP);
        return context.Apply(nullptr);
    });
    // Measured between install and uninstall, while what the install wrote there has not yet been
    // through Unapply.
    const DWORD unapplySize = UnapplyBytes();
    const double uninstall = BestSeconds(1, [] {
        APPLYCTX context(nullptr, PACKAGE, nullptr);
        context.SetShowErrors(false);
        return context.Unapply(nullptr);
    });
    const DWORD packageSize = SizeOfFile(PACKAGE);
    printf("%d files of %u bytes (half compressible) and %d registry values; package %lu bytes\n", FILE_COUNT,
           unsigned(FILE_SIZE), VALUE_COUNT, packageSize);
    printf("install    %7.3f s   floor %7.3f s   ratio %5.2f (target at most 1.5)\n", install, floorWrite,
           install / floorWrite);
    printf("uninstall  %7.3f s   floor %7.3f s   ratio %5.2f (target at most 1.5)\n", uninstall, floorDelete,
           uninstall / floorDelete);
    printf("unapply files %lu bytes, %.1f%% of the package (target at most 10%%)\n", unapplySize,
           packageSize ? 100.0 * unapplySize / packageSize : 0.0);
    DeleteFileA(PACKAGE);
    RemoveDirectoryA(PACKAGE_FOLDER);
    // A negative time marks a failed run. Missing a target changes only the printed ratios, not
    // the exit code.
    return install < 0 || uninstall < 0 ? 1 : 0;
}
