// WAITCURSOR: puts up the hourglass and later sets back the cursor it replaced.
#ifndef FOUNDATION_WAITCURSOR_H
#define FOUNDATION_WAITCURSOR_H

#include <windows.h>

// Holders nest: each one sets back the cursor it found, so an inner holder's
// Restore leaves the outer one's wait cursor up.
class WAITCURSOR {
public:
    WAITCURSOR();
    WAITCURSOR(const WAITCURSOR&) = delete;
    WAITCURSOR& operator=(const WAITCURSOR&) = delete;
    // Restores the saved cursor when the wait cursor is still up.
    ~WAITCURSOR();

    // Sets the wait cursor and returns the cursor it replaced. While shown,
    // a further Show only sets the wait cursor again and keeps the cursor saved
    // by the first one.
    HCURSOR Show();
    // Sets back the cursor saved by Show; nothing when not shown.
    void Restore();

private:
    HCURSOR m_wait;
    HCURSOR m_previous = nullptr;
    bool m_shown = false;
};

#endif
