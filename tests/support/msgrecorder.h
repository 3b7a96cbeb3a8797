// Records every message box of a test instead of showing it.
#ifndef TESTS_SUPPORT_MSGRECORDER_H
#define TESTS_SUPPORT_MSGRECORDER_H

#include "foundation/msgbox.h"

#include <string>
#include <vector>

// One box as the sink received it.
struct SHOWNBOX {
    HWND owner;
    std::string text;
    bool hasCaption;
    std::string caption; // empty for a null caption
    UINT type;
};

// Installs itself as the message-box sink while it lives and restores the
// previous sink after; one at a time, as the sink is one per process.
class MSGRECORDER {
public:
    // The button every box answers with.
    explicit MSGRECORDER(int answer = IDOK);
    MSGRECORDER(const MSGRECORDER&) = delete;
    MSGRECORDER& operator=(const MSGRECORDER&) = delete;
    ~MSGRECORDER();

    // The texts of the boxes shown so far, oldest first.
    std::vector<std::string> Boxes() const;
    // The boxes shown so far with their owners, captions and types.
    const std::vector<SHOWNBOX>& Shown() const;
    size_t Count() const { return Shown().size(); }
    // The last box's text, empty when none was shown.
    std::string LastText() const;
    void Clear();
    // The button the boxes from now on answer with.
    void SetAnswer(int answer);

private:
    MESSAGEBOXSINK m_previous;
};

#endif
