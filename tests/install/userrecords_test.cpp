// The per-user install records in a throwaway prefix, read back from outside
// with Wine's reg.exe: the keys and value texts of a finished run, the
// entry texts both ways, the apply time with pending entries, the
// consolidation into "<common>" and the user-specific unapply file.
#include "install/userrecords.h"
#include "packagefiles/regapply.h"
#include "tests/support/machinefault.h"
#include "tests/support/outsidereg.h"
#include "tests/support/seamswap.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the record functions on a real registry and compares the keys and value texts they leave,
// which pins the stored format itself and not just a round trip through the same code. Where a
// test needs records of other users, SetText and SetList plant them; the code under test then
// runs, and Records() reads the tree back. The fixture swaps the clock so that recorded times are
// predictable, makes the code forget an earlier consolidation before a test and deletes the
// product's key tree after it. The tests share that one tree, so records left behind would show up
// in the next test.
const char PRODUCT[] = "HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright";
// Names returned by Records() are relative to this key, with "|" between a key and a value name:
// "alice\Apply Times|P" is the value P in alice's Apply Times key.
const char USERS[] = "HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright\\Users";
const char PACKAGE_ID[] = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

// Single-digit fields on purpose: the records pad them, so this moment is expected as
// "2024,03,09,14,05,07".
SYSTEMTIME g_now = SystemTimeOf(2024, 3, 9, 14, 5, 7);

// Ignores its argument, so whichever kind of time the code asks for, it gets the same fixed
// moment.
SYSTEMTIME Now(bool)
{
    return g_now;
}

// The record functions take an empty user name to mean the account running the process; the tests
// need its name to build the expected paths.
std::string CurrentUser()
{
    char name[256] = "";
    DWORD length = sizeof name;
    GetUserNameA(name, &length);
    return name;
}

// Takes the full path with its root name, as the path functions return it, and strips that root
// because the registry call wants a path below the root handle. Missing parent keys are created on
// the way, and an existing key is just opened, so repeated calls add values. A failed assertion
// leaves this helper only; the calling test goes on.
void SetText(const STR& keyPath, const char* name, const char* text)
{
    HKEY key = nullptr;
    const STR below = keyPath.Mid(strlen("HKEY_LOCAL_MACHINE\\"));
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, below, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                             nullptr));
    // The length counts the terminating null, so an empty text is stored as one byte.
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text), DWORD(strlen(text) + 1));
    RegCloseKey(key);
}

// Stores the bytes of items exactly as they come, so the caller supplies the null after each
// string and the extra null that ends the list.
void SetList(const STR& keyPath, const char* name, const std::string& items)
{
    HKEY key = nullptr;
    const STR below = keyPath.Mid(strlen("HKEY_LOCAL_MACHINE\\"));
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, below, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                             nullptr));
    RegSetValueExA(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(items.data()), DWORD(items.size()));
    RegCloseKey(key);
}

// TearDown removes the whole product key, not just the Users branch, since tests also write the
// user-specific files key beside it. One test also calls TearDown in mid-run to start again from
// an empty tree.
class UserRecordsTest : public testing::Test {
protected:
    void SetUp() override { ForgetConsolidation(); }
    void TearDown() override { DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright"); }

    static std::map<std::string, std::string> Records() { return QueryRegistryFromOutside(USERS); }

    // Held as a member so that the fixed clock is in place for the whole test, including records
    // written from the test body.
    const CLOCKSWAP m_clock{Now};
};

}  // namespace

TEST_F(UserRecordsTest, KeyPathsLieUnderTheSnapshotProduct)
{
    EXPECT_STREQ("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright\\Users", GetUsersKeyPath());
    EXPECT_EQ(std::string(USERS) + "\\" + CurrentUser(), std::string(GetUserKeyPath("")));
    // The order matters: the position in this array is the record kind passed to
    // GetUserRecordKeyPath, so a renumbered kind would pair with the wrong key name here.
    const char* const keys[] = {"Apply Times", "Unapply Files", "File Identifiers", "Pending Files", "Channels"};
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(std::string(USERS) + "\\<common>\\" + keys[index],
                  std::string(GetUserRecordKeyPath(index, COMMON_USER)));
    EXPECT_STREQ("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright\\Variables", GetVariablesKeyPath());
    EXPECT_STREQ("HKEY_LOCAL_MACHINE\\Software\\Velmora\\Imagewright\\User-Specific Files",
                 GetUserSpecificFilesKeyPath());
}

// A user identification from outside never aliases a pseudo user nor makes
// nested keys.
TEST_F(UserRecordsTest, UserIdentificationsThatWouldStepOutOfTheirPlaceAreRefused)
{
    // A backslash would start a nested key, so a domain-qualified name is refused. "<Common>"
    // shows that the pseudo names are compared without regard to case, "<pending>x" that the whole
    // name has to match and not just its beginning.
    const struct {
        const char* user;
        bool valid;
    } cases[] = {{"", true},           {"alice", true},       {"DOMAIN\\alice", false}, {"<common>", false},
                 {"<Common>", false}, {"<pending>", false}, {"<pending>x", true}};
    for (const auto& c : cases)
        EXPECT_EQ(c.valid, IsValidUserIdentification(c.user)) << c.user;
    RECORDEDPACKAGE package{"C:\\Packages\\Tool.exe", ""};
    EXPECT_FALSE(RecordApply(package, "C:\\U\\Tool.QZR", "..\\..\\Escape"));
    // The refusal has to come before the first write: not even an empty key may remain under
    // Users.
    EXPECT_TRUE(Records().empty());
}

TEST_F(UserRecordsTest, ListUserKeysFollowsItsFlags)
{
    for (const char* user : {"<common>", "<pending>", "alice", "bob"})
        SetText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, user), "x", "1");
    // The rows show what the bits do by their differences. From 7 to 5, bit 2 goes and so does
    // "<common>"; from 5 to 1, bit 4 goes and so does "<pending>". The dropped name is matched
    // without regard to case, as "ALICE" removes alice.
    const struct {
        unsigned flags;
        const char* drop;
        const char* expected;
    } cases[] = {{7, nullptr, "<common>,<pending>,alice,bob"},
                 {5, nullptr, "<pending>,alice,bob"},
                 {13, nullptr, "<pending>,alice,bob"},
                 {1, nullptr, "alice,bob"},
                 {7, "ALICE", "<common>,<pending>,bob"}};
    for (const auto& c : cases) {
        STRARRAY list;
        ListUserKeys(list, c.flags, c.drop);
        STR joined;
        list.Join(joined, ",");
        EXPECT_STREQ(c.expected, joined) << c.flags;
    }
    // With the "<pending>" key present, 13 listed the same as 5. Once the key is gone, bit 8 shows
    // its effect: the name is still listed, but now at the end, behind the real users.
    DeleteRegistryKeyTree(HKEY_LOCAL_MACHINE, "Software\\Velmora\\Imagewright\\Users\\<pending>");
    STRARRAY list;
    ListUserKeys(list, 13, nullptr);
    STR joined;
    list.Join(joined, ",");
    EXPECT_STREQ("alice,bob,<pending>", joined);
}

TEST_F(UserRecordsTest, ARunRecordsItsUnapplyFileIdentifiersAndTime)
{
    RECORDEDPACKAGE package{"C:\\Packages\\Tool.exe", PACKAGE_ID};
    ASSERT_TRUE(RecordApply(package, "C:\\U\\Tool.QZR", "alice"));
    ASSERT_TRUE(RecordApply(package, "C:\\U\\Tool 1.QZR", "alice"));
    // An equal path leaves its old place.
    ASSERT_TRUE(RecordApply(package, "C:\\U\\Tool.QZR", "alice"));
    // After three runs there is one apply time and one identifier, because the value names are
    // equal and the id is not added twice. The unapply list went from Tool to Tool, Tool 1 and
    // then to Tool 1, Tool, so the latest run stands last.
    const std::map<std::string, std::string> expected = {
        {"alice", "key"},
        {"alice\\Apply Times", "key"},
        {std::string("alice\\Apply Times|") + PACKAGE_ID, "REG_SZ 2024,03,09,14,05,07"},
        {"alice\\Unapply Files", "key"},
        {std::string("alice\\Unapply Files|") + PACKAGE_ID, "REG_MULTI_SZ C:\\U\\Tool 1.QZR\\0C:\\U\\Tool.QZR"},
        {"alice\\File Identifiers", "key"},
        {"alice\\File Identifiers|C:\\Packages\\Tool.exe", std::string("REG_MULTI_SZ ") + PACKAGE_ID},
    };
    // Comparing the whole tree as text also catches keys and values that should not be there.
    EXPECT_EQ(RegistryText(expected), RegistryText(Records()));
}

// A record that cannot be written makes the run's recording fail, whichever
// of its writes it is.
TEST_F(UserRecordsTest, ARecordThatCannotBeWrittenIsReported)
{
    RECORDEDPACKAGE package{"C:\\Packages\\Tool.exe", PACKAGE_ID};
    unsigned writes = 0;
    {
        // A first run without a fault counts the changes a complete recording makes, so the loop
        // below keeps covering them all when a write is added.
        MACHINEFAULT count;
        ASSERT_TRUE(RecordApply(package, "C:\\U\\Tool.QZR", "alice"));
        writes = count.Changes();
    }
    // Guards the loop: with a count near zero it would prove nothing. The time, the unapply file
    // and the identifier alone make three writes.
    ASSERT_GT(writes, 2u);
    for (unsigned n = 1; n <= writes; ++n) {
        // Each round starts from an empty tree so that it goes through the same series of writes
        // as the counted run. It comes before the fault is armed, since the deletion would
        // otherwise count as a change.
        TearDown();
        MACHINEFAULT fault(n, MCHANGE_REGISTRY);
        EXPECT_FALSE(RecordApply(package, "C:\\U\\Tool.QZR", "alice")) << n;
    }
}

// Each record key on its own: a value named by the path keeps that name
// there, the others take the id.
TEST_F(UserRecordsTest, RecordsNamedByThePathStaySoAndAPackageWithoutIdUsesItsPath)
{
    const STR times = GetUserRecordKeyPath(RECORD_APPLY_TIMES, "");
    // Plants an apply time under the package's path, although the package below has an id; the new
    // time must replace this one instead of appearing beside it under the id.
    SetText(times, "C:\\Packages\\Old.exe", "2001,01,01,00,00,00");
    RECORDEDPACKAGE old{"C:\\Packages\\Old.exe", PACKAGE_ID};
    ASSERT_TRUE(RecordApply(old, "C:\\U\\Old.QZR", ""));
    RECORDEDPACKAGE plain{"C:\\Packages\\Plain.exe", ""};
    // Without an unapply file no Unapply Files value is written, and without an id no File
    // Identifiers value, so Plain.exe shows up under Apply Times alone.
    ASSERT_TRUE(RecordApply(plain, nullptr, ""));
    const std::string user = CurrentUser();
    const std::map<std::string, std::string> expected = {
        {user, "key"},
        {user + "\\Apply Times", "key"},
        {user + "\\Apply Times|C:\\Packages\\Old.exe", "REG_SZ 2024,03,09,14,05,07"},
        {user + "\\Apply Times|C:\\Packages\\Plain.exe", "REG_SZ 2024,03,09,14,05,07"},
        {user + "\\File Identifiers", "key"},
        {user + "\\File Identifiers|C:\\Packages\\Old.exe", std::string("REG_MULTI_SZ ") + PACKAGE_ID},
        {user + "\\Unapply Files", "key"},
        {user + "\\Unapply Files|" + PACKAGE_ID, "REG_MULTI_SZ C:\\U\\Old.QZR"},
    };
    EXPECT_EQ(RegistryText(expected), RegistryText(Records()));
}

TEST_F(UserRecordsTest, PendingEntryTextsBothWays)
{
    const STIME at(SystemTimeOf(2023, 12, 1, 8, 30, 0));
    EXPECT_STREQ("2023,12,01,08,30,00;1;C:\\U\\Part.QZR", FormatPendingEntry(at, true, "C:\\U\\Part.QZR"));
    EXPECT_STREQ("2023,12,01,08,30,00;0;C:\\U\\Part.QZR", FormatPendingEntry(at, false, "C:\\U\\Part.QZR"));
    // Just the first two semicolons separate fields, so the path "C:\x;y" comes back whole.
    const struct {
        const char* text;
        bool parses;
        bool apply;
        const char* path;
    } cases[] = {
        {"2023,12,01,08,30,00;1;C:\\U\\Part.QZR", true, true, "C:\\U\\Part.QZR"},
        {"2023,12,01,08,30,00;0;C:\\x;y", true, false, "C:\\x;y"},
        {";1;C:\\x", false, false, ""},
        {"2023,12,01;10;C:\\x", false, false, ""},
        {"2023,12,01;1;", false, false, ""},
        {"2023,12,01;1", false, false, ""},
        {"not a time;1;C:\\x", false, false, ""},
    };
    // The outputs are fresh for each row and are compared only after a successful parse; what a
    // refused text leaves in them is not fixed here.
    for (const auto& c : cases) {
        STIME time;
        bool apply = false;
        STR path;
        EXPECT_EQ(c.parses, ParsePendingEntry(c.text, time, apply, path)) << c.text;
        if (c.parses) {
            EXPECT_EQ(c.apply, apply) << c.text;
            EXPECT_STREQ(c.path, path) << c.text;
        }
    }
}

TEST_F(UserRecordsTest, UserSpecificRecordTextsBothWays)
{
    const STIME written(SystemTimeOf(2022, 5, 6, 7, 8, 9));
    EXPECT_STREQ("2022,05,06,07,08,09;4096;0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9;C:\\P\\Tool.exe",
                 FormatUserSpecificRecord(written, 4096, PACKAGE_ID, "C:\\P\\Tool.exe"));
    // Four fields: time, size, id and path. The id may be empty, the path may not.
    const struct {
        const char* text;
        bool parses;
        DWORD size;
        const char* id;
        const char* path;
    } cases[] = {
        {"2022,05,06,07,08,09;4096;ID;C:\\P\\Tool.exe", true, 4096, "ID", "C:\\P\\Tool.exe"},
        // A package without id writes an empty one.
        {"2022,05,06,07,08,09;12;;C:\\P\\Plain.exe", true, 12, "", "C:\\P\\Plain.exe"},
        {"2022,05,06,07,08,09;12;ID;", false, 0, "", ""},
        {"2022,05,06,07,08,09;12;ID", false, 0, "", ""},
        {"bad;12;ID;C:\\x", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        STIME time;
        DWORD size = 0;
        STR id;
        STR path;
        EXPECT_EQ(c.parses, ParseUserSpecificRecord(c.text, time, size, id, path)) << c.text;
        if (c.parses) {
            EXPECT_EQ(c.size, size) << c.text;
            EXPECT_STREQ(c.id, id) << c.text;
            EXPECT_STREQ(c.path, path) << c.text;
        }
    }
}

TEST_F(UserRecordsTest, ApplyTimeCountsALaterPendingApplyOfThePackage)
{
    SetText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, "alice"), PACKAGE_ID, "2020,01,01,00,00,00");
    const STIME pendingAt(SystemTimeOf(2021, 6, 1, 12, 0, 0));
    // A pending entry is the value's name and its text stays empty, so one key can hold several
    // entries.
    SetText(GetUserRecordKeyPath(RECORD_PENDING_FILES, "alice"),
            FormatPendingEntry(pendingAt, true, "C:\\U\\Part.QZR"), "");
    SetText(GetUserRecordKeyPath(RECORD_PENDING_FILES, "alice"),
            FormatPendingEntry(STIME(SystemTimeOf(2025, 1, 1)), true, "C:\\U\\Other.QZR"), "");
    // The pending entry knows just an unapply file. This record, named by that file, tells which
    // package it belongs to, which is how the lookup gets from the 2021 entry to PACKAGE_ID.
    SetText(GetUserSpecificFilesKeyPath(), "C:\\U\\Part.QZR",
            FormatUserSpecificRecord(STIME(SystemTimeOf(2019, 1, 1)), 10, PACKAGE_ID, "C:\\P\\Tool.exe"));
    SetText(GetUserSpecificFilesKeyPath(), "C:\\U\\Other.QZR",
            FormatUserSpecificRecord(STIME(SystemTimeOf(2019, 1, 1)), 10, "", "C:\\P\\Other.exe"));

    STIME time;
    ASSERT_TRUE(ReadApplyTime(PACKAGE_ID, time, "alice", false));
    EXPECT_STREQ("2020,01,01,00,00,00", time.ToFieldsText());
    // The 2021 entry beats the recorded 2020. The 2025 entry is later still but belongs to
    // Other.exe, so it must not count here.
    ASSERT_TRUE(ReadApplyTime(PACKAGE_ID, time, "alice", true));
    EXPECT_STREQ("2021,06,01,12,00,00", time.ToFieldsText());
    // A package without id is matched by its path.
    ASSERT_TRUE(ReadApplyTime("C:\\P\\Other.exe", time, "alice", true));
    EXPECT_STREQ("2025,01,01,00,00,00", time.ToFieldsText());
    EXPECT_FALSE(ReadApplyTime("C:\\P\\Unknown.exe", time, "alice", true));
}

TEST_F(UserRecordsTest, ConsolidationGathersEveryUserIntoCommonOnce)
{
    SetText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, "alice"), "P", "2020,01,01,00,00,00");
    SetText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, "<pending>"), "P", "2021,01,01,00,00,00");
    // The appended null ends the list: the stored bytes are A, null, null.
    SetList(GetUserRecordKeyPath(RECORD_FILE_IDENTIFIERS, "alice"), "C:\\P.exe", std::string("A\0", 2) + '\0');
    SetList(GetUserRecordKeyPath(RECORD_FILE_IDENTIFIERS, "bob"), "C:\\P.exe", std::string("B\0", 2) + '\0');
    SetList(GetUserRecordKeyPath(RECORD_UNAPPLY_FILES, "alice"), "P", std::string("x\0y\0", 4) + '\0');
    SetList(GetUserRecordKeyPath(RECORD_UNAPPLY_FILES, "bob"), "P", std::string("z\0", 2) + '\0');
    ConsolidateRecords();
    // A copy that can be indexed freely: a missing value reads as an empty text and fails its
    // comparison.
    auto records = Records();
    // The later of the two times wins, and the "<pending>" pseudo user takes part like a real one.
    EXPECT_EQ("REG_SZ 2021,01,01,00,00,00", records["<common>\\Apply Times|P"]);
    EXPECT_EQ("REG_MULTI_SZ A\\0B", records["<common>\\File Identifiers|C:\\P.exe"]);
    // Placeholders stand in for the paths. There are two, as many as in alice's longer list, and
    // not three as when both users' files are added up.
    EXPECT_EQ("REG_MULTI_SZ <none>0\\0<none>1", records["<common>\\Unapply Files|P"]);
    EXPECT_EQ("REG_DWORD 0x1", records["<common>|Updated"]);

    // A second run, even in a new process, changes nothing.
    const std::string once = RegistryText(Records());
    // Q is the probe: a second consolidation would copy it into "<common>" and change the tree.
    SetText(GetUserRecordKeyPath(RECORD_APPLY_TIMES, "bob"), "Q", "2022,01,01,00,00,00");
    const std::string changedByHand = RegistryText(Records());
    // Drops what the process remembers, so only the stored "Updated" value can hold back the
    // second run.
    ForgetConsolidation();
    ConsolidateRecords();
    EXPECT_EQ(changedByHand, RegistryText(Records()));
    EXPECT_NE(once, changedByHand);
}

TEST_F(UserRecordsTest, UserSpecificUnapplyFileIsFoundByIdOrByTheWholeRecord)
{
    const STIME written(SystemTimeOf(2022, 5, 6, 7, 8, 9));
    // The stored path differs from the one asked for below, so this file can only be found by its
    // id.
    SetText(GetUserSpecificFilesKeyPath(), "C:\\U\\ById.QZR",
            FormatUserSpecificRecord(written, 100, PACKAGE_ID, "C:\\Moved\\Tool.exe"));
    SetText(GetUserSpecificFilesKeyPath(), "C:\\U\\ByPath.QZR",
            FormatUserSpecificRecord(written, 100, "", "C:\\P\\PLAIN.EXE"));
    EXPECT_STREQ("C:\\U\\ById.QZR", FindUserSpecificUnapply(written, 100, PACKAGE_ID, "C:\\P\\Tool.exe"));
    // A matching id is not enough: with 101 bytes instead of 100 the record belongs to another
    // build of the package file.
    EXPECT_STREQ("", FindUserSpecificUnapply(written, 101, PACKAGE_ID, "C:\\P\\Tool.exe"));
    // Without an id the path decides, compared without regard to case.
    EXPECT_STREQ("C:\\U\\ByPath.QZR", FindUserSpecificUnapply(written, 100, "", "c:\\p\\plain.exe"));
    EXPECT_STREQ("", FindUserSpecificUnapply(written, 100, "", "C:\\P\\Other.exe"));
}
