/*
 * Keeps a tree of conflicts under three fixed roots in step with the document. RefreshConflicts
 * first removes the items whose conflict has ended, then adds those that are new, so items that
 * stay keep their handles. Add and Delete make these changes and keep m_children, the sorted
 * record of each parent's children; separate maps lead from upper-case names and paths to handles.
 * A handle must leave its map when its item is deleted, or later lookups would return a dead
 * handle. The remaining methods answer questions about the selection and open the context menu.
 */
#include "checker/cxtree.h"

#include "checker/cmdids.h"
#include "checker/cxdoc.h"
#include "checker/cxentryarr.h"
#include "checker/viewids.h"
#include "checker/viewshared.h"
#include "checker/resids.h"
#include "foundation/strarray.h"

#include <iterator>

namespace {

// Map keys go through here on storing and on looking up, which is what makes the lookups ignore
// case.
std::string Upper(LPCSTR text)
{
    std::string upper(text);
    if (!upper.empty())
        ::CharUpperBuffA(&upper[0], static_cast<DWORD>(upper.size()));
    return upper;
}

// The line feed keeps the two parts apart: without it, path "A" with value "BC" and path "AB" with
// value "C" would share a key.
std::string ValueKey(LPCSTR keyPath, LPCSTR valueName)
{
    return Upper(keyPath) + "\n" + Upper(valueName);
}

// Both tables are indexed by the root constants, so their order must follow SYSTEM_ROOT,
// PROGRAM_ROOT, REGISTRY_ROOT.
const UINT ROOT_TEXTS[CXTREE::ROOT_COUNT] = {IDS_SYSTEM_FILE_CONFLICTS, IDS_PROGRAM_FILE_CONFLICTS,
                                             IDS_REGISTRY_CONFLICTS};
const UINT ROOT_ICONS[CXTREE::ROOT_COUNT] = {IDI_SYSTEM_ROOT, IDI_PROGRAM_ROOT, IDI_REGISTRY_KEY};

}  // namespace

IMPLEMENT_DYNCREATE(CXTREE, TREECTRL)

BEGIN_MESSAGE_MAP(CXTREE, TREECTRL)
    // Answered here and not passed on: each window the notification passes
    // on its way to the frame would hand it back to the tree, which would
    // fill the detail list again each time.
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDA, OnSelectionChanged)
    ON_NOTIFY_REFLECT(TVN_SELCHANGEDW, OnSelectionChanged)
    ON_NOTIFY_REFLECT(NM_RCLICK, OnRightClick)
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
END_MESSAGE_MAP()

void CXTREE::CreateRoots()
{
    // The first root stands for all three: once it exists, further calls do nothing.
    if (m_roots[0])
        return;
    ShareImages(GetViewImages());
    for (int root = 0; root < ROOT_COUNT; ++root)
        m_roots[root] = InsertItem(TVI_ROOT, new CXROOTITEM(ROOT_TEXTS[root], ROOT_ICONS[root]));
}

// The roots stay and go back to a count of 0. All the maps are emptied, since the handles in them
// belong to items that are gone.
void CXTREE::Clear()
{
    for (int root = 0; root < ROOT_COUNT; ++root) {
        if (!m_roots[root])
            continue;
        while (HTREEITEM child = GetChildItem(m_roots[root]))
            DeleteItem(child);
        SetRootCount(root, 0);
    }
    m_children.clear();
    m_entryItems[0].clear();
    m_entryItems[1].clear();
    m_keyItems.clear();
    m_valueItems.clear();
}

CXROOTITEM* CXTREE::GetRootObject(int root) const
{
    return static_cast<CXROOTITEM*>(GetItemObject(m_roots[root]));
}

// An unchanged count returns early, which spares the control a needless text update.
void CXTREE::SetRootCount(int root, unsigned count)
{
    CXROOTITEM* item = GetRootObject(root);
    if (!item || item->GetCount() == count)
        return;
    item->SetCount(count);
    RefreshText(m_roots[root]);
}

void CXTREE::RefreshText(HTREEITEM handle)
{
    STR text;
    GetItemText(handle, text);
    TVITEMA item = {};
    item.mask = TVIF_TEXT;
    item.hItem = handle;
    item.pszText = const_cast<LPSTR>(static_cast<LPCSTR>(text));
    ::SendMessageA(m_hWnd, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&item));
}

// Inserts item behind the last sibling whose sort key is not greater. With siblings a and c, a new
// b goes after a, and a second c goes after the first, so equal keys keep their order of arrival.
// Null when the control refuses the item; m_children and m_changes are then left as they were.
HTREEITEM CXTREE::Add(HTREEITEM parent, CXTREEITEM* item)
{
    std::multimap<std::string, HTREEITEM>& children = m_children[parent];
    const auto next = children.upper_bound(item->GetSortKey());
    const HTREEITEM after = next == children.begin() ? TVI_FIRST : std::prev(next)->second;
    std::string key = item->GetSortKey();
    // Told before the control is touched. m_quiet is set while RefreshConflicts runs and null
    // otherwise.
    if (m_quiet)
        m_quiet->Changing();
    const HTREEITEM handle = InsertItem(parent, item, after);
    if (!handle)
        return nullptr;
    children.emplace_hint(next, std::move(key), handle);
    ++m_changes;
    return handle;
}

// Callers take the handle out of their own lookup map first; this clears just m_children. It drops
// the record of the item's own children but none deeper, so it is meant for items without children
// left.
void CXTREE::Delete(HTREEITEM handle)
{
    const auto siblings = m_children.find(GetParentItem(handle));
    if (siblings != m_children.end()) {
        const CXTREEITEM* item = static_cast<const CXTREEITEM*>(GetItemObject(handle));
        auto range = siblings->second.equal_range(item->GetSortKey());
        // Siblings can share a sort key, so the handle decides which record goes. This has to come
        // before DeleteItem, as both the parent and the sort key are read from the living item.
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second == handle) {
                siblings->second.erase(it);
                break;
            }
        }
    }
    m_children.erase(handle);
    if (m_quiet)
        m_quiet->Changing();
    DeleteItem(handle);
    ++m_changes;
}

// The array's run-time type picks the root: an EXECENTARR belongs to the system root, any other to
// the program root.
int CXTREE::RootOfEntries(const CXENTARR& entries) const
{
    return dynamic_cast<const EXECENTARR*>(&entries) ? SYSTEM_ROOT : PROGRAM_ROOT;
}

void CXTREE::AddEntries(const CXENTARR& entries)
{
    const int root = RootOfEntries(entries);
    if (!m_roots[root])
        return;
    ITEMMAP& items = m_entryItems[root];
    const unsigned count = entries.GetCount();
    unsigned conflicts = 0;
    for (unsigned i = 0; i < count; ++i) {
        const CXENTRY* entry = entries.GetAt(i);
        if (!entry->HasConflict())
            continue;
        // Counted before the lookup, so that entries which already have an item are part of the
        // root's count too.
        ++conflicts;
        std::string key = Upper(entry->GetName());
        if (items.count(key))
            continue;
        CXENTITEM* item = entry->CreateTreeItem();
        item->Attach(entries);
        const HTREEITEM handle = Add(m_roots[root], item);
        if (handle)
            items.emplace(std::move(key), handle);
    }
    SetRootCount(root, conflicts);
}

void CXTREE::RemoveEntryItems(const CXENTARR& entries, const STRARRAY& names)
{
    const int root = RootOfEntries(entries);
    ITEMMAP& items = m_entryItems[root];
    for (unsigned i = 0; i < names.size(); ++i) {
        const auto found = items.find(Upper(*names.GetAt(i)));
        if (found == items.end())
            continue;
        const HTREEITEM handle = found->second;
        // The handle is copied out first, because erasing the map entry ends the life of found.
        items.erase(found);
        Delete(handle);
    }
    SetRootCount(root, entries.CountConflicts());
}

// Finds the item of keyPath or makes it, together with the parents it lacks. "HKLM\Software\App"
// becomes "App" under the item of "HKLM\Software", which is made the same way, up to "HKLM" under
// the registry root. Null when an item on the way could not be made.
HTREEITEM CXTREE::EnsureKeyItem(const std::string& keyPath, const CXDOC& document)
{
    const auto found = m_keyItems.find(Upper(keyPath.c_str()));
    if (found != m_keyItems.end())
        return found->second;
    const size_t slash = keyPath.rfind('\\');
    HTREEITEM parent = m_roots[REGISTRY_ROOT];
    std::string name = keyPath;
    if (slash != std::string::npos) {
        name = keyPath.substr(slash + 1);
        // With a leading backslash, as in "\HKLM", nothing stands before the separator; the item
        // goes right under the root instead of below one with an empty name.
        if (slash > 0)
            parent = EnsureKeyItem(keyPath.substr(0, slash), document);
    }
    if (!parent)
        return nullptr;
    const HTREEITEM handle =
        Add(parent, new CXKEYITEM(name.c_str(), keyPath.c_str(), document.GetRegistryState()));
    if (handle)
        m_keyItems.emplace(Upper(keyPath.c_str()), handle);
    return handle;
}

void CXTREE::AddRegistryConflicts(const CXDOC& document)
{
    if (!m_roots[REGISTRY_ROOT])
        return;
    const REGCONFLICTS& conflicts = document.GetRegistryState().GetConflicts();
    SetRootCount(REGISTRY_ROOT, conflicts.Count());
    for (unsigned i = 0; i < conflicts.size(); ++i) {
        const REGCONFLICT& conflict = *conflicts.GetAt(i);
        const SSTRARRAY& names = conflict.GetNames();
        HTREEITEM key = nullptr;
        for (unsigned n = 0; n < names.size(); ++n) {
            LPCSTR name = *names.GetAt(n);
            std::string valueKey = ValueKey(conflict, name);
            if (m_valueItems.count(valueKey))
                continue;
            // The key item is looked up when the first value without an item turns up, and then
            // kept for the conflict's other values. A conflict whose values are all shown already
            // makes no key item.
            if (!key)
                key = EnsureKeyItem(static_cast<LPCSTR>(conflict), document);
            if (!key)
                break;
            const HTREEITEM handle = Add(key, new CXVALITEM(name, conflict, document.GetRegistryState()));
            if (handle)
                m_valueItems.emplace(std::move(valueKey), handle);
        }
    }
}

void CXTREE::DeleteValueItem(HTREEITEM handle)
{
    HTREEITEM parent = GetParentItem(handle);
    Delete(handle);
    // Keys left without children go too, from the bottom up, until one still has a child or the
    // root is reached. If the last value of "HKLM\A\B" goes and "HKLM\A" holds something else, B
    // is deleted and A stays. The parent and the key path are read before Delete, which ends the
    // item.
    while (parent && parent != m_roots[REGISTRY_ROOT] && !GetChildItem(parent)) {
        const HTREEITEM above = GetParentItem(parent);
        const CXREGITEM* key = static_cast<const CXREGITEM*>(GetItemObject(parent));
        m_keyItems.erase(Upper(key->GetKeyPath()));
        Delete(parent);
        parent = above;
    }
}

void CXTREE::RemoveRegistryConflicts(const REGCONFLICTS& ended, const CXDOC& document)
{
    // The selection moves to the root before items go; otherwise the control would choose a new
    // selection itself when the selected item is deleted, possibly one that is about to go as
    // well.
    if (!ended.empty() && IsRegistrySelection())
        SelectItem(m_roots[REGISTRY_ROOT]);
    for (unsigned i = 0; i < ended.size(); ++i) {
        const REGCONFLICT& conflict = *ended.GetAt(i);
        for (unsigned n = 0; n < conflict.GetNames().size(); ++n) {
            const auto found = m_valueItems.find(ValueKey(conflict, *conflict.GetNames().GetAt(n)));
            if (found == m_valueItems.end())
                continue;
            const HTREEITEM handle = found->second;
            m_valueItems.erase(found);
            DeleteValueItem(handle);
        }
    }
    SetRootCount(REGISTRY_ROOT, document.GetRegistryState().GetConflicts().Count());
}

// True when items were added or deleted; a root count that changes alone does not make it true.
bool CXTREE::RefreshConflicts(const CXDOC& document)
{
    VIEWREDRAWOFFONCHANGE quiet(m_hWnd);
    // Points at a local object, so it has to be null again before this method returns.
    m_quiet = &quiet;
    const unsigned changes = m_changes;
    const CXENTARR* arrays[2] = {&document.GetSystemEntries(), &document.GetProgramEntries()};
    for (int root = SYSTEM_ROOT; root <= PROGRAM_ROOT; ++root) {
        // Ended names are collected first and removed after the loop, because removing erases from
        // the map being walked. The registry part below does the same.
        STRARRAY ended;
        for (const auto& item : m_entryItems[root]) {
            const CXENTITEM* entryItem = static_cast<const CXENTITEM*>(GetItemObject(item.second));
            const CXENTRY* entry = entryItem->GetEntry();
            if (!entry || !entry->HasConflict())
                ended.Add(entryItem->GetName());
        }
        if (!ended.empty())
            RemoveEntryItems(*arrays[root], ended);
        AddEntries(*arrays[root]);
    }
    const REGCONFLICTS& conflicts = document.GetRegistryState().GetConflicts();
    REGCONFLICTS ended;
    for (const auto& item : m_valueItems) {
        const CXVALITEM* value = static_cast<const CXVALITEM*>(GetItemObject(item.second));
        if (!conflicts.Has(value->GetKeyPath(), value->GetValueName()))
            ended.Add(value->GetKeyPath(), value->GetValueName());
    }
    if (!ended.empty())
        RemoveRegistryConflicts(ended, document);
    AddRegistryConflicts(document);
    m_quiet = nullptr;
    return m_changes != changes;
}

int CXTREE::GetRootOf(HTREEITEM handle) const
{
    if (!handle)
        return -1;
    // Climbs to the topmost item. A handle that is not under one of the three roots gives -1, as
    // does null.
    for (HTREEITEM parent = GetParentItem(handle); parent; parent = GetParentItem(handle))
        handle = parent;
    for (int root = 0; root < ROOT_COUNT; ++root) {
        if (m_roots[root] == handle)
            return root;
    }
    return -1;
}

CXENTRY* CXTREE::GetSelectedEntry() const
{
    const HTREEITEM selected = GetSelectedItem();
    // A root carries a CXROOTITEM, not a CXENTITEM, so it must be ruled out before the cast below.
    if (!IsEntrySelection() || !GetParentItem(selected))
        return nullptr;
    return static_cast<const CXENTITEM*>(GetItemObject(selected))->GetEntry();
}

bool CXTREE::IsEntrySelection() const
{
    const int root = GetRootOf(GetSelectedItem());
    return root == SYSTEM_ROOT || root == PROGRAM_ROOT;
}

bool CXTREE::IsRegistrySelection() const
{
    return GetRootOf(GetSelectedItem()) == REGISTRY_ROOT;
}

// A null handle stands for the selection. Roots are ruled out first, as their objects are not
// CXREGITEMs.
bool CXTREE::IsValueItem(HTREEITEM handle) const
{
    if (!handle)
        handle = GetSelectedItem();
    if (GetRootOf(handle) != REGISTRY_ROOT || !GetParentItem(handle))
        return false;
    return static_cast<const CXREGITEM*>(GetItemObject(handle))->GetKind() == CXREGITEM_VALUE;
}

// Empty when a key is selected rather than a value; GetItemKeyPath answers for both.
STR CXTREE::GetSelectedKeyPath() const
{
    return IsValueItem(nullptr) ? GetItemKeyPath(GetSelectedItem()) : STR();
}

STR CXTREE::GetItemKeyPath(HTREEITEM handle) const
{
    if (GetRootOf(handle) != REGISTRY_ROOT || !GetParentItem(handle))
        return STR();
    return static_cast<const CXREGITEM*>(GetItemObject(handle))->GetKeyPath();
}

HTREEITEM CXTREE::FindKeyItem(LPCSTR keyPath) const
{
    const auto found = m_keyItems.find(Upper(keyPath));
    return found == m_keyItems.end() ? nullptr : found->second;
}

HTREEITEM CXTREE::FindValueItem(LPCSTR keyPath, LPCSTR valueName) const
{
    const auto found = m_valueItems.find(ValueKey(keyPath, valueName));
    return found == m_valueItems.end() ? nullptr : found->second;
}

HTREEITEM CXTREE::FindEntryItem(int root, LPCSTR name) const
{
    const auto found = m_entryItems[root].find(Upper(name));
    return found == m_entryItems[root].end() ? nullptr : found->second;
}

void CXTREE::OnSelectionChanged(NMHDR*, LRESULT* result)
{
    if (onSelectionChanged)
        onSelectionChanged();
    *result = 0;
}

void CXTREE::OnRightClick(NMHDR*, LRESULT* result)
{
    *result = 1;
    TVHITTESTINFO hit = {};
    ::GetCursorPos(&hit.pt);
    ::ScreenToClient(m_hWnd, &hit.pt);
    // The hit test also returns an item for a click on its indent or to the right of its text.
    // Such a click selects the item, but the menu needs TVHT_ONITEM, and a root gets none.
    const HTREEITEM handle =
        reinterpret_cast<HTREEITEM>(::SendMessageA(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!handle)
        return;
    SelectItem(handle);
    if ((hit.flags & TVHT_ONITEM) && GetParentItem(handle))
        TrackViewMenu(m_hWnd, IDR_ENTRY_CONTEXT, 0);
}

LRESULT CXTREE::OnContextMenu(WPARAM, LPARAM point)
{
    // A request made with the mouse takes the default way, since OnRightClick opens the menu for
    // clicks. The keyboard gives no position, so the menu is placed at the selected item.
    if (!IsKeyboardContextMenu(point))
        return Default();
    const HTREEITEM selected = GetSelectedItem();
    POINT at;
    if (selected && GetParentItem(selected) && TreeSelectionPoint(m_hWnd, at))
        TrackViewMenu(m_hWnd, IDR_ENTRY_CONTEXT, 0, &at);
    return 0;
}
