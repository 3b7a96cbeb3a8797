#include "packagefiles/blockchain.h"

#include "dcl/dcl.h"
#include "foundation/crc32.h"
#include "foundation/resstr.h"
#include "foundation/settings.h"
#include "foundation/valuestr.h"
#include "foundation/yielder.h"
#include "packagefiles/resids.h"
#include "zipkit/zipkit.h"

#include <algorithm>
#include <new>

namespace {

// The settings group "General" of the settings-location table.
const int SETTINGS_GENERAL = 2;
const DWORD DEFAULT_LEVEL = 1;
const DWORD MAX_LEVEL = 2;

// Below the first length of a level a block is stored, above the second it
// is deflated, between them imploded.
const DWORD IMPLODE_ABOVE[MAX_LEVEL + 1] = {42, 42, 18};
const DWORD DEFLATE_ABOVE[MAX_LEVEL + 1] = {9567, 3887, 1633};
const int KIT_LEVEL[MAX_LEVEL + 1] = {1, 5, 9};

// Below a full block, the rest is cut at a multiple of this.
const DWORD BLOCK_STEP = 32768;

// The yielder's status line of the byte count.
const int COUNT_LINE = 4;

// Each thread's COMPPROCDATA sits in a TLS slot and is freed by the image's
// TLS callback when the thread ends; the process's end takes the main
// thread's. Not a C++ thread_local: with this toolchain the destructor of
// one runs after its storage was released, which corrupts the heap.
const DWORD COMPPROCDATA_SLOT = TlsAlloc();

void NTAPI FreeEndingThreadsData(PVOID, DWORD reason, PVOID)
{
    if (reason != DLL_THREAD_DETACH || COMPPROCDATA_SLOT == TLS_OUT_OF_INDEXES)
        return;
    delete static_cast<COMPPROCDATA*>(TlsGetValue(COMPPROCDATA_SLOT));
    TlsSetValue(COMPPROCDATA_SLOT, nullptr);
}

// The loader calls every entry of the .CRT$XL sections, in name order, on
// each thread's start and end.
__attribute__((section(".CRT$XLY"), used)) const PIMAGE_TLS_CALLBACK FREE_COMPPROCDATA = FreeEndingThreadsData;

DWORD GetLe32(const BYTE* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<DWORD>(at[3]) << 24);
}

void PutLe32(BYTE* at, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<BYTE>(value >> (8 * i));
}

// Block header, 18 bytes, little-endian:
//    0  4  1 (not checked when read)
//    4  4  CRC-32 of the block's uncompressed bytes
//    8  4  payload length: the bytes that follow the header
//   12  1  1 (not checked when read)
//   13  1  method: 0 stored, 1 imploded, 2 deflated
//   14  1  1 when another block of the same stream follows, else 0
//   15  3  0
struct BLOCKHEADER {
    DWORD crc = 0;
    DWORD payloadLength = 0;
    BYTE method = BLOCK_STORED;
    bool moreFollows = false;

    void Write(BYTE* bytes) const
    {
        ZeroMemory(bytes, BLOCK_HEADER_SIZE);
        PutLe32(bytes, 1);
        PutLe32(bytes + 4, crc);
        PutLe32(bytes + 8, payloadLength);
        bytes[12] = 1;
        bytes[13] = method;
        bytes[14] = moreFollows ? 1 : 0;
    }

    void Read(const BYTE* bytes)
    {
        crc = GetLe32(bytes + 4);
        payloadLength = GetLe32(bytes + 8);
        method = bytes[13];
        moreFollows = bytes[14] == 1;
    }
};

// One block on its way between the streams. Compressing, length is the
// block's uncompressed length; expanding, it is header plus payload. Once
// anything fails (allWell cleared) every later step is a no-op.
class BLOCKCOMP {
public:
    BLOCKCOMP(COMPPROCDATA& data, HWND owner, BASEYIELDER* yielder, DATASOURCE& source,
              DATASOURCE& destination, DWORD& written, DWORD offset, bool expanding)
        : m_data(data), m_owner(owner), m_yielder(yielder), m_source(source), m_destination(destination),
          m_written(written), m_offset(offset), m_expanding(expanding)
    {
    }
    BLOCKCOMP(const BLOCKCOMP&) = delete;
    BLOCKCOMP& operator=(const BLOCKCOMP&) = delete;

    bool Compress(DWORD blockSize, bool moreFollows);
    // inputLeft: the bytes the block may take from the source at most.
    bool Expand(DWORD maxOutput, DWORD inputLeft);

    DWORD GetLength() const { return m_length; }
    bool MoreFollows() const { return m_header.moreFollows; }

    // The callbacks' side: at most count bytes of the block's input, 0 at
    // its end or after a failure; and the block's output.
    DWORD ReadInput(BYTE* buffer, DWORD count);
    bool WriteOutput(const BYTE* bytes, DWORD count);
    int KitInput(BYTE* buffer, DWORD& count);

private:
    bool Store();
    bool CompressWith(const BLOCKMETHOD& choice, bool& payloadShorter);
    bool Finish(DWORD blockStart);
    bool Restart(DWORD sourceStart, DWORD blockStart);
    bool WriteHeader();
    bool ExpandStored();
    bool Explode();
    bool Unzip();
    bool Implode(unsigned dictionary);
    bool Zip(int kitLevel);
    bool ShowCount(DWORD count);
    bool Fail() { return m_allWell = false; }
    DWORD InputRest() const { return m_length - m_consumed; }
    DWORD SourceLeft() const
    {
        const DWORD position = m_source.GetPosition();
        return m_source.GetSize() > position ? m_source.GetSize() - position : 0;
    }

    BLOCKHEADER m_header;
    COMPPROCDATA& m_data;
    HWND m_owner;
    BASEYIELDER* m_yielder;
    DATASOURCE& m_source;
    DATASOURCE& m_destination;
    DWORD m_length = 0;
    DWORD m_consumed = 0;
    DWORD& m_written;
    DWORD m_crc = 0xFFFFFFFF;
    DWORD m_offset;
    bool m_expanding;
    bool m_allWell = true;
    // Compressing: the bytes of payload made so far, and whether the payload
    // reached the block's length (the block is then stored).
    DWORD m_produced = 0;
    bool m_tooLong = false;
    // Expanding: what this block may still write.
    DWORD m_outputLeft = 0;
};

unsigned DclRead(char* buffer, unsigned size, void* param)
{
    return static_cast<BLOCKCOMP*>(param)->ReadInput(reinterpret_cast<BYTE*>(buffer), size);
}

// The library cannot be told to stop; after a refused write (a failure, or
// a payload as long as the block) the block's reads end its input.
void DclWrite(const char* buffer, unsigned size, void* param)
{
    static_cast<BLOCKCOMP*>(param)->WriteOutput(reinterpret_cast<const BYTE*>(buffer), size);
}

int KitCallback(int request, BYTE* buffer, DWORD* length, void* context)
{
    BLOCKCOMP& block = *static_cast<BLOCKCOMP*>(context);
    if (request == ZIPKIT_WANT_INPUT)
        return block.KitInput(buffer, *length);
    return block.WriteOutput(buffer, *length) ? ZIPKIT_GO_ON : ZIPKIT_STOP;
}

DWORD BLOCKCOMP::ReadInput(BYTE* buffer, DWORD count)
{
    if (!m_allWell || m_tooLong)
        return 0;
    if (count > InputRest())
        count = InputRest();
    if (count == 0)
        return 0;
    // A stop must not look like the end of the input: the block fails.
    if (!ShowCount(count) || !m_source.Read(m_owner, buffer, count, REPORT_DEFAULT))
        return Fail();
    m_consumed += count;
    if (!m_expanding)
        m_crc = Crc32Update(buffer, count, m_crc);
    return count;
}

bool BLOCKCOMP::WriteOutput(const BYTE* bytes, DWORD count)
{
    if (!m_allWell || m_tooLong)
        return false;
    if (!m_expanding && count >= m_length - m_produced) {
        m_tooLong = true;
        return false;
    }
    if (m_expanding && count > m_outputLeft)
        return Fail();
    if (!m_destination.Write(m_owner, bytes, count, REPORT_DEFAULT))
        return Fail();
    if (m_expanding) {
        m_crc = Crc32Update(bytes, count, m_crc);
        m_outputLeft -= count;
        m_written += count;
    } else {
        m_produced += count;
    }
    return true;
}

int BLOCKCOMP::KitInput(BYTE* buffer, DWORD& count)
{
    if (count > InputRest())
        count = InputRest();
    const bool last = count == InputRest();
    if (count && ReadInput(buffer, count) != count)
        return ZIPKIT_STOP;
    return last ? ZIPKIT_LAST_INPUT : ZIPKIT_GO_ON;
}

// "Packing (1,234 bytes)": the whole operation's bytes up to the end of this
// read.
bool BLOCKCOMP::ShowCount(DWORD count)
{
    if (!m_yielder)
        return true;
    STR bytes;
    FormatByteCount(static_cast<double>(m_offset) + m_consumed + count, bytes, true);
    STR line = ARESSTR(m_expanding ? IDS_UNPACKING : IDS_PACKING);
    line += " ";
    line += bytes;
    return m_yielder->StatusAndContinue(COUNT_LINE, line);
}

bool BLOCKCOMP::Compress(DWORD blockSize, bool moreFollows)
{
    m_length = blockSize;
    m_header.moreFollows = moreFollows;
    const BLOCKMETHOD choice = ChooseBlockMethod(m_data.GetLevel(), blockSize);
    if (choice.method == BLOCK_STORED)
        return Store();

    const DWORD sourceStart = m_source.GetPosition();
    const DWORD blockStart = m_destination.GetPosition();
    bool payloadShorter = false;
    if (!CompressWith(choice, payloadShorter))
        return false;
    if (payloadShorter)
        return Finish(blockStart);
    return Restart(sourceStart, blockStart) && Store();
}

// Runs the compressor behind room for the header. True when the block was
// read whole and the payload is either shorter than the block or given up
// as too long; false on any failure or a stop.
bool BLOCKCOMP::CompressWith(const BLOCKMETHOD& choice, bool& payloadShorter)
{
    if (!m_destination.Seek(m_owner, BLOCK_HEADER_SIZE, FILE_CURRENT, REPORT_DEFAULT))
        return Fail();
    m_header.method = choice.method;
    const bool ran = choice.method == BLOCK_IMPLODED ? Implode(choice.dictionary) : Zip(choice.kitLevel);
    if (m_tooLong)
        return m_allWell;
    // A compressor that ended early (a short source, a stop) made a payload
    // of part of the block only.
    if (!ran || !m_allWell || m_consumed != m_length)
        return Fail();
    payloadShorter = true;
    return true;
}

bool BLOCKCOMP::Implode(unsigned dictionary)
{
    void* work = m_data.WorkArea(DCL_IMPLODE_WORK_SIZE);
    return work && ::Implode(DclRead, DclWrite, work, this, DCL_BINARY, dictionary) == DCL_OK;
}

bool BLOCKCOMP::Zip(int kitLevel)
{
    ZIPKITCALLBACK callback = {sizeof(ZIPKITCALLBACK), KitCallback, this};
    const ZIPCMD command = {sizeof(ZIPCMD), ZIPKIT_ZIP_MEMORY, kitLevel, &callback};
    return ZipKitZip(command) == ZIPKIT_OK;
}

// Writes the header in the room left for it and moves behind the payload.
bool BLOCKCOMP::Finish(DWORD blockStart)
{
    m_header.crc = Crc32Final(m_crc);
    m_header.payloadLength = m_produced;
    if (!m_destination.SeekTo(m_owner, blockStart, REPORT_DEFAULT) || !WriteHeader())
        return false;
    if (!m_destination.SeekTo(m_owner, blockStart + BLOCK_HEADER_SIZE + m_produced, REPORT_DEFAULT))
        return Fail();
    m_written += BLOCK_HEADER_SIZE + m_produced;
    return true;
}

// Takes both streams back to the block's start for storing it.
bool BLOCKCOMP::Restart(DWORD sourceStart, DWORD blockStart)
{
    if (!m_source.SeekTo(m_owner, sourceStart, REPORT_DEFAULT) ||
        !m_destination.SeekTo(m_owner, blockStart, REPORT_DEFAULT))
        return Fail();
    m_consumed = 0;
    m_produced = 0;
    m_crc = 0xFFFFFFFF;
    m_tooLong = false;
    return true;
}

bool BLOCKCOMP::Store()
{
    GMEM& buffer = m_data.Buffer();
    if (buffer.Reserve(m_length) < m_length)
        return Fail();
    BYTE* bytes = buffer.DataAt(0);
    if (ReadInput(bytes, m_length) != m_length)
        return Fail();
    m_header.method = BLOCK_STORED;
    m_header.crc = Crc32Final(m_crc);
    m_header.payloadLength = m_length;
    if (!WriteHeader() || !m_destination.Write(m_owner, bytes, m_length, REPORT_DEFAULT))
        return Fail();
    m_written += BLOCK_HEADER_SIZE + m_length;
    return true;
}

bool BLOCKCOMP::WriteHeader()
{
    BYTE bytes[BLOCK_HEADER_SIZE];
    m_header.Write(bytes);
    return m_destination.Write(m_owner, bytes, BLOCK_HEADER_SIZE, REPORT_DEFAULT) || Fail();
}

bool BLOCKCOMP::Expand(DWORD maxOutput, DWORD inputLeft)
{
    m_outputLeft = maxOutput == NO_BLOCK_LIMIT ? MAX_BLOCK_SIZE : std::min(maxOutput - m_written, MAX_BLOCK_SIZE);
    // A chain cut short is a corrupt chain, not a failing stream.
    const DWORD available = std::min(SourceLeft(), inputLeft);
    BYTE bytes[BLOCK_HEADER_SIZE];
    if (available < BLOCK_HEADER_SIZE || !m_source.Read(m_owner, bytes, BLOCK_HEADER_SIZE, REPORT_DEFAULT))
        return false;
    m_header.Read(bytes);
    const DWORD payload = m_header.payloadLength;
    if (payload > available - BLOCK_HEADER_SIZE)
        return false;
    m_length = BLOCK_HEADER_SIZE + payload;
    m_consumed = BLOCK_HEADER_SIZE;

    bool expanded = false;
    if (m_header.method == BLOCK_STORED)
        expanded = ExpandStored();
    else if (m_header.method == BLOCK_IMPLODED)
        expanded = Explode();
    else if (m_header.method == BLOCK_DEFLATED)
        expanded = Unzip();
    // The payload must be used up exactly and give the bytes it was made of.
    return expanded && m_allWell && m_consumed == m_length && Crc32Final(m_crc) == m_header.crc;
}

bool BLOCKCOMP::ExpandStored()
{
    const DWORD payload = InputRest();
    if (payload > m_outputLeft)
        return false;
    if (payload == 0)
        return true;
    GMEM& buffer = m_data.Buffer();
    if (buffer.Reserve(payload) < payload)
        return false;
    BYTE* bytes = buffer.DataAt(0);
    return ReadInput(bytes, payload) == payload && WriteOutput(bytes, payload);
}

bool BLOCKCOMP::Explode()
{
    void* work = m_data.WorkArea(DCL_EXPLODE_WORK_SIZE);
    unsigned long unused = 0;
    return work && ::Explode(DclRead, DclWrite, work, this, m_outputLeft, &unused) == DCL_OK && unused == 0;
}

bool BLOCKCOMP::Unzip()
{
    ZIPKITCALLBACK callback = {sizeof(ZIPKITCALLBACK), KitCallback, this};
    const UNZIPCMD command = {sizeof(UNZIPCMD), ZIPKIT_UNZIP_MEMORY, &callback};
    return ZipKitUnzip(command) == ZIPKIT_OK;
}

} // namespace

BLOCKMETHOD ChooseBlockMethod(DWORD level, DWORD length)
{
    if (level > MAX_LEVEL)
        level = MAX_LEVEL;
    if (length <= IMPLODE_ABOVE[level])
        return {BLOCK_STORED, 0, 0};
    if (length <= DEFLATE_ABOVE[level])
        return {BLOCK_IMPLODED, ImplodeDictSize(length), 0};
    return {BLOCK_DEFLATED, 0, KIT_LEVEL[level]};
}

DWORD NextBlockSize(DWORD remaining)
{
    if (remaining >= MAX_BLOCK_SIZE)
        return MAX_BLOCK_SIZE;
    if (remaining >= BLOCK_STEP)
        return remaining - remaining % BLOCK_STEP;
    return remaining;
}

DWORD MaxCompressedSize(DWORD length)
{
    DWORD blocks = 0;
    for (DWORD rest = length; rest; rest -= NextBlockSize(rest))
        ++blocks;
    const DWORD headers = blocks * BLOCK_HEADER_SIZE;
    return length > NO_BLOCK_LIMIT - headers ? NO_BLOCK_LIMIT : length + headers;
}

COMPPROCDATA::COMPPROCDATA()
    : m_level(GetSettingDword(SETTINGS_GENERAL, "Compression Level", DEFAULT_LEVEL, 0, MAX_LEVEL))
{
}

COMPPROCDATA* COMPPROCDATA::Get()
{
    if (COMPPROCDATA_SLOT == TLS_OUT_OF_INDEXES)
        return nullptr;
    if (void* data = TlsGetValue(COMPPROCDATA_SLOT))
        return static_cast<COMPPROCDATA*>(data);
    std::unique_ptr<COMPPROCDATA> data(new (std::nothrow) COMPPROCDATA);
    // Expansion is the common case: its work area comes first.
    if (!data || !data->WorkArea(DCL_EXPLODE_WORK_SIZE) || !TlsSetValue(COMPPROCDATA_SLOT, data.get()))
        return nullptr;
    return data.release();
}

void* COMPPROCDATA::WorkArea(DWORD size)
{
    if (size <= m_workAreaSize)
        return m_workArea.get();
    m_workArea.reset(new (std::nothrow) BYTE[size]);
    m_workAreaSize = m_workArea ? size : 0;
    return m_workArea.get();
}

bool ShowBlockProgress(LPCSTR name, BASEYIELDER* yielder, bool expanding)
{
    if (!yielder)
        return true;
    const STR action = ARESSTR(expanding ? IDS_UNPACKING : IDS_PACKING);
    return yielder->StatusLinesAndContinue(nullptr, nullptr, name, nullptr, action);
}

bool CompressToBlocks(HWND owner, DATASOURCE& source, DATASOURCE& destination, DWORD length,
                      DWORD position, BASEYIELDER* yielder, DWORD& written)
{
    written = 0;
    COMPPROCDATA* data = COMPPROCDATA::Get();
    if (!data)
        return false;
    const STR name = source.GetName();
    if (!ShowBlockProgress(name, yielder, false))
        return false;
    if (length == 0)
        return true;
    if (!source.SeekTo(owner, 0, REPORT_DEFAULT) || !destination.SeekTo(owner, position, REPORT_DEFAULT))
        return false;
    for (DWORD remaining = length; remaining;) {
        const DWORD blockSize = NextBlockSize(remaining);
        if (!ShowBlockProgress(name, yielder, false))
            return false;
        BLOCKCOMP block(*data, owner, yielder, source, destination, written, length - remaining, false);
        if (!block.Compress(blockSize, remaining > blockSize))
            return false;
        remaining -= blockSize;
    }
    return true;
}

bool DecompressBlocks(HWND owner, DATASOURCE& source, DATASOURCE& destination, BASEYIELDER* yielder,
                      DWORD maxOutput, DWORD& written, DWORD maxInput)
{
    written = 0;
    COMPPROCDATA* data = COMPPROCDATA::Get();
    if (!data)
        return false;
    if (!ShowBlockProgress(source.GetName(), yielder, true) || !destination.SeekTo(owner, 0, REPORT_DEFAULT))
        return false;
    DWORD consumed = 0;
    for (bool more = true; more && (maxOutput == NO_BLOCK_LIMIT || written < maxOutput);) {
        BLOCKCOMP block(*data, owner, yielder, source, destination, written, consumed, true);
        const DWORD inputLeft = maxInput == NO_BLOCK_LIMIT ? NO_BLOCK_LIMIT : maxInput - consumed;
        if (!block.Expand(maxOutput, inputLeft))
            return false;
        consumed += block.GetLength();
        more = block.MoreFollows();
    }
    return true;
}
