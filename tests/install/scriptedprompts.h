// Answers the install's questions in the place of a person, while it lives,
// and keeps what it was asked.
#ifndef TESTS_INSTALL_SCRIPTEDPROMPTS_H
#define TESTS_INSTALL_SCRIPTEDPROMPTS_H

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
    }

    const char* valueAnswer = nullptr;   // null: the value prompt is cancelled
    bool unapplyAll = false;             // the uninstall prompt's answer
    std::vector<BOX> boxes;
    std::vector<std::string> asked;        // the prompt texts of the values asked for
    std::vector<std::string> shownValues;  // the values they showed at first

private:
    int m_boxAnswer;
    INSTALLPROMPTS* m_previous;
};

#endif
