/*
 * Sets the files and registry of a test machine to a known state, changes them as a program's
 * setup would, and reads them back as lines of text that can be compared. MakeTestPackage ties the
 * first half together: it takes a picture of the machine before and after the change, turns the
 * two into a package, stores the text file and link records itself and puts the machine back to
 * the state before. ReadTestMachine and MachineDifference are the second half, for a test to call
 * around an install. The paths, texts and key names are shared by both halves, so a new item has
 * to be added to the setup, the picture options and the reading alike.
 */
#include "tests/installengine/testmachine.h"

#include "foundation/gmem.h"
#include "foundation/inifile.h"
#include "install/shtct.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"

#include <gtest/gtest.h>

#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <set>

const char PACKAGE_PATH[] = "C:\\Packages\\AppTest.exe";
const char UNAPPLY_FOLDER[] = "C:\\Unapply";
const char PROGRAM_FOLDER[] = "C:\\Program Files\\AppTest";
// The name of a registry value under COUNTER_KEY, not a file that is made here: SharedDLLs names
// each counter by the full path of its DLL.
const char COUNTER_VALUE_NAME[] = "C:\\Program Files\\Common Files\\appshared.dll";

namespace {

const char APP_KEY[] = "Software\\AppTest";
const char USER_KEY[] = "Software\\AppTest\\Settings";
const char COUNTER_KEY[] = "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs";
const char ENVIRONMENT_KEY[] = "Environment";

// TRUE makes the folder if it is missing. The buffer starts empty, so a failed call gives an empty
// string.
std::string SpecialFolder(int csidl)
{
    char path[MAX_PATH] = "";
    SHGetSpecialFolderPathA(nullptr, path, csidl, TRUE);
    return path;
}

// Days apart from a fixed moment, so that before and after differ by time.
void SetFileTimeOf(const std::string& path, int day)
{
    const HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ULARGE_INTEGER at;
    // A FILETIME counts units of 100 nanoseconds, so 864000000000 is one day: day 1 gives
    // 131000864000000000, and day 2 is exactly 24 hours later.
    at.QuadPart = 131000000000000000ULL + ULONGLONG(day) * 864000000000ULL;
    const FILETIME time{at.LowPart, at.HighPart};
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

}  // namespace

void WriteDated(const std::string& path, const std::string& bytes, int day)
{
    // The bytes go first, because writing them sets the file's time to now; the fixed time has to
    // be the last change.
    WriteFileBytes(path, bytes);
    SetFileTimeOf(path, day);
}

// Repeatable filler bytes: the same n and seed give the same content on every run and in every
// prefix. The DWORD arithmetic wraps at 32 bits, and each byte is taken from bits 16 to 23. Seed 1
// becomes 0x41C67EA6 in the first step, so the first byte is 0xC6.
std::string Noise(size_t n, DWORD seed)
{
    std::string bytes(n, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245 + 12345;
        b = char(seed >> 16);
    }
    return bytes;
}

// Makes the key with any missing parents if it is not there, so callers can name a new subkey
// directly. The ASSERT leaves only this function; a caller goes on after a failure.
void SetValue(HKEY root, const char* key, const char* name, DWORD type, const void* data, DWORD length)
{
    HKEY opened = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &opened, nullptr));
    RegSetValueExA(opened, name, 0, type, static_cast<const BYTE*>(data), length);
    RegCloseKey(opened);
}

void SetText(HKEY root, const char* key, const char* name, const std::string& text, DWORD type)
{
    // The length of a registry string includes its closing zero, hence the 1 added: "same" is
    // stored as 5 bytes.
    SetValue(root, key, name, type, text.c_str(), DWORD(text.size() + 1));
}

void SetDword(HKEY root, const char* key, const char* name, DWORD value)
{
    SetValue(root, key, name, REG_DWORD, &value, sizeof value);
}

void DeleteValue(HKEY root, const char* key, const char* name)
{
    HKEY opened = nullptr;
    // A missing key means that there is no value to delete, which is no failure here.
    if (RegOpenKeyExA(root, key, 0, KEY_SET_VALUE, &opened) != ERROR_SUCCESS)
        return;
    RegDeleteValueA(opened, name);
    RegCloseKey(opened);
}

void DeleteKeyTree(HKEY root, const std::string& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_ALL_ACCESS, &opened) != ERROR_SUCCESS)
        return;
    char name[512];
    // RegDeleteKeyA does not delete a key that still has subkeys, so the children go first. The
    // index stays 0 because each deletion moves the next child up to it; counting up would pass
    // over every second one.
    while (RegEnumKeyA(opened, 0, name, sizeof name) == ERROR_SUCCESS)
        DeleteKeyTree(root, key + "\\" + name);
    RegCloseKey(opened);
    RegDeleteKeyA(root, key.c_str());
}

// Deletes a folder with all that is in it. If the folder does not exist, the search finds nothing
// and the last call fails without effect, so it can be called before the first setup.
void RemoveTree(const std::string& folder)
{
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::string name = entry.cFileName;
            if (name == "." || name == "..")
                continue;
            const std::string path = folder + "\\" + name;
            // DeleteFileA refuses a read-only file, so the attributes are cleared first. The
            // directory test below uses the attributes the search returned, which this call does
            // not change.
            SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(path);
            else
                DeleteFileA(path.c_str());
        } while (FindNextFileA(search, &entry));
        // An open search keeps a handle on the folder, so it is closed before the folder itself is
        // removed.
        FindClose(search);
    }
    RemoveDirectoryA(folder.c_str());
}

void MakeLink(const std::string& path, const std::string& target)
{
    CoInitialize(nullptr);
    IShellLinkA* link = nullptr;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                     reinterpret_cast<void**>(&link)));
    link->SetPath(target.c_str());
    link->SetArguments("/start");
    link->SetDescription("AppTest");
    IPersistFile* file = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file));
    wchar_t wide[MAX_PATH];
    // IPersistFile takes wide paths only, while the rest of the code uses the ANSI ones; the -1
    // has the closing zero converted too.
    MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    EXPECT_EQ(S_OK, file->Save(wide, TRUE));
    file->Release();
    link->Release();
}

// The result code is dropped, so a caller learns of a failure only by a null pointer.
std::unique_ptr<IWFILE> CreateFamilyFile(const char* path)
{
    int result = 0;
    return std::unique_ptr<IWFILE>(
        OpenIWFile(nullptr, path, IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
}

namespace {

std::unique_ptr<CMPDESCS> TestOptions()
{
    std::unique_ptr<CMPDESCS> options(new CMPDESCS);
    // The rows take in each place that ChangeMachineToAfter writes to; a change outside them would
    // not be in the pictures and so not in the package. The registry rows have no path, and the
    // unapply folder is left out on purpose of the list, being no part of the program.
    const struct {
        const char* root;
        const char* path;
        bool subFolders;
    } wanted[] = {
        {"Windows", "AppTest\\*.*", true},
        {"Windows", "apptest.ini", false},
        {"System", "apptest*.dll", false},
        {"C:\\", "Program Files\\AppTest\\*.*", true},
        {"C:\\", "AUTOEXEC.BAT", false},
        {"Start Menu Programs", "AppTest\\*.*", true},
        {"Registry (Machine Settings)", "", false},
        {"Registry (Current User)", "", false},
    };
    for (const auto& w : wanted)
        options->InsertSorted(std::unique_ptr<LEITEM>(
            new CMPDESC(w.root, w.path, w.subFolders, true, CMPDESC_ALL_SYSTEMS, false, true)));
    return options;
}

std::unique_ptr<IWFILE> Picture(const char* path)
{
    std::unique_ptr<IWFILE> picture = CreateFamilyFile(path);
    EXPECT_TRUE(picture && picture->TakePicture(nullptr, *TestOptions(), nullptr, nullptr));
    return picture;
}

// SetMachineBefore and ChangeMachineToAfter write these same texts to the file, and
// StoreTextChanges compares them, so the stored commands fit what is on the machine. They differ
// by one added line, SET APPTEST=1.
const char TEXT_BEFORE[] = "@echo off\r\nSET PATH=C:\\WINDOWS\r\n";
const char TEXT_AFTER[] = "@echo off\r\nSET PATH=C:\\WINDOWS\r\nSET APPTEST=1\r\n";

// The text file's record as the merge commands that turn the old text into
// the new one.
void StoreTextChanges(IWFILE& package)
{
    INIFILE older(TextFilePath().c_str());
    INIFILE newer(TextFilePath().c_str());
    GMEM oldText;
    GMEM newText;
    oldText.Write(nullptr, TEXT_BEFORE, DWORD(strlen(TEXT_BEFORE)), REPORT_SILENT);
    newText.Write(nullptr, TEXT_AFTER, DWORD(strlen(TEXT_AFTER)), REPORT_SILENT);
    // Writing leaves the position behind the text, so both go back to the start before they are
    // read.
    oldText.SeekTo(nullptr, 0, REPORT_SILENT);
    newText.SeekTo(nullptr, 0, REPORT_SILENT);
    ASSERT_TRUE(older.Read(oldText) && newer.Read(newText));
    INIFILE changes(TextFilePath().c_str());
    bool changed = false;
    // The call must succeed and also report a difference; two equal texts would leave nothing to
    // merge and fail here.
    ASSERT_TRUE(changes.CollectChanges(nullptr, newer, older, changed, false, nullptr) && changed);
    GMEM stored;
    ASSERT_TRUE(changes.WriteToMemory(stored));
    stored.SeekTo(nullptr, 0, REPORT_SILENT);
    // The record has to exist already: FindChanges made it from the pictures, and here only its
    // data is replaced.
    CMPREC* record = package.GetRecordTree()->FindByPath("C:\\AUTOEXEC.BAT", true, false);
    ASSERT_NE(nullptr, record);
    ASSERT_TRUE(package.StoreRecordData(nullptr, *record, CMPREC_FILE, stored, nullptr));
}

// The link is found by the name of its special folder, as in TestOptions, and not by the path on
// this machine that ShortcutPath gives.
void StoreShortcut(IWFILE& package, const SHTCT& shortcut)
{
    CMPREC* record = package.GetRecordTree()->FindByPath("Start Menu Programs\\AppTest\\App.lnk", true, false);
    ASSERT_NE(nullptr, record);
    ASSERT_TRUE(StoreShortcutRecord(package, nullptr, *record, shortcut, nullptr));
}

}  // namespace

// Adds a line for each folder and file below the given one, in the order the search returns them;
// a missing folder adds nothing. Folders are listed without a time, files with size, hash and last
// write time, so a file with the same bytes but another date counts as different.
void AddTree(const std::string& folder, std::vector<std::string>& lines)
{
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = entry.cFileName;
        if (name == "." || name == "..")
            continue;
        const std::string path = folder + "\\" + name;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            lines.push_back("dir " + path);
            AddTree(path, lines);
        } else {
            const std::string bytes = ReadFileBytes(path);
            // A 64-bit FNV-1a hash stands in for the bytes and keeps the line short whatever the
            // file's size. An empty file keeps the start value.
            unsigned long long hash = 14695981039346656037ULL;
            for (unsigned char c : bytes)
                hash = (hash ^ c) * 1099511628211ULL;
            // The longest text is 45 characters and a closing zero: three spaces, 10 digits of
            // size, 16 of hash and 16 of time.
            char text[80];
            snprintf(text, sizeof text, " %lu %016llx %08lx%08lx", entry.nFileSizeLow, hash,
                     entry.ftLastWriteTime.dwHighDateTime, entry.ftLastWriteTime.dwLowDateTime);
            lines.push_back("file " + path + text);
        }
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

namespace {

// Unlike AddTree, this puts the whole content in the line and leaves the time out, so a merged
// file that is written at another moment still compares equal. A missing file adds no line.
void AddFile(const std::string& path, std::vector<std::string>& lines)
{
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA(path.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    FindClose(search);
    lines.push_back("file " + path + " " + std::to_string(entry.nFileSizeLow) + " " + ReadFileBytes(path));
}

// Adds the key, its values and then its subkeys, depth first. A value's line holds its type number
// and its bytes in hex: the DWORD Number with 42 ends in "|Number 4 2a000000", and the empty value
// Nothing in "|Nothing 0 ".
void AddKey(HKEY root, const std::string& rootName, const std::string& key, std::vector<std::string>& lines)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ, &opened) != ERROR_SUCCESS)
        return;
    lines.push_back("key " + rootName + "\\" + key);
    char name[1024];
    BYTE data[8192];
    for (DWORD i = 0;; ++i) {
        // RegEnumValueA overwrites both lengths with the sizes it found, so they are set to the
        // full buffer again for each value.
        DWORD nameLength = sizeof name;
        DWORD dataLength = sizeof data;
        DWORD type = 0;
        if (RegEnumValueA(opened, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        std::string hex;
        for (DWORD b = 0; b < dataLength; ++b) {
            char pair[3];
            snprintf(pair, sizeof pair, "%02x", data[b]);
            hex += pair;
        }
        lines.push_back("reg " + rootName + "\\" + key + "|" + name + " " + std::to_string(type) + " " + hex);
    }
    // The names are gathered first, so that this key is closed before going down and only one is
    // open at a time.
    std::vector<std::string> subKeys;
    for (DWORD i = 0; RegEnumKeyA(opened, i, name, sizeof name) == ERROR_SUCCESS; ++i)
        subKeys.push_back(name);
    RegCloseKey(opened);
    for (const std::string& sub : subKeys)
        AddKey(root, rootName, key + "\\" + sub, lines);
}

}  // namespace

std::string WindowsFolder()
{
    char path[MAX_PATH];
    GetWindowsDirectoryA(path, MAX_PATH);
    return path;
}

std::string SystemFolder()
{
    char path[MAX_PATH];
    GetSystemDirectoryA(path, MAX_PATH);
    return path;
}

std::string StartMenuProgramsFolder()
{
    return SpecialFolder(CSIDL_PROGRAMS);
}

std::string IniPath()
{
    return WindowsFolder() + "\\apptest.ini";
}

std::string TextFilePath()
{
    return "C:\\AUTOEXEC.BAT";
}

std::string ShortcutPath()
{
    return StartMenuProgramsFolder() + "\\AppTest\\App.lnk";
}

// A missing file and an empty one both give an empty string; a test that needs to tell them apart
// has to check for the file itself. Binary mode keeps the line ends as they are.
std::string ReadFileBytes(const std::string& path)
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

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    // A read-only file could not be opened for writing. For a file that does not exist yet the
    // call merely fails. The folder must exist, as it is not made here.
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    FILE* file = fopen(path.c_str(), "wb");
    ASSERT_NE(nullptr, file) << path;
    fwrite(bytes.data(), 1, bytes.size(), file);
    fclose(file);
}

// Can be run from any earlier state, as what a former run or install left is removed before the
// starting files and values are written. The files get day 1, the changed ones later day 2.
void SetMachineBefore()
{
    RemoveTree(WindowsFolder() + "\\AppTest");
    DeleteFileA((SystemFolder() + "\\apptest.dll").c_str());
    RemoveTree(PROGRAM_FOLDER);
    RemoveTree(StartMenuProgramsFolder() + "\\AppTest");
    RemoveTree(UNAPPLY_FOLDER);
    CreateDirectoryA(UNAPPLY_FOLDER, nullptr);
    CreateDirectoryA(PROGRAM_FOLDER, nullptr);
    WriteDated(std::string(PROGRAM_FOLDER) + "\\obsolete.txt", "to be deleted", 1);
    WriteDated(std::string(PROGRAM_FOLDER) + "\\replaced.txt", "old text", 1);
    WriteDated(IniPath(), "[Settings]\r\nKeep=1\r\nKey=Old\r\n", 1);
    WriteDated(TextFilePath(), TEXT_BEFORE, 1);

    DeleteKeyTree(HKEY_LOCAL_MACHINE, APP_KEY);
    DeleteKeyTree(HKEY_CURRENT_USER, APP_KEY);
    SetText(HKEY_LOCAL_MACHINE, APP_KEY, "Old", "gone");
    // The counter and environment keys are shared with the rest of the system, so only the one
    // value is set in each and the keys are never deleted.
    SetDword(HKEY_LOCAL_MACHINE, COUNTER_KEY, COUNTER_VALUE_NAME, 2);
    SetText(HKEY_CURRENT_USER, ENVIRONMENT_KEY, "Path", "C:\\a;C:\\b");
}

void ChangeMachineToAfter()
{
    CreateDirectoryA((WindowsFolder() + "\\AppTest").c_str(), nullptr);
    WriteDated(WindowsFolder() + "\\AppTest\\win.dat", Noise(3000, 1), 2);
    WriteDated(SystemFolder() + "\\apptest.dll", Noise(20000, 2), 2);
    CreateDirectoryA((std::string(PROGRAM_FOLDER) + "\\bin").c_str(), nullptr);
    WriteDated(std::string(PROGRAM_FOLDER) + "\\bin\\app.exe", Noise(50000, 3), 2);
    WriteDated(std::string(PROGRAM_FOLDER) + "\\replaced.txt", "new text, longer", 2);
    DeleteFileA((std::string(PROGRAM_FOLDER) + "\\obsolete.txt").c_str());
    WriteDated(IniPath(), "[Settings]\r\nKeep=1\r\nKey=New\r\n[AppTest]\r\nAdded=2\r\n", 2);
    WriteDated(TextFilePath(), TEXT_AFTER, 2);
    CreateDirectoryA((StartMenuProgramsFolder() + "\\AppTest").c_str(), nullptr);
    MakeLink(ShortcutPath(), std::string(PROGRAM_FOLDER) + "\\bin\\app.exe");

    DeleteValue(HKEY_LOCAL_MACHINE, APP_KEY, "Old");
    SetText(HKEY_LOCAL_MACHINE, APP_KEY, "Text", "a text");
    SetText(HKEY_LOCAL_MACHINE, APP_KEY, "Expandable", "%WINDIR%\\AppTest", REG_EXPAND_SZ);
    // The literal's own closing zero ends the list, so sizeof gives 9 bytes: "one" and "two" with
    // a zero each, and the empty string that ends a REG_MULTI_SZ.
    const char multi[] = "one\0two\0";
    SetValue(HKEY_LOCAL_MACHINE, APP_KEY, "List", REG_MULTI_SZ, multi, sizeof multi);
    const BYTE binary[] = {1, 2, 3, 0, 255};
    SetValue(HKEY_LOCAL_MACHINE, APP_KEY, "Binary", REG_BINARY, binary, sizeof binary);
    SetDword(HKEY_LOCAL_MACHINE, APP_KEY, "Number", 42);
    const ULONGLONG big = 0x1122334455667788ULL;
    SetValue(HKEY_LOCAL_MACHINE, APP_KEY, "Big", REG_QWORD, &big, sizeof big);
    SetValue(HKEY_LOCAL_MACHINE, APP_KEY, "Nothing", REG_NONE, nullptr, 0);
    SetText(HKEY_LOCAL_MACHINE, (std::string(APP_KEY) + "\\Sub").c_str(), "", "default value");
    SetText(HKEY_CURRENT_USER, USER_KEY, "Name", "user value");
    // One more than the 2 of the state before, as if one more program used the DLL.
    SetDword(HKEY_LOCAL_MACHINE, COUNTER_KEY, COUNTER_VALUE_NAME, 3);
    SetText(HKEY_CURRENT_USER, ENVIRONMENT_KEY, "Path", "C:\\a;C:\\b;C:\\AppTest");
}

void MakeTestPackage()
{
    CreateDirectoryA("C:\\Packages", nullptr);
    SetMachineBefore();
    std::unique_ptr<IWFILE> before = Picture("C:\\Packages\\before.pic");
    ChangeMachineToAfter();
    std::unique_ptr<IWFILE> after = Picture("C:\\Packages\\after.pic");
    // Loaded while the link is still on the machine; the last call to SetMachineBefore removes it.
    std::unique_ptr<SHTCT> shortcut = LoadShortcutFile(ShortcutPath().c_str(), false);
    ASSERT_TRUE(before && after && shortcut);
    {
        // The block ends the package object before the same file is opened again for writing
        // below.
        std::unique_ptr<IWFILE> package = CreateFamilyFile(PACKAGE_PATH);
        ASSERT_TRUE(package->FindChanges(nullptr, *before, after.get(), nullptr, nullptr, true, true, false));
    }
    // The pictures are let go before their files are deleted, since an open file could not be.
    before.reset();
    after.reset();
    DeleteFileA("C:\\Packages\\before.pic");
    DeleteFileA("C:\\Packages\\after.pic");
    int result = 0;
    std::unique_ptr<IWFILE> package(
        OpenIWFile(nullptr, PACKAGE_PATH, IWMODE_WRITE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    ASSERT_TRUE(package);
    StoreTextChanges(*package);
    StoreShortcut(*package, *shortcut);
    ASSERT_TRUE(package->Save(nullptr, IWSAVE_TRIM, nullptr));
    package.reset();
    // The machine ends in the state before, ready for the package to be applied.
    SetMachineBefore();
}

void RemoveUserRecords()
{
    DeleteKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright\\Users");
}

// The same four keys that ReadTestMachine lists under short root names, here with the full names
// that reg.exe also accepts.
std::vector<std::string> TestRegistryKeys()
{
    return {"HKEY_LOCAL_MACHINE\\Software\\AppTest", "HKEY_CURRENT_USER\\Software\\AppTest",
            std::string("HKEY_LOCAL_MACHINE\\") + COUNTER_KEY, std::string("HKEY_CURRENT_USER\\") + ENVIRONMENT_KEY};
}

std::vector<std::string> ReadTestMachine()
{
    std::vector<std::string> lines;
    AddTree(WindowsFolder() + "\\AppTest", lines);
    AddTree(PROGRAM_FOLDER, lines);
    AddTree(StartMenuProgramsFolder() + "\\AppTest", lines);
    AddTree(UNAPPLY_FOLDER, lines);
    AddFile(SystemFolder() + "\\apptest.dll", lines);
    AddFile(IniPath(), lines);
    AddFile(TextFilePath(), lines);
    AddKey(HKEY_LOCAL_MACHINE, "HKLM", APP_KEY, lines);
    AddKey(HKEY_CURRENT_USER, "HKCU", APP_KEY, lines);
    AddKey(HKEY_LOCAL_MACHINE, "HKLM", COUNTER_KEY, lines);
    AddKey(HKEY_CURRENT_USER, "HKCU", ENVIRONMENT_KEY, lines);
    AddKey(HKEY_LOCAL_MACHINE, "HKLM", "Software\\Velmora\\Imagewright\\Users", lines);
    // Searches and registry listings promise no fixed order, so sorting lets two readings of the
    // same state compare equal.
    std::sort(lines.begin(), lines.end());
    return lines;
}

// Gives an empty text if both readings hold the same lines. A changed item appears twice: a
// counter going from 2 to 3 gives a "+" line ending in 03000000 and a "-" line ending in 02000000.
// Whole lines are compared and only the output is cut to 200 characters, so a long pair may look
// alike.
std::string MachineDifference(const std::vector<std::string>& before, const std::vector<std::string>& after)
{
    std::set<std::string> was(before.begin(), before.end());
    std::set<std::string> is(after.begin(), after.end());
    std::string text;
    for (const std::string& line : after)
        if (!was.count(line))
            text += "+ " + line.substr(0, 200) + "\n";
    for (const std::string& line : before)
        if (!is.count(line))
            text += "- " + line.substr(0, 200) + "\n";
    return text;
}
