// Text handlers: STRHANDLER binds an edit to a STR with a minimum and a
// maximum length; PATHHANDLER binds it to a folder path.
//
// Length rule, the same for both: the maximum is the typing limit of the
// edit, or of a combo box's edit (set on Load); Validate refuses a text
// shorter than the minimum or longer than the maximum (put there by other
// means than typing) with its warning.
#ifndef GUI_STRHANDLER_H
#define GUI_STRHANDLER_H

#include "gui/valhandler.h"

class STRHANDLER : public VALHANDLER<STR> {
public:
    STRHANDLER(int controlId, STR* bound, int minimum, int maximum)
        : VALHANDLER<STR>(controlId, bound), m_minimum(minimum), m_maximum(maximum)
    {
    }

    // The working text into the edit, and the edit's limit.
    void Load(CWnd& dialog) override;
    // The edit's text into the working text; a text below the minimum or
    // above the maximum is refused with "You must enter at least ..." or
    // "You can enter at most ..." and the focus on the edit.
    bool Validate(CWnd& dialog) override;

    int GetMinimum() const { return m_minimum; }
    int GetMaximum() const { return m_maximum; }

protected:
    int m_minimum;
    int m_maximum;
};

class PATHHANDLER : public STRHANDLER {
public:
    // Paths of 2 to 150 characters; with mustExist the folder must be there.
    PATHHANDLER(int controlId, STR* bound, int mustExist);

    // The text check, then: one trailing backslash dropped from a text of
    // more than 3 characters, the folder present when it must exist, no "."
    // at the start; else "... is not a valid directory name." and false.
    bool Validate(CWnd& dialog) override;

private:
    int m_mustExist;
};

#endif
