/*
 * Reads, writes, copies and replaces disk files through a buffered file object. The object's own
 * system access goes through Files(), which picks the redirector found for the name or else one
 * shared system implementation. A single read buffer sits before the handle, so the logical
 * position is the handle position less the unread bytes, and writes first move the handle back
 * there. Reading and writing open the file on demand, while creating and deleting close it first.
 * Copies and whole saves fill a temporary file beside the target, which must be closed before it
 * takes the target's place.
 */
#include "foundation/iwsfile.h"

#include "foundation/errormode.h"
#include "foundation/ftime.h"
#include "foundation/impwrappers.h"
#include "foundation/resids.h"
#include "foundation/yielder.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

namespace {

// ClearAttributes takes these off before a failed create or delete is tried again and before a
// copy replaces its target.
const DWORD PROTECTION_ATTRIBUTES = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

FILEREDIRECTORHOOK g_redirectorHook = nullptr;

// The caller takes ownership of the result: IWSFILE keeps it in m_redirector. Null, with or
// without a hook, means the system's files.
FILEREDIRECTOR* AskRedirector(LPCSTR name)
{
    return g_redirectorHook ? g_redirectorHook(name) : nullptr;
}

// A local static is built on first use, so the order in which global objects are initialised does
// not matter.
SYSTEMFILES& SystemFiles()
{
    static SYSTEMFILES files;
    return files;
}

// The full path of name; filePart points at its name part (null when the
// path ends in a folder). False when the path cannot be made.
bool FullPath(LPCSTR name, char (&path)[MAX_PATH], LPSTR* filePart)
{
    // On success the length excludes the terminator; when the buffer is too small it is the size
    // needed, so anything from MAX_PATH up means that path was not filled.
    const DWORD length = ImpGetFullPathName(name, MAX_PATH, path, filePart);
    return length > 0 && length < MAX_PATH;
}

// Compares the full paths, so a relative and an absolute spelling of one path can match. If either
// path cannot be made, the answer is false.
bool NameTheSameFile(LPCSTR a, LPCSTR b)
{
    char pathA[MAX_PATH];
    char pathB[MAX_PATH];
    LPSTR partA = nullptr;
    LPSTR partB = nullptr;
    return FullPath(a, pathA, &partA) && FullPath(b, pathB, &partB) && STR(pathA).Compare(pathB) == 0;
}

} // namespace

// Asked after an open has failed: existence is checked first, so a missing file is not reported as
// a read or write problem.
UINT FILEREDIRECTOR::OpenFailureId(LPCSTR name, bool forWriting)
{
    if (!Exists(name))
        return IDS_FILE_DOES_NOT_EXIST;
    return forWriting ? IDS_FILE_WRITE_ERROR : IDS_FILE_OPEN_ERROR;
}

HANDLE SYSTEMFILES::OpenHandle(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation)
{
    // The FALSE keeps child processes from inheriting the handle.
    SECURITY_ATTRIBUTES security = {sizeof security, nullptr, FALSE};
    return ImpCreateFile(name, access, shareMode, &security, creation, FILE_ATTRIBUTE_NORMAL, nullptr);
}

BOOL SYSTEMFILES::CloseFileHandle(HANDLE file)
{
    return ImpCloseHandle(file);
}

BOOL SYSTEMFILES::ReadBytes(HANDLE file, void* buffer, DWORD count, DWORD* done)
{
    return ImpReadFile(file, buffer, count, done, nullptr);
}

BOOL SYSTEMFILES::WriteBytes(HANDLE file, const void* buffer, DWORD count, DWORD* done)
{
    return ImpWriteFile(file, buffer, count, done, nullptr);
}

// Moves the pointer by a 64-bit distance but accepts only results that fit a DWORD; position is
// left alone on failure.
bool SYSTEMFILES::MovePointer(HANDLE file, LONGLONG distance, DWORD method, DWORD& position)
{
    // The distance is split into two halves for the system: -1 becomes high -1 and low 0xFFFFFFFF.
    // On return high holds the upper half of the new position, so a nonzero value means 4 GB or
    // more.
    LONG high = static_cast<LONG>(distance >> 32);
    // The low part alone cannot tell a failure from a position of 4 GB - 1.
    SetLastError(NO_ERROR);
    const DWORD low = ImpSetFilePointer(file, static_cast<LONG>(distance), &high, method);
    if ((low == INVALID_SET_FILE_POINTER && GetLastError() != NO_ERROR) || high != 0)
        return false;
    position = low;
    return true;
}

bool SYSTEMFILES::SizeOf(HANDLE file, DWORD& size)
{
    DWORD high = 0;
    // As in MovePointer, a size of 4 GB - 1 looks like the failure value, so the last error is
    // cleared first and decides. Sizes of 4 GB and up are refused, since size could not hold them.
    SetLastError(NO_ERROR);
    const DWORD low = ImpGetFileSize(file, &high);
    if ((low == INVALID_FILE_SIZE && GetLastError() != NO_ERROR) || high != 0)
        return false;
    size = low;
    return true;
}

BOOL SYSTEMFILES::SetEnd(HANDLE file)
{
    return ImpSetEndOfFile(file);
}

BOOL SYSTEMFILES::GetLastWriteTime(HANDLE file, FILETIME* time)
{
    return GetFileTime(file, nullptr, nullptr, time);
}

BOOL SYSTEMFILES::SetLastWriteTime(HANDLE file, const FILETIME* time)
{
    return SetFileTime(file, nullptr, nullptr, time);
}

// Only the first match is wanted, so the search is closed at once; entry stays valid because it is
// the caller's own copy.
bool SYSTEMFILES::FindEntry(LPCSTR name, WIN32_FIND_DATAA& entry)
{
    const HANDLE search = ImpFindFirstFile(name, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ImpFindClose(search);
    return true;
}

DWORD SYSTEMFILES::GetAttributes(LPCSTR name)
{
    return ImpGetFileAttributes(name);
}

BOOL SYSTEMFILES::SetAttributes(LPCSTR name, DWORD attributes)
{
    return ImpSetFileAttributes(name, attributes);
}

BOOL SYSTEMFILES::DeleteName(LPCSTR name)
{
    return ImpDeleteFile(name);
}

// A folder of that name counts as existing too, because only the attributes are asked for.
bool SYSTEMFILES::Exists(LPCSTR name)
{
    return ImpGetFileAttributes(name) != INVALID_FILE_ATTRIBUTES;
}

// Affects only names asked about later; files that already hold a redirector keep it. The previous
// hook is returned so that the caller can put it back.
FILEREDIRECTORHOOK SetFileRedirectorHook(FILEREDIRECTORHOOK hook)
{
    const FILEREDIRECTORHOOK previous = g_redirectorHook;
    g_redirectorHook = hook;
    return previous;
}

// A handle passed in is borrowed: Close forgets it without closing it. With INVALID_HANDLE_VALUE
// the object starts closed and owns whatever it opens later.
IWSFILE::IWSFILE(LPCSTR name, bool writable, REPORTMODE defaultReport, HANDLE handle)
    : DATASOURCE(defaultReport, writable),
      m_name(name),
      m_redirector(AskRedirector(name)),
      m_handle(handle),
      m_ownsHandle(handle == INVALID_HANDLE_VALUE)
{
    // A borrowed handle need not stand at the start of its file.
    DWORD position = 0;
    if (IsOpen() && Files().MovePointer(m_handle, 0, FILE_CURRENT, position))
        m_handlePosition = position;
}

IWSFILE::~IWSFILE()
{
    Close(nullptr, REPORT_SILENT);
}

// The old redirector is destroyed before the hook is asked about the new name, so the two never
// exist together.
void IWSFILE::SetName(LPCSTR name)
{
    m_redirector.reset();
    m_name = name;
    m_redirector.reset(AskRedirector(name));
}

// Unlike the constructor, this takes ownership: Close has set m_ownsHandle to true, so the next
// Close closes the new handle. If the old handle cannot be closed, nothing changes and the new one
// stays with the caller.
bool IWSFILE::AttachHandle(HANDLE handle)
{
    if (!Close(nullptr, REPORT_SILENT))
        return false;
    m_handle = handle;
    // The handle may already have been read from, so the position is taken from the system rather
    // than assumed to be 0.
    DWORD position = 0;
    if (IsOpen() && Files().MovePointer(m_handle, 0, FILE_CURRENT, position))
        m_handlePosition = position;
    return true;
}

void IWSFILE::ForgetRedirector()
{
    m_redirector.reset();
}

void IWSFILE::PassToRedirector(DWORD value)
{
    if (m_redirector)
        m_redirector->Notify(value);
}

// The choice is made anew on each call, so after ForgetRedirector the next operation already goes
// to the system's files.
FILEREDIRECTOR& IWSFILE::Files() const
{
    return m_redirector ? *m_redirector : SystemFiles();
}

// An open file is accepted as it is, even when it was opened for reading and forWriting is true;
// OpenForWrite checks for that case. The file must already exist, since only OPEN_EXISTING is
// used.
bool IWSFILE::Open(HWND owner, bool forWriting, REPORTMODE report)
{
    if (IsOpen())
        return true;
    const bool write = m_writable || forWriting;
    const DWORD access = write ? GENERIC_READ | GENERIC_WRITE : GENERIC_READ;
    // A writer shares the file with nobody, while a reader lets others read but not write.
    if (OpenHandle(access, write ? 0 : FILE_SHARE_READ, OPEN_EXISTING, false))
        return true;
    return ReportError(owner, Files().OpenFailureId(m_name, write), report);
}

bool IWSFILE::OpenForRead(HWND owner, REPORTMODE report)
{
    return Open(owner, false, report);
}

bool IWSFILE::OpenForWrite(HWND owner, REPORTMODE report)
{
    if (!Open(owner, true, report))
        return false;
    // Open also succeeds on a file that was already open for reading only, so the access is
    // checked here.
    return m_writable || ReportError(owner, IDS_FILE_NOT_OPEN_FOR_WRITING, report);
}

// Opening and creating must not raise the system's box for a drive without
// a disk; the caller reports the failure.
bool IWSFILE::OpenHandle(DWORD access, DWORD shareMode, DWORD creation, bool retry)
{
    ERRORMODEGUARD quiet;
    HANDLE handle = Files().OpenHandle(m_name, access, shareMode, creation);
    // Creating over a hidden, system or read-only file fails with access denied, so with retry
    // those attributes are cleared and the call is made once more.
    if (handle == INVALID_HANDLE_VALUE && retry && ClearAttributes(nullptr, REPORT_SILENT))
        handle = Files().OpenHandle(m_name, access, shareMode, creation);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    m_handle = handle;
    m_ownsHandle = true;
    // Close leaves this flag as it is, so a file once opened for writing is opened for writing
    // again next time.
    m_writable = (access & GENERIC_WRITE) != 0;
    m_handlePosition = 0;
    // A file just created is empty, so its size is known at once; otherwise it is asked for when
    // first needed.
    m_knownSize = creation == CREATE_ALWAYS ? 0 : SIZE_NOT_FOUND;
    ResetBuffer();
    return true;
}

// When the system cannot close the handle, all state is kept and the object still counts as open.
// A borrowed handle is only dropped.
bool IWSFILE::Close(HWND owner, REPORTMODE report)
{
    if (IsOpen() && m_ownsHandle && !Files().CloseFileHandle(m_handle))
        return ReportError(owner, IDS_FILE_CLOSE_ERROR, report);
    m_handle = INVALID_HANDLE_VALUE;
    m_ownsHandle = true;
    m_handlePosition = 0;
    m_knownSize = SIZE_NOT_FOUND;
    ResetBuffer();
    return true;
}

// An open file passes without a look at the disk.
bool IWSFILE::CheckExists(HWND owner, REPORTMODE report)
{
    return IsOpen() || Files().Exists(m_name) || ReportError(owner, IDS_FILE_DOES_NOT_EXIST, report);
}

// Existing contents are lost: CREATE_ALWAYS empties the file. It stays open for reading and
// writing, shared with nobody.
bool IWSFILE::Create(HWND owner, REPORTMODE report, bool retry)
{
    if (!Close(owner, report))
        return false;
    return OpenHandle(GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS, retry) ||
           ReportError(owner, IDS_FILE_CREATE_ERROR, report);
}

bool IWSFILE::Delete(HWND owner, REPORTMODE report, bool retry)
{
    // The object's own open handle does not share deletion, so it must be closed before the name
    // can be deleted.
    if (!Close(owner, report))
        return false;
    ERRORMODEGUARD quiet;
    if (Files().DeleteName(m_name))
        return true;
    if (retry && ClearAttributes(nullptr, REPORT_SILENT) && Files().DeleteName(m_name))
        return true;
    return ReportError(owner, IDS_FILE_DELETE_ERROR, report);
}

// Returns 0 both at the end of the file and on an error; callers cannot tell the two apart.
DWORD IWSFILE::ReadHandle(void* buffer, DWORD count)
{
    DWORD done = 0;
    if (!Files().ReadBytes(m_handle, buffer, count, &done))
        return 0;
    m_handlePosition += done;
    return done;
}

DWORD IWSFILE::WriteHandle(const void* buffer, DWORD count)
{
    DWORD done = 0;
    // The result is not looked at because done tells enough: a failed or partial write gives less
    // than count.
    Files().WriteBytes(m_handle, buffer, count, &done);
    m_handlePosition += done;
    // A known size only grows here: with size 100 and the handle at 90, writing 20 bytes makes it
    // 110, while writing 5 leaves it at 100.
    if (m_knownSize != SIZE_NOT_FOUND && m_handlePosition > m_knownSize)
        m_knownSize = m_handlePosition;
    return done;
}

// Replaces the buffer's contents with the next bytes at the handle, so unread bytes must be used
// up first. False means end of file, a read error or no memory.
bool IWSFILE::FillBuffer()
{
    if (!m_buffer)
        m_buffer.reset(new (std::nothrow) BYTE[BUFFER_SIZE]);
    ResetBuffer();
    if (!m_buffer)
        return false;
    m_fillCount = ReadHandle(m_buffer.get(), BUFFER_SIZE);
    return m_fillCount > 0;
}

DWORD IWSFILE::TakeFromBuffer(BYTE* buffer, DWORD count)
{
    const DWORD taken = std::min(Unread(), count);
    // Before the first fill there is no buffer at all, so nothing is copied when nothing is taken.
    if (taken > 0)
        memcpy(buffer, m_buffer.get() + m_readIndex, taken);
    m_readIndex += taken;
    return taken;
}

// Delivers what is buffered, then refills until count is met or no more bytes come; a result below
// count means the end of the file or an error.
DWORD IWSFILE::ReadBuffered(void* buffer, DWORD count)
{
    BYTE* out = static_cast<BYTE*>(buffer);
    DWORD delivered = TakeFromBuffer(out, count);
    while (delivered < count) {
        // The buffer is empty here; a large request would only pass through it.
        if (count > BUFFER_SIZE) {
            // The direct read moves the handle without filling the buffer, so the old window would
            // no longer end at the handle position and must be dropped.
            ResetBuffer();
            return delivered + ReadHandle(out + delivered, count - delivered);
        }
        if (!FillBuffer())
            break;
        delivered += TakeFromBuffer(out + delivered, count - delivered);
    }
    return delivered;
}

// Succeeds only with the full count. After a short read the bytes obtained are already in buffer
// and the position has moved past them.
bool IWSFILE::Read(HWND owner, void* buffer, DWORD count, REPORTMODE report)
{
    if (!OpenForRead(owner, report))
        return false;
    return count == 0 || ReadBuffered(buffer, count) == count ||
           ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
}

// Lends out the unread part of the buffer without copying and marks it as read, so the next call
// fetches the next piece. The pointer holds only until the buffer is filled again or the object
// goes away. Null with count 0 means no more bytes or a failure.
const BYTE* IWSFILE::GetBuffered(DWORD& count)
{
    count = 0;
    if (!OpenForRead(nullptr, REPORT_SILENT))
        return nullptr;
    if (Unread() == 0 && !FillBuffer())
        return nullptr;
    const BYTE* bytes = m_buffer.get() + m_readIndex;
    count = Unread();
    m_readIndex = m_fillCount;
    return bytes;
}

DWORD IWSFILE::GetPosition() const
{
    // With the handle at 1000 and 300 bytes unread, the reader stands at 700.
    return IsOpen() ? m_handlePosition - Unread() : 0;
}

// The buffered window is the fill count of bytes that end at the handle
// position; a seek inside it costs no system call.
bool IWSFILE::MoveInsideBuffer(DWORD position)
{
    // With the handle at 1000 and 400 bytes filled, the window is 600 to 1000: position 700 gives
    // read index 100, and 1000 gives 400 with nothing unread. An empty buffer matches only the
    // handle position itself.
    const DWORD windowStart = m_handlePosition - m_fillCount;
    if (position < windowStart || position > m_handlePosition)
        return false;
    m_readIndex = position - windowStart;
    return true;
}

// The buffer is dropped only after the move succeeds, so a failed seek leaves the recorded
// position and the buffered bytes as they were.
bool IWSFILE::MoveHandle(LONGLONG distance, DWORD method)
{
    DWORD position = 0;
    if (!Files().MovePointer(m_handle, distance, method, position))
        return false;
    m_handlePosition = position;
    ResetBuffer();
    return true;
}

bool IWSFILE::SeekTo(HWND owner, DWORD position, REPORTMODE report)
{
    if (!OpenForRead(owner, report))
        return false;
    return MoveInsideBuffer(position) || MoveHandle(position, FILE_BEGIN) ||
           ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
}

bool IWSFILE::Seek(HWND owner, LONG offset, int origin, REPORTMODE report)
{
    if (!OpenForRead(owner, report))
        return false;
    // Origin 0 counts from the start, 1 from the logical position and 2 from the end.
    if (origin < 0 || origin > 2)
        return ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
    // Until the size is known, only the system knows where the end is.
    if (origin == 2 && m_knownSize == SIZE_NOT_FOUND)
        return MoveHandle(offset, FILE_END) || ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
    // The sum is made in 64 bits so that it cannot wrap: position 10 with offset -20 gives -10 and
    // is refused. With a known size of 500, offset -20 from the end gives 480.
    const LONGLONG base = origin == 0 ? 0 : origin == 1 ? GetPosition() : m_knownSize;
    const LONGLONG target = base + offset;
    if (target < 0 || target > LONGLONG(0xFFFFFFFF))
        return ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
    const DWORD position = static_cast<DWORD>(target);
    return MoveInsideBuffer(position) || MoveHandle(position, FILE_BEGIN) ||
           ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
}

// Returns 0 for an empty file as well as for a missing one, a failed query or a size of 4 GB and
// more. For an open file the system's answer is kept until Close, with WriteHandle and SetEndHere
// keeping it up to date.
DWORD IWSFILE::GetSize() const
{
    if (!IsOpen()) {
        WIN32_FIND_DATAA entry;
        return Files().FindEntry(m_name, entry) && entry.nFileSizeHigh == 0 ? entry.nFileSizeLow : 0;
    }
    DWORD size = 0;
    if (m_knownSize == SIZE_NOT_FOUND && Files().SizeOf(m_handle, size))
        m_knownSize = size;
    return m_knownSize == SIZE_NOT_FOUND ? 0 : m_knownSize;
}

// Unread buffered bytes lie after the logical position: the handle goes back
// over them, so that a write lands where the reader stands.
bool IWSFILE::DropBuffer()
{
    if (Unread() == 0) {
        ResetBuffer();
        return true;
    }
    // With the handle at 1000 and 300 bytes unread, it goes back to 700; MoveHandle then drops the
    // buffer.
    return MoveHandle(GetPosition(), FILE_BEGIN);
}

bool IWSFILE::Write(HWND owner, const void* buffer, DWORD count, REPORTMODE report)
{
    if (!OpenForWrite(owner, report))
        return false;
    if (!DropBuffer())
        return ReportError(owner, IDS_UNABLE_TO_READ_FILE, report);
    if (WriteHandle(buffer, count) == count)
        return true;
    // Any short write counts as a full disk; SaveFileReplacing reads this flag to choose its
    // message.
    m_diskFull = true;
    return ReportError(owner, IDS_FILE_DISK_FULL, report);
}

// Can lengthen the file as well as cut it, since the seek may go past the end. The position is
// left at the new end.
bool IWSFILE::SetSize(HWND owner, DWORD size, REPORTMODE report)
{
    return OpenForWrite(owner, report) && SeekTo(owner, size, report) && SetEndHere(owner, report);
}

bool IWSFILE::SetEndHere(HWND owner, REPORTMODE report)
{
    // The system cuts at the handle, and a seek inside the buffer moves only the read index, so
    // the handle must first be brought to the logical position.
    if (!DropBuffer() || !Files().SetEnd(m_handle))
        return ReportError(owner, IDS_FILE_WRITE_ERROR, report);
    m_knownSize = m_handlePosition;
    return true;
}

// Asks by name, so the file need not be open; value is left alone on failure.
bool IWSFILE::GetAttributes(HWND owner, DWORD& value, REPORTMODE report)
{
    const DWORD attributes = Files().GetAttributes(m_name);
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ReportError(owner, IDS_FILE_GET_ATTRIBUTES_ERROR, report);
    value = attributes;
    return true;
}

bool IWSFILE::SetAttributes(HWND owner, DWORD value, REPORTMODE report)
{
    return Files().SetAttributes(m_name, value) || ReportError(owner, IDS_FILE_SET_ATTRIBUTES_ERROR, report);
}

bool IWSFILE::ChangeAttributes(HWND owner, DWORD mask, bool set, REPORTMODE report)
{
    DWORD current = 0;
    if (!GetAttributes(owner, current, report))
        return false;
    // Clearing mask 7 (read-only, hidden, system) from 0x21 (archive, read-only) leaves 0x20. When
    // nothing changes, no write to the disk is made.
    const DWORD wanted = set ? current | mask : current & ~mask;
    return wanted == current || SetAttributes(owner, wanted, report);
}

bool IWSFILE::ClearAttributes(HWND owner, REPORTMODE report)
{
    return ChangeAttributes(owner, PROTECTION_ATTRIBUTES, false, report);
}

// Gives the last write time in local time; the system keeps it in UTC. An open file is asked
// through its handle, a closed one through its directory entry.
bool IWSFILE::GetTime(HWND owner, FILETIME& time, REPORTMODE report)
{
    FILETIME utc;
    if (IsOpen()) {
        if (!Files().GetLastWriteTime(m_handle, &utc))
            return ReportError(owner, IDS_FILE_GET_ATTRIBUTES_ERROR, report);
    } else {
        WIN32_FIND_DATAA entry;
        if (!Files().FindEntry(m_name, entry))
            return ReportError(owner, IDS_FILE_DOES_NOT_EXIST, report);
        utc = entry.ftLastWriteTime;
    }
    return UtcToLocalFileTime(utc, time) || ReportError(owner, IDS_FILE_GET_ATTRIBUTES_ERROR, report);
}

bool IWSFILE::GetTimeAndSize(HWND owner, FILETIME& time, DWORD& size, REPORTMODE report)
{
    DWORD bytes = 0;
    if (IsOpen()) {
        if (!Files().SizeOf(m_handle, bytes))
            return ReportError(owner, IDS_FILE_GET_ATTRIBUTES_ERROR, report);
    } else {
        WIN32_FIND_DATAA entry;
        if (!Files().FindEntry(m_name, entry))
            return ReportError(owner, IDS_FILE_DOES_NOT_EXIST, report);
        if (entry.nFileSizeHigh != 0)
            return ReportError(owner, IDS_FILE_GET_ATTRIBUTES_ERROR, report);
        bytes = entry.nFileSizeLow;
    }
    FILETIME local;
    if (!GetTime(owner, local, report))
        return false;
    // Both results are set only here, after every step that can fail, so the caller gets both or
    // neither.
    time = local;
    size = bytes;
    return true;
}

bool IWSFILE::SetTime(HWND owner, const FILETIME& time, REPORTMODE report)
{
    FILETIME utc;
    // Converted before opening, so a time that cannot be converted leaves a closed file closed.
    if (!LocalToUtcFileTime(time, utc))
        return ReportError(owner, IDS_FILE_SET_ATTRIBUTES_ERROR, report);
    if (!OpenForWrite(owner, report))
        return false;
    return Files().SetLastWriteTime(m_handle, &utc) || ReportError(owner, IDS_FILE_SET_ATTRIBUTES_ERROR, report);
}

bool IWSFILE::CopyToName(HWND owner, LPCSTR targetName, BASEYIELDER* parent, bool overwrite, DWORD limit)
{
    // The target takes over this file's default report mode and is closed again when it goes out
    // of scope.
    IWSFILE target(targetName, true, m_defaultReport);
    return CopyToFile(owner, target, parent, overwrite, limit);
}

bool CopyFileByName(HWND owner, LPCSTR source, LPCSTR target, bool overwrite, BASEYIELDER* parent,
                    REPORTMODE report)
{
    IWSFILE file(source, false, report);
    return file.CopyToName(owner, target, parent, overwrite, COPY_ALL);
}

// The copy goes to a temporary file beside the target, which replaces the
// target only when complete: a failure at any step leaves the old target.
// A time that cannot be copied only makes the result false.
bool IWSFILE::CopyToFile(HWND owner, IWSFILE& target, BASEYIELDER* parent, bool overwrite, DWORD limit)
{
    // The target's own handle must be closed, or it would stand in the way of the replacement.
    if (!OpenForRead(owner, REPORT_DEFAULT) || !target.Close(owner, REPORT_DEFAULT))
        return false;
    // Without overwrite an existing target is left alone, and the false comes back without a
    // message.
    if (!overwrite && target.CheckExists(owner, REPORT_SILENT))
        return false;
    STR temporary;
    if (NameTheSameFile(m_name, target.m_name) || !MakeTemporaryBeside(target.m_name, temporary))
        return target.ReportError(owner, IDS_FILE_CREATE_ERROR, REPORT_DEFAULT);
    IWSFILE sink(temporary, true, target.m_defaultReport);
    bool timeCopied = false;
    if (CopyToTemporary(owner, sink, parent, limit, timeCopied) && ReplaceTarget(owner, target, temporary))
        return timeCopied;
    // The temporary file exists on disk from the moment its name was made, so it is deleted even
    // when the copy never began.
    sink.Delete(owner, REPORT_SILENT, true);
    return false;
}

bool IWSFILE::CopyToTemporary(HWND owner, IWSFILE& sink, BASEYIELDER* parent, DWORD limit, bool& timeCopied)
{
    IVYIELD yielder(owner, parent);
    FILETIME time;
    if (!sink.Create(owner, REPORT_DEFAULT, true) ||
        !CopyTo(owner, sink, COPY_SOURCE_FROM_START, &yielder, limit, REPORT_DEFAULT))
        return false;
    // The time is set after the last data is written, because writing would give the file a new
    // one. A failure here is only noted in timeCopied and does not stop the copy.
    timeCopied = GetTime(owner, time, REPORT_DEFAULT) && sink.SetTime(owner, time, REPORT_DEFAULT);
    // The sink is open without sharing, so it has to be closed before ReplaceTarget can move it.
    return sink.Close(owner, REPORT_DEFAULT);
}

// A read-only, hidden or system target cannot be replaced: those attributes
// are cleared first, and put back when the replacement fails.
bool IWSFILE::ReplaceTarget(HWND owner, IWSFILE& target, const STR& temporary)
{
    DWORD attributes = 0;
    // False means there is no target yet, so there is nothing to clear or to put back.
    const bool existed = target.GetAttributes(owner, attributes, REPORT_SILENT);
    if (existed && !target.ClearAttributes(owner, REPORT_SILENT))
        return target.ReportError(owner, IDS_FILE_CREATE_ERROR, REPORT_DEFAULT);
    if (ReplaceKeepingFile(temporary, target.m_name))
        return true;
    if (existed)
        target.SetAttributes(owner, attributes, REPORT_SILENT);
    return target.ReportError(owner, IDS_FILE_CREATE_ERROR, REPORT_DEFAULT);
}

// The copy is made under a unique name in the target's folder, so that the
// finished file can replace the target by a rename on the same volume.
bool MakeTemporaryBeside(LPCSTR target, STR& temporary)
{
    char path[MAX_PATH];
    LPSTR filePart = nullptr;
    // Without a name part the target is a folder, which a file cannot replace.
    if (!FullPath(target, path, &filePart) || !filePart)
        return false;
    *filePart = '\0';
    char name[MAX_PATH];
    // With the number 0 the system picks an unused name and creates an empty file under it, which
    // reserves the name. The caller must use or delete that file.
    if (ImpGetTempFileName(path, "IWS", 0, name) == 0)
        return false;
    temporary = name;
    return true;
}

namespace {

// Gives file the access list (DACL) of model; false when it cannot be read
// or set.
bool CopyAccessList(LPCSTR model, LPCSTR file)
{
    DWORD needed = 0;
    // This call has no buffer and is made only to learn the size, so its failure is expected. The
    // size is then rounded up to whole DWORDs: 21 bytes need 6 of them.
    ImpGetFileSecurity(model, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    if (needed == 0)
        return false;
    // Security descriptors are DWORD-aligned.
    std::vector<DWORD> descriptor((needed + sizeof(DWORD) - 1) / sizeof(DWORD));
    return ImpGetFileSecurity(model, DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed) &&
           ImpSetFileSecurity(file, DACL_SECURITY_INFORMATION, descriptor.data());
}

// After a failed ReplaceFileA the old file can be left under the backup's
// name only: it goes back to its own.
void RecoverFromBackup(LPCSTR target, LPCSTR backup)
{
    // Moves only when the target is gone and the backup is there; flags 0 keep the move from
    // replacing anything.
    if (ImpGetFileAttributes(target) == INVALID_FILE_ATTRIBUTES &&
        ImpGetFileAttributes(backup) != INVALID_FILE_ATTRIBUTES)
        ImpMoveFileEx(backup, target, 0);
}

}  // namespace

// ReplaceFileA keeps the old file's attributes, access list and identity
// where the file system lets it; the attributes and the access list are
// carried over by hand too, for those where it does not. The old file is
// kept as a backup until the new one is in place.
bool ReplaceKeepingFile(LPCSTR temporary, LPCSTR target)
{
    const DWORD attributes = ImpGetFileAttributes(target);
    // A rename that may not replace: should the target be there after all,
    // it stays as it is.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return ImpMoveFileEx(temporary, target, 0) != FALSE;
    // Done before the swap, so that the file already has the access list when it takes the
    // target's name. A failure does not stop the replacement.
    CopyAccessList(target, temporary);
    STR backup;
    // This makes an empty file whose name ReplaceFileA then uses for the old contents. If it
    // cannot be made, the target has not been touched.
    if (!MakeTemporaryBeside(target, backup))
        return false;
    const bool replaced = ImpReplaceFile(target, temporary, backup, REPLACEFILE_IGNORE_MERGE_ERRORS) != FALSE;
    if (!replaced)
        RecoverFromBackup(target, backup);
    ImpDeleteFile(backup);
    // Set last, because a read-only attribute put on earlier could block the replacement.
    if (replaced)
        ImpSetFileAttributes(target, attributes);
    return replaced;
}

bool SaveFileReplacing(HWND owner, LPCSTR path, const void* data, DWORD size, REPORTMODE report)
{
    // This object is never opened; it only gives the error reports the name the user knows instead
    // of the temporary one.
    IWSFILE target(path, true, report);
    // A read-only file is left alone, as any program saving over it would.
    const DWORD attributes = ImpGetFileAttributes(path);
    // Unlike CopyToFile, which clears the attribute and replaces the file, a save stops here
    // before any temporary file is made.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
        return target.ReportError(owner, IDS_FILE_READ_ONLY, report);
    STR temporary;
    if (!MakeTemporaryBeside(path, temporary))
        return target.ReportError(owner, GetLastError() == ERROR_ACCESS_DENIED ? IDS_FILE_ACCESS_DENIED
                                                                               : IDS_FILE_CREATE_ERROR, report);
    IWSFILE sink(temporary, true, REPORT_SILENT);
    // The steps stop at the first failure. With size 0 the write is skipped and data is not
    // touched, which leaves an empty file. Closing comes last because the unshared handle would
    // block the replacement.
    const bool written = sink.Create(owner, REPORT_SILENT, false) &&
                         (size == 0 || sink.Write(owner, data, size, REPORT_SILENT)) &&
                         sink.Close(owner, REPORT_SILENT);
    if (written && ReplaceKeepingFile(temporary, path))
        return true;
    // Both causes are read before the clean-up, whose own system calls can change the last error.
    const DWORD error = GetLastError();
    const bool diskFull = sink.IsDiskFull();
    sink.Delete(owner, REPORT_SILENT, true);
    // The disk-full flag goes before the error code; anything that is neither that nor a denied
    // access is reported as a general write error.
    const UINT cause = diskFull ? IDS_FILE_DISK_FULL
                       : error == ERROR_ACCESS_DENIED ? IDS_FILE_ACCESS_DENIED : IDS_FILE_WRITE_ERROR;
    return target.ReportError(owner, cause, report);
}
