// Who may change a folder: drive and share roots, security descriptors as a
// table, and scratch folders read back through the system. Wine keeps a
// file's access list as its Unix permissions, so only Everyone's rights
// survive on disk there; the other accounts are judged on descriptors.
#include "foundation/folderaccess.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/presentedos.h"

#include <gtest/gtest.h>
#include <sddl.h>

namespace {

// Gives path the access list of the SDDL text; false when the system refuses.
bool SetAccessList(const std::string& path, const char* sddl)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr))
        return false;
    // Only the access list is replaced; the owner stays. The result is kept until the descriptor,
    // which the conversion allocated, has been given back with LocalFree.
    const BOOL set = SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return set != FALSE;
}

TEST(FolderAccessTest, RootsOfDrivesAndShares)
{
    const struct {
        const char* path;
        bool root;
    } cases[] = {
        {"C:\\", true},          {"C:", true},          {"d:\\\\", true},
        {"\\\\server\\share", true}, {"\\\\server\\share\\", true},
        {"C:\\Windows", false},  {"\\\\server\\share\\dir", false},
        {"\\\\server", false},   {"Windows", false},    {"", false},
    };
    // A share needs both server and share name to be a root, and one further folder ends it. A
    // drive counts with no backslash, one or two.
    for (const auto& item : cases)
        EXPECT_EQ(item.root, IsRootFolder(item.path)) << item.path;
}

TEST(FolderAccessTest, OnlyAdministratorsByOwnerAndAccessList)
{
    const struct {
        const char* what;
        const char* sddl;
        bool onlyAdministrators;
    } cases[] = {
        {"system and administrators, everyone reads",
         "O:BAD:(A;OICI;FA;;;SY)(A;OICI;FA;;;BA)(A;OICI;0x1200a9;;;WD)", true},
        {"users read and run", "O:SYD:(A;;FA;;;BA)(A;;0x1200a9;;;BU)", true},
        {"users' full access only for what is made inside", "O:BAD:(A;;FA;;;BA)(A;OICIIO;FA;;;BU)", true},
        {"a denial never counts against", "O:BAD:(A;;FA;;;BA)(D;;FA;;;BU)", true},
        {"everyone may change", "O:BAD:(A;;FA;;;SY)(A;;0x1301bf;;;WD)", false},
        {"users may write", "O:BAD:(A;;FA;;;BA)(A;;FW;;;BU)", false},
        {"authenticated users may add a file", "O:BAD:(A;;FA;;;BA)(A;;0x2;;;AU)", false},
        {"guests have everything", "O:BAD:(A;;FA;;;BA)(A;;GA;;;BG)", false},
        {"interactive users may delete", "O:BAD:(A;;FA;;;BA)(A;;SD;;;IU)", false},
        {"users may change the access list", "O:BAD:(A;;FA;;;BA)(A;;WD;;;BU)", false},
        {"owned by the users, who may change the access list", "O:BUD:(A;;FA;;;BA)", false},
        {"an empty access list: the administrators own it", "O:BAD:", true},
    };
    // The same letters differ by place: WD is Everyone as the account, but as a right it allows
    // changing the access list. 0x1301bf exceeds the read-and-run 0x1200a9 by 0x10116: delete,
    // write data, append, and write both kinds of attributes. An entry marked IO applies only to
    // what is made inside. An owner may change the list without any entry, hence the refusal when
    // the users own the folder.
    for (const auto& item : cases) {
        SCOPED_TRACE(item.what);
        PSECURITY_DESCRIPTOR descriptor = nullptr;
        ASSERT_TRUE(
            ConvertStringSecurityDescriptorToSecurityDescriptorA(item.sddl, SDDL_REVISION_1, &descriptor, nullptr));
        EXPECT_EQ(item.onlyAdministrators, OnlyAdministratorsCanChange(descriptor));
        LocalFree(descriptor);
    }
}

TEST(FolderAccessTest, ANullAccessListLetsEveryoneDoEverything)
{
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    PSID administrators = nullptr;
    ASSERT_TRUE(ConvertStringSidToSidA("BA", &administrators));
    ASSERT_TRUE(SetSecurityDescriptorOwner(&descriptor, administrators, FALSE));
    // Present but null, unlike the empty list above, which grants nothing. The administrators own
    // it, so the null list alone must give the answer.
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE));
    EXPECT_FALSE(OnlyAdministratorsCanChange(&descriptor));
    // The descriptor holds a pointer to this SID, not a copy, so it is freed only after the check.
    LocalFree(administrators);
}

TEST(FolderAccessTest, FoldersOnDisk)
{
    TEMPFOLDER own;
    EXPECT_TRUE(OnlyAdministratorsCanChange(own.Path("").c_str()));

    TEMPFOLDER open;
    ASSERT_TRUE(SetAccessList(open.Path(""), "D:(A;;FA;;;SY)(A;;FA;;;BA)(A;;0x1301bf;;;WD)"));
    EXPECT_FALSE(OnlyAdministratorsCanChange(open.Path("").c_str()));

    // A folder that is not there has no access list to judge by, and the answer is then false.
    EXPECT_FALSE(OnlyAdministratorsCanChange("C:\\No Such Folder\\Anywhere"));
}

TEST(FolderAccessTest, Windows9xKeepsNoAccessLists)
{
    TEMPFOLDER folder;
    // Everyone's full access would give false on a system with access lists, so the true below can
    // come only from presenting Windows 98.
    ASSERT_TRUE(SetAccessList(folder.Path(""), "D:(A;;FA;;;WD)"));
    PRESENTEDOS os;
    os.PresentWindows98();
    EXPECT_TRUE(OnlyAdministratorsCanChange(folder.Path("").c_str()));
}

} // namespace
