// Growing a record tree: folder paths, disk paths, copies between trees and
// the scan of a disk folder.
#include "packagefiles/cmprec.h"

#include "foundation/findfile.h"
#include "foundation/filemask.h"
#include "foundation/fname.h"
#include "foundation/ftime.h"
#include "foundation/pathtext.h"
#include "foundation/resstr.h"
#include "foundation/strarray.h"
#include "foundation/yielder.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/resids.h"

#include <cstring>
#include <memory>

namespace {

// A record of the deletion set, or out of it, moved to the other set. Its key
// changes, so it leaves its list and comes back at its new place; the caller
// made sure no record of the new set has its key.
CMPREC* Remark(CMPREC& parent, CMPREC* record, bool mark)
{
    parent.RemoveChild(record, false);
    record->SetMark(mark);
    return parent.AddChild(record, false);
}

// One step of CMPREC::CopyInto: record's copy under parent.
CMPREC* CopyOne(CMPREC& parent, const CMPREC& record, bool mark, bool replace, bool pathOnly)
{
    if (CMPREC* found = parent.FindChild(record, !mark, mark))
        return found;
    if (pathOnly) {
        if (CMPREC* other = parent.FindChild(record, mark, !mark))
            return Remark(parent, other, mark);
    }
    CMPREC* copy = new CMPREC(record);
    if (copy->IsDeleted() != mark) {
        copy->SetMark(mark);
        if (mark)
            copy->installMode = INSTALLMODE_ALONG_PATH;
        else
            copy->SetRollbackMode(RBMODE_ALONG_PATH);
    }
    return parent.AddChild(copy, replace);
}

// The key of one component of a stored path: a registry root first when it
// names one, else a folder; a variable without its marker.
CMPREC* MakePathComponent(const STR& component, bool first, bool mark)
{
    const FTIME now(true);
    const bool registry = first && IsRegistryRootType(RootTypeOfName(component));
    WORD flags = registry ? CMPREC_REGISTRY : CMPREC_FOLDER;
    LPCSTR name = component;
    if (BeginsWithVariableMarker(name)) {
        name += VARIABLE_MARKER_LENGTH;
        flags |= CMPREC_VARIABLE;
    }
    CMPREC* record = new CMPREC(name, nullptr, -1, 0, flags, registry ? 0 : FILE_ATTRIBUTE_DIRECTORY, &now.Get());
    if (mark)
        record->SetMark(true);
    else
        record->SetRollbackMode(RBMODE_ALONG_PATH);
    record->installMode = INSTALLMODE_ALONG_PATH;
    return record;
}

// The record for the disk entry at diskPath, named name; null when the disk
// has neither an entry nor a folder there.
CMPREC* MakeFromDisk(const STR& diskPath, LPCSTR name, bool mark)
{
    FINDFILE search;
    if (search.FindFirst(diskPath, FIND_ALL)) {
        CMPREC* record = new CMPREC(search.GetData(), name);
        if (mark)
            record->SetMark(true);
        return record;
    }
    // Drive roots and the like have no entry of their own.
    if (!FPATH(diskPath).Exists(false))
        return nullptr;
    return CMPREC::MakeFolder(name, mark);
}

bool NameMatchesAny(LPCSTR name, const STRARRAY& masks)
{
    for (unsigned i = 0; i < masks.size(); ++i) {
        if (MatchNameWithExtension(*masks.GetAt(i), name))
            return true;
    }
    return false;
}

} // namespace

CMPREC* CMPREC::EnsureFolderPath(LPCSTR path, bool mark)
{
    STRARRAY parts;
    SplitPath(path, parts, true);
    CMPREC* current = parts.empty() ? nullptr : this;
    for (unsigned i = 0; current && i < parts.size(); ++i) {
        CMPREC* key = MakePathComponent(*parts.GetAt(i), i == 0, mark);
        CMPREC* found = current->FindChild(*key, !mark, mark);
        if (found)
            delete key;
        current = found ? found : current->AddChild(key, false);
    }
    return current;
}

CMPREC* CMPREC::AddDiskPath(LPCSTR diskPath, LPCSTR recordPath, bool mark, int* made)
{
    STRARRAY diskParts;
    STRARRAY recordParts;
    SplitPath(diskPath, diskParts, true);
    SplitPath(recordPath, recordParts, true);
    unsigned nextDisk = 0;
    unsigned nextRecord = 0;
    STR disk;
    // Extra leading disk components (a drive, a root folder) only lead the path.
    while (diskParts.size() - nextDisk > recordParts.size() - nextRecord)
        disk.AppendPathPart(*diskParts.GetAt(nextDisk++));

    CMPREC* current = this;
    CMPREC* firstMade = nullptr;
    int count = 0;
    while (current && nextRecord < recordParts.size()) {
        const STR& name = *recordParts.GetAt(nextRecord++);
        // Extra leading record components (a root name) are folders of the tree only.
        const bool onDisk = diskParts.size() - nextDisk > recordParts.size() - nextRecord;
        if (onDisk)
            disk.AppendPathPart(*diskParts.GetAt(nextDisk++));
        CMPREC* found = current->FindChildByName(name, !mark, mark);
        if (found) {
            current = found;
            continue;
        }
        CMPREC* record = onDisk ? MakeFromDisk(disk, name, mark) : MakeFolder(name, mark);
        current = record ? current->AddChild(record, false) : nullptr;
        if (current && !firstMade)
            firstMade = current;
        count += current ? 1 : 0;
    }
    if (!current && firstMade) {
        RemoveRecord(*this, firstMade, true);
        count = 0;
    }
    if (made)
        *made = count;
    return recordParts.empty() ? nullptr : current;
}

CMPREC* CMPREC::CopyInto(CMPREC& top, const CMPREC& record, bool mark, bool replace, bool pathOnly)
{
    // The folders of the path first, as paths only and never replaced.
    const std::vector<const CMPREC*> chain = record.GetChainFromTop();
    CMPREC* current = &top;
    for (size_t i = 0; current && i < chain.size(); ++i) {
        const bool last = i + 1 == chain.size();
        current = CopyOne(*current, *chain[i], mark, last && replace, !last || pathOnly);
    }
    return current;
}

CMPREC* CMPREC::FindCopy(const CMPREC& top, const CMPREC& record, bool mark)
{
    const std::vector<const CMPREC*> chain = record.GetChainFromTop();
    const CMPREC* current = &top;
    for (size_t i = 0; current && i < chain.size(); ++i)
        current = current->FindChild(*chain[i], true, mark);
    return const_cast<CMPREC*>(current);
}

CMPRECLIST::CMPRECLIST(LPCSTR folder, LPCSTR masks, bool wantFolders, bool wantFiles, BASEYIELDER* yielder,
                       CMPREC* parent, bool mark)
    : CMPRECLIST()
{
    const bool hasMasks = masks && *masks;
    STR pattern(masks);
    STRARRAY maskList;
    if (wantFolders || !hasMasks || strchr(masks, ',')) {
        pattern = "*.*";
        if (hasMasks && pattern.CompareNoCase(masks) != 0)
            SplitCommaList(masks, maskList);
    }
    const STR status = ARESSTR(IDS_SEARCHING_FILES);
    FINDFILE search;
    for (bool more = search.FindFirstIn(folder, pattern, wantFolders ? FIND_ALL : FIND_HIDDEN_SYSTEM); more;
         more = search.FindNext()) {
        if (yielder && !yielder->StatusAndContinue(0, status))
            break;
        const WIN32_FIND_DATAA& entry = search.GetData();
        const bool taken = search.IsFolder()
            ? wantFolders
            : wantFiles && (maskList.empty() || NameMatchesAny(entry.cFileName, maskList));
        if (!taken)
            continue;
        auto record = std::make_unique<CMPREC>(entry);
        if (mark)
            record->SetMark(true);
        record->m_parent = parent;
        InsertSorted(std::move(record));
    }
}
