// APPLYCTX: the context through which one command applies (installs) a
// package, unapplies (uninstalls) it or carries out the pending installs of
// the current user. It decides for whom a package is installed and whether
// it is installed already, keeps the two unapply files of a run, the
// progress counters and the restart request, and writes the per-user
// install records when the run ends. It runs on the caller's thread; every
// message goes through the install prompts, owned by the owner window.
#ifndef INSTALL_APPLYCTX_H
#define INSTALL_APPLYCTX_H

#include "foundation/str.h"
#include "foundation/strarray.h"
#include "foundation/uuidval.h"
#include "install/applydecision.h"
#include "install/rebootrequest.h"
#include "install/unapplyfile.h"
#include "packagefiles/cmpdesc.h"

#include <windows.h>

#include <memory>

class BASEYIELDER;
class IWFILE;

// User scopes.
enum : int { USERSCOPE_NAMED = 0, USERSCOPE_CURRENT = 1, USERSCOPE_ALL = 2 };

// Prompt modes of the before, during and after messages.
enum : int { PROMPT_AS_PACKAGE = 0, PROMPT_SHOW = 1, PROMPT_HIDE = 2 };

// Carries out the pending entries of the current user (the "ApplyPending"
// command): APPLY_OK, or APPLY_INSTALL_ERROR when any of them failed (it
// stays queued for the next logon).
int InstallPendingFiles(HWND owner);

class APPLYCTX {
public:
    // Rollback mode ROLLBACK_SETTING, show errors and pending first on,
    // everything else off; yielder (may be null) stays the caller's.
    APPLYCTX(HWND owner, LPCSTR packagePath, BASEYIELDER* yielder);
    APPLYCTX(const APPLYCTX&) = delete;
    APPLYCTX& operator=(const APPLYCTX&) = delete;
    // Closes the unapply files of a run that did not finish (not kept).
    ~APPLYCTX();

    // ---- Settings the command layer maps its options onto ----
    // A command makes its context with its options, before it runs with an
    // owner and a yielder (the yielder stays the caller's).
    void SetOwner(HWND owner) { m_owner = owner; }
    void SetYielder(BASEYIELDER* yielder) { m_yielder = yielder; }
    void SetPackagePath(LPCSTR path) { m_packagePath = path; }
    // The explicit path of the common unapply file.
    void SetUnapplyFilePath(LPCSTR path) { m_unapplyFilePath = path; }
    // "Schedule": the local time, and schedule mode SCHEDULE_AT_TIME.
    void SetSchedule(const FILETIME& localTime);
    void SetScheduleMode(int mode) { m_scheduleMode = mode; }
    void SetInfoScope(int scope) { m_infoScope = scope; }
    void SetUserScope(int scope) { m_userScope = scope; }
    void SetRollbackMode(int mode) { m_rollbackMode = mode; }
    void SetPromptModes(int before, int during, int after);
    // The user the run is for; empty: the current Windows user.
    void SetUserIdentification(LPCSTR user) { m_user = user; }
    void SetShowErrors(bool on) { m_showErrors = on; }
    void SetPlaySound(bool on) { m_playSound = on; }
    void SetAllUserSpecific(bool on) { m_allUserSpecific = on; }
    void SetPendingFirst(bool on) { m_pendingFirst = on; }
    void SetUnapplyAll(bool on) { m_unapplyAll = on; }
    // Nobody is at the computer: no prompts at all.
    void SetQuiet(bool on) { m_quiet = on; }
    // Used by pending installs: the package path and id that replace those
    // of the command (null: none).
    void SetPackagePathOverride(LPCSTR path);
    void SetPackageIdOverride(const UUIDVAL* id);
    // Counters and restart request of a caller that outlives the context
    // (null: the context's own); with a request of the caller's the run
    // never restarts the computer itself.
    void SetCountersOverride(CMPCNT* counters) { m_countersOverride = counters; }
    void SetRebootRequestOverride(REBOOTREQUEST* request) { m_rebootOverride = request; }

    // ---- What the run reads ----
    HWND GetOwner() const { return m_owner; }
    BASEYIELDER* GetYielder() const { return m_yielder; }
    const STR& GetPackagePath() const;
    const UUIDVAL& GetPackageId() const;
    const STR& GetUnapplyFilePath() const { return m_unapplyFilePath; }
    const STR& GetUserIdentification() const { return m_user; }
    int GetUserScope() const { return m_userScope; }
    int GetInfoScope() const { return m_infoScope; }
    int GetScheduleMode() const { return m_scheduleMode; }
    int GetRollbackMode() const { return m_rollbackMode; }
    bool GetShowErrors() const { return m_showErrors; }
    bool GetUnapplyAll() const { return m_unapplyAll; }
    bool IsQuiet() const { return m_quiet; }
    // Whether the run showed the package's after-message.
    bool WasAfterMessageShown() const { return m_afterShown; }
    bool IsCommonWanted() const { return m_infoScope == INFO_ALL || m_infoScope == INFO_COMMON; }
    bool IsUserWanted() const { return m_infoScope == INFO_ALL || m_infoScope == INFO_USER; }
    CMPCNT& GetCounters() { return m_countersOverride ? *m_countersOverride : m_counters; }
    REBOOTREQUEST& GetRebootRequest() { return m_rebootOverride ? *m_rebootOverride : m_rebootRequest; }

    // ---- Entry operations ----
    // Installs the package for the scopes still to be served. True when the
    // result code (stored in code when given) is APPLY_OK.
    bool Apply(int* code);
    // Uninstalls the package (a qualified package path, else an id text).
    bool Unapply(int* code);

    // ---- The install engine's side ----
    // Prepares the run's two unapply files: the common one when machine-wide
    // records are wanted, the user one when user-specific records are.
    // False, nothing left open, when either cannot be prepared.
    bool OpenUnapplyFiles(HWND owner, IWFILE& package, BASEYIELDER* yielder);
    // Finishes both files (the common one first; the user one with its
    // result) and, when that worked and commit is set, writes the per-user
    // records of the run. A failed run is reversed from the files. Returns
    // the run's success.
    bool FinishUnapplyFiles(bool commit, bool success);
    // Whether a record of that kind is installed in this run; target gets
    // the unapply file that records it (may be a file without a family
    // file when the run keeps none).
    bool SelectUnapplyTarget(bool userSpecific, UNAPPLYFILE*& target) const;
    UNAPPLYFILE* GetCommonUnapplyFile() const { return m_commonFile.get(); }
    UNAPPLYFILE* GetUserUnapplyFile() const { return m_userFile.get(); }
    // APPLY_CANCELLED when the yielder says the run was cancelled, else
    // APPLY_INSTALL_ERROR.
    int FailureCode() const { return ::FailureCode(m_yielder); }

private:
    void RunPendingFirst();
    RECORDEDPACKAGE RecordedPackage(const IWFILE& package) const;
    int RunApply();
    int RunUnapply();
    int TestAppliedForScope(unsigned& scope, LPCSTR keyName, bool stopWhenNothingLeft);
    int InstallOpened(IWFILE& package, unsigned scope);
    int InstallWithPrompts(IWFILE& package);
    bool QueueUserPartForOthers(IWFILE& package);
    bool FindOrWriteUserPart(IWFILE& package, LPCSTR folder, STR& partPath);
    // Restarts the computer when the run's own request asks for it; a
    // restart that cannot be started turns code 0 into APPLY_INSTALL_ERROR,
    // since the changes that wait for it are not made.
    int RestartIfAsked(int code);
    void CloseUnapplyFiles();

    HWND m_owner;
    BASEYIELDER* m_yielder;
    std::unique_ptr<UNAPPLYFILE> m_commonFile;
    std::unique_ptr<UNAPPLYFILE> m_userFile;
    std::unique_ptr<UNAPPLYREVERSAL> m_reversal;
    FILETIME m_schedule{};
    int m_beforePrompt = PROMPT_AS_PACKAGE;
    int m_duringPrompt = PROMPT_AS_PACKAGE;
    int m_afterPrompt = PROMPT_AS_PACKAGE;
    int m_userScope = USERSCOPE_NAMED;
    int m_infoScope = INFO_ALL;
    int m_scheduleMode = SCHEDULE_ALWAYS;
    UUIDVAL m_packageId;
    std::unique_ptr<UUIDVAL> m_packageIdOverride;
    int m_rollbackMode = ROLLBACK_SETTING;
    STR m_packagePath;
    STR m_unapplyFilePath;
    STR m_user;
    std::unique_ptr<STR> m_packagePathOverride;
    CMPCNT m_counters;
    CMPCNT* m_countersOverride = nullptr;
    REBOOTREQUEST m_rebootRequest;
    REBOOTREQUEST* m_rebootOverride = nullptr;
    STRARRAY m_otherUsers;
    bool m_otherUsersListed = false;
    APPLYTIMES m_times;
    bool m_packageTimeLooked = false;
    bool m_showErrors = true;
    bool m_playSound = false;
    bool m_allUserSpecific = false;
    bool m_pendingFirst = true;
    bool m_unapplyAll = false;
    bool m_quiet = false;
    bool m_afterShown = false;
};

#endif
