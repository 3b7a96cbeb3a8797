// Hand-written record streams for the layout tests: each item appended in
// the record encoding (little-endian), straight from the layout tables.
#ifndef TESTS_PACKAGEFILES_RECBYTES_H
#define TESTS_PACKAGEFILES_RECBYTES_H

#include <windows.h>

#include <cstring>
#include <vector>

class RECBYTES {
public:
    RECBYTES& Byte(BYTE value)
    {
        bytes.push_back(value);
        return *this;
    }
    RECBYTES& Word(WORD value) { return Byte(LOBYTE(value)).Byte(HIBYTE(value)); }
    RECBYTES& Dword(DWORD value) { return Word(LOWORD(value)).Word(HIWORD(value)); }
    RECBYTES& Text(const char* text)
    {
        const size_t length = strlen(text);
        Word(WORD(length));
        bytes.insert(bytes.end(), text, text + length);
        return *this;
    }
    RECBYTES& Raw(const std::vector<BYTE>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }

    std::vector<BYTE> bytes;
};

#endif
