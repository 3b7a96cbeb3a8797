#include "foundation/gmem.h"

#include "foundation/msgbox.h"
#include "foundation/resstr.h"

#include <algorithm>
#include <cstring>

// Invariant: the bytes between the data length and the capacity are zero, so
// that bytes Reserve adds to the data read as zero without being cleared.

namespace {

// The block grows in whole units of this many bytes.
const DWORD GROWTH_STEP = 16384;
const DWORD MAX_WORD = 0xFFFF;

} // namespace

GMEM::GMEM() : DATASOURCE(REPORT_SILENT, true) {}

GMEM::GMEM(const void* buffer, DWORD length) : DATASOURCE(REPORT_SILENT, true)
{
    if (!buffer || length == 0)
        return;
    // The stream never writes through this pointer: it is made read-only.
    m_data = static_cast<BYTE*>(const_cast<void*>(buffer));
    m_capacity = m_length = length;
    m_notLocked = m_notFreed = true;
    m_writable = false;
}

GMEM::GMEM(HGLOBAL handle, DWORD size, bool writable, bool keepHandle) : DATASOURCE(REPORT_SILENT, true)
{
    BYTE* data = handle ? static_cast<BYTE*>(GlobalLock(handle)) : nullptr;
    if (!data)
        return;
    m_block = handle;
    m_data = data;
    m_capacity = m_length = std::min<DWORD>(size, static_cast<DWORD>(GlobalSize(handle)));
    m_notFreed = keepHandle;
    m_writable = writable;
}

GMEM::GMEM(GMEM&& other) noexcept : DATASOURCE(other)
{
    TakeFrom(other);
}

GMEM& GMEM::operator=(GMEM&& other) noexcept
{
    if (this != &other) {
        Free();
        DATASOURCE::operator=(other);
        TakeFrom(other);
    }
    return *this;
}

GMEM::~GMEM()
{
    Free();
}

void GMEM::TakeFrom(GMEM& other)
{
    m_cursor = other.m_cursor;
    m_capacity = other.m_capacity;
    m_length = other.m_length;
    m_block = other.m_block;
    m_data = other.m_data;
    m_notLocked = other.m_notLocked;
    m_notFreed = other.m_notFreed;
    m_growCount = other.m_growCount;
    other.m_block = nullptr;
    other.m_data = nullptr;
    other.Free();
}

DWORD GMEM::Reserve(DWORD n)
{
    return ReserveReporting(n, REPORT_SHOW);
}

bool GMEM::ReserveCapacity(DWORD n)
{
    if (n <= m_capacity)
        return true;
    return m_writable && !m_notFreed && Grow(n, REPORT_SILENT);
}

void GMEM::ExpectSize(DWORD size)
{
    if (size <= GMEM_EXPECT_LIMIT)
        ReserveCapacity(size);
}

DWORD GMEM::ReserveReporting(DWORD n, REPORTMODE report)
{
    // A failed growth leaves the data as it was: nothing may count as written.
    if (n > m_capacity && (!m_writable || m_notFreed || !Grow(n, report)))
        return m_capacity;
    m_length = std::max(m_length, n);
    return m_capacity;
}

// Twice the capacity (up to the limit) or n, whichever is more, rounded up
// to whole steps; just n when twice cannot be had.
bool GMEM::Grow(DWORD n, REPORTMODE report)
{
    if (n > GMEM_MAX_SIZE) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    } else {
        const DWORD needed = (n + GROWTH_STEP - 1) / GROWTH_STEP * GROWTH_STEP;
        const DWORD doubled = std::min(2 * m_capacity, GMEM_MAX_SIZE);
        if ((doubled > needed && Reallocate(doubled)) || Reallocate(needed))
            return true;
    }
    if (ClaimReport(report))
        WarningBox(nullptr, FmtString());
    return false;
}

// A failed reallocation leaves the block as it was, locked again.
bool GMEM::Reallocate(DWORD size)
{
    if (m_block)
        GlobalUnlock(m_block);
    HGLOBAL block = m_block ? GlobalReAlloc(m_block, size, GMEM_MOVEABLE | GMEM_ZEROINIT)
                            : GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    if (!block) {
        if (m_block)
            m_data = static_cast<BYTE*>(GlobalLock(m_block));
        return false;
    }
    m_block = block;
    m_data = static_cast<BYTE*>(GlobalLock(block));
    // A block we cannot lock is of no use; drop it rather than write through null.
    if (!m_data) {
        Free();
        return false;
    }
    m_capacity = size;
    ++m_growCount;
    return true;
}

void GMEM::Free()
{
    if (m_block && m_data && !m_notLocked)
        GlobalUnlock(m_block);
    if (m_block && !m_notFreed)
        GlobalFree(m_block);
    m_cursor = m_capacity = m_length = 0;
    m_block = nullptr;
    m_data = nullptr;
    m_notLocked = m_notFreed = false;
    m_writable = true;
}

HGLOBAL GMEM::DetachHandle()
{
    HGLOBAL block = m_block;
    if (!block || m_notLocked)
        return nullptr;
    GlobalUnlock(block);
    m_block = nullptr;
    m_data = nullptr;
    Free();
    return block;
}

int GMEM::Compare(const GMEM& other) const
{
    if (m_length != other.m_length)
        return m_length < other.m_length ? -1 : 1;
    return m_length == 0 ? 0 : memcmp(m_data, other.m_data, m_length);
}

std::unique_ptr<GMEM> GMEM::Duplicate() const
{
    auto copy = std::make_unique<GMEM>();
    if (!copy->Write(m_data, m_length))
        return nullptr;
    copy->m_cursor = 0;
    return copy;
}

bool GMEM::MoveDown(DWORD from, DWORD to, DWORD count)
{
    if (!m_writable || from > m_length || count > m_length - from || to > m_length - count)
        return false;
    if (count)
        memmove(m_data + to, m_data + from, count);
    return true;
}

bool GMEM::MoveUp(DWORD from, DWORD to, DWORD count)
{
    if (from > to || !HasRoomAt(to, count, REPORT_SHOW))
        return false;
    if (count)
        memmove(m_data + to, m_data + from, count);
    return true;
}

bool GMEM::ResizeAtCursor(DWORD oldLength, DWORD newLength)
{
    if (!m_writable || m_cursor > m_length)
        return false;
    const DWORD tail = m_length - m_cursor;
    if (newLength >= oldLength) {
        const DWORD gap = newLength - oldLength;
        if (!HasRoomAt(m_length, gap, REPORT_SHOW))
            return false;
        if (tail)
            memmove(m_data + m_cursor + gap, m_data + m_cursor, tail);
        return true;
    }
    const DWORD gap = oldLength - newLength;
    if (gap > tail)
        return false;
    memmove(m_data + m_cursor, m_data + m_cursor + gap, tail - gap);
    m_length -= gap;
    memset(m_data + m_length, 0, gap);
    return true;
}

// True when count bytes at offset are writable, reserving them as data.
bool GMEM::HasRoomAt(DWORD offset, DWORD count, REPORTMODE report)
{
    if (!m_writable || count > 0xFFFFFFFF - offset)
        return false;
    return ReserveReporting(offset + count, report) >= offset + count;
}

// The Put helpers write at the cursor after HasRoomAt made room for them.
void GMEM::PutBytes(const void* bytes, DWORD n)
{
    if (n)
        memcpy(m_data + m_cursor, bytes, n);
    m_cursor += n;
}

// 2 bytes: value, least significant byte first.
void GMEM::PutWord(WORD value)
{
    const BYTE bytes[2] = {LOBYTE(value), HIBYTE(value)};
    PutBytes(bytes, sizeof bytes);
}

void GMEM::PutZeros(DWORD n)
{
    memset(m_data + m_cursor, 0, n);
    m_cursor += n;
}

bool GMEM::Write(const void* bytes, DWORD n)
{
    return Write(nullptr, bytes, n, REPORT_SHOW);
}

// 1 byte.
bool GMEM::WriteByte(BYTE value)
{
    return Write(&value, 1);
}

// 2 bytes, least significant first.
bool GMEM::WriteWord(WORD value)
{
    const BYTE bytes[2] = {LOBYTE(value), HIBYTE(value)};
    return Write(bytes, sizeof bytes);
}

// 4 bytes, least significant first.
bool GMEM::WriteDword(DWORD value)
{
    return DATASOURCE::WriteDword(nullptr, value, REPORT_SHOW);
}

// word n | n text bytes
bool GMEM::WriteCounted(const char* text, size_t length)
{
    if (length > MAX_WORD || !HasRoomAt(m_cursor, 2 + DWORD(length), REPORT_SHOW))
        return false;
    PutWord(WORD(length));
    PutBytes(text, DWORD(length));
    return true;
}

bool GMEM::WriteString(LPCSTR text)
{
    return WriteCounted(text, text ? strlen(text) : 0);
}

bool GMEM::WriteStr(const STR& text)
{
    return WriteCounted(text, size_t(text.GetLength()));
}

// word L | n data bytes | L - n zero bytes
bool GMEM::WriteCountedField(WORD fieldLength, WORD dataCount, const void* data)
{
    if (dataCount > fieldLength || (dataCount && !data) || !HasRoomAt(m_cursor, 2 + DWORD(fieldLength), REPORT_SHOW))
        return false;
    PutWord(fieldLength);
    PutBytes(data, dataCount);
    PutZeros(DWORD(fieldLength) - dataCount);
    return true;
}

// word L | L zero bytes | word value
bool GMEM::WriteWordAfterField(WORD fieldLength, WORD value)
{
    if (!HasRoomAt(m_cursor, 2 + DWORD(fieldLength) + 2, REPORT_SHOW))
        return false;
    PutWord(fieldLength);
    PutZeros(fieldLength);
    PutWord(value);
    return true;
}

bool GMEM::WriteEmptyField(WORD fieldLength, DWORD value)
{
    return value <= MAX_WORD && WriteWordAfterField(fieldLength, WORD(value));
}

// count <= 65535: word L | L zero bytes | word count      (L = 0: 4 bytes)
// above:          word L + 2 | word high | L zero bytes | word low
bool GMEM::WriteLongCount(WORD fieldLength, DWORD count)
{
    if (count <= MAX_WORD)
        return WriteWordAfterField(fieldLength, WORD(count));
    if (fieldLength > MAX_WORD - 2 || !HasRoomAt(m_cursor, 2 + 2 + DWORD(fieldLength) + 2, REPORT_SHOW))
        return false;
    PutWord(WORD(fieldLength + 2));
    PutWord(HIWORD(count));
    PutZeros(fieldLength);
    PutWord(LOWORD(count));
    return true;
}

bool GMEM::Read(void* buffer, DWORD n)
{
    if (n > Remaining())
        return false;
    if (n)
        memcpy(buffer, m_data + m_cursor, n);
    m_cursor += n;
    return true;
}

bool GMEM::ReadInPlace(DWORD n, const BYTE*& bytes)
{
    bytes = nullptr;
    if (n > Remaining())
        return false;
    if (m_data)
        bytes = m_data + m_cursor;
    m_cursor += n;
    return true;
}

bool GMEM::Skip(DWORD n)
{
    if (n > Remaining())
        return false;
    m_cursor += n;
    return true;
}

// word n | n bytes, the text ending at the first NUL among them
bool GMEM::ReadString(STR& text)
{
    const DWORD start = m_cursor;
    WORD length = 0;
    text.Empty();
    if (!ReadWord(length) || length > Remaining()) {
        m_cursor = start;
        return false;
    }
    const char* bytes = reinterpret_cast<const char*>(m_data + m_cursor);
    text = CString(bytes, int(strnlen(bytes, length)));
    m_cursor += length;
    return true;
}

// word L | L bytes
bool GMEM::SkipCounted()
{
    const DWORD start = m_cursor;
    WORD length = 0;
    if (ReadWord(length) && Skip(length))
        return true;
    m_cursor = start;
    return false;
}

bool GMEM::SkipCounted(DWORD& counter, DWORD count)
{
    if (!Skip(count))
        return false;
    counter -= count;
    return true;
}

// word L | L bytes | word value
bool GMEM::SkipCountedReadWord(WORD& value)
{
    const DWORD start = m_cursor;
    if (SkipCounted() && ReadWord(value))
        return true;
    m_cursor = start;
    return false;
}

// word L | (L >= 2: word high | L - 2 bytes; L = 1: 1 byte) | word low
bool GMEM::ReadLongCount(DWORD& count)
{
    const DWORD start = m_cursor;
    WORD length = 0;
    WORD high = 0;
    WORD low = 0;
    bool ok = ReadWord(length);
    if (ok && length >= 2)
        ok = ReadWord(high) && Skip(length - 2u);
    else if (ok)
        ok = Skip(length);
    if (ok && ReadWord(low)) {
        count = MAKELONG(low, high);
        return true;
    }
    m_cursor = start;
    return false;
}

const BYTE* GMEM::GetBuffered(DWORD& count)
{
    count = Remaining();
    if (count == 0)
        return nullptr;
    const BYTE* bytes = m_data + m_cursor;
    m_cursor = m_length;
    return bytes;
}

BYTE* GMEM::GetWriteBuffer(DWORD count)
{
    if (!HasRoomAt(m_cursor, count, REPORT_SHOW) || !m_data)
        return nullptr;
    BYTE* bytes = m_data + m_cursor;
    m_cursor += count;
    return bytes;
}

STR GMEM::GetName() const
{
    return STR("Data");
}

bool GMEM::Open(HWND, bool, REPORTMODE)
{
    return true;
}

bool GMEM::Read(HWND, void* buffer, DWORD count, REPORTMODE)
{
    return Read(buffer, count);
}

bool GMEM::Seek(HWND owner, LONG offset, int origin, REPORTMODE report)
{
    switch (origin) {
    case 0:
        return offset >= 0 && SeekTo(owner, DWORD(offset), report);
    case 1:
        return SeekFrom(m_cursor, offset, report);
    case 2:
        return SeekFrom(m_length, offset, report);
    default:
        return false;
    }
}

// Backwards no further than the start; forwards past the data the stream
// grows with zero bytes.
bool GMEM::SeekFrom(DWORD base, LONG offset, REPORTMODE report)
{
    if (offset < 0) {
        const DWORD back = 0u - DWORD(offset);
        if (back > base)
            return false;
        m_cursor = base - back;
        return true;
    }
    const DWORD forward = DWORD(offset);
    if (forward > 0xFFFFFFFF - base || ReserveReporting(base + forward, report) < base + forward)
        return false;
    m_cursor = base + forward;
    return true;
}

bool GMEM::SeekTo(HWND, DWORD position, REPORTMODE)
{
    if (position > m_length)
        return false;
    m_cursor = position;
    return true;
}

bool GMEM::Write(HWND, const void* buffer, DWORD count, REPORTMODE report)
{
    if (count == 0)
        return true;
    if (!HasRoomAt(m_cursor, count, report))
        return false;
    PutBytes(buffer, count);
    return true;
}
