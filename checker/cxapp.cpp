#include "checker/cxapp.h"

#include "checker/cxdoc.h"
#include "checker/cxguiwin.h"
#include "foundation/yielder.h"
#include "gui/canceldlg.h"

namespace {

const WORD CHECKER_PRODUCT_CODE = 11;
// 4.2.0.0: the major and minor words, then the two build words.
const VERSION CHECKER_VERSION(0x00040002, 0);

const CXGUIAPP* CheckerApp() { return dynamic_cast<const CXGUIAPP*>(GetApp()); }

// The command line as the checker reads it: every parameter names a file to
// check; a leading "-" or "/" (taken off by the parser) changes nothing. It
// is the checker's alone: the command layer's CMDLINE is another class.
class CMDLINE : public CCommandLineInfo {
public:
    void ParseParam(const char* param, BOOL, BOOL) override { GetCxDoc().AddCommandLineFile(param); }
};

} // namespace

CXGUIAPP::CXGUIAPP(LPCSTR title, LPCSTR productName)
    : GUIAPP(title, productName, CHECKER_PRODUCT_CODE, &CHECKER_VERSION)
{
}

BOOL CXGUIAPP::InitInstance()
{
    const BOOL result = GUIAPP::InitInstance();
    SetCancelDlgFactory(&CreateCancelDlg);
    CMDLINE commandLine;
    AfxInitRichEdit();
    ParseCommandLine(commandLine);
    if (!result)
        return result;
    // The frame deletes itself with its window, also when making the window
    // fails; the program then ends with 0.
    CXGUIWIN* frame = new CXGUIWIN;
    if (!frame->CreateFrame())
        return FALSE;
    m_pMainWnd = frame;
    return TRUE;
}

CXPGUIAPP::CXPGUIAPP(LPCSTR productName) : CXGUIAPP("Collidex Professional", productName) {}

void CXPGUIAPP::GetBaseName(STR& out)
{
    CXGUIAPP::GetBaseName(out);
    out.MakeUpper();
}

CXPQPGUIAPP::CXPQPGUIAPP() : CXPGUIAPP("Quorvan Pack") {}

LPCSTR CXPQPGUIAPP::GetUserGuidePath() const { return "manual\\QP_User_Guide.htm"; }

bool IsProfessional()
{
    const CXGUIAPP* app = CheckerApp();
    return app && app->IsProfessional();
}

LPCSTR GetUserGuidePath()
{
    const CXGUIAPP* app = CheckerApp();
    return app ? app->GetUserGuidePath() : nullptr;
}
