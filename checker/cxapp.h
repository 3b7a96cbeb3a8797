// The checker's application classes, most derived last: CXGUIAPP (the
// checker: product "Collidex", code 11, version 4.2.0.0, its start-up),
// CXPGUIAPP (the professional edition, "Collidex Professional") and
// CXPQPGUIAPP (the pack edition, product "Quorvan Pack", with a user's
// guide). The program makes one CXPQPGUIAPP before WinMain.
#ifndef CHECKER_CXAPP_H
#define CHECKER_CXAPP_H

#include "gui/guiapp.h"
#include "mfc/afxwin.h"

class CXGUIAPP : public GUIAPP {
public:
    explicit CXGUIAPP(LPCSTR title = "Collidex", LPCSTR productName = "Collidex");

    // IWAPP's start-up, the command line into the document, the rich edit
    // library, then the main frame; zero (end the program) when either the
    // start-up or the frame's window fails.
    BOOL InitInstance() override;

    virtual bool IsProfessional() const { return false; }
    // The user's guide next to the program, null when there is none.
    virtual LPCSTR GetUserGuidePath() const { return nullptr; }
};

class CXPGUIAPP : public CXGUIAPP {
public:
    explicit CXPGUIAPP(LPCSTR productName = "Collidex");

    // The program file's base name in capitals.
    void GetBaseName(STR& out) override;
    bool IsProfessional() const override { return true; }
};

class CXPQPGUIAPP : public CXPGUIAPP {
public:
    CXPQPGUIAPP();

    LPCSTR GetUserGuidePath() const override;
};

// The running checker's answer; false without a checker application.
bool IsProfessional();
// The running checker's user's guide, null when it has none.
LPCSTR GetUserGuidePath();

#endif
