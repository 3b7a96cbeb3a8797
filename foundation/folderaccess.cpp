/*
 * Judges from a path's text whether it is a root, and from its owner and access list whether only
 * a few privileged accounts may alter it. The path form reads the security descriptor into a
 * buffer and passes it to the descriptor form, which checks the owner first and then walks the
 * access list against one TRUSTEES set. Security that cannot be read gives false; a system outside
 * the NT kinds gives true before anything is read.
 */
#include "foundation/folderaccess.h"

#include "foundation/accountsid.h"
#include "foundation/impwrappers.h"
#include "foundation/osinfo.h"

#include <sddl.h>

#include <cstring>
#include <vector>

namespace {

// The rights that let a holder change the object or what its folder holds.
const DWORD CHANGE_RIGHTS = FILE_WRITE_DATA | FILE_APPEND_DATA | FILE_WRITE_EA | FILE_DELETE_CHILD |
                            FILE_WRITE_ATTRIBUTES | DELETE | WRITE_DAC | WRITE_OWNER | GENERIC_WRITE | GENERIC_ALL;

const char TRUSTED_INSTALLER_SID[] = "S-1-5-80-956008885-3418522649-1831038044-1853292631-2271478464";

bool IsNt()
{
    return (OSINFO().GetKindBit() & (OS_BIT_NT4 | OS_BIT_NT5)) != 0;
}

bool RunsAsAdministrator(PSID administrators)
{
    BOOL member = FALSE;
    // A null token means the calling thread's own rights. A group marked for denying only does not
    // count, so an administrator running without elevation gives false.
    return CheckTokenMembership(nullptr, administrators, &member) && member;
}

// The accounts that may change a program every user runs.
class TRUSTEES {
public:
    TRUSTEES()
        : m_system(ACCOUNTSID::OfNtAuthority(SECURITY_LOCAL_SYSTEM_RID)),
          m_administrators(SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS)
    {
        ConvertStringSidToSidA(TRUSTED_INSTALLER_SID, &m_installer);
        // Without this condition an ordinary user would count as a trustee of the folders they
        // own.
        if (m_administrators.HasSid() && RunsAsAdministrator(m_administrators.GetSid()))
            m_self = ACCOUNTSID::ForCurrentUser();
    }
    // A copy would free m_installer a second time.
    TRUSTEES(const TRUSTEES&) = delete;
    TRUSTEES& operator=(const TRUSTEES&) = delete;
    ~TRUSTEES() { LocalFree(m_installer); }

    bool Holds(PSID sid) const
    {
        // An account whose SID could not be made is null and is skipped, because EqualSid needs
        // two valid SIDs.
        for (PSID trusted : {m_system.GetSid(), m_administrators.GetSid(), m_installer, m_self.GetSid()}) {
            if (trusted && EqualSid(trusted, sid))
                return true;
        }
        return false;
    }

private:
    ACCOUNTSID m_system;
    ACCOUNTSID m_administrators;
    PSID m_installer = nullptr;
    ACCOUNTSID m_self{""};
};

// The owner and access list of path; false when they cannot be read.
bool ReadSecurity(LPCSTR path, std::vector<DWORD>& buffer)
{
    const SECURITY_INFORMATION wanted = OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    // This call is meant to fail and only tell the size. A size of 0 means that the security could
    // not be queried at all, as for a missing path.
    ImpGetFileSecurity(path, wanted, nullptr, 0, &needed);
    if (needed == 0)
        return false;
    // Security descriptors are DWORD-aligned.
    buffer.assign((needed + 3) / 4, 0);
    // needed is still in bytes while the buffer is rounded up: 101 bytes take 26 DWORDs.
    return ImpGetFileSecurity(path, wanted, buffer.data(), needed, &needed) != FALSE;
}

// Every entry that applies to the object itself and lets anyone change it
// names a trustee.
bool OnlyTrusteesMayChange(const ACL& acl, const TRUSTEES& trustees)
{
    for (DWORD index = 0; index < acl.AceCount; ++index) {
        void* entry = nullptr;
        if (!GetAce(const_cast<ACL*>(&acl), index, &entry))
            return false;
        const ACE_HEADER& header = *static_cast<const ACE_HEADER*>(entry);
        // An inherit-only entry gives no right on this object, and a denying entry only takes
        // rights away.
        if (header.AceType != ACCESS_ALLOWED_ACE_TYPE || (header.AceFlags & INHERIT_ONLY_ACE))
            continue;
        const ACCESS_ALLOWED_ACE& allowed = *static_cast<const ACCESS_ALLOWED_ACE*>(entry);
        // The SID lies inside the entry itself, beginning at SidStart, so the pointer lives only
        // as long as the descriptor's buffer.
        PSID sid = const_cast<DWORD*>(&allowed.SidStart);
        if ((allowed.Mask & CHANGE_RIGHTS) && !trustees.Holds(sid))
            return false;
    }
    // An access list without entries grants nothing and ends here as true, unlike a null one,
    // which the caller has already refused.
    return true;
}

} // namespace

bool IsRootFolder(LPCSTR path)
{
    size_t length = strlen(path);
    while (length > 0 && path[length - 1] == '\\')
        --length;
    if (length == 2 && path[1] == ':')
        return true;
    if (length < 3 || path[0] != '\\' || path[1] != '\\')
        return false;
    // "\\server\share": one backslash after the server's name.
    const char* server = static_cast<const char*>(memchr(path + 2, '\\', length - 2));
    // The search is bounded by length because trailing backslashes are still in the text. For
    // "\\server\share" 5 characters remain after the server's backslash and hold no other, so it
    // is a root; "\\server\share\x" is not.
    return server && server > path + 2 && !memchr(server + 1, '\\', length - (server + 1 - path));
}

bool OnlyAdministratorsCanChange(LPCSTR path)
{
    if (!IsNt())
        return true;
    std::vector<DWORD> buffer;
    return ReadSecurity(path, buffer) && OnlyAdministratorsCanChange(PSECURITY_DESCRIPTOR(buffer.data()));
}

bool OnlyAdministratorsCanChange(PSECURITY_DESCRIPTOR descriptor)
{
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    BOOL present = FALSE;
    PACL acl = nullptr;
    if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) ||
        !GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted) || !present || !acl)
        return false;
    const TRUSTEES trustees;
    // An owner can rewrite the access list whatever its entries say, so the owner must be a
    // trustee too.
    return owner && trustees.Holds(owner) && OnlyTrusteesMayChange(*acl, trustees);
}
