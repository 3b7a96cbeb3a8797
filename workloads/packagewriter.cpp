/*
 * Builds packages from plain names, sizes and texts: WritePackageFile opens a new package, lets
 * the callback fill it and then writes it, while the other functions each add one entry to a tree
 * the caller passes.
 */
#include "workloads/packagewriter.h"

#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"

#include <memory>

bool WritePackageFile(const std::string& path, const std::function<void(IWFILE&)>& fill)
{
    int result = 0;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(nullptr, path.c_str(), IWMODE_CREATE, REPORT_SHOW, result, nullptr, false, IWKIND_PACKAGE));
    if (!file)
        return false;
    fill(*file);
    // Reached only when fill returns normally; if it throws, this write is skipped and the file
    // object is still destroyed.
    return file->WriteFile(nullptr, nullptr);
}

void AddFileRecord(CMPREC& top, const std::string& folder, const std::string& name, DWORD size, const VERSION& version,
                   const FILETIME& time)
{
    CMPREC* record =
        top.EnsureFolderPath(folder.c_str(), false)
            ->AddChild(new CMPREC(name.c_str(), nullptr, -1, size, CMPREC_FILE, FILE_ATTRIBUTE_ARCHIVE, &time), false);
    // The version is not among the constructor's arguments, so it is set on the record AddChild
    // returns.
    record->version = version;
}

void AddDeletedFileRecord(CMPREC& top, const std::string& folder, const std::string& name, const FILETIME& time)
{
    top.EnsureFolderPath(folder.c_str(), true)
        ->AddChild(
            new CMPREC(name.c_str(), nullptr, -1, 0, CMPREC_FILE | CMPREC_DELETED, FILE_ATTRIBUTE_ARCHIVE, &time),
            false);
}

void AddTextValue(REGHIERKEY& tree, const std::string& key, const std::string& name, const std::string& data)
{
    // The size counts the terminating zero: "abc" is passed as 4 bytes, an empty text as 1.
    tree.FindKeyByPath(key.c_str(), true)
        ->AddValueData(name.c_str(), REG_SZ, DWORD(data.size() + 1), reinterpret_cast<const BYTE*>(data.c_str()));
}
