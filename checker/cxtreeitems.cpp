/*
 * Builds the conflict tree's items and produces their shown texts and reports. The base
 * constructor splits a variable marker off the text, picks the icon and makes the sort key, while
 * the derived items keep the raw name or key path beside it. Entry and value items look their data
 * up by that raw text at each report and leave the title empty when it is gone; key items pass
 * their path straight on.
 */
#include "checker/cxtreeitems.h"

#include "checker/cxentry.h"
#include "checker/cxentryarr.h"
#include "checker/regconflictstate.h"
#include "checker/viewids.h"
#include "foundation/resstr.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/resids.h"

namespace {

LPCSTR WithoutMarker(LPCSTR text)
{
    return BeginsWithVariableMarker(text) ? text + VARIABLE_MARKER_LENGTH : text;
}

}  // namespace

CXTREEITEM::CXTREEITEM(LPCSTR text, UINT icon, UINT selectedIcon, UINT markedIcon)
    : TREEVIEWITEM(icon, selectedIcon), m_text(WithoutMarker(text)), m_marked(BeginsWithVariableMarker(text))
{
    // Only the normal icon changes; a marked item that is selected still shows selectedIcon.
    if (m_marked)
        m_icon = markedIcon;
    // Made from the stripped text, so a marker doesn't affect an item's place among its siblings.
    m_sortKey = static_cast<LPCSTR>(m_text);
    if (!m_sortKey.empty())
        ::CharUpperBuffA(&m_sortKey[0], static_cast<DWORD>(m_sortKey.size()));
}

void CXTREEITEM::GetText(STR& text) const
{
    text = m_text;
}

void CXTREEITEM::WriteReport(CXRPTMEM&, STR& title) const
{
    title.Empty();
}

CXROOTITEM::CXROOTITEM(UINT textId, UINT icon) : CXTREEITEM(ARESSTR(textId), icon, icon, icon) {}

void CXROOTITEM::GetText(STR& text) const
{
    text = GetPlainText();
    if (m_count == 0)
        return;
    STR count;
    count.Format(" (%d)", static_cast<int>(m_count));
    text += count;
}

// The marker, if any, stays in m_name because GetEntry searches by it; icon is passed twice, so a
// marker leaves the picture unchanged.
CXENTITEM::CXENTITEM(LPCSTR name, UINT icon, UINT selectedIcon)
    : CXTREEITEM(name, icon, selectedIcon, icon), m_name(name)
{
}

// Also null until Attach has been called, which CreateTreeItem leaves to its caller.
CXENTRY* CXENTITEM::GetEntry() const
{
    return m_entries ? m_entries->Find(m_name) : nullptr;
}

void CXENTITEM::WriteReport(CXRPTMEM& stream, STR& title) const
{
    const CXENTRY* entry = GetEntry();
    if (entry)
        WriteEntryItemReport(*entry, stream, title);
    else
        title.Empty();
}

SYSENTITEM::SYSENTITEM(LPCSTR name) : CXENTITEM(name, IDI_SYSTEM_ENTRY, IDI_SYSTEM_ENTRY_SELECTED) {}

PROGENTITEM::PROGENTITEM(LPCSTR name) : CXENTITEM(name, IDI_PROGRAM_ENTRY, IDI_PROGRAM_ENTRY_SELECTED) {}

CXENTITEM* SYSFILEENTRY::CreateTreeItem() const
{
    return new SYSENTITEM(GetName());
}

CXENTITEM* PROGENTRY::CreateTreeItem() const
{
    return new PROGENTITEM(GetName());
}

// The registry state is kept by reference and must outlive the item.
CXREGITEM::CXREGITEM(CXREGITEMKIND kind, LPCSTR text, LPCSTR keyPath, const CXREGSTATE& registry, UINT icon,
                     UINT selectedIcon, UINT markedIcon)
    : CXTREEITEM(text, icon, selectedIcon, markedIcon), m_registry(registry), m_kind(kind), m_keyPath(keyPath)
{
}

CXKEYITEM::CXKEYITEM(LPCSTR name, LPCSTR keyPath, const CXREGSTATE& registry)
    : CXREGITEM(CXREGITEM_KEY, name, keyPath, registry, IDI_REGISTRY_KEY, IDI_REGISTRY_KEY_SELECTED,
                IDI_REGISTRY_KEY_VARIABLE)
{
}

void CXKEYITEM::WriteReport(CXRPTMEM& stream, STR& title) const
{
    WriteKeyItemReport(m_registry, GetKeyPath(), stream, title);
}

// The unnamed value gets a display text only: m_valueName stays "", so the report asks for the
// real name. valueName must not be null.
CXVALITEM::CXVALITEM(LPCSTR valueName, LPCSTR keyPath, const CXREGSTATE& registry)
    : CXREGITEM(CXREGITEM_VALUE, *valueName ? valueName : static_cast<LPCSTR>(ARESSTR(IDS_DEFAULT_VALUE_NAME)),
                keyPath, registry, IDI_TEXT_VALUE, IDI_TEXT_VALUE_SELECTED, IDI_VALUE_VARIABLE),
      m_valueName(valueName)
{
}

REGHIERKEY* CXVALITEM::GetMergedKey() const
{
    return m_registry.FindMergedKey(GetKeyPath());
}

void CXVALITEM::WriteReport(CXRPTMEM& stream, STR& title) const
{
    const REGHIERKEY* key = GetMergedKey();
    if (key)
        WriteValueItemReport(*key, m_valueName, stream, title);
    else
        title.Empty();
}
