// The command client's frame windows as the command layer expects them: a
// frame base that asks before closing, the notification-area frame that owns
// the commands and their icon, and a frame that refuses dropped files. The
// client program derives its windows from them and answers the overridables.
#ifndef SCRIPT_FRAMES_H
#define SCRIPT_FRAMES_H

#include "foundation/trayicon.h"
#include "mfc/afxframe.h"
#include "script/cmdowner.h"

#include <memory>

// The command id of QuitClient, which the client's frame handles.
#define ID_QUIT_CLIENT 83
// MFC's help commands beside ID_HELP_FINDER and ID_HELP.
#ifndef ID_CONTEXT_HELP
#define ID_CONTEXT_HELP 0xE145
#endif
#ifndef ID_DEFAULT_HELP
#define ID_DEFAULT_HELP 0xE147
#endif

class CMDFRAMEBASE : public CFrameWnd {
public:
    // Whether the frame may close now; true here.
    virtual bool CanClose() { return true; }
    // Closes the frame once CanClose agreed; destroys the window here.
    virtual void CloseFrame() { CFrameWnd::OnClose(); }
    // The frame's own say on ending the Windows session; true here.
    virtual bool QueryEndSession() { return true; }

protected:
    void OnClose();
    BOOL OnQueryEndSession();
    // SPI_SETNONCLIENTMETRICS is the windows' own business; other changes go
    // to the application's hook.
    LRESULT OnWinIniChange(WPARAM wParam, LPARAM lParam);
    void OnHelpFinder();
    void OnHelp();
    DECLARE_MESSAGE_MAP()
};

// The owner of the commands: a frame with the notification-area icon, whose
// callback, retry timer and menu it routes.
class TRAYFRAME : public CMDFRAMEBASE, public CMDOWNER {
public:
    HWND GetOwnerWindow() const override { return m_hWnd; }
    TRAYICON* GetTrayIcon() override { return m_trayIcon.get(); }
    void ShowMainWindow() override;

    // The frame's own creation step; false fails the window's creation.
    virtual bool OnCreateFrame() { return true; }
    // Whether Exit, About and QuitClient are enabled; true here.
    virtual bool IsCommandEnabled(UINT) { return true; }
    // The menu resource whose first popup the icon's right click shows; 0: none.
    virtual UINT GetTrayMenuId() const { return 0; }

protected:
    int OnCreate(LPCREATESTRUCT cs);
    void OnDestroy();
    void OnTimer(UINT_PTR timerId);
    BOOL OnQueryEndSession();
    LRESULT OnTrayNotify(WPARAM wParam, LPARAM lParam);
    void OnUpdateCommand(CCmdUI* ui);
    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<TRAYICON> m_trayIcon;
};

// A frame that takes part in drag and drop only to refuse every file dropped
// on it, with a beep.
class DROPFRAME : public CMDFRAMEBASE {
protected:
    int OnCreate(LPCREATESTRUCT cs);
    LRESULT OnDropFiles(WPARAM wParam, LPARAM lParam);
    void OnClose();
    LRESULT OnOwnerDraw(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};

#endif
