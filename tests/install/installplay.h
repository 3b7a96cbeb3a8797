// An install played the way the install engine records it into its unapply
// file (files created, written over and deleted, folders made and removed,
// registry values set), so that the uninstall's tests can reverse it.
#ifndef TESTS_INSTALL_INSTALLPLAY_H
#define TESTS_INSTALL_INSTALLPLAY_H

#include "install/uninstall.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/regapply.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/rollbackrecs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

inline void WriteDiskFile(const std::string& path, const std::string& bytes)
{
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

inline std::string ReadDiskFile(const std::string& path)
{
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return "<missing>";
    std::string bytes;
    char buffer[4096];
    for (size_t got; (got = fread(buffer, 1, sizeof buffer, file)) > 0;)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

inline bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Deletes folder with everything in it, read-only entries too.
inline void RemoveDiskTree(const std::string& folder)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveDiskTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(find, &found));
        FindClose(find);
    }
    RemoveDirectoryA(folder.c_str());
}
// An install as the engine records it into its unapply file.
class INSTALLPLAY : public REGROLLBACKTREES {
public:
    // The unapply file is made at path, and deleted with this object unless
    // Keep was called.
    explicit INSTALLPLAY(const std::string& path) : m_path(path)
    {
        DeleteFileA(m_path.c_str());
        int result = 0;
        m_file.reset(OpenIWFile(nullptr, m_path.c_str(), IWMODE_CREATE, REPORT_SILENT, result, nullptr, true,
                                IWKIND_PACKAGE));
        EXPECT_TRUE(m_file && m_file->WriteAndCopyRebootSettings(nullptr, nullptr, nullptr));
    }
    ~INSTALLPLAY() override
    {
        if (m_file)
            m_file->Close(nullptr, REPORT_SILENT);
        if (!m_kept)
            DeleteFileA(m_path.c_str());
    }

    IWFILE& File() { return *m_file; }

    // Created: written, then recorded with the time and size it has.
    void MakeFile(const std::string& path, const std::string& bytes)
    {
        WriteDiskFile(path, bytes);
        EXPECT_TRUE(RecordRollbackEntry(nullptr, m_file.get(), nullptr, path.c_str(), false, nullptr)) << path;
    }
    void MakeFolder(const std::string& path)
    {
        EXPECT_TRUE(CreateDirectoryA(path.c_str(), nullptr)) << path;
        EXPECT_TRUE(RecordRollbackEntry(nullptr, m_file.get(), nullptr, path.c_str(), false, nullptr)) << path;
    }
    // Written over: the previous copy kept first, the installed copy's time
    // and size taken after.
    void OverwriteFile(const std::string& path, const std::string& bytes)
    {
        CMPREC* record = nullptr;
        ASSERT_TRUE(m_file->FindOrAddRollbackRecord(nullptr, path.c_str(), UNDO_REPLACED, true, false, record,
                                                    nullptr, true));
        WriteDiskFile(path, bytes);
        EXPECT_TRUE(RefreshRollbackRecord(m_file.get(), *record, path.c_str()));
    }
    // Deleted: kept with its data (a folder without), then deleted.
    void RemoveFile(const std::string& path)
    {
        CMPREC* record = nullptr;
        ASSERT_TRUE(RecordRollbackFile(nullptr, m_file.get(), path.c_str(), false, record, nullptr));
        EXPECT_TRUE(DeleteFileA(path.c_str()) || RemoveDirectoryA(path.c_str())) << path;
    }
    // A folder deleted with the one file in it: the folder kept first, so
    // that its record has the folder's own attributes.
    void RemoveFolder(const std::string& folder, const std::string& inner)
    {
        CMPREC* record = nullptr;
        ASSERT_TRUE(RecordRollbackFile(nullptr, m_file.get(), folder.c_str(), false, record, nullptr));
        RemoveFile(inner);
        EXPECT_TRUE(RemoveDirectoryA(folder.c_str())) << folder;
    }
    // A value of HKEY_CURRENT_USER\\key.
    void SetValue(const char* key, const char* name, DWORD type, const std::string& data)
    {
        REGHIERKEY diff;
        diff.FindKeyByPath(key, true)
            ->AddValueData(name, type, DWORD(data.size()), reinterpret_cast<const BYTE*>(data.data()));
        REGAPPLYRUN run;
        run.rootBit = 2;
        run.rollback = this;
        EXPECT_TRUE(diff.Apply(run));
    }
    REGHIERKEY* GetRollbackTree(DWORD rootBit) override
    {
        return m_file->GetRollbackRegistryTree(RegistryBitToRootType(rootBit));
    }

    // Saved and opened again read-only, as an uninstall finds it.
    IWFILE& Reopen()
    {
        EXPECT_TRUE(m_file->Save(nullptr, IWSAVE_TRIM, nullptr));
        m_file->Close(nullptr, REPORT_SILENT);
        int result = 0;
        m_file.reset(OpenIWFile(nullptr, m_path.c_str(), IWMODE_READ, REPORT_SILENT, result, nullptr, true,
                                IWKIND_PACKAGE));
        EXPECT_TRUE(m_file != nullptr) << result;
        return *m_file;
    }

    // Saved and closed, left on disk for an uninstall to find.
    void Keep()
    {
        EXPECT_TRUE(m_file->Save(nullptr, IWSAVE_TRIM, nullptr));
        m_file->Close(nullptr, REPORT_SILENT);
        m_file.reset();
        m_kept = true;
    }

private:
    std::string m_path;
    std::unique_ptr<IWFILE> m_file;
    bool m_kept = false;
};

#endif
