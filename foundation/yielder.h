// Yielders: what a long operation on the GUI thread polls to keep the windows
// responsive, to show what it is doing and to learn whether to go on.
//
// The protocol: set the status texts, then at every step call Continue (or a
// status call, which polls too) and unwind, without an error box, as soon as
// it answers false. Status texts are five lines, 0 to 4; a null text leaves
// its line alone. Yielders belong to the thread that made them.
#ifndef FOUNDATION_YIELDER_H
#define FOUNDATION_YIELDER_H

#include "foundation/waitcursor.h"

#include <windows.h>

#include <memory>

class BASEYIELDER {
public:
    BASEYIELDER() = default;
    BASEYIELDER(const BASEYIELDER&) = delete;
    BASEYIELDER& operator=(const BASEYIELDER&) = delete;
    virtual ~BASEYIELDER() = default;

    // Asks the operation to stop: calls Cancel.
    virtual void RequestCancel();
    virtual void Cancel() = 0;
    // The poll through Continue.
    virtual bool CheckContinue();
    // The poll: true to go on, false to stop.
    virtual bool Continue() = 0;
    // SetStatusLines, then the poll.
    virtual bool StatusLinesAndContinue(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3,
                                        LPCSTR line4);
    // SetStatus, then the poll.
    virtual bool StatusAndContinue(int line, LPCSTR text);
    // Shows the five texts; the base ignores them.
    virtual void SetStatusLines(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3,
                                LPCSTR line4);
    // Shows text on line 0-4; the base ignores it.
    virtual void SetStatus(int line, LPCSTR text);
    // Entries for callers that pass status on: StatusLinesAndContinue and
    // StatusAndContinue.
    virtual bool StatusLinesAndContinueFwd(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3,
                                           LPCSTR line4);
    virtual bool StatusAndContinueFwd(int line, LPCSTR text);
};

// A yielder with its own cancelled flag. With disableOwner (and an owner) the
// owner window is disabled while the yielder lives and enabled again by its
// destructor, also after a cancel.
class OLDBASEYIELDER : public BASEYIELDER {
public:
    OLDBASEYIELDER(HWND owner, bool disableOwner);
    // Without owner window.
    OLDBASEYIELDER() : OLDBASEYIELDER(nullptr, false) {}
    ~OLDBASEYIELDER() override;

    // Sets the cancelled flag.
    void Cancel() override;
    // True while not cancelled.
    bool Continue() override;

protected:
    HWND m_owner;
    bool m_cancelled = false;
    bool m_disableOwner;
};

// The plain yielder: each poll dispatches the thread's pending messages until
// the queue is empty or the yielder is cancelled (a handler may cancel it).
class YIELDER : public OLDBASEYIELDER {
public:
    YIELDER(HWND owner, bool disableOwner) : OLDBASEYIELDER(owner, disableOwner) {}

    bool Continue() override;
};

// The modeless cancel dialog as CANCEL sees it. The GUI layer implements it.
// Its Cancel button sets the flag given at creation and closes the dialog's
// own window. CANCEL deletes the object when done with it.
class ICANCELDLG {
public:
    virtual ~ICANCELDLG() = default;
    // Shows text on status line 0-4 (the dialog's static 100 + line).
    virtual void SetStatusText(int line, LPCSTR text) = 0;
    // Destroys the dialog window.
    virtual void DestroyDialogWindow() = 0;
};

// Makes the cancel dialog for owner (may be null): a new object owned by the
// caller, or null when none can be shown. *cancelled outlives the dialog.
typedef ICANCELDLG* (*CANCELDLGFACTORY)(HWND owner, bool* cancelled, bool systemModal,
                                         bool withCancelButton);

// Installs the factory every CANCEL uses from then on (null: no dialog);
// returns the previous one. Until the GUI layer installs one, a CANCEL shows
// nothing and is never cancelled by the user.
CANCELDLGFACTORY SetCancelDlgFactory(CANCELDLGFACTORY factory);

// A YIELDER that shows the cancel dialog from its first poll (so fast
// operations never flash a dialog) until it is destroyed.
class CANCEL : public YIELDER {
public:
    CANCEL(HWND owner, bool systemModal, bool disableOwner, bool withCancelButton);
    // Enables the owner first and destroys the dialog window unless the user
    // cancelled (the dialog closed itself then); deletes the dialog in any case.
    ~CANCEL() override;

    // Shows the dialog when it was not requested yet, then dispatches messages.
    bool Continue() override;
    // Poll first; the texts reach the dialog only when the answer is go-on.
    void SetStatusLines(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3,
                        LPCSTR line4) override;
    void SetStatus(int line, LPCSTR text) override;

    // Counts a request for the dialog; the first one creates it. Requests share
    // one dialog.
    virtual void ShowDialog();

private:
    void ShowStatus(int line, LPCSTR text);

    int m_dialogRequests = 0;
    std::unique_ptr<ICANCELDLG> m_dialog;
    bool m_systemModal;
    bool m_withCancelButton;
};

// A proxy: polls and status texts go to the parent yielder when one was
// given, else to a target it makes on first use (a CANCEL with the stored
// flags). A cancel given to the proxy makes its own polls answer stop; it
// does not reach the parent. The parent is borrowed and must outlive the proxy.
class COPYYIELD : public OLDBASEYIELDER {
public:
    COPYYIELD(HWND owner, BASEYIELDER* parent, bool systemModal, bool disableOwner,
              bool withCancelButton);

    // False at once when the proxy was cancelled, else the target's answer.
    bool Continue() override;
    void SetStatusLines(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3,
                        LPCSTR line4) override;
    void SetStatus(int line, LPCSTR text) override;

    // A new target, owned by the proxy.
    virtual BASEYIELDER* CreateTarget();

    // The parent, else the target (made on the first call).
    BASEYIELDER& GetTarget();

protected:
    std::unique_ptr<BASEYIELDER> m_target;
    BASEYIELDER* m_parent;
    // For the CANCEL this proxy makes; the proxy itself never disables the owner.
    bool m_systemModal;
    bool m_targetDisablesOwner;
    bool m_withCancelButton;
};

// The proxy that file copies and family-file reads make under the caller's
// yielder: without a parent its target is a plain YIELDER that disables the
// owner window.
class IVYIELD : public COPYYIELD {
public:
    IVYIELD(HWND owner, BASEYIELDER* parent);

    BASEYIELDER* CreateTarget() override;
};

// An IVYIELD that keeps the wait cursor up while its own target is in use:
// shown when the target is made, set again after every go-on answer, and
// the previous cursor restored when the HGYIELD ends. With a parent the
// cursor is left alone.
class HGYIELD : public IVYIELD {
public:
    HGYIELD(HWND owner, BASEYIELDER* parent) : IVYIELD(owner, parent) {}

    bool Continue() override;
    BASEYIELDER* CreateTarget() override;

private:
    std::unique_ptr<WAITCURSOR> m_waitCursor;
};

// Dispatches pending messages of the thread until the queue is empty, *stop
// (when stop is not null) is set, or 100 messages were handled. A call made
// from a handler while another call runs handles at most one message.
void PumpMessages(const bool* stop);

#endif
