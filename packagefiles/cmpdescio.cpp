#include "packagefiles/cmpdesc.h"

#include "foundation/gmem.h"
#include "foundation/osinfo.h"

#include <memory>

namespace {

// The marks every stored systems mask carries.
const DWORD STORED_SYSTEM_MARKS = OS_MASK_UPGRADED_NT5 | OS_MASK_UPGRADED_ME;

// One description:
//   word   0            extension field, written empty; readers skip its length
//   string root name
//   string path
//   byte   sub-folders
//   byte   folder records
//   byte   contents
//   dword  systems      always with both marks set
//   byte   folders only
bool WriteDescription(GMEM& stream, const CMPDESC& description)
{
    return stream.WriteCountedField(0, 0, nullptr) && stream.WriteString(description.GetName())
        && stream.WriteStr(description.path) && stream.WriteByte(description.subFolders)
        && stream.WriteByte(description.folderRecords) && stream.WriteByte(description.contents)
        && stream.WriteDword(description.systems | STORED_SYSTEM_MARKS)
        && stream.WriteByte(description.foldersOnly);
}

// As WriteDescription; a byte other than 0 reads as true, the systems mask
// is upgraded as masks of older versions are.
bool ReadDescription(GMEM& stream, CMPDESC& description)
{
    STR rootName;
    BYTE subFolders = 0;
    BYTE folderRecords = 0;
    BYTE contents = 0;
    DWORD systems = 0;
    BYTE foldersOnly = 0;
    if (!stream.SkipCounted() || !stream.ReadString(rootName) || !stream.ReadString(description.path)
        || !stream.ReadByte(subFolders) || !stream.ReadByte(folderRecords) || !stream.ReadByte(contents)
        || !stream.ReadDword(systems) || !stream.ReadByte(foldersOnly))
        return false;
    description.SetName(rootName);
    description.subFolders = subFolders != 0;
    description.folderRecords = folderRecords != 0;
    description.contents = contents != 0;
    description.systems = UpgradeOsMask(systems);
    description.foldersOnly = foldersOnly != 0;
    return true;
}

} // namespace

// The "Descs" section:
//   word 0        extension field, written empty; readers skip its length
//   word count    (<= 65535)
//   count descriptions (WriteDescription)
bool CMPDESCS::Write(GMEM& stream) const
{
    if (!stream.WriteEmptyField(0, DWORD(size())))
        return false;
    for (unsigned i = 0; i < size(); ++i) {
        if (!WriteDescription(stream, *GetDescription(i)))
            return false;
    }
    return true;
}

// Each description is read bounds-checked, so a count larger than the
// stream holds ends at the first short read.
bool CMPDESCS::Read(GMEM& stream)
{
    RemoveAll(DELETE_IF_OWNED);
    WORD count = 0;
    if (!stream.SkipCountedReadWord(count))
        return false;
    for (WORD i = 0; i < count; ++i) {
        std::unique_ptr<CMPDESC> description(new CMPDESC);
        if (!ReadDescription(stream, *description))
            return false;
        if (InsertSorted(std::unique_ptr<LEITEM>(description.release())) == SORTED_NOT_INSERTED)
            return false;
    }
    return true;
}
