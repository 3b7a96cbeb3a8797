// Implode and explode of the data compression library's stream format:
// LZ77 copies from a sliding dictionary of 1024, 2048 or 4096 bytes, with
// fixed codes for lengths and distances and, in ASCII mode, for literals.
// The calls follow the library's own: the caller hands in read and write
// callbacks, a work area it owns (one per thread, reused from call to call)
// and a parameter passed back to the callbacks.
#ifndef PLATFORM_DCL_DCL_H
#define PLATFORM_DCL_DCL_H

#include <cstddef>
#include <vector>

// Literal modes, the first byte of a stream.
enum : unsigned { DCL_BINARY = 0, DCL_ASCII = 1 };

// Results of Implode and Explode.
enum : unsigned {
    DCL_OK = 0,
    DCL_INVALID_DICTSIZE = 1,  // not 1024, 2048 or 4096; or a header's size byte
    DCL_INVALID_MODE = 2,      // implode: not binary; explode: a header's mode byte
    DCL_BAD_DATA = 3,          // a copy reaching before the start of the output
    DCL_TRUNCATED = 4,         // the input ended before the end code
    DCL_OUTPUT_LIMIT = 5,      // the output would pass the caller's maximum
};

// Bytes of the work areas the caller provides (any alignment).
const unsigned DCL_IMPLODE_WORK_SIZE = 36312;
const unsigned DCL_EXPLODE_WORK_SIZE = 12596;

// Explode's maximum output for "no limit".
const unsigned long DCL_NO_LIMIT = 0xFFFFFFFFul;

// Fills buffer with at most size bytes and returns their number; 0 means the
// input has ended (or the caller wants the call to stop).
typedef unsigned (*DCL_READ)(char* buffer, unsigned size, void* param);
// Takes size bytes of output.
typedef void (*DCL_WRITE)(const char* buffer, unsigned size, void* param);

// The dictionary size for a block of length bytes: 1024 below 2048 bytes,
// 2048 below 4096, else 4096.
unsigned ImplodeDictSize(unsigned long length);

// Reads the input through read until it gives 0 and writes one whole stream
// through write: header, tokens, end code. mode must be DCL_BINARY and
// dictSize 1024, 2048 or 4096, else nothing is written and the matching error
// comes back. work: DCL_IMPLODE_WORK_SIZE bytes, any content.
unsigned Implode(DCL_READ read, DCL_WRITE write, void* work, void* param,
                 unsigned mode, unsigned dictSize);

// Reads one stream (binary or ASCII) through read and writes its bytes
// through write; on an error, the bytes decoded before it have been written.
// maxOutput caps the bytes written: a stream that holds more fails with
// DCL_OUTPUT_LIMIT. work: DCL_EXPLODE_WORK_SIZE bytes, any content. On
// success, *unusedInput (when given) is the number of bytes that read
// delivered after the stream's end code: input is read in pieces, so a caller
// that must see its data end with the stream checks it is 0.
unsigned Explode(DCL_READ read, DCL_WRITE write, void* work, void* param,
                 unsigned long maxOutput = DCL_NO_LIMIT, unsigned long* unusedInput = nullptr);

// Buffer to buffer: implode in binary mode, explode of either mode. out is
// replaced by the whole stream or by the exploded bytes; on an error it holds
// what was made before the error.
unsigned ImplodeBuffer(const void* data, size_t size, unsigned dictSize,
                       std::vector<unsigned char>& out);
unsigned ExplodeBuffer(const void* data, size_t size, std::vector<unsigned char>& out,
                       unsigned long maxOutput = DCL_NO_LIMIT);

#endif
