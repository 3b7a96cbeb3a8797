// A frame laid out as the checker's: a three-row splitter whose rows hold a
// list, a list and a one-row splitter with a tree and a list; and item
// objects that count how many of them are alive.
#ifndef TESTS_GUI_WRAPPERFRAME_H
#define TESTS_GUI_WRAPPERFRAME_H

#include "gui/framewin.h"
#include "gui/listctrl.h"
#include "gui/splitter.h"
#include "gui/treectrl.h"

#include <string>

class COUNTED {
public:
    COUNTED() { ++s_alive; }
    COUNTED(const COUNTED&) = delete;
    COUNTED& operator=(const COUNTED&) = delete;
    ~COUNTED() { --s_alive; }
    static inline int s_alive = 0;
};

// A row with a name (column 0) and a kind (column 1).
class FILEROW : public LISTCTRLITEM {
public:
    FILEROW(std::string name, std::string kind) : m_name(std::move(name)), m_kind(std::move(kind)) {}

    bool GetColumnText(STR& text, int column, LISTCTRL*) const override
    {
        text = column == 0 ? m_name.c_str() : column == 1 ? m_kind.c_str() : "";
        return column < 2;
    }

    std::string m_name;
    std::string m_kind;

private:
    COUNTED m_counted;
};

class FILENODE : public TREEVIEWITEM {
public:
    explicit FILENODE(std::string name) : m_name(std::move(name)) {}
    void GetText(STR& text) const override { text = m_name.c_str(); }

    std::string m_name;

private:
    COUNTED m_counted;
};

// A list with the columns "Name" and "Kind".
class FILELIST : public LISTCTRL {
    DECLARE_DYNCREATE(FILELIST)

public:
    FILELIST() : LISTCTRL(WINDOWOWNER::WRAPPER) {}

protected:
    bool GetColumn(int index, int& format, int& width, STR& title) override
    {
        if (index != 1)
            return LISTCTRL::GetColumn(index, format, width, title);
        format = LVCFMT_LEFT;
        width = 120;
        title = "Kind";
        return true;
    }
};

// A tree whose children sort by their names on expanding.
class FILETREE : public TREECTRL {
    DECLARE_DYNCREATE(FILETREE)

public:
    FILETREE() : TREECTRL(WINDOWOWNER::WRAPPER) {}

protected:
    int CompareItems(LPARAM data1, LPARAM data2, LPARAM) override
    {
        return reinterpret_cast<FILENODE*>(data1)->m_name.compare(reinterpret_cast<FILENODE*>(data2)->m_name);
    }
};

class WRAPPERFRAME : public FRAMEWIN {
    DECLARE_DYNCREATE(WRAPPERFRAME)

public:
    WRAPPERFRAME() { ++s_alive; }
    ~WRAPPERFRAME() override { --s_alive; }

    // Makes and shows the frame at 640 by 480 with its views filled in.
    static WRAPPERFRAME* Make();

    bool CanClose() override { return m_canClose; }
    BOOL AddsToTitle() const { return m_bAddToTitle; }

    FILELIST* Files() { return DYNAMIC_DOWNCAST(FILELIST, m_rows.GetPane(0, 0)); }
    FILETREE* Tree() { return DYNAMIC_DOWNCAST(FILETREE, m_bottom.GetPane(0, 0)); }
    FILELIST* Details() { return DYNAMIC_DOWNCAST(FILELIST, m_bottom.GetPane(0, 1)); }

    SPLITTEREX m_rows;
    SPLITTER m_bottom;
    bool m_canClose = true;
    static inline int s_alive = 0;

protected:
    BOOL OnCreateClient(LPCREATESTRUCT cs, CCreateContext* context) override;
};

#endif
