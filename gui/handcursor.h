// HANDCURSOR: the pointing hand shown over links. Windows 2000 and later have
// one of their own; older systems get the program's cursor resource 10,
// which this object then owns.
#ifndef GUI_HANDCURSOR_H
#define GUI_HANDCURSOR_H

#include <windows.h>

class HANDCURSOR {
public:
    HANDCURSOR();
    // Destroys the cursor when it came from the program's resources.
    ~HANDCURSOR();
    HANDCURSOR(const HANDCURSOR&) = delete;
    HANDCURSOR& operator=(const HANDCURSOR&) = delete;

    // Null when neither the system nor the program has one.
    HCURSOR Get() const { return m_cursor; }
    bool IsOwned() const { return m_owned; }

private:
    HCURSOR m_cursor;
    bool m_owned;
};

#endif
