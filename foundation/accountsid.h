// ACCOUNTSID: owns the security identifier of one account, found by name on
// the local system or made from the NT authority and one or two
// sub-authorities.
#ifndef FOUNDATION_ACCOUNTSID_H
#define FOUNDATION_ACCOUNTSID_H

#include "foundation/str.h"

#include <windows.h>

class ACCOUNTSID {
public:
    // The SID of the named account (LookupAccountNameA on this system); no
    // SID for an empty name or when the lookup fails.
    explicit ACCOUNTSID(LPCSTR name);
    // A well-known SID of the NT authority with two sub-authorities, e.g.
    // SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS for the
    // Administrators group; no SID on failure.
    ACCOUNTSID(DWORD subAuthority0, DWORD subAuthority1);
    // A well-known SID of the NT authority with one sub-authority, e.g.
    // SECURITY_LOCAL_SYSTEM_RID or SECURITY_INTERACTIVE_RID; no SID on failure.
    static ACCOUNTSID OfNtAuthority(DWORD subAuthority);
    // The SID of the user this process runs as (USERNAME); none on failure.
    static ACCOUNTSID ForCurrentUser();
    ACCOUNTSID(const ACCOUNTSID&) = delete;
    ACCOUNTSID& operator=(const ACCOUNTSID&) = delete;
    ACCOUNTSID(ACCOUNTSID&& other) noexcept;
    ACCOUNTSID& operator=(ACCOUNTSID&& other) noexcept;
    ~ACCOUNTSID() { Free(); }

    // The SID, owned by this object; null when there is none.
    PSID GetSid() const { return m_sid; }
    bool HasSid() const { return m_sid != nullptr; }
    // The account's name on this system; false, name untouched, when there is
    // no SID or the lookup fails.
    bool GetAccountName(STR& name) const;
    // Releases the SID the way it was made; leaves none.
    void Free();

private:
    PSID m_sid = nullptr;
    bool m_madeByLookup = false;   // true: our own buffer (delete[]); false: FreeSid
};

#endif
