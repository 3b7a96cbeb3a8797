/*
 * Gives command components their default behaviour and lets commands reach an owner that may be
 * null. Unless a derived class overrides it, a component ends at the next switch word, takes no
 * options and runs with success.
 */
#include "script/cmdcomp.h"

#include "foundation/trayicon.h"
#include "script/cmdowner.h"
#include "script/keywords.h"
#include "script/results.h"

HWND OwnerWindow(CMDOWNER* owner) { return owner ? owner->GetOwnerWindow() : nullptr; }

void MakeIconVisible(CMDOWNER* owner)
{
    TRAYICON* icon = owner ? owner->GetTrayIcon() : nullptr;
    if (icon)
        icon->SetVisible(true, false);
}

bool CMDCOMP::EndsAtSwitch(int) { return true; }

// Refusing by default makes CMDLINE::CheckComponents fail a line whose main command does not know
// the option.
bool CMDCOMP::AcceptOption(CMDCOMP&) { return false; }

void CMDCOMP::Describe(STR& text) const
{
    text = KeywordText(m_id);
    for (int i = 0; i < static_cast<int>(size()); ++i) {
        // Quoting is done on a copy, so the component keeps its words as parsed.
        STR argument(*GetAt(i));
        argument.QuoteIfNeeded();
        if (!text.IsEmpty())
            text += ' ';
        text += argument;
    }
}

int CMDCOMP::Execute(CMDOWNER*, SCRIPTCONTEXT&) { return RESULT_SUCCESS; }

void CMDCOMP::RemoveEmptyArguments()
{
    // Runs backward because a removal moves the later words down: going forward, the second of two
    // empty neighbours would be skipped.
    for (int i = static_cast<int>(size()) - 1; i >= 0; --i)
        if (GetAt(i)->IsEmpty())
            RemoveAt(i, DELETE_IF_OWNED);
}

int CX_GUI::Execute(CMDOWNER* owner, SCRIPTCONTEXT&)
{
    if (owner)
        owner->ShowMainWindow();
    return RESULT_SUCCESS;
}

int CX_OPT::Execute(CMDOWNER*, SCRIPTCONTEXT&) { return RESULT_INVALID_COMMAND; }
