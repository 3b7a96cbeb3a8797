/*
 * Carries out the install and uninstall steps of the client files and of the shell extension;
 * AUTOINST's helpers do the file work, and the Run methods set the order of the steps. An install
 * places its file before registering it, so a registration does not name a file whose copy failed.
 * The shell extension's uninstall goes the other way, because the DLL itself must be there to
 * unregister. That DLL is shared, so its user count decides whether it is deleted.
 */
#include "script/clientinst.h"

#include "foundation/fname.h"
#include "foundation/regkey.h"
#include "foundation/settings.h"
#include "script/clientfiles.h"
#include "script/results.h"

namespace {

const int LOCATION_CHANNELS = 38;
const LPCSTR OLD_SHELL_EXTENSIONS[] = {"ImwrSE.dll", "Iwxshex.dll"};
const char SHELL_EXTENSION_NAME[] = "IWShlExt.dll";

STR InFolder(const STR& folder, LPCSTR name)
{
    STR path = folder;
    return path.AppendPathPart(name);
}

// Every value of the channel settings and of each channel goes, then each
// channel that is empty and the key itself when it is.
void EmptyChannelSettings()
{
    CREGKEY channels(LOCATION_CHANNELS, false, false);
    if (!channels.IsOpen())
        return;
    channels.DeleteAllValues();
    // The names are collected before the loop, so deleting a channel's key cannot disturb an
    // enumeration still under way.
    SSTRARRAY names;
    channels.EnumSubKeyNames(names);
    for (int i = 0; i < static_cast<int>(names.size()); ++i) {
        CREGKEY channel(LOCATION_CHANNELS, false, false, names.GetAt(i));
        channel.DeleteAllValues();
        channel.DeleteIfEmpty();
    }
    // A channel kept by the loop keeps this key too, since it then still has a subkey.
    channels.DeleteIfEmpty();
}

} // namespace

CLIENTINST::CLIENTINST(HWND owner, const STR& source, const STR& folder, bool deleteSource, bool subscriber)
    : AUTOINST(owner, source, folder, deleteSource, false), m_subscriber(subscriber)
{ }

bool CLIENTINST::MustComeFromFilePath(LPCSTR name) const
{
    return m_subscriber && CompareTextNoCase(name, CLIENT_PROGRAM_NAME) == 0;
}

int CLIENTINST::Run(const AUTOINST&)
{
    int result = ProcessFilesOfType(CLIENTFILE_CLIENT, true);
    // Source copies go only after the copying as a whole reported success, so a failed install can
    // be tried again from them.
    if (result == RESULT_SUCCESS && m_deleteSource)
        result = DeleteSourceCopies(CLIENTFILE_CLIENT);
    if (result != RESULT_SUCCESS)
        return result;
    // BASEINSTALLER::Install reads this registration before its actions run, to tell a new install
    // from a repeated one.
    return RegisterAppPath(TargetPath(CLIENT_PROGRAM_NAME)) ? RESULT_SUCCESS : RESULT_INSTALL_ERROR;
}

CLIENTUNINST::CLIENTUNINST(HWND owner, const STR& folder) : AUTOINST(owner, STR(), folder, false, false) { }

int CLIENTUNINST::Run(const AUTOINST&)
{
    const int result = ProcessFilesOfType(CLIENTFILE_CLIENT, false);
    if (result != RESULT_SUCCESS)
        return result;
    // The log is the whole family's, not the client's: it stays.
    if (!UnregisterAppPath(CLIENT_PROGRAM_NAME))
        return RESULT_INSTALL_ERROR;
    // Its outcome is not reported: settings left behind do not make the uninstall fail.
    EmptyChannelSettings();
    return RESULT_SUCCESS;
}

SHELLEXINST::SHELLEXINST(HWND owner, const STR& source, bool deleteSource, bool newInstall)
    : AUTOINST(owner, source, GetClientCommonFolder(), deleteSource, newInstall)
{ }

int SHELLEXINST::Run(const AUTOINST& root)
{
    // root was built with the client folder, while this action's own target is the common folder.
    // The old files are deleted here without loading them.
    for (LPCSTR old : OLD_SHELL_EXTENSIONS) {
        const STR path = InFolder(root.GetTarget(), old);
        if (FNAME(path).Exists(false))
            RemoveClientFile(m_owner, path);
    }
    bool changed = false;
    int result = InstallOneFile(SHELL_EXTENSION_NAME, true, true, changed);
    if (result != RESULT_SUCCESS)
        return result;
    const STR path = TargetPath(SHELL_EXTENSION_NAME);
    DWORD count = 0;
    CountSharedDllUser(path, true, count);
    if (m_deleteSource && (result = DeleteSourceCopies(CLIENTFILE_SHELL_EXTENSION)) != RESULT_SUCCESS)
        return result;
    return CallDllEntry(path, "DllRegisterServer") ? RESULT_SUCCESS : RESULT_ACCESS_ERROR;
}

SHELLEXUNINST::SHELLEXUNINST(HWND owner) : AUTOINST(owner, STR(), GetClientCommonFolder(), false, false) { }

int SHELLEXUNINST::Run(const AUTOINST&)
{
    const STR path = TargetPath(SHELL_EXTENSION_NAME);
    // When unregistering fails, the user count and the file stay as they were.
    if (!CallDllEntry(path, "DllUnregisterServer"))
        return RESULT_ACCESS_ERROR;
    DWORD count = 0;
    CountSharedDllUser(path, false, count);
    // With two users the count drops to 1: the DLL was just unregistered for both, so it is
    // registered again and kept. With one user it drops to 0 and the file is deleted.
    if (count > 0) {
        CallDllEntry(path, "DllRegisterServer");
        return RESULT_SUCCESS;
    }
    bool changed = false;
    const int result = InstallOneFile(SHELL_EXTENSION_NAME, false, true, changed);
    RemoveFolderIfEmpty(m_owner, GetMakerCommonFolder());
    return result;
}

void RemoveOldShellExtensions(HWND owner, const STR& folder)
{
    for (LPCSTR old : OLD_SHELL_EXTENSIONS) {
        const STR path = InFolder(folder, old);
        if (!FNAME(path).Exists(false))
            continue;
        // This runs the DLL's own code, so it must come before the deletion, and folder must be
        // one whose code may be loaded.
        CallDllEntry(path, "DllUnregisterServer");
        RemoveClientFile(owner, path);
    }
}
