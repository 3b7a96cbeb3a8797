// The lines of a family file's print-out: IPRNSTR, one path component, key
// or value with its parent line, and IPRNSTRS, the sorted list of them that
// the print and dump jobs go through in order.
#ifndef SCRIPT_PRINTLINES_H
#define SCRIPT_PRINTLINES_H

#include "foundation/arrays.h"
#include "foundation/baseobj.h"
#include "foundation/str.h"

class CMPREC;

enum PRINTLINEKIND {
    PRINTLINE_VALUE = 0,
    PRINTLINE_KEY = 1,
    PRINTLINE_PATH = 2,
    PRINTLINE_DELETED_ITEMS = 3,   // the "Deleted Items" heading
};

class IPRNSTR : public BASEOBJ {
public:
    // parent (may be null) must be a line of the same list, and so outlive
    // this one; record (may be null) is borrowed from the open file.
    IPRNSTR(const CMPREC* record, const IPRNSTR* parent, int kind, LPCSTR text);

    // The order of the list: lines outside "Deleted Items" first, then the
    // heading, then the lines under it; in each group path lines before
    // registry lines; then the full paths under the program's case rule.
    int Compare(const BASEOBJ& other) const override;

    const CMPREC* GetRecord() const { return m_record; }
    // A line found again takes the record the newer one carries.
    void SetRecord(const CMPREC* record) { m_record = record; }
    const IPRNSTR* GetParent() const { return m_parent; }
    int GetKind() const { return m_kind; }
    const STR& GetText() const { return m_text; }
    // The texts of the ancestors and this line joined with backslashes.
    const STR& GetFullPath() const { return m_fullPath; }
    int GetDepth() const { return m_depth; }
    bool IsUnderDeletedItems() const { return m_underDeletedItems; }

private:
    int Group() const;

    const CMPREC* m_record;
    const IPRNSTR* m_parent;
    int m_kind;
    STR m_text;
    STR m_fullPath;
    int m_depth;
    bool m_underDeletedItems;
};

class IPRNSTRS : public ISARRAY<IPRNSTR> {
public:
    // widthLimit: the most characters of a value's data text, -1 for no limit.
    explicit IPRNSTRS(int widthLimit);

    int GetWidthLimit() const { return m_widthLimit; }

    // Adds line at its place; when an equal line is there already, line is
    // discarded and the one in the list is returned in its place. Null when
    // the list cannot grow.
    IPRNSTR* AddLine(std::unique_ptr<IPRNSTR> line);

private:
    int m_widthLimit;
};

#endif
