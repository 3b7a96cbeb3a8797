#include "foundation/impersonation.h"

#include "foundation/impcalls.h"

#include <cstdint>
#include <cstdlib>

namespace {

// Shared by every thread and unguarded: while a token is held, registry calls
// on HKEY_CURRENT_USER come from one thread at a time.
struct PROCESSSTATE {
    HANDLE token = INVALID_HANDLE_VALUE;
    STR hiveName;
    bool hiveSearched = false;
    HKEY mappedCurrentUser = nullptr;
};

PROCESSSTATE& Process()
{
    static PROCESSSTATE state;
    return state;
}

void DropProcessToken()
{
    SetProcessToken(INVALID_HANDLE_VALUE);
}

SERVICEBRIDGECLOSER g_closeServiceBridge = &DropProcessToken;

int CompareHandles(void* const& element, void* const& key)
{
    uintptr_t a = reinterpret_cast<uintptr_t>(element);
    uintptr_t b = reinterpret_cast<uintptr_t>(key);
    return a < b ? -1 : (a > b ? 1 : 0);
}

void SeedRandomOnce()
{
    static bool seeded = false;
    if (seeded)
        return;
    SYSTEMTIME now;
    GetLocalTime(&now);
    srand(now.wMilliseconds + 1000u * now.wSecond);
    seeded = true;
}

// The sub-key of HKEY_USERS under which marker shows, "" when none.
STR FindHiveHolding(const STR& marker)
{
    const IMPCALLS& calls = GetImpCalls();
    char name[4096];
    for (DWORD index = 0; calls.RegEnumKeyA(HKEY_USERS, index, name, sizeof name) == ERROR_SUCCESS;
         ++index) {
        STR probe(name);
        probe += '\\';
        probe += marker;
        HKEY key;
        if (calls.RegOpenKeyA(HKEY_USERS, probe, &key) == ERROR_SUCCESS) {
            calls.RegCloseKey(key);
            return STR(name);
        }
    }
    return STR();
}

// Marker names are drawn at random; one that exists already belongs to
// someone else and is left alone, so a few others are tried before giving up.
const int MARKERATTEMPTS = 8;

// Creates a new marker key under the process's own HKEY_CURRENT_USER (the
// interactive user's hive whatever the thread impersonates), looks for the
// HKEY_USERS sub-key that shows it, and deletes it again.
STR SearchUserHive()
{
    const IMPCALLS& calls = GetImpCalls();
    SeedRandomOnce();
    for (int attempt = 0; attempt < MARKERATTEMPTS; ++attempt) {
        STR marker(5000 + rand() % 5000);
        HKEY key;
        DWORD disposition = 0;
        if (calls.RegCreateKeyExA(HKEY_CURRENT_USER, marker, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                  KEY_READ, nullptr, &key, &disposition) != ERROR_SUCCESS)
            return STR();
        if (disposition != REG_CREATED_NEW_KEY) {
            calls.RegCloseKey(key);
            continue;
        }
        STR hive = FindHiveHolding(marker);
        calls.RegCloseKey(key);
        calls.RegDeleteKeyA(HKEY_CURRENT_USER, marker);
        return hive;
    }
    return STR();
}

// The user's hive opened under HKEY_USERS, null when it cannot be had.
HKEY OpenUserHive()
{
    const STR& hive = FindUserHiveName();
    if (hive.IsEmpty())
        return nullptr;
    HKEY key;
    if (GetImpCalls().RegOpenKeyExA(HKEY_USERS, hive, 0, KEY_READ | KEY_CREATE_SUB_KEY | KEY_SET_VALUE,
                                    &key) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

}  // namespace

HANDLE GetProcessToken()
{
    return Process().token;
}

bool HasProcessToken()
{
    return Process().token != INVALID_HANDLE_VALUE;
}

void SetProcessToken(HANDLE token)
{
    PROCESSSTATE& state = Process();
    ReleaseMappedCurrentUser();
    state.hiveName.Empty();
    state.hiveSearched = false;
    state.token = token;
}

SERVICEBRIDGECLOSER SetServiceBridgeCloser(SERVICEBRIDGECLOSER closer)
{
    SERVICEBRIDGECLOSER previous = g_closeServiceBridge;
    g_closeServiceBridge = closer ? closer : &DropProcessToken;
    return previous;
}

HANDLEARRAY::HANDLEARRAY() : SARRAY<void*>(&CompareHandles, 32) {}

void HANDLEARRAY::Insert(HANDLE handle)
{
    bool found = false;
    unsigned index = Find(handle, &found);
    if (!found)
        InsertAt(handle, index);
}

void HANDLEARRAY::Remove(HANDLE handle)
{
    int index = FindIndex(handle);
    if (index != -1)
        erase(begin() + index);
}

SRVCDRIVESTATUS::SRVCDRIVESTATUS() : m_driveLooked(), m_driveFixed() {}

// The thread's data live on the heap, found through a TLS slot, and are
// deleted by a member-less thread_local object when the thread ends. The
// i686 mingw compiler in use (GCC 12) calls thread_local destructors with a
// wrong `this`, so no thread_local object may own memory or use its members.
namespace {

DWORD ThreadDataSlot()
{
    static const DWORD slot = TlsAlloc();
    return slot;
}

struct THREADDATACLEANER {
    ~THREADDATACLEANER() { delete static_cast<NTSECPROCDATA*>(TlsGetValue(ThreadDataSlot())); }
};

}  // namespace

NTSECPROCDATA& NTSECPROCDATA::ThreadData()
{
    NTSECPROCDATA* data = static_cast<NTSECPROCDATA*>(TlsGetValue(ThreadDataSlot()));
    if (data)
        return *data;
    static thread_local THREADDATACLEANER cleaner;
    data = new NTSECPROCDATA;
    TlsSetValue(ThreadDataSlot(), data);
    return *data;
}

void NTSECPROCDATA::Impersonate()
{
    if (!HasProcessToken() || m_impersonating)
        return;
    if (GetImpCalls().ImpersonateLoggedOnUser(GetProcessToken())) {
        m_impersonating = true;
        return;
    }
    g_closeServiceBridge();
}

void NTSECPROCDATA::Revert()
{
    if (!m_impersonating)
        return;
    if (GetImpCalls().RevertToSelf()) {
        m_impersonating = false;
        return;
    }
    g_closeServiceBridge();
}

void NTSECPROCDATA::AddHandle(HANDLE handle)
{
    if (handle == INVALID_HANDLE_VALUE)
        return;
    if (m_impersonating)
        m_driveStatus.Insert(handle);
    if (m_uncToken && m_uncToken->m_impersonating)
        m_uncToken->m_handles.Insert(handle);
}

void NTSECPROCDATA::RemoveHandle(HANDLE handle)
{
    m_driveStatus.Remove(handle);
    if (m_uncToken)
        m_uncToken->m_handles.Remove(handle);
}

bool NTSECPROCDATA::IsFixedDrive(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 'a' + 'A');
    if (letter < 'C' || letter > 'Z')
        return false;
    int drive = letter - 'A';
    if (!m_driveStatus.m_driveLooked[drive]) {
        const char root[] = {letter, ':', '\\', '\0'};
        IMPERSONATIONGUARD guard;
        m_driveStatus.m_driveFixed[drive] = GetImpCalls().GetDriveTypeA(root) == DRIVE_FIXED;
        m_driveStatus.m_driveLooked[drive] = true;
    }
    return m_driveStatus.m_driveFixed[drive];
}

void NTSECPROCDATA::AttachUncToken(HANDLE token)
{
    m_uncToken.reset();
    if (token != INVALID_HANDLE_VALUE)
        m_uncToken.reset(new UNCTOKEN(token));
}

IMPERSONATIONGUARD::IMPERSONATIONGUARD() : m_data(NTSECPROCDATA::ThreadData())
{
    Begin(true);
}

IMPERSONATIONGUARD::IMPERSONATIONGUARD(bool want, bool uncWanted) : m_data(NTSECPROCDATA::ThreadData())
{
    Begin(want);
    BeginUnc(uncWanted);
}

IMPERSONATIONGUARD IMPERSONATIONGUARD::BeginForPath(LPCSTR path)
{
    NTSECPROCDATA& data = NTSECPROCDATA::ThreadData();
    bool want = HasProcessToken() && path && data.IsFixedDrive(path[0]);
    return IMPERSONATIONGUARD(want, path && path[0] == '\\');
}

IMPERSONATIONGUARD IMPERSONATIONGUARD::BeginForHandle(HANDLE handle)
{
    NTSECPROCDATA& data = NTSECPROCDATA::ThreadData();
    bool want = HasProcessToken() && data.HasHandle(handle);
    UNCTOKEN* unc = data.GetUncToken();
    return IMPERSONATIONGUARD(want, unc && unc->m_handles.Contains(handle));
}

void IMPERSONATIONGUARD::Begin(bool want)
{
    m_impersonatingBefore = m_data.m_impersonating;
    m_enabledBefore = m_data.m_enabled;
    if (m_data.m_enabled) {
        if (want)
            m_data.Impersonate();
        else
            m_data.Revert();
    }
    m_data.m_enabled = true;
}

void IMPERSONATIONGUARD::BeginUnc(bool uncWanted)
{
    UNCTOKEN* unc = m_data.GetUncToken();
    if (!unc)
        return;
    m_uncStep = true;
    m_uncImpersonatingBefore = unc->m_impersonating;
    const IMPCALLS& calls = GetImpCalls();
    // Impersonating the process token replaced the UNC token on the thread.
    if (m_data.m_impersonating)
        unc->m_impersonating = false;
    else if (uncWanted)
        unc->m_impersonating = calls.ImpersonateLoggedOnUser(unc->m_token) != FALSE;
    else if (unc->m_impersonating && calls.RevertToSelf())
        unc->m_impersonating = false;
}

void IMPERSONATIONGUARD::End()
{
    if (m_ended)
        return;
    m_ended = true;
    DWORD error = GetLastError();
    const IMPCALLS& calls = GetImpCalls();
    UNCTOKEN* unc = m_uncStep ? m_data.GetUncToken() : nullptr;
    // A thread holds one token at a time and RevertToSelf drops either, so
    // what this guard took on is dropped before what was held is taken back.
    if (unc && unc->m_impersonating && !m_uncImpersonatingBefore && calls.RevertToSelf())
        unc->m_impersonating = false;
    if (m_data.m_impersonating && !m_impersonatingBefore)
        m_data.Revert();
    if (!m_data.m_impersonating && m_impersonatingBefore)
        m_data.Impersonate();
    if (unc && !unc->m_impersonating && m_uncImpersonatingBefore)
        unc->m_impersonating = calls.ImpersonateLoggedOnUser(unc->m_token) != FALSE;
    m_data.m_enabled = m_enabledBefore;
    SetLastError(error);
}

const STR& FindUserHiveName()
{
    PROCESSSTATE& state = Process();
    if (!state.hiveSearched) {
        state.hiveName = SearchUserHive();
        state.hiveSearched = true;
    }
    return state.hiveName;
}

HKEY MapCurrentUser(HKEY root, IMPERSONATIONGUARD& guard)
{
    if (root != HKEY_CURRENT_USER || !NTSECPROCDATA::ThreadData().IsImpersonating())
        return root;
    HKEY& mapped = Process().mappedCurrentUser;
    if (!mapped)
        mapped = OpenUserHive();
    if (mapped)
        return mapped;
    guard.End();
    return HKEY_CURRENT_USER;
}

void ReleaseMappedCurrentUser(HKEY alreadyClosed)
{
    HKEY& mapped = Process().mappedCurrentUser;
    if (mapped && mapped != alreadyClosed)
        GetImpCalls().RegCloseKey(mapped);
    mapped = nullptr;
}
