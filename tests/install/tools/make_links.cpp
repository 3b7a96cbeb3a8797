// Test-only: makes links with SHTCT::CreateLink in the folder given on the
// command line and writes beside each "<name>.lnk" a "<name>.expect" with
// the lines "label: value" that Debian's lnkinfo must print for it. Run in
// a throwaway prefix by check-links.sh, which reads the links with lnkinfo.
#include "install/shtct.h"

#include <cstdio>
#include <string>

namespace {

struct LINKCASE {
    const char* name;
    const char* target;
    const char* arguments;
    const char* workingFolder;
    const char* iconLocation;
    int iconIndex;
    const char* description;
};

const LINKCASE CASES[] = {
    {"notepad", "C:\\windows\\notepad.exe", "/p C:\\readme.txt", "C:\\windows\\temp",
     "C:\\windows\\system32\\shell32.dll", 4, "Edits text"},
    {"plain", "C:\\windows\\system32\\cmd.exe", "", "C:\\", "C:\\windows\\system32\\cmd.exe", 0, ""},
    {"spaces", "C:\\windows\\regedit.exe", "-s \"C:\\Data Files\\a b.reg\"", "C:\\Program Files",
     "C:\\windows\\regedit.exe", 1, "Two words"},
};

bool WriteExpectation(const std::string& path, const LINKCASE& c)
{
    FILE* file = fopen(path.c_str(), "wb");
    if (!file)
        return false;
    fprintf(file, "Local path: %s\n", c.target);
    fprintf(file, "Icon index: %d\n", c.iconIndex);
    const char* labels[] = {"Command line arguments", "Working directory", "Icon location", "Description"};
    const char* values[] = {c.arguments, c.workingFolder, c.iconLocation, c.description};
    for (int i = 0; i < 4; ++i) {
        if (*values[i])
            fprintf(file, "%s: %s\n", labels[i], values[i]);
    }
    return fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_links FOLDER\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    int failures = 0;
    for (const LINKCASE& c : CASES) {
        SHTCT shortcut;
        shortcut.m_targetPath = c.target;
        shortcut.m_arguments = c.arguments;
        shortcut.m_workingFolder = c.workingFolder;
        shortcut.m_iconLocation = c.iconLocation;
        shortcut.m_iconIndex = c.iconIndex;
        shortcut.m_description = c.description;
        const std::string base = std::string(argv[1]) + "\\" + c.name;
        if (!shortcut.CreateLink((base + ".lnk").c_str(), false, nullptr, nullptr)
            || !WriteExpectation(base + ".expect", c)) {
            fprintf(stderr, "%s: not made\n", c.name);
            ++failures;
        }
    }
    CoUninitialize();
    return failures == 0 ? 0 : 1;
}
