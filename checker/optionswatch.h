// OPTIONSWATCH: tells the check loop whether the options in the registry may
// have changed since it last looked, so that it reads them again only then
// instead of after every package. It asks Windows to signal any change of
// the options key (values or subkeys); when the key cannot be watched (not
// there yet, say) every look answers yes, and the loop reads as before.
#ifndef CHECKER_OPTIONSWATCH_H
#define CHECKER_OPTIONSWATCH_H

#include <windows.h>

class OPTIONSWATCH {
public:
    // Starts watching; make it before the options are read.
    OPTIONSWATCH();
    ~OPTIONSWATCH();
    OPTIONSWATCH(const OPTIONSWATCH&) = delete;
    OPTIONSWATCH& operator=(const OPTIONSWATCH&) = delete;

    // True when the key changed since the watch started or since the last
    // true, or when it cannot be watched. A true watches again at once, so a
    // change while the caller reads the options is seen at the next look.
    bool MayHaveChanged();

private:
    bool Arm();

    HKEY m_key = nullptr;
    HANDLE m_event = nullptr;
    bool m_watching = false;
};

#endif
