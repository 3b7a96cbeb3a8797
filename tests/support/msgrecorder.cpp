/*
 * Takes the place of the message box: the sink appends each box to a list shared by the process
 * and returns the current answer, and the class reads or changes that shared state.
 */
#include "tests/support/msgrecorder.h"

namespace {

// The sink is a plain function, so what it records lives here.
std::vector<SHOWNBOX> g_shown;
int g_answer = IDOK;

int Record(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    g_shown.push_back({owner, text ? text : "", caption != nullptr, caption ? caption : "", type});
    return g_answer;
}

} // namespace

MSGRECORDER::MSGRECORDER(int answer)
{
    g_answer = answer;
    // Emptied before the sink is set, so boxes of an earlier recorder do not count here.
    g_shown.clear();
    m_previous = SetMessageBoxSink(&Record);
}

MSGRECORDER::~MSGRECORDER()
{
    SetMessageBoxSink(m_previous);
}

std::vector<std::string> MSGRECORDER::Boxes() const
{
    std::vector<std::string> texts;
    for (const SHOWNBOX& box : g_shown)
        texts.push_back(box.text);
    return texts;
}

const std::vector<SHOWNBOX>& MSGRECORDER::Shown() const
{
    return g_shown;
}

std::string MSGRECORDER::LastText() const
{
    return g_shown.empty() ? std::string() : g_shown.back().text;
}

void MSGRECORDER::Clear()
{
    g_shown.clear();
}

void MSGRECORDER::SetAnswer(int answer)
{
    g_answer = answer;
}
