#include "foundation/datasource.h"

#include "foundation/msgbox.h"
#include "foundation/resids.h"
#include "foundation/yielder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// MoveBytes goes through a scratch block of at most this many bytes.
const DWORD MOVE_CHUNK = 32768;

} // namespace

REPORTMODE DATASOURCE::ResolveReportMode(REPORTMODE mode) const
{
    return mode == REPORT_DEFAULT ? m_defaultReport : mode;
}

bool DATASOURCE::ShouldReport(REPORTMODE mode) const
{
    return ResolveReportMode(mode) != REPORT_SILENT;
}

bool DATASOURCE::ClaimReport(REPORTMODE mode)
{
    if (!ShouldReport(mode) || m_errorShown)
        return false;
    m_errorShown = true;
    return true;
}

bool DATASOURCE::ReportError(HWND owner, UINT id, REPORTMODE mode)
{
    if (ClaimReport(mode)) {
        const STR name = GetName();
        WarningBoxRes(owner, id, static_cast<LPCSTR>(name));
    }
    return false;
}

bool DATASOURCE::ReportIfFailed(HWND owner, bool status, UINT id, REPORTMODE mode)
{
    return status || ReportError(owner, id, mode);
}

// 4 bytes: value, least significant byte first.
bool DATASOURCE::WriteDword(HWND owner, DWORD value, REPORTMODE report)
{
    const BYTE bytes[4] = {BYTE(value), BYTE(value >> 8), BYTE(value >> 16), BYTE(value >> 24)};
    return Write(owner, bytes, sizeof bytes, report);
}

bool DATASOURCE::WriteByte(HWND owner, BYTE value, REPORTMODE report)
{
    return Write(owner, &value, 1, report);
}

// dword n | n text bytes
bool DATASOURCE::WriteCountedText(HWND owner, LPCSTR text, REPORTMODE report)
{
    const DWORD length = text ? static_cast<DWORD>(strlen(text)) : 0;
    return WriteDword(owner, length, report) && WriteText(owner, text, report);
}

bool DATASOURCE::WriteText(HWND owner, LPCSTR text, REPORTMODE report)
{
    if (!text)
        return true;
    return Write(owner, text, static_cast<DWORD>(strlen(text)), report);
}

// 4 bytes: value, least significant byte first.
bool DATASOURCE::ReadDword(HWND owner, DWORD& value, REPORTMODE report)
{
    BYTE bytes[4];
    value = 0;
    if (!Read(owner, bytes, sizeof bytes, report))
        return false;
    value = bytes[0] | DWORD(bytes[1]) << 8 | DWORD(bytes[2]) << 16 | DWORD(bytes[3]) << 24;
    return true;
}

bool DATASOURCE::ReadByte(HWND owner, BYTE& value, REPORTMODE report)
{
    value = 0;
    return Read(owner, &value, 1, report);
}

bool DATASOURCE::ReadCountedText(HWND owner, STR& text, REPORTMODE report)
{
    text.Empty();
    DWORD length = 0;
    if (!ReadDword(owner, length, report))
        return false;
    const DWORD position = GetPosition();
    const DWORD size = GetSize();
    if (position > size || length > size - position)
        return ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
    if (length == 0)
        return true;
    LPSTR buffer = text.GetBuffer(static_cast<int>(length));
    const bool read = Read(owner, buffer, length, report);
    text.ReleaseBuffer(read ? static_cast<int>(length) : 0);
    return read;
}

bool DATASOURCE::CopyTo(HWND owner, DATASOURCE& sink, DWORD flags, BASEYIELDER* yielder, DWORD limit,
                        REPORTMODE report)
{
    if ((flags & COPY_SOURCE_FROM_START) && !SeekTo(owner, 0, report))
        return false;
    if ((flags & COPY_SINK_FROM_START) && !sink.SeekTo(owner, 0, report))
        return false;
    if (yielder) {
        const STR from = GetName();
        const STR to = sink.GetName();
        if (!yielder->StatusLinesAndContinue("Copying File:", from, "To File:", to, ""))
            return false;
    }
    const DWORD start = GetPosition();
    const DWORD size = GetSize();
    const DWORD count = std::min(start < size ? size - start : 0, limit);
    if (count == 0)
        return true;
    // A memory sink takes the whole range in one read.
    if (BYTE* target = sink.GetWriteBuffer(count))
        return Read(owner, target, count, report);
    return CopyInChunks(owner, sink, count, yielder, report);
}

bool DATASOURCE::CopyInChunks(HWND owner, DATASOURCE& sink, DWORD count, BASEYIELDER* yielder, REPORTMODE report)
{
    DWORD copied = 0;
    while (copied < count) {
        DWORD available = 0;
        const BYTE* chunk = GetBuffered(available);
        if (!chunk || available == 0)
            return ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
        const DWORD take = std::min(available, count - copied);
        if (!sink.Write(owner, chunk, take, report))
            return false;
        // The source moved past the whole chunk; leave it after the bytes copied.
        if (take < available && !SeekTo(owner, GetPosition() - (available - take), report))
            return false;
        copied += take;
        if (yielder) {
            STR status;
            status.Format("Bytes Copied: %lu", static_cast<unsigned long>(copied));
            if (!yielder->StatusAndContinue(4, status))
                return false;
        }
    }
    return true;
}

bool DATASOURCE::MoveBytes(HWND owner, DWORD start, DWORD end, DWORD destination, REPORTMODE report)
{
    if (start == destination || end <= start)
        return true;
    const DWORD length = end - start;
    if (destination > 0xFFFFFFFF - length)
        return false;
    const std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[std::min(length, MOVE_CHUNK)]);
    if (!scratch)
        return false;
    // Moving up, the end of the range goes first so that no byte is
    // overwritten before it has been moved.
    const bool backwards = destination > start;
    for (DWORD done = 0; done < length;) {
        const DWORD count = std::min(length - done, MOVE_CHUNK);
        const DWORD offset = backwards ? length - done - count : done;
        if (!MoveChunk(owner, start + offset, destination + offset, count, scratch.get(), report))
            return false;
        done += count;
    }
    return true;
}

bool DATASOURCE::MoveChunk(HWND owner, DWORD from, DWORD to, DWORD count, BYTE* scratch, REPORTMODE report)
{
    return SeekTo(owner, from, report) && Read(owner, scratch, count, report) && SeekTo(owner, to, report) &&
           Write(owner, scratch, count, report);
}
