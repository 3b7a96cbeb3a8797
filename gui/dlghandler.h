// The data handlers of the dialog base: one object per control, moving a
// value between the control and a variable of the caller through a working
// copy, so that the caller's variable changes only when the user confirms.
// DLGHANDLERLIST runs every handler of a dialog at the dialog's fixed moments.
#ifndef GUI_DLGHANDLER_H
#define GUI_DLGHANDLER_H

#include "foundation/arrays.h"
#include "foundation/baseobj.h"

class CWnd;

class DLGHANDLER : public BASEOBJ {
public:
    explicit DLGHANDLER(int controlId) : m_controlId(controlId) {}
    DLGHANDLER(const DLGHANDLER&) = delete;
    DLGHANDLER& operator=(const DLGHANDLER&) = delete;

    int GetControlId() const { return m_controlId; }

    // The working value into the bound variable; true when the variable changed.
    virtual bool Store() = 0;
    // Called for every command of the dialog; the default does nothing.
    virtual void Enable(CWnd& dialog, int commandId);
    // The working value into the control.
    virtual void Load(CWnd& dialog) = 0;
    // The bound variable into the working value.
    virtual void Reset() = 0;
    // The control's content into the working value; false (after warning the
    // user and focusing the control) when it is not acceptable.
    virtual bool Validate(CWnd& dialog) = 0;

protected:
    int m_controlId;
};

// The handlers of one dialog, owned, in the order they were added.
class DLGHANDLERLIST : public IARRAY<DLGHANDLER> {
public:
    DLGHANDLERLIST() : IARRAY<DLGHANDLER>(32) {}

    // True when any handler changed its variable.
    bool StoreAll();
    void EnableAll(CWnd& dialog, int commandId);
    void ResetAll();
    // Stops at the first refusal and returns false; true for an empty list.
    bool ValidateAll(CWnd& dialog);
    void LoadAll(CWnd& dialog);
};

#endif
