#include "zipkit/zipkit.h"

#include <zlib.h>

#include <memory>
#include <new>
#include <vector>

namespace {

// The piece size of every exchange with the callback.
const DWORD PIECE = 16384;
// Raw deflate: no zlib header or trailer around the stream.
const int RAW_WINDOW_BITS = -15;
const int MEMORY_LEVEL = 8;

bool IsValidCallback(const ZIPKITCALLBACK* record)
{
    return record && record->size == sizeof(ZIPKITCALLBACK) && record->callback;
}

// The caller's input in pieces. An answer of "more follows" with nothing in
// it counts as a failed read, so that a callback cannot keep the kit
// spinning.
class INPUTFEED {
public:
    explicit INPUTFEED(const ZIPKITCALLBACK& record) : m_record(record) {}

    // Asks for the next piece; ZIPKIT_OK, ZIPKIT_STOPPED or ZIPKIT_BAD_COMMAND.
    int Pull()
    {
        DWORD length = PIECE;
        const int answer = m_record.callback(ZIPKIT_WANT_INPUT, m_piece, &length, m_record.context);
        if (answer != ZIPKIT_LAST_INPUT && answer != ZIPKIT_GO_ON)
            return ZIPKIT_STOPPED;
        if (length > PIECE)
            return ZIPKIT_BAD_COMMAND;
        if (answer == ZIPKIT_GO_ON && length == 0)
            return ZIPKIT_STOPPED;
        m_length = length;
        m_last = answer == ZIPKIT_LAST_INPUT;
        return ZIPKIT_OK;
    }

    BYTE* Piece() { return m_piece; }
    DWORD Length() const { return m_length; }
    bool IsLast() const { return m_last; }

private:
    const ZIPKITCALLBACK& m_record;
    BYTE m_piece[PIECE];
    DWORD m_length = 0;
    bool m_last = false;
};

// Hands bytes to the caller in pieces; false when it refuses them.
bool Deliver(const ZIPKITCALLBACK& record, const BYTE* bytes, size_t count)
{
    while (count) {
        DWORD length = count < PIECE ? static_cast<DWORD>(count) : PIECE;
        // The callback takes the bytes; it does not write to them.
        BYTE* piece = const_cast<BYTE*>(bytes);
        if (record.callback(ZIPKIT_HAVE_OUTPUT, piece, &length, record.context) != ZIPKIT_GO_ON)
            return false;
        bytes += length;
        count -= length;
    }
    return true;
}

void PutWord(BYTE* at, WORD value)
{
    at[0] = static_cast<BYTE>(value);
    at[1] = static_cast<BYTE>(value >> 8);
}

void PutDword(BYTE* at, DWORD value)
{
    PutWord(at, static_cast<WORD>(value));
    PutWord(at + 2, static_cast<WORD>(value >> 16));
}

DWORD GetDword(const BYTE* at)
{
    return at[0] | (at[1] << 8) | (at[2] << 16) | (static_cast<DWORD>(at[3]) << 24);
}

// The central-directory file header of the layout in zipkit.h; the fields
// not set here stay 0.
void MakeHeader(BYTE* header, DWORD crc, DWORD compressedSize, DWORD size)
{
    const WORD VERSION = 20;
    const WORD METHOD_DEFLATE = 8;
    ZeroMemory(header, ZIPKIT_HEADER_SIZE);
    PutDword(header, ZIPKIT_SIGNATURE);
    PutWord(header + 4, VERSION);
    PutWord(header + 6, VERSION);
    PutWord(header + 10, METHOD_DEFLATE);
    PutDword(header + 16, crc);
    PutDword(header + 20, compressedSize);
    PutDword(header + 24, size);
}

class DEFLATER {
public:
    DEFLATER() { ZeroMemory(&m_stream, sizeof(m_stream)); }
    DEFLATER(const DEFLATER&) = delete;
    DEFLATER& operator=(const DEFLATER&) = delete;
    ~DEFLATER()
    {
        if (m_started)
            deflateEnd(&m_stream);
    }

    int Start(int level)
    {
        const int result = deflateInit2(&m_stream, level, Z_DEFLATED, RAW_WINDOW_BITS, MEMORY_LEVEL,
                                        Z_DEFAULT_STRATEGY);
        m_started = result == Z_OK;
        return m_started ? ZIPKIT_OK : ZIPKIT_NO_MEMORY;
    }

    // Deflates count bytes (finishing the stream after the last), appending
    // the output to m_output.
    bool Add(BYTE* bytes, DWORD count, bool last)
    {
        m_stream.next_in = bytes;
        m_stream.avail_in = count;
        int result;
        do {
            const size_t used = m_output.size();
            m_output.resize(used + PIECE);
            m_stream.next_out = m_output.data() + used;
            m_stream.avail_out = PIECE;
            result = deflate(&m_stream, last ? Z_FINISH : Z_NO_FLUSH);
            m_output.resize(used + PIECE - m_stream.avail_out);
            if (result == Z_STREAM_ERROR)
                return false;
        } while (m_stream.avail_out == 0);
        return !last || result == Z_STREAM_END;
    }

    const std::vector<BYTE>& Output() const { return m_output; }

private:
    z_stream m_stream;
    bool m_started = false;
    std::vector<BYTE> m_output;
};

class INFLATER {
public:
    INFLATER() { ZeroMemory(&m_stream, sizeof(m_stream)); }
    INFLATER(const INFLATER&) = delete;
    INFLATER& operator=(const INFLATER&) = delete;
    ~INFLATER()
    {
        if (m_started)
            inflateEnd(&m_stream);
    }

    int Start()
    {
        m_started = inflateInit2(&m_stream, RAW_WINDOW_BITS) == Z_OK;
        return m_started ? ZIPKIT_OK : ZIPKIT_NO_MEMORY;
    }

    // Inflates all of the count bytes, handing the output on. ZIPKIT_OK with
    // ended set once the stream's end was reached (left holds the input
    // after it).
    int Feed(const ZIPKITCALLBACK& record, BYTE* bytes, DWORD count, bool& ended, DWORD& left)
    {
        m_stream.next_in = bytes;
        m_stream.avail_in = count;
        for (;;) {
            m_stream.next_out = m_out;
            m_stream.avail_out = PIECE;
            const int result = inflate(&m_stream, Z_NO_FLUSH);
            if (result == Z_MEM_ERROR)
                return ZIPKIT_NO_MEMORY;
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR)
                return ZIPKIT_BAD_DATA;
            if (!Deliver(record, m_out, PIECE - m_stream.avail_out))
                return ZIPKIT_STOPPED;
            ended = result == Z_STREAM_END;
            left = m_stream.avail_in;
            // A full output piece may hide more output of the same input;
            // Z_BUF_ERROR says no progress is possible until more comes.
            if (ended || result == Z_BUF_ERROR || (m_stream.avail_in == 0 && m_stream.avail_out != 0))
                return ZIPKIT_OK;
        }
    }

private:
    z_stream m_stream;
    bool m_started = false;
    BYTE m_out[PIECE];
};

int Zip(const ZIPCMD& command)
{
    const ZIPKITCALLBACK& record = *command.callback;
    DEFLATER deflater;
    int result = deflater.Start(command.level);
    if (result != ZIPKIT_OK)
        return result;
    std::unique_ptr<INPUTFEED> feed(new INPUTFEED(record));
    DWORD crc = crc32(0, nullptr, 0);
    DWORD size = 0;
    do {
        result = feed->Pull();
        if (result != ZIPKIT_OK)
            return result;
        crc = crc32(crc, feed->Piece(), feed->Length());
        size += feed->Length();
        if (!deflater.Add(feed->Piece(), feed->Length(), feed->IsLast()))
            return ZIPKIT_BAD_DATA;
    } while (!feed->IsLast());

    const std::vector<BYTE>& stream = deflater.Output();
    BYTE header[ZIPKIT_HEADER_SIZE];
    MakeHeader(header, crc, static_cast<DWORD>(stream.size()), size);
    if (!Deliver(record, header, sizeof(header)) || !Deliver(record, stream.data(), stream.size()))
        return ZIPKIT_STOPPED;
    return ZIPKIT_OK;
}

// Gathers the header, which may come in several pieces, checks its
// signature and leaves in `offset` where the stream starts in the piece.
int ReadHeader(INPUTFEED& feed, DWORD& offset)
{
    BYTE header[ZIPKIT_HEADER_SIZE];
    DWORD have = 0;
    while (have < ZIPKIT_HEADER_SIZE) {
        const int result = feed.Pull();
        if (result != ZIPKIT_OK)
            return result;
        const DWORD wanted = ZIPKIT_HEADER_SIZE - have;
        offset = feed.Length() < wanted ? feed.Length() : wanted;
        CopyMemory(header + have, feed.Piece(), offset);
        have += offset;
        if (have < ZIPKIT_HEADER_SIZE && feed.IsLast())
            return ZIPKIT_BAD_DATA;
    }
    return GetDword(header) == ZIPKIT_SIGNATURE ? ZIPKIT_OK : ZIPKIT_BAD_DATA;
}

int Unzip(const UNZIPCMD& command)
{
    const ZIPKITCALLBACK& record = *command.callback;
    std::unique_ptr<INPUTFEED> feed(new INPUTFEED(record));
    DWORD offset = 0;
    int result = ReadHeader(*feed, offset);
    if (result != ZIPKIT_OK)
        return result;
    std::unique_ptr<INFLATER> inflater(new INFLATER);
    result = inflater->Start();
    if (result != ZIPKIT_OK)
        return result;
    bool ended = false;
    DWORD left = 0;
    for (;;) {
        result = inflater->Feed(record, feed->Piece() + offset, feed->Length() - offset, ended, left);
        if (result != ZIPKIT_OK)
            return result;
        // The item ends where its stream ends: no input may follow it.
        if (ended)
            return left == 0 && feed->IsLast() ? ZIPKIT_OK : ZIPKIT_BAD_DATA;
        if (feed->IsLast())
            return ZIPKIT_BAD_DATA;
        result = feed->Pull();
        if (result != ZIPKIT_OK)
            return result;
        offset = 0;
    }
}

} // namespace

int ZipKitZip(const ZIPCMD& command)
{
    if (command.size != sizeof(ZIPCMD) || command.function != ZIPKIT_ZIP_MEMORY || command.level < 1 ||
        command.level > 9 || !IsValidCallback(command.callback))
        return ZIPKIT_BAD_COMMAND;
    try {
        return Zip(command);
    } catch (const std::bad_alloc&) {
        return ZIPKIT_NO_MEMORY;
    }
}

int ZipKitUnzip(const UNZIPCMD& command)
{
    if (command.size != sizeof(UNZIPCMD) || command.function != ZIPKIT_UNZIP_MEMORY ||
        !IsValidCallback(command.callback))
        return ZIPKIT_BAD_COMMAND;
    try {
        return Unzip(command);
    } catch (const std::bad_alloc&) {
        return ZIPKIT_NO_MEMORY;
    }
}
