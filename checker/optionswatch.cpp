/*
 * Watches the options key through an event that Windows signals on a change, and lets the caller
 * poll that event without waiting. The constructor opens the key and arms the first notification;
 * a look that finds the event signalled arms the next one. If any of this fails, m_watching stays
 * false and each later look answers true.
 */
#include "checker/optionswatch.h"

#include "checker/cxoptions.h"
#include "foundation/impwrappers.h"
#include "foundation/str.h"

#include <cstring>

namespace {

const char CURRENT_USER_PREFIX[] = "HKEY_CURRENT_USER\\";

}  // namespace

OPTIONSWATCH::OPTIONSWATCH()
{
    const STR path = GetOptionsKeyPath();
    const size_t prefix = sizeof CURRENT_USER_PREFIX - 1;
    // Only the part after the prefix is passed on, as the root is given by handle:
    // "HKEY_CURRENT_USER\A\B" opens "A\B".
    if (strncmp(path, CURRENT_USER_PREFIX, prefix) != 0 ||
        ImpRegOpenKeyEx(HKEY_CURRENT_USER, LPCSTR(path) + prefix, 0, KEY_NOTIFY, &m_key) != ERROR_SUCCESS) {
        m_key = nullptr;
        return;
    }
    m_event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    m_watching = m_event && Arm();
}

OPTIONSWATCH::~OPTIONSWATCH()
{
    // Closing the key signals a notification still pending on it, so the event is closed after the
    // key.
    if (m_key)
        ImpRegCloseKey(m_key);
    if (m_event)
        CloseHandle(m_event);
}

bool OPTIONSWATCH::Arm()
{
    // The event is manual-reset and a notification fires once, so both are renewed here. Resetting
    // after the registration could wipe out a change signalled in between.
    ResetEvent(m_event);
    const DWORD changes = REG_NOTIFY_CHANGE_NAME | REG_NOTIFY_CHANGE_LAST_SET;
    return RegNotifyChangeKeyValue(m_key, TRUE, changes, m_event, TRUE) == ERROR_SUCCESS;
}

bool OPTIONSWATCH::MayHaveChanged()
{
    if (!m_watching || WaitForSingleObject(m_event, 0) != WAIT_OBJECT_0)
        return !m_watching;
    m_watching = Arm();
    return true;
}
