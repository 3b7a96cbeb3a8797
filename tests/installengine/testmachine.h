// The machine the install engine's tests work on: a known state before a
// package, the changes a product's setup would make (files in the Windows,
// system and program folders, an INI and a text file, registry values of
// every type with a shared-file counter and a merged list, a shortcut,
// deletions), and the package the product's writer makes of the two. The
// machine is set and read with plain Windows calls only.
#ifndef TESTS_INSTALLENGINE_TESTMACHINE_H
#define TESTS_INSTALLENGINE_TESTMACHINE_H

#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

class IWFILE;

extern const char PACKAGE_PATH[];        // "C:\\Packages\\AppTest.exe"
extern const char UNAPPLY_FOLDER[];      // "C:\\Unapply"
extern const char PROGRAM_FOLDER[];      // "C:\\Program Files\\AppTest"
extern const char COUNTER_VALUE_NAME[];  // the shared file the counter counts

std::string WindowsFolder();
std::string SystemFolder();
std::string StartMenuProgramsFolder();
std::string IniPath();         // apptest.ini in the Windows folder
std::string TextFilePath();    // C:\AUTOEXEC.BAT
std::string ShortcutPath();

// The machine before the package: files, INI and text file, registry.
void SetMachineBefore();
// What the product's setup changes on top of it.
void ChangeMachineToAfter();
// Makes the package of the two states with the writer (pictures, compare),
// its text file as merge commands and its link as a shortcut record; the
// machine is left in the state before.
void MakeTestPackage();

// The machine as far as the package reaches, read with plain Windows calls:
// "file PATH SIZE HASH", "dir PATH", "reg KEY|NAME TYPE HEX" lines, sorted.
std::vector<std::string> ReadTestMachine();
// The lines of after that before lacks ("+ ") and the reverse ("- ").
std::string MachineDifference(const std::vector<std::string>& before, const std::vector<std::string>& after);

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);
// The file written and dated days apart from a fixed moment.
void WriteDated(const std::string& path, const std::string& bytes, int day);
// n bytes no compressor shrinks much, the same for the same seed.
std::string Noise(size_t n, DWORD seed);
void SetValue(HKEY root, const char* key, const char* name, DWORD type, const void* data, DWORD length);
void SetText(HKEY root, const char* key, const char* name, const std::string& text, DWORD type = REG_SZ);
void SetDword(HKEY root, const char* key, const char* name, DWORD value);
void DeleteValue(HKEY root, const char* key, const char* name);
void DeleteKeyTree(HKEY root, const std::string& key);
void RemoveTree(const std::string& folder);
// A link to target with the arguments "/start" and the description "AppTest".
void MakeLink(const std::string& path, const std::string& target);
std::unique_ptr<IWFILE> CreateFamilyFile(const char* path);
// "dir PATH" and "file PATH SIZE HASH TIME" lines of every entry below folder.
void AddTree(const std::string& folder, std::vector<std::string>& lines);
// Deletes the per-user install records of every user.
void RemoveUserRecords();
// The registry folders and keys the package reaches, for QueryRegistryFromOutside.
std::vector<std::string> TestRegistryKeys();

#endif
