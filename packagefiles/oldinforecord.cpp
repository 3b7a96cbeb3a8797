// The info record at the end of an old file's trailer:
//
//   dword 0xA6B7C8D9, twice
//   byte  mode: install mode (low 6 bits) | 0x40 install flag | 0x80 rollback file
//   the workstation requirements, second layout (WKSTNRQ::WriteWithVariables)
//   with 0x80: the rollback registry header and its records, old layout
//   dword A: the length of the rest
//   counted field (written empty) | word format version
//   dword n | n bytes: the spare data stream
//   the version records ("Ver_Infs" layout)
//   dword B: the length of the rest
//   the rollback registry header without records, old layout
//   byte remove mode of files | byte remove mode of folders
//   three times: dword n | n bytes: attached block 0, 1, 2 (n = 0: none)
#include "packagefiles/oldiwfile.h"

#include "packagefiles/rbregs.h"
#include "packagefiles/verinfos.h"
#include "packagefiles/wkstnrq.h"

namespace {

const BYTE MODE_INSTALL_MASK = 0x3F;
const BYTE MODE_INSTALL_FLAG = 0x40;
const BYTE MODE_ROLLBACK_FILE = 0x80;

// A length-prefixed part: its length as a dword, then its bytes.
bool WriteSized(GMEM& stream, const GMEM& part)
{
    return stream.WriteDword(part.GetSize()) && (part.GetSize() == 0 || stream.Write(part.DataAt(0), part.GetSize()));
}

// The next n bytes (dword n first) into part.
bool ReadSized(GMEM& stream, GMEM& part)
{
    DWORD length = 0;
    const BYTE* bytes = nullptr;
    part.Free();
    if (!stream.ReadDword(length))
        return false;
    return length == 0 || (stream.ReadInPlace(length, bytes) && part.Write(bytes, length));
}

// A record that holds no more than its own rollback header.
class NOROLLBACKTREES : public RBREGTREES {
public:
    REGHIERKEY* GetRollbackRegistryTree(int) override { return nullptr; }
};

} // namespace

void OLDIWFILE::ResetInfo()
{
    GetRequirements()->Reset();
    m_rollbackFile = false;
    m_defaults.installMode = 1;
    m_rbRegsHeader.reset();
    m_verInfos->RemoveAll(DELETE_IF_OWNED);
    m_spareData.Free();
}

bool OLDIWFILE::ReadOldInfoRecord(GMEM& stream)
{
    DWORD first = 0, second = 0;
    BYTE mode = 0;
    if (stream.Remaining() < 8) {
        ResetInfo();
        return true;
    }
    if (!stream.ReadDword(first) || !stream.ReadDword(second) || first != OLDIW_INFO_MAGIC || second != OLDIW_INFO_MAGIC
        || !stream.ReadByte(mode) || !GetRequirements()->ReadWithVariables(stream)) {
        ResetInfo();
        return false;
    }
    m_defaults.installMode = BYTE(mode & MODE_INSTALL_MASK);
    m_defaults.installFlag = (mode & MODE_INSTALL_FLAG) != 0;
    m_rollbackFile = (mode & MODE_ROLLBACK_FILE) != 0;
    if ((m_rollbackFile && !IWFILE::GetRbRegsHeader()->ReadOld(stream, *this)) || !ReadInfoTail(stream)) {
        ResetInfo();
        return false;
    }
    return true;
}

// From length A on; both lengths must hold what they cover, and the record
// ends with the attached blocks.
bool OLDIWFILE::ReadInfoTail(GMEM& stream)
{
    DWORD rest = 0, tail = 0;
    WORD version = 0;
    if (!stream.ReadDword(rest) || rest != stream.Remaining() || !stream.SkipCounted() || !stream.ReadWord(version)
        || !ReadSized(stream, m_spareData) || !m_verInfos->Read(stream) || !stream.ReadDword(tail)
        || tail != stream.Remaining())
        return false;
    m_formatVersion = version;
    // The header of a file that is no rollback file lives here.
    NOROLLBACKTREES none;
    RBREGSHDR scratch;
    RBREGSHDR& header = m_rollbackFile ? scratch : *IWFILE::GetRbRegsHeader();
    return header.ReadOld(stream, none) && stream.ReadByte(m_defaults.fileRemoveMode)
        && stream.ReadByte(m_defaults.folderRemoveMode) && ReadAttachedBlocks(stream) && stream.Remaining() == 0;
}

bool OLDIWFILE::ReadAttachedBlocks(GMEM& stream)
{
    for (std::unique_ptr<GMEM>& block : m_attachedBlocks) {
        std::unique_ptr<GMEM> read(new GMEM);
        if (!ReadSized(stream, *read))
            return false;
        block = read->GetSize() ? std::move(read) : nullptr;
    }
    return true;
}

bool OLDIWFILE::WriteOldInfoRecord(GMEM& stream)
{
    const BYTE mode =
        BYTE((m_defaults.installMode & MODE_INSTALL_MASK) | (m_defaults.installFlag ? MODE_INSTALL_FLAG : 0)
             | (m_rollbackFile ? MODE_ROLLBACK_FILE : 0));
    const bool head = stream.WriteDword(OLDIW_INFO_MAGIC) && stream.WriteDword(OLDIW_INFO_MAGIC)
        && stream.WriteByte(mode)
        && GetRequirements()->WriteWithVariables(stream)
        && (!m_rollbackFile || IWFILE::GetRbRegsHeader()->WriteOld(stream));
    if (!head)
        return false;
    RBREGSHDR fresh;
    const RBREGSHDR& header = m_rbRegsHeader && !m_rollbackFile ? *m_rbRegsHeader : fresh;
    GMEM last;
    bool built = header.WriteOld(last) && last.WriteByte(m_defaults.fileRemoveMode)
        && last.WriteByte(m_defaults.folderRemoveMode);
    const GMEM none;
    for (const std::unique_ptr<GMEM>& block : m_attachedBlocks)
        built = built && WriteSized(last, block ? *block : none);
    GMEM rest;
    built = built && rest.WriteWord(0) && rest.WriteWord(m_formatVersion) && WriteSized(rest, m_spareData)
        && m_verInfos->Write(rest) && WriteSized(rest, last);
    return built && WriteSized(stream, rest);
}
