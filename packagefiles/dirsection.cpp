// The section directory ("Info_Recs").
#include "packagefiles/dirsection.h"

#include "foundation/gmem.h"
#include "packagefiles/fblocks.h"

#include <memory>
#include <utility>

namespace {

int CompareInfoRecs(const INFOREC* element, const INFOREC* key)
{
    return element->CompareName(*key);
}

}  // namespace

void INFOREC::CopyFrom(const BASEOBJ& other)
{
    // An object of another class leaves this entry unchanged.
    const INFOREC* source = dynamic_cast<const INFOREC*>(&other);
    if (!source || source == this)
        return;
    SetName(source->GetName());
    block = source->block;
    length = source->length;
}

int INFOREC::Compare(const BASEOBJ& other) const
{
    const INFOREC* key = dynamic_cast<const INFOREC*>(&other);
    return key ? CompareName(*key) : LEITEM::Compare(other);
}

BASEOBJ* INFOREC::CreateNew() const
{
    return new INFOREC;
}

bool INFOREC::Write(GMEM& stream) const
{
    // The leading zero word is the empty counted field that ReadInfoRec passes over with
    // SkipCounted.
    return stream.WriteWord(0) && stream.WriteString(GetName()) && stream.WriteDword(DWORD(block))
        && stream.WriteDword(length);
}

DWORD INFOREC::GetStoredLength(const FBLOCKS& table) const
{
    // The index check comes first because a block of -1, cast to unsigned, would be a huge index.
    return table.IsValidIndex(block, false) ? table.GetAt(unsigned(block)).used : 0;
}

INFOREC* ReadInfoRec(GMEM& stream)
{
    STR name;
    DWORD block = 0;
    DWORD length = 0;
    if (!stream.SkipCounted() || !stream.ReadString(name) || !stream.ReadDword(block)
        || !stream.ReadDword(length))
        return nullptr;
    // The block was read as an unsigned dword; the cast turns 0xFFFFFFFF back into -1, no block.
    return new INFOREC(name, LONG(block), length);
}

INFORECS::INFORECS() : HISARRAY<INFOREC>(512, &CompareInfoRecs) {}

bool INFORECS::Write(GMEM& stream) const
{
    if (!stream.WriteLongCount(0, DWORD(size())))
        return false;
    for (unsigned i = 0; i < size(); ++i) {
        if (!GetAt(i)->Write(stream))
            return false;
    }
    return true;
}

// Each entry takes at least 12 bytes, so a count larger than the data ends
// at the first short entry.
bool INFORECS::Read(GMEM& stream)
{
    RemoveAll(DELETE_IF_OWNED);
    DWORD count = 0;
    if (!stream.ReadLongCount(count))
        return false;
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<INFOREC> entry(ReadInfoRec(stream));
        // The entry is handed over to the array. Names compare without case, so "Data" followed by
        // "DATA" ends the reading with false.
        if (!entry || InsertSorted(std::move(entry)) != SORTED_INSERTED)
            return false;
    }
    return true;
}

INFOREC* INFORECS::Find(LPCSTR name) const
{
    // Only the name takes part in the comparison, so the key's block and length can be anything.
    const INFOREC key(name, -1, 0);
    return FindObject(&key, nullptr);
}

int INFORECS::IndexOf(LPCSTR name) const
{
    const INFOREC key(name, -1, 0);
    int index = -1;
    FindObject(&key, &index);
    return index;
}

bool INFORECS::Remove(LPCSTR name, FBLOCKS& table)
{
    const int index = IndexOf(name);
    if (index < 0)
        return false;
    // The block number is read from the entry, so it must be released before the entry is deleted.
    table.Release(GetAt(unsigned(index))->block);
    return RemoveAt(index, DELETE_IF_OWNED);
}
