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

#include <dlgs.h>
#include <winspool.h>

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

const char PRINTER[] = "Test File Printer";
const char DRIVER[] = "Test File PostScript";

// A PostScript printer of A4 paper at 300 dpi and nothing more.
const char PPD[] =
    "*PPD-Adobe: \"4.3\"\n"
    "*FormatVersion: \"4.3\"\n"
    "*FileVersion: \"1.0\"\n"
    "*LanguageVersion: English\n"
    "*LanguageEncoding: ISOLatin1\n"
    "*PCFileName: \"TESTFILE.PPD\"\n"
    "*Manufacturer: \"Test\"\n"
    "*Product: \"(Test File Printer)\"\n"
    "*ModelName: \"Test File Printer\"\n"
    "*ShortNickName: \"Test File Printer\"\n"
    "*NickName: \"Test File Printer\"\n"
    "*PSVersion: \"(3010.000) 0\"\n"
    "*LanguageLevel: \"3\"\n"
    "*ColorDevice: False\n"
    "*DefaultColorSpace: Gray\n"
    "*TTRasterizer: Type42\n"
    "*OpenUI *PageSize: PickOne\n"
    "*DefaultPageSize: A4\n"
    "*PageSize A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageSize\n"
    "*OpenUI *PageRegion: PickOne\n"
    "*DefaultPageRegion: A4\n"
    "*PageRegion A4/A4: \"<</PageSize[595 842]/ImagingBBox null>>setpagedevice\"\n"
    "*CloseUI: *PageRegion\n"
    "*DefaultImageableArea: A4\n"
    "*ImageableArea A4/A4: \"18 18 577 824\"\n"
    "*DefaultPaperDimension: A4\n"
    "*PaperDimension A4/A4: \"595 842\"\n"
    "*DefaultResolution: 300dpi\n";

bool Fail(const char* what)
{
    std::fprintf(stderr, "realprint: %s (error %lu)\n", what, GetLastError());
    return false;
}

bool WritePpd()
{
    char folder[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                    sizeof(folder), &needed))
        return Fail("no printer driver folder");
    std::ofstream ppd(std::string(folder) + "\\testfile.ppd", std::ios::binary | std::ios::trunc);
    ppd << PPD;
    return ppd.good() || Fail("cannot write the PPD");
}

bool InstallPrinter(const std::string& port)
{
    if (!WritePpd())
        return false;
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>(DRIVER);
    driver.pDriverPath = const_cast<char*>("wineps.drv");
    driver.pDataFile = const_cast<char*>("testfile.ppd");
    driver.pConfigFile = const_cast<char*>("wineps.drv");
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES))
        return Fail("cannot add the driver");

    PRINTER_INFO_2A info = {};
    info.pPrinterName = const_cast<char*>(PRINTER);
    info.pPortName = const_cast<char*>(port.c_str());
    info.pDriverName = const_cast<char*>(DRIVER);
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    if (printer)
        ClosePrinter(printer);
    else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
        return Fail("cannot add the printer");
    return SetDefaultPrinterA(PRINTER) || Fail("cannot make the printer the default");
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
    if (!InstallPrinter(argv[1]) || !PrintTwoPages(app, printed))
        return 1;
    std::ofstream expected(argv[2], std::ios::binary | std::ios::trunc);
    for (const auto& [page, text] : printed)
        expected << page << ' ' << text << '\n';
    return expected.good() ? 0 : 1;
}
