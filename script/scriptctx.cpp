/*
 * Holds the stack of scripts being played and the levels and flags that outlive a single line. The
 * runner asks it whether a line is to run, and PlayScript whether to go on. The if-state and
 * script queries accept an empty stack, so the client's own command line needs no special case.
 */
#include "script/scriptctx.h"

#include "script/results.h"

int CMDSCRIPT::TopIfState() const
{
    return m_ifStates.empty() ? IF_RUNNING : m_ifStates.back();
}

void CMDSCRIPT::SetTopIfState(int state)
{
    if (!m_ifStates.empty())
        m_ifStates.back() = state;
}

void CMDSCRIPT::PopIfState()
{
    if (!m_ifStates.empty())
        m_ifStates.pop_back();
}

// Both levels compare mapped codes: 22 becomes 2, so ExitError 3 lets a script go on after it,
// though 22 itself is above 3. Codes not listed stay as they are.
int MapResultForLevel(int result)
{
    switch (result) {
    case 19:
    case 20:
    case 21:
        return RESULT_INSTALL_ERROR;
    case 22:
    case 23:
    case 34:
        return RESULT_DECLINED;
    case 24:
    case 26:
        return RESULT_CORRUPT;
    case 25:
    case 27:
    case 28:
    case 29:
    case 31:
    case 32:
        return RESULT_ACCESS_ERROR;
    case RESULT_POLICY:
        return RESULT_PERMISSION_DENIED;
    default:
        return result;
    }
}

void SCRIPTCONTEXT::PopScript()
{
    m_scripts.RemoveLast(DELETE_IF_OWNED);
}

CMDSCRIPT* SCRIPTCONTEXT::CurrentScript() const
{
    // The empty test must come first, as size() - 1 would wrap round for an unsigned index.
    return m_scripts.empty() ? nullptr : m_scripts.GetAt(static_cast<unsigned>(m_scripts.size()) - 1);
}

CMDSCRIPT* SCRIPTCONTEXT::FindScriptByPath(LPCSTR fullPath) const
{
    for (unsigned i = 0; i < m_scripts.size(); ++i)
        if (CompareTextNoCase(m_scripts.GetAt(i)->GetFullPath(), fullPath) == 0)
            return m_scripts.GetAt(i);
    return nullptr;
}

int SCRIPTCONTEXT::CurrentIfState() const
{
    const CMDSCRIPT* script = CurrentScript();
    return script ? script->TopIfState() : CMDSCRIPT::IF_RUNNING;
}

void SCRIPTCONTEXT::MarkScriptsExiting(bool all)
{
    if (m_scripts.empty())
        return;
    if (!all) {
        CurrentScript()->SetExiting();
        return;
    }
    for (unsigned i = 0; i < m_scripts.size(); ++i)
        m_scripts.GetAt(i)->SetExiting();
}

bool SCRIPTCONTEXT::SetExitLevel(int level)
{
    if (level < 1)
        return false;
    m_exitLevel = level;
    return true;
}

void SCRIPTCONTEXT::CarryOutRestart(HWND owner)
{
    if (!m_restartRequested || !m_restartHandler)
        return;
    // Cleared before the call, so that a handler that gets back here does not run a second time.
    // Without a handler the request stays pending.
    m_restartRequested = false;
    m_restartHandler(owner);
}
