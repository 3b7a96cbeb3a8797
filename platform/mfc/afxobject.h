// CObject, the root of the class library's window and command classes, with
// run-time class information (IsKindOf) and dynamic creation by class.
#ifndef MFC_AFXOBJECT_H
#define MFC_AFXOBJECT_H

#include <windows.h>

class CObject;

// What the class library knows of a class at run time. Classes declare it
// with DECLARE_DYNAMIC (type information) or DECLARE_DYNCREATE (also made by
// CreateObject) and define it with the matching IMPLEMENT_ macro.
struct CRuntimeClass {
    LPCSTR m_lpszClassName;
    int m_nObjectSize;
    CObject* (*m_pfnCreateObject)();   // null: the class cannot be made dynamically
    CRuntimeClass* m_pBaseClass;       // null for CObject

    // A new object of the class, owned by the caller; null when the class
    // cannot be made dynamically.
    CObject* CreateObject() const;
    // True for this class and every class derived from base.
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

class CObject {
public:
    virtual ~CObject() = default;

    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

    static CRuntimeClass classCObject;

protected:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};

#define RUNTIME_CLASS(cls) (&cls::class##cls)

#define DECLARE_DYNAMIC(cls)  \
public:                       \
    static CRuntimeClass class##cls; \
    CRuntimeClass* GetRuntimeClass() const override;

#define DECLARE_DYNCREATE(cls) \
    DECLARE_DYNAMIC(cls)       \
    static CObject* CreateObject();

#define AFX_IMPLEMENT_RUNTIMECLASS(cls, base, create) \
    CRuntimeClass cls::class##cls = {#cls, static_cast<int>(sizeof(cls)), create, RUNTIME_CLASS(base)}; \
    CRuntimeClass* cls::GetRuntimeClass() const { return RUNTIME_CLASS(cls); }

#define IMPLEMENT_DYNAMIC(cls, base) AFX_IMPLEMENT_RUNTIMECLASS(cls, base, nullptr)

#define IMPLEMENT_DYNCREATE(cls, base)                  \
    CObject* cls::CreateObject() { return new cls; }    \
    AFX_IMPLEMENT_RUNTIMECLASS(cls, base, &cls::CreateObject)

// The object as derived class cls when it is one, else null.
#define DYNAMIC_DOWNCAST(cls, object) \
    ((object) != nullptr && (object)->IsKindOf(RUNTIME_CLASS(cls)) ? static_cast<cls*>(object) : nullptr)

#endif
