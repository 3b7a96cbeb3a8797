// Records every message box of a test instead of showing it.
#ifndef TESTS_CHECKER_MSGRECORDER_H
#define TESTS_CHECKER_MSGRECORDER_H

#include "foundation/msgbox.h"

#include <string>
#include <vector>

class MSGRECORDER {
public:
    // The button every box answers with.
    explicit MSGRECORDER(int answer = IDOK)
    {
        Answer() = answer;
        Texts().clear();
        // Set last, so that a box reaching Record finds the answer and the emptied list in place.
        m_previous = SetMessageBoxSink(&Record);
    }
    // A copy would put the previous sink back a second time.
    MSGRECORDER(const MSGRECORDER&) = delete;
    MSGRECORDER& operator=(const MSGRECORDER&) = delete;
    ~MSGRECORDER() { SetMessageBoxSink(m_previous); }

    const std::vector<std::string>& Boxes() const { return Texts(); }

private:
    static int Record(HWND, LPCSTR text, LPCSTR, UINT)
    {
        Texts().push_back(text);
        return Answer();
    }
    // Record is a plain function without an object, so texts and answer are static; a later
    // recorder clears the texts of an earlier one.
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static int& Answer()
    {
        static int answer = IDOK;
        return answer;
    }

    MESSAGEBOXSINK m_previous;
};

#endif
