// NEWIWFILE: creating and opening, the header, and the objects read lazily
// from their sections.
#include "packagefiles/newiwfile.h"

#include "foundation/resstr.h"
#include "foundation/yielder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/exefile.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/packageprogram.h"
#include "packagefiles/resids.h"

#include <cstring>

// These names are stored in the directory of each file, so changing one would make that section
// unfindable in existing files.
const char SECTION_IW_INFO[] = "IW_Info";
const char SECTION_VER_INFS[] = "Ver_Infs";
const char SECTION_WKSTN_RQS[] = "Wkstn_Rqs";
const char SECTION_BLOCK_LIST[] = "Block_List";
const char SECTION_DESCS[] = "Descs";
const char SECTION_CMP_RECS[] = "Cmp_Recs";
const char SECTION_RB_REGS[] = "RB_Regs";
const char SECTION_INFO_RECS[] = "Info_Recs";
const char SECTION_INFO_BLOCKS[] = "Info_Blocks";
const char SECTION_ADD_REMOVE[] = "Add_Remove";
const char SECTION_USER_BMP[] = "User_Bmp_";

namespace {

// Its seven characters must match IW_TAG_LENGTH. The terminating zero is neither written nor
// compared.
const char IW_TAG[] = "TOLVANE";
const char DATA_SECTION_NAME[] = ".IWData";
// The fixed part of the header: counted-field length word, four words and
// the identifier.
const DWORD MIN_HEADER_LENGTH = 2 + 16 + 16;
// Four dwords, the identifier and the zero area make 288 bytes. With the two-byte length of the
// empty counted field this gives the 290 of IW_HEADER_LENGTH.
const DWORD HEADER_FIELDS_SIZE = 16 + 16 + 256;

// The sections entered for a new file of either kind. CreateNew adds SECTION_ADD_REMOVE for
// self-installing files alone.
const LPCSTR NEW_FILE_SECTIONS[] = {SECTION_IW_INFO,    SECTION_VER_INFS, SECTION_WKSTN_RQS,
                                    SECTION_BLOCK_LIST, SECTION_DESCS,    SECTION_CMP_RECS,
                                    SECTION_RB_REGS,    SECTION_INFO_RECS, SECTION_INFO_BLOCKS};

} // namespace

STR AttachedSectionName(int index)
{
    STR name;
    name.Format("%s%i", SECTION_USER_BMP, index);
    return name;
}

NEWIWFILE::NEWIWFILE(HWND owner, LPCSTR name, int mode, REPORTMODE report, BASEYIELDER* yielder, bool rollbackFile,
                     WORD kindCode)
    : IWFILE(name, mode, report, rollbackFile, kindCode)
{
    // Made before the status is looked at, so GetBlockList has a table to return even when the
    // file did not open.
    m_blockList.reset(new FBLOCKS(this));
    if (m_openStatus != IWOPEN_OK)
        return;
    if (mode == IWMODE_CREATE)
        CreateNew(owner);
    else
        OpenExisting(owner, yielder);
}

NEWIWFILE::~NEWIWFILE()
{
    // The tables ask this object through their managers; they go first.
    m_blockList.reset();
    m_infoBlocks.reset();
}

void NEWIWFILE::CreateNew(HWND owner)
{
    // The program is written first because the family data follows it: every header offset is
    // counted from the base returned here.
    m_base = WritePackageProgram(*this, owner, m_kindCode);
    m_fileId.Create();
    if (m_base == 0 || !WriteNewHeader(owner, IW_INITIAL_DATA_ROOM)) {
        m_openStatus = IsOpen() ? IWOPEN_WRITE_FAILED : IWOPEN_CREATE_FAILED;
        return;
    }
    // Nothing is stored yet, so everything is marked as read. The getters then return their empty
    // objects and do not search the new file for sections.
    m_recordsLoaded = m_blocksLoaded = m_verInfosLoaded = m_rbRegsLoaded = m_descsLoaded = true;
    m_requirementsLoaded = true;
    m_addRemoveLoaded = true;
    for (bool& loaded : m_attachedLoaded)
        loaded = true;
    m_infoBlocks.reset(new FBLOCKS(this));
    m_directory.reset(new INFORECS);
    for (LPCSTR section : NEW_FILE_SECTIONS)
        EnterSection(*m_directory, section);
    if (m_kindCode == IWKIND_SELF_INSTALLING) {
        m_addRemove.reset(new ADDREMOVE);
        EnterSection(*m_directory, SECTION_ADD_REMOVE);
    }
    m_formatVersion = IWINFO_VERSION;
    // Without any blocks, the data ends where its region starts.
    m_dataEnd = m_p1;
}

void NEWIWFILE::OpenExisting(HWND owner, BASEYIELDER* yielder)
{
    PEXEFILE exe(this, false);
    m_base = exe.IsPE() ? exe.FindSectionOffset(DATA_SECTION_NAME) : 0;
    // ReadHeader may set a more exact status, such as cancelled or newer format. Only a failure
    // that left the status at OK is reported as corrupt.
    if (m_base == 0)
        m_openStatus = IWOPEN_WRONG_FORMAT;
    else if (!ReadHeader(owner, yielder) && m_openStatus == IWOPEN_OK)
        m_openStatus = IWOPEN_CORRUPT;
    UpdateOpenStatus();
}

// B+7: dword H, then H bytes (the fields of the layout at the top of
// newiwfile.h). The "IW_Info" section follows through the directory.
bool NEWIWFILE::ReadHeader(HWND owner, BASEYIELDER* yielder)
{
    IVYIELD progress(owner, yielder);
    if (!progress.StatusAndContinue(2, ARESSTR(IDS_READING_INFORMATION))) {
        m_openStatus = IWOPEN_CANCELLED;
        return false;
    }
    DWORD length = 0;
    const DWORD size = GetSize();
    if (!CheckTag() || !SeekTo(owner, m_base + IW_TAG_LENGTH, REPORT_SILENT)
        || !ReadDword(owner, length, REPORT_SILENT))
        return false;
    const DWORD start = m_base + IW_TAG_LENGTH + 4;
    // The length is compared with what is left of the file instead of being added to start, since
    // a huge length could wrap around in a DWORD. Testing start against size first keeps that
    // subtraction from going below zero.
    if (length < MIN_HEADER_LENGTH || start > size || length > size - start)
        return false;
    GMEM header;
    if (!ReadRegion(start, length, header) || !ParseHeader(header))
        return false;
    // ParseHeader stops just behind the identifier, so going back 16 bytes for it and 16 for the
    // four dwords finds the first field. With an empty counted field the position is 34, which
    // gives start + 2, the same place that WriteNewHeader uses.
    m_headerFields = start + header.GetPosition() - 16 - 16;
    if (!ReadInfoSection(owner))
        return false;
    // The version is known only once the information section has been read, and it is tested
    // before the other sections are expanded, so a newer file is reported as newer and not as
    // damaged.
    if (m_formatVersion > IWINFO_VERSION) {
        m_openStatus = IWOPEN_NEWER_FORMAT;
        return false;
    }
    if (!VerifySections(owner, &progress))
        return false;
    if (m_formatVersion < IWINFO_VERSION_LAZY_RB_REGS)
        GetRbRegsHeader();
    return m_openStatus == IWOPEN_OK;
}

// counted field | dword 0 | dword P1 | dword 0 | dword P2 | 16-byte identifier
bool NEWIWFILE::ParseHeader(GMEM& header)
{
    DWORD unused = 0;
    UUID id{};
    if (!header.SkipCounted() || !header.ReadDword(unused) || !header.ReadDword(m_p1) || !header.ReadDword(unused)
        || !header.ReadDword(m_p2) || !header.Read(&id, sizeof id))
        return false;
    m_fileId.Assign(id);
    const DWORD size = GetSize();
    const DWORD headerEnd = m_base + IW_TAG_LENGTH + 4 + header.GetSize();
    // The regions must follow each other: header end, P1, P2, then room for the 16-byte directory
    // header. P2 is compared with the size before it is subtracted from it.
    return m_p1 >= headerEnd && m_p1 <= m_p2 && m_p2 <= size && size - m_p2 >= IW_DIRECTORY_HEADER_SIZE;
}

//   word 4990 | word 0 | dword 0 | counted field (kind code) | byte install
//   mode | byte rollback-file flag | byte install flag | byte file remove
//   mode | byte folder remove mode | word format version
bool NEWIWFILE::ReadInfoSection(HWND owner)
{
    GMEM info;
    WORD ignored = 0, fieldLength = 0, version = 0;
    DWORD unused = 0;
    if (!ReadSectionRaw(owner, SECTION_IW_INFO, info) || !info.ReadWord(ignored) || !info.ReadWord(ignored)
        || !info.ReadDword(unused) || !info.ReadWord(fieldLength))
        return false;
    WORD kind = IWKIND_PACKAGE;
    if (fieldLength >= 2 && !info.ReadWord(kind))
        return false;
    BYTE modes[5] = {};
    // Skips what is left of the field after the kind code: a length of 6 leaves 4 bytes to skip, a
    // length of 2 leaves none, and a length of 1 is skipped whole because no kind was read.
    if (!info.Skip(fieldLength >= 2 ? fieldLength - 2 : fieldLength) || !info.Read(modes, sizeof modes)
        || !info.ReadWord(version))
        return false;
    // Any kind code other than the self-installing one is taken as a package.
    m_kindCode = kind == IWKIND_SELF_INSTALLING ? IWKIND_SELF_INSTALLING : IWKIND_PACKAGE;
    m_defaults.installMode = modes[0];
    m_rollbackFile = modes[1] != 0;
    m_defaults.installFlag = modes[2] != 0;
    m_defaults.fileRemoveMode = modes[3];
    m_defaults.folderRemoveMode = modes[4];
    m_formatVersion = version;
    return true;
}

// Writes the layout that ReadInfoSection reads, in the newest format version whatever version the
// file was opened with. m_formatVersion follows only after the section was stored, so a failure
// leaves it at the old value.
bool NEWIWFILE::WriteInfoSection(HWND owner)
{
    GMEM info;
    const bool selfInstalling = m_kindCode == IWKIND_SELF_INSTALLING;
    const BYTE modes[5] = {m_defaults.installMode, BYTE(m_rollbackFile), BYTE(m_defaults.installFlag),
                           m_defaults.fileRemoveMode, m_defaults.folderRemoveMode};
    const bool built = info.WriteWord(4990) && info.WriteWord(0) && info.WriteDword(0)
        && (selfInstalling ? info.WriteWord(2) && info.WriteWord(IWKIND_SELF_INSTALLING) : info.WriteWord(0))
        && info.Write(modes, sizeof modes) && info.WriteWord(IWINFO_VERSION);
    if (!built || !WriteSection(owner, SECTION_IW_INFO, info, false, true, nullptr))
        return false;
    m_formatVersion = IWINFO_VERSION;
    return true;
}

bool NEWIWFILE::WriteNewHeader(HWND owner, DWORD room)
{
    // The buffer takes 4 + 2 + 288 = 294 bytes. Together with the 7 bytes of the tag this puts P1
    // at base + 301.
    BYTE header[4 + 2 + HEADER_FIELDS_SIZE] = {};
    // The length is stored low byte first: 290 becomes 0x22, 0x01 and two zero bytes, which the
    // buffer already holds.
    header[0] = BYTE(IW_HEADER_LENGTH);
    header[1] = BYTE(IW_HEADER_LENGTH >> 8);
    m_p1 = m_base + IW_TAG_LENGTH + sizeof header;
    m_p2 = m_p1 + room;
    m_headerFields = m_base + IW_TAG_LENGTH + 4 + 2;
    // The order matters. WriteTag leaves the position right behind the tag, where the zeroed
    // header belongs, and the last two steps then go back to fill in its fields, which the zeroes
    // would otherwise overwrite.
    return WriteTag() && Write(owner, header, sizeof header, REPORT_SILENT) && WriteHeaderFields(owner)
        && WriteFileId(owner);
}

// P1 and P2 at their places after the counted field.
bool NEWIWFILE::WriteHeaderFields(HWND owner)
{
    // The steps to +4 and +12 pass over the dwords at +0 and +8, which keep their contents.
    return SeekTo(owner, m_headerFields + 4, REPORT_DEFAULT) && WriteDword(owner, m_p1, REPORT_DEFAULT)
        && SeekTo(owner, m_headerFields + 12, REPORT_DEFAULT) && WriteDword(owner, m_p2, REPORT_DEFAULT);
}

bool NEWIWFILE::WriteFileId(HWND owner)
{
    return SeekTo(owner, m_headerFields + 16, REPORT_DEFAULT)
        && Write(owner, &m_fileId.Get(), sizeof(UUID), REPORT_DEFAULT);
}

bool NEWIWFILE::CheckTag()
{
    char tag[IW_TAG_LENGTH];
    return SeekTo(nullptr, m_base, REPORT_SILENT) && Read(nullptr, tag, IW_TAG_LENGTH, REPORT_SILENT)
        && _strnicmp(tag, IW_TAG, IW_TAG_LENGTH) == 0;
}

bool NEWIWFILE::WriteTag()
{
    return SeekTo(nullptr, m_base, REPORT_DEFAULT) && Write(nullptr, IW_TAG, IW_TAG_LENGTH, REPORT_DEFAULT);
}

bool NEWIWFILE::ReadSectionOnce(bool& loaded, LPCSTR name, GMEM& stream)
{
    if (loaded)
        return false;
    // Set before reading, so a section that fails is not tried again and a getter called during
    // the read does not start over. An absent section gives false without marking the file
    // damaged, and the getter keeps its default object.
    loaded = true;
    const SECTIONSTATE state = ReadSectionState(nullptr, name, stream, nullptr);
    if (state == SECTION_DAMAGED)
        MarkDamaged();
    return state == SECTION_READ;
}

// A section whose records do not read leaves its object empty and the file
// marked damaged, so that it is neither taken for a file without them nor
// saved without them.
CMPREC* NEWIWFILE::GetRecordTree()
{
    GMEM stream;
    if (ReadSectionOnce(m_recordsLoaded, SECTION_CMP_RECS, stream) && !m_recordTree->ReadTree(stream)) {
        // A tree that failed halfway is replaced as a whole, so callers do not see part of the
        // records.
        m_recordTree.reset(CMPREC::MakeTopContainer());
        MarkDamaged();
    }
    return m_recordTree.get();
}

FBLOCKS* NEWIWFILE::GetBlockList()
{
    GMEM stream;
    if (ReadSectionOnce(m_blocksLoaded, SECTION_BLOCK_LIST, stream)) {
        if (!m_blockList->Read(stream)) {
            m_blockList->clear();
            MarkDamaged();
        }
        // The end of the data depends on the blocks, so a value kept from before the table was
        // read no longer holds. This applies also when the table was cleared after a failed read.
        m_dataEnd = 0;
    }
    return m_blockList.get();
}

CMPDESCS* NEWIWFILE::GetCmpDescs()
{
    GMEM stream;
    if (ReadSectionOnce(m_descsLoaded, SECTION_DESCS, stream) && !m_descs->Read(stream)) {
        m_descs.reset(new CMPDESCS);
        MarkDamaged();
    }
    return m_descs.get();
}

VERINFOS* NEWIWFILE::GetVerInfos()
{
    GMEM stream;
    if (ReadSectionOnce(m_verInfosLoaded, SECTION_VER_INFS, stream) && !m_verInfos->Read(stream)) {
        m_verInfos.reset(new VERINFOS);
        MarkDamaged();
    }
    return m_verInfos.get();
}

WKSTNRQ* NEWIWFILE::GetRequirements()
{
    GMEM stream;
    if (ReadSectionOnce(m_requirementsLoaded, SECTION_WKSTN_RQS, stream) && !m_requirements->Read(stream)) {
        // The object is emptied in place and not replaced, so pointers to it stay valid, unlike
        // those to the descriptions or version infos.
        m_requirements->Reset();
        MarkDamaged();
    }
    return m_requirements.get();
}

// Records read before a bad one stay applied to the rollback trees; a key
// path deeper than a tree may nest is a bad one.
RBREGSHDR* NEWIWFILE::GetRbRegsHeader()
{
    GMEM stream;
    // The base class method gives the header object directly, without passing through the loading
    // here again. Read also receives this file, because the records are applied to its rollback
    // trees.
    if (ReadSectionOnce(m_rbRegsLoaded, SECTION_RB_REGS, stream) && !IWFILE::GetRbRegsHeader()->Read(stream, *this))
        MarkDamaged();
    return IWFILE::GetRbRegsHeader();
}

// Null is a normal result and means that the file has no such record. The section is read into a
// separate object that is taken over only when it read completely, so a damaged one also gives
// null.
ADDREMOVE* NEWIWFILE::GetAddRemove()
{
    GMEM stream;
    std::unique_ptr<ADDREMOVE> record(new ADDREMOVE);
    if (!ReadSectionOnce(m_addRemoveLoaded, SECTION_ADD_REMOVE, stream))
        return m_addRemove.get();
    if (record->Read(stream))
        m_addRemove = std::move(record);
    else
        MarkDamaged();
    return m_addRemove.get();
}

void NEWIWFILE::SetAddRemove(const ADDREMOVE* record)
{
    // Marking the record as loaded keeps a later GetAddRemove from reading the stored section over
    // the value set here.
    m_addRemoveLoaded = true;
    m_changed = true;
    if (record) {
        // The record is copied and stays the caller's. Its section is not written here; the file
        // is only marked as changed.
        m_addRemove.reset(new ADDREMOVE(*record));
        return;
    }
    m_addRemove.reset();
    // The expanded copy kept since opening goes together with the directory entry, so the removed
    // section cannot be read back from it.
    DropVerified(SECTION_ADD_REMOVE);
    GetDirectory().Remove(SECTION_ADD_REMOVE, GetInfoBlocks());
}

// A stream of the caller's: dword n | n bytes | counted field | the bitmap.
GMEM* NEWIWFILE::GetAttachedBlock(int index)
{
    if (index < 0 || index >= ATTACHED_BLOCK_COUNT)
        return nullptr;
    std::unique_ptr<GMEM>& block = m_attachedBlocks[index];
    if (!m_attachedLoaded[index]) {
        m_attachedLoaded[index] = true;
        std::unique_ptr<GMEM> stream(new GMEM);
        const SECTIONSTATE state = ReadSectionState(nullptr, AttachedSectionName(index), *stream, nullptr);
        if (state == SECTION_DAMAGED)
            MarkDamaged();
        if (state == SECTION_READ) {
            block = std::move(stream);
            m_attachedPresent[index] = true;
        }
    }
    if (!block)
        return nullptr;
    DWORD count = 0;
    block->SeekTo(nullptr, 0, REPORT_SILENT);
    // With n = 8 and a counted field of 3 bytes, the bitmap starts at 4 + 8 + 2 + 3 = 17. When
    // these parts do not fit the stream, the cursor goes to the end and the caller finds no bitmap
    // data.
    if (!block->ReadDword(count) || !block->Skip(count) || !block->SkipCounted())
        block->SeekTo(nullptr, block->GetSize(), REPORT_SILENT);
    return block.get();
}

// Takes ownership of the stream at once, even for an index out of range, where it is freed on
// return. The stream must not be one returned by GetAttachedBlock, since this object owns that
// already. Null removes the block.
void NEWIWFILE::SetAttachedBlock(GMEM* stream, int index)
{
    std::unique_ptr<GMEM> taken(stream);
    if (index < 0 || index >= ATTACHED_BLOCK_COUNT)
        return;
    m_attachedLoaded[index] = true;
    m_changed = true;
    const STR name = AttachedSectionName(index);
    DropVerified(name);
    // The old entry is removed in every case, and a new one is entered below only when there is a
    // stream to store.
    GetDirectory().Remove(name, GetInfoBlocks());
    m_attachedBlocks[index] = std::move(taken);
    m_attachedPresent[index] = m_attachedBlocks[index] != nullptr;
    if (m_attachedPresent[index])
        EnterSection(GetDirectory(), name);
}
