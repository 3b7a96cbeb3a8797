// CONFLICTLV: the conflict detail list. In records mode it shows the
// package records of the file entry selected in the conflict tree
// (CXDATALVITEM rows); in values mode the merged values of the registry
// value selected there (CXVALLVITEM rows). Each mode has its own columns.
#ifndef CHECKER_CONFLICTLV_H
#define CHECKER_CONFLICTLV_H

#include "gui/listctrl.h"

#include <windows.h>

class CXDATA;
class CXFILE;
class CXENTRY;
class REGHIERVAL;

// The size with the user's digit grouping ("12,345").
STR GroupedSizeText(DWORD size);

// One package's record of the selected file.
class CXDATALVITEM : public LISTCTRLITEM {
public:
    explicit CXDATALVITEM(CXDATA& record);

    CXDATA& GetRecord() const { return m_record; }
    // The record's package, kept apart so that it can be asked for once the
    // package has dropped the record.
    const CXFILE* GetPackage() const { return m_package; }
    // Package path, display path, size, last-write time, version.
    bool GetColumnText(STR& text, int column, LISTCTRL* list) const override;
    // Sizes and times sort by their values, the other columns by text.
    int Compare(const LISTCTRLITEM& other, int column, LISTCTRL* list) const override;

private:
    CXDATA& m_record;
    const CXFILE* m_package;
};

// One package's value of the selected name. Its texts are taken when the
// row is made.
class CXVALLVITEM : public LISTCTRLITEM {
public:
    explicit CXVALLVITEM(const REGHIERVAL& value);

    // Package path, data, type name.
    bool GetColumnText(STR& text, int column, LISTCTRL* list) const override;
    INT_PTR GetImage(LISTCTRL* list, bool small, int which, int kind) const override;

private:
    STR m_package;
    STR m_data;
    STR m_type;
    bool m_text;
};

class CONFLICTLV : public LISTCTRL {
    DECLARE_DYNCREATE(CONFLICTLV)

public:
    CONFLICTLV();

    bool IsValuesMode() const { return m_values; }
    // Empties the list; when the mode changes, the columns too.
    void SetMode(bool values);
    // Appends the entry's records: the installs, then the deletions.
    void ShowRecords(const CXENTRY& entry);
    void AddValue(const REGHIERVAL& value);
    // The record of the first selected row in records mode, else null.
    CXDATA* GetSelectedRecord() const;
    // Shows record's row anew (its details were read).
    void RedrawRecord(const CXDATA* record);
    // True when a row shows a record of package (records mode).
    bool ShowsRecordsOf(const CXFILE* package) const;
    // The properties sheet of the selected record of entryName, its stored
    // copy's details read first (the row is redrawn when they were). Nothing
    // without a selected record.
    void ShowProperties(const STR& entryName);

protected:
    bool GetColumn(int index, int& format, int& width, STR& title) override;
    void OnRightClick() override;
    // The keyboard's context menu, at the selection.
    LRESULT OnContextMenu(WPARAM window, LPARAM point);
    DECLARE_MESSAGE_MAP()

    // The menu (Properties) is there while the tree's selection is a file entry.
    bool OffersProperties() const;

private:
    bool m_values = false;
};

#endif
