// Prints a sample package with PrintFile's printing on a real printer:
// Wine's PostScript driver with a port that is a file. The program installs
// that printer, writes the package, confirms the print dialog from a second
// thread and prints; the check that follows reads the PostScript back.
//   printfilereal PACKAGE.EXE OUTPUT.PS
#include "script/printfiles.h"

#include "foundation/app.h"
#include "script/results.h"

#include "packagebuilder.h"
#include "tests/gui/dialogdriver.h"
#include "tests/gui/tools/fileprinter.h"

#include <cstdio>

using namespace fixtures;

namespace {

bool WritePackage(const char* path)
{
    PACKAGEBUILDER package;
    package.AddFile(InRoot(ROOT_WINDOWS, "App\\tool.exe"), FILEDESC().Size(2048));
    package.AddFile(InRoot(ROOT_SYSTEM, "shared.dll"), FILEDESC().Size(1200));
    package.AddDeletedFile(InRoot(ROOT_WINDOWS, "old.ini"), FILEDESC().Size(10));
    package.AddRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Maker\\Tool", "Path", REG_SZ, TextData("C:\\App"));
    package.AddDeletedRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Maker\\Old", "Gone", REG_SZ,
                                    TextData("was here"));
    return package.Build(path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: printfilereal PACKAGE.EXE OUTPUT.PS\n");
        return 2;
    }
    DeleteFileA(argv[2]);
    APP app("PrintFileReal", "PrintFileReal");
    if (!InstallFilePrinter("Test PrintFile Printer", argv[2]) || !WritePackage(argv[1])) {
        std::fprintf(stderr, "printfilereal: the printer or the package could not be made\n");
        return 1;
    }
    DIALOGDRIVER driver("Print", [](HWND dialog) {
        Sleep(300);
        DIALOGDRIVER::Press(dialog, IDOK);
    });
    STRARRAY names;
    names.Add(STR(argv[1]));
    int result = PrintFiles(nullptr, names, true, true, true, nullptr, PRINT_WIDTH_LIMIT);
    if (result != RESULT_SUCCESS) {
        std::fprintf(stderr, "printfilereal: PrintFiles gave %d\n", result);
        return 1;
    }
    return driver.Acted() ? 0 : 1;
}
