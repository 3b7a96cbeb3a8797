// IDL: one item-ID list of the shell, owned and freed through the shell's
// allocator. The list is a chain of items, each beginning with its 16-bit
// byte size (the size included), ended by a size of 0:
//   [cb][cb-2 bytes] [cb][cb-2 bytes] ... [0000]
#ifndef GUI_IDL_H
#define GUI_IDL_H

#include "foundation/str.h"

#include <windows.h>
#include <shlobj.h>

class IDL {
public:
    IDL() = default;
    // Takes over list, which the shell's allocator made.
    explicit IDL(LPITEMIDLIST list) : m_list(list) {}
    IDL(const IDL&) = delete;
    IDL& operator=(const IDL&) = delete;
    IDL(IDL&& other) noexcept : m_list(other.Detach()) {}
    IDL& operator=(IDL&& other) noexcept;
    ~IDL() { Free(); }

    // Frees the list (nothing for none) and clears the pointer.
    void Free();
    LPITEMIDLIST Detach();
    LPCITEMIDLIST Get() const { return m_list; }
    bool IsEmpty() const { return m_list == nullptr; }

    // Items in the list; 0 for none.
    int GetCount() const;
    // Bytes of the list with its 2-byte terminator; 0 for none.
    UINT GetSize() const;
    // New lists from the shell's allocator; empty for none or when memory
    // runs out.
    IDL Copy() const;
    // The last item alone; empty when there is none.
    IDL GetLastItem() const;
    // Every item but the last; empty when there are fewer than two.
    IDL GetParent() const;
    // The file-system path of the list; false and "" when the list is empty
    // or names no file-system object.
    bool GetPath(STR& path) const;

private:
    // A new list of the first count items.
    IDL CopyItems(int count) const;

    LPITEMIDLIST m_list = nullptr;
};

#endif
