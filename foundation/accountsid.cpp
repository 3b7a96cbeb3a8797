/*
 * Wraps a Windows account SID that comes from one of two allocators. A lookup by name fills a
 * buffer made with new[], while the SIDs built from NT authority numbers come from
 * AllocateAndInitializeSid. A flag set beside the pointer records which, and Free reads it to
 * choose the matching release. Moves carry pointer and flag together, and a null pointer stands
 * for failure throughout.
 */
#include "foundation/accountsid.h"

#include "foundation/valuestr.h"

#include <utility>

namespace {

const DWORD SIDBUFFERSIZE = 256;
const DWORD DOMAINCHARS = 256;
const DWORD ACCOUNTNAMECHARS = 4096;
const DWORD ACCOUNTDOMAINCHARS = 255;

}  // namespace

ACCOUNTSID::ACCOUNTSID(LPCSTR name)
{
    if (!name || !*name)
        return;
    BYTE* buffer = new BYTE[SIDBUFFERSIZE];
    DWORD sidSize = SIDBUFFERSIZE;
    char domain[DOMAINCHARS];
    DWORD domainSize = DOMAINCHARS;
    SID_NAME_USE use;
    if (!LookupAccountNameA(nullptr, name, buffer, &sidSize, domain, &domainSize, &use)) {
        delete[] buffer;
        return;
    }
    m_sid = buffer;
    // Set only once the lookup has succeeded, so Free releases this buffer with delete[] and not
    // with FreeSid.
    m_madeByLookup = true;
}

ACCOUNTSID ACCOUNTSID::ForCurrentUser()
{
    return ACCOUNTSID(USERNAME());
}

ACCOUNTSID ACCOUNTSID::OfNtAuthority(DWORD subAuthority)
{
    // The null name makes the name constructor return at once, which gives an empty object to fill
    // in.
    ACCOUNTSID account(nullptr);
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    if (!AllocateAndInitializeSid(&authority, 1, subAuthority, 0, 0, 0, 0, 0, 0, 0, &account.m_sid))
        account.m_sid = nullptr;
    return account;
}

ACCOUNTSID::ACCOUNTSID(DWORD subAuthority0, DWORD subAuthority1)
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    if (!AllocateAndInitializeSid(&authority, 2, subAuthority0, subAuthority1, 0, 0, 0, 0, 0, 0,
                                  &m_sid))
        m_sid = nullptr;
}

ACCOUNTSID::ACCOUNTSID(ACCOUNTSID&& other) noexcept
    : m_sid(std::exchange(other.m_sid, nullptr)), m_madeByLookup(other.m_madeByLookup)
{
}

ACCOUNTSID& ACCOUNTSID::operator=(ACCOUNTSID&& other) noexcept
{
    if (this != &other) {
        // The SID held so far must go before its pointer is overwritten; the self-check above
        // keeps this from freeing the very SID being moved.
        Free();
        m_sid = std::exchange(other.m_sid, nullptr);
        m_madeByLookup = other.m_madeByLookup;
    }
    return *this;
}

bool ACCOUNTSID::GetAccountName(STR& name) const
{
    if (!m_sid)
        return false;
    char account[ACCOUNTNAMECHARS];
    DWORD accountSize = ACCOUNTNAMECHARS;
    char domain[ACCOUNTDOMAINCHARS];
    DWORD domainSize = ACCOUNTDOMAINCHARS;
    SID_NAME_USE use;
    // The buffers are fixed, so a name or domain too long for them fails the lookup, and name is
    // assigned only after success.
    if (!LookupAccountSidA(nullptr, m_sid, account, &accountSize, domain, &domainSize, &use))
        return false;
    name = account;
    return true;
}

void ACCOUNTSID::Free()
{
    if (!m_sid)
        return;
    if (m_madeByLookup)
        delete[] static_cast<BYTE*>(m_sid);
    else
        FreeSid(m_sid);
    m_sid = nullptr;
    m_madeByLookup = false;
}
