// GUIAPP: the application class of the family's windowed programs. It adds
// nothing to IWAPP but its place in the chain: the windowed programs derive
// from it, the engine's programs without windows from IWAPP.
#ifndef GUI_GUIAPP_H
#define GUI_GUIAPP_H

#include "packagefiles/iwapp.h"

class GUIAPP : public IWAPP {
public:
    using IWAPP::IWAPP;
};

#endif
