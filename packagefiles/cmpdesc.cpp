/*
 * Decides which disk and registry paths a list of descriptions covers, and builds, names and
 * compares such descriptions. The first component of a description's name selects its root, while
 * its path holds an optional subfolder and a list of masks. CMPDESCS::MatchPath cuts a path up
 * once and puts it to each description, which tests system, root, folder and masks in that order.
 * A table of built-in entries fills descriptions and gives a matching one its display name. The
 * counter at the end keeps the current item and running totals.
 */
#include "packagefiles/cmpdesc.h"

#include "foundation/filemask.h"
#include "foundation/fname.h"
#include "foundation/osinfo.h"
#include "foundation/resstr.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/resids.h"

#include <cstring>
#include <mbstring.h>

namespace {

const int DISPLAY_PATH_LENGTH = 30;

bool EqualNoCase(LPCSTR a, LPCSTR b)
{
    return _mbsicmp(reinterpret_cast<const unsigned char*>(a), reinterpret_cast<const unsigned char*>(b)) == 0;
}

// path is base itself or lies below it (whole components, ignoring case).
bool IsSameOrBelow(LPCSTR path, LPCSTR base)
{
    // An empty base covers nothing. A path shorter than base already fails the comparison at its
    // terminator, so path[length] below stays inside the string.
    const size_t length = strlen(base);
    if (length == 0
        || _mbsnbicmp(reinterpret_cast<const unsigned char*>(path), reinterpret_cast<const unsigned char*>(base),
                      length)
            != 0)
        return false;
    // The character after the match must end a component: base "C:\Win" rejects "C:\Windows"
    // because path[6] is 'd'. A base such as "C:\" has its separator inside the compared part, so
    // anything may follow.
    return path[length] == '\0' || path[length] == '\\' || base[length - 1] == '\\';
}

// The text before the first backslash.
STR FirstComponent(LPCSTR text)
{
    const STR whole(text);
    const int slash = whole.FindBackslash();
    return slash < 0 ? whole : STR(whole, 0, slash);
}

// The text after the first backslash, "" when none.
STR AfterFirstComponent(LPCSTR text)
{
    const STR whole(text);
    const int slash = whole.FindBackslash();
    // The count is more than what is left after the backslash; STR is relied on to stop at the end
    // of whole.
    return slash < 0 ? STR() : STR(whole, slash + 1, whole.GetLength());
}

// name matches one of the masks, separated by blanks, commas or tabs.
bool MatchesAnyMask(const STR& masks, LPCSTR name)
{
    const LPCSTR text = masks;
    const int length = masks.GetLength();
    int start = 0;
    while (start < length) {
        int end = start;
        while (end < length && !strchr(" ,\t", text[end]))
            ++end;
        // Adjacent separators give an empty piece, which is skipped. In "*.grp,progman.ini" the
        // first mask is bytes 0 to 4 and the next search starts at 6. An empty list matches no
        // name, which is why SplitOptionPath supplies "*.*".
        if (end > start && MatchNameWithExtension(STR(masks, start, end - start), name))
            return true;
        start = end + 1;
    }
    return false;
}

// "win95/win98/winme/winnt/win2k", those of the mask only.
STR SystemNames(DWORD systems)
{
    static const struct {
        DWORD bit;
        LPCSTR name;
    } NAMES[] = {{OS_BIT_WIN95, "win95"}, {OS_BIT_WIN98, "win98"}, {OS_BIT_WINME, "winme"},
                 {OS_BIT_NT4, "winnt"},   {OS_BIT_NT5, "win2k"}};
    STR text;
    for (const auto& system : NAMES) {
        if ((systems & system.bit) == 0)
            continue;
        if (!text.IsEmpty())
            text += '/';
        text += system.name;
    }
    return text;
}

STR DrivePath(char driveLetter)
{
    const char path[] = {driveLetter, ':', '\\', '\0'};
    return STR(path);
}

STR EntryRootName(const CMPDESC_DEF& entry)
{
    // ROOT_OTHER has no root name of its own here, so the entry's drive letter gives a name such
    // as "C:\".
    return entry.rootType == ROOT_OTHER ? DrivePath(entry.driveLetter) : STR(GetRootName(entry.rootType));
}

bool IsEntry(int entry)
{
    return entry >= 0 && entry < CMPDESC_DEF::COUNT;
}

// The built-in entry with a display name that description equals, -1 when none.
int FindNamedEntry(const CMPDESC& description)
{
    for (int entry = 0; entry < CMPDESC_DEF::COUNT; ++entry) {
        // Entries without a display name are passed over, so GetDisplayText can use the result
        // without a null test. The lowest matching entry wins.
        if (CMPDESC_DEF::GetDisplayName(entry) && CMPDESC_DEF::Matches(entry, description))
            return entry;
    }
    return -1;
}

int CompareFlags(bool a, bool b)
{
    // False sorts before true.
    return int(a) - int(b);
}

} // namespace

CMPDESC::CMPDESC() : LEITEM(GetRootName(ROOT_WINDOWS)) {}

CMPDESC::CMPDESC(LPCSTR rootName, LPCSTR path, bool subFolders, bool folderRecords, DWORD systems,
                 bool foldersOnly, bool contents)
    : LEITEM(rootName),
      path(path),
      subFolders(subFolders),
      folderRecords(folderRecords),
      contents(contents),
      foldersOnly(foldersOnly),
      systems(systems)
{
}

void CMPDESC::CopyFrom(const BASEOBJ& other)
{
    LEITEM::CopyFrom(other);
    // An object of another type hands over only its LEITEM part; the fields below then keep their
    // values.
    const CMPDESC* description = dynamic_cast<const CMPDESC*>(&other);
    if (!description)
        return;
    path = description->path;
    subFolders = description->subFolders;
    folderRecords = description->folderRecords;
    contents = description->contents;
    foldersOnly = description->foldersOnly;
    systems = description->systems;
}

int CMPDESC::Compare(const BASEOBJ& other) const
{
    const int order = LEITEM::Compare(other);
    const CMPDESC* description = dynamic_cast<const CMPDESC*>(&other);
    // The base order decides first, and it is all there is when other is not a CMPDESC.
    if (order != 0 || !description)
        return order;
    // Both paths go through DefaultFileMask first, so two spellings that it maps to the same text
    // count as equal, ignoring case.
    if (const int byPath = STR(DefaultFileMask(path)).CompareNoCase(DefaultFileMask(description->path)))
        return byPath;
    if (const int byFlag = CompareFlags(subFolders, description->subFolders))
        return byFlag;
    if (const int byFlag = CompareFlags(folderRecords, description->folderRecords))
        return byFlag;
    if (const int byFlag = CompareFlags(contents, description->contents))
        return byFlag;
    if (const int byFlag = CompareFlags(foldersOnly, description->foldersOnly))
        return byFlag;
    // Compared instead of subtracted, because an unsigned difference would lose its sign.
    if (systems != description->systems)
        return systems < description->systems ? -1 : 1;
    return 0;
}

BASEOBJ* CMPDESC::CreateNew() const
{
    return new CMPDESC;
}

int CMPDESC::GetKind() const
{
    return 0;
}

void CMPDESC::GetDisplayText(STR& text) const
{
    // A description equal to a named built-in entry shows that name alone, without path, suffix or
    // systems.
    const int entry = FindNamedEntry(*this);
    if (entry >= 0) {
        text = CMPDESC_DEF::GetDisplayName(entry);
        return;
    }
    const int type = GetRootType();
    const bool registry = IsRegistryRootType(type);
    if (type == ROOT_OTHER) {
        text = GetName();
    } else {
        // The root's name is replaced by its display text, and any components after it in the name
        // are kept.
        text = GetRootDisplayText(type, false);
        text.AppendPathPart(AfterFirstComponent(GetName()));
    }
    if (!registry && !foldersOnly)
        text.AppendPathPart(path);
    // Only the path part is shortened. The subfolder note and the systems are added afterwards so
    // that they stay readable, which means the whole text can exceed DISPLAY_PATH_LENGTH.
    text.Ellipsize(DISPLAY_PATH_LENGTH);
    if (!registry && subFolders)
        text += ARESSTR(folderRecords ? IDS_DESC_SUB_FOLDERS : IDS_DESC_ALL_SUB_FOLDERS);
    text += ' ';
    text += SystemNames(systems);
}

int CMPDESC::GetRootType() const
{
    // Worked out from the name on each call, so a changed name changes the type at once and no
    // stored copy can go stale.
    return RootTypeOfName(FirstComponent(GetName()));
}

DWORD CMPDESC::GetRegistryRootBit() const
{
    return RootTypeToRegistryBit(GetRootType());
}

void CMPDESC::ResolveRootFolder(STR& folder) const
{
    const int type = GetRootType();
    // Root types above ROOT_RECENT are not looked up. They, and roots whose folder comes back
    // empty, fall through to the unresolved name, so a caller can't take the result for a disk
    // folder without checking.
    STR resolved = type <= ROOT_RECENT ? GetRootFolder(type) : STR();
    if (resolved.IsEmpty()) {
        folder = GetName();
        return;
    }
    resolved.AppendPathPart(AfterFirstComponent(GetName()));
    folder = resolved;
}

bool CMPDESC::Matches(LPCSTR path, LPCSTR folder, LPCSTR firstPart, bool folderAlone, bool& foldersOnlyOut,
                      DWORD system) const
{
    // A system of 0 skips this test. On every false return foldersOnlyOut is left as it was.
    if (system != 0 && (systems & system) == 0)
        return false;
    const int type = GetRootType();
    // A ROOT_OTHER name is itself a path and must contain the tested one; for other types it is
    // enough here that the first components agree.
    if (type == ROOT_OTHER ? !IsSameOrBelow(path, GetName()) : !EqualNoCase(FirstComponent(GetName()), firstPart))
        return false;
    // A registry description is decided by its root alone. For the rest, a name "R" with path
    // "sub\*.ini" gives ownFolder "R\sub" and masks "*.ini", and the item's folder must be "R\sub"
    // or lie below it.
    if (!IsRegistryRootType(type)) {
        STR ownFolder;
        STR masks;
        SplitOptionPath(*this, GetName(), ownFolder, masks);
        if (!IsSameOrBelow(folder, ownFolder))
            return false;
        // A folder asked about on its own has no file name to test, so the masks don't apply to
        // it.
        if (!folderAlone && !MatchesAnyMask(masks, FNAME(path).GetFileName()))
            return false;
    }
    foldersOnlyOut = foldersOnly;
    return true;
}

void SplitOptionPath(const CMPDESC& description, LPCSTR base, STR& folder, STR& masks)
{
    const STR& path = description.path;
    const int slash = path.ReverseFind('\\');
    folder = base;
    if (slash >= 0)
        folder.AppendPathPart(STR(path, 0, slash));
    // Without a backslash slash is -1, so the masks start at 0 and are the whole path. For
    // "sub\*.ini" slash is 3 and they start at 4. An empty path, or one ending in a backslash,
    // leaves no masks and gets "*.*".
    masks = STR(path, slash + 1, path.GetLength());
    if (masks.IsEmpty())
        masks = "*.*";
}

bool MakeRootRelativePath(LPCSTR diskPath, STR& out)
{
    int best = -1;
    int bestLength = 0;
    for (int type = ROOT_WINDOWS; type <= ROOT_RECENT; ++type) {
        STR folder = GetRootFolder(type);
        // Without its trailing backslash the folder's length ends just before the separator, so
        // the remainder appended to the root name below starts with one.
        folder.RemoveTrailingChar('\\');
        // Root folders can lie inside each other, so the longest wins: with "C:\Win" (6) and
        // "C:\Win\Sys" (10), "C:\Win\Sys\a.dll" becomes the second root's name plus "\a.dll".
        // Equal lengths keep the lower type, and an empty folder can't exceed the starting 0.
        if (folder.GetLength() > bestLength && IsSameOrBelow(diskPath, folder)) {
            best = type;
            bestLength = folder.GetLength();
        }
    }
    // No root folder holds the path; out is left untouched.
    if (best < 0)
        return false;
    out = STR(GetRootName(best)) + (diskPath + bestLength);
    return true;
}

CMPDESC* CMPDESCS::GetDescription(unsigned index) const
{
    // The cast is unchecked, so the list must hold nothing but CMPDESC objects.
    return static_cast<CMPDESC*>(GetAt(index));
}

bool CMPDESCS::MatchPath(LPCSTR path, bool folderAlone, bool& foldersOnlyOut, DWORD system) const
{
    // Folder and first component depend on the path only, so they are made once for the whole
    // list.
    const STR folder = folderAlone ? STR(path) : STR(FNAME(path).GetFolder());
    const STR firstPart = FirstComponent(path);
    bool matched = false;
    foldersOnlyOut = true;
    for (unsigned i = 0; i < size(); ++i) {
        bool foldersOnly = false;
        if (!GetDescription(i)->Matches(path, folder, firstPart, folderAlone, foldersOnly, system))
            continue;
        matched = true;
        // Stays true only while every matching description is folders-only; a single other match
        // clears it. That is why the loop doesn't stop at the first match. Without a match it
        // remains true, so callers must look at the return value first.
        foldersOnlyOut = foldersOnlyOut && foldersOnly;
    }
    return matched;
}

// The position in this table is the entry number and must agree with the names in GetDisplayName.
// Null masks stand for an empty path.
const CMPDESC_DEF CMPDESC_DEF::ENTRIES[COUNT] = {
    {ROOT_WINDOWS, "*.ini", 0, false, false, 0x300005F, false, true},
    {ROOT_WINDOWS, "*.grp,progman.ini", 0, false, false, 0x3000001, false, true},
    {ROOT_START_MENU, nullptr, 0, true, true, 0x300005E, false, true},
    {ROOT_PROGRAMS, nullptr, 0, true, true, 0x300005E, false, true},
    {ROOT_REGISTRY_CURRENT_USER, nullptr, 0, false, false, 0x300005E, false, true},
    {ROOT_REGISTRY_CLASSES, nullptr, 0, false, false, 0x300005F, false, true},
    {ROOT_DESKTOP, nullptr, 0, true, true, 0x300005E, false, true},
    {ROOT_SYSTEM, nullptr, 0, false, false, 0x300005F, false, false},
    {ROOT_OTHER, nullptr, 'C', true, true, 0x300005F, false, false},
    {ROOT_APPLICATION_DATA, nullptr, 0, true, true, 0x300005E, false, true},
    {ROOT_RECENT, nullptr, 0, false, false, 0x300005E, false, true},
    {ROOT_REGISTRY_USERS, nullptr, 0, false, false, 0x300005E, false, true},
    {ROOT_REGISTRY_MACHINE, nullptr, 0, false, false, 0x300005E, false, true},
    {ROOT_COMMON_DESKTOP, nullptr, 0, true, true, 0x3000014, false, true},
    {ROOT_COMMON_START_MENU, nullptr, 0, true, true, 0x3000014, false, true},
    {ROOT_COMMON_PROGRAMS, nullptr, 0, true, true, 0x3000014, false, true},
    {ROOT_OTHER, nullptr, 'C', false, false, 0x300005F, false, false},
};

LPCSTR CMPDESC_DEF::GetDisplayName(int entry)
{
    static const LPCSTR NAMES[COUNT] = {
        "INI-File Settings",
        "Program Manager Groups",
        "Start Menu",
        "Start Menu Programs",
        "Registry (Current User)",
        "Registry (Root)",
        "Desktop Folders and Shortcuts",
        "Watch System Files",
        "Watch All Files",
        "Application Data",
        "Recent Documents",
        "Registry (All Users)",
        "Registry (Machine Settings)",
        "Common Desktop Folders and Shortcuts",
        "Common Start Menu",
        "Common Start Menu Programs",
        nullptr,
    };
    // Null both for a number out of range and for the last entry, which has no name.
    return IsEntry(entry) ? NAMES[entry] : nullptr;
}

bool CMPDESC_DEF::Build(int entry, CMPDESC& description)
{
    // A bad number leaves description unchanged.
    if (!IsEntry(entry))
        return false;
    const CMPDESC_DEF& def = ENTRIES[entry];
    description.SetName(EntryRootName(def));
    description.path = def.masks ? def.masks : "";
    description.subFolders = def.subFolders;
    description.folderRecords = def.folderRecords;
    description.systems = def.systems;
    description.foldersOnly = def.foldersOnly;
    description.contents = def.contents;
    return true;
}

bool CMPDESC_DEF::InitDrive(CMPDESC& description, char driveLetter, int kind)
{
    // Kind 1 turns contents on, kind 2 turns foldersOnly on, and kind 0 leaves both off. Other
    // kinds are refused before anything is changed.
    if (kind < 0 || kind > 2)
        return false;
    description.SetName(DrivePath(driveLetter));
    description.path = "";
    description.subFolders = true;
    description.folderRecords = true;
    description.systems = CMPDESC_ALL_SYSTEMS;
    description.contents = kind == 1;
    description.foldersOnly = kind == 2;
    return true;
}

bool CMPDESC_DEF::Matches(int entry, const CMPDESC& description)
{
    if (!IsEntry(entry))
        return false;
    const CMPDESC_DEF& def = ENTRIES[entry];
    const DWORD compared = OS_BIT_WIN95 | OS_BIT_NT4;
    // The exclusive-or keeps the system bits that differ, and only those of Windows 95 and NT 4
    // count. A description that differs from the entry in other system bits still matches, and is
    // then displayed under the entry's name.
    if (((def.systems ^ description.systems) & compared) != 0 || def.subFolders != description.subFolders
        || def.folderRecords != description.folderRecords || def.contents != description.contents
        || def.foldersOnly != description.foldersOnly)
        return false;
    if (!EqualNoCase(description.GetName(), EntryRootName(def)))
        return false;
    // The mask list is compared as one text, ignoring case, so the same masks in another order
    // don't match.
    if (def.masks)
        return EqualNoCase(description.path, def.masks);
    // Build writes null masks as an empty path; "*.*" is accepted as the same thing.
    return description.path.IsEmpty() || strcmp(description.path, "*.*") == 0;
}

void CMPCNT::Notify() {}

double CMPCNT::GetExpectedTotal() const
{
    return 0;
}

void CMPCNT::ShowProgress(DWORD /*items*/, double /*bytes*/, LPCSTR /*text*/, bool /*isFolder*/) {}

void CMPCNT::SetCurrentItem(LPCSTR text, int length, bool isFolder)
{
    // A negative or too large length becomes MAX_ITEM_TEXT. strnlen then stops at a terminator or
    // at the limit, so text needs no terminator when length is exact.
    const size_t limit = length < 0 || length > MAX_ITEM_TEXT ? MAX_ITEM_TEXT : size_t(length);
    currentItem = text ? STR(text, 0, int(strnlen(text, limit))) : STR();
    currentIsFolder = isFolder;
}

void CMPCNT::SetCurrentRecord(const CMPREC& record)
{
    const STR path = record.GetPath(false, false, false);
    SetCurrentItem(path, path.GetLength(), record.IsFolder());
}

void CMPCNT::AddDone(DWORD size)
{
    // An item of size 0 still counts as done.
    ++doneItems;
    doneBytes += size;
}
