// Value nodes of the registry picture.
#include "packagefiles/reghierkey.h"

#include "packagefiles/strcache.h"

namespace {

// What a value without any data reads as: an empty REG_SZ.
const BYTE EMPTY_TEXT[1] = {0};

void ReplaceRecord(REGHIERVALDATA*& held, REGHIERVALDATA* record)
{
    // The new reference is taken before the old one goes, so setting the record already held
    // cannot drop its last reference in between.
    VALDATAHIERS::AddRef(record);
    VALDATAHIERS::Release(held);
    held = record;
}

// No AddRef here: held takes over the reference that comes with the record from FindOrAdd. On
// false, held keeps its old record.
bool ReplaceData(REGHIERVALDATA*& held, DWORD type, DWORD length, const BYTE* bytes)
{
    // Found or added first: bytes may be those of the record held.
    REGHIERVALDATA* record = VALDATAHIERS::Get().FindOrAdd(type, length, bytes);
    if (!record)
        return false;
    VALDATAHIERS::Release(held);
    held = record;
    return true;
}

}  // namespace

REGHIERVAL::REGHIERVAL(LPCSTR name, BYTE kind, BYTE flags) : REGHIERNODE(name, kind, flags) {}

REGHIERVAL::REGHIERVAL(const REGHIERVAL& other)
    : REGHIERNODE(other), m_data(other.m_data), m_oldData(other.m_oldData)
{
    VALDATAHIERS::AddRef(m_data);
    VALDATAHIERS::AddRef(m_oldData);
}

REGHIERVAL& REGHIERVAL::operator=(const REGHIERVAL& other)
{
    if (this == &other)
        return *this;
    // The copy holds its own references before Release gives up this node's, so records both nodes
    // share survive the assignment.
    REGHIERVAL copy(other);
    Release();
    TakeFrom(copy);
    return *this;
}

const BYTE* REGHIERVAL::GetData() const
{
    const REGHIERVALDATA* record = ShownRecord();
    return record ? VALDATAHIERS::Get().GetBytes(*record) : EMPTY_TEXT;
}

// Without a record the length is 1, the NUL of EMPTY_TEXT, so a test for length 0 does not find
// such a node.
DWORD REGHIERVAL::GetDataLength() const
{
    const REGHIERVALDATA* record = ShownRecord();
    return record ? record->length : sizeof EMPTY_TEXT;
}

DWORD REGHIERVAL::GetDataType() const
{
    const REGHIERVALDATA* record = ShownRecord();
    return record ? record->type : REG_SZ;
}

bool REGHIERVAL::SetData(DWORD type, DWORD length, const BYTE* bytes)
{
    return ReplaceData(m_data, type, length, bytes);
}

bool REGHIERVAL::SetOldData(DWORD type, DWORD length, const BYTE* bytes)
{
    return ReplaceData(m_oldData, type, length, bytes);
}

// Shares a record already in the store instead of looking up its bytes; the caller's own reference
// stays the caller's.
void REGHIERVAL::SetDataRecord(REGHIERVALDATA* record)
{
    ReplaceRecord(m_data, record);
}

void REGHIERVAL::SetOldDataRecord(REGHIERVALDATA* record)
{
    ReplaceRecord(m_oldData, record);
}

REGVAL* REGHIERVAL::MakeREGVAL() const
{
    return MakeREGVAL(GetDataType());
}

REGVAL* REGHIERVAL::MakeREGVAL(DWORD type) const
{
    const BYTE* bytes = GetData();
    if (!bytes)
        return nullptr;
    // The one NUL byte of EMPTY_TEXT fits only a string, so a requested REG_COUNTER_DWORD, for
    // example, gives way to REG_SZ.
    if (!ShownRecord())
        type = REG_SZ;
    // The first false says that the REGVAL does not own bytes: they belong to the value store or
    // are the static EMPTY_TEXT.
    return new REGVAL(m_name, type, bytes, GetDataLength(), false, false, m_kind, m_flags & REGMARK_MASK,
                      (m_flags & REGFLAG_MERGED) != 0);
}
