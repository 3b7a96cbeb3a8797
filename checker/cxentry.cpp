// The file rules over one merged entry.
#include "checker/cxentry.h"

#include "checker/cxfile.h"
#include "checker/cxoptions.h"
#include "packagefiles/cmprec.h"

#include <algorithm>
#include <memory>


namespace {

int CompareIgnoringCase(LPCSTR a, LPCSTR b)
{
    return CompareTextNoCase(a, b);
}

bool SameTextIgnoringCase(LPCSTR a, LPCSTR b)
{
    return CompareIgnoringCase(a, b) == 0;
}

// Records of one folder share the folder's text, whatever their package.
bool SameFolder(const CXDATA& a, const CXDATA& b)
{
    return &a.folder == &b.folder || SameTextIgnoringCase(a.folder, b.folder);
}

}  // namespace

// One per file name of every package checked; the system and program kinds
// add no members, so they share the blocks.
IMPLEMENT_FIXED_ALLOC(CXENTRY, 128)

CXENTRY::CXENTRY(LPCSTR name) : m_name(name ? name : "") {}

int CXENTRY::Compare(const BASEOBJ& other) const
{
    return CompareIgnoringCase(m_name, static_cast<const CXENTRY&>(other).m_name);
}

bool CXENTRY::HasFolderConflict(bool /*previouslyChecked*/, const CXOPTIONS& /*options*/) const
{
    return false;
}

bool CXENTRY::AddRecord(const CMPREC& record, CXFILE& package)
{
    if (record.IsDeleted())
        return m_deletions.Add(std::make_unique<CXDELDATA>(record, package));
    return m_installs.Add(std::make_unique<CXDATA>(record, package));
}

void CXENTRY::RunRules(bool previouslyChecked, const CXOPTIONS& options)
{
    if (!IsKindEnabled(options))
        return;
    folderConflict = folderConflict || HasFolderConflict(previouslyChecked, options);
    versionConflict = versionConflict || HasVersionConflict(previouslyChecked, options);
    deletionConflict = deletionConflict || HasDeletionConflict(previouslyChecked, options);
    // A mark is sticky, and what decides a rule (the options, the previously
    // checked files, the installs so far) changes only through ClearMarks or
    // ForgetRuledInstalls: a rule that found nothing here finds nothing here
    // again.
    m_ruledInstalls = static_cast<unsigned>(m_installs.size());
}

void CXENTRY::ClearMarks()
{
    folderConflict = false;
    versionConflict = false;
    deletionConflict = false;
    m_ruledInstalls = 0;
}

void CXENTRY::RemovePackage(LPCSTR packagePath, bool previouslyChecked, const CXOPTIONS& options)
{
    m_installs.RemovePackage(packagePath);
    m_deletions.RemovePackage(packagePath);
    ClearMarks();
    RunRules(previouslyChecked, options);
}

bool CXENTRY::HasPackage(LPCSTR packagePath) const
{
    return HasConflict() && (m_installs.HasPackage(packagePath) || m_deletions.HasPackage(packagePath));
}

void CXENTRY::GetAllRecords(TMPDATAARR& list) const
{
    list.RemoveAll(DELETE_IF_OWNED);
    for (unsigned i = 0; i < m_installs.size(); ++i)
        list.Add(m_installs.GetAt(i));
    for (unsigned i = 0; i < m_deletions.size(); ++i)
        list.Add(m_deletions.GetAt(i));
}

bool CXENTRY::IsLeftOut(const CXDATA& record, const CXOPTIONS& options)
{
    return !options.foldersToIgnore.empty() && options.foldersToIgnore.IsIgnored(record.folder);
}

bool CXENTRY::IsPreviouslyChecked(const CXDATA& record, bool previouslyChecked)
{
    return previouslyChecked && record.package->IsPreviouslyChecked();
}

// Pairs of records in the same folder from different packages; the first
// pair that differs is a conflict. Pairs of two installs ruled on before
// were found not to differ then.
bool CXENTRY::HasVersionConflict(bool previouslyChecked, const CXOPTIONS& options)
{
    const unsigned count = static_cast<unsigned>(m_installs.size());
    if (options.ignoreVersion || count < 2)
        return false;
    const unsigned firstNew = std::min(m_ruledInstalls, count);
    for (unsigned p = 0; p + 1 < count; ++p) {
        CXDATA& first = *m_installs.GetAt(p);
        if (IsLeftOut(first, options))
            continue;
        for (unsigned r = std::max(p + 1, firstNew); r < count; ++r) {
            CXDATA& second = *m_installs.GetAt(r);
            if (IsPreviouslyChecked(first, previouslyChecked) && IsPreviouslyChecked(second, previouslyChecked))
                continue;
            if (!SameFolder(first, second) ||
                SameTextIgnoringCase(first.package->GetPath(), second.package->GetPath()))
                continue;
            if (first.Differs(m_name, second, options))
                return true;
        }
    }
    return false;
}

// A deletion that counts meets an install of any package in its folder.
bool CXENTRY::HasDeletionConflict(bool previouslyChecked, const CXOPTIONS& options) const
{
    if (options.ignoreDeletion || m_deletions.empty())
        return false;
    for (unsigned d = 0; d < m_deletions.size(); ++d) {
        const CXDATA& deletion = *m_deletions.GetAt(d);
        if (IsPreviouslyChecked(deletion, previouslyChecked) || IsLeftOut(deletion, options))
            continue;
        for (unsigned i = 0; i < m_installs.size(); ++i) {
            if (SameFolder(deletion, *m_installs.GetAt(i)))
                return true;
        }
    }
    return false;
}

bool PROGENTRY::IsKindEnabled(const CXOPTIONS& options) const
{
    return !options.programExtensions.IsIgnored();
}

bool SYSFILEENTRY::IsKindEnabled(const CXOPTIONS& options) const
{
    return !options.systemExtensions.IsIgnored();
}

bool SYSFILEENTRY::HasFolderConflict(bool previouslyChecked, const CXOPTIONS& options) const
{
    const CXDATAARR& installs = GetInstalls();
    const unsigned count = static_cast<unsigned>(installs.size());
    if (options.ignoreFolder || count < 2)
        return false;
    const auto isReference = [&](const CXDATA& install) {
        return !IsLeftOut(install, options) && !IsPreviouslyChecked(install, previouslyChecked);
    };
    unsigned referenceIndex = 0;
    while (referenceIndex < count && !isReference(*installs.GetAt(referenceIndex)))
        ++referenceIndex;
    if (referenceIndex == count)
        return false;
    const CXDATA* reference = installs.GetAt(referenceIndex);
    // A reference among the installs ruled on was theirs too, and they lay
    // in its folder.
    const unsigned ruled = std::min(GetRuledInstalls(), count);
    for (unsigned i = referenceIndex < ruled ? ruled : 0; i < count; ++i) {
        const CXDATA& install = *installs.GetAt(i);
        if (!IsLeftOut(install, options) && !SameFolder(install, *reference))
            return true;
    }
    return false;
}
