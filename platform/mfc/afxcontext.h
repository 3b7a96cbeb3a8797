// CCreateContext: what a frame hands down to the windows it makes inside
// itself (through Create's createParam): the class of the view to make.
#ifndef MFC_AFXCONTEXT_H
#define MFC_AFXCONTEXT_H

#include "mfc/afxobject.h"

struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
};

#endif
