/*
 * Carries a program from start to exit around one registered application object. Constructing a
 * CWinApp stores it in g_app, where AfxGetApp finds it; AfxWinMain then fills in the start
 * parameters and calls InitInstance and, if that succeeds, Run. Run alternates between idle work
 * and dispatching messages until WM_QUIT, whose code travels through m_exitCode to ExitInstance.
 * The object must therefore exist before AfxWinMain is called, which otherwise returns -1.
 */
#include "mfc/afxwin.h"

#include "mfc/afxapp.h"
#include "mfc/afxres.h"

#include <cstdlib>
#include <cstring>

namespace {

CWinApp* g_app = nullptr;

// Only the last extension is cut: "C:\Dir\My.Tool.exe" gives "My.Tool".
std::string ModuleBaseName(HINSTANCE instance)
{
    char path[MAX_PATH] = "";
    GetModuleFileNameA(instance, path, MAX_PATH);
    const char* name = strrchr(path, '\\');
    std::string base = name ? name + 1 : path;
    const size_t dot = base.rfind('.');
    return dot == std::string::npos ? base : base.substr(0, dot);
}

} // namespace

CWinApp::CWinApp(LPCSTR appName)
{
    g_app = this;
    if (appName)
        SetAppName(appName);
}

CWinApp::~CWinApp()
{
    // Only the registered object clears the globals; if another CWinApp was constructed later, its
    // registration stays.
    if (g_app == this) {
        g_app = nullptr;
        AfxSetAppName(nullptr);
    }
}

void CWinApp::SetAppName(LPCSTR name)
{
    // The copy is needed because AfxWinMain passes the text of a temporary string. m_pszAppName
    // points into m_appName, so the two must change together.
    m_appName = name;
    m_pszAppName = m_appName.c_str();
    AfxSetAppName(m_pszAppName);
}

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
    ON_COMMAND(ID_APP_EXIT, OnAppExit)
END_MESSAGE_MAP()

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    MSG msg;
    for (;;) {
        // PM_NOREMOVE leaves the message queued for GetMessageA below, which also waits when idle
        // work is done.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            for (LONG count = 0; OnIdle(count); ++count) {
                if (PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
                    break;
            }
            // Temporary window wrappers live until the queue runs dry.
            CWnd::DeleteTempMap();
        }
        if (GetMessageA(&msg, nullptr, 0, 0) <= 0)
            break;
        if (PreTranslateMessage(&msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    m_exitCode = static_cast<int>(msg.wParam);
    return ExitInstance();
}

int CWinApp::ExitInstance() { return m_exitCode; }

BOOL CWinApp::OnIdle(LONG count)
{
    // Only the first idle call updates the bars; a higher count means no message has come since.
    if (count == 0 && m_pMainWnd && m_pMainWnd->m_hWnd && m_pMainWnd->IsWindowVisible())
        m_pMainWnd->SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    return FALSE;
}

void CWinApp::OnAppExit()
{
    // WM_CLOSE leaves the decision to the window, whose handler may refuse to close.
    if (m_pMainWnd && m_pMainWnd->m_hWnd)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

void CCommandLineInfo::ParseParam(const char*, BOOL, BOOL) {}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    if (!__argv)
        return;
    // Index 0 is the program's name. "-x file" arrives as ("x", TRUE, FALSE), then ("file", FALSE,
    // TRUE).
    for (int index = 1; index < __argc; ++index) {
        const char* param = __argv[index];
        const BOOL flag = param[0] == '-' || param[0] == '/';
        info.ParseParam(flag ? param + 1 : param, flag, index + 1 == __argc);
    }
}

BOOL AfxInitRichEdit()
{
    // Kept for the program's life: rich edit windows need it until the end.
    static const HMODULE library = LoadLibraryA("RICHED32.DLL");
    // The static is set on the first call, so a failed load is remembered and not tried again.
    return library != nullptr;
}

BOOL CWinApp::PreTranslateMessage(MSG* message) { return AfxPreTranslateMessage(message); }

BOOL CWinApp::CallWinHelp(HWND window, UINT command, ULONG_PTR data)
{
    const std::string helpFile = m_appName + ".HLP";
    return WinHelpA(window, helpFile.c_str(), command, data);
}

CWinApp* AfxGetApp() { return g_app; }

int AfxWinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return -1;
    app->m_hInstance = instance;
    app->m_lpCmdLine = commandLine;
    app->m_nCmdShow = show;
    // Done before InitInstance, so the name is already there for code that runs in it.
    if (!app->m_pszAppName)
        app->SetAppName(ModuleBaseName(instance).c_str());
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
