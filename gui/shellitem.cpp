/*
 * Splits a path into a bound parent folder and a one-level ID, the pair an attribute query needs.
 * The constructor lets the desktop folder parse the path into a full ID list, binds all but its
 * last item as m_parent and keeps the last as m_id. A failure returns before m_id is set, so
 * IsValid is false and the queries answer 0.
 */
#include "gui/shellitem.h"

#include "foundation/widestr.h"

SHELLITEM::SHELLITEM(LPCSTR path, HWND owner) : m_owner(owner)
{
    Attach(DESKTOPFOLDER().Detach());
    if (IsNull() || !path || !*path)
        return;
    WIDESTR widePath(path);
    ULONG eaten = 0;
    ULONG attributes = SFGAO_FILESYSTEM;
    LPITEMIDLIST parsed = nullptr;
    if (FAILED(Get()->ParseDisplayName(owner, nullptr, const_cast<LPWSTR>(widePath.Get()), &eaten,
                                       &parsed, &attributes)) ||
        !parsed)
        return;
    IDL list(parsed);
    IDL parentPart = list.GetParent();
    if (parentPart.IsEmpty()) {
        // An item right under the desktop has the desktop for its folder.
        Get()->AddRef();
        m_parent.Attach(Get());
    } else if (FAILED(Get()->BindToObject(parentPart.Get(), nullptr, IID_IShellFolder,
                                          reinterpret_cast<void**>(m_parent.ReceiveAddress())))) {
        m_parent.Detach();
        return;
    }
    m_id = list.GetLastItem();
}

ULONG SHELLITEM::GetAttributes(ULONG mask, bool validate) const
{
    if (!IsValid())
        return 0;
    ULONG attributes = validate ? mask | SFGAO_VALIDATE : mask;
    LPCITEMIDLIST item = m_id.Get();
    if (FAILED(m_parent->GetAttributesOf(1, &item, &attributes)))
        return 0;
    return attributes;
}

bool SHELLITEM::HasAttributes(ULONG mask, bool validate) const
{
    // The shell may report bits beyond those asked for, so the mask is applied again.
    return (GetAttributes(mask, validate) & mask) != 0;
}
