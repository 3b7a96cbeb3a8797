// SPLITTER: the system's static splitter. SPLITTEREX adds hiding one row
// (its panes stay, out of sight under the ids of the row after the last)
// and showing it again at the height it had.
#ifndef GUI_SPLITTER_H
#define GUI_SPLITTER_H

#include "mfc/afxsplit.h"

class SPLITTER : public CSplitterWnd {
    DECLARE_DYNAMIC(SPLITTER)
};

class SPLITTEREX : public SPLITTER {
    DECLARE_DYNAMIC(SPLITTEREX)

public:
    bool IsRowHidden() const { return m_hiddenRow != -1; }
    int GetHiddenRow() const { return m_hiddenRow; }
    // Hides row with its panes; the active pane moves to the next row when
    // it was in it (to row 0 from the last). False when a row is already
    // hidden, row is out of range or it is the only row.
    bool HideRow(int row);
    // Shows the hidden row again; false when none is hidden.
    bool ShowRow();

private:
    int m_hiddenRow = -1;
    int m_savedSize = -1;   // the hidden row's height when it was hidden
};

#endif
