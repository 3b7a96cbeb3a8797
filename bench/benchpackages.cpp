#include "bench/benchpackages.h"

#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

// Names that packages share: each package takes SHARED_PER_PACKAGE of the
// pool's file names and as many values of the shared keys.
const int SHARED_POOL = 1000;
const int SHARED_PER_PACKAGE = 300;
const int SUBFOLDERS = 20;
const int SUBKEYS = 40;

void AddFile(CMPREC& top, const std::string& folder, const std::string& name, DWORD size, const VERSION& version,
             DWORD timeLow)
{
    const FILETIME time = {timeLow, 0x01C10000};
    CMPREC* record = top.EnsureFolderPath(folder.c_str(), false)
                         ->AddChild(new CMPREC(name.c_str(), nullptr, -1, size, CMPREC_FILE, FILE_ATTRIBUTE_ARCHIVE,
                                               &time),
                                    false);
    record->version = version;
}

void AddValue(REGHIERKEY& tree, const std::string& key, const std::string& name, const std::string& data)
{
    tree.FindKeyByPath(key.c_str(), true)
        ->AddValueData(name.c_str(), REG_SZ, DWORD(data.size() + 1), reinterpret_cast<const BYTE*>(data.c_str()));
}

}  // namespace

std::string Text(const char* format, int a, int b)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Package index: its own program folder, program files and keys, and a share
// of the system DLLs, SharedDLLs counts and class keys that others carry too,
// in versions and data that sometimes differ.
bool WritePackage(const std::string& path, int index)
{
    int result = 0;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(nullptr, path.c_str(), IWMODE_CREATE, REPORT_SHOW, result, nullptr, false, IWKIND_PACKAGE));
    if (!file)
        return false;
    std::mt19937 random(index + 1);
    CMPREC& top = *file->GetRecordTree();
    const std::string own = Text("Windows\\Program%d", index);
    for (int i = 0; i < FILE_RECORDS - SHARED_PER_PACKAGE; ++i) {
        const char* extension = i % 4 == 0 ? "exe" : i % 4 == 1 ? "dll" : i % 4 == 2 ? "ocx" : "txt";
        AddFile(top, own + Text("\\Part%d", i % SUBFOLDERS), Text("p%dfile%d.", index, i) + extension,
                1000 + i, VERSION(0x10000, DWORD(i)), DWORD(index));
    }
    REGHIERKEY& machine = *file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, true);
    REGHIERKEY& classes = *file->GetRegistryTree(nullptr, ROOT_REGISTRY_CLASSES, true, nullptr, true);
    for (int i = 0; i < SHARED_PER_PACKAGE; ++i) {
        const int shared = int(random() % SHARED_POOL);
        const int flavour = int(random() % 3);
        AddFile(top, "System", Text("shared%d.dll", shared), 5000 + shared, VERSION(0x50000, DWORD(flavour)),
                DWORD(flavour));
        AddValue(machine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                 Text("C:\\Windows\\System\\shared%d.dll", shared), Text("%d", flavour + 1));
    }
    for (int i = 0; i < REGISTRY_VALUES - 2 * SHARED_PER_PACKAGE; ++i)
        AddValue(machine, Text("Software\\Vendor%d\\Product\\Key%d", index, i % SUBKEYS), Text("Value%d", i),
                 Text("data %d of %d", i, index));
    for (int i = 0; i < SHARED_PER_PACKAGE; ++i) {
        const int shared = int(random() % SHARED_POOL);
        AddValue(classes, Text("CLSID\\{%08d-0000-0000-0000-000000000000}\\InprocServer32", shared), "",
                 Text("C:\\Windows\\System\\shared%d.dll", shared));
    }
    return file->WriteFile(nullptr, nullptr);
}
