#include "packagefiles/cmpdesc.h"

#include "foundation/crc32.h"
#include "foundation/gmem.h"
#include "foundation/iwsfile.h"
#include "foundation/msgbox.h"
#include "packagefiles/resids.h"

#include <cstring>
#include <vector>

namespace {

const char OPTIONS_SIGNATURE[6] = {'Z', 'O', 'R', 'K', 'E', 'L'};
const DWORD OPTIONS_HEADER_SIZE = 14;
const DWORD MAX_OPTIONS_DATA = 100000;

DWORD DwordAt(const BYTE* bytes)
{
    return DWORD(bytes[0]) | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
}

// The custom picture-options file, little-endian:
//   offset 0   6 bytes  "ZORKEL"
//   offset 6   dword    length of the data, at most 100000
//   offset 10  dword    CRC-32 of the data
//   offset 14  length   the "Descs" section, to the end of the file
// False when the file is malformed (a read that comes up short counts so).
bool ReadOptionsData(IWSFILE& file, CMPDESCS& descriptions)
{
    BYTE header[OPTIONS_HEADER_SIZE];
    if (file.ReadBuffered(header, OPTIONS_HEADER_SIZE) != OPTIONS_HEADER_SIZE
        || memcmp(header, OPTIONS_SIGNATURE, sizeof OPTIONS_SIGNATURE) != 0)
        return false;
    const DWORD length = DwordAt(header + 6);
    const DWORD checksum = DwordAt(header + 10);
    if (length > MAX_OPTIONS_DATA)
        return false;
    // One byte more than the length is asked for, so that trailing data shows.
    std::vector<BYTE> data(length + 1);
    if (file.ReadBuffered(data.data(), length + 1) != length || Crc32Buffer(data.data(), length) != checksum)
        return false;
    GMEM stream(data.data(), length);
    return descriptions.Read(stream) && stream.GetPosition() == length;
}

} // namespace

bool CMPDESCS::ReadFile(HWND owner, LPCSTR path, bool report)
{
    const REPORTMODE mode = ReportShownIf(report);
    IWSFILE file(path, false, mode);
    if (!file.OpenForRead(owner, mode))
        return false;
    CMPDESCS read;
    const bool wellFormed = ReadOptionsData(file, read);
    const bool closed = file.Close(owner, mode);
    if (!wellFormed) {
        if (report)
            WarningBoxRes(owner, IDS_FILE_WRONG_FORMAT, path);
        return false;
    }
    if (!closed)
        return false;
    LEARRAY::CopyFrom(read, this);
    return true;
}
