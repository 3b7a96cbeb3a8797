// RESDATA: the bytes of a resource of the running module (the class library's
// resource module), read in place. The bytes belong to the module and stay
// valid while it is loaded; nothing is freed.
#ifndef FOUNDATION_RESDATA_H
#define FOUNDATION_RESDATA_H

#include <windows.h>

class RESDATA {
public:
    // The resource of numeric id and the given type; no data (null, size 0)
    // when it is missing or empty.
    RESDATA(UINT id, LPCSTR type);
    // The same by resource name (or MAKEINTRESOURCE number) and type.
    RESDATA(LPCSTR name, LPCSTR type);

    const BYTE* GetData() const { return m_data; }
    DWORD GetSize() const { return m_size; }
    bool HasData() const { return m_data != nullptr; }

private:
    void Find(LPCSTR name, LPCSTR type);

    const BYTE* m_data = nullptr;
    DWORD m_size = 0;
};

#endif
