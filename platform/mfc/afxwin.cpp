#include "mfc/afxwin.h"

#include "mfc/afxapp.h"

#include <cstring>

namespace {

CWinApp* g_app = nullptr;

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
    if (g_app == this) {
        g_app = nullptr;
        AfxSetAppName(nullptr);
    }
}

void CWinApp::SetAppName(LPCSTR name)
{
    m_appName = name;
    m_pszAppName = m_appName.c_str();
    AfxSetAppName(m_pszAppName);
}

BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run()
{
    MSG msg;
    for (;;) {
        // Temporary window wrappers live until the queue runs dry.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE))
            CWnd::DeleteTempMap();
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
    if (!app->m_pszAppName)
        app->SetAppName(ModuleBaseName(instance).c_str());
    if (!app->InitInstance())
        return app->ExitInstance();
    return app->Run();
}
