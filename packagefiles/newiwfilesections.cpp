// NEWIWFILE: the directory of named sections and the info block table, and
// reading and writing one section.
#include "packagefiles/newiwfile.h"

#include "foundation/yielder.h"
#include "packagefiles/blockchain.h"
#include "packagefiles/fblocks.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace {

// One entry of the info block table as FBLOCKS writes it: the room the
// table keeps for the entry of its own block.
const DWORD BLOCK_ENTRY_SIZE = 10;

// The sections stored through the block compressor, but for the attached
// blocks ("User_Bmp_0" to "User_Bmp_2").
const LPCSTR COMPRESSED_SECTIONS[] = {SECTION_VER_INFS, SECTION_WKSTN_RQS, SECTION_BLOCK_LIST, SECTION_DESCS,
                                      SECTION_CMP_RECS, SECTION_RB_REGS,   SECTION_ADD_REMOVE};

} // namespace

INFOREC* EnterSection(INFORECS& directory, LPCSTR name)
{
    INFOREC* entry = directory.Find(name);
    if (entry)
        return entry;
    auto added = std::make_unique<INFOREC>(name, -1, 0);
    entry = added.get();
    return directory.InsertSorted(std::move(added)) == SORTED_INSERTED ? entry : nullptr;
}

INFORECS& NEWIWFILE::GetDirectory()
{
    if (!m_directory)
        ReadDirectory();
    return *m_directory;
}

FBLOCKS& NEWIWFILE::GetInfoBlocks()
{
    if (!m_infoBlocks)
        ReadDirectory();
    return *m_infoBlocks;
}

// Reads length bytes at offset, both checked against the file's size first.
bool NEWIWFILE::ReadRegion(DWORD offset, DWORD length, GMEM& stream)
{
    const DWORD size = GetSize();
    if (offset > size || length > size - offset)
        return false;
    stream.Free();
    return stream.Reserve(length) >= length && SeekTo(nullptr, offset, REPORT_SILENT)
        && Read(nullptr, stream.DataAt(0), length, REPORT_SILENT) && stream.SeekTo(nullptr, 0, REPORT_SILENT);
}

// P2: dword offset and dword length of the "Info_Blocks" block, the same of
// the "Info_Recs" block. Both must lie inside the info region.
void NEWIWFILE::ReadDirectory()
{
    m_infoBlocks.reset(new FBLOCKS(this));
    m_directory.reset(new INFORECS);
    GMEM header, table, entries;
    if (!ReadRegion(m_p2, IW_DIRECTORY_HEADER_SIZE, header))
        return;
    DWORD blocksAt = 0, blocksLength = 0, recsAt = 0, recsLength = 0;
    header.ReadDword(blocksAt);
    header.ReadDword(blocksLength);
    header.ReadDword(recsAt);
    header.ReadDword(recsLength);
    const DWORD regionStart = m_p2 + IW_DIRECTORY_HEADER_SIZE;
    if (blocksAt < regionStart || recsAt < regionStart || !ReadRegion(blocksAt, blocksLength, table)
        || !ReadRegion(recsAt, recsLength, entries) || !m_infoBlocks->Read(table) || !m_directory->Read(entries)) {
        m_infoBlocks->clear();
        m_directory->RemoveAll(DELETE_IF_OWNED);
    }
}

bool NEWIWFILE::ReadSectionRaw(HWND, LPCSTR name, GMEM& stream)
{
    stream.Free();
    const INFOREC* entry = GetDirectory().Find(name);
    FBLOCKS& blocks = GetInfoBlocks();
    if (!entry || !blocks.IsValidIndex(entry->block, false) || entry->length > blocks[entry->block].used)
        return false;
    const DWORD offset = blocks.GetBlockOffset(entry->block, false);
    return offset != NO_BLOCK_OFFSET && ReadRegion(offset, entry->length, stream);
}

// The blocks of a compressed section are read by the used length of the
// block that holds them, not by the directory's length: they must end
// exactly there and expand to exactly the directory's length. An entry
// without a block (or with a free one) is an empty section, which may not
// claim a length.
SECTIONSTATE NEWIWFILE::ExpandSection(HWND owner, LPCSTR name, DATASOURCE& sink, BASEYIELDER* yielder)
{
    const INFOREC* entry = GetDirectory().Find(name);
    if (!entry)
        return SECTION_ABSENT;
    FBLOCKS& blocks = GetInfoBlocks();
    const bool validBlock = blocks.IsValidIndex(entry->block, false);
    if (entry->block == -1 || (validBlock && blocks[entry->block].used == 0))
        return entry->length == 0 ? SECTION_ABSENT : SECTION_DAMAGED;
    if (!validBlock || entry->length > GMEM_MAX_SIZE)
        return SECTION_DAMAGED;
    const DWORD used = blocks[entry->block].used;
    const DWORD offset = blocks.GetBlockOffset(entry->block, false);
    const DWORD size = GetSize();
    if (offset == NO_BLOCK_OFFSET || offset > size || used > size - offset)
        return SECTION_DAMAGED;
    DWORD written = 0;
    sink.ExpectSize(entry->length);
    const bool expanded = SeekTo(owner, offset, REPORT_SILENT)
        && DecompressBlocks(owner, *this, sink, yielder, GMEM_MAX_SIZE, written, used);
    return expanded && GetPosition() == offset + used && written == entry->length ? SECTION_READ
                                                                                  : SECTION_DAMAGED;
}

SECTIONSTATE NEWIWFILE::ReadSectionState(HWND owner, LPCSTR name, GMEM& stream, BASEYIELDER* yielder)
{
    stream.Free();
    if (TakeVerified(name, stream))
        return SECTION_READ;
    const SECTIONSTATE state = ExpandSection(owner, name, stream, yielder);
    if (state != SECTION_READ || !stream.SeekTo(owner, 0, REPORT_SILENT)) {
        stream.Free();
        return state == SECTION_READ ? SECTION_DAMAGED : state;
    }
    return SECTION_READ;
}

bool NEWIWFILE::ReadSection(HWND owner, LPCSTR name, GMEM& stream, BASEYIELDER* yielder)
{
    return ReadSectionState(owner, name, stream, yielder) == SECTION_READ;
}

// Every compressed section is expanded at opening, so that a damaged one
// fails the open instead of reading as empty later; what was expanded is
// kept for the section's first read. Sections of names this reader does not
// know may be stored in any form and are left alone.
bool NEWIWFILE::VerifySections(HWND owner, BASEYIELDER* progress)
{
    // Every file this format's writer saves has its record tree. A directory
    // without one has lost the name to damage (the directory carries no
    // CRC): the file would read as a package without records.
    if (!GetDirectory().Find(SECTION_CMP_RECS))
        return false;
    std::vector<STR> names(std::begin(COMPRESSED_SECTIONS), std::end(COMPRESSED_SECTIONS));
    for (int index = 0; index < ATTACHED_BLOCK_COUNT; ++index)
        names.push_back(AttachedSectionName(index));
    m_verified.clear();
    for (const STR& name : names) {
        if (progress && !progress->Continue()) {
            m_openStatus = IWOPEN_CANCELLED;
            return false;
        }
        GMEM stream;
        const SECTIONSTATE state = ExpandSection(owner, name, stream, nullptr);
        if (state == SECTION_DAMAGED)
            return false;
        if (state == SECTION_READ)
            m_verified.emplace_back(name, std::move(stream));
    }
    return true;
}

bool NEWIWFILE::TakeVerified(LPCSTR name, GMEM& stream)
{
    const auto kept = std::find_if(m_verified.begin(), m_verified.end(), [&](const std::pair<STR, GMEM>& entry) {
        return entry.first.CompareNoCase(name) == 0;
    });
    if (kept == m_verified.end())
        return false;
    stream = std::move(kept->second);
    m_verified.erase(kept);
    return stream.SeekTo(nullptr, 0, REPORT_SILENT);
}

void NEWIWFILE::DropVerified(LPCSTR name)
{
    m_verified.erase(std::remove_if(m_verified.begin(), m_verified.end(),
                                    [&](const std::pair<STR, GMEM>& entry) {
                                        return entry.first.CompareNoCase(name) == 0;
                                    }),
                     m_verified.end());
}

INFOREC* NEWIWFILE::WriteSection(HWND owner, LPCSTR name, GMEM& stream, bool compress, bool write,
                                 BASEYIELDER* yielder)
{
    DropVerified(name);
    INFOREC* entry = EnterSection(GetDirectory(), name);
    if (!entry)
        return nullptr;
    entry->length = stream.GetSize();
    GMEM packed;
    GMEM* stored = &stream;
    DWORD storedLength = stream.GetSize();
    if (compress) {
        if (!CompressToBlocks(owner, stream, packed, stream.GetSize(), 0, yielder, storedLength))
            return nullptr;
        stored = &packed;
    }
    FBLOCKS& blocks = GetInfoBlocks();
    if (storedLength == 0) {
        blocks.Release(entry->block);
        return entry;
    }
    if (blocks.Allocate(storedLength, entry->block) < 0)
        return nullptr;
    if (!write)
        return entry;
    const DWORD offset = blocks.GetBlockOffset(entry->block, false);
    if (offset == NO_BLOCK_OFFSET || !SeekTo(owner, offset, REPORT_DEFAULT)
        || !Write(owner, stored->DataAt(0), storedLength, REPORT_DEFAULT))
        return nullptr;
    return entry;
}

// The directory and the table hold each other's blocks: both are sized and
// their blocks allocated first, then both are serialised again and written.
// The table keeps one entry's room for its own block; when that block did
// not add an entry the room is given back.
bool NEWIWFILE::WriteDirectory(HWND owner)
{
    INFORECS& directory = GetDirectory();
    FBLOCKS& blocks = GetInfoBlocks();
    INFOREC* recs = EnterSection(directory, SECTION_INFO_RECS);
    INFOREC* table = EnterSection(directory, SECTION_INFO_BLOCKS);
    GMEM stream;
    if (!recs || !table || !directory.Write(stream))
        return false;
    recs->length = stream.GetSize();
    if (blocks.Allocate(recs->length, recs->block) < 0)
        return false;
    stream.Free();
    if (!blocks.Write(stream))
        return false;
    const DWORD count = blocks.size();
    if (blocks.Allocate(stream.GetSize() + BLOCK_ENTRY_SIZE, table->block) < 0)
        return false;
    if (blocks.size() == count)
        blocks[table->block].used -= BLOCK_ENTRY_SIZE;
    table->length = blocks[table->block].used;
    GMEM finalDirectory, finalTable;
    if (!directory.Write(finalDirectory) || !blocks.Write(finalTable) || finalDirectory.GetSize() != recs->length
        || finalTable.GetSize() != table->length)
        return false;
    return SeekTo(owner, blocks.GetBlockOffset(recs->block, false), REPORT_DEFAULT)
        && Write(owner, finalDirectory.DataAt(0), recs->length, REPORT_DEFAULT)
        && SeekTo(owner, blocks.GetBlockOffset(table->block, false), REPORT_DEFAULT)
        && Write(owner, finalTable.DataAt(0), table->length, REPORT_DEFAULT);
}

bool NEWIWFILE::WriteDirectoryHeader(HWND owner)
{
    DWORD header[4] = {};
    FBLOCKS& blocks = GetInfoBlocks();
    const LPCSTR names[2] = {SECTION_INFO_BLOCKS, SECTION_INFO_RECS};
    for (int i = 0; i < 2; ++i) {
        const INFOREC* entry = GetDirectory().Find(names[i]);
        if (entry && blocks.IsValidIndex(entry->block, false)) {
            header[2 * i] = blocks.GetBlockOffset(entry->block, false);
            header[2 * i + 1] = entry->length;
        }
    }
    return SeekTo(owner, m_p2, REPORT_DEFAULT) && Write(owner, header, sizeof header, REPORT_DEFAULT);
}
