/*
 * Implements the application object that the rest of the engine reaches through one global
 * pointer. Construction publishes that pointer and installs three callbacks, through which
 * lower-level code asks for file providers, the product name and the version text; destruction
 * takes them out again. Module path, base name and help file build on each other, starting from
 * the path that GetModuleFile caches. Two lists of names record the files open for writing and for
 * reading.
 */
#include "foundation/app.h"

#include "foundation/fname.h"
#include "foundation/iwsfile.h"
#include "foundation/msgbox.h"
#include "foundation/resids.h"
#include "foundation/resstr.h"
#include "foundation/settings.h"
#include "foundation/trayicon.h"

#include <ole2.h>
#include <shellapi.h>

#include <clocale>

namespace {

APP* g_app = nullptr;

const char REGISTERED_SIGN = '\xAE';
const char TRADEMARK_SIGN = '\x99';

// The callbacks are plain functions, so they go through g_app, and each gives an empty answer
// while no APP exists.
FILEREDIRECTOR* ApplicationFileProvider(LPCSTR name) { return g_app ? g_app->GetFileProvider(name, 0) : nullptr; }

// The product name selects the engine's settings key under the maker's key.
STR ApplicationProductName() { return g_app ? g_app->GetName() : STR(); }

STR ApplicationVersionText()
{
    STR text;
    if (g_app)
        g_app->GetVersionText(text);
    return text;
}

} // namespace

APP::APP(LPCSTR mfcName, LPCSTR name, const VERSION* version)
    : CWinApp(mfcName), m_name(name), m_version(version ? *version : VERSION(0x00010000, 0))
{
    g_app = this;
    SetFileRedirectorHook(ApplicationFileProvider);
    SetProductNameSource(ApplicationProductName);
    TRAYICON::SetTipSource(ApplicationVersionText);
    OleInitialize(nullptr);
}

APP::~APP()
{
    // OLE closes while the callbacks still work; g_app is cleared last, after nothing can call
    // through it any more.
    OleUninitialize();
    TRAYICON::SetTipSource(nullptr);
    SetProductNameSource(nullptr);
    SetFileRedirectorHook(nullptr);
    g_app = nullptr;
}

BOOL APP::InitInstance()
{
    Enable3dControlsStatic();
    return TRUE;
}

int APP::ExitInstance()
{
    // The exit code is taken before OnExit runs, so the hook cannot change what is returned.
    const int result = CWinApp::ExitInstance();
    OnExit();
    return result;
}

const STR& APP::GetModuleFile()
{
    if (m_modulePath.IsEmpty()) {
        char path[MAX_PATH];
        const DWORD length = GetModuleFileNameA(m_hInstance, path, MAX_PATH);
        // A length equal to MAX_PATH means the path was cut off. Like a failure, it leaves both
        // members empty, and the next call tries again.
        if (length > 0 && length < MAX_PATH) {
            m_modulePath = path;
            FNAME folder(path);
            folder.RemoveName();
            m_moduleFolder = folder;
        }
    }
    return m_modulePath;
}

const STR& APP::GetModuleFolder()
{
    // Called for its side effect: it fills m_moduleFolder together with the path.
    GetModuleFile();
    return m_moduleFolder;
}

void APP::GetModuleRelativePath(STR& out, LPCSTR fileName)
{
    FNAME path(GetModuleFolder());
    path.Append(fileName);
    out = path;
}

void APP::GetBaseName(STR& out)
{
    FNAME name(GetModuleFile());
    name.RemovePath();
    name.RemoveExtension();
    out = name;
}

void APP::GetHelpFile(STR& out)
{
    STR name;
    // GetBaseName is virtual, so an override also renames the help file. For C:\Apps\Tool.exe the
    // base name is Tool, and the file looked for is C:\Apps\Tool.HLP.
    GetBaseName(name);
    name += ".HLP";
    GetModuleRelativePath(out, name);
    if (!FNAME(out).Exists(true))
        out = name;
}

bool APP::HasHelpFile()
{
    STR file;
    GetHelpFile(file);
    // Found beside the program, the name comes back with its folder.
    return file.FindBackslash() >= 0;
}

BOOL APP::CallWinHelp(HWND window, UINT command, ULONG_PTR data)
{
    STR helpFile;
    GetHelpFile(helpFile);
    // Without the file the help engine shows its own error, or nothing.
    if (!HasHelpFile()) {
        // HELP_QUIT only tells the help engine that the program is done with it, so a missing file
        // calls for no message then.
        if (command != HELP_QUIT)
            InfoBox(window, FORMATRESSTR(IDS_NO_HELP_FILE, static_cast<LPCSTR>(helpFile)));
        return FALSE;
    }
    return WinHelpA(window, helpFile, command, data);
}

void APP::ShowHelpContext(HWND window, DWORD helpId)
{
    if (helpId != static_cast<DWORD>(-1))
        CallWinHelp(window, HELP_CONTEXT, helpId);
}

void APP::ShowHelpFinder(HWND window) { CallWinHelp(window, HELP_FINDER, 0); }

void APP::OpenModuleFile(HWND window, LPCSTR fileName)
{
    STR path;
    GetModuleRelativePath(path, fileName);
    ShellExecuteA(window, "open", path, "", nullptr, SW_SHOWNORMAL);
}

void APP::GetVersionText(STR& out) { m_version.Format(out, m_pszAppName, true, false); }

char APP::TrademarkChar() const { return m_registeredSign ? REGISTERED_SIGN : TRADEMARK_SIGN; }

FILEREDIRECTOR* APP::GetFileProvider(LPCSTR, int) { return nullptr; }

APP* GetApp() { return g_app; }

void SetDefaultLocale() { setlocale(LC_ALL, ""); }

namespace {

bool ListHolds(const std::vector<STR>& list, LPCSTR name)
{
    // Names are compared as text without regard to case: A.DAT matches a.dat, but a relative and a
    // full path to one file count as different.
    for (const STR& entry : list) {
        if (lstrcmpiA(entry, name) == 0)
            return true;
    }
    return false;
}

void RemoveFromList(std::vector<STR>& list, LPCSTR name)
{
    // Runs from the end because erase moves the later entries down; going forward would skip the
    // entry after each one removed.
    for (size_t i = list.size(); i-- > 0;) {
        if (lstrcmpiA(list[i], name) == 0)
            list.erase(list.begin() + i);
    }
}

} // namespace

bool APP::IsFileOpen(LPCSTR name) const
{
    return ListHolds(m_writingFiles, name) || ListHolds(m_readingFiles, name);
}

bool APP::RegisterOpenFile(LPCSTR name, bool forWriting)
{
    // Checking both lists keeps a name in at most one of them, so a file being read cannot also be
    // entered for writing until it is unregistered.
    if (!name || !*name || IsFileOpen(name))
        return false;
    (forWriting ? m_writingFiles : m_readingFiles).push_back(STR(name));
    return true;
}

void APP::UnregisterOpenFile(LPCSTR name)
{
    RemoveFromList(m_writingFiles, name);
    RemoveFromList(m_readingFiles, name);
}
