/*
 * Collects which recorded folder paths stand for which installed ones and where they are
 * mentioned, then rewrites the mentions. AddNamePair supplies the long paths, and the INI and
 * registry methods attach places to the entries in m_entries. An INI file may be added before or
 * after its name pair, but a registry value is noted only when the pair is already known. Apply
 * comes last: it asks the system for each short path, lets the places rewrite themselves and
 * empties the map.
 */
#include "install/pathmapper.h"

#include "foundation/fname.h"
#include "foundation/foldervars.h"
#include "foundation/gmem.h"
#include "foundation/impwrappers.h"
#include "foundation/inifile.h"
#include "install/textlines.h"
#include "install/unapplyfile.h"
#include "packagefiles/iwfile.h"

#include <algorithm>
#include <utility>

namespace {

// The components of path; the first keeps a UNC path's leading backslashes
// ("\\server"), empty ones are dropped.
std::vector<STR> SplitComponents(const STR& path)
{
    // "\\server\share\dir" gives "\\server", "share" and "dir"; "C:\a\\b" gives "C:", "a" and "b".
    std::vector<STR> parts;
    const bool unc = path.GetLength() >= 2 && path[0] == '\\' && path[1] == '\\';
    int start = unc ? 2 : 0;
    while (start <= path.GetLength()) {
        int end = path.Find('\\', start);
        if (end < 0)
            end = path.GetLength();
        if (end > start)
            parts.push_back(STR(path, start, end - start));
        start = end + 1;
    }
    if (unc && !parts.empty())
        parts.front().Prepend("\\\\");
    return parts;
}

// Folds the leading components of the longer list into its first, so that
// both lists align from their ends.
void AlignFromEnd(std::vector<STR>& longer, size_t count)
{
    // With count 3, "C:", "Programs", "Tool", "Bin" becomes "C:\Programs", "Tool", "Bin". A list
    // that is already short enough is left alone, so the caller can run this on both lists without
    // knowing which is longer.
    while (longer.size() > count && longer.size() > 1) {
        longer[0].AppendPathPart(longer[1]);
        longer.erase(longer.begin() + 1);
    }
}

std::vector<STR> PathsIn(const STR& text)
{
    std::vector<STR> paths;
    int position = 0;
    STR path;
    int start = 0;
    while (FindNextPathInText(text, position, path, start, nullptr, false))
        paths.push_back(path);
    return paths;
}

// The first count components joined by single backslashes.
STR JoinComponents(const std::vector<STR>& parts, size_t count)
{
    STR joined;
    for (size_t index = 0; index < count && index < parts.size(); ++index) {
        if (index == 0)
            joined = parts[0];
        else
            joined.AppendPathPart(parts[index]);
    }
    return joined;
}

// A component after the first is a valid 8.3 name.
bool HoldsShortName(const std::vector<STR>& parts)
{
    // The first component is a drive or server and does not count. The min keeps the start from
    // passing the end of an empty list.
    return std::any_of(parts.begin() + std::min<size_t>(1, parts.size()), parts.end(),
                       [](const STR& part) { return FROOT(part).IsShortName(); });
}

} // namespace

// The map uses this order, so spellings that differ only in case share one entry.
bool PATHORDER::operator()(const STR& left, const STR& right) const
{
    return left.CompareNoCase(right) < 0;
}

void PATHMAPENTRY::AddRef(std::unique_ptr<MAPREF> ref)
{
    for (const auto& held : refs) {
        if (held->IsSame(*ref))
            return;
    }
    refs.push_back(std::move(ref));
}

PATHMAPENTRY& PATHMAPPER::Entry(const STR& recordedPath)
{
    // The index operator makes a missing entry, whose empty recordedPath shows that it is new.
    PATHMAPENTRY& entry = m_entries[recordedPath];
    if (entry.recordedPath.IsEmpty())
        entry.recordedPath = recordedPath;
    return entry;
}

const PATHMAPENTRY* PATHMAPPER::Find(LPCSTR recordedPath) const
{
    const auto found = m_entries.find(STR(recordedPath));
    return found == m_entries.end() ? nullptr : &found->second;
}

void PATHMAPPER::AddNamePair(LPCSTR installedPath, LPCSTR recordedPath)
{
    const std::vector<STR> installedPaths = PathsIn(installedPath);
    const std::vector<STR> recordedPaths = PathsIn(recordedPath);
    // Paths are paired by their position in the two texts; those beyond the shorter list have no
    // partner and are ignored.
    const size_t pairs = std::min(installedPaths.size(), recordedPaths.size());
    for (size_t pair = 0; pair < pairs; ++pair) {
        std::vector<STR> installed = SplitComponents(installedPaths[pair]);
        std::vector<STR> recorded = SplitComponents(recordedPaths[pair]);
        AlignFromEnd(installed, recorded.size());
        AlignFromEnd(recorded, installed.size());
        // A mention may name a folder at any depth, and ReplaceEmbeddedPath matches whole paths
        // only, so each differing prefix needs its own entry. "C:\Program Files\Tool" against
        // "C:\PROGRA~1\Tool" skips "C:" and adds "C:\PROGRA~1" and "C:\PROGRA~1\Tool".
        for (size_t count = 1; count <= installed.size() && count <= recorded.size(); ++count) {
            const STR longPrefix = JoinComponents(installed, count);
            const STR recordedPrefix = JoinComponents(recorded, count);
            if (longPrefix.CompareNoCase(recordedPrefix) == 0)
                continue;
            PATHMAPENTRY& entry = Entry(recordedPrefix);
            entry.longPath = longPrefix;
            entry.recordedPath = recordedPrefix;
        }
    }
}

bool PATHMAPPER::AddIniFileRefs(LPCSTR iniPath, const CMPREC& record, IWFILE& package)
{
    GMEM data;
    if (!package.ReadRecordData(nullptr, record, data, nullptr))
        return false;
    AddIniText(iniPath, TEXTLINES::Decode(data.DataAt(0), data.GetSize()).JoinAnsi(), &record);
    return true;
}

void PATHMAPPER::AddIniReferences(LPCSTR path, const INIFILE& file)
{
    GMEM data;
    if (file.WriteToMemory(data))
        AddIniText(path, TEXTLINES::Decode(data.DataAt(0), data.GetSize()).JoinAnsi(), nullptr);
}

void PATHMAPPER::AddIniText(LPCSTR iniPath, const STR& text, const CMPREC* record)
{
    for (const STR& path : PathsIn(text)) {
        const std::vector<STR> parts = SplitComponents(path);
        // The path is put together again from its components so that its key is built the same way
        // as in AddNamePair. An entry made here has no long path yet, and Apply passes over it if
        // no pair ever supplies one.
        if (HoldsShortName(parts))
            Entry(JoinComponents(parts, parts.size())).AddRef(std::make_unique<CMPRECREF>(iniPath, record));
    }
}

void PATHMAPPER::AddPathPair(LPCSTR path, LPCSTR alternatePath)
{
    AddNamePair(path, alternatePath);
}

void PATHMAPPER::AddRegistryValueRefs(LPCSTR keyPath, LPCSTR valueName, LPCSTR text)
{
    for (const STR& path : PathsIn(text)) {
        const auto found = m_entries.find(path);
        if (found != m_entries.end() && !found->second.longPath.IsEmpty())
            found->second.AddRef(std::make_unique<REGVALREF>(keyPath, valueName));
    }
}

void PATHMAPPER::MapRegistryValue(const STR& keyPath, const STR& valueName, const STR& text)
{
    AddRegistryValueRefs(keyPath, valueName, text);
}

bool PATHMAPPER::Apply(IWFILE* commonUnapply, IWFILE* userUnapply)
{
    bool allApplied = true;
    for (auto& item : m_entries) {
        PATHMAPENTRY& entry = item.second;
        if (entry.refs.empty() || entry.longPath.IsEmpty())
            continue;
        char shortPath[MAX_PATH] = "";
        const DWORD length = ImpGetShortPathName(entry.longPath, shortPath, MAX_PATH);
        // A length of 0 means that the call failed, and one of MAX_PATH or more that the buffer
        // was too small; in both cases shortPath holds nothing usable. When the short path equals
        // the recorded one, the mentions are already right.
        if (length == 0 || length >= MAX_PATH || entry.recordedPath.CompareNoCase(shortPath) == 0)
            continue;
        entry.currentPath = shortPath;
        entry.currentPath.MakeUpper();
        for (const auto& ref : entry.refs) {
            if (!ref->Apply(entry.recordedPath, entry.currentPath, commonUnapply, userUnapply))
                allApplied = false;
        }
    }
    m_entries.clear();
    return allApplied;
}

bool PATHMAPPER::Apply(HWND /*owner*/, UNAPPLYFILE* common, UNAPPLYFILE* user)
{
    return Apply(common ? common->GetFamilyFile() : nullptr, user ? user->GetFamilyFile() : nullptr);
}

// Nothing here keeps the new object, so it belongs to the caller.
INSTALLPATHMAPPER* MakePathMapper(IWFILE& /*package*/)
{
    return new PATHMAPPER;
}

bool ReplaceEmbeddedPath(STR& text, const STR& recorded, const STR& current)
{
    bool replaced = false;
    int position = 0;
    STR path;
    int start = 0;
    while (FindNextPathInText(text, position, path, start, nullptr, false)) {
        if (path.CompareNoCase(recorded) != 0)
            continue;
        text.ReplaceAt(start, path.GetLength(), current);
        // The search goes on behind the inserted text, which may differ in length from the old: 11
        // characters put in at 5 continue at 16. Otherwise the new path could be searched again,
        // or text after it skipped.
        position = start + current.GetLength();
        replaced = true;
    }
    return replaced;
}
