// Reading record trees: the nested "Cmp_Recs" layout, the older flat form
// that "Cmp_Recs" may still hold, and the old format's flat record list.
// Every count is checked against the bytes that remain before it is used,
// and nesting stops at MAX_CMPREC_DEPTH.
#include "packagefiles/cmprec.h"

#include "foundation/ftime.h"
#include "foundation/gmem.h"
#include "foundation/yielder.h"

#include <memory>
#include <vector>

namespace {

const DWORD NESTED_TREE = 0xFFFFFFFF;
// The fewest bytes each layout's record can take: a nested record (a folder
// without children), a record of the older "Cmp_Recs" form, and one of the
// old flat list. Counts above what remains divided by these are corrupt.
const DWORD MIN_NESTED_RECORD = 28;
const DWORD MIN_OLDER_RECORD = 42;
const DWORD MIN_FLAT_RECORD = 24;
// The version part of a flat record's header: no version information.
const DWORD FLAT_NO_VERSION = 1;

DWORD Remaining(const GMEM& stream)
{
    return stream.GetSize() - stream.GetPosition();
}

bool ReadFileTime(GMEM& stream, FILETIME& time)
{
    return stream.ReadDword(time.dwLowDateTime) && stream.ReadDword(time.dwHighDateTime);
}

// What both flat forms store of one record.
struct FLATRECORD {
    STR path;
    STR secondName;
    BYTE shortcut = 0;
    BYTE stored = 0;
    DWORD block = 0;
    DWORD size = 0;
    DWORD attributes = 0;
    WORD dosDate = 0;
    WORD dosTime = 0;
    int installMode = 0;
    bool companion = false;
    VERSION version;
    std::unique_ptr<RBINFO> rbInfo;
};

bool ReadRbInfo(GMEM& stream, RBTIMELAYOUT layout, std::unique_ptr<RBINFO>& info)
{
    info.reset(new RBINFO);
    return info->Read(stream, layout);
}

// string path | string second name | byte shortcut | byte data stored
// dword block | dword size | dword attributes | word DOS date | word DOS time
bool ReadFlatBody(GMEM& stream, FLATRECORD& record)
{
    return stream.ReadString(record.path) && stream.ReadString(record.secondName) && stream.ReadByte(record.shortcut)
        && stream.ReadByte(record.stored) && stream.ReadDword(record.block) && stream.ReadDword(record.size)
        && stream.ReadDword(record.attributes) && stream.ReadWord(record.dosDate) && stream.ReadWord(record.dosTime);
}

// The fixed part of a Windows version-information block of length bytes;
// a block that states more bytes than it has is no version information.
bool ReadVersionBlock(GMEM& stream, DWORD length, VERSION& version)
{
    std::vector<BYTE> block(length);
    if (!stream.Read(block.data(), length))
        return false;
    version.SetNone(true);
    if (FitVersionBlock(block, length))
        version.FromVersionBlock(block);
    return true;
}

// The header of an old flat record, its length counted in its first word:
//   word header length | word rollback length | byte kind | rollback part
//   dword version tag (0 plain, 1 none, above 1 a version block of that many
//   bytes) | dword MS | dword LS | anything more is skipped
// Older writers stopped earlier; each part is read only when the header
// still holds it.
bool ReadFlatHeader(GMEM& stream, FLATRECORD& record)
{
    WORD headerLength = 0;
    if (!stream.ReadWord(headerLength) || headerLength > Remaining(stream))
        return false;
    DWORD left = headerLength;
    WORD rollbackLength = 0;
    BYTE kind = 0;
    if (left > 2) {
        if (!stream.ReadWord(rollbackLength) || !stream.ReadByte(kind))
            return false;
        left -= 3;
    }
    record.installMode = kind & 0x3F;
    record.companion = (kind & 0x40) != 0;
    if (rollbackLength > left)
        return false;
    if (rollbackLength) {
        const DWORD start = stream.GetPosition();
        if (!ReadRbInfo(stream, RBTIME_DOS, record.rbInfo) || stream.GetPosition() - start != rollbackLength)
            return false;
        left -= rollbackLength;
    }
    if (left >= 4) {
        DWORD tag = 0;
        stream.ReadDword(tag);
        left -= 4;
        if (tag == FLAT_NO_VERSION) {
            record.version.SetNone(true);
        } else if (tag > FLAT_NO_VERSION) {
            if (tag > left || !ReadVersionBlock(stream, tag, record.version))
                return false;
            left -= tag;
        }
    }
    if (left >= 8) {
        record.version.Read(stream, false);
        left -= 8;
    }
    return stream.Skip(left);
}

// A record of the older "Cmp_Recs" form:
//   counted field (skipped) | byte install mode | byte companion flag
//   the flat body | dword (ignored) | dword version MS | dword version LS
//   dword rollback flag | when not 0: RBINFO, DOS time layout
bool ReadOlderRecord(GMEM& stream, FLATRECORD& record)
{
    BYTE mode = 0;
    BYTE companion = 0;
    DWORD ignored = 0;
    DWORD hasRollback = 0;
    if (!stream.SkipCounted() || !stream.ReadByte(mode) || !stream.ReadByte(companion) || !ReadFlatBody(stream, record)
        || !stream.ReadDword(ignored) || !record.version.Read(stream, false) || !stream.ReadDword(hasRollback))
        return false;
    record.installMode = mode;
    record.companion = companion != 0;
    return !hasRollback || ReadRbInfo(stream, RBTIME_DOS, record.rbInfo);
}

// Puts a flat record into the tree of top, at the place its path names.
bool PlaceFlatRecord(CMPREC& top, FLATRECORD& flat)
{
    const bool mark = GetRollbackMode(flat.rbInfo.get()) == RBMODE_KEEP_DATA;
    CMPREC* placed = top.EnsureFolderPath(flat.path, mark);
    if (!placed)
        return false;
    if (placed->flags & CMPREC_REGISTRY) {
        placed->block = LONG(flat.block);
        placed->size = flat.size;
        placed->flags = flat.stored ? WORD(placed->flags | CMPREC_STORED) : WORD(placed->flags & ~CMPREC_STORED);
        placed->SetRbInfo(std::move(flat.rbInfo));
        return true;
    }
    WORD flags = WORD(placed->flags & ~(CMPREC_KINDS | CMPREC_STORED | CMPREC_COMPANION));
    if (flat.attributes & FILE_ATTRIBUTE_DIRECTORY)
        flags |= CMPREC_FOLDER;
    else
        flags |= flat.shortcut ? CMPREC_SHORTCUT : CMPREC_FILE;
    if (flat.stored)
        flags |= CMPREC_STORED;
    if (flat.companion)
        flags |= CMPREC_COMPANION;
    FTIME time(flat.dosDate, flat.dosTime);
    if (!time.IsSet())
        time = FTIME(true);
    CMPREC* record = new CMPREC(placed->GetName(), flat.secondName, LONG(flat.block), flat.size, flags,
                                flat.attributes, &time.Get());
    record->installMode = flat.installMode;
    record->version = flat.version;
    record->SetRbInfo(std::move(flat.rbInfo));
    CMPREC* parent = placed->GetParent() ? placed->GetParent() : &top;
    return parent->AddChild(record, true) != nullptr;
}

} // namespace

// Reads into records' private parts (parent and child list).
class CMPRECREADER {
public:
    // One record of the nested layout (as WriteNested in cmprecwrite.cpp
    // lays it out) into record, its children below it.
    static bool ReadNested(GMEM& stream, CMPREC& record, int depth)
    {
        if (depth > MAX_CMPREC_DEPTH)
            return false;
        BYTE mode = 0;
        BYTE hasRollback = 0;
        record.Clear();
        record.m_rbInfo.reset();
        record.size = 0;
        record.block = -1;
        if (!stream.SkipCounted() || !stream.ReadWord(record.flags) || !stream.ReadString(record.m_name))
            return false;
        DWORD block = DWORD(-1);
        if (!record.IsFolder() && (!stream.ReadDword(record.size) || !stream.ReadDword(block)))
            return false;
        record.block = LONG(block);
        if (!stream.ReadByte(mode) || !stream.ReadDword(record.attributes) || !ReadFileTime(stream, record.time)
            || !stream.ReadString(record.m_secondName) || !stream.ReadByte(hasRollback))
            return false;
        record.installMode = mode;
        if (hasRollback && !ReadRbInfo(stream, RBTIME_FILETIME, record.m_rbInfo))
            return false;
        if (record.flags & (CMPREC_FILE | CMPREC_SHORTCUT))
            return record.version.Read(stream, true);
        return ReadChildren(stream, record, depth);
    }

    // long count | counted field (skipped) | the children
    static bool ReadChildren(GMEM& stream, CMPREC& record, int depth)
    {
        DWORD count = 0;
        if (!stream.ReadLongCount(count) || !stream.SkipCounted() || count > Remaining(stream) / MIN_NESTED_RECORD)
            return false;
        if (count) {
            record.m_children.reset(new CMPRECLIST);
            // One buffer for the whole folder: the count is bounded by the bytes left.
            record.m_children->GrowTo(count + 1);
        }
        bool ok = true;
        for (DWORD i = 0; ok && i < count; ++i) {
            auto child = std::make_unique<CMPREC>();
            ok = ReadNested(stream, *child, depth + 1);
            child->m_parent = (record.flags & CMPREC_TOP) ? nullptr : &record;
            ok = ok && AddInStoredOrder(*record.m_children, std::move(child));
        }
        if (record.m_children && record.m_children->empty())
            record.m_children.reset();
        return ok;
    }

    // Stored lists are in key order: a record that follows the last one is
    // appended after one compare. Any other takes the sorted insert, which
    // finds an equal key (a corrupt list: false).
    static bool AddInStoredOrder(CMPRECLIST& list, std::unique_ptr<CMPREC> child)
    {
        const unsigned count = static_cast<unsigned>(list.size());
        if (count == 0 || CompareCmpRecs(list.GetAt(count - 1), child.get()) < 0)
            return list.InsertAt(std::move(child), count);
        return list.InsertSorted(std::move(child)) == SORTED_INSERTED;
    }

    static void DropChildren(CMPREC& record) { record.m_children.reset(); }
};

bool CMPREC::ReadTree(GMEM& stream)
{
    DWORD count = 0;
    if (!stream.ReadLongCount(count))
        return false;
    CMPRECREADER::DropChildren(*this);
    if (count == NESTED_TREE)
        return CMPRECREADER::ReadNested(stream, *this, 0);
    if (count > Remaining(stream) / MIN_OLDER_RECORD)
        return false;
    for (DWORD i = 0; i < count; ++i) {
        FLATRECORD flat;
        if (!ReadOlderRecord(stream, flat) || !PlaceFlatRecord(*this, flat))
            return false;
    }
    return true;
}

// long count | each record: the flat header, then the flat body
bool CMPREC::ReadFlatList(HWND owner, GMEM& stream, BASEYIELDER* yielder)
{
    CMPRECREADER::DropChildren(*this);
    DWORD count = 0;
    if (!stream.ReadLongCount(count) || count > Remaining(stream) / MIN_FLAT_RECORD)
        return false;
    IVYIELD yield(owner, yielder);
    for (DWORD i = 0; i < count; ++i) {
        FLATRECORD flat;
        if (!yield.Continue() || !ReadFlatHeader(stream, flat) || !ReadFlatBody(stream, flat)
            || !PlaceFlatRecord(*this, flat))
            return false;
    }
    return true;
}
