// The configuration file: the checker's file list on disk, as one header
// record and one record per package file, little-endian.
//
//   header, 128 bytes          file record, 512 bytes
//   0   4  length, 128         0    4  length, 512
//   4   4  version, high word  4   16  "CXC_FILE", NUL-padded
//   8   4  version, low word   20 260  package path, NUL-terminated, zero-filled
//   12 16  "CXC_HDR"           280  1  1 file to check, 0 previously checked
//   28  4  file record count   281 231 zero
//   32 96  zero
#ifndef CHECKER_CONFIGFILE_H
#define CHECKER_CONFIGFILE_H

#include "checker/cxfile.h"

#include <windows.h>

// The default extension of configuration files.
extern const char CONFIG_FILE_EXTENSION[];

#pragma pack(push, 1)
// The header record, zero-filled with its length and tag set.
struct CXCHDR {
    CXCHDR();

    DWORD length;
    DWORD versionMS;
    DWORD versionLS;
    char tag[16];
    DWORD count;
    BYTE reserved[96];
};

// A file record, zero-filled with its length and tag set.
struct CXCFILE {
    CXCFILE();

    DWORD length;
    char tag[16];
    char path[260];
    BYTE toCheck;
    BYTE reserved[231];
};
#pragma pack(pop)

static_assert(sizeof(CXCHDR) == 128, "header record size");
static_assert(sizeof(CXCFILE) == 512, "file record size");

// Writes the files in list order to a new file that replaces path only when
// complete, so a failure leaves an existing file as it was. A path of 260
// characters or more cannot be stored (warning 605 naming path). A failed
// save shows the file layer's one message naming the cause, owned by owner.
// False on failure.
bool WriteConfigFile(HWND owner, LPCSTR path, const HISARRAY<CXFILE>& files);

// Empties files and fills it from path; paths already listed load once. A file
// that cannot be opened, is short, carries a wrong tag, counts more records
// than it holds or has a path without terminator is refused whole: files is
// left empty, the warning 606 naming path is shown owned by owner, false.
bool ReadConfigFile(HWND owner, LPCSTR path, CXFILES& files);

#endif
