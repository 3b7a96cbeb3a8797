// The items of the conflict tree. CXTREEITEM shows a text without its
// variable marker and picks its icons by whether one was there; the three
// headings (CXROOTITEM) carry their number of conflicts; CXENTITEM stands
// for a conflicting file entry (SYSENTITEM, PROGENTITEM), CXKEYITEM for a
// part of a conflicting key path and CXVALITEM for a conflicting value.
//
// The items never hold the document's entries or keys: an entry item finds
// its entry by name, a registry item its merged key by path, each time it
// is asked. Packages come and go while the tree shows them, and an item
// whose entry is gone then answers null instead of touching freed memory.
#ifndef CHECKER_CXTREEITEMS_H
#define CHECKER_CXTREEITEMS_H

#include "checker/cxselreport.h"
#include "foundation/str.h"
#include "gui/treectrl.h"

#include <windows.h>

#include <string>

class CXENTARR;
class CXENTRY;
class CXREGSTATE;
class REGHIERKEY;

class CXTREEITEM : public TREEVIEWITEM, public CXREPORTITEM {
public:
    // text may begin with a variable marker: the item then shows it without
    // the marker and with markedIcon as its normal icon.
    CXTREEITEM(LPCSTR text, UINT icon, UINT selectedIcon, UINT markedIcon);

    void GetText(STR& text) const override;
    // The headings have no report; the items below them override this.
    void WriteReport(CXRPTMEM& stream, STR& title) const override;

    const STR& GetPlainText() const { return m_text; }
    bool HadMarker() const { return m_marked; }
    // The text in capitals: siblings sort by it, byte by byte, which
    // ignores case at a fraction of the cost of a case-blind compare.
    const std::string& GetSortKey() const { return m_sortKey; }

private:
    STR m_text;
    std::string m_sortKey;
    bool m_marked;
};

// A heading: its text, and " (n)" after it while it has n conflicts.
class CXROOTITEM : public CXTREEITEM {
public:
    CXROOTITEM(UINT textId, UINT icon);
    void GetText(STR& text) const override;
    unsigned GetCount() const { return m_count; }
    void SetCount(unsigned count) { m_count = count; }

private:
    unsigned m_count = 0;
};

class CXENTITEM : public CXTREEITEM {
public:
    // name: the entry's name as the entries hold it.
    CXENTITEM(LPCSTR name, UINT icon, UINT selectedIcon);
    // The entries the item's entry lives in; set once the item is made.
    void Attach(const CXENTARR& entries) { m_entries = &entries; }
    const STR& GetName() const { return m_name; }
    // The entry of the item's name, null when it is gone.
    CXENTRY* GetEntry() const;
    // The entry block, titled with the entry's name.
    void WriteReport(CXRPTMEM& stream, STR& title) const override;

private:
    STR m_name;
    const CXENTARR* m_entries = nullptr;
};

class SYSENTITEM : public CXENTITEM {
public:
    explicit SYSENTITEM(LPCSTR name);
};

class PROGENTITEM : public CXENTITEM {
public:
    explicit PROGENTITEM(LPCSTR name);
};

enum CXREGITEMKIND { CXREGITEM_KEY = 0, CXREGITEM_VALUE = 1 };

class CXREGITEM : public CXTREEITEM {
public:
    // keyPath: the item's key ("\" + root name + "\" + subkey path, as the
    // conflicts hold it); for a value, the key that holds it.
    CXREGITEM(CXREGITEMKIND kind, LPCSTR text, LPCSTR keyPath, const CXREGSTATE& registry, UINT icon,
              UINT selectedIcon, UINT markedIcon);
    CXREGITEMKIND GetKind() const { return m_kind; }
    const STR& GetKeyPath() const { return m_keyPath; }

protected:
    const CXREGSTATE& m_registry;

private:
    CXREGITEMKIND m_kind;
    STR m_keyPath;
};

class CXKEYITEM : public CXREGITEM {
public:
    CXKEYITEM(LPCSTR name, LPCSTR keyPath, const CXREGSTATE& registry);
    // Every conflict at the key or below it.
    void WriteReport(CXRPTMEM& stream, STR& title) const override;
};

class CXVALITEM : public CXREGITEM {
public:
    // valueName: the name as the merged key holds it, "" for the unnamed
    // value (shown as "(Default)").
    CXVALITEM(LPCSTR valueName, LPCSTR keyPath, const CXREGSTATE& registry);
    const STR& GetValueName() const { return m_valueName; }
    // The merged key that holds the value, null when it is gone.
    REGHIERKEY* GetMergedKey() const;
    // The value block of the value's merged key.
    void WriteReport(CXRPTMEM& stream, STR& title) const override;

private:
    STR m_valueName;
};

#endif
