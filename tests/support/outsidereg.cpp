/*
 * Runs a command through cmd.exe with its output sent to a temporary file, and reads that file
 * once the process has ended. The registry query passes the text of reg.exe through Lines and
 * sorts it into a map, remembering the last key line because value lines do not name their key. A
 * command that prints nothing gives an empty text and so an empty map.
 */
#include "tests/support/outsidereg.h"

#include <windows.h>

#include <vector>

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // The "<=" also yields the piece after the last line break: "a\n" gives "a" and an empty line,
    // which the registry query skips.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

} // namespace

std::string RunOutsideCommand(const std::string& commandLine)
{
    char folder[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    char path[MAX_PATH];
    // With 0 as its number the call creates the file as well as naming it, so it is there to open
    // and delete even if the command never starts.
    if (!GetTempFileNameA(folder, "out", 0, path))
        return "";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    std::string line = "cmd.exe /c " + commandLine + " > \"" + path + "\"";
    if (CreateProcessA(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                       &process)) {
        // The output is complete only when cmd.exe has ended, so the file must not be read before
        // this.
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    std::string text;
    HANDLE input = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(input, buffer, sizeof buffer, &got, nullptr) && got > 0)
        text.append(buffer, got);
    CloseHandle(input);
    DeleteFileA(path);
    return text;
}

// reg.exe lists a key as its full path on a line of its own, then each
// value as four blanks, the name, four blanks, the type, four blanks and
// the data.
std::map<std::string, std::string> QueryRegistryFromOutside(const std::string& key)
{
    std::map<std::string, std::string> entries;
    const std::string text = RunOutsideCommand("reg.exe query \"" + key + "\" /s");
    std::string current;
    bool inside = false;
    for (const std::string& line : Lines(text)) {
        if (line.empty())
            continue;
        if (line.compare(0, 4, "    ") != 0) {
            // A key: its path below the queried key, matched without case.
            inside = line.size() >= key.size() && _strnicmp(line.c_str(), key.c_str(), key.size()) == 0;
            std::string rest = inside ? line.substr(key.size()) : "";
            if (!rest.empty() && rest[0] == '\\')
                rest.erase(0, 1);
            current = rest;
            if (inside)
                entries[current] = "key";
            continue;
        }
        if (!inside)
            continue;
        // The search starts behind the indent. "    Path    REG_SZ    C:\App" gives the name
        // "Path", the type "REG_SZ" and the data "C:\App", stored under the queried key itself as
        // "|Path" -> "REG_SZ C:\App".
        const size_t nameEnd = line.find("    ", 4);
        if (nameEnd == std::string::npos)
            continue;
        const std::string name = line.substr(4, nameEnd - 4);
        std::string rest = line.substr(nameEnd + 4);
        const size_t typeEnd = rest.find("    ");
        const std::string type = rest.substr(0, typeEnd);
        // Without four blanks after the type, the whole rest is the type and the data is empty.
        const std::string data = typeEnd == std::string::npos ? "" : rest.substr(typeEnd + 4);
        entries[current + "|" + name] = type + " " + data;
    }
    return entries;
}

std::string RegistryText(const std::map<std::string, std::string>& entries)
{
    std::string text;
    for (const auto& entry : entries)
        text += entry.first + " = " + entry.second + "\n";
    return text;
}
