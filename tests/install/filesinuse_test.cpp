// Files in use in a throwaway prefix: the "Rename" lines of WININIT.INI as a
// table (Windows 98 presented), a DLL held loaded by a helper process
// replaced on NT and on 9x and the replacement finished by `wineboot -r`,
// deletions now or at the next start, and a file with no numbered name left.
#include "foundation/inifile.h"
#include "foundation/sysfolders.h"
#include "install/filesinuse.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/presentedos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the replace, delete and rename-later functions against real files in one work folder and
// reads back what they left on disk. In most tests a HOLDER child process keeps a file busy during
// the call, then is released so that `wineboot -r` can carry out the queued work. That order
// matters: a file still held at that point could not be replaced or deleted. Queued work is read
// from WININIT.INI when Windows 98 is presented and from the session manager's registry value
// otherwise. The tests share the folder and WININIT.INI, so the fixture clears both.
const char WORK[] = "C:\\InUse";

std::string Path(const std::string& name)
{
    return std::string(WORK) + "\\" + name;
}

// The file system's short name of path; never written into a test.
std::string ShortName(const std::string& path)
{
    // GetShortPathNameA returns 0 for a file that does not exist, and the long path is then used
    // instead, so files are written before their short names are asked for.
    char buffer[MAX_PATH] = "";
    return GetShortPathNameA(path.c_str(), buffer, MAX_PATH) ? buffer : path;
}

std::string ReadAll(const std::string& path)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    // Any failed open gives "<missing>", not just an absent file. Since writing is not shared
    // above, a file that is still open for writing elsewhere gives it too.
    if (file == INVALID_HANDLE_VALUE)
        return "<missing>";
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD done = 0;
    ReadFile(file, &bytes[0], DWORD(bytes.size()), &done, nullptr);
    CloseHandle(file);
    return bytes;
}

void WriteAll(const std::string& path, const std::string& bytes)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD done = 0;
    WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr);
    CloseHandle(file);
}

bool Exists(const std::string& path)
{
    return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    // The helper program and the fixture DLL are looked for beside the test program, so its own
    // path is cut at the last backslash.
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    *strrchr(path, '\\') = '\0';
    return path;
}

// Runs a program of the prefix and waits for it; its exit code.
DWORD RunAndWait(std::string commandLine)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessA takes a writable command line, which is why the string is passed by value and
    // handed over as &commandLine[0].
    if (!CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return DWORD(-1);
    // A failed start and a timeout after two minutes both end as DWORD(-1), so a caller that
    // expects 0 fails in either case.
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, 120000) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// Another process that holds a file in use (a DLL loaded, or any file
// opened without sharing) until Release or its end.
class HOLDER {
public:
    HOLDER(const std::string& path, bool load)
    {
        // Made before the child starts, so the name already exists when the child comes to signal
        // it. Manual reset keeps the signal set until the wait below sees it.
        HANDLE ready = CreateEventA(nullptr, TRUE, FALSE, "IwHoldFileReady");
        std::string commandLine =
            "\"" + ProgramFolder() + "\\hold_file.exe\" " + (load ? "" : "/open ") + "\"" + path + "\"";
        STARTUPINFOA startup = {};
        startup.cb = sizeof startup;
        if (CreateProcessA(nullptr, &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                           &m_process)) {
            // The event comes first, so WAIT_OBJECT_0 means the file is held. The process handle
            // ends the wait early if the helper dies: that gives WAIT_OBJECT_0 + 1 and leaves
            // m_held false, as a timeout does.
            HANDLE waits[] = {ready, m_process.hProcess};
            m_held = WaitForMultipleObjects(2, waits, FALSE, 60000) == WAIT_OBJECT_0;
        }
        CloseHandle(ready);
    }
    // A copy would own the same two handles and close them a second time.
    HOLDER(const HOLDER&) = delete;
    HOLDER& operator=(const HOLDER&) = delete;
    ~HOLDER() { Release(); }

    bool IsHeld() const { return m_held; }
    void Release()
    {
        // Tests call Release themselves and the destructor calls it again. Clearing m_process at
        // the end makes the second call return here.
        if (!m_process.hProcess)
            return;
        TerminateProcess(m_process.hProcess, 0);
        // TerminateProcess returns before the process is gone. Without this wait the file could
        // still be in use when the test goes on.
        WaitForSingleObject(m_process.hProcess, 30000);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
        m_process = {};
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_held = false;
};

std::string WininitPath()
{
    return std::string(GetWindowsFolder()) + "\\WININIT.INI";
}

// The "Rename" section's lines, "key=value" each.
std::vector<std::string> RenameLines()
{
    std::vector<std::string> lines;
    INIFILE wininit;
    // An absent file, an unreadable one and one without the section all give an empty list.
    if (!wininit.ReadFile(nullptr, WininitPath().c_str(), REPORT_SILENT))
        return lines;
    const SECTION* section = wininit.FindSection("Rename", false);
    if (!section)
        return lines;
    for (LINEIT it(section->GetLines()); it.More(); it.Next())
        lines.push_back(std::string(it.Line()->GetText()));
    return lines;
}

std::string PendingRenames()
{
    HKEY key = nullptr;
    std::string joined;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "System\\CurrentControlSet\\Control\\Session Manager", 0, KEY_READ, &key))
        return joined;
    std::vector<char> data(65536);
    DWORD size = DWORD(data.size());
    if (RegQueryValueExA(key, "PendingFileRenameOperations", nullptr, nullptr, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS) {
        // Walks a list of null-terminated strings, stepping by length plus terminator, and stops
        // at an empty string or at the end of the data. For example "ab\0cd\0\0" becomes "ab|cd|".
        for (const char* text = data.data(); text < data.data() + size && *text; text += strlen(text) + 1)
            joined += std::string(text) + "|";
    }
    RegCloseKey(key);
    return joined;
}

class FilesInUseTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryA(WORK, nullptr);
        // Lines left by an earlier run would otherwise show up in RenameLines.
        DeleteFileA(WininitPath().c_str());
    }
    void TearDown() override
    {
        WIN32_FIND_DATAA entry;
        const HANDLE find = FindFirstFileA(Path("*").c_str(), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                // DeleteFileA refuses a read-only file, so the attributes are reset first. For the
                // "." and ".." entries the deletion simply fails.
                SetFileAttributesA(Path(entry.cFileName).c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(Path(entry.cFileName).c_str());
            } while (FindNextFileA(find, &entry));
            FindClose(find);
        }
        // Works only on an empty folder, so it comes after the files are deleted and the search
        // handle is closed.
        RemoveDirectoryA(WORK);
        DeleteFileA(WininitPath().c_str());
    }

    // The fixture DLL copied to name under the work folder.
    static std::string CopyFixtureDll(const std::string& name)
    {
        const std::string path = Path(name);
        CopyFileA((ProgramFolder() + "\\inuse_fixture.dll").c_str(), path.c_str(), FALSE);
        return path;
    }
};

TEST_F(FilesInUseTest, TheRenameSectionOfWininitOnWindows9x)
{
    PRESENTEDOS os;
    os.PresentWindows98();
    const std::string a = Path("Long Name A.dll");
    const std::string b = Path("Long Name B.dll");
    const std::string c = Path("c.dll");
    // The files must exist before the expected lines are built, or ShortName would fall back to
    // the long paths.
    for (const std::string& path : {a, b, c})
        WriteAll(path, "x");
    const std::string nulA = "NUL=" + ShortName(a);
    const std::string nulB = "NUL=" + ShortName(b);
    const std::string cFromA = ShortName(c) + "=" + ShortName(a);
    // The steps build on each other: each list is the whole section after that step and those
    // before it. With nulA, nulB present, deleting a again gives nulB, nulA. A null target stands
    // for a deletion.
    const struct {
        const char* what;
        std::string source;
        const std::string* target;
        std::vector<std::string> lines;
    } steps[] = {
        {"a deletion", a, nullptr, {nulA}},
        {"another deletion", b, nullptr, {nulA, nulB}},
        {"an earlier equal deletion moves to the end", a, nullptr, {nulB, nulA}},
        {"the last equal deletion stays", a, nullptr, {nulB, nulA}},
        {"a rename", a, &c, {nulB, nulA, cFromA}},
        {"an equal rename is not added again", a, &c, {nulB, nulA, cFromA}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_TRUE(ScheduleRenameAtRestart(nullptr, step.source.c_str(),
                                            step.target ? step.target->c_str() : nullptr, true));
        EXPECT_EQ(step.lines, RenameLines());
    }
    // With the last argument false the call fails and the section stays as the sixth step left it.
    EXPECT_FALSE(ScheduleRenameAtRestart(nullptr, b.c_str(), nullptr, false));
    EXPECT_EQ(steps[5].lines, RenameLines());

    // A WININIT.INI that cannot be read is never written over.
    const std::string unreadable = "no section header\r\nA=B\r\n";
    WriteAll(WininitPath(), unreadable);
    EXPECT_FALSE(ScheduleRenameAtRestart(nullptr, a.c_str(), nullptr, true));
    EXPECT_EQ(unreadable, ReadAll(WininitPath()));
}

TEST_F(FilesInUseTest, ADllInUseIsReplacedOnNtAndTheRestartFinishesIt)
{
    const std::string path = CopyFixtureDll("fixture.dll");
    const std::string original = ReadAll(path);
    HOLDER holder(path, true);
    ASSERT_TRUE(holder.IsHeld());
    // Proves that the DLL really is in use; otherwise the replacement could succeed without taking
    // the path under test.
    ASSERT_FALSE(DeleteFileA(path.c_str()));

    MSGRECORDER boxes;
    bool inUse = false, isProtected = false, denied = false;
    std::unique_ptr<IWSFILE> file = CreateFileReplacingInUse(nullptr, path.c_str(), inUse, isProtected, denied, true,
                                                             false);
    ASSERT_TRUE(file);
    EXPECT_TRUE(inUse);
    EXPECT_FALSE(denied);
    EXPECT_EQ(0u, boxes.Count());
    ASSERT_TRUE(file->Write(nullptr, "new", 3, REPORT_SILENT));
    // The writer is destroyed before ReadAll, which does not share writing.
    file.reset();
    // The loaded DLL's bytes move to the numbered name and the new file takes the real one at
    // once. Only the old copy is left for the restart to delete.
    const std::string numbered = Path("fixture.000");
    EXPECT_EQ("new", ReadAll(path));
    EXPECT_EQ(original, ReadAll(numbered));
    EXPECT_NE(std::string::npos, PendingRenames().find("fixture.000")) << PendingRenames();

    holder.Release();
    ASSERT_EQ(0u, RunAndWait("wineboot.exe -r"));
    EXPECT_EQ("new", ReadAll(path));
    EXPECT_FALSE(Exists(numbered));
}

TEST_F(FilesInUseTest, OnWindows9xTheNewFileWaitsUnderItsNumberedName)
{
    const std::string path = CopyFixtureDll("fixture.dll");
    HOLDER holder(path, true);
    ASSERT_TRUE(holder.IsHeld());
    {
        // The inner scope ends the presented Windows 98 before wineboot runs. Locals die in
        // reverse order, so file is destroyed while os still exists.
        PRESENTEDOS os;
        os.PresentWindows98();
        MSGRECORDER boxes;
        bool inUse = false, isProtected = false, denied = false;
        std::unique_ptr<IWSFILE> file =
            CreateFileReplacingInUse(nullptr, path.c_str(), inUse, isProtected, denied, true, false);
        ASSERT_TRUE(file);
        EXPECT_TRUE(inUse);
        EXPECT_EQ(0u, boxes.Count());
        ASSERT_TRUE(file->Write(nullptr, "new", 3, REPORT_SILENT));
    }
    const std::string numbered = Path("fixture.000");
    EXPECT_EQ("new", ReadAll(numbered));
    // The line reads target=source: the numbered file is to take the DLL's name at the restart.
    EXPECT_EQ(std::vector<std::string>{ShortName(path) + "=" + ShortName(numbered)}, RenameLines());

    holder.Release();
    ASSERT_EQ(0u, RunAndWait("wineboot.exe -r"));
    EXPECT_EQ("new", ReadAll(path));
    EXPECT_FALSE(Exists(numbered));
}

TEST_F(FilesInUseTest, AFileInUseWithEveryNumberedNameTakenIsDenied)
{
    const std::string path = Path("busy.dat");
    WriteAll(path, "old");
    // Fills busy.000 to busy.999, all the names three digits can give.
    for (int number = 0; number < 1000; ++number) {
        char name[32];
        snprintf(name, sizeof name, "busy.%03d", number);
        WriteAll(Path(name), "");
    }
    HOLDER holder(path, false);
    ASSERT_TRUE(holder.IsHeld());
    MSGRECORDER boxes;
    // inUse and isProtected start true, the opposite of what is expected, so the checks show that
    // the call itself clears them.
    bool inUse = true, isProtected = true, denied = false;
    EXPECT_FALSE(CreateFileReplacingInUse(nullptr, path.c_str(), inUse, isProtected, denied, true, false));
    EXPECT_TRUE(denied);
    EXPECT_FALSE(inUse);
    EXPECT_FALSE(isProtected);
    EXPECT_EQ(0u, boxes.Count());
    // The helper opened the file without sharing, so ReadAll could not open it before this.
    holder.Release();
    EXPECT_EQ("old", ReadAll(path));
}

TEST_F(FilesInUseTest, AFileInUseIsDeletedAtTheNextStart)
{
    const std::string path = Path("held.dat");
    WriteAll(path, "held");
    HOLDER holder(path, false);
    ASSERT_TRUE(holder.IsHeld());
    MSGRECORDER boxes;
    bool isProtected = true;
    // With the last argument false the call fails and shows one message. With true it succeeds
    // silently, so the count stays at 1, and the file remains until the restart.
    EXPECT_FALSE(RemoveFileNowOrAtRestart(nullptr, path.c_str(), isProtected, true, false));
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_TRUE(RemoveFileNowOrAtRestart(nullptr, path.c_str(), isProtected, true, true));
    EXPECT_FALSE(isProtected);
    EXPECT_EQ(1u, boxes.Count());
    EXPECT_TRUE(Exists(path));

    holder.Release();
    ASSERT_EQ(0u, RunAndWait("wineboot.exe -r"));
    EXPECT_FALSE(Exists(path));
}

TEST_F(FilesInUseTest, NumberedNamesAndTheProbeFile)
{
    const std::string path = Path("name.dll");
    STR numbered;
    // The lowest free number is chosen: .000 at first, then .002 once .000 and .001 exist.
    ASSERT_TRUE(MakeNumberedFileName(path.c_str(), numbered));
    EXPECT_STRCASEEQ(Path("name.000").c_str(), numbered);
    WriteAll(Path("name.000"), "");
    WriteAll(Path("name.001"), "");
    ASSERT_TRUE(MakeNumberedFileName(path.c_str(), numbered));
    EXPECT_STRCASEEQ(Path("name.002").c_str(), numbered);

    // The flag goes with the kind of path: false for a file path whose folder is tried, true for
    // the folder itself. The probe file must be gone afterwards.
    EXPECT_TRUE(CanCreateFileInFolder(path.c_str(), false));
    EXPECT_TRUE(CanCreateFileInFolder(WORK, true));
    EXPECT_FALSE(Exists(Path(PROBE_FILE_NAME)));
    EXPECT_FALSE(CanCreateFileInFolder("C:\\No Such Folder\\x.dll", false));
}

}  // namespace
