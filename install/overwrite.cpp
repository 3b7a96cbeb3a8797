/*
 * Decides whether a packaged file replaces the copy on disk. IsFileToBeWritten gathers the facts
 * from the record, the find data and, if needed, the disk file's version; DecideOverwrite then
 * judges by those facts alone. A version mode turns into its time and size counterpart when either
 * copy has no version.
 */
#include "install/overwrite.h"

#include "foundation/ftime.h"
#include "packagefiles/cmprec.h"

namespace {

bool UsesVersions(int mode)
{
    return mode >= OVERWRITE_IF_VERSION_DIFFERENT && mode <= OVERWRITE_IF_VERSION_LOWER;
}

bool DecideByVersion(int mode, int order)
{
    switch (mode) {
    case OVERWRITE_IF_VERSION_DIFFERENT: return order != 0;
    case OVERWRITE_IF_VERSION_SAME: return order == 0;
    case OVERWRITE_IF_VERSION_HIGHER: return order > 0;
    default: return order < 0;
    }
}

bool DecideByTime(int mode, const OVERWRITEFACTS& facts)
{
    switch (mode) {
    case OVERWRITE_IF_DIFFERENT: return facts.timeOrder != 0 || !facts.sameSize;
    case OVERWRITE_IF_SAME: return facts.timeOrder == 0 && facts.sameSize;
    case OVERWRITE_IF_NEWER: return facts.timeOrder > 0;
    case OVERWRITE_IF_OLDER: return facts.timeOrder < 0;
    default: return false;
    }
}

}  // namespace

bool DecideOverwrite(int mode, const OVERWRITEFACTS& facts)
{
    if (mode < OVERWRITE_NEVER || mode > OVERWRITE_ALWAYS)
        mode = OVERWRITE_IF_MISSING;
    if (mode == OVERWRITE_NEVER)
        return false;
    if (mode == OVERWRITE_IF_MISSING && facts.exists)
        return false;
    // From here on a missing file is written whatever the mode, unless only present files are to
    // be replaced.
    if (!facts.exists)
        return !facts.onlyWhenPresent;
    if (mode == OVERWRITE_ALWAYS)
        return true;
    if (UsesVersions(mode)) {
        if (facts.packagedVersion.IsSet() && facts.diskVersion.IsSet())
            return DecideByVersion(mode, facts.packagedVersion.Compare(facts.diskVersion));
        // Each version mode lies 5 above its counterpart, and OVERWRITE_IF_MISSING is 5: mode 8
        // becomes 3, newer by time. Renumbering the modes would break this.
        mode -= OVERWRITE_IF_MISSING;
    }
    return DecideByTime(mode, facts);
}

bool RecordTimeToUtc(const FILETIME& local, FILETIME& utc)
{
    return LocalToUtcFileTime(local, utc);
}

bool IsFileToBeWritten(const CMPREC& record, LPCSTR diskPath, int mode, bool exists, const WIN32_FIND_DATAA& found,
                       bool onlyWhenPresent)
{
    OVERWRITEFACTS facts;
    facts.exists = exists;
    facts.onlyWhenPresent = onlyWhenPresent;
    if (exists) {
        facts.packagedVersion = record.version;
        if (UsesVersions(mode) && record.version.IsSet())
            facts.diskVersion.ReadFromFile(diskPath);
        // Starts as the unconverted time, so a failed conversion still leaves a time to compare.
        FILETIME packaged = record.time;
        RecordTimeToUtc(record.time, packaged);
        facts.timeOrder = CompareFileTime(&packaged, &found.ftLastWriteTime);
        // A file of 4 GB or more has a nonzero high part and so counts as a different size.
        facts.sameSize = found.nFileSizeHigh == 0 && found.nFileSizeLow == record.size;
    }
    return DecideOverwrite(mode, facts);
}
