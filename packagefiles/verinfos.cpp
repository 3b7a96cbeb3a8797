// The versions of the programs that wrote a family file ("Ver_Infs").
#include "packagefiles/verinfos.h"

#include "foundation/ftime.h"
#include "foundation/gmem.h"
#include "foundation/osinfo.h"

#include <memory>
#include <utility>

namespace {

// Older records count their time in seconds from this moment.
FTIME OldRecordEpoch()
{
    // The fields not set stay 0, which makes the moment midnight.
    SYSTEMTIME epoch{};
    epoch.wYear = 1901;
    epoch.wMonth = 1;
    epoch.wDay = 1;
    return FTIME(epoch);
}

ULONGLONG TimeUnits(const FILETIME& time)
{
    // The high part is widened before the shift, as a 32-bit value cannot be shifted by 32. The
    // result counts units of 100 nanoseconds.
    return (ULONGLONG(time.dwHighDateTime) << 32) | time.dwLowDateTime;
}

ULONGLONG TimeDistance(const VERINFO& a, const VERINFO& b)
{
    // The values are unsigned, so the smaller is taken from the larger. Records need not be in
    // time order for this, as when a clock was set back.
    const ULONGLONG first = TimeUnits(a.time);
    const ULONGLONG second = TimeUnits(b.time);
    return first > second ? first - second : second - first;
}

}  // namespace

WORD MakeProgramVersion(WORD major, WORD minor)
{
    // Major 2 and minor 5 give 0x0205. Each part keeps its low 8 bits only, so 256 becomes 0.
    return MAKEWORD(BYTE(minor), BYTE(major));
}

void VERINFO::CopyFrom(const BASEOBJ& other)
{
    const VERINFO* source = dynamic_cast<const VERINFO*>(&other);
    if (!source || source == this)
        return;
    for (int i = 0; i < 3; ++i)
        texts[i] = source->texts[i];
    time = source->time;
    format = source->format;
    programVersion = source->programVersion;
    productCode = source->productCode;
    systemMajor = source->systemMajor;
    systemMinor = source->systemMinor;
    systemKind = source->systemKind;
}

BASEOBJ* VERINFO::CreateNew() const
{
    return new VERINFO;
}

void VERINFO::FillCurrent(const VERINFOWRITER& writer)
{
    for (int i = 0; i < 3; ++i)
        texts[i] = writer.texts[i];
    time = FTIME(true).Get();
    // The structure's size is set before the query, as Windows expects of this type. When the
    // query fails, the major and minor version keep the values they had.
    OSVERSIONINFOA system{};
    system.dwOSVersionInfoSize = sizeof(system);
    if (GetOsVersionInfo(system)) {
        systemMajor = system.dwMajorVersion;
        systemMinor = system.dwMinorVersion;
    }
    systemKind = OSINFO().GetKindBit();
    format = VERINFO_FORMAT;
    programVersion = writer.programVersion;
    productCode = writer.productCode;
}

bool VERINFO::Write(GMEM& stream) const
{
    const DWORD high = time.dwHighDateTime;
    // The high part goes out lowest byte first, so 0x01D2A3B4 becomes B4 A3 D2 01, and Read takes
    // it back as one dword.
    const BYTE highBytes[4] = {BYTE(high), BYTE(high >> 8), BYTE(high >> 16), BYTE(high >> 24)};
    return stream.WriteCountedField(4, 4, highBytes) && stream.WriteStr(texts[0]) && stream.WriteStr(texts[1])
        && stream.WriteStr(texts[2]) && stream.WriteDword(time.dwLowDateTime) && stream.WriteWord(format)
        && stream.WriteWord(programVersion) && stream.WriteWord(productCode) && stream.WriteDword(systemMajor)
        && stream.WriteDword(systemMinor) && stream.WriteDword(systemKind);
}

bool VERINFO::Read(GMEM& stream)
{
    VERINFO read;
    WORD leading = 0;
    DWORD high = 0;
    if (!stream.ReadWord(leading))
        return false;
    // The length of the leading field alone tells the two kinds of time apart. The low part has
    // the same place in both, so its meaning is settled after all fields are read.
    const bool hasHigh = leading >= 4;
    if (hasHigh && !stream.ReadDword(high))
        return false;
    DWORD low = 0;
    if (!stream.Skip(hasHigh ? leading - 4u : leading) || !stream.ReadString(read.texts[0])
        || !stream.ReadString(read.texts[1]) || !stream.ReadString(read.texts[2]) || !stream.ReadDword(low)
        || !stream.ReadWord(read.format) || !stream.ReadWord(read.programVersion)
        || !stream.ReadWord(read.productCode) || !stream.ReadDword(read.systemMajor)
        || !stream.ReadDword(read.systemMinor) || !stream.ReadDword(read.systemKind))
        return false;
    if (hasHigh) {
        read.time.dwHighDateTime = high;
        read.time.dwLowDateTime = low;
    } else {
        // Seconds become units of 100 nanoseconds: 86400 gives 864000000000, which is 2 January
        // 1901. The product is formed in 64 bits, as 32 would overflow after 429 seconds.
        FTIME time = OldRecordEpoch();
        time.Add(LONGLONG(low) * 10000000);
        read.time = time.Get();
    }
    // Nothing is copied before the last field has been read, which keeps the record unchanged on
    // failure.
    CopyFrom(read);
    return true;
}

bool VERINFOS::Write(GMEM& stream) const
{
    // The count is a word, so 65536 records would be stored as 0. The test comes first, and
    // nothing is written for such a list.
    if (size() > 0xFFFF || !stream.WriteWord(0) || !stream.WriteWord(WORD(size())))
        return false;
    for (unsigned i = 0; i < size(); ++i) {
        if (!GetAt(i)->Write(stream))
            return false;
    }
    return true;
}

bool VERINFOS::Read(GMEM& stream)
{
    RemoveAll(DELETE_IF_OWNED);
    WORD count = 0;
    if (!stream.SkipCountedReadWord(count))
        return false;
    for (WORD i = 0; i < count; ++i) {
        auto record = std::make_unique<VERINFO>();
        if (!record->Read(stream) || !Add(std::move(record)))
            return false;
    }
    return true;
}

bool VERINFOS::AddCurrent(const VERINFOWRITER& writer)
{
    auto record = std::make_unique<VERINFO>();
    record->FillCurrent(writer);
    // Thinning waits until the new record is in, so a failed add costs no older record.
    if (!Add(std::move(record)))
        return false;
    DropClosest();
    return true;
}

// While too many are kept: of the neighbours (i, i+1) closest in time, the
// first such pair on ties, record i goes, or record 1 when i is 0, so that
// the first writer stays.
void VERINFOS::DropClosest()
{
    // More than 10 records are present here, so records 0 and 1 exist. The distances are worked
    // out anew in each round, because a removal makes two other records neighbours.
    while (size() > VERINFOS_KEPT) {
        unsigned closest = 0;
        ULONGLONG smallest = TimeDistance(*GetAt(0), *GetAt(1));
        for (unsigned i = 1; i + 1 < size(); ++i) {
            const ULONGLONG distance = TimeDistance(*GetAt(i), *GetAt(i + 1));
            if (distance < smallest) {
                smallest = distance;
                closest = i;
            }
        }
        // With times 0, 50, 53 and 90 at the front and wider gaps behind, the closest pair starts
        // at 1, and the record at 50 goes. The index is at most size() - 2, so the newest record
        // stays too.
        EraseAt(closest == 0 ? 1 : closest, DELETE_IF_OWNED);
    }
}
