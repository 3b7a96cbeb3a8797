/*
 * Both constructors end in one lookup that finds, sizes, loads and locks the resource, then keeps
 * its address and size.
 */
#include "foundation/resdata.h"

#include "mfc/afxstring.h"

RESDATA::RESDATA(UINT id, LPCSTR type) { Find(MAKEINTRESOURCEA(id), type); }

RESDATA::RESDATA(LPCSTR name, LPCSTR type) { Find(name, type); }

void RESDATA::Find(LPCSTR name, LPCSTR type)
{
    const HMODULE module = AfxGetResourceHandle();
    const HRSRC info = FindResourceA(module, name, type);
    if (!info)
        return;
    const DWORD size = SizeofResource(module, info);
    const HGLOBAL loaded = size ? LoadResource(module, info) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return;
    // Set only once every step has succeeded, so a failure leaves null and 0.
    m_data = bytes;
    m_size = size;
}
