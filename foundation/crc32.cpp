#include "foundation/crc32.h"

#include "foundation/iwsfile.h"

#include <array>

namespace {

const DWORD POLYNOMIAL = 0xEDB88320;
const DWORD FILE_CHUNK = 4096;

typedef std::array<DWORD, 256> CRCTABLE;

CRCTABLE MakeTable()
{
    CRCTABLE table;
    for (DWORD n = 0; n < table.size(); ++n) {
        DWORD value = n;
        for (int bit = 0; bit < 8; ++bit)
            value = value & 1 ? (value >> 1) ^ POLYNOMIAL : value >> 1;
        table[n] = value;
    }
    return table;
}

// Built on first use, kept for the life of the program.
const CRCTABLE& Table()
{
    static const CRCTABLE table = MakeTable();
    return table;
}

} // namespace

DWORD Crc32Update(const void* bytes, DWORD count, DWORD value)
{
    const CRCTABLE& table = Table();
    const BYTE* byte = static_cast<const BYTE*>(bytes);
    for (DWORD i = 0; i < count; ++i)
        value = (value >> 8) ^ table[(value ^ byte[i]) & 0xFF];
    return value;
}

DWORD Crc32Final(DWORD value)
{
    return ~value;
}

DWORD Crc32Buffer(const void* bytes, DWORD count)
{
    return Crc32Final(Crc32Update(bytes, count, 0xFFFFFFFF));
}

bool FileCrc32(HWND owner, LPCSTR path, DWORD& value)
{
    IWSFILE file(path, false, ReportShownIf(owner != nullptr));
    if (!file.OpenForRead(owner, REPORT_DEFAULT))
        return false;
    BYTE chunk[FILE_CHUNK];
    DWORD crc = 0xFFFFFFFF;
    DWORD total = 0;
    for (DWORD got; (got = file.ReadBuffered(chunk, FILE_CHUNK)) > 0; total += got)
        crc = Crc32Update(chunk, got, crc);
    value = Crc32Final(crc);
    return total == file.GetSize();
}
