// NEWIWFILE: the directory of named sections and the info block table, and
// reading and writing one section.
#include "packagefiles/newiwfile.h"

#include "packagefiles/blockchain.h"
#include "packagefiles/fblocks.h"

namespace {

// One entry of the info block table as FBLOCKS writes it: the room the
// table keeps for the entry of its own block.
const DWORD BLOCK_ENTRY_SIZE = 10;

} // namespace

INFOREC* EnterSection(INFORECS& directory, LPCSTR name)
{
    INFOREC* entry = directory.Find(name);
    if (entry)
        return entry;
    entry = new INFOREC(name, -1, 0);
    if (directory.InsertSorted(entry) == SORTED_INSERTED)
        return entry;
    delete entry;
    return nullptr;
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

bool NEWIWFILE::ReadSection(HWND owner, LPCSTR name, GMEM& stream, BASEYIELDER* yielder)
{
    stream.Free();
    const INFOREC* entry = GetDirectory().Find(name);
    FBLOCKS& blocks = GetInfoBlocks();
    if (!entry || !blocks.IsValidIndex(entry->block, false) || blocks[entry->block].used == 0)
        return false;
    const DWORD used = blocks[entry->block].used;
    const DWORD offset = blocks.GetBlockOffset(entry->block, false);
    const DWORD size = GetSize();
    DWORD written = 0;
    if (offset == NO_BLOCK_OFFSET || offset > size || used > size - offset || !SeekTo(owner, offset, REPORT_SILENT)
        || !DecompressBlocks(owner, *this, stream, yielder, entry->length, written, used)
        || written != entry->length) {
        stream.Free();
        return false;
    }
    return stream.SeekTo(owner, 0, REPORT_SILENT);
}

INFOREC* NEWIWFILE::WriteSection(HWND owner, LPCSTR name, GMEM& stream, bool compress, bool write,
                                 BASEYIELDER* yielder)
{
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
