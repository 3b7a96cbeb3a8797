#include "packagefiles/exefile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

const WORD MZ_SIGNATURE = 0x5A4D;
const DWORD MZ_NEW_HEADER = 60;          // 32-bit offset of the new header
const WORD PE32_MAGIC = 0x10B;
const WORD MAX_SECTIONS = 96;            // the loader's own limit

// File header (20 bytes after "PE\0\0"): the fields we touch.
const DWORD FH_SECTION_COUNT = 2;
const DWORD FH_SYMBOL_TABLE = 8;
const DWORD FH_OPTIONAL_SIZE = 16;

// PE32 optional header: the fields we touch.
const DWORD OH_MAGIC = 0;
const DWORD OH_SIZE_OF_CODE = 4;
const DWORD OH_SIZE_OF_INITIALIZED = 8;
const DWORD OH_SIZE_OF_UNINITIALIZED = 12;
const DWORD OH_SECTION_ALIGNMENT = 32;
const DWORD OH_FILE_ALIGNMENT = 36;
const DWORD OH_SIZE_OF_IMAGE = 56;
const DWORD OH_SIZE_OF_HEADERS = 60;
const DWORD OH_RVA_COUNT = 92;
const DWORD OH_DATA_DIRECTORY = 96;      // 8 bytes {RVA, size} per entry
const DWORD OH_MIN_SIZE = OH_DATA_DIRECTORY;

const DWORD SCN_CODE = 0x20;
const DWORD SCN_INITIALIZED = 0x40;
const DWORD SCN_UNINITIALIZED = 0x80;

const DWORD MOVE_CHUNK = 0x10000;

// Puts the file back where the caller had it.
class POSITIONKEEPER {
public:
    explicit POSITIONKEEPER(IWSFILE& file) : m_file(file), m_position(file.GetPosition()) {}
    POSITIONKEEPER(const POSITIONKEEPER&) = delete;
    POSITIONKEEPER& operator=(const POSITIONKEEPER&) = delete;
    ~POSITIONKEEPER() { m_file.SeekTo(nullptr, m_position, REPORT_SILENT); }

private:
    IWSFILE& m_file;
    DWORD m_position;
};

DWORD GetDword(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | DWORD(p[3]) << 24; }

void PutDword(BYTE* p, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = BYTE(value >> (8 * i));
}

bool IsPowerOfTwo(DWORD value) { return value != 0 && (value & (value - 1)) == 0; }

// alignment is a power of two.
DWORD RoundUp(DWORD value, DWORD alignment) { return (value + alignment - 1) & ~(alignment - 1); }

DWORD SectionExtent(const EXESECTION& section)
{
    return std::max(section.virtualSize, section.sizeOfRawData);
}

// A section name: up to 8 characters, zero-padded, no terminator when full.
void SetName(char (&field)[8], LPCSTR name)
{
    memset(field, 0, sizeof field);
    memcpy(field, name, std::min(strlen(name), sizeof field));
}

bool NameIs(const EXESECTION& section, LPCSTR name)
{
    char wanted[8];
    SetName(wanted, name);
    return _strnicmp(section.name, wanted, sizeof wanted) == 0;
}

}  // namespace

EXEFILE::EXEFILE(IWSFILE* file, bool owns) : m_ownedFile(owns ? file : nullptr), m_file(file)
{
    Detect();
}

bool EXEFILE::ReadAt(DWORD offset, void* buffer, DWORD count)
{
    DWORD size = m_file->GetSize();
    if (offset > size || count > size - offset)
        return false;
    POSITIONKEEPER keeper(*m_file);
    return m_file->SeekTo(nullptr, offset, REPORT_SILENT) &&
           m_file->Read(nullptr, buffer, count, REPORT_SILENT);
}

bool EXEFILE::ReadWordAt(DWORD offset, WORD& value)
{
    BYTE bytes[2];
    if (!ReadAt(offset, bytes, sizeof bytes))
        return false;
    value = WORD(bytes[0] | bytes[1] << 8);
    return true;
}

bool EXEFILE::ReadDwordAt(DWORD offset, DWORD& value)
{
    BYTE bytes[4];
    if (!ReadAt(offset, bytes, sizeof bytes))
        return false;
    value = GetDword(bytes);
    return true;
}

// Writes at offset, which may be the end of the file but not beyond it.
bool EXEFILE::WriteAt(DWORD offset, const void* buffer, DWORD count)
{
    if (offset > m_file->GetSize())
        return false;
    POSITIONKEEPER keeper(*m_file);
    return m_file->SeekTo(nullptr, offset, REPORT_SILENT) &&
           m_file->Write(nullptr, buffer, count, REPORT_SILENT);
}

bool EXEFILE::WriteDwordAt(DWORD offset, DWORD value)
{
    BYTE bytes[4];
    PutDword(bytes, value);
    return WriteAt(offset, bytes, sizeof bytes);
}

// MS-DOS header: "MZ" at 0, the new header's 32-bit offset at 60. The kind
// is the 16-bit signature found there, MZ when it lies outside the file.
void EXEFILE::Detect()
{
    WORD signature;
    if (!ReadWordAt(0, signature) || signature != MZ_SIGNATURE)
        return;
    m_kind = EXE_KIND_MZ;
    if (!ReadDwordAt(MZ_NEW_HEADER, m_newHeader) || !ReadWordAt(m_newHeader, signature))
        return;
    m_kind = signature;
    if (m_kind == EXE_KIND_PE)
        DetectPE();
    if (m_kind == EXE_KIND_NE)
        DetectNE();
}

// "PE\0\0", file header (20 bytes), optional header (SizeOfOptionalHeader
// bytes, PE32 only), section table (40 bytes a section). Kept only when all
// of it lies inside the file and the alignments are powers of two.
void EXEFILE::DetectPE()
{
    DWORD fileHeader = m_newHeader + 4;
    DWORD optional = fileHeader + 20;
    WORD count, optionalSize, magic;
    DWORD fileAlignment, sectionAlignment;
    if (!ReadWordAt(fileHeader + FH_SECTION_COUNT, count) || count > MAX_SECTIONS ||
        !ReadWordAt(fileHeader + FH_OPTIONAL_SIZE, optionalSize) || optionalSize < OH_MIN_SIZE ||
        !ReadWordAt(optional + OH_MAGIC, magic) || magic != PE32_MAGIC ||
        !ReadDwordAt(optional + OH_FILE_ALIGNMENT, fileAlignment) || !IsPowerOfTwo(fileAlignment) ||
        !ReadDwordAt(optional + OH_SECTION_ALIGNMENT, sectionAlignment) || !IsPowerOfTwo(sectionAlignment))
        return;
    DWORD table = optional + optionalSize;
    if (table + count * SECTION_HEADER_SIZE > m_file->GetSize())
        return;
    m_fileHeader = fileHeader;
    m_optionalHeader = optional;
    m_optionalSize = optionalSize;
    m_sectionTable = table;
    m_sectionCount = count;
    m_fileAlignment = fileAlignment;
    m_sectionAlignment = sectionAlignment;
    int rsrc = FindSection(".rsrc");
    EXESECTION section;
    if (rsrc < 0 || !ReadSection(WORD(rsrc), section))
        return;
    m_rsrcOffset = section.pointerToRawData;
    m_rsrcAddress = section.virtualAddress;
    m_rsrcSize = section.sizeOfRawData;
}

// Section header: name[8], VirtualSize, VirtualAddress, SizeOfRawData,
// PointerToRawData, PointerToRelocations, PointerToLinenumbers,
// NumberOfRelocations (16), NumberOfLinenumbers (16), Characteristics.
bool EXEFILE::ReadSection(WORD index, EXESECTION& section)
{
    BYTE bytes[SECTION_HEADER_SIZE];
    if (!IsPEHeaders() || index >= m_sectionCount ||
        !ReadAt(m_sectionTable + index * SECTION_HEADER_SIZE, bytes, sizeof bytes))
        return false;
    memcpy(section.name, bytes, sizeof section.name);
    section.virtualSize = GetDword(bytes + 8);
    section.virtualAddress = GetDword(bytes + 12);
    section.sizeOfRawData = GetDword(bytes + 16);
    section.pointerToRawData = GetDword(bytes + 20);
    section.characteristics = GetDword(bytes + 36);
    return true;
}

bool EXEFILE::WriteSection(WORD index, const EXESECTION& section)
{
    BYTE bytes[SECTION_HEADER_SIZE] = {};
    memcpy(bytes, section.name, sizeof section.name);
    PutDword(bytes + 8, section.virtualSize);
    PutDword(bytes + 12, section.virtualAddress);
    PutDword(bytes + 16, section.sizeOfRawData);
    PutDword(bytes + 20, section.pointerToRawData);
    PutDword(bytes + 36, section.characteristics);
    return WriteAt(m_sectionTable + index * SECTION_HEADER_SIZE, bytes, sizeof bytes);
}

int EXEFILE::FindSection(LPCSTR name)
{
    EXESECTION section;
    for (WORD i = 0; i < m_sectionCount; ++i) {
        if (!ReadSection(i, section))
            return -1;
        if (NameIs(section, name))
            return i;
    }
    return -1;
}

DWORD EXEFILE::FindSectionOffset(LPCSTR name)
{
    int index = FindSection(name);
    EXESECTION section;
    if (index < 0 || !ReadSection(WORD(index), section))
        return 0;
    return section.pointerToRawData;
}

DWORD EXEFILE::NextVirtualAddress()
{
    DWORD next = m_sectionAlignment;
    EXESECTION section;
    for (WORD i = 0; i < m_sectionCount; ++i) {
        if (ReadSection(i, section))
            next = std::max(next, RoundUp(section.virtualAddress + SectionExtent(section), m_sectionAlignment));
    }
    return next;
}

bool EXEFILE::AddSection(LPCSTR name, int position, DWORD rawPointer, DWORD size,
                         DWORD virtualAddress, DWORD characteristics)
{
    DWORD sizeOfHeaders;
    if (!IsPEHeaders() || m_sectionCount >= MAX_SECTIONS ||
        !ReadDwordAt(m_optionalHeader + OH_SIZE_OF_HEADERS, sizeOfHeaders))
        return false;
    DWORD tableEnd = m_sectionTable + m_sectionCount * SECTION_HEADER_SIZE;
    if (sizeOfHeaders < tableEnd + SECTION_HEADER_SIZE) {
        if (!GrowHeaders())
            return false;
        // A raw pointer into the moved bytes moves with them.
        if (rawPointer >= tableEnd)
            rawPointer += m_fileAlignment;
    }
    EXESECTION section = {};
    SetName(section.name, name);
    section.virtualSize = size;
    section.virtualAddress = virtualAddress != 0 ? virtualAddress : NextVirtualAddress();
    section.sizeOfRawData = RoundUp(size, m_fileAlignment);
    section.pointerToRawData = rawPointer != 0 ? rawPointer : m_file->GetSize();
    section.characteristics = characteristics;
    return InsertSectionHeader(position, section) && RecomputeSizes();
}

// Shifts the headers from position on by one slot, writes section in the
// gap and counts it.
bool EXEFILE::InsertSectionHeader(int position, const EXESECTION& section)
{
    WORD slot = position < 0 || position > m_sectionCount ? m_sectionCount : WORD(position);
    EXESECTION moved;
    for (WORD i = m_sectionCount; i > slot; --i) {
        if (!ReadSection(WORD(i - 1), moved) || !WriteSection(i, moved))
            return false;
    }
    BYTE count[2] = {BYTE(m_sectionCount + 1), BYTE((m_sectionCount + 1) >> 8)};
    if (!WriteSection(slot, section) || !WriteAt(m_fileHeader + FH_SECTION_COUNT, count, sizeof count))
        return false;
    ++m_sectionCount;
    return true;
}

// Makes room for one more section header: everything after the section
// table moves up by one file alignment, the gap is zeroed, and
// SizeOfHeaders, the sections' raw pointers and the symbol table's pointer
// follow.
bool EXEFILE::GrowHeaders()
{
    DWORD tableEnd = m_sectionTable + m_sectionCount * SECTION_HEADER_SIZE;
    DWORD sizeOfHeaders, symbols;
    if (!MoveTailUp(tableEnd, m_fileAlignment) ||
        !ReadDwordAt(m_optionalHeader + OH_SIZE_OF_HEADERS, sizeOfHeaders) ||
        !SetSizeOfHeaders(sizeOfHeaders + m_fileAlignment) ||
        !ReadDwordAt(m_fileHeader + FH_SYMBOL_TABLE, symbols))
        return false;
    if (symbols != 0 && !WriteDwordAt(m_fileHeader + FH_SYMBOL_TABLE, symbols + m_fileAlignment))
        return false;
    EXESECTION section;
    for (WORD i = 0; i < m_sectionCount; ++i) {
        if (!ReadSection(i, section))
            return false;
        if (section.pointerToRawData == 0)
            continue;
        section.pointerToRawData += m_fileAlignment;
        if (!WriteSection(i, section))
            return false;
    }
    return true;
}

// Moves the bytes from offset from to the end of the file up by distance,
// last chunk first, and zeroes the bytes left behind.
bool EXEFILE::MoveTailUp(DWORD from, DWORD distance)
{
    DWORD size = m_file->GetSize();
    std::vector<BYTE> zeros(distance);
    if (from > size || !WriteAt(size, zeros.data(), distance))
        return false;
    std::vector<BYTE> buffer(MOVE_CHUNK);
    for (DWORD end = size; end > from;) {
        DWORD count = std::min(MOVE_CHUNK, end - from);
        end -= count;
        if (!ReadAt(end, buffer.data(), count) || !WriteAt(end + distance, buffer.data(), count))
            return false;
    }
    return WriteAt(from, zeros.data(), distance);
}

bool EXEFILE::SetSectionSize(LPCSTR name, DWORD size)
{
    int index = FindSection(name);
    EXESECTION section;
    if (index < 0 || !ReadSection(WORD(index), section))
        return false;
    section.virtualSize = size;
    section.sizeOfRawData = RoundUp(size, m_fileAlignment);
    return WriteSection(WORD(index), section) && RecomputeSizes();
}

bool EXEFILE::SetSectionRawPointer(LPCSTR name, DWORD offset)
{
    int index = FindSection(name);
    EXESECTION section;
    if (index < 0 || !ReadSection(WORD(index), section))
        return false;
    section.pointerToRawData = offset;
    return WriteSection(WORD(index), section);
}

// SizeOfImage: one section alignment for the headers plus each section's
// extent rounded up to the section alignment. The three size fields: the
// extents, rounded up to the file alignment, of the sections that hold code,
// initialised data or uninitialised data (the first flag found counts).
bool EXEFILE::RecomputeSizes()
{
    if (!IsPEHeaders())
        return false;
    DWORD image = m_sectionAlignment, code = 0, initialized = 0, uninitialized = 0;
    EXESECTION section;
    for (WORD i = 0; i < m_sectionCount; ++i) {
        if (!ReadSection(i, section))
            return false;
        DWORD extent = SectionExtent(section);
        image += RoundUp(extent, m_sectionAlignment);
        DWORD filed = RoundUp(extent, m_fileAlignment);
        if (section.characteristics & SCN_CODE)
            code += filed;
        else if (section.characteristics & SCN_INITIALIZED)
            initialized += filed;
        else if (section.characteristics & SCN_UNINITIALIZED)
            uninitialized += filed;
    }
    return WriteDwordAt(m_optionalHeader + OH_SIZE_OF_CODE, code) &&
           WriteDwordAt(m_optionalHeader + OH_SIZE_OF_INITIALIZED, initialized) &&
           WriteDwordAt(m_optionalHeader + OH_SIZE_OF_UNINITIALIZED, uninitialized) &&
           WriteDwordAt(m_optionalHeader + OH_SIZE_OF_IMAGE, image);
}

bool EXEFILE::PadToFileAlignment()
{
    if (!IsPEHeaders())
        return false;
    DWORD size = m_file->GetSize();
    std::vector<BYTE> zeros(RoundUp(size, m_fileAlignment) - size);
    return zeros.empty() || WriteAt(size, zeros.data(), DWORD(zeros.size()));
}

bool EXEFILE::ClearDataDirectory(DWORD index)
{
    DWORD count;
    if (!IsPEHeaders() || !ReadDwordAt(m_optionalHeader + OH_RVA_COUNT, count))
        return false;
    DWORD entry = OH_DATA_DIRECTORY + 8 * index;
    if (index >= count || entry + 8 > m_optionalSize)
        return true;
    const BYTE zeros[8] = {};
    return WriteAt(m_optionalHeader + entry, zeros, sizeof zeros);
}

bool EXEFILE::SetSizeOfHeaders(DWORD value)
{
    return IsPEHeaders() && WriteDwordAt(m_optionalHeader + OH_SIZE_OF_HEADERS, value);
}
