// What the install asks of the person at the computer. Every box and dialog
// an install, an uninstall or the restart after them shows goes through the
// one INSTALLPROMPTS in use, so that a test, or a run without anyone at the
// computer, answers in its place; the default shows them.
#ifndef INSTALL_PROMPTS_H
#define INSTALL_PROMPTS_H

#include "foundation/str.h"
#include "packagefiles/wkstnrq.h"

#include <windows.h>

#include <memory>

class IWSDIB;

// The question for a package variable's value.
struct VALUEPROMPT {
    HWND owner;
    STR title;              // the application's name
    STR text;               // the variable's prompt text
    bool pathCheck;         // the value must be a valid path
    bool mustExist;         // ... of an existing folder
    DWORD minLength;
    DWORD maxLength;
};

// The buttons of a workstation message.
enum : int {
    MESSAGE_ASK = 0,               // Yes and No
    MESSAGE_TELL = 1,              // OK
    MESSAGE_DURING_CANCEL = 2,     // Cancel, left open during the install
    MESSAGE_DURING = 3,            // no buttons, left open during the install
};

// A workstation message as it is shown.
struct STAGEMESSAGE {
    HWND owner;
    STR text;
    std::shared_ptr<IWSDIB> bitmap;   // the package's picture; null: the default one
    int kind;               // MESSAGE_ASK ...
    bool showBitmap;
    bool showText;
    bool showAnimation;
};

class INSTALLPROMPTS {
public:
    virtual ~INSTALLPROMPTS() = default;

    // A message box (ShowMessageBox's rules for owner and caption); returns
    // the button that answered it.
    virtual int Box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) = 0;
    // A variable's value; true, value set, when it was given, false when
    // the question was cancelled. value holds the current value on entry.
    virtual bool AskValue(const VALUEPROMPT& prompt, STR& value) = 0;
    // How much of a package installed more than once to uninstall; true,
    // all set (true: every install, false: the last one), for OK. all
    // holds the choice shown at first.
    virtual bool AskUnapply(HWND owner, LPCSTR displayName, bool& all) = 0;
    // A message before or after the install, to its end; true when it was
    // answered with OK or Yes.
    virtual bool RunMessage(const STAGEMESSAGE& message) = 0;
    // A message left open during the install; null when it could not be
    // shown. The window shares the bitmap while it is open.
    virtual std::unique_ptr<WKSTNMSGWINDOW> OpenMessage(const STAGEMESSAGE& message) = 0;
};

// The prompts in use: those set last, else the ones that show.
INSTALLPROMPTS& GetInstallPrompts();
// Sets the prompts (null: the ones that show; the caller keeps them);
// returns the previous setting, null for the default.
INSTALLPROMPTS* SetInstallPrompts(INSTALLPROMPTS* prompts);

// Sets the application's prompt flag for its life and restores it after;
// nothing without an application object.
class PROMPTFLAGGUARD {
public:
    explicit PROMPTFLAGGUARD(BYTE flag);
    PROMPTFLAGGUARD(const PROMPTFLAGGUARD&) = delete;
    PROMPTFLAGGUARD& operator=(const PROMPTFLAGGUARD&) = delete;
    ~PROMPTFLAGGUARD();

private:
    BYTE m_saved = 1;
};

#endif
