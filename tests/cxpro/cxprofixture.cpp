/*
 * Creates the packages a test suite works on, keeps the checker's registry settings empty between
 * tests, and operates the running program through its windows. The packages are written once for
 * the suite, while the settings are cleared around each test. A test fills the previous file list
 * first if it needs one, then calls Launch, which sets the frame handle that the status bar, file
 * list and tool bar queries rely on. Everything the program does on its own time is awaited by
 * polling with a time limit, and TearDown closes whatever is still running.
 */
#include "tests/cxpro/cxprofixture.h"

#include "checker/cmdids.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "tests/cxpro/samplepackages.h"
#include "workloads/packagewriter.h"

#include <shlwapi.h>

#include <algorithm>
#include <cstdio>

namespace {

const char CHECKER_KEY[] = "Software\\Velmora\\Collidex";
// Lies below CHECKER_KEY, so ClearSettings removes the previous file list along with the other
// settings.
const char PREVIOUS_FILES_KEY[] = "Software\\Velmora\\Collidex\\Previous File List Professional";
const FILETIME NOON_2001 = {0x2431E000, 0x01C0A247};

// A check of them lasts some seconds, long enough to be caught running.
const int SLOW_PACKAGES = 4;
// For each package: four of them make 2,400,000 records in all.
const int SLOW_RECORDS = 600000;

std::string CxproPath() { return WindowsPath(CXPRO_EXE); }

// small1 and small2 get the same folder, name, version and time through this, so the size alone
// tells their records apart. The helpers return void because ASSERT_TRUE leaves the function with
// a plain return.
void WriteSizePackage(const std::string& path, DWORD size)
{
    ASSERT_TRUE(WritePackageFile(path, [&](IWFILE& file) {
        AddFileRecord(*file.GetRecordTree(), "System", "shared.dll", size, VERSION(), NOON_2001);
    }));
}

void WriteSlowPackage(const std::string& path, int index)
{
    ASSERT_TRUE(WritePackageFile(path, [&](IWFILE& file) {
        char folder[64];
        char name[64];
        for (int i = 0; i < SLOW_RECORDS; ++i) {
            // The index goes into both folder and file name, so no two slow packages install the
            // same file. Record 599999 of package 3 becomes Windows\Slow03\Part49 with
            // s03file599999.exe; the modulo spreads the records over 50 folders of 12,000 each.
            std::snprintf(folder, sizeof folder, "Windows\\Slow%02d\\Part%d", index, i % 50);
            std::snprintf(name, sizeof name, "s%02dfile%05d.exe", index, i);
            AddFileRecord(*file.GetRecordTree(), folder, name, DWORD(i), VERSION(), NOON_2001);
        }
    }));
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps the line ends exactly as the caller wrote them.
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file);
    std::fwrite(text.data(), 1, text.size(), file);
    std::fclose(file);
}

// A text shorter than start compares unequal, so it needs no length check.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // replaced again. from must not be empty, or the loop would never end.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

} // namespace

std::string WindowsPath(const std::string& buildPath)
{
    // Cuts off the root by its length alone, so buildPath must begin with BUILD_ROOT. With a root
    // of /b, /b/bin/x.exe becomes Y:\bin\x.exe.
    std::string path = "Y:" + buildPath.substr(std::string(BUILD_ROOT).size());
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

std::string CxproTest::Folder()
{
    // Worked out anew from the current directory on each call, so a test that changed the
    // directory would lose sight of the packages.
    char current[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, current);
    return std::string(current) + "\\cxpro-work";
}

std::vector<std::string> CxproTest::SlowPackages()
{
    std::vector<std::string> paths;
    for (int i = 0; i < SLOW_PACKAGES; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "slow%02d", i);
        paths.push_back(Package(name));
    }
    return paths;
}

void CxproTest::SetUpTestSuite()
{
    // The result is ignored because the folder may be left from an earlier run.
    CreateDirectoryA(Folder().c_str(), nullptr);
    WriteSizePackage(Package("small1"), 100);
    WriteSizePackage(Package("small2"), 200);
    ASSERT_TRUE(WritePackageFile(Package("other"), [](IWFILE& file) {
        AddFileRecord(*file.GetRecordTree(), "Windows\\Other", "other.exe", 10, VERSION(), NOON_2001);
    }));
    WriteText(Package("damaged"), "This is no package.\r\n");
    ASSERT_EQ(3u, WriteSamplePackages(Folder()).size());
    const std::vector<std::string> slow = SlowPackages();
    for (size_t i = 0; i < slow.size(); ++i)
        WriteSlowPackage(slow[i], int(i));
}

// Also cleared up front, since a run that was killed never reached its TearDown.
void CxproTest::SetUp() { ClearSettings(); }

void CxproTest::TearDown()
{
    // The program has to be gone first: one still running could write settings after the key was
    // deleted.
    Quit();
    ClearSettings();
}

// Deletes the key with all its subkeys; a key that does not exist is no error here.
void CxproTest::ClearSettings() { SHDeleteKeyA(HKEY_CURRENT_USER, CHECKER_KEY); }

void CxproTest::SetPreviousFiles(const std::vector<std::string>& paths, bool previouslyChecked)
{
    HKEY key = nullptr;
    // Creates the missing parent keys too, which is needed right after ClearSettings.
    ASSERT_EQ(
        ERROR_SUCCESS,
        RegCreateKeyExA(HKEY_CURRENT_USER, PREVIOUS_FILES_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    // Three bytes count: the digit, the end of the string and the end of the list. The literal
    // spells out the first null and the compiler adds the second. The file's path is the value's
    // name, not its data.
    const char* data = previouslyChecked ? "0\0" : "1\0";
    for (const std::string& path : paths)
        RegSetValueExA(key, path.c_str(), 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(data), 3);
    RegCloseKey(key);
}

std::vector<std::string> CxproTest::PreviousFiles()
{
    std::vector<std::string> names;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, PREVIOUS_FILES_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return names;
    char name[MAX_PATH];
    for (DWORD i = 0;; ++i) {
        // Reset on each round, because the call replaces the buffer size with the length of the
        // name it found.
        DWORD length = sizeof name;
        if (RegEnumValueA(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.push_back(name);
    }
    RegCloseKey(key);
    // The registry promises no order for its values, so sorting gives tests a fixed one to
    // compare.
    std::sort(names.begin(), names.end());
    return names;
}

void CxproTest::Launch(const std::vector<std::string>& arguments)
{
    ASSERT_TRUE(program.Start(CxproPath(), arguments)) << CxproPath();
    // The wait also ends when the program does, so a failed start is reported at once instead of
    // after START_MS; frame is then still null.
    cxdriver::WaitFor(
        [&] {
            for (HWND window : cxdriver::TopWindows(program.GetId(), nullptr, nullptr)) {
                if (StartsWith(cxdriver::WindowText(window), cxpro::CAPTION_START)) {
                    frame = window;
                    return true;
                }
            }
            return !program.IsRunning();
        },
        START_MS);
    ASSERT_NE(nullptr, frame) << "cxpro's frame did not appear";
}

void CxproTest::Quit()
{
    if (!program.IsRunning())
        return;
    // Whatever is open is cancelled: a file dialog, a report, a question.
    for (HWND dialog : cxdriver::Dialogs(program.GetId())) {
        // Should the frame itself be listed, it is left to CloseFrame below.
        if (dialog == frame)
            continue;
        // No comes before Cancel: on a Yes/No/Cancel question Cancel would call off the action
        // that raised it, and a Yes/No box has no Cancel at all.
        cxdriver::PressButton(dialog, GetDlgItem(dialog, IDNO) ? IDNO : IDCANCEL);
        cxdriver::WaitForGone(dialog, STEP_MS);
    }
    EXPECT_TRUE(cxpro::CloseFrame(program, frame, STEP_MS)) << "cxpro did not end";
}

// Leaves the full report alone, which is a dialog as well but belongs to WaitForFullReport.
std::string CxproTest::Answer(int answer, DWORD timeoutMs)
{
    HWND box = nullptr;
    cxdriver::WaitFor(
        [&] {
            for (HWND dialog : cxdriver::Dialogs(program.GetId())) {
                if (cxdriver::WindowText(dialog) != cxpro::FULL_REPORT_CAPTION)
                    box = dialog;
            }
            return box != nullptr;
        },
        timeoutMs);
    if (!box)
        return "(none)";
    // Read before the button is pressed, as the text goes away with the box.
    const std::string text = cxdriver::MessageText(box);
    cxdriver::PressButton(box, answer);
    // Without this wait the next call could find the same box again.
    EXPECT_TRUE(cxdriver::WaitForGone(box, STEP_MS));
    return text;
}

std::string CxproTest::WaitForFullReport(std::vector<std::string>* messages)
{
    HWND report = nullptr;
    cxdriver::WaitFor(
        [&] {
            // Each poll answers the boxes open at that moment, so a check that stops for several
            // messages still gets to its report. Waiting for each box to go keeps its text from
            // being recorded twice.
            for (HWND dialog : cxdriver::Dialogs(program.GetId())) {
                if (cxdriver::WindowText(dialog) == cxpro::FULL_REPORT_CAPTION) {
                    report = dialog;
                    return true;
                }
                if (messages)
                    messages->push_back(cxdriver::MessageText(dialog));
                cxdriver::PressButton(dialog, IDOK);
                cxdriver::WaitForGone(dialog, STEP_MS);
            }
            return !program.IsRunning();
        },
        CHECK_MS);
    if (!report)
        return "(no report)";
    std::string text;
    HWND edit = GetDlgItem(report, cxpro::REPORT_TEXT);
    // The dialog can be found before its text is filled in, so an empty text means wait.
    cxdriver::WaitFor([&] { return !(text = cxdriver::WindowText(edit)).empty(); }, STEP_MS);
    cxdriver::PressButton(report, IDOK);
    EXPECT_TRUE(cxdriver::WaitForGone(report, STEP_MS));
    // Makes the result independent of where the tests run: the path of small1 reads
    // <folder>\small1.qzc.
    return ReplaceAll(text, Folder(), "<folder>");
}

bool CxproTest::WaitForStatus(const std::string& text, bool prefix, DWORD timeoutMs)
{
    // Looked up once before polling, so Launch must have succeeded.
    HWND status = cxpro::StatusBar(frame);
    return cxdriver::WaitFor(
        [&] {
            const std::string shown = cxdriver::StatusText(status);
            return prefix ? StartsWith(shown, text) : shown == text;
        },
        timeoutMs);
}

std::vector<std::string> CxproTest::ListedFiles() const
{
    std::vector<std::string> names;
    // A row without columns still adds an empty name, which keeps positions equal to row numbers.
    for (const std::vector<std::string>& row : cxdriver::ListRows(cxpro::FilesToCheck(frame)))
        names.push_back(row.empty() ? "" : row[0]);
    return names;
}

bool CxproTest::IsStartEnabled() const { return cxdriver::IsButtonEnabled(cxpro::ToolBar(frame), ID_CHECK_START); }
