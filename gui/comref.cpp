#include "gui/comref.h"

IMALLOC::IMALLOC()
{
    if (FAILED(SHGetMalloc(ReceiveAddress())))
        Detach();   // a failed call leaves no reference to release
}

DESKTOPFOLDER::DESKTOPFOLDER()
{
    if (FAILED(SHGetDesktopFolder(ReceiveAddress())))
        Detach();   // a failed call leaves no reference to release
}

ISHELLLINK::ISHELLLINK()
{
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                                reinterpret_cast<void**>(ReceiveAddress()))))
        Detach();   // a failed call leaves no reference to release
}

IPERSISTFILE::IPERSISTFILE(const ISHELLLINK& link)
{
    if (link.IsNull() ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(ReceiveAddress()))))
        Detach();   // a failed call leaves no reference to release
}
