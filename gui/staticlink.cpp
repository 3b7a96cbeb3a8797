/*
 * Forwards a dialog's calls to an owned hyperlink control, turning the special arguments, a cursor
 * of -1 and an empty target, into what that control expects. The control exists from construction
 * on, so the setters may be called before SubclassDlgItem.
 */
#include "gui/staticlink.h"

#include "hyperlink/hyperlink.h"

StaticLink::StaticLink() : m_control(std::make_unique<COXStaticHyperLink>()) {}

// Defined here because the header only declares COXStaticHyperLink, and unique_ptr needs the whole
// class to delete it.
StaticLink::~StaticLink() = default;

void StaticLink::SetLinkCursor(HCURSOR cursor)
{
    m_control->SetLinkCursor(cursor == reinterpret_cast<HCURSOR>(-1) ? nullptr : cursor);
}

void StaticLink::SetURL(LPCSTR target)
{
    if (target && *target) {
        m_control->SetAction(COXStaticHyperLink::ACTION_OPEN, target, nullptr, nullptr,
                             SW_SHOWNORMAL);
        m_control->Refresh();
        return;
    }
    COXStaticHyperLink::ACTION action = m_control->HasAction() ? COXStaticHyperLink::ACTION_OPEN
                                                                : COXStaticHyperLink::ACTION_NONE;
    m_control->SetAction(action, nullptr, nullptr, nullptr, SW_SHOWNORMAL);
}

bool StaticLink::SubclassDlgItem(UINT id, CWnd* dialog)
{
    return dialog && m_control->SubclassDlgItem(id, dialog->GetSafeHwnd());
}
