// The document's commands as the views show them: what the file lists,
// the conflict tree and the detail list become when files are loaded,
// added, removed, moved or cleared.
#include "checker/cxdoc.h"

#include "checker/cxlvbase.h"
#include "checker/cxtree.h"
#include "checker/filesplit.h"
#include "foundation/strarray.h"

bool CXDOC::IsInConflicts(const CXFILE& file) const
{
    return m_systemEntries.AnyConflict(file.GetPath()) || m_programEntries.AnyConflict(file.GetPath()) ||
           m_registry.AnyRegistryConflictOf(file.GetPath());
}

void CXDOC::CollectFilesInConflicts(std::set<const CXFILE*>& files) const
{
    files.clear();
    TMPENTARR conflicts;
    TMPDATAARR records;
    for (const CXENTARR* entries : {static_cast<const CXENTARR*>(&m_systemEntries),
                                    static_cast<const CXENTARR*>(&m_programEntries)}) {
        entries->CollectConflicts(conflicts, nullptr);
        for (unsigned i = 0; i < conflicts.size(); ++i) {
            conflicts.GetAt(i)->GetAllRecords(records);
            for (unsigned r = 0; r < records.size(); ++r)
                files.insert(records.GetAt(r)->package);
        }
    }
    const REGCONFLICTS& registryConflicts = m_registry.GetConflicts();
    std::vector<const REGHIERVAL*> values;
    for (unsigned i = 0; i < registryConflicts.size(); ++i) {
        const REGCONFLICT& conflict = *registryConflicts.GetAt(i);
        const REGHIERKEY* key = m_registry.FindMergedKey(conflict);
        for (unsigned n = 0; key && n < conflict.GetNames().size(); ++n) {
            CXREGSTATE::GetValuesOfName(*key, *conflict.GetNames().GetAt(n), values);
            for (const REGHIERVAL* value : values)
                files.insert(PackageOfMergedValue(*value));
        }
    }
    files.erase(nullptr);
}

bool CXDOC::LoadFiles(HWND owner, FILESPLIT& splitter, bool professional, LPCSTR configFile)
{
    splitter.ClearAll();
    const bool read = LoadFiles(owner, professional, configFile);
    ShowFiles(splitter, professional);
    return read;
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
