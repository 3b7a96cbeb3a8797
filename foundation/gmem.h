// GMEM: the growable memory stream, and the typed readers and writers of the
// record encoding that every family file section, configuration text and
// in-memory INI or rules text is built from.
//
// Record encoding, little-endian, items back to back:
//   byte          1 byte
//   word          2 bytes, least significant first
//   dword         4 bytes, least significant first
//   string        word n, n text bytes (no NUL); n <= 65535
//   counted field word L, L bytes (data then zero bytes)
//   long count    word L, L zero bytes, word count            (count <= 65535)
//                 word L+2, word high, L zero bytes, word low (above)
//                 L is 0 in every file the system writes.
#ifndef FOUNDATION_GMEM_H
#define FOUNDATION_GMEM_H

#include "foundation/datasource.h"

#include <memory>

// The most a memory stream holds: 256 MiB, far above any section, picture or
// report the system makes, and low enough that a damaged package that
// expands without end fails cleanly instead of exhausting the address space.
const DWORD GMEM_MAX_SIZE = 0x10000000;
// The most ExpectSize takes ahead of the data.
const DWORD GMEM_EXPECT_LIMIT = 0x1000000;

class GMEM : public DATASOURCE {
public:
    // An empty stream; the block is allocated on the first write.
    GMEM();
    // A read-only stream over length bytes of buffer, which the caller keeps
    // alive; it is never written, grown or freed. A length of 0 gives GMEM().
    GMEM(const void* buffer, DWORD length);
    // A stream over the first size bytes of an existing global memory block
    // (cut to the block's size), locked here. With keepHandle the stream
    // never frees, reallocates or grows the block; without it the stream
    // owns the block. A block that cannot be locked gives GMEM().
    GMEM(HGLOBAL handle, DWORD size, bool writable, bool keepHandle);
    GMEM(GMEM&& other) noexcept;
    GMEM& operator=(GMEM&& other) noexcept;
    GMEM(const GMEM&) = delete;
    GMEM& operator=(const GMEM&) = delete;
    ~GMEM() override;

    // Grows the block to hold n bytes when it is ours, then counts the first
    // n bytes as data (new ones read as zero). The block grows to at least
    // twice its capacity, in whole 16 KB units, so that a stream written
    // piece by piece costs time linear in its size. Returns the capacity,
    // below n when the block could not grow or n passes GMEM_MAX_SIZE (the
    // data is then left as it was). A failed growth shows the system's
    // message in a warning box without owner, under the one-box rule; the
    // virtual operations show it only as their report mode allows.
    DWORD Reserve(DWORD n);
    // Grows the block to hold n bytes without counting them as data, so that
    // a stream written in many small pieces grows a few times, not every
    // 16 KB. False, silently, when the block is not ours or cannot grow;
    // the data are left as they were either way.
    bool ReserveCapacity(DWORD n);
    DWORD GetCapacity() const { return m_capacity; }
    // Releases the block (unless it is the caller's) and empties the stream.
    void Free();
    // How many times the block was allocated or reallocated since the
    // stream was made.
    DWORD GetGrowCount() const { return m_growCount; }
    // Unlocks the block and hands it to the caller, who frees it; the stream
    // is left empty. Null when the stream has no block of its own (none yet,
    // or a caller's buffer).
    HGLOBAL DetachHandle();
    // Negative, 0 or positive: the data lengths first, then the bytes.
    int Compare(const GMEM& other) const;
    // A new stream holding a copy of the data; null when memory runs out.
    std::unique_ptr<GMEM> Duplicate() const;
    // The block at offset, for parsing or filling in place; null before the
    // first allocation. Valid until the stream grows.
    BYTE* DataAt(DWORD offset) const { return m_data ? m_data + offset : nullptr; }
    // Moves the cursor by n unchecked; readers use ReadInPlace instead.
    void AdvanceCursor(DWORD n) { m_cursor += n; }
    // How many bytes are left from the cursor to the end of the data.
    DWORD Remaining() const { return m_cursor < m_length ? m_length - m_cursor : 0; }
    // Moves count bytes from `from` down to `to`; false when either range
    // passes the data length or the stream is read-only.
    bool MoveDown(DWORD from, DWORD to, DWORD count);
    // Reserves to + count, then moves count bytes from `from` up to `to`;
    // false when the room cannot be had or the source passes the data.
    bool MoveUp(DWORD from, DWORD to, DWORD count);
    // Opens (newLength > oldLength) or closes a gap of the difference at the
    // cursor, moving the tail; the data length changes by the difference.
    // False, nothing changed, when the room cannot be had or the gap to close
    // passes the data.
    bool ResizeAtCursor(DWORD oldLength, DWORD newLength);

    // Writers: false, nothing written, when the stream cannot hold the item
    // (out of memory, read-only, or a value too large for its field).
    bool Write(const void* bytes, DWORD n);
    bool WriteByte(BYTE value);
    bool WriteWord(WORD value);
    bool WriteDword(DWORD value);
    // A null or empty text is the word 0 alone; a text above 65535 bytes fails.
    bool WriteString(LPCSTR text);
    bool WriteStr(const STR& text);
    // Word fieldLength, then dataCount bytes of data, then zero bytes up to
    // fieldLength. Fails when dataCount exceeds fieldLength.
    bool WriteCountedField(WORD fieldLength, WORD dataCount, const void* data);
    // An empty counted field of fieldLength, then the word value; fails for a
    // value above 65535 (use WriteLongCount for counts that can be larger).
    bool WriteEmptyField(WORD fieldLength, DWORD value);
    bool WriteLongCount(WORD fieldLength, DWORD count);

    // Readers: false, cursor and out value unchanged, when the item passes
    // the data length. The small ones are inline: records are read field by
    // field.
    bool Read(void* buffer, DWORD n);
    // Points bytes at the next n bytes in the block and moves past them,
    // without copying; valid until the stream grows. On failure bytes is null.
    bool ReadInPlace(DWORD n, const BYTE*& bytes);
    bool Skip(DWORD n);
    bool ReadByte(BYTE& value)
    {
        if (Remaining() < 1)
            return false;
        value = m_data[m_cursor++];
        return true;
    }
    // 2 bytes, least significant first.
    bool ReadWord(WORD& value)
    {
        if (Remaining() < 2)
            return false;
        value = MAKEWORD(m_data[m_cursor], m_data[m_cursor + 1]);
        m_cursor += 2;
        return true;
    }
    // 4 bytes, least significant first.
    bool ReadDword(DWORD& value)
    {
        if (Remaining() < 4)
            return false;
        const BYTE* bytes = m_data + m_cursor;
        value = bytes[0] | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
        m_cursor += 4;
        return true;
    }
    // The text ends at the first NUL among its bytes. On failure text is empty.
    bool ReadString(STR& text);
    bool SkipCounted();
    // Skip(count); on success counter goes down by count.
    bool SkipCounted(DWORD& counter, DWORD count);
    bool SkipCountedReadWord(WORD& value);
    bool ReadLongCount(DWORD& count);

    using DATASOURCE::ReadByte;
    using DATASOURCE::ReadDword;
    using DATASOURCE::WriteByte;
    using DATASOURCE::WriteDword;

    // DATASOURCE: the stream's name is "Data"; Open always succeeds. A
    // positive Seek past the data grows it with zero bytes.
    DWORD GetPosition() const override { return m_cursor; }
    const BYTE* GetBuffered(DWORD& count) override;
    BYTE* GetWriteBuffer(DWORD count) override;
    STR GetName() const override;
    bool Open(HWND owner, bool forWriting, REPORTMODE report) override;
    bool Read(HWND owner, void* buffer, DWORD count, REPORTMODE report) override;
    bool Seek(HWND owner, LONG offset, int origin, REPORTMODE report) override;
    bool SeekTo(HWND owner, DWORD position, REPORTMODE report) override;
    DWORD GetSize() const override { return m_length; }
    bool Write(HWND owner, const void* buffer, DWORD count, REPORTMODE report) override;
    // Takes the room at once, silently, up to GMEM_EXPECT_LIMIT: sizes come
    // from files, and a damaged one must not claim much memory before the
    // data show it is wrong.
    void ExpectSize(DWORD size) override;

private:
    DWORD ReserveReporting(DWORD n, REPORTMODE report);
    bool Grow(DWORD n, REPORTMODE report);
    bool Reallocate(DWORD size);
    bool HasRoomAt(DWORD offset, DWORD count, REPORTMODE report);
    bool SeekFrom(DWORD base, LONG offset, REPORTMODE report);
    void PutBytes(const void* bytes, DWORD n);
    void PutWord(WORD value);
    void PutZeros(DWORD n);
    bool WriteCounted(const char* text, size_t length);
    bool WriteWordAfterField(WORD fieldLength, WORD value);
    void TakeFrom(GMEM& other);

    DWORD m_cursor = 0;
    DWORD m_capacity = 0;
    DWORD m_length = 0;
    HGLOBAL m_block = nullptr;
    BYTE* m_data = nullptr;
    bool m_notLocked = false;
    bool m_notFreed = false;
    DWORD m_growCount = 0;
};

#endif
