#include "install/applyctx.h"

#include "foundation/eventsound.h"
#include "foundation/ftime.h"
#include "foundation/fname.h"
#include "foundation/impwrappers.h"
#include "foundation/knownfolders.h"
#include "install/installengine.h"
#include "install/pendingfiles.h"
#include "install/overwrite.h"
#include "install/shtct.h"
#include "install/userpromptyield.h"
#include "install/unapplychoice.h"
#include "install/uninstall.h"
#include "install/userrecords.h"
#include "install/varhistory.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/regapply.h"
#include "packagefiles/wkstnrq.h"

#include <vector>

namespace {

// Whether the computer has a folder of user profiles; looked up once.
bool ProfilesFolderExists()
{
    static const bool exists = FPATH(PROFILESDIR()).Exists(true);
    return exists;
}

bool IsSet(const FILETIME& time)
{
    return time.dwLowDateTime != 0 || time.dwHighDateTime != 0;
}

FILETIME NowUtc()
{
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    return now;
}

// The package file's last write (UTC); unset when it is not found.
FILETIME PackageFileTime(LPCSTR path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path, GetFileExInfoStandard, &data))
        return FILETIME{};
    return data.ftLastWriteTime;
}

// A registry key of HKEY_LOCAL_MACHINE with everything below it as it was,
// to be put back when a run's records could be written only in part.
class KEYSNAPSHOT {
public:
    explicit KEYSNAPSHOT(const STR& path) : m_path(path)
    {
        HKEY key = nullptr;
        m_existed = ImpRegOpenKeyEx(HKEY_LOCAL_MACHINE, m_path, 0, KEY_READ, &key) == ERROR_SUCCESS;
        if (!m_existed)
            return;
        char name[MAX_NAME];
        for (DWORD i = 0;; ++i) {
            DWORD nameLength = sizeof name;
            DWORD type = 0;
            DWORD size = 0;
            if (ImpRegEnumValue(key, i, name, &nameLength, nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
                break;
            VALUE value{name, type, std::vector<BYTE>(size)};
            ImpRegQueryValueEx(key, name, nullptr, &type, value.data.data(), &size);
            value.data.resize(size);
            m_values.push_back(std::move(value));
        }
        for (DWORD i = 0;; ++i) {
            DWORD nameLength = sizeof name;
            if (ImpRegEnumKeyEx(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
                break;
            m_subKeys.emplace_back(m_path + "\\" + name);
        }
        ImpRegCloseKey(key);
    }

    void Restore() const
    {
        DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, m_path);
        if (m_existed)
            Write();
    }

private:
    struct VALUE {
        STR name;
        DWORD type;
        std::vector<BYTE> data;
    };
    static const DWORD MAX_NAME = 4096;

    void Write() const
    {
        HKEY key = nullptr;
        if (ImpRegCreateKeyEx(HKEY_LOCAL_MACHINE, m_path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr)
            != ERROR_SUCCESS)
            return;
        for (const VALUE& value : m_values)
            ImpRegSetValueEx(key, value.name, 0, value.type, value.data.data(), DWORD(value.data.size()));
        ImpRegCloseKey(key);
        for (const KEYSNAPSHOT& sub : m_subKeys)
            sub.Write();
    }

    STR m_path;
    bool m_existed = false;
    std::vector<VALUE> m_values;
    std::vector<KEYSNAPSHOT> m_subKeys;
};

// A drive path ("C:\\...") or a network path ("\\\\server\\..."); anything
// else names a package by its id.
bool IsQualifiedPath(const STR& path)
{
    const bool drive = path.GetLength() >= 3 && path[1] == ':' && (path[2] == '\\' || path[2] == '/');
    const bool network = path.GetLength() >= 2 && path[0] == '\\' && path[1] == '\\';
    return drive || network;
}

// The part of a user key path below HKEY_LOCAL_MACHINE.
STR BelowMachineRoot(const STR& path)
{
    const int separator = path.Find('\\');
    return separator < 0 ? STR() : path.Mid(separator + 1);
}

// Carries out a pending entry in a context of its own: the user part only,
// every record user-specific, for the current user, without messages and
// without running pending entries again.
class PENDINGCONTEXTRUNNER : public PENDINGRUNNER {
public:
    bool ApplyUserPart(HWND owner, LPCSTR path, LPCSTR packageId, LPCSTR packagePath, BASEYIELDER* yielder) override
    {
        APPLYCTX context(owner, path, yielder);
        Prepare(context);
        UUIDVAL id;
        id.FromString(packageId);
        if (id.IsSet())
            context.SetPackageIdOverride(&id);
        if (packagePath && *packagePath)
            context.SetPackagePathOverride(packagePath);
        return context.Apply(nullptr);
    }
    bool Unapply(HWND owner, LPCSTR path, BASEYIELDER* yielder) override
    {
        APPLYCTX context(owner, path, yielder);
        Prepare(context);
        return context.Unapply(nullptr);
    }

private:
    static void Prepare(APPLYCTX& context)
    {
        context.SetPendingFirst(false);
        context.SetShowErrors(false);
        context.SetAllUserSpecific(true);
        context.SetInfoScope(INFO_USER);
        context.SetUserScope(USERSCOPE_CURRENT);
    }
};

// Places the pending-files program before another user's unapply is
// queued.
class PENDINGPROGRAMPLACER : public PENDINGPROGRAM {
public:
    explicit PENDINGPROGRAMPLACER(HWND owner) : m_owner(owner) {}
    bool Install() override
    {
        STR program;
        STR folder;
        return InstallPendingProgram(m_owner, program, folder);
    }

private:
    HWND m_owner;
};

}  // namespace

int InstallPendingFiles(HWND owner)
{
    PENDINGCONTEXTRUNNER runner;
    return ProcessPendingFiles(owner, "", nullptr, runner) ? APPLY_OK : APPLY_INSTALL_ERROR;
}

APPLYCTX::APPLYCTX(HWND owner, LPCSTR packagePath, BASEYIELDER* yielder)
    : m_owner(owner), m_yielder(yielder), m_reversal(new UNAPPLYREVERSER), m_packagePath(packagePath ? packagePath : "")
{
}

APPLYCTX::~APPLYCTX()
{
    CloseUnapplyFiles();
}

void APPLYCTX::SetSchedule(const FILETIME& localTime)
{
    m_schedule = localTime;
    m_scheduleMode = SCHEDULE_AT_TIME;
}

void APPLYCTX::SetPromptModes(int before, int during, int after)
{
    m_beforePrompt = before;
    m_duringPrompt = during;
    m_afterPrompt = after;
}

void APPLYCTX::SetPackagePathOverride(LPCSTR path)
{
    m_packagePathOverride.reset(path ? new STR(path) : nullptr);
}

void APPLYCTX::SetPackageIdOverride(const UUIDVAL* id)
{
    m_packageIdOverride.reset(id ? new UUIDVAL(*id) : nullptr);
}

const STR& APPLYCTX::GetPackagePath() const
{
    return m_packagePathOverride ? *m_packagePathOverride : m_packagePath;
}

const UUIDVAL& APPLYCTX::GetPackageId() const
{
    return m_packageIdOverride ? *m_packageIdOverride : m_packageId;
}

bool APPLYCTX::Apply(int* code)
{
    const int result = RunApply();
    if (code)
        *code = result;
    return result == APPLY_OK;
}

bool APPLYCTX::Unapply(int* code)
{
    const int result = RunUnapply();
    if (code)
        *code = result;
    return result == APPLY_OK;
}

// The package is named by its path (its id read from the file when it is
// still there) or by its id; the uninstall-list entry of an id goes with
// the last unapply record of the package.
int APPLYCTX::RunUnapply()
{
    UseShortcutRecords();
    ConsolidateRecords();
    RunPendingFirst();
    const STR& path = GetPackagePath();
    const bool byId = !IsQualifiedPath(path);
    STR idText = byId ? path : STR();
    if (!byId) {
        int opened = 0;
        std::unique_ptr<IWFILE> package(
            OpenIWFile(m_owner, path, IWMODE_READ, REPORT_SILENT, opened, m_yielder, false, IWKIND_PACKAGE));
        if (package)
            idText = RecordedPackageOf(*package).id;
    }
    UNAPPLYREQUEST request;
    request.owner = m_owner;
    request.packagePath = path;
    request.user = m_user;
    request.infoScope = m_infoScope;
    request.currentUserOnly = m_userScope == USERSCOPE_CURRENT;
    request.showErrors = m_showErrors;
    request.all = m_unapplyAll;
    request.quiet = m_quiet;
    request.reboot = &GetRebootRequest();
    request.counters = &GetCounters();
    request.yielder = m_yielder;
    PENDINGPROGRAMPLACER pendingProgram(m_owner);
    request.pendingProgram = &pendingProgram;
    std::vector<UNAPPLYENTRY> chosen;
    bool nothingLeft = false;
    int code = ChooseUnapplyFiles(request, byId, idText, chosen, nothingLeft);
    if (code != APPLY_OK)
        return code;
    {
        std::unique_ptr<EVENTSOUND> sound(m_playSound ? new EVENTSOUND(SOUND_UNAPPLY, false, true, false) : nullptr);
        code = UnapplyEntries(request, chosen, nothingLeft);
    }
    // Another user's queued unapply keeps its record until it is carried out.
    if (code == APPLY_OK && byId && !HasUnapplyRecords(idText))
        RemoveUninstallEntry(idText);
    return RestartIfAsked(code);
}

// The scopes still to be served are tested by the package path before the
// package is opened, and again (by path and by id) once its requirements
// say whether the user part goes to every user. The file opened is the
// command's; a pending install's replacements name the package it stands
// for.
int APPLYCTX::RunApply()
{
    UseShortcutRecords();
    const bool profiles = ProfilesFolderExists();
    ConsolidateRecords();
    RunPendingFirst();
    unsigned scope = 0;
    if (IsCommonWanted())
        scope |= SCOPE_COMMON;
    if (IsUserWanted()) {
        scope |= SCOPE_THIS_USER;
        if (m_userScope == USERSCOPE_ALL && profiles)
            scope |= SCOPE_OTHER_USERS;
    }
    int code = TestAppliedForScope(scope, GetPackagePath(), m_userScope != USERSCOPE_NAMED);
    if (code != APPLY_OK)
        return code;

    int opened = 0;
    std::unique_ptr<IWFILE> package(OpenIWFile(m_owner, m_packagePath, IWMODE_READ, ReportShownIf(m_showErrors),
                                               opened, m_yielder, false, IWKIND_PACKAGE));
    if (!package)
        return opened != APPLY_OK ? opened : APPLY_INSTALL_ERROR;
    m_packageId = package->GetFileId();
    const WKSTNRQ* requirements = package->GetRequirements();
    if (m_userScope == USERSCOPE_NAMED && profiles && IsUserWanted() && requirements && requirements->allUsers)
        scope |= SCOPE_OTHER_USERS;
    code = TestAppliedForScope(scope, GetPackagePath(), true);
    const RECORDEDPACKAGE recorded = RecordedPackage(*package);
    if (code == APPLY_OK && !recorded.id.IsEmpty())
        code = TestAppliedForScope(scope, recorded.id, true);
    if (code != APPLY_OK)
        return code;
    return InstallOpened(*package, scope);
}

// The package as the records name it: the replacements of a pending
// install when they are set, else the file's path and id.
RECORDEDPACKAGE APPLYCTX::RecordedPackage(const IWFILE& package) const
{
    RECORDEDPACKAGE recorded = RecordedPackageOf(package);
    if (m_packagePathOverride)
        recorded.path = *m_packagePathOverride;
    if (m_packageIdOverride) {
        recorded.id.Empty();
        if (m_packageIdOverride->IsSet())
            m_packageIdOverride->ToText(recorded.id);
    }
    return recorded;
}

// The user's pending entries go first; one that fails stays queued for the
// next time (logged), it does not hold up this run.
void APPLYCTX::RunPendingFirst()
{
    if (!m_pendingFirst)
        return;
    PENDINGCONTEXTRUNNER runner;
    ProcessPendingFiles(m_owner, m_user, m_yielder, runner);
}

int APPLYCTX::TestAppliedForScope(unsigned& scope, LPCSTR keyName, bool stopWhenNothingLeft)
{
    if ((scope & SCOPE_OTHER_USERS) && !m_otherUsersListed) {
        ListUserKeys(m_otherUsers, USERKEYS_ADD_PENDING, m_user);
        m_otherUsersListed = true;
    }
    if (m_scheduleMode == SCHEDULE_UPDATE && !m_packageTimeLooked) {
        m_times.package = PackageFileTime(GetPackagePath());
        m_packageTimeLooked = true;
    }
    if (m_scheduleMode == SCHEDULE_AT_TIME && IsSet(m_schedule))
        RecordTimeToUtc(m_schedule, m_times.schedule);
    m_times.now = NowUtc();
    return TestApplied(scope, m_scheduleMode, keyName, m_user, m_otherUsers, m_times, stopWhenNothingLeft);
}

// The parts left by the scope bits are installed, after the package's
// requirements are checked (its before-message shown, its variables
// resolved); the variables' values are remembered after a successful run.
// Other users still to be served get the user part queued, also when
// nothing is left to install here.
int APPLYCTX::InstallOpened(IWFILE& package, unsigned scope)
{
    const bool forOthers = (scope & SCOPE_OTHER_USERS) != 0 && !m_otherUsers.empty();
    m_infoScope = InfoScopeFromBits(scope);
    if (m_infoScope == INFO_NOTHING && !forOthers)
        return APPLY_ALREADY_DONE;
    const RECORDEDPACKAGE recorded = RecordedPackage(package);
    const STR keyName = recorded.id.IsEmpty() ? recorded.path : recorded.id;
    VARHISTORY history(GetVariablesKeyPath(), keyName, !IsCommonWanted(), m_quiet);
    WKSTNRQ* requirements = package.GetRequirements();
    if (requirements) {
        const int code = requirements->Check(m_owner, &package, &history, m_beforePrompt, m_showErrors);
        if (code != APPLY_OK)
            return code;
    }
    if (m_infoScope != INFO_NOTHING) {
        const int code = InstallWithPrompts(package);
        if (code != APPLY_OK)
            return code;
    }
    history.Save();
    if (forOthers && !QueueUserPartForOthers(package))
        return FailureCode();
    if (requirements)
        requirements->ShowAfterMessage(m_owner, &package, m_afterPrompt, m_showErrors, &m_afterShown);
    if (IsCommonWanted() && requirements)
        GetRebootRequest().Merge(*requirements, m_quiet);
    return RestartIfAsked(APPLY_OK);
}

int APPLYCTX::RestartIfAsked(int code)
{
    if (m_rebootOverride || m_rebootRequest.Reboot(m_owner) != REBOOT_FAILED)
        return code;
    return code == APPLY_OK ? APPLY_INSTALL_ERROR : code;
}

// The install runs under the package's during-message, whose Cancel
// cancels it: its yielder stands in for the caller's until the install
// ends.
int APPLYCTX::InstallWithPrompts(IWFILE& package)
{
    int code = APPLY_OK;
    USERPROMPTYIELD prompt(m_owner, &package, m_yielder, m_duringPrompt, m_showErrors, &code);
    if (code != APPLY_OK)
        return code;
    BASEYIELDER* const caller = m_yielder;
    m_yielder = &prompt;
    {
        std::unique_ptr<EVENTSOUND> sound(m_playSound ? new EVENTSOUND(SOUND_APPLY, false, true, true) : nullptr);
        code = InstallPackage(package, m_owner, 0, m_yielder, *this);
    }
    m_yielder = caller;
    return code;
}

// The other users get the user part at their next logon: the pending-files
// program is placed, the part written once beside it, and an apply of it
// queued for each of them.
bool APPLYCTX::QueueUserPartForOthers(IWFILE& package)
{
    STR program;
    STR folder;
    STR partPath;
    if (!InstallPendingProgram(m_owner, program, folder) || !FindOrWriteUserPart(package, folder, partPath))
        return false;
    for (unsigned i = 0; i < m_otherUsers.size(); ++i) {
        if (!AddPendingEntry(m_otherUsers.GetText(static_cast<int>(i)), partPath, true))
            return false;
    }
    return true;
}

// The package's user part is found again by its "User-Specific Files"
// record while its file is there; else it is written into folder and
// recorded.
bool APPLYCTX::FindOrWriteUserPart(IWFILE& package, LPCSTR folder, STR& partPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    FILETIME written{};
    if (!GetFileAttributesExA(m_packagePath, GetFileExInfoStandard, &data)
        || !UtcToLocalFileTime(data.ftLastWriteTime, written))
        return false;
    const STIME time(written);
    const RECORDEDPACKAGE recorded = RecordedPackage(package);
    partPath = FindUserSpecificUnapply(time, data.nFileSizeLow, recorded.id, recorded.path);
    if (!partPath.IsEmpty() && FNAME(partPath).Exists(true))
        return true;
    UNAPPLYFILE::NameUnapplyFile(partPath, m_packagePath, folder, nullptr);
    return !partPath.IsEmpty()
        && package.RebuildFromFiles(m_owner, nullptr, partPath, true, &GetCounters(), m_yielder)
        && RecordUserSpecificUnapply(partPath, time, data.nFileSizeLow, recorded.id, recorded.path);
}

bool APPLYCTX::OpenUnapplyFiles(HWND owner, IWFILE& package, BASEYIELDER* yielder)
{
    CloseUnapplyFiles();
    m_commonFile.reset(new UNAPPLYFILE(owner, IsCommonWanted(), m_unapplyFilePath, package, false, m_rollbackMode,
                                       nullptr, yielder, m_reversal.get()));
    m_userFile.reset(new UNAPPLYFILE(owner, IsUserWanted(), nullptr, package, true, m_rollbackMode, m_user, yielder,
                                     m_reversal.get()));
    if (m_commonFile->IsOk() && m_userFile->IsOk()) {
        const RECORDEDPACKAGE recorded = RecordedPackage(package);
        m_commonFile->SetRecordedPackage(recorded);
        m_userFile->SetRecordedPackage(recorded);
        return true;
    }
    // Nothing was installed: whatever file was made goes again.
    m_commonFile->Finish(false, false);
    m_userFile->Finish(false, false);
    CloseUnapplyFiles();
    return false;
}

// Both files stay, or the whole run is reversed from both.
bool APPLYCTX::FinishUnapplyFiles(bool commit, bool success)
{
    if (!m_commonFile || !m_userFile)
        return false;
    const bool committed = success && m_commonFile->Commit() && m_userFile->Commit();
    if (!committed) {
        m_userFile->Finish(true, false);
        m_commonFile->Finish(true, false);
        CloseUnapplyFiles();
        return false;
    }
    // Records written in part would say the run went in: the records as
    // they were come back, and the run is reversed.
    const KEYSNAPSHOT records(BelowMachineRoot(GetUsersKeyPath()));
    bool recorded = true;
    if (commit && IsCommonWanted())
        recorded = m_commonFile->Record();
    if (recorded && commit && IsUserWanted())
        recorded = m_userFile->Record();
    if (!recorded) {
        records.Restore();
        m_userFile->Finish(true, false);
        m_commonFile->Finish(true, false);
        CloseUnapplyFiles();
        return false;
    }
    bool result = m_commonFile->Finish(true, true);
    result = m_userFile->Finish(true, result) && result;
    CloseUnapplyFiles();
    return result;
}

bool APPLYCTX::SelectUnapplyTarget(bool userSpecific, UNAPPLYFILE*& target) const
{
    bool toUserFile = false;
    const bool installed = ::SelectUnapplyTarget(m_infoScope, m_allUserSpecific, userSpecific, toUserFile);
    target = toUserFile ? m_userFile.get() : m_commonFile.get();
    return installed && target;
}

void APPLYCTX::CloseUnapplyFiles()
{
    m_commonFile.reset();
    m_userFile.reset();
}
