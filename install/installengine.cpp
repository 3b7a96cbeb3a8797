#include "install/installengine.h"

#include "foundation/findfile.h"
#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/iwsfile.h"
#include "foundation/logfile.h"
#include "foundation/resstr.h"
#include "foundation/yielder.h"
#include "install/applyctx.h"
#include "install/filesinuse.h"
#include "install/installrun.h"
#include "install/overwrite.h"
#include "install/pathmapper.h"
#include "install/prompts.h"
#include "install/recordname.h"
#include "install/resids.h"
#include "install/unapplyfile.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/rollbackrecs.h"
#include "packagefiles/rules.h"
#include "packagefiles/variables.h"

#include <cstdarg>

namespace {

const int CATEGORY_COUNT = 5;
const int CATEGORY_REGISTRY = 3;
const char MIRROR_EXTENSION[] = "QZF";

PATHMAPPERMAKER g_pathMapperMaker = &MakePathMapper;

STR FormatText(UINT id, va_list args)
{
    STR text;
    text.FormatV(ARESSTR(id), args);
    return text;
}

// The text without its leading asterisks, as a box shows a failure line.
LPCSTR WithoutAsterisks(const STR& text)
{
    LPCSTR start = text;
    while (*start == '*')
        ++start;
    return start;
}

bool HasVariableInPath(const CMPREC& record)
{
    for (const CMPREC* r = &record; r; r = r->GetParent()) {
        if (r->IsVariable())
            return true;
    }
    return false;
}

// Whether the package file's extension makes it a package that mirrors its
// folders and writes its INI records whole.
bool IsMirrorPackage(const IWFILE& package)
{
    STR extension;
    FNAME(package.GetName()).GetExtension(extension);
    return extension.CompareNoCase(MIRROR_EXTENSION) == 0;
}

// Variable texts are resolved from the environment, where the package's
// variables were put when they were resolved.
bool ResolveFromEnvironment(const STR& variable, STR& resolved, void*)
{
    STR name(variable);
    name.ReplaceAll("%", "");
    char value[MAX_PATH * 2];
    const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    if (length == 0 || length >= sizeof value)
        return false;
    resolved = value;
    return true;
}

}  // namespace

bool FindDiskEntry(LPCSTR path, WIN32_FIND_DATAA& entry)
{
    const HANDLE search = ImpFindFirstFile(path, &entry);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    ImpFindClose(search);
    return true;
}

STR DiskPathOf(const CMPREC& record)
{
    return record.GetPath(true, true, false);
}

PATHMAPPERMAKER SetPathMapperMaker(PATHMAPPERMAKER maker)
{
    const PATHMAPPERMAKER previous = g_pathMapperMaker;
    g_pathMapperMaker = maker;
    return previous;
}

bool ReportInstallError(IWFILE& file, HWND owner, BASEYIELDER* yielder, UINT id, const STR& text)
{
    const bool cancelled = id == IDS_INSTALL_CANCELLED || (yielder && !yielder->Continue());
    if (cancelled) {
        LogMessage(IDS_INSTALL_CANCELLED, false);
        return false;
    }
    LogText(text, false);
    if (file.ClaimReport(REPORT_DEFAULT))
        GetInstallPrompts().Box(owner, WithoutAsterisks(text), nullptr, MB_OK | MB_ICONWARNING);
    return false;
}

int InstallPackage(IWFILE& package, HWND owner, DWORD walkFlags, BASEYIELDER* yielder, APPLYCTX& context)
{
    INSTALLRUN run(package, owner, walkFlags, yielder, context);
    return run.Run();
}

INSTALLRUN::INSTALLRUN(IWFILE& package, HWND owner, DWORD walkFlags, BASEYIELDER* yielder, APPLYCTX& context)
    : m_package(package), m_owner(owner), m_walkFlags(walkFlags), m_yielder(yielder), m_context(context),
      m_mapper(g_pathMapperMaker ? g_pathMapperMaker(package) : nullptr), m_replaceIni(IsMirrorPackage(package))
{
}

INSTALLRUN::~INSTALLRUN() = default;

// 1. The path mapper (made with the run). 2. The unapply files. 3. Every
// record's name and variable path. 4. A "QZF" package's mirror list. 5. What
// the package deletes. 6. The two passes over the categories. 7. What the
// mirror list still holds goes. 8. The path remapping. 9. Finishing the
// unapply files, which reverses a failed run.
int INSTALLRUN::Run()
{
    if (!m_context.OpenUnapplyFiles(m_owner, m_package, m_yielder))
        return m_context.FailureCode();
    const bool checked = CheckRecords();
    bool ok = checked;
    if (ok && m_replaceIni)
        BuildMirrorList();
    if (ok) {
        CollectUserVariables();
        ok = RemoveDeletedRegistry() && RemoveDeletedFiles();
    }
    for (int pass = 0; ok && pass < 2; ++pass) {
        for (int category = 0; ok && category < CATEGORY_COUNT; ++category)
            ok = InstallCategory(category, pass);
    }
    if (ok && m_replaceIni)
        ok = RemoveMirrored();
    if (ok && m_mapper)
        ok = m_mapper->Apply(m_owner, m_context.GetCommonUnapplyFile(), m_context.GetUserUnapplyFile());
    if (m_context.FinishUnapplyFiles(checked, ok))
        return APPLY_OK;
    while (!m_restartRenames.empty())
        TakeBackRestartRename();
    const int code = m_context.FailureCode();
    if (code == APPLY_INSTALL_ERROR && m_package.GetRedirectorError() != 0)
        return FileErrorToResultCode(m_package.GetRedirectorError());
    return code;
}

// Every record's own name must stay below its root, and every path with a
// variable must resolve; the first that does not fails the install before
// anything is changed. Paths are resolved only once a variable is met.
bool INSTALLRUN::CheckRecords()
{
    CMPRECITER walk(m_package.GetRecordTree(), WALK_EVERYTHING | m_walkFlags);
    bool resolving = false;
    while (walk.Next()) {
        const CMPREC& record = *walk.Current();
        if (record.GetParent() && !record.IsVariable() && !IsNameBelowRoot(record.GetName()))
            return Fail(IDS_INSTALL_NAME_OUTSIDE_ROOT, static_cast<LPCSTR>(record.GetDisplayPath(true)));
        if (!HasVariableInPath(record))
            continue;
        if (!resolving) {
            resolving = true;
            walk.Init(m_package.GetRecordTree(), INSTALLWALK_CHECK | m_walkFlags);
            continue;
        }
        if (walk.IsResolved())
            continue;
        const STR shown = record.GetDisplayPath(false);
        LogMessage(IDS_VARIABLE_NOT_DEFINED, false, static_cast<LPCSTR>(shown));
        if (m_package.ClaimReport(REPORT_DEFAULT))
            GetInstallPrompts().Box(m_owner, FORMATRESSTR(IDS_VARIABLE_NOT_DEFINED, static_cast<LPCSTR>(shown)),
                                    nullptr, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

void INSTALLRUN::CollectUserVariables()
{
    WKSTNRQ* requirements = m_package.GetRequirements();
    if (!requirements)
        return;
    for (unsigned i = 0; i < requirements->variables.size(); ++i) {
        const VARIABLE* variable = requirements->variables.GetAt(i);
        if (variable && variable->remembered == 0)
            m_userVariables.AddTextUnique(variable->name);
    }
}

bool INSTALLRUN::InstallCategory(int category, int pass)
{
    DWORD mask = INSTALLWALK_SHORTCUTS;
    if (pass == 0)
        mask = category == CATEGORY_REGISTRY ? INSTALLWALK_REGISTRY : INSTALLWALK_FILES;
    CMPRECITER walk(m_package.GetRecordTree(), mask | m_walkFlags);
    while (walk.Next()) {
        CMPREC& record = *walk.Current();
        // Records of the other categories are passed over without a word.
        if (GetRootCategory(record.GetRootType()) != category)
            continue;
        const STR path = DiskPathOf(record);
        UNAPPLYFILE* target = nullptr;
        bool skip = false;
        if (!PrepareRecord(record, path, target, skip))
            return false;
        if (skip)
            continue;
        bool done = true;
        if (pass == 1)
            done = InstallShortcut(record, path, *target);
        else if (category == CATEGORY_REGISTRY)
            done = InstallRegistryRoot(record, *target);
        else
            done = InstallFolderOrFile(record, path, *target);
        if (!done)
            return false;
        if (m_replaceIni && category != CATEGORY_REGISTRY)
            KeepMirrored(path);
        m_context.GetCounters().AddDone(record.size);
    }
    return true;
}

bool INSTALLRUN::PrepareRecord(const CMPREC& record, LPCSTR shownPath, UNAPPLYFILE*& target, bool& skip)
{
    m_context.GetCounters().SetCurrentRecord(record);
    if (m_yielder && !m_yielder->CheckContinue())
        return Cancelled();
    const bool userSpecific = IsUserSpecificRecord(record, m_userVariables);
    skip = !m_context.SelectUnapplyTarget(userSpecific, target);
    if (skip)
        LogLine(userSpecific ? IDS_INSTALL_USER_NOT_INSTALLED : IDS_INSTALL_MACHINE_NOT_INSTALLED, shownPath);
    return true;
}

bool INSTALLRUN::InstallRegistryRoot(const CMPREC& record, UNAPPLYFILE& target)
{
    const int rootType = record.GetRootType();
    REGHIERKEY* tree = m_package.GetRegistryTreeOfRecord(m_owner, record, m_yielder);
    if (!tree)
        return Fail(IDS_INSTALL_CORRUPT, static_cast<LPCSTR>(m_package.GetName()));
    REGAPPLYRUN run;
    run.owner = m_owner;
    run.rootBit = RootTypeToRegistryBit(rootType);
    run.resolver = this;
    run.log = this;
    run.errors = this;
    run.mapper = m_mapper.get();
    run.rollback = &target;
    run.yielder = m_yielder;
    const bool applied = tree->Apply(run);
    m_package.FreeRegistryTree(rootType, !record.IsDeleted());
    return applied || Cancelled();
}

bool INSTALLRUN::InstallFolderOrFile(CMPREC& record, LPCSTR diskPath, UNAPPLYFILE& target)
{
    const FNAME path(diskPath);
    if (!CreateFolders(record.IsFolder() ? path : path.GetFolder(), target))
        return false;
    // Only a folder this run made takes the record's attributes: the
    // uninstall removes it, and with it what was set.
    const DWORD attributes = record.attributes & ~FILE_ATTRIBUTE_DIRECTORY;
    if (record.IsFolder() && m_folderMade && attributes != 0 && attributes != FILE_ATTRIBUTE_NORMAL)
        ImpSetFileAttributes(path, attributes);
    if (record.HasAlternatePath() && m_mapper)
        m_mapper->AddPathPair(path, record.GetAlternatePath());
    // A record without its data (other than an empty file) has nothing to
    // write.
    if (record.IsFolder() || (!(record.flags & CMPREC_STORED) && record.size != 0))
        return true;

    // A folder this run made holds nothing but what the run wrote into it.
    WIN32_FIND_DATAA found{};
    const bool exists = !m_folderMade && FindDiskEntry(path, found)
        && !(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
    int mode = OVERWRITE_IF_MISSING;
    bool onlyWhenPresent = false;
    InstallMode(record, mode, onlyWhenPresent);
    std::unique_ptr<INIFILE> changes = ReadIniRecord(record, path);
    if (changes) {
        if (mode != OVERWRITE_IF_MISSING && mode != OVERWRITE_IF_SAME && mode != OVERWRITE_ALWAYS)
            mode = OVERWRITE_IF_DIFFERENT;
        else if (mode == OVERWRITE_IF_SAME)
            mode = OVERWRITE_IF_MISSING;
    }
    if (!IsFileToBeWritten(record, path, mode, exists, found, onlyWhenPresent)) {
        LogLine(IDS_INSTALL_UP_TO_DATE, static_cast<LPCSTR>(path));
        return true;
    }
    if (changes)
        return InstallIniRecord(record, path, exists, *changes, target);
    return InstallPlainFile(record, path, exists, target);
}

// A file that exists is kept in the unapply file (its data, as replaced)
// before it is written over; a new one is recorded as created once it is
// there. A failure leaves the disk as it was.
bool INSTALLRUN::InstallPlainFile(const CMPREC& record, LPCSTR path, bool exists, UNAPPLYFILE& target)
{
    IWFILE* undo = target.GetFamilyFile();
    if (exists && IsProtectedReadOnlyOnDisk(m_owner, path)) {
        LogLine(IDS_INSTALL_READ_ONLY_NOT_CHANGED, path);
        return true;
    }
    CMPREC* saved = nullptr;
    if (exists && undo && !undo->FindOrAddRollbackRecord(m_owner, path, RBMODE_CREATED, true, false, saved, m_yielder, true))
        return Fail(IDS_INSTALL_FILE_CREATE_FAILED, path);

    bool inUse = false;
    bool isProtected = false;
    bool denied = false;
    std::unique_ptr<IWSFILE> file = CreateFileReplacingInUse(m_owner, path, inUse, isProtected, denied, true, exists);
    if (!file) {
        PutBack(undo, saved, path);
        return Fail(denied ? IDS_INSTALL_NO_RIGHTS : IDS_INSTALL_FILE_CREATE_FAILED, path);
    }
    // A file in use on Windows 9x is written beside it and takes its place
    // at the next start; a failed run takes that back.
    const STR written = file->GetName();
    if (written.CompareNoCase(path) != 0)
        m_restartRenames.push_back({written, path});
    bool done = m_package.CopyRecordDataTo(m_owner, record, *file, m_yielder);
    if (done)
        done = saved ? RefreshRollbackRecord(undo, *saved, written)
                     : RecordRollbackEntry(m_owner, undo, nullptr, path, false, m_yielder);
    if (!done) {
        // A change without its undo is not kept. (The rename goes while its
        // file is there: its line names the file by its short name.)
        file->Close(m_owner, REPORT_SILENT);
        if (written.CompareNoCase(path) != 0)
            TakeBackRestartRename();
        else
            file->Delete(m_owner, REPORT_SILENT, true);
        PutBack(undo, saved, path);
        return Fail(IDS_INSTALL_FILE_CREATE_FAILED, path);
    }
    LogLine(inUse ? IDS_INSTALL_FILE_IN_USE : IDS_INSTALL_FILE_CREATED, path);
    return true;
}

// The last file written beside one in use: its rename at the next start
// goes, and so does the file.
void INSTALLRUN::TakeBackRestartRename()
{
    const RESTARTRENAME& rename = m_restartRenames.back();
    CancelRenameAtRestart(rename.written, rename.path);
    ImpDeleteFile(rename.written);
    m_restartRenames.pop_back();
}

// The copy kept before a write that failed goes back whatever the yielder
// says: a cancelled install must not lose it.
void INSTALLRUN::PutBack(IWFILE* undo, CMPREC* saved, LPCSTR path)
{
    if (saved)
        RestoreRollbackFile(m_owner, undo, *saved, nullptr, path);
}

// Makes the missing folders of folder from the top down, each recorded as
// created once it is there.
bool INSTALLRUN::CreateFolders(LPCSTR folder, UNAPPLYFILE& target)
{
    const FNAME path(folder);
    // Records of one folder come one after another: the folder found last
    // is not looked up again.
    if (path.CompareNoCase(m_folderFound) == 0)
        return true;
    if (path.IsEmpty() || FPATH(path).Exists(true)) {
        m_folderFound = path;
        m_folderMade = false;
        return true;
    }
    const FNAME parent = path.GetFolder();
    if (parent.CompareNoCase(path) != 0 && !CreateFolders(parent, target))
        return false;
    if (!ImpCreateDirectory(path, nullptr))
        return Fail(IDS_INSTALL_DIR_CREATE_FAILED, folder);
    if (!RecordRollbackEntry(m_owner, target.GetFamilyFile(), nullptr, path, false, m_yielder)) {
        ImpRemoveDirectory(path);
        return Fail(IDS_INSTALL_DIR_CREATE_FAILED, folder);
    }
    LogLine(IDS_INSTALL_DIR_CREATED, folder);
    m_folderFound = path;
    m_folderMade = true;
    return true;
}

void INSTALLRUN::InstallMode(const CMPREC& record, int& mode, bool& onlyWhenPresent) const
{
    const IWDEFAULTS& defaults = const_cast<IWFILE&>(m_package).GetDefaults();
    mode = record.installMode;
    onlyWhenPresent = (record.flags & CMPREC_COMPANION) != 0;
    if (mode == 0) {
        mode = defaults.installMode;
        onlyWhenPresent = defaults.installFlag;
    }
    if (mode < OVERWRITE_IF_DIFFERENT || mode > OVERWRITE_ALWAYS)
        mode = OVERWRITE_IF_MISSING;
}

// The writer gives every record it copies into the deletion set mode 5, as
// it does the folders it makes along a path: a folder of mode 5 stays, a
// file of mode 5 takes the package's default.
int INSTALLRUN::RemoveMode(const CMPREC& record) const
{
    const IWDEFAULTS& defaults = const_cast<IWFILE&>(m_package).GetDefaults();
    int mode = record.installMode;
    if (mode == 0 || (mode == INSTALLMODE_ALONG_PATH && !record.IsFolder()))
        mode = record.IsFolder() ? defaults.folderRemoveMode : defaults.fileRemoveMode;
    if (mode < OVERWRITE_IF_DIFFERENT || mode > OVERWRITE_ALWAYS)
        mode = OVERWRITE_IF_MISSING;
    return mode;
}

bool INSTALLRUN::Cancelled()
{
    if (m_yielder && !m_yielder->Continue())
        LogMessage(IDS_INSTALL_CANCELLED, false);
    return false;
}

void INSTALLRUN::Log(UINT id, const STR& text)
{
    (void)id;
    LogText(text, false);
}

void INSTALLRUN::ReportInstallError(UINT id, const STR& text)
{
    ::ReportInstallError(m_package, m_owner, m_yielder, id, text);
}

bool INSTALLRUN::ResolveName(STR& name)
{
    STR failed;
    return ResolveVariableMarkers(name, ResolveFromEnvironment, nullptr, failed);
}

void INSTALLRUN::LogLine(UINT id, ...)
{
    va_list args;
    va_start(args, id);
    LogMessageV(id, false, args);
    va_end(args);
}

bool INSTALLRUN::Fail(UINT id, ...)
{
    va_list args;
    va_start(args, id);
    const STR text = FormatText(id, args);
    va_end(args);
    ReportInstallError(id, text);
    return false;
}
