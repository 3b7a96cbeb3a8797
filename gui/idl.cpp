#include "gui/idl.h"

#include "gui/comref.h"

#include <cstring>

namespace {

// The size field of the item at item; a size too small to hold itself ends
// the list as the terminator does.
UINT ItemSize(const BYTE* item)
{
    USHORT size;
    std::memcpy(&size, item, sizeof(size));
    return size < sizeof(USHORT) ? 0 : size;
}

// Bytes of the first count items (all of them for -1), terminator excluded;
// *items gets how many there were.
UINT ItemBytes(LPCITEMIDLIST list, int count, int* items)
{
    const BYTE* start = reinterpret_cast<const BYTE*>(list);
    UINT bytes = 0;
    int taken = 0;
    while (list && taken != count) {
        UINT size = ItemSize(start + bytes);
        if (size == 0)
            break;
        bytes += size;
        ++taken;
    }
    if (items)
        *items = taken;
    return bytes;
}

}  // namespace

IDL& IDL::operator=(IDL&& other) noexcept
{
    if (this != &other) {
        Free();
        m_list = other.Detach();
    }
    return *this;
}

void IDL::Free()
{
    if (!m_list)
        return;
    IMALLOC allocator;
    if (!allocator.IsNull())
        allocator->Free(m_list);
    m_list = nullptr;
}

LPITEMIDLIST IDL::Detach()
{
    LPITEMIDLIST list = m_list;
    m_list = nullptr;
    return list;
}

int IDL::GetCount() const
{
    int count = 0;
    ItemBytes(m_list, -1, &count);
    return count;
}

UINT IDL::GetSize() const { return m_list ? ItemBytes(m_list, -1, nullptr) + sizeof(USHORT) : 0; }

IDL IDL::CopyItems(int count) const
{
    UINT bytes = ItemBytes(m_list, count, nullptr);
    IMALLOC allocator;
    if (allocator.IsNull())
        return IDL();
    BYTE* copy = static_cast<BYTE*>(allocator->Alloc(bytes + sizeof(USHORT)));
    if (!copy)
        return IDL();
    std::memcpy(copy, m_list, bytes);
    std::memset(copy + bytes, 0, sizeof(USHORT));
    return IDL(reinterpret_cast<LPITEMIDLIST>(copy));
}

IDL IDL::Copy() const { return m_list ? CopyItems(-1) : IDL(); }

IDL IDL::GetLastItem() const
{
    int count = GetCount();
    if (count == 0)
        return IDL();
    IDL tail(reinterpret_cast<LPITEMIDLIST>(const_cast<BYTE*>(
        reinterpret_cast<const BYTE*>(m_list) + ItemBytes(m_list, count - 1, nullptr))));
    // The tail borrows this list's bytes; only its copy is handed out.
    IDL last = tail.CopyItems(1);
    tail.Detach();
    return last;
}

IDL IDL::GetParent() const
{
    int count = GetCount();
    return count < 2 ? IDL() : CopyItems(count - 1);
}

bool IDL::GetPath(STR& path) const
{
    char buffer[MAX_PATH] = "";
    if (!m_list || !SHGetPathFromIDListA(m_list, buffer)) {
        path.Empty();
        return false;
    }
    path = buffer;
    return true;
}
