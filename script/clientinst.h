// The install actions of the client program's files and of the shell
// extension.
#ifndef SCRIPT_CLIENTINST_H
#define SCRIPT_CLIENTINST_H

#include "script/autoinst.h"

// Copies the client files into the client folder, with deleteSource deletes
// their source copies, and registers the client program under App Paths.
// With subscriber the client program will be started at logon, so it is
// taken only from a file path.
class CLIENTINST : public AUTOINST {
public:
    CLIENTINST(HWND owner, const STR& source, const STR& folder, bool deleteSource, bool subscriber);
    int Run(const AUTOINST& root) override;

protected:
    bool MustComeFromFilePath(LPCSTR name) const override;

private:
    bool m_subscriber;
};

// Deletes the client files from the client folder, unregisters the client
// program and empties the channel settings. The family's shared log stays.
class CLIENTUNINST : public AUTOINST {
public:
    CLIENTUNINST(HWND owner, const STR& folder);
    int Run(const AUTOINST& root) override;
};

// Installs the shell extension in the common folder, counts a user of it and
// registers it; deletes the older shell extensions from the client folder.
class SHELLEXINST : public AUTOINST {
public:
    SHELLEXINST(HWND owner, const STR& source, bool deleteSource, bool newInstall);
    int Run(const AUTOINST& root) override;

protected:
    bool MustComeFromFilePath(LPCSTR) const override { return true; }
};

// Unregisters the shell extension and drops its user; while users remain it
// is registered again and kept, else deleted with its folders when empty.
class SHELLEXUNINST : public AUTOINST {
public:
    explicit SHELLEXUNINST(HWND owner);
    int Run(const AUTOINST& root) override;
};

// Unregisters the older shell extensions ("ImwrSE.dll", "Iwxshex.dll") found
// in folder and deletes them; results are ignored.
void RemoveOldShellExtensions(HWND owner, const STR& folder);

#endif
