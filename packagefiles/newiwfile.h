// NEWIWFILE: the current format of family files. The file is the package
// program (a PE executable) followed by the family data, which its section
// ".IWData" covers; B is that section's file offset. All numbers
// little-endian:
//
//   B+0    7     "TOLVANE", compared ignoring case
//   B+7    4     header length H (290 written): the bytes that follow
//   B+11   2+L   counted field, written empty; readers skip its L bytes
//   +0     4     0, not read            (offsets from the end of the field)
//   +4     4     P1: the data region
//   +8     4     0, not read
//   +12    4     P2: the info region
//   +16    16    file identifier
//   +32    256   zero
//   P1           data region: the blocks of the "Block_List" table
//   P2     16    directory header: offset and length of the "Info_Blocks"
//                block, offset and length of the "Info_Recs" block
//   P2+16        info region: the blocks of the "Info_Blocks" table, which
//                hold the named sections listed in "Info_Recs"
//
// A new file has P1 = B+301 and P2 = P1+65536. The fields after the counted
// field are always rewritten where they were read.
//
// The kind code lives in the extension field of "IW_Info": empty for a
// package (801), two bytes holding 803 for a self-installing file. Readers
// that do not know it skip the field by its length, so files of kind 801 keep
// the plain layout byte for byte.
#ifndef PACKAGEFILES_NEWIWFILE_H
#define PACKAGEFILES_NEWIWFILE_H

#include "foundation/gmem.h"
#include "packagefiles/blockmgr.h"
#include "packagefiles/iwfile.h"

#include <memory>
#include <utility>
#include <vector>

class INFORECS;
class INFOREC;

// Section names.
extern const char SECTION_IW_INFO[];
extern const char SECTION_VER_INFS[];
extern const char SECTION_WKSTN_RQS[];
extern const char SECTION_BLOCK_LIST[];
extern const char SECTION_DESCS[];
extern const char SECTION_CMP_RECS[];
extern const char SECTION_RB_REGS[];
extern const char SECTION_INFO_RECS[];
extern const char SECTION_INFO_BLOCKS[];
extern const char SECTION_ADD_REMOVE[];
extern const char SECTION_USER_BMP[];

// The newest "IW_Info" format version this reader knows, and the first that
// no longer reads "RB_Regs" at open.
const WORD IWINFO_VERSION = 768;
const WORD IWINFO_VERSION_LAZY_RB_REGS = 515;

const DWORD IW_TAG_LENGTH = 7;
const DWORD IW_HEADER_LENGTH = 290;
const DWORD IW_INITIAL_DATA_ROOM = 65536;
const DWORD IW_DIRECTORY_HEADER_SIZE = 16;

// The entry of name, entered (block -1) when missing; null when the
// directory cannot grow, std::bad_alloc when memory runs out.
INFOREC* EnterSection(INFORECS& directory, LPCSTR name);
// "User_Bmp_" and the index: the section of an attached block.
STR AttachedSectionName(int index);

// How a section reads: not there (no entry, or an empty one), read whole,
// or damaged (its blocks fail, or disagree with the directory).
enum SECTIONSTATE { SECTION_ABSENT, SECTION_READ, SECTION_DAMAGED };

class NEWIWFILE : public IWFILE, public BLOCKFILE {
public:
    // Creates (mode IWMODE_CREATE) or opens the file; see GetOpenStatus.
    NEWIWFILE(HWND owner, LPCSTR name, int mode, REPORTMODE report, BASEYIELDER* yielder, bool rollbackFile,
              WORD kindCode);
    ~NEWIWFILE() override;

    DWORD GetDataBase() const { return m_base; }
    DWORD GetDataRegion() const { return m_p1; }
    DWORD GetInfoRegion() const { return m_p2; }

    // IWFILE.
    void SetAddRemove(const ADDREMOVE* record) override;
    ADDREMOVE* GetAddRemove() override;
    CMPDESCS* GetCmpDescs() override;
    FBLOCKS* GetBlockList() override;
    CMPREC* GetRecordTree() override;
    bool OpenForWrite(HWND owner, BASEYIELDER* yielder) override;
    using IWFILE::OpenForWrite;
    bool WriteFile(HWND owner, BASEYIELDER* yielder) override;
    bool WriteInfoBlocks(HWND owner, BASEYIELDER* yielder) override;
    // The workstation requirements, when read, fit "Wkstn_Rqs".
    bool FitsItsLayouts(HWND owner) override;
    RBREGSHDR* GetRbRegsHeader() override;
    bool CheckTag() override;
    IWFILE* SaveAs(HWND owner, LPCSTR name, BASEYIELDER* yielder, WORD kindCode) override;
    void SetAttachedBlock(GMEM* stream, int index) override;
    GMEM* GetAttachedBlock(int index) override;
    bool WriteTag() override;
    // Moves the info region down to the end of the data.
    bool TrimDataRegion(HWND owner) override;
    double GetUnusedDataSpace() override;
    bool NeedsStubUpdate() override;
    void ReduceDataEnd(DWORD count) override;
    bool UpdateStub(HWND owner) override;
    VERINFOS* GetVerInfos() override;
    WKSTNRQ* GetRequirements() override;
    // Writes the file again beside itself with every used block moved down
    // (in table order, free blocks dropped, records renumbered) and the
    // sections rewritten, then puts it in place of the file. On failure the
    // file is as it was; a failure after this object took the new block
    // table marks it damaged.
    bool Repack(HWND owner, BASEYIELDER* yielder) override;

    // BLOCKFILE: the info table's data start at P2+16 and it always grows;
    // the data table's start at P1 and it grows after moving the info region
    // up when the block would reach P2.
    DWORD GetBlockDataStart(const FBLOCKS& table) const override;
    bool AcceptNewBlock(const FBLOCKS& table, DWORD size) override;

    // The named sections.
    // Finds or enters name, stores stream (compressed when compress) in its
    // block, writing it when write. Null when a step fails.
    INFOREC* WriteSection(HWND owner, LPCSTR name, GMEM& stream, bool compress, bool write, BASEYIELDER* yielder);
    // The stored bytes of name as they are, into stream (cursor at 0).
    // False, stream empty or partial, when the section is missing or cannot
    // be read.
    bool ReadSectionRaw(HWND owner, LPCSTR name, GMEM& stream);
    // The compressed section name expanded into stream (cursor at 0); the
    // stream is left empty unless the section was read. Its blocks are read
    // by their block's used length and must expand to exactly the
    // directory's length, at most GMEM_MAX_SIZE bytes.
    SECTIONSTATE ReadSectionState(HWND owner, LPCSTR name, GMEM& stream, BASEYIELDER* yielder);
    // ReadSectionState == SECTION_READ.
    bool ReadSection(HWND owner, LPCSTR name, GMEM& stream, BASEYIELDER* yielder);
    // The directory and the info block table, read on first use.
    INFORECS& GetDirectory();
    FBLOCKS& GetInfoBlocks();
    bool WriteDirectory(HWND owner);
    bool WriteDirectoryHeader(HWND owner);
    // Moves the info region (from P2 to the end of the file) by delta.
    bool MoveInfoRegion(HWND owner, LONG delta);
    // The end of the last data block (P1 when there is none), cached unless
    // force.
    DWORD GetDataEnd(bool force);

private:
    struct PACKEDBLOCKS;

    void CreateNew(HWND owner);
    bool CopyRegion(HWND owner, DWORD offset, DWORD length, IWSFILE& target, std::vector<BYTE>& piece,
                    BASEYIELDER* yielder);
    bool PackBlocks(HWND owner, const FBLOCKS& blocks, IWSFILE& target, PACKEDBLOCKS& packed, BASEYIELDER* yielder);
    bool CopyInfoRegion(HWND owner, IWSFILE& target, PACKEDBLOCKS& packed, BASEYIELDER* yielder);
    void OpenExisting(HWND owner, BASEYIELDER* yielder);
    bool ReadHeader(HWND owner, BASEYIELDER* yielder);
    bool ParseHeader(GMEM& header);
    bool ReadInfoSection(HWND owner);
    bool WriteInfoSection(HWND owner);
    bool WriteNewHeader(HWND owner, DWORD room);
    bool WriteHeaderFields(HWND owner);
    bool WriteFileId(HWND owner);
    bool WriteSections(HWND owner, BASEYIELDER* yielder);
    // "Wkstn_Rqs" laid out into stream when the requirements were read;
    // false, after a message, when they do not fit it.
    bool LayOutRequirements(HWND owner, GMEM& stream);
    void ReadDirectory();
    SECTIONSTATE ExpandSection(HWND owner, LPCSTR name, DATASOURCE& sink, BASEYIELDER* yielder);
    // Expands every compressed section, keeping what it expanded for the
    // section's first read; false at the first damaged one, or (status 8)
    // when progress says stop.
    bool VerifySections(HWND owner, BASEYIELDER* progress);
    // Moves the stream VerifySections kept of name into stream (cursor at
    // 0); false when none is kept.
    bool TakeVerified(LPCSTR name, GMEM& stream);
    void DropVerified(LPCSTR name);
    // Reads the section into stream once per object; false when it was read
    // before or cannot be read now. A damaged section marks the file damaged.
    bool ReadSectionOnce(bool& loaded, LPCSTR name, GMEM& stream);
    bool ReadRegion(DWORD offset, DWORD length, GMEM& stream);
    bool ClearCertificateOnce();
    bool UpdateSection(HWND owner);
    // Raises B, P1, P2 and the data end by grow after the data moved up.
    void ShiftRegions(DWORD grow);

    DWORD m_base = 0;
    DWORD m_p1 = 0;
    DWORD m_p2 = 0;
    // File offset of the header fields after the counted field.
    DWORD m_headerFields = 0;
    DWORD m_dataEnd = 0;
    std::unique_ptr<FBLOCKS> m_infoBlocks;
    std::unique_ptr<INFORECS> m_directory;
    std::unique_ptr<ADDREMOVE> m_addRemove;
    bool m_recordsLoaded = false;
    bool m_blocksLoaded = false;
    bool m_verInfosLoaded = false;
    bool m_requirementsLoaded = false;
    bool m_rbRegsLoaded = false;
    bool m_descsLoaded = false;
    bool m_addRemoveLoaded = false;
    bool m_attachedPresent[ATTACHED_BLOCK_COUNT] = {};
    bool m_attachedLoaded[ATTACHED_BLOCK_COUNT] = {};
    bool m_certificateCleared = false;
    // The sections VerifySections expanded, each kept until it is first
    // read or written again: a section is expanded once per open.
    std::vector<std::pair<STR, GMEM>> m_verified;
};

#endif
