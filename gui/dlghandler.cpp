/*
 * Runs one handler operation along the list, in the order the handlers were added. When a caller
 * stores only after ValidateAll returned true, a refused input leaves the bound variables
 * unchanged.
 */
#include "gui/dlghandler.h"

void DLGHANDLER::Enable(CWnd&, int) {}

bool DLGHANDLERLIST::StoreAll()
{
    // Every handler stores, also after one has reported a change.
    bool changed = false;
    for (unsigned i = 0; i < size(); ++i)
        changed = GetAt(i)->Store() || changed;
    return changed;
}

void DLGHANDLERLIST::EnableAll(CWnd& dialog, int commandId)
{
    for (unsigned i = 0; i < size(); ++i)
        GetAt(i)->Enable(dialog, commandId);
}

void DLGHANDLERLIST::ResetAll()
{
    for (unsigned i = 0; i < size(); ++i)
        GetAt(i)->Reset();
}

bool DLGHANDLERLIST::ValidateAll(CWnd& dialog)
{
    for (unsigned i = 0; i < size(); ++i) {
        // Handlers before the refusing one have already taken over their working values.
        if (!GetAt(i)->Validate(dialog))
            return false;
    }
    return true;
}

void DLGHANDLERLIST::LoadAll(CWnd& dialog)
{
    for (unsigned i = 0; i < size(); ++i)
        GetAt(i)->Load(dialog);
}
