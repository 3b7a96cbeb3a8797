#include "checker/cxfile.h"

#include "checker/cxentryarr.h"
#include "checker/regconflictstate.h"

#include "foundation/fname.h"
#include "foundation/pathtext.h"
#include "foundation/iwsfile.h"
#include "foundation/strarray.h"
#include "foundation/valuearrays.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"

#include <mbstring.h>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <utility>

namespace {

bool g_listChanged = false;

int CompareIds(const CXFID& element, const CXFID& key)
{
    return static_cast<int>(element.id) - static_cast<int>(key.id);
}

// The ids of the living files. Made on first use and never destroyed: the
// document's files are deleted by its static destructor, which may run after
// any other static object of the program is gone.
HSARRAY<CXFID>& Ids()
{
    static HSARRAY<CXFID>* ids = new HSARRAY<CXFID>(32, &CompareIds);
    return *ids;
}

// Folder texts byte for byte.
struct BYTEORDER {
    bool operator()(const STR& a, const STR& b) const { return strcmp(a, b) < 0; }
};

// The folder texts of all packages, each with the number of packages that
// hold it: records of one folder in different packages then share one text,
// which the file rules compare by its address first. Never destroyed, for
// the same reason as the ids.
std::map<STR, unsigned, BYTEORDER>& FolderPool()
{
    static auto* pool = new std::map<STR, unsigned, BYTEORDER>;
    return *pool;
}

bool SameTime(const FILETIME& a, const FILETIME& b)
{
    return a.dwLowDateTime == b.dwLowDateTime && a.dwHighDateTime == b.dwHighDateTime;
}

}  // namespace

// The pool's texts this package holds, and while the record tree is walked
// the folder of the last parent asked for: records of one parent share a
// folder, and a walk meets them one after the other.
struct CXFILE::FOLDERTEXTS {
    FOLDERTEXTS() = default;
    FOLDERTEXTS(const FOLDERTEXTS&) = delete;
    FOLDERTEXTS& operator=(const FOLDERTEXTS&) = delete;
    ~FOLDERTEXTS()
    {
        for (const STR* text : held) {
            const auto entry = FolderPool().find(*text);
            if (--entry->second == 0)
                FolderPool().erase(entry);
        }
    }

    // The pool's text of folder, which this package then holds.
    const STR& Take(const STR& folder)
    {
        const auto entry = FolderPool().emplace(folder, 0).first;
        if (held.insert(&entry->first).second)
            ++entry->second;
        return entry->first;
    }

    std::set<const STR*> held;
    bool walking = false;
    const CMPREC* parent = nullptr;
    const STR* folder = nullptr;
};

CXFILE::CXFILE(LPCSTR path) : FCHECK(path), m_fileId(CXFIDS::Take(this)), m_folders(new FOLDERTEXTS) {}

CXFILE::~CXFILE()
{
    CXFIDS::Release(m_fileId);
}

// Below one parent the folder is the same for every name that holds no
// backslash: the path's last backslash is then the one before the name.
const STR& CXFILE::FolderOfRecord(const CMPREC& record)
{
    FOLDERTEXTS& folders = *m_folders;
    const CMPREC* parent = record.GetParent();
    const STR& name = record.GetName();
    const bool plainName = !name.IsEmpty() && !strchr(name, '\\');
    if (folders.walking && parent && plainName && parent == folders.parent)
        return *folders.folder;
    STR folder;
    FolderOfPath(record.GetPath(false, false, true), folder);
    const STR& text = folders.Take(folder);
    if (folders.walking && parent && plainName) {
        folders.parent = parent;
        folders.folder = &text;
    }
    return text;
}

void CXFILE::SetWalking(bool walking)
{
    m_folders->walking = walking;
    m_folders->parent = nullptr;
    m_folders->folder = nullptr;
}

STR CXFILE::GetDisplayName() const
{
    FNAME name = FNAME(*this).GetFileName();
    name.RemoveExtension();
    return name;
}

STR CXFILE::GetFolder() const
{
    return FNAME(*this).GetFolder();
}

STR CXFILE::GetExtension() const
{
    STR extension;
    FNAME(*this).GetFileName().GetExtension(extension);
    return extension;
}

bool CXFILE::ReadLastWriteTime(FILETIME& time) const
{
    // The open package answers from its handle; a closed one from its
    // directory entry, a search of its folder.
    if (GetFile())
        return GetFile()->GetTime(nullptr, time, REPORT_SILENT);
    IWSFILE file(*this, false, REPORT_SILENT);
    return file.GetTime(nullptr, time, REPORT_SILENT);
}

bool CXFILE::TimeChanged() const
{
    if (m_state != CXFILE_CHECKED)
        return false;
    FILETIME now;
    return !ReadLastWriteTime(now) || !SameTime(now, m_lastWriteTime);
}

bool CXFILE::NeedsCheck() const
{
    return m_state == CXFILE_NEVER_CHECKED || m_state == CXFILE_FAILED || TimeChanged();
}

void CXFILE::RemoveRecords(bool previouslyChecked, const CXOPTIONS& options, EXECENTARR& systemEntries,
                           PROGENTARR& programEntries, CXREGSTATE& registry) const
{
    if (m_state != CXFILE_NEVER_CHECKED)
        TakeOutRecords(previouslyChecked, options, systemEntries, programEntries, registry);
}

void CXFILE::TakeOutRecords(bool previouslyChecked, const CXOPTIONS& options, EXECENTARR& systemEntries,
                            PROGENTARR& programEntries, CXREGSTATE& registry) const
{
    // What ended here would leave the conflict views; they come later.
    STRARRAY endedEntries;
    systemEntries.RemovePackage(*this, previouslyChecked, options, endedEntries);
    programEntries.RemovePackage(*this, previouslyChecked, options, endedEntries);
    REGCONFLICTS endedConflicts;
    registry.RemovePackageRegistry(*this, previouslyChecked, options, endedConflicts);
}

WORD CXFIDS::Take(CXFILE* file)
{
    HSARRAY<CXFID>& ids = Ids();
    // The ids are sorted, so the first index whose id is not index + 1 is the first gap.
    unsigned index = 0;
    while (index < ids.size() && ids.GetAt(index).id == index + 1)
        ++index;
    if (index >= MAXID)
        return 0;
    const CXFID entry = {file, static_cast<WORD>(index + 1)};
    return ids.InsertAt(entry, index) ? entry.id : 0;
}

void CXFIDS::Release(WORD id)
{
    const CXFID key = {nullptr, id};
    const int index = Ids().FindIndex(key);
    if (id != 0 && index >= 0)
        Ids().erase(Ids().begin() + index);
}

CXFILE* CXFIDS::FindFile(WORD id)
{
    const CXFID key = {nullptr, id};
    const int index = Ids().FindIndex(key);
    return index >= 0 ? Ids().GetAt(static_cast<unsigned>(index)).file : nullptr;
}

unsigned CXFIDS::Count()
{
    return static_cast<unsigned>(Ids().size());
}

int CXFILES::CompareFiles(const CXFILE* element, const CXFILE* key)
{
    const STR elementName = element->GetDisplayName();
    const STR keyName = key->GetDisplayName();
    const int byName = _mbsicmp(reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(elementName)),
                                reinterpret_cast<const unsigned char*>(static_cast<LPCSTR>(keyName)));
    if (byName != 0)
        return byName;
    // Equal display names from different folders are different files.
    return element->Compare(*key);
}

CXFILES::CXFILES() : HISARRAY<CXFILE>(32, &CompareFiles) {}

int CXFILES::Find(LPCSTR path) const
{
    for (unsigned i = 0; i < size(); ++i) {
        if (StrEqualsText(*GetAt(i), path))
            return static_cast<int>(i);
    }
    return -1;
}

void CXFILES::TakeAllFrom(CXFILES& other)
{
    for (unsigned i = 0; i < other.size(); ++i)
        Append(other.GetAt(i));
    other.HISARRAY<CXFILE>::RemoveAll(KEEP_ELEMENTS);
    g_listChanged = true;
}

CXFILE* CXFILES::AddPath(LPCSTR path)
{
    return Find(path) >= 0 ? nullptr : InsertNew(path);
}

CXFILE* CXFILES::InsertNew(LPCSTR path)
{
    auto made = std::make_unique<CXFILE>(path);
    CXFILE* file = made.get();
    if (InsertSorted(std::move(made)) != SORTED_INSERTED)
        return nullptr;
    g_listChanged = true;
    return file;
}

bool CXFILES::AddNew(const STRARRAY& names, TMPFILES& added)
{
    added.RemoveAll(KEEP_ELEMENTS);
    for (unsigned i = 0; i < names.size(); ++i) {
        if (Find(*names.GetAt(i)) >= 0)
            continue;
        CXFILE* file = InsertNew(*names.GetAt(i));
        if (!file || !added.Insert(file))
            return false;
    }
    return true;
}

void CXFILES::RemoveAt(int index)
{
    if (HISARRAY<CXFILE>::RemoveAt(index, DELETE_IF_OWNED))
        g_listChanged = true;
}

void CXFILES::RemoveAll()
{
    if (!empty())
        g_listChanged = true;
    HISARRAY<CXFILE>::RemoveAll(DELETE_IF_OWNED);
}

void CXFILES::SetAllPreviouslyChecked(bool previouslyChecked)
{
    for (CXFILEITER it(*this); it.More(); it.Next())
        it.Current()->SetPreviouslyChecked(previouslyChecked);
}

void CXFILES::ResetStates()
{
    for (CXFILEITER it(*this); it.More(); it.Next())
        it.Current()->SetState(CXFILE_NEVER_CHECKED);
}

bool CXFILES::AnyPreviouslyChecked() const
{
    for (CXFILEITER it(*this); it.More(); it.Next()) {
        if (it.Current()->IsPreviouslyChecked())
            return true;
    }
    return false;
}

unsigned CXFILES::CountChecked() const
{
    unsigned count = 0;
    for (CXFILEITER it(*this); it.More(); it.Next()) {
        if (it.Current()->GetState() == CXFILE_CHECKED)
            ++count;
    }
    return count;
}

bool CXFILES::AllFailed() const
{
    for (CXFILEITER it(*this); it.More(); it.Next()) {
        if (it.Current()->GetState() != CXFILE_FAILED)
            return false;
    }
    return !empty();
}

bool CXFILES::AllNeverChecked() const
{
    for (CXFILEITER it(*this); it.More(); it.Next()) {
        if (it.Current()->GetState() != CXFILE_NEVER_CHECKED)
            return false;
    }
    return true;
}

bool CXFILES::AnyNeedsCheck() const
{
    for (CXFILEITER it(*this); it.More(); it.Next()) {
        if (it.Current()->NeedsCheck())
            return true;
    }
    return false;
}

void CXFILES::CopyNames(STRARRAY& names) const
{
    names.RemoveAll(DELETE_IF_OWNED);
    for (CXFILEITER it(*this); it.More(); it.Next())
        names.Add(it.Current()->GetPath());
}

bool CXFILES::ListChanged()
{
    return g_listChanged;
}

void CXFILES::SetListChanged(bool changed)
{
    g_listChanged = changed;
}

TMPFILES::TMPFILES() : HISARRAY<CXFILE>(32, &CXFILES::CompareFiles)
{
    SetOwnsElements(false);
}

bool TMPFILES::Insert(CXFILE* file)
{
    return InsertSorted(file) == SORTED_INSERTED;
}

void TMPFILES::CopyFrom(const HISARRAY<CXFILE>& source, const HISARRAY<CXFILE>* filter)
{
    RemoveAll(KEEP_ELEMENTS);
    for (CXFILEITER it(source); it.More(); it.Next()) {
        CXFILE* file = it.Current();
        if (!filter || filter->FindObject(file, nullptr))
            Insert(file);
    }
}

int TMPFILES::IndexOf(const CXFILE* file) const
{
    return HISARRAY<CXFILE>::IndexOf(file);
}
