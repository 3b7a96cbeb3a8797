/*
 * Installs a PostScript printer on a given port and makes it the default. It writes a printer
 * description into the system's driver folder, registers a driver that refers to it, then adds the
 * printer under that driver's name. Each step needs the one before, and the first failure is
 * printed and ends the work with false.
 */
#include "tests/gui/tools/fileprinter.h"

#include <windows.h>
#include <winspool.h>

#include <cstdio>
#include <fstream>

namespace {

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

// Returns false so that callers can report and leave in one expression. Call it straight after the
// failing function, before another call changes the last error.
bool Fail(const char* what)
{
    std::fprintf(stderr, "file printer: %s (error %lu)\n", what, GetLastError());
    return false;
}

bool WritePpd()
{
    char folder[MAX_PATH];
    DWORD needed = 0;
    if (!GetPrinterDriverDirectoryA(nullptr, nullptr, 1, reinterpret_cast<BYTE*>(folder),
                                    sizeof(folder), &needed))
        return Fail("no printer driver folder");
    // Truncates, so a repeated run replaces the old description.
    std::ofstream ppd(std::string(folder) + "\\testfile.ppd", std::ios::binary | std::ios::trunc);
    ppd << PPD;
    return ppd.good() || Fail("cannot write the PPD");
}

}  // namespace

bool InstallFilePrinter(const std::string& name, const std::string& port)
{
    if (!WritePpd())
        return false;
    // Zeroed, so the optional fields, such as the monitor and dependent files, stay null.
    DRIVER_INFO_3A driver = {};
    driver.cVersion = 3;
    driver.pName = const_cast<char*>(DRIVER);
    driver.pDriverPath = const_cast<char*>("wineps.drv");
    // Must match the name WritePpd uses, as the driver's files are looked up in that same folder.
    driver.pDataFile = const_cast<char*>("testfile.ppd");
    driver.pConfigFile = const_cast<char*>("wineps.drv");
    if (!AddPrinterDriverExA(nullptr, 3, reinterpret_cast<BYTE*>(&driver), APD_COPY_NEW_FILES))
        return Fail("cannot add the driver");

    PRINTER_INFO_2A info = {};
    info.pPrinterName = const_cast<char*>(name.c_str());
    info.pPortName = const_cast<char*>(port.c_str());
    info.pDriverName = const_cast<char*>(DRIVER);
    info.pPrintProcessor = const_cast<char*>("WinPrint");
    info.pDatatype = const_cast<char*>("RAW");
    info.Attributes = PRINTER_ATTRIBUTE_LOCAL;
    HANDLE printer = AddPrinterA(nullptr, 2, reinterpret_cast<BYTE*>(&info));
    // The handle is only closed, which leaves the printer installed. One that already exists
    // counts as success, so a second run goes on, but it keeps its earlier port and driver.
    if (printer)
        ClosePrinter(printer);
    else if (GetLastError() != ERROR_PRINTER_ALREADY_EXISTS)
        return Fail("cannot add the printer");
    return SetDefaultPrinterA(name.c_str()) || Fail("cannot make the printer the default");
}

