// The package program at the head of every current-format family file: the
// running program's RCDATA resource whose id is the file's kind code.
#ifndef PACKAGEFILES_PACKAGEPROGRAM_H
#define PACKAGEFILES_PACKAGEPROGRAM_H

#include <windows.h>

class IWSFILE;

// Creates file and writes the package program of kindCode, padded with zero
// bytes to its file alignment. The padded size (the family data's base B),
// or 0 when the resource is missing, is no PE file or a write fails (the
// file is left open when it was created). Shows nothing.
DWORD WritePackageProgram(IWSFILE& file, HWND owner, WORD kindCode);

// After the family data were written: pads the file to its file alignment,
// adds the ".IWData" section when it is missing and sizes it to cover
// everything from dataBase on. Should the headers have had to grow, the data
// moved up and dataBase says where they now begin. False when the file is
// no PE file or a write fails.
bool UpdateSectionEntry(IWSFILE& file, DWORD& dataBase);

#endif
