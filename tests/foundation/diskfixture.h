// Helpers for tests on the real file system: a fresh folder under the
// temporary path, removed with its files at the end, and plain Win32 access to
// file contents that does not go through the code under test.
#ifndef TESTS_FOUNDATION_DISKFIXTURE_H
#define TESTS_FOUNDATION_DISKFIXTURE_H

#include <windows.h>

#include <string>
#include <vector>

class TEMPFOLDER {
public:
    TEMPFOLDER()
    {
        static int made = 0;
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        m_path = std::string(temp) + "disktest-" + std::to_string(GetCurrentProcessId()) + "-" +
                 std::to_string(++made);
        CreateDirectoryA(m_path.c_str(), nullptr);
    }
    TEMPFOLDER(const TEMPFOLDER&) = delete;
    TEMPFOLDER& operator=(const TEMPFOLDER&) = delete;
    ~TEMPFOLDER()
    {
        for (const std::string& name : Names()) {
            const std::string path = Path(name);
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileA(path.c_str());
        }
        RemoveDirectoryA(m_path.c_str());
    }

    std::string Path(const std::string& name) const { return m_path + "\\" + name; }

    // Writes bytes as the whole file name; returns its path.
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        const std::string path = Path(name);
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        DWORD done = 0;
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr);
        CloseHandle(file);
        return path;
    }

    // The whole file at path; "<missing>" when it cannot be opened.
    static std::string Read(const std::string& path)
    {
        const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return "<missing>";
        std::string bytes(GetFileSize(file, nullptr), '\0');
        DWORD done = 0;
        ReadFile(file, &bytes[0], DWORD(bytes.size()), &done, nullptr);
        CloseHandle(file);
        return bytes;
    }

    // The names of the files in the folder.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        WIN32_FIND_DATAA entry;
        const HANDLE search = FindFirstFileA((m_path + "\\*").c_str(), &entry);
        if (search == INVALID_HANDLE_VALUE)
            return names;
        do {
            if (!(entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
                names.push_back(entry.cFileName);
        } while (FindNextFileA(search, &entry));
        FindClose(search);
        return names;
    }

private:
    std::string m_path;
};

// n bytes that differ from their neighbours and repeat only every 251 bytes,
// so a byte read from the wrong place shows.
inline std::string Pattern(size_t n)
{
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i)
        bytes[i] = char(i % 251);
    return bytes;
}

#endif
