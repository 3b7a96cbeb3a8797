// TRAYICON: the program's icon in the taskbar notification area. When the
// shell refuses the icon (the taskbar is not up yet), a copy is held and the
// owner window's retry timer adds it again until the shell takes it.
// The owner window routes its WM_TIMER to OnTimer and the icon's callback
// message (TRAYICON::CALLBACK_MESSAGE) to OnNotify.
#ifndef FOUNDATION_TRAYICON_H
#define FOUNDATION_TRAYICON_H

#include "foundation/str.h"

#include <windows.h>
#include <shellapi.h>

class TRAYICON {
public:
    enum : UINT {
        ICON_ID = 1,
        CALLBACK_MESSAGE = 1325,
        RETRY_TIMER_ID = 16388,
        RETRY_INTERVAL = 250,
    };
    // The record size of the first shell version (88 bytes in a 32-bit
    // program); the tip holds 63 characters.
    static constexpr DWORD RECORD_SIZE = NOTIFYICONDATAA_V1_SIZE;
    static constexpr int TIP_SIZE = 64;

    // The tip text, the application's version text; null gives no tip.
    typedef STR (*TIPSOURCE)();
    static void SetTipSource(TIPSOURCE source);
    // The shell call; tests put their own in its place. Null restores
    // Shell_NotifyIconA. Returns the call in use before.
    typedef BOOL(WINAPI* NOTIFYPROC)(DWORD message, PNOTIFYICONDATAA data);
    static NOTIFYPROC SetNotifyProc(NOTIFYPROC proc);

    // iconName: a 16x16 icon resource of the resource module (a name or a
    // MAKEINTRESOURCE number), loaded when first shown.
    TRAYICON(HWND owner, LPCSTR iconName);
    // Removes a shown icon and stops the retry timer.
    virtual ~TRAYICON();
    TRAYICON(const TRAYICON&) = delete;
    TRAYICON& operator=(const TRAYICON&) = delete;

    // Adds the icon (or changes a shown one) or removes it. True when the
    // shell took the request; a refused add or change starts the retry timer.
    // Without an icon resource nothing is shown and the result is false.
    bool Show(bool show);
    // Shows or hides when the wanted state changes, or always when forced.
    void SetVisible(bool visible, bool force);
    // Replaces the icon; a wanted icon is shown again with it, or removed
    // when iconName is null.
    void SetIcon(LPCSTR iconName);
    // The retry timer: removes and adds the held copy; success stops it.
    void OnTimer(UINT_PTR timerId);
    // A right click pops up the first submenu of menu resource menuId at the
    // cursor, owned by the owner window.
    void OnNotify(UINT mouseMessage, UINT menuId);

    bool IsShown() const { return m_shown; }
    bool IsRetryPending() const { return m_pendingIcon != nullptr; }

protected:
    // Called with the popup menu before it is shown; it may change it.
    virtual void OnPrepareMenu(HMENU) {}

private:
    NOTIFYICONDATAA NewRecord(HICON icon) const;
    bool Notify(DWORD message, NOTIFYICONDATAA& data) const;
    bool Add(HICON icon);
    void Remove();
    void HoldForRetry();
    void DropRetry();
    bool LoadIconResource();
    void SetIconName(LPCSTR iconName);

    HWND m_owner;
    STR m_iconNameText;
    LPCSTR m_iconNumber = nullptr;   // a MAKEINTRESOURCE name, else null
    bool m_hasIconName = false;
    HICON m_icon = nullptr;
    HICON m_pendingIcon = nullptr;
    bool m_timerRunning = false;
    bool m_shown = false;
    bool m_wantVisible = false;
};

#endif
