// Records of a merged entry and the pair rule that compares two of them.
#include "checker/cxentrydata.h"

#include "checker/cxentryextract.h"
#include "checker/cxfile.h"
#include "checker/cxoptions.h"
#include "checker/cxrptmem.h"
#include "foundation/crc32.h"
#include "foundation/pathtext.h"
#include "foundation/resstr.h"
#include "foundation/waitcursor.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/resids.h"


namespace {

int CompareIgnoringCase(LPCSTR a, LPCSTR b)
{
    return CompareTextNoCase(a, b);
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

// One per file record of every package checked; deleting records share the
// blocks, being of the same size.
IMPLEMENT_FIXED_ALLOC(CXDATA, 128)

VERSTRINGS::VERSTRINGS(const VERSION& recordVersion)
{
    // A first word of 0xFFFFFFFF means the record has no numbers. The words then stay unknown and
    // only the state is set: a second word of 0 gives STATE_NO_VERSION, anything else
    // STATE_NOT_STORED.
    if (recordVersion.GetMS() != 0xFFFFFFFF) {
        ms = recordVersion.GetMS();
        ls = recordVersion.GetLS();
        return;
    }
    state = recordVersion.GetLS() == 0 ? STATE_NO_VERSION : STATE_NOT_STORED;
}

bool VERSTRINGS::Equal(const VERSTRINGS& other) const
{
    // A record with no stored version matches every other one, so equality does not carry over:
    // versions 1.0 and 2.0 both equal such a record but not each other. Don't sort or group by it.
    if (state == STATE_NOT_STORED || other.state == STATE_NOT_STORED)
        return true;
    if (state == STATE_NO_VERSION && other.state == STATE_NO_VERSION)
        return true;
    const bool bothUnknown = ms == 0xFFFFFFFF && ls == 0xFFFFFFFF && other.ms == 0xFFFFFFFF && other.ls == 0xFFFFFFFF;
    return bothUnknown || (ms == other.ms && ls == other.ls);
}

CXDATA::CXDATA(const CMPREC& record, CXFILE& package)
    : size(record.size),
      stored((record.flags & CMPREC_STORED) != 0),
      version(record.version),
      package(&package),
      folder(package.FolderOfRecord(record)),
      time(record.time)
{
}

int CXDATA::Compare(const BASEOBJ& other) const
{
    // Folder texts are pooled byte for byte, so two spellings of one folder have different
    // addresses. The texts must be compared, not the references.
    return CompareIgnoringCase(folder, static_cast<const CXDATA&>(other).folder);
}

STR CXDATA::GetDisplayPath() const
{
    return FormatVariablePath(folder);
}

STR CXDATA::GetVersionText() const
{
    return VersionText(version);
}

bool CXDATA::Differs(const STR& entryName, CXDATA& other, const CXOPTIONS& options)
{
    // The cheap tests come first, so copies are extracted only when size and version agree, the
    // times differ and timestamps are to be ignored.
    if (size != other.size || !version.Equal(other.version))
        return true;
    if (SameTime(time, other.time))
        return false;
    if (!options.ignoreTimestamp)
        return true;
    // With a copy missing there are no contents to compare, and the time alone does not count
    // here.
    if (!stored || !other.stored)
        return false;
    // A copy that cannot be extracted keeps the CRC 0, which then counts as
    // its CRC.
    if (!EnsureCrc(entryName, options.temporaryFolder) || !other.EnsureCrc(entryName, options.temporaryFolder))
        return false;
    return crc != other.crc;
}

bool CXDATA::EnsureCrc(const STR& entryName, LPCSTR temporaryFolder)
{
    // The flag is tested, not the value, because 0 is also a valid CRC.
    if (crcComputed || !stored)
        return true;
    const EXTRACT extract(temporaryFolder);
    // crcComputed stays false here, so the next call tries the extraction again.
    if (!extract.IsMade() || !ExtractTo(nullptr, entryName, extract.GetPath()))
        return true;
    DWORD value = 0;
    // Differs takes this false as "no difference".
    if (!FileCrc32(nullptr, extract.GetPath(), value))
        return false;
    crc = value;
    crcComputed = true;
    return true;
}

bool CXDATA::ExtractTo(HWND owner, const STR& entryName, LPCSTR target) const
{
    STR path = folder;
    path += "\\";
    path += entryName;
    // IsDeletion is virtual, so a CXDELDATA makes the package look for its deletion record at the
    // same path.
    return package->ExtractFile(owner, path, target, IsDeletion());
}

bool CXDATA::ReadDetails(HWND owner, const STR& entryName)
{
    // The other two states are final. A version resource that could not be read keeps its state,
    // so a later call extracts the copy again.
    const bool versionMissing =
        version.state == VERSTRINGS::STATE_NUMBERS || version.state == VERSTRINGS::STATE_NOT_STORED;
    if (!stored || (crcComputed && !versionMissing))
        return false;
    const WAITCURSOR wait;
    CXOPTIONS options;
    options.Read();
    const EXTRACT extract(options.temporaryFolder);
    if (!extract.IsMade() || !ExtractTo(owner, entryName, extract.GetPath()))
        return false;
    DWORD value = 0;
    // A failed CRC does not end the method: the version is still read from the same extracted
    // file, which is deleted when extract goes out of scope.
    if (!crcComputed && FileCrc32(owner, extract.GetPath(), value)) {
        crc = value;
        crcComputed = true;
    }
    if (versionMissing)
        version.ReadFromFile(extract.GetPath());
    return true;
}

STR CXDELDATA::GetDisplayPath() const
{
    STR path = ARESSTR(IDS_DELETED_ITEMS);
    path += "\\";
    path += CXDATA::GetDisplayPath();
    return path;
}

unsigned CXDATAARR::RemovePackage(LPCSTR packagePath)
{
    unsigned removed = 0;
    // Going down from the end, an erase shifts only records already visited. With three records i
    // takes 2, 1, 0; with none the loop body never runs.
    for (unsigned i = static_cast<unsigned>(size()); i-- > 0;) {
        // This reads through the package pointer, so the records must be removed before their
        // CXFILE is deleted.
        if (StrEqualsText(GetAt(i)->package->GetPath(), packagePath)) {
            EraseAt(i, DELETE_IF_OWNED);
            ++removed;
        }
    }
    return removed;
}

bool CXDATAARR::HasPackage(LPCSTR packagePath) const
{
    for (unsigned i = 0; i < size(); ++i) {
        if (StrEqualsText(GetAt(i)->package->GetPath(), packagePath))
            return true;
    }
    return false;
}
