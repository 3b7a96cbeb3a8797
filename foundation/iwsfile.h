// IWSFILE: the disk file. A DATASOURCE over a Windows file handle with an
// 8192-byte read buffer and unbuffered writes, plus create, delete, copy,
// attributes and file times. Every system call on the file goes through a
// FILEREDIRECTOR: the one the application gives for the file's name, else
// the system's, which uses the impersonation wrappers.
#ifndef FOUNDATION_IWSFILE_H
#define FOUNDATION_IWSFILE_H

#include "foundation/arrayiter.h"
#include "foundation/datasource.h"
#include "foundation/str.h"

#include <windows.h>

#include <memory>

class BASEYIELDER;

// The calls a file makes. Each takes and returns what the Windows call it
// stands for does; failures leave their reason in GetLastError.
class FILEREDIRECTOR {
public:
    FILEREDIRECTOR() = default;
    FILEREDIRECTOR(const FILEREDIRECTOR&) = delete;
    FILEREDIRECTOR& operator=(const FILEREDIRECTOR&) = delete;
    virtual ~FILEREDIRECTOR() = default;

    // CreateFileA with a non-inheritable handle and FILE_ATTRIBUTE_NORMAL.
    virtual HANDLE OpenHandle(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation) = 0;
    virtual BOOL CloseFileHandle(HANDLE file) = 0;
    virtual BOOL ReadBytes(HANDLE file, void* buffer, DWORD count, DWORD* done) = 0;
    virtual BOOL WriteBytes(HANDLE file, const void* buffer, DWORD count, DWORD* done) = 0;
    // SetFilePointer by a 64-bit distance; false when it fails or the new
    // position does not fit in 32 bits.
    virtual bool MovePointer(HANDLE file, LONGLONG distance, DWORD method, DWORD& position) = 0;
    // GetFileSize; false when it fails or the size does not fit in 32 bits.
    virtual bool SizeOf(HANDLE file, DWORD& size) = 0;
    virtual BOOL SetEnd(HANDLE file) = 0;
    // The last-write time in UTC.
    virtual BOOL GetLastWriteTime(HANDLE file, FILETIME* time) = 0;
    virtual BOOL SetLastWriteTime(HANDLE file, const FILETIME* time) = 0;
    // The directory entry of a closed file (hidden and system files too).
    virtual bool FindEntry(LPCSTR name, WIN32_FIND_DATAA& entry) = 0;
    virtual DWORD GetAttributes(LPCSTR name) = 0;
    virtual BOOL SetAttributes(LPCSTR name, DWORD attributes) = 0;
    virtual BOOL DeleteName(LPCSTR name) = 0;
    virtual bool Exists(LPCSTR name) = 0;
    // The message for a failed open: 505 for writing, else 507 when the file
    // exists and 515 when it does not.
    virtual UINT OpenFailureId(LPCSTR name, bool forWriting);
    // A value a file passes on (IWSFILE::PassToRedirector); ignored by default.
    virtual void Notify(DWORD /*value*/) {}
    // The provider's own code of its last failure (11501-11510), 0 for none.
    virtual DWORD GetErrorCode() { return 0; }
};

// The system's calls, through the impersonation wrappers (file times by the
// plain calls, which have no wrapper).
class SYSTEMFILES : public FILEREDIRECTOR {
public:
    HANDLE OpenHandle(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation) override;
    BOOL CloseFileHandle(HANDLE file) override;
    BOOL ReadBytes(HANDLE file, void* buffer, DWORD count, DWORD* done) override;
    BOOL WriteBytes(HANDLE file, const void* buffer, DWORD count, DWORD* done) override;
    bool MovePointer(HANDLE file, LONGLONG distance, DWORD method, DWORD& position) override;
    bool SizeOf(HANDLE file, DWORD& size) override;
    BOOL SetEnd(HANDLE file) override;
    BOOL GetLastWriteTime(HANDLE file, FILETIME* time) override;
    BOOL SetLastWriteTime(HANDLE file, const FILETIME* time) override;
    bool FindEntry(LPCSTR name, WIN32_FIND_DATAA& entry) override;
    DWORD GetAttributes(LPCSTR name) override;
    BOOL SetAttributes(LPCSTR name, DWORD attributes) override;
    BOOL DeleteName(LPCSTR name) override;
    bool Exists(LPCSTR name) override;
};

// Gives the redirector for a file name: a new object the file owns, or null
// for the system's calls. The application installs it; none is installed
// until then.
typedef FILEREDIRECTOR* (*FILEREDIRECTORHOOK)(LPCSTR name);
// Installs hook (null: every file uses the system's calls); returns the
// previous one. Files made before keep the redirector they were given.
FILEREDIRECTORHOOK SetFileRedirectorHook(FILEREDIRECTORHOOK hook);

// Every operation that can fail returns false and shows its message (string
// table, file name as %s) by the call's report mode, at most once per object.
// Reading, seeking and writing open the file on demand.
class IWSFILE : public DATASOURCE {
public:
    static const DWORD BUFFER_SIZE = 8192;

    // A closed file of name, or one over handle, which the caller keeps owning
    // (never closed by this object).
    IWSFILE(LPCSTR name, bool writable, REPORTMODE defaultReport = REPORT_SHOW,
            HANDLE handle = INVALID_HANDLE_VALUE);
    IWSFILE(const IWSFILE&) = delete;
    IWSFILE& operator=(const IWSFILE&) = delete;
    // Closes the file silently.
    ~IWSFILE() override;

    // Takes a new name and asks for its redirector; meant for a closed file.
    void SetName(LPCSTR name);
    // Closes the file, then owns handle, an open handle of this file, from its
    // position. False, handle left with the caller, when the close fails.
    bool AttachHandle(HANDLE handle);
    // Drops the redirector: the system's calls serve the file from here on.
    void ForgetRedirector();
    // Hands value to the redirector's Notify when there is one.
    void PassToRedirector(DWORD value);
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE; }
    // True when the application gave a redirector for the name.
    bool HasRedirector() const { return m_redirector != nullptr; }
    // The redirector's GetErrorCode; 0 without one.
    DWORD GetRedirectorError() const { return m_redirector ? m_redirector->GetErrorCode() : 0; }
    // Set once a write came up short.
    bool IsDiskFull() const { return m_diskFull; }

    // Opens for reading, or for reading and writing when forWriting or the
    // object is writable (no sharing then). True when already open.
    bool Open(HWND owner, bool forWriting, REPORTMODE report) override;
    bool OpenForRead(HWND owner, REPORTMODE report);
    // Also fails (532) when the file is open, but only for reading.
    bool OpenForWrite(HWND owner, REPORTMODE report);
    // Closes an owned handle (535 when that fails; the object is unchanged
    // then) and forgets a borrowed one.
    bool Close(HWND owner, REPORTMODE report);
    // True when open or the file exists, else 515.
    bool CheckExists(HWND owner, REPORTMODE report);
    // Creates or empties the file, open for reading and writing. With retry, a
    // failure clears the read-only, hidden and system attributes and tries
    // once more. 506 on failure.
    bool Create(HWND owner, REPORTMODE report, bool retry);
    // Closes and deletes the file; retry as Create. 517 on failure.
    bool Delete(HWND owner, REPORTMODE report, bool retry);

    // The bytes delivered, up to count; fewer only at the end of the file or
    // when a read fails. Reports nothing.
    DWORD ReadBuffered(void* buffer, DWORD count);
    // Sets the end of the file at size (505 when that fails).
    bool SetSize(HWND owner, DWORD size, REPORTMODE report);
    // Sets the end of the file at the position (505 when that fails).
    bool SetEndHere(HWND owner, REPORTMODE report);

    // value is left alone on failure (538).
    bool GetAttributes(HWND owner, DWORD& value, REPORTMODE report);
    bool SetAttributes(HWND owner, DWORD value, REPORTMODE report);   // 539
    // Sets or clears the bits of mask; writes only when that changes them.
    bool ChangeAttributes(HWND owner, DWORD mask, bool set, REPORTMODE report);
    // Clears read-only, hidden and system.
    bool ClearAttributes(HWND owner, REPORTMODE report);
    // The last-write time as local time: of the open handle (538), else of the
    // directory entry (515 when there is none). time is left alone on failure.
    bool GetTime(HWND owner, FILETIME& time, REPORTMODE report);
    // GetTime and the size in bytes, of the open handle (538) or else of the
    // directory entry (515 when there is none). Outputs left alone on failure.
    bool GetTimeAndSize(HWND owner, FILETIME& time, DWORD& size, REPORTMODE report);
    // Sets the last-write time from local time; false (539) when it cannot be
    // converted or set.
    bool SetTime(HWND owner, const FILETIME& time, REPORTMODE report);

    // Copies this file, from its start and at most limit bytes, to target,
    // which is written under a temporary name in its folder and replaced only
    // when the copy is complete (ReplaceKeepingFile), with this file's
    // last-write time. The read-only, hidden and system attributes of the
    // target are cleared. Without overwrite an existing target fails the copy
    // silently; a copy onto this file itself fails (506 on the target). A
    // failure leaves an existing target as it was, except that a time that
    // cannot be copied only makes the result false. The target is closed
    // afterwards. parent (may be null) shows progress and can stop the copy.
    bool CopyToFile(HWND owner, IWSFILE& target, BASEYIELDER* parent, bool overwrite, DWORD limit);
    // CopyToFile to a writable file of targetName with this file's default
    // report mode.
    bool CopyToName(HWND owner, LPCSTR targetName, BASEYIELDER* parent, bool overwrite, DWORD limit);

    // DATASOURCE. A file gives no write buffer. GetSize is found once for an
    // open file and kept up to date by writes; for a closed file it is the
    // directory entry's size; 0 when it cannot be found.
    DWORD GetPosition() const override;
    const BYTE* GetBuffered(DWORD& count) override;
    BYTE* GetWriteBuffer(DWORD) override { return nullptr; }
    STR GetName() const override { return m_name; }
    // All count bytes or 534.
    bool Read(HWND owner, void* buffer, DWORD count, REPORTMODE report) override;
    // 534 when the target is negative or cannot be reached.
    bool Seek(HWND owner, LONG offset, int origin, REPORTMODE report) override;
    bool SeekTo(HWND owner, DWORD position, REPORTMODE report) override;
    DWORD GetSize() const override;
    // All count bytes; a short write reports 544 and sets the disk-full flag.
    bool Write(HWND owner, const void* buffer, DWORD count, REPORTMODE report) override;

private:
    static const DWORD SIZE_NOT_FOUND = 0xFFFFFFFF;

    FILEREDIRECTOR& Files() const;
    bool OpenHandle(DWORD access, DWORD shareMode, DWORD creation, bool retry);
    void ResetBuffer() { m_readIndex = m_fillCount = 0; }
    DWORD Unread() const { return m_fillCount - m_readIndex; }
    DWORD ReadHandle(void* buffer, DWORD count);
    DWORD WriteHandle(const void* buffer, DWORD count);
    bool FillBuffer();
    DWORD TakeFromBuffer(BYTE* buffer, DWORD count);
    bool MoveInsideBuffer(DWORD position);
    bool MoveHandle(LONGLONG distance, DWORD method);
    bool DropBuffer();
    bool CopyToTemporary(HWND owner, IWSFILE& sink, BASEYIELDER* parent, DWORD limit, bool& timeCopied);
    bool ReplaceTarget(HWND owner, IWSFILE& target, const STR& temporary);

    STR m_name;
    std::unique_ptr<FILEREDIRECTOR> m_redirector;
    HANDLE m_handle;
    bool m_ownsHandle;
    std::unique_ptr<BYTE[]> m_buffer;
    DWORD m_readIndex = 0;
    DWORD m_fillCount = 0;
    DWORD m_handlePosition = 0;
    // Found on the first GetSize of an open file.
    mutable DWORD m_knownSize = SIZE_NOT_FOUND;
    bool m_diskFull = false;
};

// An owning array of files, grow step 32.
class IWSFILES : public IARRAY<IWSFILE> {
public:
    IWSFILES() : IARRAY<IWSFILE>(32) {}
};

class IWSFILEITER : public IARRAYITER<IWSFILE> {
public:
    explicit IWSFILEITER(const IWSFILES& files) : IARRAYITER<IWSFILE>(files) {}
};

// Copies the file source to target as IWSFILE::CopyToName does, the files
// reporting by report.
bool CopyFileByName(HWND owner, LPCSTR source, LPCSTR target, bool overwrite, BASEYIELDER* parent,
                    REPORTMODE report);

// A new empty file with a unique name in the folder of target, which can
// replace target by a rename; false when none can be made.
bool MakeTemporaryBeside(LPCSTR target, STR& temporary);

// Puts the complete file temporary in place of target: an existing target
// is replaced keeping its attributes, access list and identity
// (ReplaceFileA); a target that does not exist is made by renaming. False,
// with target as it was and temporary left for the caller, on failure (a
// read-only target is not replaced).
bool ReplaceKeepingFile(LPCSTR temporary, LPCSTR target);

// Writes size bytes to a new file beside path, which replaces path (through
// ReplaceKeepingFile) only when complete: on any failure path stays as it
// was and one message names it and the cause (545 read-only, 546 access
// denied, 544 disk full, else 506 or 505), as report says. A read-only path
// is not written at all. True when path holds the new bytes.
bool SaveFileReplacing(HWND owner, LPCSTR path, const void* data, DWORD size, REPORTMODE report);

#endif
