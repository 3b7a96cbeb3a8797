// SHELLITEM: a file-system path resolved by the shell into its parent folder
// and its own item ID relative to that folder, to ask the shell about it.
#ifndef GUI_SHELLITEM_H
#define GUI_SHELLITEM_H

#include "gui/comref.h"
#include "gui/idl.h"

#include <windows.h>

class SHELLITEM : public ISHELLFOLDER {
public:
    // The desktop parses path; on any failure the item stays empty (no ID,
    // no parent). owner parents any window the shell shows meanwhile.
    SHELLITEM(LPCSTR path, HWND owner);

    // Both the ID and the parent folder exist.
    bool IsValid() const { return !m_id.IsEmpty() && !m_parent.IsNull(); }
    // The shell's attributes of the item among mask (SFGAO_...), checked
    // against the disk first with validate; 0 when the item is not valid.
    ULONG GetAttributes(ULONG mask, bool validate) const;
    // True when the item has any attribute of mask.
    bool HasAttributes(ULONG mask, bool validate) const;

private:
    IDL m_id;
    COMREF<IShellFolder> m_parent;
    HWND m_owner;
};

#endif
