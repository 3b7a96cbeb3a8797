// Answers the install's questions in the place of a person, while it lives,
// and keeps what it was asked.
#ifndef TESTS_INSTALL_SCRIPTEDPROMPTS_H
#define TESTS_INSTALL_SCRIPTEDPROMPTS_H

#include "foundation/app.h"
#include "install/prompts.h"

#include <string>
#include <vector>

class SCRIPTEDPROMPTS : public INSTALLPROMPTS {
public:
    struct BOX {
        std::string text;
        std::string caption;
        UINT type;
    };

    // boxAnswer: the button every box answers with.
    explicit SCRIPTEDPROMPTS(int boxAnswer = IDOK) : m_boxAnswer(boxAnswer), m_previous(SetInstallPrompts(this)) {}
    ~SCRIPTEDPROMPTS() override { SetInstallPrompts(m_previous); }
    SCRIPTEDPROMPTS(const SCRIPTEDPROMPTS&) = delete;
    SCRIPTEDPROMPTS& operator=(const SCRIPTEDPROMPTS&) = delete;

    int Box(HWND, LPCSTR text, LPCSTR caption, UINT type) override
    {
        boxes.push_back({text, caption ? caption : "", type});
        return m_boxAnswer;
    }
    bool AskValue(const VALUEPROMPT& prompt, STR& value) override
    {
        asked.push_back(LPCSTR(prompt.text));
        shownValues.push_back(LPCSTR(value));
        if (!valueAnswer)
            return false;
        value = valueAnswer;
        return true;
    }

    bool AskUnapply(HWND, LPCSTR displayName, bool& all) override
    {
        asked.push_back(displayName);
        all = unapplyAll;
        return true;
    }

    bool RunMessage(const STAGEMESSAGE& message) override
    {
        messages.push_back(message);
        promptFlags.push_back(GetApp() ? GetApp()->GetPromptFlag() : -1);
        return messageAnswer;
    }

    // The window of a during-message: open until closed, cancelled when the
    // test says so.
    class WINDOW : public WKSTNMSGWINDOW {
    public:
        explicit WINDOW(SCRIPTEDPROMPTS& prompts) : m_prompts(prompts) { ++m_prompts.openWindows; }
        ~WINDOW() override { Close(); }
        bool IsCancelPressed() const override { return m_prompts.cancelPressed; }
        void Close() override
        {
            if (m_open)
                --m_prompts.openWindows;
            m_open = false;
        }

    private:
        SCRIPTEDPROMPTS& m_prompts;
        bool m_open = true;
    };

    std::unique_ptr<WKSTNMSGWINDOW> OpenMessage(const STAGEMESSAGE& message) override
    {
        messages.push_back(message);
        return std::make_unique<WINDOW>(*this);
    }

    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const BOX& box : boxes)
            texts.push_back(box.text);
        return texts;
    }
    void Clear()
    {
        boxes.clear();
        asked.clear();
        shownValues.clear();
        messages.clear();
        promptFlags.clear();
    }

    const char* valueAnswer = nullptr;   // null: the value prompt is cancelled
    bool unapplyAll = false;             // the uninstall prompt's answer
    std::vector<BOX> boxes;
    std::vector<std::string> asked;        // the prompt texts of the values asked for
    std::vector<std::string> shownValues;  // the values they showed at first
    bool messageAnswer = true;             // OK or Yes for every message run
    bool cancelPressed = false;            // the open message's Cancel
    int openWindows = 0;                   // open during-messages
    std::vector<STAGEMESSAGE> messages;    // the messages run or opened
    std::vector<int> promptFlags;          // the application's flag while each ran

private:
    int m_boxAnswer;
    INSTALLPROMPTS* m_previous;
};

#endif
