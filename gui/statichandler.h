// Handlers of controls that show something but hold no value of the caller:
// STATICHANDLER (the base: always valid, never stores) and STATICTEXTHANDLER
// (a fixed text put into the control).
#ifndef GUI_STATICHANDLER_H
#define GUI_STATICHANDLER_H

#include "foundation/str.h"
#include "gui/dlghandler.h"

class STATICHANDLER : public DLGHANDLER {
public:
    explicit STATICHANDLER(int controlId) : DLGHANDLER(controlId) {}

    bool Store() override { return false; }
    void Reset() override {}
    bool Validate(CWnd&) override { return true; }
};

class STATICTEXTHANDLER : public STATICHANDLER {
public:
    STATICTEXTHANDLER(int controlId, LPCSTR text) : STATICHANDLER(controlId), m_text(text) {}

    void Load(CWnd& dialog) override;

private:
    STR m_text;
};

#endif
