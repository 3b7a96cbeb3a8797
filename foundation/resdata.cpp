#include "foundation/resdata.h"

#include "mfc/afxstring.h"

RESDATA::RESDATA(UINT id, LPCSTR type)
{
    const HMODULE module = AfxGetResourceHandle();
    const HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), type);
    if (!info)
        return;
    const DWORD size = SizeofResource(module, info);
    const HGLOBAL loaded = size ? LoadResource(module, info) : nullptr;
    const BYTE* bytes = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!bytes)
        return;
    m_data = bytes;
    m_size = size;
}
