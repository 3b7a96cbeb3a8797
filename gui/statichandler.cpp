/*
 * Writes the handler's fixed text into its control on Load.
 */
#include "gui/statichandler.h"

#include "gui/dlgcontrols.h"

void STATICTEXTHANDLER::Load(CWnd& dialog) { SetDialogControlText(dialog, m_controlId, m_text); }
