#include "checker/configfile.h"

#include "checker/resids.h"
#include "foundation/iwsfile.h"
#include "foundation/msgbox.h"
#include "foundation/version.h"

#include <cstring>
#include <vector>

const char CONFIG_FILE_EXTENSION[] = "cxc";

namespace {

// The tags with their terminators: a stored tag matches when these bytes lead it.
const char HEADER_TAG[] = "CXC_HDR";
const char FILE_TAG[] = "CXC_FILE";

// The running program's file version; both words 0 without a version resource.
void GetProgramVersion(DWORD& ms, DWORD& ls)
{
    ms = ls = 0;
    char path[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
    VERSION version;
    if (length == 0 || length >= MAX_PATH || !version.ReadFromFile(path) || !version.IsSet())
        return;
    ms = version.GetMS();
    ls = version.GetLS();
}

bool StoreFile(const CXFILE& file, CXCFILE& record)
{
    const int length = file.GetPath().GetLength();
    if (length >= static_cast<int>(sizeof record.path))
        return false;
    memcpy(record.path, static_cast<LPCSTR>(file.GetPath()), static_cast<size_t>(length));
    record.toCheck = file.IsPreviouslyChecked() ? 0 : 1;
    return true;
}

// The whole file's bytes; false when a path cannot be stored.
bool BuildConfigBytes(const HISARRAY<CXFILE>& files, std::vector<BYTE>& bytes)
{
    CXCHDR header;
    header.count = static_cast<DWORD>(files.size());
    GetProgramVersion(header.versionMS, header.versionLS);
    bytes.assign(reinterpret_cast<const BYTE*>(&header), reinterpret_cast<const BYTE*>(&header + 1));
    for (CXFILEITER it(files); it.More(); it.Next()) {
        CXCFILE record;
        if (!StoreFile(*it.Current(), record))
            return false;
        bytes.insert(bytes.end(), reinterpret_cast<const BYTE*>(&record), reinterpret_cast<const BYTE*>(&record + 1));
    }
    return true;
}

bool RefuseConfigFile(HWND owner, LPCSTR path, CXFILES& files)
{
    files.RemoveAll();
    return WarningBoxRes(owner, IDS_CONFIG_READ_ERROR, path);
}

// Reads count records into files; false on a short read, a wrong tag or a
// path without terminator.
bool ReadFileRecords(IWSFILE& file, DWORD count, CXFILES& files)
{
    for (DWORD i = 0; i < count; ++i) {
        CXCFILE record;
        if (!file.Read(nullptr, &record, sizeof record, REPORT_SILENT))
            return false;
        if (memcmp(record.tag, FILE_TAG, sizeof FILE_TAG) != 0 || !memchr(record.path, 0, sizeof record.path))
            return false;
        CXFILE* added = files.AddPath(record.path);
        if (added)
            added->SetPreviouslyChecked(record.toCheck == 0);
    }
    return true;
}

}  // namespace

CXCHDR::CXCHDR()
{
    memset(this, 0, sizeof *this);
    length = sizeof *this;
    memcpy(tag, HEADER_TAG, sizeof HEADER_TAG);
}

CXCFILE::CXCFILE()
{
    memset(this, 0, sizeof *this);
    length = sizeof *this;
    memcpy(tag, FILE_TAG, sizeof FILE_TAG);
}

bool WriteConfigFile(HWND owner, LPCSTR path, const HISARRAY<CXFILE>& files)
{
    std::vector<BYTE> bytes;
    if (!BuildConfigBytes(files, bytes))
        return WarningBoxRes(owner, IDS_CONFIG_WRITE_ERROR, path);
    // One box when saving fails, the one that says why.
    return SaveFileReplacing(owner, path, bytes.data(), static_cast<DWORD>(bytes.size()), REPORT_SHOW);
}

bool ReadConfigFile(HWND owner, LPCSTR path, CXFILES& files)
{
    files.RemoveAll();
    IWSFILE file(path, false, REPORT_SILENT);
    if (!file.OpenForRead(owner, REPORT_SILENT))
        return RefuseConfigFile(owner, path, files);
    const DWORD size = file.GetSize();
    CXCHDR header;
    if (size < sizeof header || !file.Read(owner, &header, sizeof header, REPORT_SILENT) ||
        memcmp(header.tag, HEADER_TAG, sizeof HEADER_TAG) != 0)
        return RefuseConfigFile(owner, path, files);
    // The count is checked against the bytes there before any record is read.
    if (header.count > (size - sizeof header) / sizeof(CXCFILE) || !ReadFileRecords(file, header.count, files))
        return RefuseConfigFile(owner, path, files);
    return true;
}
