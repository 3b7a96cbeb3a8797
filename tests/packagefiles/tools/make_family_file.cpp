// Creates a small family file at the path named on the command line: the
// package program, a record with stored data, and the named sections. Prints
// the ".IWData" section's expected size and file offset as objdump shows
// them (hexadecimal, 8 digits). Exits with 1 when the file cannot be made.
#include "foundation/gmem.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/newiwfile.h"

#include <cstdio>
#include <memory>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: make_family_file <path>\n");
        return 1;
    }
    int result = 0;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(nullptr, argv[1], IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    if (!file) {
        fprintf(stderr, "%s: cannot be created (result %d)\n", argv[1], result);
        return 1;
    }
    std::string text;
    while (text.size() < 20000)
        text += "Stored data of a sample record. ";
    GMEM data;
    CMPREC* folder = file->GetRecordTree()->EnsureFolderPath("Windows", false);
    CMPREC* record =
        folder ? folder->AddChild(new CMPREC("sample.txt", nullptr, -1, 0, CMPREC_FILE, 0), false) : nullptr;
    if (!record || !data.Write(text.data(), DWORD(text.size()))
        || !file->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr) || !file->WriteFile(nullptr, nullptr)) {
        fprintf(stderr, "%s: cannot be written\n", argv[1]);
        return 1;
    }
    const DWORD base = static_cast<NEWIWFILE&>(*file).GetDataBase();
    printf("%08lx %08lx\n", file->GetSize() - base, base);
    return 0;
}
