// EXEFILE: the resources of NE files.
#include "packagefiles/exefile.h"

#include <cstring>

namespace {

const DWORD NE_RESOURCE_TABLE = 0x24;    // 16-bit offset from the NE header
const DWORD MAX_SHIFT = 15;
const WORD NUMBERED = 0x8000;            // type or id: a number, not a name
const WORD NE_STRING_TYPE = 0x8006;
const UINT STRINGS_PER_BLOCK = 16;
const DWORD MAX_ENTRIES = 0x10000;       // all types together

}  // namespace

// NE header: "NE", ..., the resource table's offset at 0x24. The table opens
// with the 16-bit shift count of the resource alignment.
void EXEFILE::DetectNE()
{
    WORD table, shift;
    if (!ReadWordAt(m_newHeader + NE_RESOURCE_TABLE, table) || table == 0 ||
        !ReadWordAt(m_newHeader + table, shift) || shift > MAX_SHIFT)
        return;
    m_neResources = m_newHeader + table;
    m_resourceShift = shift;
    m_resourceAlignment = DWORD(1) << shift;
}

// A type or id: a number when its high bit is set, otherwise the offset,
// from the table's start, of a name (length byte, characters; case ignored).
bool EXEFILE::NEIdMatches(WORD id, LPCSTR wanted)
{
    if (IS_INTRESOURCE(wanted))
        return id == (NUMBERED | WORD(ULONG_PTR(wanted)));
    BYTE length;
    char name[256];
    if ((id & NUMBERED) || !ReadAt(m_neResources + id, &length, 1) || length != strlen(wanted) ||
        !ReadAt(m_neResources + id + 1, name, length))
        return false;
    return _strnicmp(name, wanted, length) == 0;
}

// Resource table after the shift count: type blocks {type, count, 32
// reserved bits}, each followed by count entries {offset in alignment units,
// length in alignment units, flags, id, 32 reserved bits}, ended by type 0.
// entry is the file offset of the matching 12-byte entry.
bool EXEFILE::FindNEEntry(LPCSTR type, LPCSTR name, DWORD& entry)
{
    DWORD at = m_neResources + 2, seen = 0;
    for (;;) {
        WORD blockType, count;
        if (!ReadWordAt(at, blockType) || blockType == 0 || !ReadWordAt(at + 2, count))
            return false;
        seen += count;
        if (seen > MAX_ENTRIES)
            return false;
        at += 8;
        bool wanted = NEIdMatches(blockType, type);
        for (WORD i = 0; wanted && i < count; ++i) {
            WORD id;
            if (!ReadWordAt(at + 12 * i + 6, id))
                return false;
            if (NEIdMatches(id, name)) {
                entry = at + 12 * i;
                return true;
            }
        }
        at += 12 * DWORD(count);
    }
}

// A string block: 16 strings, each a length byte and its characters.
bool EXEFILE::SkipNEStrings(DWORD offset, UINT count, DWORD& position)
{
    position = offset;
    for (UINT i = 0; i < count; ++i) {
        BYTE length;
        if (!ReadAt(position, &length, 1))
            return false;
        position += 1 + length;
    }
    return true;
}

bool EXEFILE::FindResource(LPCSTR type, LPCSTR name, bool flag, DWORD& length)
{
    if (m_kind != EXE_KIND_NE || m_resourceAlignment == 0)
        return false;
    bool string = flag && IS_INTRESOURCE(type) && (ULONG_PTR(type) | NUMBERED) == NE_STRING_TYPE &&
                  IS_INTRESOURCE(name);
    UINT stringId = UINT(ULONG_PTR(name));
    LPCSTR entryName = string ? MAKEINTRESOURCEA(stringId / STRINGS_PER_BLOCK + 1) : name;
    DWORD entry;
    WORD units, lengthUnits;
    if (!FindNEEntry(type, entryName, entry) || !ReadWordAt(entry, units) || !ReadWordAt(entry + 2, lengthUnits))
        return false;
    DWORD offset = DWORD(units) << m_resourceShift, size = DWORD(lengthUnits) << m_resourceShift;
    if (offset > m_file->GetSize() || size > m_file->GetSize() - offset)
        return false;
    DWORD position = offset;
    if (string) {
        BYTE stringLength;
        if (!SkipNEStrings(offset, stringId % STRINGS_PER_BLOCK, position) || !ReadAt(position, &stringLength, 1) ||
            position + 1 + stringLength > m_file->GetSize())
            return false;
        ++position;
        size = stringLength;
    }
    if (!m_file->SeekTo(nullptr, position, REPORT_SILENT))
        return false;
    length = size;
    return true;
}

bool EXEFILE::ReadString(UINT id, STR& text)
{
    DWORD length;
    char buffer[256];
    if (m_kind != EXE_KIND_NE)
        return false;
    DWORD caller = m_file->GetPosition();
    bool found = FindResource(MAKEINTRESOURCEA(NE_STRING_TYPE & ~NUMBERED), MAKEINTRESOURCEA(id), true, length) &&
                 m_file->Read(nullptr, buffer, length, REPORT_SILENT);
    m_file->SeekTo(nullptr, caller, REPORT_SILENT);
    if (!found)
        return false;
    buffer[length] = '\0';
    text = buffer;
    return true;
}
