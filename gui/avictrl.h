// AVICTRL: the animation control of the progress dialogs.
#ifndef GUI_AVICTRL_H
#define GUI_AVICTRL_H

#include "mfc/afxanim.h"

class AVICTRL : public CAnimateCtrl {
};

#endif
