/*
 * Routes the install's questions to the prompts object set last, or to one default object that
 * opens real boxes and dialogs. The default holds no state: each call builds its dialog from the
 * arguments, and a message left open goes to the caller as a window it owns. A scope guard swaps
 * the application's prompt flag and puts it back.
 */
#include "install/prompts.h"

#include "foundation/app.h"
#include "foundation/msgbox.h"
#include "install/applymsgdlg.h"
#include "install/unapplyprompt.h"
#include "install/varpromptdlg.h"

namespace {

// A during-message's dialog, open until Close.
class OPENAPPLYMSG : public WKSTNMSGWINDOW {
public:
    explicit OPENAPPLYMSG(const STAGEMESSAGE& message) : m_dialog(message) {}
    ~OPENAPPLYMSG() override { Close(); }

    bool Open() { return m_dialog.CreateModeless(); }
    bool IsCancelPressed() const override { return m_dialog.IsCancelPressed(); }
    void Close() override
    {
        // The test makes Close repeatable: the destructor runs it again after an explicit Close,
        // and also when Open made no window.
        if (::IsWindow(m_dialog.GetSafeHwnd()))
            m_dialog.DestroyWindow();
    }

private:
    APPLYMSGDLG m_dialog;
};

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

    bool RunMessage(const STAGEMESSAGE& message) override
    {
        APPLYMSGDLG dialog(message);
        return dialog.DoModal() == IDOK;
    }

    std::unique_ptr<WKSTNMSGWINDOW> OpenMessage(const STAGEMESSAGE& message) override
    {
        auto window = std::make_unique<OPENAPPLYMSG>(message);
        if (!window->Open())
            return nullptr;
        return window;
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
    // Passing the returned pointer back in, null included, restores the earlier setting exactly.
    INSTALLPROMPTS* previous = g_prompts;
    g_prompts = prompts;
    return previous;
}

PROMPTFLAGGUARD::PROMPTFLAGGUARD(BYTE flag)
{
    if (APP* app = GetApp()) {
        // Read before it is overwritten, so nested guards unwind to the outermost value. Without
        // an application object here m_saved stays 1, which the destructor writes if one exists by
        // then.
        m_saved = app->GetPromptFlag();
        app->SetPromptFlag(flag);
    }
}

PROMPTFLAGGUARD::~PROMPTFLAGGUARD()
{
    if (APP* app = GetApp())
        app->SetPromptFlag(m_saved);
}
