#include "foundation/baseobj.h"

#include <cstdlib>
#include <memory>

void BASEOBJ::CopyFrom(const BASEOBJ& /*other*/) {}

int BASEOBJ::Compare(const BASEOBJ& /*other*/) const
{
    return -1;
}

BASEOBJ* BASEOBJ::CreateNew() const
{
    return new BASEOBJ;
}

BASEOBJ* BASEOBJ::Clone() const
{
    BASEOBJ* copy = CreateNew();
    copy->CopyFrom(*this);
    return copy;
}

LEITEM::LEITEM(LPCSTR name)
{
    SetName(name);
}

LEITEM::~LEITEM()
{
    free(m_name);
}

void LEITEM::CopyFrom(const BASEOBJ& other)
{
    const LEITEM* item = dynamic_cast<const LEITEM*>(&other);
    if (item)
        SetName(item->m_name);
}

int LEITEM::Compare(const BASEOBJ& other) const
{
    const LEITEM* item = dynamic_cast<const LEITEM*>(&other);
    if (!item)
        return BASEOBJ::Compare(other);
    int kind = GetKind();
    int otherKind = item->GetKind();
    if (kind != otherKind)
        return kind - otherKind;
    return CompareName(*item);
}

BASEOBJ* LEITEM::CreateNew() const
{
    return new LEITEM;
}

int LEITEM::GetKind() const
{
    return 0;
}

void LEITEM::GetDisplayText(STR& text) const
{
    text = GetName();
}

int LEITEM::CompareName(const LEITEM& other) const
{
    STR text;
    STR otherText;
    GetDisplayText(text);
    other.GetDisplayText(otherText);
    int order = text.CompareNoCase(otherText);
    if (order != 0)
        return order;
    return CString(GetName()).CompareNoCase(other.GetName());
}

LEITEM* LEITEM::Clone() const
{
    // CreateNew of a LEITEM (or of a class derived from it) makes a LEITEM.
    return static_cast<LEITEM*>(BASEOBJ::Clone());
}

LPCSTR LEITEM::GetName() const
{
    return m_name ? m_name : "";
}

void LEITEM::SetName(LPCSTR name)
{
    char* copy = name ? DuplicateText(name) : nullptr;
    free(m_name);
    m_name = copy;
}

namespace {

// The items' own order, unchanged (not folded to -1, 0, 1).
int CompareItems(const LEITEM* element, const LEITEM* key)
{
    return element->Compare(*key);
}

} // namespace

LEARRAY::LEARRAY() : ISARRAY<LEITEM>(32, &CompareItems) {}

LEARRAY* LEARRAY::CopyFrom(const LEARRAY& source, LEARRAY* target)
{
    if (target)
        target->RemoveAll(DELETE_IF_OWNED);
    else
        target = new LEARRAY;
    for (LEARRAYITER it(source); it.More(); it.Next()) {
        target->Append(std::unique_ptr<LEITEM>(it.Current()->Clone()));
    }
    return target;
}
