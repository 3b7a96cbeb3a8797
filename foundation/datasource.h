// DATASOURCE: the byte-stream interface. Files, memory blocks and stored
// package items are read, written, positioned and copied through the same
// virtual operations. Every operation that can fail takes the window that
// owns its error box (may be null) and a report mode.
#ifndef FOUNDATION_DATASOURCE_H
#define FOUNDATION_DATASOURCE_H

#include "foundation/str.h"

#include <windows.h>

class BASEYIELDER;

// How a failing call reports: by the stream's default, silently, or with its
// error box. A type of its own, so that neither a bool nor a bare number can
// pass for a mode; a number from elsewhere is converted on purpose
// (REPORTMODE(n)), and any value other than REPORT_SILENT that is not
// REPORT_DEFAULT shows errors.
enum class REPORTMODE : int { STREAM_DEFAULT = 0, SILENT = 1, SHOW = 2 };
constexpr REPORTMODE REPORT_DEFAULT = REPORTMODE::STREAM_DEFAULT;
constexpr REPORTMODE REPORT_SILENT = REPORTMODE::SILENT;
constexpr REPORTMODE REPORT_SHOW = REPORTMODE::SHOW;

// REPORT_SHOW when show is set, else REPORT_SILENT.
constexpr REPORTMODE ReportShownIf(bool show) { return show ? REPORT_SHOW : REPORT_SILENT; }

// CopyTo flags: start reading the source at 0 (else at its position), and
// start writing the sink at 0 (else at its position).
enum : DWORD { COPY_SOURCE_FROM_START = 1, COPY_SINK_FROM_START = 2 };

// CopyTo's byte limit for "everything up to the end".
const DWORD COPY_ALL = 0xFFFFFFFF;

class DATASOURCE {
public:
    virtual ~DATASOURCE() = default;

    // Current position.
    virtual DWORD GetPosition() const = 0;
    // Bytes readable in place at the position, their number in count; the
    // position moves past them. Null with count 0 when there are none. The
    // stream keeps the bytes; they stay valid until its next call.
    virtual const BYTE* GetBuffered(DWORD& count) = 0;
    // count writable bytes at the position (the position moves past them), or
    // null when the stream cannot give them. The stream keeps the bytes.
    virtual BYTE* GetWriteBuffer(DWORD count) = 0;
    // The name shown in messages.
    virtual STR GetName() const = 0;
    // True when open.
    virtual bool Open(HWND owner, bool forWriting, REPORTMODE report) = 0;
    // True when all count bytes were read.
    virtual bool Read(HWND owner, void* buffer, DWORD count, REPORTMODE report) = 0;
    // origin 0 start, 1 current, 2 end. False, position unchanged, on failure.
    virtual bool Seek(HWND owner, LONG offset, int origin, REPORTMODE report) = 0;
    // False, position unchanged, when position cannot be reached.
    virtual bool SeekTo(HWND owner, DWORD position, REPORTMODE report) = 0;
    virtual DWORD GetSize() const = 0;
    // True when all count bytes were written.
    virtual bool Write(HWND owner, const void* buffer, DWORD count, REPORTMODE report) = 0;
    // About size bytes are about to be written from the start: a stream in
    // memory may take its room at once instead of growing step by step. A
    // hint only; nothing is written or reported.
    virtual void ExpectSize(DWORD /*size*/) {}

    // mode, or the stream's default when mode is REPORT_DEFAULT.
    REPORTMODE ResolveReportMode(REPORTMODE mode) const;
    bool ShouldReport(REPORTMODE mode) const;
    // True, marking the stream, when mode wants a report and this stream has
    // shown no error box yet: at most one box per stream.
    bool ClaimReport(REPORTMODE mode);
    // When ClaimReport agrees, a warning box of string id with GetName() as
    // its %s. Always false.
    bool ReportError(HWND owner, UINT id, REPORTMODE mode);
    // ReportError when status is false; returns status.
    bool ReportIfFailed(HWND owner, bool status, UINT id, REPORTMODE mode);

    // The 4 bytes of value, least significant first. False as Write.
    bool WriteDword(HWND owner, DWORD value, REPORTMODE report);
    bool WriteByte(HWND owner, BYTE value, REPORTMODE report);
    // Counted text: the length as 4 bytes as above, then the text's bytes
    // (no NUL); a null text is written as the length 0.
    bool WriteCountedText(HWND owner, LPCSTR text, REPORTMODE report);
    // The bytes of text without its NUL; true and nothing for a null text.
    bool WriteText(HWND owner, LPCSTR text, REPORTMODE report);
    // 4 bytes, least significant first. False as Read; value is then 0.
    bool ReadDword(HWND owner, DWORD& value, REPORTMODE report);
    // False as Read; value is then 0.
    bool ReadByte(HWND owner, BYTE& value, REPORTMODE report);
    // Counted text as WriteCountedText writes it. A length that passes the
    // end of the stream is refused (534) before anything is allocated; on
    // failure text is empty.
    bool ReadCountedText(HWND owner, STR& text, REPORTMODE report);

    // Copies this stream from its start or position (see COPY_ flags) to its
    // end, at most limit bytes, into sink. yielder, when given, shows progress
    // and can stop the copy. False when a step fails or the copy is stopped;
    // an unreadable chunk is reported (string 534) on this stream.
    bool CopyTo(HWND owner, DATASOURCE& sink, DWORD flags, BASEYIELDER* yielder, DWORD limit, REPORTMODE report);
    // Moves the bytes [start, end) to destination inside this stream; ranges
    // may overlap. True when there is nothing to move; false, nothing moved
    // and nothing shown, when no scratch buffer can be had, and false when a
    // step fails.
    bool MoveBytes(HWND owner, DWORD start, DWORD end, DWORD destination, REPORTMODE report);

protected:
    explicit DATASOURCE(REPORTMODE defaultReport = REPORT_SHOW, bool writable = false)
        : m_defaultReport(defaultReport), m_writable(writable)
    {
    }
    DATASOURCE(const DATASOURCE&) = default;
    DATASOURCE& operator=(const DATASOURCE&) = default;

    REPORTMODE m_defaultReport;
    bool m_writable;

private:
    bool CopyInChunks(HWND owner, DATASOURCE& sink, DWORD count, BASEYIELDER* yielder, REPORTMODE report);
    bool MoveChunk(HWND owner, DWORD from, DWORD to, DWORD count, BYTE* scratch, REPORTMODE report);

    bool m_errorShown = false;
};

#endif
