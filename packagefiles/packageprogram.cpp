/*
 * Puts the package program at the head of a new file and, once data follow it, has PEXEFILE fit
 * the section table to them, so the two functions are called in that order.
 */
#include "packagefiles/packageprogram.h"

#include "foundation/resdata.h"
#include "packagefiles/exefile.h"

DWORD WritePackageProgram(IWSFILE& file, HWND owner, WORD kindCode)
{
    const RESDATA program(kindCode, RT_RCDATA);
    if (!program.HasData() || !file.Create(owner, REPORT_SILENT, true)
        || !file.Write(owner, program.GetData(), program.GetSize(), REPORT_SILENT))
        return 0;
    PEXEFILE exe(&file, false);
    if (!exe.IsPE() || !exe.PadToFileAlignment())
        return 0;
    return file.GetSize();
}

bool UpdateSectionEntry(IWSFILE& file, DWORD& dataBase)
{
    PEXEFILE exe(&file, false);
    return exe.UpdateDataSection(dataBase);
}
