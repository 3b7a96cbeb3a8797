// Owning wrappers of the shell's COM interfaces: each holds one reference,
// or null when the interface could not be obtained, and releases it when
// destroyed. Operations on a null wrapper answer empty or false.
#ifndef GUI_COMREF_H
#define GUI_COMREF_H

#include <windows.h>
#include <objidl.h>
#include <shlobj.h>

template <class T>
class COMREF {
public:
    COMREF() = default;
    // Takes over one reference of pointer.
    explicit COMREF(T* pointer) : m_pointer(pointer) {}
    COMREF(const COMREF&) = delete;
    COMREF& operator=(const COMREF&) = delete;
    COMREF(COMREF&& other) noexcept : m_pointer(other.Detach()) {}
    COMREF& operator=(COMREF&& other) noexcept
    {
        if (this != &other)
            Attach(other.Detach());
        return *this;
    }
    ~COMREF() { Release(); }

    // Releases the reference and clears the pointer.
    void Release()
    {
        if (m_pointer)
            m_pointer->Release();
        m_pointer = nullptr;
    }
    // Releases what is held and takes over one reference of pointer.
    void Attach(T* pointer)
    {
        Release();
        m_pointer = pointer;
    }
    // Hands the reference to the caller.
    T* Detach()
    {
        T* pointer = m_pointer;
        m_pointer = nullptr;
        return pointer;
    }

    T* Get() const { return m_pointer; }
    T* operator->() const { return m_pointer; }
    bool IsNull() const { return m_pointer == nullptr; }
    // For a call that hands out a new reference; what was held is released.
    T** ReceiveAddress()
    {
        Release();
        return &m_pointer;
    }

private:
    T* m_pointer = nullptr;
};

// The shell's allocator.
class IMALLOC : public COMREF<IMalloc> {
public:
    IMALLOC();
};

class ISHELLFOLDER : public COMREF<IShellFolder> {
public:
    ISHELLFOLDER() = default;
};

// The desktop, root of the shell's namespace.
class DESKTOPFOLDER : public ISHELLFOLDER {
public:
    DESKTOPFOLDER();
};

// A new shell link object.
class ISHELLLINK : public COMREF<IShellLinkA> {
public:
    ISHELLLINK();
};

// The file interface of a shell link, to load and save it.
class IPERSISTFILE : public COMREF<IPersistFile> {
public:
    explicit IPERSISTFILE(const ISHELLLINK& link);
};

#endif
