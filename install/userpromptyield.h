// USERPROMPTYIELD: the yielder of a package's install that keeps its
// during-message open and turns the message's Cancel into a cancelled
// install.
#ifndef INSTALL_USERPROMPTYIELD_H
#define INSTALL_USERPROMPTYIELD_H

#include "foundation/yielder.h"

class IWFILE;
class WKSTNMSG;

class USERPROMPTYIELD : public YIELDER {
public:
    // Shows package's during-message, left open, as duringMode decides;
    // code (may be null) takes the result (0, or 9 for a picture that
    // cannot be read). outer (may be null) is polled too and must outlive
    // this yielder.
    USERPROMPTYIELD(HWND owner, IWFILE* package, BASEYIELDER* outer, int duringMode, bool showErrors, int* code);
    // Ends the message and gives the application back its prompt flag.
    ~USERPROMPTYIELD() override;

    // Cancelled, the outer yielder too, when the outer yielder says stop or
    // the message's Cancel was pressed; else messages are dispatched as a
    // YIELDER does. True while not cancelled.
    bool Continue() override;

private:
    WKSTNMSG* DuringMessage() const;

    IWFILE* m_package;
    BASEYIELDER* m_outer;
};

#endif
