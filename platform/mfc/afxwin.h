// CWinApp: the application object of the class library. One exists per
// program, made before WinMain; WinMain runs InitInstance, the message loop
// and ExitInstance on it.
#ifndef MFC_AFXWIN_H
#define MFC_AFXWIN_H

#include <windows.h>

#include <string>

class CWinApp {
public:
    // appName null: the program file's base name, taken when WinMain starts.
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // False ends the program at once (after ExitInstance).
    virtual BOOL InitInstance();
    // Dispatches messages until WM_QUIT; returns ExitInstance's result.
    virtual int Run();
    // The program's exit code: the WM_QUIT code after Run, else 0.
    virtual int ExitInstance();

    // Dialog controls look 3-D on every system these programs run on.
    BOOL Enable3dControlsStatic() { return TRUE; }

    HINSTANCE m_hInstance = nullptr;
    LPCSTR m_pszAppName = nullptr;
    LPSTR m_lpCmdLine = nullptr;
    int m_nCmdShow = SW_SHOWNORMAL;

protected:
    int m_exitCode = 0;

private:
    friend int AfxWinMain(HINSTANCE, HINSTANCE, LPSTR, int);
    void SetAppName(LPCSTR name);

    std::string m_appName;
};

// The application object, null when there is none (a DLL).
CWinApp* AfxGetApp();

// The body of WinMain: InitInstance, then Run, or ExitInstance when
// InitInstance fails. Returns the program's exit code.
int AfxWinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);

#endif
