#include "tests/cxpro/samplepackages.h"

#include "packagefiles/cmproots.h"
#include "packagefiles/iwfile.h"
#include "workloads/packagewriter.h"

namespace {

// Noon of 1 March 2001 and a day later (UTC), as the records' last-write times.
const FILETIME FIRST_DAY = {0x2431E000, 0x01C0A247};
const FILETIME NEXT_DAY = {0x4E9BA000, 0x01C0A310};

const char SHARED_KEY[] = "Software\\Velmora Samples\\Shared";
const char SETTINGS_KEY[] = "Software\\Velmora Samples\\Settings";

REGHIERKEY& Registry(IWFILE& file, int rootType)
{
    return *file.GetRegistryTree(nullptr, rootType, true, nullptr, true);
}

// alpha and beta disagree on a system file's version and size, on the folder
// of a system file, on a program file in one folder and on two registry
// values; a system file's date alone is a conflict only once date and time
// conflicts are no longer ignored (they are by default). Their setup
// programs lie in folders of their own, which is no conflict.
void FillAlpha(IWFILE& file)
{
    CMPREC& top = *file.GetRecordTree();
    AddFileRecord(top, "System", "shared.dll", 40960, VERSION(0x10000, 0), FIRST_DAY);
    AddFileRecord(top, "System", "stamp.dll", 2048, VERSION(0x20000, 0), FIRST_DAY);
    AddFileRecord(top, "System", "common.ocx", 1000, VERSION(0x10000, 0), FIRST_DAY);
    AddFileRecord(top, "Windows\\Shared", "viewer.exe", 300, VERSION(0x10000, 0), FIRST_DAY);
    AddFileRecord(top, "Windows\\Alpha", "setup.exe", 500, VERSION(0x10000, 0), FIRST_DAY);
    AddFileRecord(top, "Windows\\Alpha", "alpha.exe", 700, VERSION(0x10000, 0), FIRST_DAY);
    AddDeletedFileRecord(top, "System", "old.dll", FIRST_DAY);
    AddTextValue(Registry(file, ROOT_REGISTRY_MACHINE), SHARED_KEY, "Path", "C:\\Alpha");
    AddTextValue(Registry(file, ROOT_REGISTRY_MACHINE), SHARED_KEY, "Same", "x");
    AddTextValue(Registry(file, ROOT_REGISTRY_CURRENT_USER), SETTINGS_KEY, "Theme", "Blue");
}

void FillBeta(IWFILE& file)
{
    CMPREC& top = *file.GetRecordTree();
    AddFileRecord(top, "System", "shared.dll", 45056, VERSION(0x10001, 0), FIRST_DAY);
    AddFileRecord(top, "System", "stamp.dll", 2048, VERSION(0x20000, 0), NEXT_DAY);
    AddFileRecord(top, "Windows\\Common", "common.ocx", 1000, VERSION(0x10000, 0), FIRST_DAY);
    AddFileRecord(top, "Windows\\Shared", "viewer.exe", 400, VERSION(0x10000, 0), FIRST_DAY);
    AddFileRecord(top, "Windows\\Beta", "setup.exe", 600, VERSION(0x10000, 0), FIRST_DAY);
    AddTextValue(Registry(file, ROOT_REGISTRY_MACHINE), SHARED_KEY, "Path", "C:\\Beta");
    AddTextValue(Registry(file, ROOT_REGISTRY_MACHINE), SHARED_KEY, "Same", "x");
    AddTextValue(Registry(file, ROOT_REGISTRY_CURRENT_USER), SETTINGS_KEY, "Theme", "Green");
}

// gamma installs the file alpha deletes, in the same folder.
void FillGamma(IWFILE& file)
{
    CMPREC& top = *file.GetRecordTree();
    AddFileRecord(top, "System", "old.dll", 1500, VERSION(0x10000, 0), FIRST_DAY);
    AddFileRecord(top, "Windows\\Gamma", "gamma.exe", 900, VERSION(0x10000, 0), FIRST_DAY);
    AddTextValue(Registry(file, ROOT_REGISTRY_MACHINE), "Software\\Velmora Samples\\Gamma", "Installed", "1");
}

} // namespace

std::vector<std::string> WriteSamplePackages(const std::string& folder)
{
    const struct {
        const char* name;
        void (*fill)(IWFILE&);
    } samples[] = {{"alpha.qzc", FillAlpha}, {"beta.qzc", FillBeta}, {"gamma.qzc", FillGamma}};
    std::vector<std::string> paths;
    for (const auto& sample : samples) {
        paths.push_back(folder + "\\" + sample.name);
        if (!WritePackageFile(paths.back(), sample.fill))
            return {};
    }
    return paths;
}
