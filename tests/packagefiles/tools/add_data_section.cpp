// Turns the executable named on the command line into a small family file:
// pads it to its file alignment, appends sample family data and adds the
// ".IWData" section over them. Exits with 1 when the file is no PE file or an
// edit fails.
#include "foundation/iwsfile.h"
#include "packagefiles/exefile.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: add_data_section <executable>\n");
        return 1;
    }
    PEXEFILE exe(new IWSFILE(argv[1], true, REPORT_SILENT), true);
    if (!exe.IsPE() || !exe.PadToFileAlignment()) {
        fprintf(stderr, "%s: not a PE file\n", argv[1]);
        return 1;
    }
    DWORD base = exe.GetFile().GetSize();
    // Family data begin with the family's tag, which the package program
    // looks for.
    std::string data = "TOLVANE";
    while (data.size() < 5000)
        data += "Family data follow the package program. ";
    if (!exe.GetFile().SeekTo(nullptr, base, REPORT_SILENT) ||
        !exe.GetFile().Write(nullptr, data.data(), DWORD(data.size()), REPORT_SILENT) ||
        !exe.UpdateDataSection(base)) {
        fprintf(stderr, "%s: the data section could not be added\n", argv[1]);
        return 1;
    }
    printf("family data at %lu, %lu bytes\n", base, exe.GetFile().GetSize() - base);
    return 0;
}
