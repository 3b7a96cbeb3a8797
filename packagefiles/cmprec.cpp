/*
 * Builds, searches, changes and frees the trees of picture records. Each child list is kept in the
 * order of CompareCmpRecs, whose key is the name with the deletion and variable bits. Lookups
 * therefore search with a throwaway record carrying the same key, and AddChild uses that order to
 * find either the equal record or the place for a new one. A listed record whose key changes is
 * out of order until it is taken out and inserted again. Walks over whole subtrees use a vector of
 * pending records instead of recursion, so depth costs heap and not stack.
 */
#include "packagefiles/cmprec.h"

#include "foundation/findfile.h"
#include "foundation/ftime.h"
#include "foundation/iwsfile.h"
#include "foundation/pathtext.h"
#include "foundation/strarray.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/fblocks.h"

#include <memory>
#include <vector>

// A package holds a record per file; the record tree of a big one reads
// tens of thousands of them at once.
IMPLEMENT_FIXED_ALLOC(CMPREC, 128)

namespace {

const int CHILD_GROW_STEP = 32;

int CompareNames(const STR& a, const STR& b)
{
    // Two empty names give 0 - 0 = 0; an empty a against "x" gives 0 - 1 = -1, so the unnamed one
    // comes first.
    if (a.IsEmpty() || b.IsEmpty())
        return int(!a.IsEmpty()) - int(!b.IsEmpty());
    return CompareTextNoCase(a, b);
}

} // namespace

int CompareCmpRecs(const CMPREC* a, const CMPREC* b)
{
    // The deletion bit outweighs the variable bit: a deleted variable sorts after a plain record
    // that is not deleted. One name can thus stand in the same list both in and outside the
    // deletion set.
    if (a->IsDeleted() != b->IsDeleted())
        return a->IsDeleted() ? 1 : -1;
    if (a->IsVariable() != b->IsVariable())
        return a->IsVariable() ? -1 : 1;
    return CompareNames(a->GetName(), b->GetName());
}

CMPRECLIST::CMPRECLIST() : ISARRAY<CMPREC>(CHILD_GROW_STEP, &CompareCmpRecs) {}

CMPREC::CMPREC(LPCSTR name, LPCSTR secondName, LONG block, DWORD size, WORD flags, DWORD attributes,
               const FILETIME* time)
    : flags(flags), attributes(attributes), block(block), size(size), m_name(name), m_secondName(secondName)
{
    // The parameter hides the member of the same name, hence this->. Without a time the member
    // stays zero, which SetTimeAndAttributes takes as "no time to set".
    if (time)
        this->time = *time;
}

CMPREC::CMPREC(const WIN32_FIND_DATAA& entry, LPCSTR name)
    : flags((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? CMPREC_FOLDER : CMPREC_FILE),
      attributes(entry.dwFileAttributes), time(entry.ftLastWriteTime), size(entry.nFileSizeLow),
      m_name(name ? name : entry.cFileName)
{
    const STR shortName(entry.cAlternateFileName);
    // A short name that only repeats the long one is not kept; GetAlternatePath then uses the
    // upper-cased name instead.
    if (!shortName.IsEmpty() && shortName.CompareNoCase(entry.cFileName) != 0)
        m_secondName = shortName;
}

// The copy can build its path through the parent pointer, but it is not in that parent's list, so
// whoever made it must free it.
CMPREC::CMPREC(const CMPREC& other) : m_parent(other.m_parent)
{
    Assign(other);
}

CMPREC::~CMPREC()
{
    // A record without children (most of them) frees nothing more, and
    // takes no memory to do so.
    if (!m_children)
        return;
    // Deep trees are freed list by list rather than by recursion.
    std::vector<std::unique_ptr<CMPRECLIST>> pending;
    pending.push_back(std::move(m_children));
    while (!pending.empty()) {
        std::unique_ptr<CMPRECLIST> list = std::move(pending.back());
        pending.pop_back();
        for (unsigned i = 0; i < list->size(); ++i) {
            // Taking the grandchildren's lists first leaves the records of this list childless, so
            // their own destructors return at once when the list goes.
            if (list->GetAt(i)->m_children)
                pending.push_back(std::move(list->GetAt(i)->m_children));
        }
    }
}

CMPREC* CMPREC::MakeFolder(LPCSTR name, bool mark)
{
    const FTIME now(true);
    CMPREC* folder = new CMPREC(name, nullptr, -1, 0, CMPREC_FOLDER, FILE_ATTRIBUTE_DIRECTORY, &now.Get());
    if (mark) {
        folder->SetMark(true);
        folder->installMode = INSTALLMODE_ALONG_PATH;
    }
    return folder;
}

CMPREC* CMPREC::MakeTopContainer()
{
    return new CMPREC(nullptr, nullptr, -1, 0, CMPREC_TOP | CMPREC_FOLDER, 0);
}

// Overwrites the name and flags, hence the key. On a record that sits in a list this keeps the
// order only if both keys are equal, as they are in AddChild.
void CMPREC::Assign(const CMPREC& other)
{
    if (&other == this)
        return;
    m_name = other.m_name;
    flags = other.flags;
    attributes = other.attributes;
    version = other.version;
    installMode = other.installMode;
    time = other.time;
    block = other.block;
    size = other.size;
    m_secondName = other.m_secondName;
    // Each record owns its rollback information, so it is duplicated and not shared.
    m_rbInfo.reset(other.m_rbInfo ? other.m_rbInfo->Copy() : nullptr);
}

// Name, flags and parent stay, so a listed record keeps its valid place.
void CMPREC::Clear()
{
    m_rbInfo.reset();
    m_secondName.Empty();
    m_children.reset();
}

void CMPREC::SetRollbackMode(DWORD mode)
{
    if (mode == RBMODE_NOTHING_KEPT) {
        m_rbInfo.reset();
        return;
    }
    // Information already there is kept and only its mode changes.
    if (!m_rbInfo)
        m_rbInfo.reset(new RBINFO);
    m_rbInfo->mode = mode;
}

void CMPREC::SetMark(bool mark)
{
    if (mark) {
        SetRollbackMode(RBMODE_KEEP_DATA);
        flags |= CMPREC_DELETED;
    } else {
        m_rbInfo.reset();
        flags &= WORD(~CMPREC_DELETED);
    }
}

// For a folder holding two files the walk counts 3 and returns 2; for a top container with two
// childless roots it counts 2 and returns 2, as the container was never counted.
int CMPREC::CountRecords() const
{
    int count = 0;
    std::vector<const CMPREC*> pending(1, this);
    while (!pending.empty()) {
        const CMPREC* record = pending.back();
        pending.pop_back();
        if (!(record->flags & CMPREC_TOP))
            ++count;
        for (int i = 0; i < record->GetChildCount(); ++i)
            pending.push_back(record->GetChild(i));
    }
    // The record itself is not below itself.
    return (flags & CMPREC_TOP) ? count : count - 1;
}

int CMPREC::GetChildCount() const
{
    return m_children ? int(m_children->size()) : 0;
}

CMPREC* CMPREC::GetChild(int index) const
{
    return index >= 0 && index < GetChildCount() ? m_children->GetAt(unsigned(index)) : nullptr;
}

bool CMPREC::SameData(const CMPREC& other) const
{
    if (IsFolder() || other.IsFolder())
        return IsFolder() && other.IsFolder();
    return size == other.size && CompareFileTime(&time, &other.time) == 0;
}

bool CMPREC::SameDataAsFindData(const WIN32_FIND_DATAA& entry) const
{
    return SameData(CMPREC(entry));
}

bool CMPREC::SameDataAsDisk(LPCSTR path) const
{
    FINDFILE search;
    return search.FindFirst(path, FIND_ALL) && SameDataAsFindData(search.GetData());
}

CMPREC* CMPREC::FindChild(const CMPREC& key, bool outside, bool inside) const
{
    if (!m_children)
        return nullptr;
    // Only the name and the variable bit are taken from key. Its own deletion bit is ignored,
    // since outside and inside choose the sets.
    CMPREC probe(key.m_name, nullptr, -1, 0, WORD(key.flags & CMPREC_VARIABLE), 0);
    CMPREC* found = outside ? m_children->FindObject(&probe, nullptr) : nullptr;
    if (!found && inside) {
        // The probe is in no list, so its key may be changed between the two searches.
        probe.flags |= CMPREC_DELETED;
        found = m_children->FindObject(&probe, nullptr);
    }
    return found;
}

CMPREC* CMPREC::FindChildByName(LPCSTR name, bool outside, bool inside) const
{
    if (BeginsWithVariableMarker(name))
        return FindChild(CMPREC(name + VARIABLE_MARKER_LENGTH, nullptr, -1, 0, CMPREC_VARIABLE | CMPREC_FOLDER, 0),
                         outside, inside);
    // The folder bit does not narrow the search: kinds are not in the key, so a file or shortcut
    // of this name is found too.
    return FindChild(CMPREC(name, nullptr, -1, 0, CMPREC_FOLDER, 0), outside, inside);
}

CMPREC* CMPREC::FindByPath(LPCSTR path, bool outside, bool inside) const
{
    STRARRAY parts;
    SplitPath(path, parts, true);
    if (parts.empty())
        return nullptr;
    const CMPREC* record = this;
    // The same sets apply at every step. With only inside set, an intermediate folder outside the
    // deletion set ends the search with null.
    for (unsigned i = 0; record && i < parts.size(); ++i)
        record = record->FindChildByName(*parts.GetAt(i), outside, inside);
    return const_cast<CMPREC*>(record);
}

CMPREC* CMPREC::AddChild(CMPREC* record, bool replace, bool* created)
{
    // Ownership is taken first, so record is deleted on every way out except a successful
    // insertion. It must not be in a list already.
    std::unique_ptr<CMPREC> taken(record);
    if (created)
        *created = false;
    if (!m_children)
        m_children.reset(new CMPRECLIST);
    bool found = false;
    const unsigned position = m_children->FindInsertPos(record, &found);
    if (found) {
        CMPREC* existing = m_children->GetAt(position);
        // Only folders and registry roots keep children (the nested layout
        // writes none for files and shortcuts), so a replace by a file or
        // shortcut takes the subtree with the folder it replaces.
        if (replace && (record->flags & (CMPREC_FILE | CMPREC_SHORTCUT)))
            existing->m_children.reset();
        // Assign copies no children, so any that record brought along are deleted with it.
        if (replace)
            existing->Assign(*record);
        return existing;
    }
    // Children of the top container get no parent, which is what ends upward walks at the root
    // name.
    record->m_parent = (flags & CMPREC_TOP) ? nullptr : this;
    // A flat record list adds a whole folder's records here one by one.
    if (!m_children->KeepRoomForOneMore() || !m_children->InsertAt(std::move(taken), position)) {
        // Drops a list made just for this record when the insertion failed.
        if (m_children->empty())
            m_children.reset();
        return nullptr;
    }
    if (created)
        *created = true;
    return record;
}

int CMPREC::RemoveChild(CMPREC* record, bool deleteRecord)
{
    const int index = m_children ? m_children->IndexOf(record) : -1;
    if (index < 0)
        return GetChildCount();
    // A record that is kept passes to the caller and becomes the top of its own path; its children
    // stay with it.
    if (!deleteRecord)
        record->m_parent = nullptr;
    m_children->RemoveAt(index, deleteRecord ? DELETE_ELEMENTS : KEEP_ELEMENTS);
    if (m_children->empty())
        m_children.reset();
    return GetChildCount();
}

void CMPREC::RemoveRecord(CMPREC& top, CMPREC* record, bool deleteRecord)
{
    // No parent means a child of top; if the record is not there either, RemoveChild changes
    // nothing.
    CMPREC* parent = record->m_parent ? record->m_parent : &top;
    parent->RemoveChild(record, deleteRecord);
}

std::vector<const CMPREC*> CMPREC::GetChainFromTop() const
{
    std::vector<const CMPREC*> chain;
    for (const CMPREC* r = this; r; r = r->m_parent)
        chain.push_back(r);
    // Collected upwards as file, folder, root and returned as root, folder, file. The top
    // container is not included, since its children do not point to it.
    return std::vector<const CMPREC*>(chain.rbegin(), chain.rend());
}

void CMPREC::FreeBlocks(FBLOCKS& table, bool recursive)
{
    std::vector<CMPREC*> pending(1, this);
    while (!pending.empty()) {
        CMPREC* record = pending.back();
        pending.pop_back();
        table.ReleaseRecordBlock(*record);
        // Without recursive the loop adds nothing, so only this record's block is released.
        for (int i = 0; recursive && i < record->GetChildCount(); ++i)
            pending.push_back(record->GetChild(i));
    }
}

bool CMPREC::SetTimeAndAttributes(IWSFILE& file) const
{
    const bool hasTime = time.dwLowDateTime != 0 || time.dwHighDateTime != 0;
    // A failure here returns before the file is closed or its attributes are touched.
    if (hasTime && !file.SetTime(nullptr, time, REPORT_DEFAULT))
        return false;
    // Attributes are set only after a successful close.
    return file.Close(nullptr, REPORT_DEFAULT) && file.SetAttributes(nullptr, attributes, REPORT_DEFAULT);
}
