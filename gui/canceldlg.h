// CANCELDLG: the modeless dialog that the foundation's CANCEL yielder shows
// while a long operation runs on the GUI thread: five status lines and,
// when asked for, a Cancel button. CreateCancelDlg is the factory the
// application installs with SetCancelDlgFactory.
#ifndef GUI_CANCELDLG_H
#define GUI_CANCELDLG_H

#include "foundation/yielder.h"
#include "gui/iwsdlg.h"

class CANCELDLG : public IWSDLG, public ICANCELDLG {
public:
    // cancelled: the caller's flag, set by the Cancel button; it must outlive
    // the dialog. Nothing is shown until CreateModeless.
    CANCELDLG(HWND owner, bool* cancelled, bool systemModal, bool withCancelButton);

    // Shows the dialog from "SCANCEL", "CANCEL", "SNCANCEL" or "NCANCEL" by
    // the two flags, owned by the owner window and captioned with the
    // application's name. False when it cannot be made.
    virtual bool CreateModeless();
    // Each non-null text goes to its line.
    void SetTexts(LPCSTR line0, LPCSTR line1, LPCSTR line2, LPCSTR line3, LPCSTR line4);
    // Line 0-4 shows text, repainted at once; a text that differs from the
    // shown one only in case changes nothing.
    void SetText(int line, LPCSTR text);

    // ICANCELDLG.
    void SetStatusText(int line, LPCSTR text) override { SetText(line, text); }
    void DestroyDialogWindow() override;

protected:
    // Sets the caller's flag, enables the owner again and closes the window.
    void OnCancel() override;

private:
    HWND m_owner;
    bool* m_cancelled;
    bool m_systemModal;
    bool m_withCancelButton;
};

// The cancel-dialog factory: a shown CANCELDLG owned by the caller, or null
// when it cannot be shown.
ICANCELDLG* CreateCancelDlg(HWND owner, bool* cancelled, bool systemModal, bool withCancelButton);

#endif
