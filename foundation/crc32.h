// CRC-32 of ISO 3309 and ZIP (reflected polynomial 0xEDB88320), of a buffer
// and of a whole file.
#ifndef FOUNDATION_CRC32_H
#define FOUNDATION_CRC32_H

#include <windows.h>

// The running value after count more bytes. Start from 0xFFFFFFFF.
DWORD Crc32Update(const void* bytes, DWORD count, DWORD value);
// The complement: the CRC of the bytes given to Crc32Update.
DWORD Crc32Final(DWORD value);
// The CRC of count bytes; 0 for none.
DWORD Crc32Buffer(const void* bytes, DWORD count);

// The CRC of the file at path. True only when every byte of the file was
// read; value is left alone when the file cannot be opened. Errors are shown
// when owner is given, silent otherwise.
bool FileCrc32(HWND owner, LPCSTR path, DWORD& value);

#endif
