// Chains of compressed blocks: how stored files, compressed sections and
// record descriptions are kept. A stream is cut into blocks, each written as
// an 18-byte header and a payload that is stored, imploded or deflated.
// Nothing here shows a message of its own: failures come back as false (the
// streams report their own read and write errors), and a stop asked for
// through the yielder ends the operation quietly with false.
#ifndef PACKAGEFILES_BLOCKCHAIN_H
#define PACKAGEFILES_BLOCKCHAIN_H

#include "foundation/datasource.h"
#include "foundation/gmem.h"

#include <windows.h>

#include <memory>

class BASEYIELDER;

const DWORD BLOCK_HEADER_SIZE = 18;
// The largest block; expansion refuses a block that gives more.
const DWORD MAX_BLOCK_SIZE = 131072;
// DecompressBlocks' maximum output and input for "none".
const DWORD NO_BLOCK_LIMIT = 0xFFFFFFFF;

// Payload methods, byte 13 of the block header.
enum : BYTE { BLOCK_STORED = 0, BLOCK_IMPLODED = 1, BLOCK_DEFLATED = 2 };

// How a block is compressed: the method, the implode dictionary size and the
// deflate level given to the ZIP kit (each 0 when the method has none).
struct BLOCKMETHOD {
    BYTE method;
    unsigned dictionary;
    int kitLevel;
};

// The method for a block of length bytes at a compression level of 0 to 2.
BLOCKMETHOD ChooseBlockMethod(DWORD level, DWORD length);
// The length of the next block when remaining bytes of a stream are left.
DWORD NextBlockSize(DWORD remaining);
// length plus a header for every block it is cut into: the most that
// CompressToBlocks can write for it (0xFFFFFFFF when that does not fit).
DWORD MaxCompressedSize(DWORD length);

// The block compressor's state of one thread: made on the thread's first
// block operation, freed when the thread ends.
class COMPPROCDATA {
public:
    COMPPROCDATA(const COMPPROCDATA&) = delete;
    COMPPROCDATA& operator=(const COMPPROCDATA&) = delete;

    // The calling thread's data; null when they cannot be made (no memory).
    static COMPPROCDATA* Get();

    // The "Compression Level" setting as it was when the data were made.
    DWORD GetLevel() const { return m_level; }
    // The work area of the implode library, grown to at least size bytes;
    // null when it cannot grow.
    void* WorkArea(DWORD size);
    // The buffer of stored blocks.
    GMEM& Buffer() { return m_buffer; }

private:
    COMPPROCDATA();

    std::unique_ptr<BYTE[]> m_workArea;
    DWORD m_workAreaSize = 0;
    GMEM m_buffer;
    DWORD m_level;
};

// Writes length bytes of source (from its start) to destination at position
// as blocks; written gets the bytes written, headers included. An empty
// source writes nothing and moves neither stream. False on any failure or a
// stop; the destination then holds what was written.
bool CompressToBlocks(HWND owner, DATASOURCE& source, DATASOURCE& destination, DWORD length,
                      DWORD position, BASEYIELDER* yielder, DWORD& written);
// Expands the blocks at source's position into destination from its start,
// until the last block or once maxOutput bytes were written. written gets
// the bytes written. False on a corrupt block, a block that gives more than
// maxOutput allows, more than maxInput bytes of blocks, a failing stream or
// a stop; the destination then holds what was written.
bool DecompressBlocks(HWND owner, DATASOURCE& source, DATASOURCE& destination, BASEYIELDER* yielder,
                      DWORD maxOutput, DWORD& written, DWORD maxInput);

// Shows name on the yielder's status line 2 and "Packing" or "Unpacking" on
// line 4; false when the yielder says stop. True without a yielder.
bool ShowBlockProgress(LPCSTR name, BASEYIELDER* yielder, bool expanding);

#endif
