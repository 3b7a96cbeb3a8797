// The document's commands as the views show them: what the file lists,
// the conflict tree and the detail list become when files are loaded,
// added, removed, moved or cleared.
#include "checker/cxdoc.h"

#include "checker/cxlvbase.h"
#include "checker/cxtree.h"
#include "checker/filesplit.h"
#include "foundation/strarray.h"

namespace {

void AddPackage(std::set<const CXFILE*>& files, const CXFILE* package)
{
    if (package)
        files.insert(package);
}

}  // namespace

bool CXDOC::IsInConflicts(const CXFILE& file) const
{
    return m_systemEntries.AnyConflict(file.GetPath()) || m_programEntries.AnyConflict(file.GetPath()) ||
           m_registry.AnyRegistryConflictOf(file.GetPath());
}

void CXDOC::CollectFilesInConflicts(std::set<const CXFILE*>& files) const
{
    files.clear();
    // Once every file is in, nothing further can add one. Where each
    // package writes a value of one shared key, that comes after the first
    // few conflicts, and the thousands after them are not walked.
    const size_t all = m_allFiles.size();
    TMPENTARR conflicts;
    TMPDATAARR records;
    for (const CXENTARR* entries : {static_cast<const CXENTARR*>(&m_systemEntries),
                                    static_cast<const CXENTARR*>(&m_programEntries)}) {
        entries->CollectConflicts(conflicts, nullptr);
        for (unsigned i = 0; i < conflicts.size() && files.size() < all; ++i) {
            conflicts.GetAt(i)->GetAllRecords(records);
            for (unsigned r = 0; r < records.size(); ++r)
                AddPackage(files, records.GetAt(r)->package);
        }
    }
    const REGCONFLICTS& registryConflicts = m_registry.GetConflicts();
    std::vector<const REGHIERVAL*> values;
    for (unsigned i = 0; i < registryConflicts.size() && files.size() < all; ++i) {
        const REGCONFLICT& conflict = *registryConflicts.GetAt(i);
        const REGHIERKEY* key = m_registry.FindMergedKey(conflict);
        for (unsigned n = 0; key && n < conflict.GetNames().size() && files.size() < all; ++n) {
            CXREGSTATE::GetValuesOfName(*key, *conflict.GetNames().GetAt(n), values);
            for (const REGHIERVAL* value : values)
                AddPackage(files, PackageOfMergedValue(*value));
        }
    }
}

bool CXDOC::LoadFiles(HWND owner, FILESPLIT& splitter, bool professional, LPCSTR configFile)
{
    CXFILES opened;
    if (!ReadListToLoad(owner, configFile, opened))
        return false;
    // The views let go of the old files before they are deleted.
    splitter.ClearAll();
    TakeLoadedList(professional, configFile, opened);
    ShowFiles(splitter, professional);
    return true;
}

void CXDOC::ShowFiles(FILESPLIT& splitter, bool professional)
{
    if (m_allFiles.AnyPreviouslyChecked())
        splitter.ShowPreviousRow(professional);
    splitter.RefreshFileLists();
    splitter.RefreshConflicts();
}

bool CXDOC::AddFiles(const STRARRAY& names, FILESPLIT& splitter)
{
    TMPFILES added;
    if (!AddNames(names, added))
        return false;
    splitter.GetFilesToCheckView()->AppendFiles(added);
    return true;
}

void CXDOC::RemoveSelected(FILESPLIT& splitter)
{
    CXLVBASE* view = splitter.GetFocusedFileView();
    TMPFILES chosen;
    if (!view || !view->TakeSelectedFiles(chosen))
        return;
    RemoveFiles(chosen);
    if (m_allFiles.empty()) {
        splitter.ClearAll();
        return;
    }
    // A file left out (being checked) comes back with the lists shown anew.
    splitter.RefreshFileLists();
    splitter.RefreshConflicts();
}

bool CXDOC::MoveSelected(HWND owner, FILESPLIT& splitter, bool professional)
{
    TMPFILES chosen;
    if (!splitter.GetFilesToCheckView()->GetSelectedFiles(chosen) || !MoveToPreviouslyChecked(owner, chosen))
        return false;
    if (m_allFiles.AnyPreviouslyChecked())
        splitter.ShowPreviousRow(professional);
    splitter.RefreshFileLists();
    splitter.RefreshConflicts();
    return true;
}

void CXDOC::Clear(FILESPLIT& splitter)
{
    Clear();
    splitter.ClearAll();
}
