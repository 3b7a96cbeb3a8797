// Prints a two-page job through the print job on a real printer: Wine's
// PostScript driver with a port that is a file. The program installs that
// printer (driver, a small PPD of its own, the printer, made the default),
// presses Help and then OK in the real print dialog from a second thread
// (Help must reach the application with the job's help id), prints lines
// until the job is on its second page and a few more, and writes which line
// it put on which page next to the output, for the check that reads the
// PostScript back.
//   realprint OUTPUT.PS EXPECTED.TXT
#include "gui/printjob.h"

#include "foundation/app.h"

#include "tests/gui/dialogdriver.h"
#include "tests/gui/tools/fileprinter.h"

#include <dlgs.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

const int HELP_ID = 4242;

// Keeps the help ids asked for instead of starting the help engine.
class PRINTTESTAPP : public APP {
public:
    PRINTTESTAPP() : APP("RealPrint", "RealPrint") {}
    BOOL CallWinHelp(HWND, UINT command, ULONG_PTR data) override
    {
        if (command == HELP_CONTEXT)
            helpAsked = static_cast<int>(data);
        return TRUE;
    }
    int helpAsked = -1;
};

bool Fail(const char* what)
{
    std::fprintf(stderr, "realprint: %s (error %lu)\n", what, GetLastError());
    return false;
}

// Lines until the job is on its second page, then five more; each line
// with the page it went on.
bool PrintTwoPages(const PRINTTESTAPP& app, std::vector<std::pair<int, std::string>>& printed)
{
    PRNTJOB job(HELP_ID, "Courier New", 10);
    DIALOGDRIVER driver("Print", [](HWND dialog) {
        DIALOGDRIVER::Press(dialog, pshHelp);
        Sleep(300);
        DIALOGDRIVER::Press(dialog, IDOK);
    });
    if (!job.Begin("Two Pages", nullptr))
        return Fail("the print job did not begin");
    if (app.helpAsked != HELP_ID)
        return Fail("the print dialog's Help button did not ask for the job's help");
    int extra = 0;
    for (int i = 1; extra < 5; ++i) {
        char text[32];
        std::snprintf(text, sizeof(text), "Line %03d of the job", i);
        int page = job.GetPageNumber();
        if (!job.PrintLine(text, PRNTJOB::ALIGN_LEFT))
            return Fail("a line failed");
        printed.emplace_back(page, text);
        extra += page == 2;
    }
    job.EndDoc(false);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: realprint OUTPUT.PS EXPECTED.TXT\n");
        return 2;
    }
    DeleteFileA(argv[1]);
    PRINTTESTAPP app;
    std::vector<std::pair<int, std::string>> printed;
    if (!InstallFilePrinter("Test File Printer", argv[1]) || !PrintTwoPages(app, printed))
        return 1;
    std::ofstream expected(argv[2], std::ios::binary | std::ios::trunc);
    for (const auto& [page, text] : printed)
        expected << page << ' ' << text << '\n';
    return expected.good() ? 0 : 1;
}
