// BROWSEMASKS: the filter list of a file dialog, kept as the dialog wants it:
// pairs of NUL-terminated texts (description, pattern), the whole ended by
// one more NUL.
//   "Packages\0*.exe\0All Files\0*.*\0\0"
#ifndef GUI_BROWSEMASKS_H
#define GUI_BROWSEMASKS_H

#include "foundation/gmem.h"

class BROWSEMASKS : public GMEM {
public:
    // Just the final NUL.
    BROWSEMASKS();

    // Appends the pair when both texts are given and not empty; nothing
    // otherwise. False when memory runs out (the list is then as before).
    bool AddMask(LPCSTR description, LPCSTR pattern);
    // ("All Files", "*.*").
    bool AddAllFiles();
    // The filter text for the dialog record; valid until the next change.
    LPCSTR GetFilter() const;
    // The number of texts (two per pair).
    int GetTextCount() const { return m_textCount; }

private:
    int m_textCount = 0;
};

#endif
