// Access lists of test files, read and set with the plain Windows calls: a
// list that only the system account and the current user are on, and the
// list a file has, as SDDL text.
#ifndef TESTS_FOUNDATION_ACLFIXTURE_H
#define TESTS_FOUNDATION_ACLFIXTURE_H

#include <windows.h>
#include <sddl.h>

#include <string>
#include <vector>

// The DACL of path as SDDL text; "" when it cannot be read.
inline std::string DaclText(const std::string& path)
{
    DWORD needed = 0;
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::vector<DWORD> descriptor((needed + 3) / 4 + 1);
    LPSTR text = nullptr;
    if (!GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), needed, &needed)
        || !ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor.data(), SDDL_REVISION_1,
                                                                 DACL_SECURITY_INFORMATION, &text, nullptr))
        return "";
    const std::string dacl = text;
    LocalFree(text);
    return dacl;
}

// Gives path a protected DACL with full access for the system account and
// the current user only (no entry for everyone); false when it cannot.
inline bool SetOwnerOnlyDacl(const std::string& path)
{
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
        return false;
    std::vector<DWORD> user(256);
    DWORD size = 0;
    const bool known = GetTokenInformation(token, TokenUser, user.data(), DWORD(user.size() * 4), &size);
    CloseHandle(token);
    LPSTR sid = nullptr;
    if (!known || !ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid))
        return false;
    const std::string sddl = std::string("D:P(A;;FA;;;SY)(A;;FA;;;") + sid + ")";
    LocalFree(sid);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    const bool set = SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor) != FALSE;
    LocalFree(descriptor);
    return set;
}

#endif
