// The whole conflicts report of the document, for all files or by file.
#include "checker/cxdoc.h"

#include "checker/cxrptmem.h"
#include "checker/resids.h"
#include "foundation/resstr.h"
#include "foundation/strarray.h"

namespace {

bool IsSelected(const STRARRAY* selected, const STR& path)
{
    for (unsigned i = 0; selected && i < selected->size(); ++i) {
        if (StrEqual(*selected->GetAt(i), path))
            return true;
    }
    return false;
}

// Each entry that has a conflict, with packagePath each entry that has a
// conflict and a record of that package, in name order. False when none.
bool WriteEntries(CXRPTMEM& stream, const CXENTARR& entries, LPCSTR packagePath, int indent)
{
    bool any = false;
    for (unsigned i = 0; i < entries.GetCount(); ++i) {
        const CXENTRY& entry = *entries.GetAt(i);
        if (packagePath ? !entry.HasPackage(packagePath) : !entry.HasConflict())
            continue;
        stream.WriteEntry(entry, indent);
        any = true;
    }
    return any;
}

// Each conflict of list in key-path order whose merged key still exists.
// False when none was written.
bool WriteRegistryConflicts(CXRPTMEM& stream, const CXREGSTATE& registry, const REGCONFLICTS& list, int indent)
{
    bool any = false;
    for (unsigned i = 0; i < list.size(); ++i) {
        const REGCONFLICT& conflict = *list.GetAt(i);
        const REGHIERKEY* key = registry.FindMergedKey(conflict);
        if (!key)
            continue;
        stream.WriteRegistryConflict(*key, conflict, indent);
        any = true;
    }
    return any;
}

}  // namespace

bool CXDOC::BuildReport(CXRPTMEM& stream, bool byFile, const STRARRAY* selected) const
{
    if (m_allFiles.AnyNeedsCheck()) {
        stream.WriteLine(0, IDS_REPORT_NOT_ALL_CHECKED);
        stream.WriteEmptyLine();
    }
    // Null entries stand for the registry section.
    const struct {
        UINT heading;
        const CXENTARR* entries;
    } sections[] = {
        {IDS_SYSTEM_FILE_CONFLICTS, &m_systemEntries},
        {IDS_PROGRAM_FILE_CONFLICTS, &m_programEntries},
        {IDS_REGISTRY_CONFLICTS, nullptr},
    };
    for (const auto& section : sections) {
        stream.WriteHeading(ARESSTR(section.heading));
        if (!byFile && !WriteConflicts(stream, section.entries, nullptr, 0))
            stream.WriteLine(0, IDS_NO_CONFLICTS_FOUND);
        for (unsigned i = 0; byFile && i < m_allFiles.size(); ++i) {
            if (IsSelected(selected, m_allFiles.GetAt(i)->GetPath()))
                WriteFileSection(stream, section.entries, *m_allFiles.GetAt(i));
        }
        stream.WriteEmptyLine();
    }
    return !stream.HasFailed();
}

bool CXDOC::WriteConflicts(CXRPTMEM& stream, const CXENTARR* entries, const CXFILE* file, int indent) const
{
    const LPCSTR packagePath = file ? LPCSTR(file->GetPath()) : nullptr;
    if (entries)
        return WriteEntries(stream, *entries, packagePath, indent);
    if (!file)
        return WriteRegistryConflicts(stream, m_registry, m_registry.GetConflicts(), indent);
    REGCONFLICTS list;
    m_registry.CollectRegistryConflictsOf(list, packagePath);
    return WriteRegistryConflicts(stream, m_registry, list, indent);
}

void CXDOC::WriteFileSection(CXRPTMEM& stream, const CXENTARR* entries, const CXFILE& file) const
{
    stream.WriteLine(0, file.GetPath());
    if (file.GetState() != CXFILE_CHECKED)
        stream.WriteLine(1, IDS_REPORT_FILE_NOT_CHECKED);
    else if (!WriteConflicts(stream, entries, &file, 1))
        stream.WriteLine(1, IDS_NO_CONFLICTS_FOUND);
    stream.WriteEmptyLine();
}
