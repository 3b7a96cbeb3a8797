// The ZIP kit: in-memory zip and unzip of one item, driven by a command
// record and fed through the caller's callback.
//
// The kit's form of a zipped item (little-endian):
//   ZIP central-directory file header (46 bytes)
//     0  4  signature 0x02014B50
//     4  2  version made by (20)
//     6  2  version needed to extract (20)
//     8  2  flags (0)
//    10  2  method (8, deflate)
//    12  4  time and date (0)
//    16  4  CRC-32 of the item's bytes
//    20  4  compressed size (the deflate stream's length)
//    24  4  uncompressed size
//    28  6  name, extra field and comment lengths (0)
//    34 12  disk, internal and external attributes, local header offset (0)
//   a raw deflate stream (RFC 1951) holding the item's bytes
// Unzip checks the signature and skips the rest of the header.
#ifndef ZIPKIT_ZIPKIT_H
#define ZIPKIT_ZIPKIT_H

#include <windows.h>

const DWORD ZIPKIT_HEADER_SIZE = 46;
const DWORD ZIPKIT_SIGNATURE = 0x02014B50;

// Requests the kit makes of the callback.
enum : int {
    ZIPKIT_WANT_INPUT = 0,    // fill buffer with at most *length bytes, set *length
    ZIPKIT_HAVE_OUTPUT = 1,   // take the *length bytes at buffer
};

// Answers of the callback.
enum : int {
    ZIPKIT_LAST_INPUT = 0,    // input given; it is the last
    ZIPKIT_STOP = 1,          // no input could be read, or the output is refused
    ZIPKIT_GO_ON = 3,         // input given and more follows, or output taken
};

// Results of the kit calls.
enum : int {
    ZIPKIT_OK = 0,
    ZIPKIT_BAD_COMMAND = 1,   // wrong record size, function code or level
    ZIPKIT_STOPPED = 2,       // the callback answered ZIPKIT_STOP
    ZIPKIT_BAD_DATA = 3,      // no header, a bad signature, a broken or truncated
                              // stream, or input left after the stream's end
    ZIPKIT_NO_MEMORY = 4,
};

// Function codes of the command records.
enum : DWORD { ZIPKIT_ZIP_MEMORY = 6, ZIPKIT_UNZIP_MEMORY = 10 };

typedef int (*ZIPKITCALLBACKPROC)(int request, BYTE* buffer, DWORD* length, void* context);

struct ZIPKITCALLBACK {
    DWORD size;                   // sizeof(ZIPKITCALLBACK)
    ZIPKITCALLBACKPROC callback;
    void* context;                // the caller's, passed back untouched
};

struct ZIPCMD {
    DWORD size;                   // sizeof(ZIPCMD)
    DWORD function;               // ZIPKIT_ZIP_MEMORY
    int level;                    // deflate level 1 to 9
    ZIPKITCALLBACK* callback;
};

struct UNZIPCMD {
    DWORD size;                   // sizeof(UNZIPCMD)
    DWORD function;               // ZIPKIT_UNZIP_MEMORY
    ZIPKITCALLBACK* callback;
};

// Takes the input through the callback until it answers ZIPKIT_LAST_INPUT,
// then hands the header and the deflate stream to it in pieces. Returns a
// ZIPKIT_ result; on failure the callback may have taken part of the output.
int ZipKitZip(const ZIPCMD& command);
// Takes a zipped item through the callback until it answers
// ZIPKIT_LAST_INPUT and hands the expanded bytes to it in pieces as they
// come. Returns a ZIPKIT_ result; the output already taken stays taken.
int ZipKitUnzip(const UNZIPCMD& command);

#endif
