// The class library's window core: CObject, CCmdTarget with message maps,
// CWnd with its handle map, CDataExchange, and CWinApp, the application
// object. One exists per program, made before WinMain; WinMain runs
// InitInstance, the message loop and ExitInstance on it.
#ifndef MFC_AFXWIN_H
#define MFC_AFXWIN_H

#include "mfc/afxcmd.h"
#include "mfc/afxdata.h"
#include "mfc/afxobject.h"
#include "mfc/afxstring.h"
#include "mfc/afxtypes.h"
#include "mfc/afxwnd.h"

#include <windows.h>

#include <string>

// What a program does with the parameters of its command line; CWinApp's
// ParseCommandLine hands it each of them in turn.
class CCommandLineInfo : public CObject {
public:
    CCommandLineInfo() = default;

    // One parameter: flag when it was written with a leading '-' or '/'
    // (param is then the rest of it), last on the final one. The default
    // ignores it.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);
};

class CWinApp : public CCmdTarget {
public:
    // appName null: the program file's base name, taken when WinMain starts.
    explicit CWinApp(LPCSTR appName = nullptr);
    ~CWinApp() override;

    // False ends the program at once (after ExitInstance).
    virtual BOOL InitInstance();
    // Dispatches messages until WM_QUIT, calling OnIdle whenever the queue
    // runs dry; returns ExitInstance's result.
    virtual int Run();
    // Idle time: count is 0 on the first call after a message and grows
    // while it answers true (and no message comes). The default updates the
    // main window's bars (WM_IDLEUPDATECMDUI) and answers false.
    virtual BOOL OnIdle(LONG count);
    // The program's exit code: the WM_QUIT code after Run, else 0.
    virtual int ExitInstance();
    // Each message of the loop before it is dispatched; true consumes it.
    // The default runs the PreTranslateMessage chain of its window.
    virtual BOOL PreTranslateMessage(MSG* message);
    // Help: command with data for window, through the help engine with the
    // program's help file. The one door every window's help goes through.
    virtual BOOL CallWinHelp(HWND window, UINT command, ULONG_PTR data);

    // Hands the program's parameters (after the program's name) to info.
    void ParseCommandLine(CCommandLineInfo& info);

    // Dialog controls look 3-D on every system these programs run on.
    BOOL Enable3dControlsStatic() { return TRUE; }

    HINSTANCE m_hInstance = nullptr;
    LPCSTR m_pszAppName = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;
    CWnd* m_pMainWnd = nullptr;

protected:
    // The Exit command: asks the main window to close.
    void OnAppExit();
    DECLARE_MESSAGE_MAP()

    int m_exitCode = 0;

private:
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
    void SetAppName(LPCSTR name);

    std::string m_appName;
};

// Loads the rich edit control's library once; false when it is missing.
BOOL AfxInitRichEdit();

// The application object, null when there is none (a DLL).
CWinApp* AfxGetApp();

// The body of WinMain: InitInstance, then Run, or ExitInstance when
// InitInstance fails. Returns the program's exit code.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

#endif
