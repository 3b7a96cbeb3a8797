/*
 * Copies and serialises what is kept about a file for its rollback. Write and Read go through the
 * fields in the same order and must be given the same layout, as the stream does not tell which
 * form of time it holds. Read fills a temporary record and passes it to CopyFrom once every field
 * has arrived.
 */
#include "packagefiles/rbinfo.h"

#include "foundation/ftime.h"
#include "foundation/gmem.h"

void RBINFO::CopyFrom(const BASEOBJ& other)
{
    // An object of another class, or this record itself, changes nothing.
    const RBINFO* source = dynamic_cast<const RBINFO*>(&other);
    if (!source || source == this)
        return;
    time = source->time;
    size = source->size;
    attributes = source->attributes;
    path = source->path;
    mode = source->mode;
}

BASEOBJ* RBINFO::CreateNew() const
{
    return new RBINFO;
}

RBINFO* RBINFO::Copy() const
{
    RBINFO* copy = new RBINFO;
    copy->CopyFrom(*this);
    return copy;
}

// word 0 (empty counted field)
// FILETIME layout: dword low, dword high | DOS layout: word date, word time
// dword size | string path | dword attributes | byte mode
bool RBINFO::Write(GMEM& stream, RBTIMELAYOUT layout) const
{
    if (!stream.WriteWord(0))
        return false;
    bool timeWritten = false;
    if (layout == RBTIME_FILETIME) {
        timeWritten = stream.WriteDword(time.dwLowDateTime) && stream.WriteDword(time.dwHighDateTime);
    } else {
        // A time that has no DOS form (zero among them) is written as 0, 0.
        WORD dosDate = 0;
        WORD dosTime = 0;
        FTIME(time).ToDosDateTime(dosDate, dosTime);
        timeWritten = stream.WriteWord(dosDate) && stream.WriteWord(dosTime);
    }
    return timeWritten && stream.WriteDword(size) && stream.WriteStr(path) && stream.WriteDword(attributes)
        && stream.WriteByte(BYTE(mode));
}

bool RBINFO::Read(GMEM& stream, RBTIMELAYOUT layout)
{
    RBINFO read;
    // The leading field is skipped by its own count, so a record that has something in it reads as
    // well.
    bool ok = stream.SkipCounted();
    if (ok && layout == RBTIME_FILETIME) {
        ok = stream.ReadDword(read.time.dwLowDateTime) && stream.ReadDword(read.time.dwHighDateTime);
    } else if (ok) {
        // DOS times go in steps of two seconds, so a time stored this way may differ slightly from
        // the original.
        WORD dosDate = 0;
        WORD dosTime = 0;
        ok = stream.ReadWord(dosDate) && stream.ReadWord(dosTime);
        read.time = FTIME(dosDate, dosTime).Get();
    }
    BYTE readMode = 0;
    if (!ok || !stream.ReadDword(read.size) || !stream.ReadString(read.path) || !stream.ReadDword(read.attributes)
        || !stream.ReadByte(readMode))
        return false;
    read.mode = readMode;
    CopyFrom(read);
    return true;
}

DWORD GetRollbackMode(const RBINFO* info)
{
    return info ? info->mode : RBMODE_NOTHING_KEPT;
}
