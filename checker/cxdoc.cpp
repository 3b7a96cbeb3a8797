#include "checker/cxdoc.h"

#include "checker/configfile.h"
#include "checker/cxoptions.h"
#include "checker/resids.h"
#include "foundation/msgbox.h"
#include "foundation/regkey.h"
#include "foundation/resstr.h"
#include "foundation/strarray.h"
#include "packagefiles/reghierkey.h"

#include <cstring>
#include <utility>

namespace {

CXDOC g_cxDoc;

const char TO_CHECK_DATA[] = "1";
const char PREVIOUSLY_CHECKED_DATA[] = "0";

// The leading decimal digits of text read as a number give 0: at least one
// digit, and every leading digit is 0. A text without digits converts to nothing.
bool ConvertsToZero(const STR& text)
{
    LPCSTR digit = text;
    if (*digit < '0' || *digit > '9')
        return false;
    while (*digit == '0')
        ++digit;
    return *digit < '0' || *digit > '9';
}

// The name of names that is the registry value name, which ignores case
// whatever the program's case rule; null when none.
const STR* FindValueName(const MIARRAY<STR>& names, const STR& name)
{
    for (unsigned i = 0; i < names.size(); ++i) {
        if (names.GetAt(i)->CompareNoCase(name) == 0)
            return names.GetAt(i);
    }
    return nullptr;
}

// The files of chosen that are in the list and not being checked.
void CollectMovable(const CXFILES& all, const HISARRAY<CXFILE>& chosen, TMPFILES& files)
{
    for (CXFILEITER it(chosen); it.More(); it.Next()) {
        CXFILE* file = it.Current();
        if (file->GetState() != CXFILE_CHECKING && all.IndexOf(file) >= 0)
            files.Insert(file);
    }
}

// Some file of the list other than file is a previously checked file.
bool AnyOtherPreviouslyChecked(const CXFILES& all, const CXFILE* file)
{
    for (CXFILEITER it(all); it.More(); it.Next()) {
        if (it.Current() != file && it.Current()->IsPreviouslyChecked())
            return true;
    }
    return false;
}

}  // namespace

CXDOC& GetCxDoc()
{
    return g_cxDoc;
}

CXDOC::CXDOC()
{
    // The shared registry data are made on first use. Made now, while this
    // object is built, they outlive it at exit, when its trees give back
    // their references to them.
    CompactRegistryData();
}

CXDOC::~CXDOC()
{
    ClearAll();
}

void CXDOC::AddCommandLineFile(LPCSTR name)
{
    if (!m_commandLine)
        m_commandLine = std::make_unique<STRARRAY>();
    m_commandLine->AddText(name);
}

void CXDOC::SetCommandLineList(std::unique_ptr<STRARRAY> names)
{
    m_commandLine = std::move(names);
}

bool CXDOC::LoadFiles(HWND owner, bool professional, LPCSTR configFile)
{
    CXFILES opened;
    if (!ReadListToLoad(owner, configFile, opened))
        return false;
    TakeLoadedList(professional, configFile, opened);
    return true;
}

bool CXDOC::ReadListToLoad(HWND owner, LPCSTR configFile, CXFILES& opened)
{
    return m_commandLine || !configFile || ReadConfigFile(owner, configFile, opened);
}

void CXDOC::TakeLoadedList(bool professional, LPCSTR configFile, CXFILES& opened)
{
    ClearAll();
    if (m_commandLine) {
        m_fromCommandLine = true;
        TMPFILES added;
        m_allFiles.AddNew(*m_commandLine, added);
        SetCommandLineList(nullptr);
        m_configName.Empty();
    } else if (configFile) {
        m_allFiles.TakeAllFrom(opened);
        m_configName = configFile;
    } else {
        ReadPreviousFileList(professional, m_allFiles);
        m_configName.Empty();
    }
    m_modified = false;
    if (!professional)
        m_allFiles.SetAllPreviouslyChecked(false);
    RebuildViewLists();
}

bool CXDOC::AddNames(const STRARRAY& names, TMPFILES& added)
{
    m_allFiles.AddNew(names, added);
    if (added.empty())
        return false;
    m_modified = true;
    RebuildViewLists();
    return true;
}

void CXDOC::RemoveFiles(const HISARRAY<CXFILE>& chosen)
{
    if (chosen.empty())
        return;
    m_modified = true;
    TMPFILES files;
    CollectMovable(m_allFiles, chosen, files);
    // Taking records out leaves the entries that a file being read touched
    // without their pending rule run.
    if (!files.empty())
        CountRedo();
    if (files.size() == m_allFiles.size()) {
        ClearAll();
        return;
    }
    for (CXFILEITER it(files); it.More(); it.Next()) {
        CXFILE* file = it.Current();
        const CXOPTIONS options;
        file->RemoveRecords(AnyOtherPreviouslyChecked(m_allFiles, file), options, m_systemEntries,
                            m_programEntries, m_registry);
        m_allFiles.RemoveAt(m_allFiles.IndexOf(file));
    }
    RebuildViewLists();
    CompactRegistryData();
}

bool CXDOC::MoveToPreviouslyChecked(HWND owner, const HISARRAY<CXFILE>& chosen)
{
    TMPFILES files;
    CollectMovable(m_allFiles, chosen, files);
    bool unchecked = false;
    for (CXFILEITER it(files); it.More() && !unchecked; it.Next())
        unchecked = it.Current()->NeedsCheck();
    if (unchecked && QuestionBoxRes(owner, IDS_MOVE_UNCHECKED, MB_YESNO | MB_ICONQUESTION, nullptr) != IDYES)
        return false;
    for (CXFILEITER it(files); it.More(); it.Next())
        it.Current()->SetPreviouslyChecked(!it.Current()->IsPreviouslyChecked());
    m_modified = true;
    CXFILES::SetListChanged(true);
    RebuildViewLists();
    RerunRules();
    return true;
}

void CXDOC::RerunRules()
{
    CountRedo();
    m_systemEntries.ClearMarks();
    m_programEntries.ClearMarks();
    const CXOPTIONS options;
    const bool previouslyChecked = m_allFiles.AnyPreviouslyChecked();
    m_systemEntries.RunRules(previouslyChecked, options, nullptr);
    m_programEntries.RunRules(previouslyChecked, options, nullptr);
    m_registry.RunRegistryRules(previouslyChecked, options, nullptr);
}

void CXDOC::ClearEntries()
{
    CountRedo();
    m_systemEntries.RemoveAll();
    m_programEntries.RemoveAll();
    m_registry.Clear();
}

void CXDOC::Clear()
{
    m_modified = false;
    m_configName.Empty();
    ClearAll();
}

void CXDOC::ClearAll()
{
    // The entries and the view lists refer to the files: they go first.
    ClearEntries();
    m_filesToCheck.RemoveAll(KEEP_ELEMENTS);
    m_previouslyChecked.RemoveAll(KEEP_ELEMENTS);
    m_allFiles.RemoveAll();
}

bool CXDOC::Save(HWND owner)
{
    if (m_configName.IsEmpty())
        return false;
    if (!m_modified)
        return true;
    if (!WriteConfigFile(owner, m_configName, m_allFiles))
        return false;
    m_modified = false;
    return true;
}

bool CXDOC::SaveAs(HWND owner, LPCSTR name)
{
    m_configName = name;
    if (!WriteConfigFile(owner, m_configName, m_allFiles))
        return false;
    m_modified = false;
    return true;
}

bool CXDOC::SaveOnExit(HWND owner, bool professional)
{
    if (m_fromCommandLine)
        return true;
    if (!WritePreviousFileList(professional, m_allFiles))
        return WarningBoxRes(owner, IDS_PREVIOUS_LIST_WRITE_ERROR);
    m_modified = false;
    return true;
}

STR CXDOC::GetConfigName() const
{
    return m_configName.IsEmpty() ? STR(ARESSTR(IDS_UNTITLED)) : m_configName;
}

void CXDOC::RebuildViewLists()
{
    m_filesToCheck.RemoveAll(KEEP_ELEMENTS);
    m_previouslyChecked.RemoveAll(KEEP_ELEMENTS);
    for (CXFILEITER it(m_allFiles); it.More(); it.Next()) {
        CXFILE* file = it.Current();
        (file->IsPreviouslyChecked() ? m_previouslyChecked : m_filesToCheck).Insert(file);
    }
}

STR GetPreviousListKeyPath(bool professional)
{
    STR name;
    name.Format("%s %s", "Previous File List", professional ? "Professional" : "Lite");
    return GetCheckerKeyPath().AppendPathPart(name);
}

void ReadPreviousFileList(bool professional, CXFILES& files)
{
    files.RemoveAll();
    const STR path = GetPreviousListKeyPath(professional);
    CREGKEY key(&path, false, true);
    SSTRARRAY names;
    key.EnumValueNames(names);
    for (unsigned i = 0; i < names.size(); ++i) {
        const STR& name = *names.GetAt(i);
        CXFILE* file = name.IsEmpty() ? nullptr : files.AddPath(name);
        if (!file)
            continue;
        STRARRAY strings;
        CREGVAL(key, &name).GetMultiString(strings);
        file->SetPreviouslyChecked(!strings.empty() && ConvertsToZero(*strings.GetAt(0)));
    }
}

bool WritePreviousFileList(bool professional, const CXFILES& files)
{
    const STR path = GetPreviousListKeyPath(professional);
    CREGKEY key(&path, true, false);
    SSTRARRAY oldNames;
    if (!key.IsOpen() || !key.EnumValueNames(oldNames))
        return false;
    // The new values go in first; old ones are deleted only once all of them
    // were written, so a failure never leaves less than the old list.
    STRARRAY names;
    files.CopyNames(names);
    for (CXFILEITER it(files); it.More(); it.Next()) {
        const STR& name = it.Current()->GetPath();
        // Writing keeps a stored name's case: the file's old value goes first.
        const STR* stored = FindValueName(oldNames, name);
        if (stored && strcmp(*stored, name) != 0 && !key.DeleteValue(*stored))
            return false;
        STRARRAY data;
        data.AddText(it.Current()->IsPreviouslyChecked() ? PREVIOUSLY_CHECKED_DATA : TO_CHECK_DATA);
        if (!CREGVAL(key, &name).SetMultiString(data, true))
            return false;
    }
    bool deleted = true;
    for (unsigned i = 0; i < oldNames.size(); ++i) {
        if (!FindValueName(names, *oldNames.GetAt(i)))
            deleted = key.DeleteValue(*oldNames.GetAt(i)) && deleted;
    }
    return deleted;
}
