// The generic prompts on the dialog base: GENDLG shows a caption, a framed
// edit and, when given, a text above it ("GENERICSTRING" without text,
// "GENERICSTRING2" with); STRDLG asks for one string into the caller's STR.
#ifndef GUI_GENDLG_H
#define GUI_GENDLG_H

#include "gui/iwsdlg.h"

class GENDLG : public IWSDLG {
public:
    // text null or empty: no text. A non-empty title is the caption and the frame's label.
    GENDLG(CWnd* parent, LPCSTR title, LPCSTR text, int helpId);
    // The same on another template with the same controls.
    GENDLG(CWnd* parent, LPCSTR templateName, LPCSTR title, LPCSTR text, int helpId);

private:
    void AddTextHandlers(LPCSTR title, LPCSTR text);
};

class STRDLG : public GENDLG {
public:
    // bound gets the typed text on OK: 1 to maximum characters.
    STRDLG(CWnd* parent, STR* bound, int maximum, LPCSTR title, LPCSTR text, int helpId);
};

#endif
