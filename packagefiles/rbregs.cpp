// The rollback registry header ("RB_Regs") and its records, which are
// applied to the file's rollback registry trees as they are read.
#include "packagefiles/rbregs.h"

#include "foundation/gmem.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"

#include <memory>
#include <utility>

namespace {

// One rollback registry record as read, before it is applied.
struct RBREGRECORD {
    BYTE type = 0;
    BYTE flags = 0;
    WORD root = 0;
    STR keyPath;
    std::unique_ptr<REGVAL> first;
    std::unique_ptr<REGVAL> second;
};

//   byte            present
//   (present != 0)  a stored value (ReadREGVAL)
bool ReadOptionalValue(GMEM& stream, std::unique_ptr<REGVAL>& value)
{
    BYTE present = 0;
    if (!stream.ReadByte(present))
        return false;
    if (present == 0)
        return true;
    value.reset(ReadREGVAL(stream));
    return value != nullptr;
}

//   word            root code
//   string          key path
//   byte + value    first value, when present
//   byte + value    second value, when present
bool ReadRecordTail(GMEM& stream, RBREGRECORD& record)
{
    return stream.ReadWord(record.root) && stream.ReadString(record.keyPath)
        && ReadOptionalValue(stream, record.first) && ReadOptionalValue(stream, record.second);
}

//   counted field   extension, skipped
//   byte            type: 0, 1 key record; 2, 3, 4 value record
//   byte            flags
//   then the tail
bool ReadRecord(GMEM& stream, RBREGRECORD& record)
{
    return stream.SkipCounted() && stream.ReadByte(record.type) && stream.ReadByte(record.flags)
        && ReadRecordTail(stream, record);
}

//   word L          L bytes: flags first (3 when L is 0), the rest skipped
//   byte            type
//   then the tail
bool ReadOldRecord(GMEM& stream, RBREGRECORD& record)
{
    WORD length = 0;
    if (!stream.ReadWord(length))
        return false;
    record.flags = REGMARK_DEFAULT;
    if (length > 0 && !(stream.ReadByte(record.flags) && stream.Skip(length - 1u)))
        return false;
    return stream.ReadByte(record.type) && ReadRecordTail(stream, record);
}

// The value node of a value record (which holds at least one value): the
// first value as its data, the second as its old data, named by the first
// one present.
bool ApplyValueRecord(REGHIERKEY& key, const RBREGRECORD& record)
{
    const REGVAL* named = record.first ? record.first.get() : record.second.get();
    REGHIERVAL change(named->GetName(), record.type, record.flags);
    const REGVAL* first = record.first.get();
    const REGVAL* second = record.second.get();
    if (first && !change.SetData(first->GetType(), first->GetLength(), first->GetData()))
        return false;
    if (second && !change.SetOldData(second->GetType(), second->GetLength(), second->GetData()))
        return false;
    return key.ReplaceValue(std::move(change)) != nullptr;
}

// The root code is a registry root bit (1, 2, 4, 8); any other code names
// no tree and the record is passed over.
bool ApplyRecord(const RBREGRECORD& record, RBREGTREES& trees)
{
    const bool valueRecord = record.type > REGKIND_KEY_PRESENT;
    if (record.type > REGKIND_VALUE_ADDED || (valueRecord && !record.first && !record.second))
        return false;
    const int rootType = RegistryBitToRootType(record.root);
    if (!IsRegistryRootType(rootType))
        return true;
    REGHIERKEY* tree = trees.GetRollbackRegistryTree(rootType);
    REGHIERKEY* key = tree ? tree->FindKeyByPath(record.keyPath, true) : nullptr;
    if (!key)
        return false;
    if (valueRecord)
        return ApplyValueRecord(*key, record);
    key->SetKind(record.type);
    key->SetFlags(BYTE((key->GetFlags() & REGFLAG_MERGED) | (record.flags & ~REGFLAG_MERGED)));
    return true;
}

typedef bool (*RECORDREADER)(GMEM& stream, RBREGRECORD& record);

bool ReadRecords(GMEM& stream, DWORD count, RECORDREADER readRecord, RBREGTREES& trees)
{
    for (DWORD i = 0; i < count; ++i) {
        RBREGRECORD record;
        if (!readRecord(stream, record) || !ApplyRecord(record, trees))
            return false;
    }
    return true;
}

}  // namespace

bool RBREGSHDR::Write(GMEM& stream) const
{
    return stream.WriteWord(0) && stream.WriteByte(format1) && stream.WriteByte(format2)
        && stream.WriteLongCount(0, 0);
}

bool RBREGSHDR::WriteOld(GMEM& stream) const
{
    const BYTE formats[2] = {format1, format2};
    return stream.WriteCountedField(2, 2, formats) && stream.WriteWord(0);
}

bool RBREGSHDR::Read(GMEM& stream, RBREGTREES& trees)
{
    BYTE first = 0;
    BYTE second = 0;
    DWORD count = 0;
    if (!stream.SkipCounted() || !stream.ReadByte(first) || !stream.ReadByte(second)
        || !stream.ReadLongCount(count))
        return false;
    format1 = first;
    format2 = second;
    return ReadRecords(stream, count, &ReadRecord, trees);
}

// A shorter field leaves the format bytes it does not hold as they were.
bool RBREGSHDR::ReadOld(GMEM& stream, RBREGTREES& trees)
{
    WORD length = 0;
    if (!stream.ReadWord(length))
        return false;
    BYTE formats[2] = {format1, format2};
    const WORD held = length < 2 ? length : 2;
    WORD count = 0;
    if (!stream.Read(formats, held) || !stream.Skip(length - DWORD(held)) || !stream.ReadWord(count))
        return false;
    format1 = formats[0];
    format2 = formats[1];
    return ReadRecords(stream, count, &ReadOldRecord, trees);
}
