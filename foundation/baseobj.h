// BASEOBJ, the root of the polymorphic records kept in arrays, and LEITEM with
// LEARRAY: the named, sorted item list the INI model, the picture options, the
// registry values and the package info records are built on.
#ifndef FOUNDATION_BASEOBJ_H
#define FOUNDATION_BASEOBJ_H

#include "foundation/arrayiter.h"
#include "foundation/str.h"

class BASEOBJ {
public:
    BASEOBJ() = default;
    virtual ~BASEOBJ() = default;

    // Copies other's data into this object; the default copies nothing.
    virtual void CopyFrom(const BASEOBJ& other);
    // Negative, 0 or positive as this object is below, equal to or above other;
    // the default is -1.
    virtual int Compare(const BASEOBJ& other) const;
    // A new default-constructed object of this object's class, owned by the caller.
    virtual BASEOBJ* CreateNew() const;

    // A new object of this object's class holding a copy of its data (CreateNew,
    // then CopyFrom), owned by the caller.
    BASEOBJ* Clone() const;
    bool IsEqual(const BASEOBJ& other) const { return Compare(other) == 0; }
    bool IsLess(const BASEOBJ& other) const { return Compare(other) < 0; }
    bool IsGreater(const BASEOBJ& other) const { return Compare(other) > 0; }
    bool IsAtMost(const BASEOBJ& other) const { return Compare(other) <= 0; }
    bool IsAtLeast(const BASEOBJ& other) const { return Compare(other) >= 0; }
};

// A named item. The name is the item's own heap copy and may be absent (it
// then reads as ""). Copied only through Clone and CopyFrom.
class LEITEM : public BASEOBJ {
public:
    // name may be null (no name).
    explicit LEITEM(LPCSTR name = nullptr);
    LEITEM(const LEITEM&) = delete;
    LEITEM& operator=(const LEITEM&) = delete;
    ~LEITEM() override;

    // Copies the name of other when it is a LEITEM.
    void CopyFrom(const BASEOBJ& other) override;
    // With another LEITEM: when the kinds differ, this kind minus the other's;
    // else CompareName. With any other object, as BASEOBJ::Compare.
    int Compare(const BASEOBJ& other) const override;
    // A new LEITEM without name, owned by the caller.
    BASEOBJ* CreateNew() const override;

    // The item's kind: 0 for a plain LEITEM.
    virtual int GetKind() const;
    // The text shown for the item: its name.
    virtual void GetDisplayText(STR& text) const;
    // Case-insensitive (multibyte) compare of the display texts, then of the names.
    virtual int CompareName(const LEITEM& other) const;

    // As BASEOBJ::Clone, typed; owned by the caller.
    LEITEM* Clone() const;
    // The name, "" when absent; valid until the name changes.
    LPCSTR GetName() const;
    // Replaces the name by a copy of name; null leaves no name.
    void SetName(LPCSTR name);

private:
    char* m_name = nullptr;   // malloc'ed (DuplicateText), or null
};

// The item list: sorted by the items' own Compare, grow step 32, owning its items.
class LEARRAY : public ISARRAY<LEITEM> {
public:
    LEARRAY();

    // Empties target (DELETE_IF_OWNED), or makes a new LEARRAY (owned by the
    // caller) when target is null, then appends a clone of every item of source
    // in order. Returns the target.
    static LEARRAY* CopyFrom(const LEARRAY& source, LEARRAY* target);
};

class LEARRAYITER : public IARRAYITER<LEITEM> {
public:
    explicit LEARRAYITER(const LEARRAY& array) : IARRAYITER<LEITEM>(array) {}
};

#endif
