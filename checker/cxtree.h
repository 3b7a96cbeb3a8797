// CXTREE: the conflict tree. Three headings, made once: the system file and
// the program file conflicts with one item per conflicting entry, and the
// registry conflicts with a chain of key items for each conflicting key and
// one value item per conflicting value under it. Children stand in the
// order of their texts, ignoring case: each is inserted in its place, so
// expanding an item need not sort its children (which costs the tree
// control far more than the insertions).
//
// The tree follows the document: RefreshConflicts adds what became a
// conflict and takes away what stopped being one, so whatever removed
// entries, ended conflicts or deleted packages, one call brings the tree in
// line.
#ifndef CHECKER_CXTREE_H
#define CHECKER_CXTREE_H

#include "checker/cxtreeitems.h"
#include "gui/treectrl.h"

#include <functional>
#include <map>
#include <string>

class CXDOC;
class REGCONFLICTS;
class STRARRAY;
class VIEWREDRAWOFFONCHANGE;

class CXTREE : public TREECTRL {
    DECLARE_DYNCREATE(CXTREE)

public:
    enum { SYSTEM_ROOT, PROGRAM_ROOT, REGISTRY_ROOT, ROOT_COUNT };

    // The headings get buttons too, so that a person can fold them.
    CXTREE() : TREECTRL(WINDOWOWNER::WRAPPER) { m_style |= TVS_LINESATROOT; }

    // The three headings; nothing when they exist.
    void CreateRoots();
    // Deletes every item below the headings; they show their plain texts.
    void Clear();

    // An item is added for each conflicting entry that has none yet; the
    // heading's count becomes the entries' number of conflicts.
    void AddEntries(const CXENTARR& entries);
    // Deletes the items of names below the entries' heading and updates its
    // count.
    void RemoveEntryItems(const CXENTARR& entries, const STRARRAY& names);
    // The registry count, then the key chain and the value items of each
    // conflict that are not there yet.
    void AddRegistryConflicts(const CXDOC& document);
    // Deletes the value items of the ended conflicts and every key item left
    // without children, then updates the registry count. A selection in the
    // registry part moves to the registry heading first.
    void RemoveRegistryConflicts(const REGCONFLICTS& ended, const CXDOC& document);
    // Brings the tree in line with the document's entries and conflicts;
    // true when an item was added or deleted.
    bool RefreshConflicts(const CXDOC& document);

    HTREEITEM GetRoot(int root) const { return m_roots[root]; }
    // Which heading handle lies under; -1 for none.
    int GetRootOf(HTREEITEM handle) const;
    // The selected entry item's entry, null when the selection is no entry
    // item or its entry is gone.
    CXENTRY* GetSelectedEntry() const;
    // The selection lies under (or is) a file heading / the registry heading.
    bool IsEntrySelection() const;
    bool IsRegistrySelection() const;
    // handle (null: the selection) is a registry value item.
    bool IsValueItem(HTREEITEM handle = nullptr) const;
    // For a value item selected: its key's path; else "".
    STR GetSelectedKeyPath() const;
    // The path of a registry item's key ("\" + root name + "\" + subkey
    // path); "" for any other item.
    STR GetItemKeyPath(HTREEITEM handle) const;
    // The item of a key path or of a value of a key, null when none.
    HTREEITEM FindKeyItem(LPCSTR keyPath) const;
    HTREEITEM FindValueItem(LPCSTR keyPath, LPCSTR valueName) const;
    HTREEITEM FindEntryItem(int root, LPCSTR name) const;

    // Called after the selection changed.
    std::function<void()> onSelectionChanged;

protected:
    void OnSelectionChanged(NMHDR* notification, LRESULT* result);
    void OnRightClick(NMHDR* notification, LRESULT* result);
    // The keyboard's context menu, at the selection.
    LRESULT OnContextMenu(WPARAM window, LPARAM point);
    DECLARE_MESSAGE_MAP()

private:
    typedef std::map<std::string, HTREEITEM> ITEMMAP;

    CXROOTITEM* GetRootObject(int root) const;
    void SetRootCount(int root, unsigned count);
    // Shows the item object's text again.
    void RefreshText(HTREEITEM handle);
    // Inserts item under parent in its sorted place. Null when the control
    // refused it.
    HTREEITEM Add(HTREEITEM parent, CXTREEITEM* item);
    // Deletes handle and forgets it as a child of its parent.
    void Delete(HTREEITEM handle);
    // The key item of keyPath, made with its missing ancestors.
    HTREEITEM EnsureKeyItem(const std::string& keyPath, const CXDOC& document);
    // Deletes handle and, going up, each key item left without children.
    void DeleteValueItem(HTREEITEM handle);
    int RootOfEntries(const CXENTARR& entries) const;

    HTREEITEM m_roots[ROOT_COUNT] = {};
    ITEMMAP m_entryItems[2];   // by upper-case entry name
    ITEMMAP m_keyItems;        // by upper-case key path
    ITEMMAP m_valueItems;      // by upper-case key path, "\n", upper-case value name
    // Each parent's children by their sort keys.
    std::map<HTREEITEM, std::multimap<std::string, HTREEITEM>> m_children;
    unsigned m_changes = 0;   // items added and deleted below the headings
    // While RefreshConflicts runs: told before each item is added or deleted.
    VIEWREDRAWOFFONCHANGE* m_quiet = nullptr;
};

#endif
