/*
 * Ties a package's during-message to the polling of its install: the constructor opens it,
 * Continue polls it together with the outer yielder, and the destructor closes it. Each step finds
 * the message through the package's requirements, so the package must outlive this object.
 */
#include "install/userpromptyield.h"

#include "packagefiles/iwfile.h"
#include "packagefiles/wkstnrq.h"

USERPROMPTYIELD::USERPROMPTYIELD(HWND owner, IWFILE* package, BASEYIELDER* outer, int duringMode, bool showErrors,
                                 int* code)
    : YIELDER(owner, false), m_package(package), m_outer(outer)
{
    WKSTNMSG* message = DuringMessage();
    const int result = message ? message->Show(owner, package, WKSTNMSG_DURING, duringMode, showErrors, false, nullptr)
                               : 0;
    if (code)
        *code = result;
}

USERPROMPTYIELD::~USERPROMPTYIELD()
{
    if (WKSTNMSG* message = DuringMessage())
        message->CloseDialog();
}

WKSTNMSG* USERPROMPTYIELD::DuringMessage() const
{
    WKSTNRQ* requirements = m_package ? m_package->GetRequirements() : nullptr;
    return requirements ? &requirements->messages[WKSTNMSG_DURING] : nullptr;
}

bool USERPROMPTYIELD::Continue()
{
    // The message's Cancel arrives while messages are dispatched.
    if (!m_cancelled)
        YIELDER::Continue();
    const WKSTNMSG* message = DuringMessage();
    // Once m_cancelled is set, neither source is polled again. A stop from the outer yielder
    // settles the test before the message is asked.
    if (!m_cancelled && ((m_outer && !m_outer->Continue()) || (message && message->IsCancelPressed()))) {
        Cancel();
        if (m_outer)
            m_outer->Cancel();
    }
    return !m_cancelled;
}
