// The owner window of every command: the command client's main window, which
// owns the notification-area icon that commands show and animate. The client
// program implements it; the command layer only calls it.
#ifndef SCRIPT_CMDOWNER_H
#define SCRIPT_CMDOWNER_H

#include <windows.h>

class STRARRAY;
class TRAYICON;

class CMDOWNER {
public:
    virtual ~CMDOWNER() = default;

    // The window that owns the commands' message boxes.
    virtual HWND GetOwnerWindow() const = 0;
    // The notification-area icon, null when the owner has none.
    virtual TRAYICON* GetTrayIcon() = 0;
    // Shows the client's main window.
    virtual void ShowMainWindow() = 0;
    // Opens the family files names (checked names, in line order) for
    // editing in the client (EditFile).
    virtual void OpenFilesForEditing(const STRARRAY& names) = 0;
    // The client's subscriber action (Subscriber).
    virtual void RunSubscriberAction() = 0;
};

// The owner's window, null without an owner.
HWND OwnerWindow(CMDOWNER* owner);
// Makes the owner's notification-area icon visible; nothing without one.
void MakeIconVisible(CMDOWNER* owner);

#endif
