/*
 * Turns the registry and whole folder trees into a set of text entries, so that comparing two
 * states of the machine is a difference of two sets. The registry comes from an export by regedit,
 * which is parsed line by line; files come from a recursive walk that notes size and hash. Each
 * entry carries its full key or path, so it means the same wherever it stands. A changed value or
 * file therefore appears as one entry gone and another added.
 */
#include "tests/support/prefixsnapshot.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Keys Wine itself writes as it starts programs and services: their values
// change from run to run whatever a test does.
const char* const WINE_CHANGING_KEYS[] = {
    "HKEY_LOCAL_MACHINE\\Hardware",
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\DeviceClasses",
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Enum",
    "HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Services\\Tcpip",
    "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Perflib",
    "HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\Perflib",
    "HKEY_USERS\\S-1-5-21-0-0-0-1000\\Software\\Wine\\Temporary System Parameters",
    "HKEY_USERS\\S-1-5-21-0-0-0-1000\\Volatile Environment",
};

// Folders below the drive that hold only Wine's own binaries.
const char* const WINE_BINARY_FOLDERS[] = {"syswow64", "system32", "winsxs"};

// Matches a listed key and everything below it, without case. The character after the match must
// be a backslash or the end: "...\Enum\Root" is left out by "...\Enum", but "...\Enumerated" is
// not.
bool IsWineChangingKey(const std::string& key)
{
    for (const char* changing : WINE_CHANGING_KEYS) {
        size_t length = strlen(changing);
        if (key.size() >= length && _strnicmp(key.c_str(), changing, length) == 0 &&
            (key.size() == length || key[length] == '\\'))
            return true;
    }
    return false;
}

std::string Narrow(const std::wstring& text)
{
    // The first call only measures. The length is passed explicitly, so no terminating zero is
    // counted; for an empty text both calls give 0 and the result is empty.
    int length = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr,
                                     0, nullptr, nullptr);
    std::string narrow(length, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), &narrow[0], length,
                        nullptr, nullptr);
    return narrow;
}

// The file's bytes, empty when it cannot be read.
std::string ReadWholeFile(const std::string& path)
{
    std::string bytes;
    FILE* file = fopen(path.c_str(), "rb");
    if (!file)
        return bytes;
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    fclose(file);
    return bytes;
}

// FNV-1a over the file's bytes, as 16 hex digits; "unreadable" when it
// cannot be opened.
std::string HashOfFile(const std::string& path)
{
    // Sharing for writing lets files be read that another process holds open for writing.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "unreadable";
    unsigned long long hash = 14695981039346656037ULL;
    // Static, so that 64 KB do not lie on the stack below the recursion of AddTree; two threads
    // must not hash at the same time.
    static BYTE buffer[1 << 16];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {
        // FNV-1a takes the exclusive or first and multiplies after; the product is meant to wrap
        // at 64 bits.
        for (DWORD i = 0; i < got; ++i)
            hash = (hash ^ buffer[i]) * 1099511628211ULL;
    }
    CloseHandle(file);
    char text[20];
    snprintf(text, sizeof text, "%016llx", hash);
    return text;
}

// Runs the command line and waits for it; its exit code, or -1 when it
// could not be started.
int RunAndWait(std::string commandLine)
{
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

}  // namespace

std::vector<std::string> PREFIXSNAPSHOT::DefaultFolders()
{
    // No backslash at the end, since AddTree appends "\*" and "\name" itself.
    return {"C:"};
}

PREFIXSNAPSHOT PREFIXSNAPSHOT::Take(const std::vector<std::string>& folders)
{
    PREFIXSNAPSHOT snapshot;
    snapshot.AddRegistry();
    for (const std::string& folder : folders)
        snapshot.AddTree(folder, true);
    return snapshot;
}

PREFIXSNAPSHOT PREFIXSNAPSHOT::TakeRegistry()
{
    PREFIXSNAPSHOT snapshot;
    snapshot.AddRegistry();
    return snapshot;
}

PREFIXSNAPSHOT PREFIXSNAPSHOT::TakeFiles(const std::vector<std::string>& folders)
{
    PREFIXSNAPSHOT snapshot;
    for (const std::string& folder : folders)
        snapshot.AddTree(folder, true);
    return snapshot;
}

// regedit's export: UTF-16 text, "[KEY]" lines each followed by its value
// lines ("name"=data, a line ending in "\" going on in the next) up to a
// blank line.
void PREFIXSNAPSHOT::AddRegistry()
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    std::string path = std::string(folder) + "prefix-snapshot.reg";
    // Removes a leftover of an earlier run, so that a failed export cannot be mistaken for a fresh
    // one.
    DeleteFileA(path.c_str());
    int code = RunAndWait("regedit.exe /E \"" + path + "\"");
    std::string bytes = ReadWholeFile(path);
    DeleteFileA(path.c_str());
    // A failed export leaves this one entry, which stands out against a snapshot whose export
    // worked.
    if (code != 0 || bytes.size() < 2) {
        m_entries.insert("reg export failed");
        return;
    }
    // wchar_t has two bytes on Windows, so the bytes are UTF-16 units as they stand; the byte
    // order mark is dropped next, or it would stick to the first line.
    std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    if (!text.empty() && text[0] == 0xFEFF)
        text.erase(0, 1);

    std::string key;
    // True until the first key line, so the header of the export makes no entry.
    bool skipped = true;
    std::wstring pending;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        if (end == std::wstring::npos)
            end = text.size();
        std::wstring line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (!pending.empty() || (!line.empty() && line.back() == L'\\' && line[0] != L'[')) {
            // A value line goes on in the next line.
            size_t first = pending.empty() ? 0 : line.find_first_not_of(L' ');
            pending += line.substr(first == std::wstring::npos ? line.size() : first);
            if (!pending.empty() && pending.back() == L'\\') {
                pending.pop_back();
                continue;
            }
            line.swap(pending);
            pending.clear();
        }
        if (line.empty())
            continue;
        if (line[0] == L'[' && line.back() == L']') {
            key = Narrow(line.substr(1, line.size() - 2));
            // The decision holds for all value lines up to the next key line.
            skipped = IsWineChangingKey(key);
            if (!skipped)
                m_entries.insert("reg " + key);
            continue;
        }
        // The key is repeated in front of the value because the same value name may occur under
        // many keys.
        if (!skipped && !key.empty())
            m_entries.insert("reg " + key + " | " + Narrow(line));
    }
}

void PREFIXSNAPSHOT::AddTree(const std::string& folder, bool hashes)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA((folder + "\\*").c_str(), &found);
    // A folder that is missing or cannot be listed adds nothing; the starting folder gets no entry
    // of its own either.
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::string name = found.cFileName;
        if (name == "." || name == "..")
            continue;
        std::string path = folder + "\\" + name;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            m_entries.insert("dir " + path);
            bool wineBinaries = false;
            // The names count only directly below C:\windows; a folder called system32 elsewhere
            // is hashed as usual. Once hashes is false it stays false for all levels below.
            for (const char* binaries : WINE_BINARY_FOLDERS)
                wineBinaries = wineBinaries || _stricmp(name.c_str(), binaries) == 0;
            // Wine's binaries are listed with their sizes, not read.
            AddTree(path, hashes && !(wineBinaries && _stricmp(folder.c_str(), "C:\\windows") == 0));
            continue;
        }
        unsigned long long size =
            (static_cast<unsigned long long>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
        // With "-" in place of the hash, a change that keeps the file's size does not show.
        m_entries.insert("file " + path + " " + std::to_string(size) + " " +
                         (hashes ? HashOfFile(path) : std::string("-")));
    } while (FindNextFileA(find, &found));
    FindClose(find);
}

std::string PREFIXSNAPSHOT::DifferenceFrom(const PREFIXSNAPSHOT& earlier) const
{
    std::vector<std::string> lines;
    for (const std::string& entry : m_entries)
        if (!earlier.m_entries.count(entry))
            lines.push_back("+ " + entry);
    for (const std::string& entry : earlier.m_entries)
        if (!m_entries.count(entry))
            lines.push_back("- " + entry);
    // Sorts by the text behind the sign and blank, which brings the two entries of a changed file
    // together: "- file C:\a.txt 4 ..." comes right before "+ file C:\a.txt 5 ...". Equal
    // snapshots give an empty text.
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) {
        return a.compare(2, std::string::npos, b, 2, std::string::npos) < 0;
    });
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}
