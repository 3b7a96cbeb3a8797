// Who may change a file or folder: a program that every user's logon starts
// must lie where no ordinary user can replace it or put a file beside it.
#ifndef FOUNDATION_FOLDERACCESS_H
#define FOUNDATION_FOLDERACCESS_H

#include <windows.h>

// True for the root of a drive ("C:\", "C:") or of a network share
// ("\\server\share").
bool IsRootFolder(LPCSTR path);

// True when only administrators can change path (a file or a folder): its
// owner and every entry of its access list that grants a right to write,
// add, delete or change its security belong to the system account, the
// Administrators group, the system's installer service or, while this
// process runs as an administrator, the user it runs as. False when the
// security cannot be read or the access list is null (everyone may do
// everything). Windows 9x keeps no access lists: true there.
bool OnlyAdministratorsCanChange(LPCSTR path);
// The same judgement over a security descriptor with owner and access list
// (on any system).
bool OnlyAdministratorsCanChange(PSECURITY_DESCRIPTOR descriptor);

#endif
