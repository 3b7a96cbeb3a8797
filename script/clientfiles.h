// The family's client software as files: the fixed list of client files with
// what each one is, the folders they go to, and the family applications
// already installed for the user.
#ifndef SCRIPT_CLIENTFILES_H
#define SCRIPT_CLIENTFILES_H

#include "foundation/str.h"

#include <windows.h>

#include <vector>

// What a client file is, one bit each.
enum : DWORD {
    CLIENTFILE_CLIENT = 1, // the client program and its own files
    CLIENTFILE_DRIVER_SERVICE = 2, // the QuorvanXL service's binary
    CLIENTFILE_SHELL_EXTENSION = 4,
    CLIENTFILE_CHANNEL_SERVICE = 8, // the Marivex service's binary
};

extern const char CLIENT_PROGRAM_NAME[]; // "IWClient.exe"

// One client file: its name and what the install does with it.
class IWINSTFILE : public STR {
public:
    IWINSTFILE(LPCSTR name, DWORD type, BYTE system, BYTE required, BYTE notCopied);

    DWORD GetType() const { return m_type; }
    // Set for the two service binaries; the install steps do not read it.
    bool IsSystem() const { return m_system != 0; }
    // A missing source of a required file stops its step; an optional one
    // is skipped.
    bool IsRequired() const { return m_required != 0; }
    // Deleted on uninstall, never copied on install.
    bool IsNotCopied() const { return m_notCopied != 0; }

private:
    DWORD m_type;
    BYTE m_system;
    BYTE m_required;
    BYTE m_notCopied;
};

// The client files in their fixed order.
class IWINSTFILES {
public:
    virtual ~IWINSTFILES() = default;

    int GetCount() const { return static_cast<int>(m_files.size()); }
    // Null for an index out of range.
    const IWINSTFILE* GetAt(int index) const;
    // The file of name (any case), null when it is not in the list.
    const IWINSTFILE* Find(LPCSTR name) const;

    // Where the client goes when no folder is named: "Quorvan Deploy\Client"
    // in the Program Files folder.
    virtual STR DefaultClientFolder() const;

protected:
    std::vector<IWINSTFILE> m_files;
};

// Walks a file list from its first file.
class IWINSTITER {
public:
    explicit IWINSTITER(const IWINSTFILES& files) : m_files(files) { }
    // The next file, null after the last.
    const IWINSTFILE* Next() { return m_files.GetAt(m_index++); }

private:
    const IWINSTFILES& m_files;
    int m_index = 0;
};

// The program's one client file list, made on first use and kept until the
// program ends.
const IWINSTFILES& GetClientFileList();

// "Velmora\QuorvanXL" in the Common Files folder, where the shell extension
// and the service binaries go, and its parent "Velmora".
STR GetClientCommonFolder();
STR GetMakerCommonFolder();

// The family's products by bit.
enum : DWORD {
    FAMILYAPP_IMAGEWRIGHT = 1,
    FAMILYAPP_IWCX = 2,
    FAMILYAPP_EXPRESS = 4,
    FAMILYAPP_PERSONAL = 8,
};

// A family application installed for the user: its folder and its bit.
struct INSTALLEDAPP {
    STR path;
    DWORD flag;
};

// The family applications of a bit mask that the user's settings
// ("InstallLocation" under HKEY_CURRENT_USER\Software\Velmora\<product>)
// place in an existing folder, in bit order, each folder in its true case.
// The folders are the user's to name: nothing is loaded from them.
class INSTALLEDAPPS {
public:
    explicit INSTALLEDAPPS(DWORD mask);

    int GetCount() const { return static_cast<int>(m_apps.size()); }
    const INSTALLEDAPP& GetAt(int index) const { return m_apps[index]; }
    // The folder of the first application sharing a bit with flag, "" when
    // there is none.
    STR FindPathByFlag(DWORD flag) const;

private:
    std::vector<INSTALLEDAPP> m_apps;
};

#endif
