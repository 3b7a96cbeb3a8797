// Writing record trees: the nested "Cmp_Recs" layout of the current format
// and the flat record list of the old format.
#include "packagefiles/cmprec.h"

#include "foundation/ftime.h"
#include "foundation/gmem.h"
#include "packagefiles/cmpwalk.h"

namespace {

// The long count of "Cmp_Recs" that announces the nested layout.
const DWORD NESTED_TREE = 0xFFFFFFFF;
// The flat list's count sits in a 4-byte long count.
const DWORD MAX_FLAT_RECORDS = 0xFFFF;
// Header length of a flat record without rollback part: rollback length (2),
// kind byte (1), version part (12).
const DWORD FLAT_HEADER_BASE = 15;

bool HoldsVersion(const CMPREC& record)
{
    return (record.flags & (CMPREC_FILE | CMPREC_SHORTCUT)) != 0;
}

bool WriteFileTime(GMEM& stream, const FILETIME& time)
{
    return stream.WriteDword(time.dwLowDateTime) && stream.WriteDword(time.dwHighDateTime);
}

// One record of the nested layout:
//   word 0 (empty counted field) | word flags | string name
//   not a folder: dword size | dword block
//   byte install mode | dword attributes | 8 bytes FILETIME | string second name
//   byte rollback present (0/1) | when 1: RBINFO, FILETIME layout
//   file or shortcut: VERSION (tagged)
//   others: long count of children | word 0 | the children, nested, in list order
bool WriteNested(GMEM& stream, const CMPREC& record, int depth)
{
    if (depth > MAX_CMPREC_DEPTH)
        return false;
    bool ok = stream.WriteWord(0) && stream.WriteWord(record.flags) && stream.WriteStr(record.GetName());
    if (ok && !record.IsFolder())
        ok = stream.WriteDword(record.size) && stream.WriteDword(DWORD(record.block));
    const RBINFO* rbInfo = record.GetRbInfo();
    ok = ok && stream.WriteByte(BYTE(record.installMode)) && stream.WriteDword(record.attributes)
        && WriteFileTime(stream, record.time) && stream.WriteStr(record.GetSecondName())
        && stream.WriteByte(rbInfo ? 1 : 0) && (!rbInfo || rbInfo->Write(stream, RBTIME_FILETIME));
    if (!ok)
        return false;
    if (HoldsVersion(record)) {
        // The layout has no room for children here; never drop them silently.
        return record.GetChildCount() == 0 && record.version.Write(stream);
    }
    if (!stream.WriteLongCount(0, DWORD(record.GetChildCount())) || !stream.WriteWord(0))
        return false;
    for (int i = 0; i < record.GetChildCount(); ++i) {
        if (!WriteNested(stream, *record.GetChild(i), depth + 1))
            return false;
    }
    return true;
}

// One record of the old flat list:
//   word header length (15 + rollback length: the fields up to the path)
//   word rollback length | byte kind (install mode & 0x3F, 0x40 companion)
//   RBINFO, DOS time layout, rollback length bytes
//   dword 0 | dword version MS | dword version LS
//   string path (from the top, variable markers kept) | string second name
//   byte shortcut | byte data stored | dword block | dword size
//   dword attributes | word DOS date | word DOS time
bool WriteFlatRecord(GMEM& stream, const CMPREC& record)
{
    GMEM rollback;
    if (record.GetRbInfo() && !record.GetRbInfo()->Write(rollback, RBTIME_DOS))
        return false;
    const DWORD rollbackLength = rollback.GetSize();
    if (rollbackLength > 0xFFFF - FLAT_HEADER_BASE)
        return false;
    BYTE kind = BYTE(record.installMode & 0x3F);
    if (record.flags & CMPREC_COMPANION)
        kind |= 0x40;
    WORD dosDate = 0;
    WORD dosTime = 0;
    FTIME(record.time).ToDosDateTime(dosDate, dosTime);
    return stream.WriteWord(WORD(FLAT_HEADER_BASE + rollbackLength)) && stream.WriteWord(WORD(rollbackLength))
        && stream.WriteByte(kind) && stream.Write(rollback.DataAt(0), rollbackLength) && stream.WriteDword(0)
        && stream.WriteDword(record.version.GetMS()) && stream.WriteDword(record.version.GetLS())
        && stream.WriteStr(record.GetPath(false, false, true)) && stream.WriteStr(record.GetSecondName())
        && stream.WriteByte((record.flags & CMPREC_SHORTCUT) ? 1 : 0)
        && stream.WriteByte((record.flags & CMPREC_STORED) ? 1 : 0) && stream.WriteDword(DWORD(record.block))
        && stream.WriteDword(record.size) && stream.WriteDword(record.attributes) && stream.WriteWord(dosDate)
        && stream.WriteWord(dosTime);
}

} // namespace

// long count -1 (02 00 FF FF FF FF) | the top record, nested
bool CMPREC::WriteTree(GMEM& stream) const
{
    return stream.WriteLongCount(0, NESTED_TREE) && WriteNested(stream, *this, 0);
}

// long count (4 bytes, patched after the records) | records in walk order 63
bool CMPREC::WriteFlatList(GMEM& stream) const
{
    const DWORD countAt = stream.GetPosition();
    if (!stream.WriteLongCount(0, 0))
        return false;
    // The walk only reads the tree.
    CMPRECITER walk(const_cast<CMPREC*>(this), WALK_EVERYTHING);
    DWORD count = 0;
    while (walk.Next()) {
        // A larger count would need the 6-byte form and overwrite the first record.
        if (++count > MAX_FLAT_RECORDS || !WriteFlatRecord(stream, *walk.Current()))
            return false;
    }
    BYTE* countBytes = stream.DataAt(countAt + 2);
    countBytes[0] = LOBYTE(count);
    countBytes[1] = HIBYTE(count);
    return true;
}
