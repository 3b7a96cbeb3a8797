// The real printer of the print tests: Wine's PostScript driver with a small
// PPD of its own (A4 at 300 dpi), whose port is a file, made the default
// printer of the prefix.
#ifndef TESTS_GUI_TOOLS_FILEPRINTER_H
#define TESTS_GUI_TOOLS_FILEPRINTER_H

#include <string>

// Installs the printer name printing into the file port (or finds it
// installed) and makes it the default; false, with the reason on stderr, on
// failure. Each port needs a printer name of its own.
bool InstallFilePrinter(const std::string& name, const std::string& port);

#endif
