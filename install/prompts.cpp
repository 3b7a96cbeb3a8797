#include "install/prompts.h"

#include "foundation/app.h"
#include "foundation/msgbox.h"
#include "install/unapplyprompt.h"
#include "install/varpromptdlg.h"

namespace {

// The prompts that show: real boxes and dialogs.
class SHOWNPROMPTS : public INSTALLPROMPTS {
public:
    int Box(HWND owner, LPCSTR text, LPCSTR caption, UINT type) override
    {
        return ShowMessageBox(owner, text, caption, type);
    }

    bool AskValue(const VALUEPROMPT& prompt, STR& value) override
    {
        VARPROMPTDLG dialog(CWnd::FromHandle(prompt.owner), prompt.title, prompt.text, &value, prompt.pathCheck,
                            prompt.mustExist, prompt.minLength, prompt.maxLength,
                            VarPromptHelpId(prompt.pathCheck, prompt.mustExist));
        return dialog.IsModalOK();
    }

    bool AskUnapply(HWND owner, LPCSTR displayName, bool& all) override
    {
        UNAPPLYPROMPT dialog(CWnd::FromHandle(owner), displayName, &all);
        return dialog.IsModalOK();
    }
};

SHOWNPROMPTS g_shownPrompts;
INSTALLPROMPTS* g_prompts = nullptr;

} // namespace

INSTALLPROMPTS& GetInstallPrompts()
{
    return g_prompts ? *g_prompts : g_shownPrompts;
}

INSTALLPROMPTS* SetInstallPrompts(INSTALLPROMPTS* prompts)
{
    INSTALLPROMPTS* previous = g_prompts;
    g_prompts = prompts;
    return previous;
}

PROMPTFLAGGUARD::PROMPTFLAGGUARD(BYTE flag)
{
    if (APP* app = GetApp()) {
        m_saved = app->GetPromptFlag();
        app->SetPromptFlag(flag);
    }
}

PROMPTFLAGGUARD::~PROMPTFLAGGUARD()
{
    if (APP* app = GetApp())
        app->SetPromptFlag(m_saved);
}
