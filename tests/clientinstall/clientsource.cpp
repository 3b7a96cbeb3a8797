/*
 * Builds and clears the on-disk source folder for the install tests from one table, SOURCE_FILES,
 * which drives both ways: MakeClientSource makes each entry and RemoveClientSource deletes it.
 * Binaries are copied from beside the running test program, the rest written as one line of text.
 * The family log stands apart: RemoveClientSource leaves it, so whoever makes it must delete it.
 */
#include "tests/clientinstall/clientsource.h"

#include "foundation/logfile.h"

#include <windows.h>

#include <gtest/gtest.h>

const char CLIENT_SOURCE[] = "C:\\ClientSource";

namespace {

const struct {
    const char* name;
    const char* fixture; // null: a small text file
} SOURCE_FILES[] = {
    {"IWClient.exe", "fixtureservice.exe"},  {"Rules.ini", nullptr},    {"IWShlExt.dll", "IWShlExt.dll"},
    {"QUORVANXL.SYS", "fixtureservice.exe"}, {"IWClient.hlp", nullptr}, {"Marivex.sys", "fixtureservice.exe"},
};

std::string InSource(const char* name) { return std::string(CLIENT_SOURCE) + "\\" + name; }

void WriteText(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << path;
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
}

} // namespace

std::string FixturePath(const char* name)
{
    char path[MAX_PATH];
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path);
    // Keeps the last backslash: in "C:\T\t.exe" it is at index 4, so substr(0, 5) gives "C:\T\"
    // and the name follows directly.
    return folder.substr(0, folder.rfind('\\') + 1) + name;
}

void MakeClientSource()
{
    RemoveClientSource();
    CreateDirectoryA(CLIENT_SOURCE, nullptr);
    for (const auto& file : SOURCE_FILES) {
        if (file.fixture)
            ASSERT_TRUE(CopyFileA(FixturePath(file.fixture).c_str(), InSource(file.name).c_str(), FALSE)) << file.name;
        else
            WriteText(InSource(file.name), std::string("; ") + file.name + "\r\n");
    }
}

void RemoveClientSource()
{
    for (const auto& file : SOURCE_FILES)
        DeleteFileA(InSource(file.name).c_str());
    // Works only on an empty folder, so a file that is not in SOURCE_FILES keeps the folder in
    // place.
    RemoveDirectoryA(CLIENT_SOURCE);
}

std::string MakeFamilyLog()
{
    const std::string path(GetDefaultLogPath());
    WriteText(path, "family log\r\n");
    return path;
}
