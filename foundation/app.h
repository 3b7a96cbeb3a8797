// APP: the engine's application base class. It knows its name and version,
// the path and folder of the running module and its help file, and offers the
// engine a few hooks. Exactly one exists in a program (none in a DLL); it is
// reached through GetApp().
#ifndef FOUNDATION_APP_H
#define FOUNDATION_APP_H

#include "foundation/str.h"
#include "foundation/version.h"
#include "mfc/afxwin.h"

#include <vector>

class FILEREDIRECTOR;

class APP : public CWinApp {
public:
    // mfcName is the class library's application name (also the format of
    // the version text); version null means 1.0.0.0. Starts OLE.
    APP(LPCSTR mfcName, LPCSTR name, const VERSION* version = nullptr);
    ~APP() override;

    // Dialog controls in 3-D; true.
    BOOL InitInstance() override;
    // The class library's exit, then the exit hook; returns the exit code.
    int ExitInstance() override;

    const STR& GetName() const { return m_name; }
    const VERSION& GetVersion() const { return m_version; }
    // The running module's path and folder, fixed at first use ("" on failure).
    const STR& GetModuleFile();
    const STR& GetModuleFolder();
    // fileName in the module's folder.
    void GetModuleRelativePath(STR& out, LPCSTR fileName);
    // "NAME.HLP" in the module's folder when it exists there, else the bare
    // name for the help engine to search.
    void GetHelpFile(STR& out);
    // "NAME.HLP" is in the module's folder.
    bool HasHelpFile();
    // The help engine on the help file; without one, an information box
    // (547) owned by window says that no help is installed, and false.
    BOOL CallWinHelp(HWND window, UINT command, ULONG_PTR data) override;
    // Nothing for id -1.
    void ShowHelpContext(HWND window, DWORD helpId);
    void ShowHelpFinder(HWND window);
    // The version formatted with the class library's name: "Name 4.02a".
    void GetVersionText(STR& out);
    // The registered sign when the flag is set, else the trademark sign.
    char TrademarkChar() const;

    // Hooks that the application classes override.
    // Opens fileName from the module's folder with the shell.
    virtual void OpenModuleFile(HWND window, LPCSTR fileName);
    // The module's file name without folder and extension.
    virtual void GetBaseName(STR& out);
    virtual void OnExit() {}
    // A file provider for name, owned by the caller; null: the system calls.
    virtual FILEREDIRECTOR* GetFileProvider(LPCSTR name, int flag);
    // Called by the main frame for WM_WININICHANGE (not for the first
    // parameter 42).
    virtual void OnSettingsChange(WPARAM, LPARAM) {}
    virtual bool Query(int, int) { return false; }
    // Whether group or system policy lets the command layer run a line of
    // the program's own command line.
    virtual bool AllowsCommandLine() const { return true; }
    // The command layer's application hooks, with the answers of the
    // family's programs that have no subscriber client of their own (the
    // checker among them). Whether Subscriber may run here.
    virtual bool IsSubscriberClient() const { return false; }
    // Whether ApplyFile takes the schedule options (Once, Always, Update,
    // Schedule).
    virtual bool AllowsApplySchedule() const { return true; }
    // SubscribeFile and CreateMsi: the command layer's result code; 15
    // (invalid command) where the program does no such work.
    virtual int ReadSubscriptionFile(HWND /*owner*/, LPCSTR /*path*/, bool /*deleteSource*/) { return 15; }
    virtual int CreateMsiPackage(LPCSTR /*package*/, LPCSTR /*msiFile*/, LPCSTR /*third*/) { return 15; }
    // Set by SystemInstall and by Subscriber's System option.
    BYTE GetSystemInstall() const { return m_systemInstall; }
    void SetSystemInstall(BYTE flag) { m_systemInstall = flag; }
    // Whether the engine plays its sound events, and the text put before an
    // event's name to make the sound's alias.
    virtual bool AreSoundsEnabled() const { return false; }
    virtual STR GetSoundFolder() const { return STR(); }

    // The family files this program has open: those open for writing and
    // those only read (in use). Names compare ignoring case.
    // True when name is in either list.
    bool IsFileOpen(LPCSTR name) const;
    // A byte the install prompts set while they are up (1 for a message that
    // asks, 0 for one that only tells and for the restart question) and
    // restore after; 1 otherwise. Nothing in the engine reads it.
    BYTE GetPromptFlag() const { return m_promptFlag; }
    void SetPromptFlag(BYTE flag) { m_promptFlag = flag; }

    // Enters name in the writing or the reading list; false when it is
    // already in either.
    bool RegisterOpenFile(LPCSTR name, bool forWriting);
    // Removes name from both lists.
    void UnregisterOpenFile(LPCSTR name);

protected:
    bool m_registeredSign = false;

private:
    BYTE m_promptFlag = 1;
    BYTE m_systemInstall = 0;
    STR m_name;
    VERSION m_version;
    STR m_modulePath;
    STR m_moduleFolder;
    std::vector<STR> m_writingFiles;
    std::vector<STR> m_readingFiles;
};

// The application object; null when there is none (a DLL).
APP* GetApp();

// Sets the run-time library's locale, all categories, to the user's default.
void SetDefaultLocale();

#endif
