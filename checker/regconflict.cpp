// The list of registry conflicts.
#include "checker/regconflict.h"

#include <memory>
#include <utility>

namespace {

// Orders elements by key path alone, through the Compare inherited from STR; the value names play
// no part.
int CompareConflicts(const REGCONFLICT* element, const REGCONFLICT* key)
{
    return element->Compare(*key);
}

// The index of the element of the sorted array equal to text, -1 when there
// is none; found without a copy of text.
template <class ARRAY>
int IndexOfText(const ARRAY& array, LPCSTR text)
{
    // Binary search over the half-open range from low to high: elements before low sort below
    // text, those from high on sort above it. The array must be sorted by the same Compare. With
    // five elements and the match at index 3, middle is 2 (too small, low becomes 3), then 4 (too
    // large, high becomes 4), then 3.
    unsigned low = 0;
    unsigned high = static_cast<unsigned>(array.size());
    while (low < high) {
        const unsigned middle = low + (high - low) / 2;
        const int order = array.GetAt(middle)->Compare(text);
        if (order == 0)
            return static_cast<int>(middle);
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return -1;
}

}  // namespace

bool REGCONFLICT::HasName(LPCSTR valueName) const
{
    return IndexOfText(m_names, valueName ? valueName : "") >= 0;
}

REGCONFLICTS::REGCONFLICTS() : HISARRAY<REGCONFLICT>(32, &CompareConflicts) {}

bool REGCONFLICTS::Add(LPCSTR keyPath, LPCSTR valueName)
{
    REGCONFLICT* conflict = FindKey(keyPath);
    if (!conflict) {
        auto made = std::make_unique<REGCONFLICT>(keyPath);
        // The plain pointer is taken before the move empties made; the array takes over the object
        // itself, so the pointer stays good for adding the name below.
        conflict = made.get();
        if (InsertSorted(std::move(made)) != SORTED_INSERTED)
            return false;
    }
    SSTRARRAY& names = conflict->GetNames();
    const STR name(valueName);
    // A name already present counts as success and is not added twice.
    return names.FindObject(&name, nullptr) || names.Add(name);
}

bool REGCONFLICTS::Has(LPCSTR keyPath, LPCSTR valueName) const
{
    const REGCONFLICT* conflict = FindKey(keyPath);
    return conflict && conflict->HasName(valueName);
}

REGCONFLICT* REGCONFLICTS::FindKey(LPCSTR keyPath) const
{
    const int index = IndexOfText(*this, keyPath ? keyPath : "");
    return index >= 0 ? GetAt(static_cast<unsigned>(index)) : nullptr;
}

unsigned REGCONFLICTS::Count() const
{
    unsigned count = 0;
    // Counts names and not keys: two keys with 2 and 3 names give 5.
    for (unsigned i = 0; i < size(); ++i)
        count += static_cast<unsigned>(GetAt(i)->GetNames().size());
    return count;
}

void REGCONFLICTS::CopyFrom(const REGCONFLICTS& other)
{
    // This list is emptied before other is read, so other must be a different list.
    RemoveAll(DELETE_IF_OWNED);
    for (unsigned i = 0; i < other.size(); ++i) {
        const REGCONFLICT& source = *other.GetAt(i);
        auto copy = std::make_unique<REGCONFLICT>(static_cast<LPCSTR>(source));
        for (unsigned n = 0; n < source.GetNames().size(); ++n)
            copy->GetNames().Add(*source.GetNames().GetAt(n));
        // Appending without a search keeps the list sorted, because other is already in the same
        // order and this list started empty.
        Append(std::move(copy));
    }
}

void REGCONFLICTS::RemoveAllOf(const REGCONFLICTS& other)
{
    // Both loops run from the end, since an erasure moves only the elements behind it, which have
    // been visited already. The test i-- > 0 compares before it decrements, so the unsigned index
    // takes 2, 1, 0 for three elements and then stops.
    for (unsigned i = static_cast<unsigned>(size()); i-- > 0;) {
        SSTRARRAY& names = GetAt(i)->GetNames();
        for (unsigned n = static_cast<unsigned>(names.size()); n-- > 0;) {
            if (other.Has(*GetAt(i), *names.GetAt(n)))
                names.EraseAt(n, DELETE_IF_OWNED);
        }
        if (names.empty())
            EraseAt(i, DELETE_IF_OWNED);
    }
}
