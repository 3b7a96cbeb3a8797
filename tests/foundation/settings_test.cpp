/*
 * Checks the table of numbered registry locations and the functions that read and write settings,
 * full registry paths and App Paths entries. Tests prepare and inspect values through plain
 * Windows calls, so an error in the code under test cannot hide itself by being made twice. Two
 * things are swapped: the product name, which keeps the keys under a test product, and in some
 * tests the table of registry calls, which imitates a user without rights. The fixture deletes the
 * keys both before and after each test. The App Paths tests write under HKEY_LOCAL_MACHINE and so
 * need the right to do that.
 */
#include "foundation/settings.h"

#include "foundation/impwrappers.h"
#include "foundation/regkey.h"

#include "tests/foundation/regfixture.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const char PRODUCT[] = "CollidexTests";
const char PRODUCT_KEY[] = "Software\\Velmora\\CollidexTests";
const char MAKER_KEY[] = "Software\\Velmora";
const char SCRATCH[] = "Software\\CollidexTests\\Settings";
// The same key as SCRATCH with its root written in front, for the functions that take a whole path
// as one text.
const char SCRATCH_FULL[] = "HKCU\\Software\\CollidexTests\\Settings";
const char APP_PATHS[] = "Software\\Microsoft\\Windows\\CurrentVersion\\App Paths";
const char EXE[] = "CollidexTest.exe";

// Read anew at each call of TestProductName, so a test can change the product name halfway
// through.
STR g_product;

STR TestProductName()
{
    return g_product;
}

STR Join(LPCSTR path, LPCSTR part)
{
    STR joined(path);
    return joined.AppendPathPart(part);
}

// Refuses every open, whatever access is asked. The signature has to match RegOpenKeyExA, because
// the function takes its place in IMPCALLS.
LONG WINAPI DeniedOpen(HKEY, LPCSTR, DWORD, REGSAM, PHKEY)
{
    return ERROR_ACCESS_DENIED;
}

LONG WINAPI DeniedCreate(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                         LPDWORD)
{
    return ERROR_ACCESS_DENIED;
}

// A user who may read keys but change nothing: existing keys open for
// reading (RegCreateKeyEx opens an existing key with the access asked), and
// every asking for write access is refused.
bool AsksToWrite(REGSAM access)
{
    // KEY_WRITE and KEY_ALL_ACCESS contain both of these bits and KEY_READ contains neither, so
    // testing for either bit separates readers from writers.
    return (access & (KEY_SET_VALUE | KEY_CREATE_SUB_KEY)) != 0;
}

LONG WINAPI ReadOnlyOpen(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result)
{
    if (AsksToWrite(access))
        return ERROR_ACCESS_DENIED;
    return RegOpenKeyExA(key, subKey, options, access, result);
}

LONG WINAPI ReadOnlyCreate(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access,
                           LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition)
{
    // A missing key is refused as well, even for reading: creating it would need write access to
    // its parent, which this user lacks.
    if (AsksToWrite(access) || RegOpenKeyExA(key, subKey, 0, access, result) != ERROR_SUCCESS)
        return ERROR_ACCESS_DENIED;
    // Callers may pass null for the disposition, as SetRaw does with the real call.
    if (disposition)
        *disposition = REG_OPENED_EXISTING_KEY;
    return ERROR_SUCCESS;
}

LONG WINAPI DeniedDeleteValue(HKEY, LPCSTR)
{
    return ERROR_ACCESS_DENIED;
}

// Every registry place named by the table, and the product's keys, cleaned
// up afterwards; values are set and read with the plain Windows calls.
class SettingsTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_product = PRODUCT;
        // Cleaning up first as well removes keys left behind by a run that was broken off before
        // its TearDown.
        CleanUp();
    }

    void TearDown() override { CleanUp(); }

    static void CleanUp()
    {
        // The product key has to go before the maker key, because RegDeleteKeyA refuses a key that
        // still has subkeys.
        DeleteTree(HKEY_CURRENT_USER, PRODUCT_KEY);
        RegDeleteKeyA(HKEY_CURRENT_USER, MAKER_KEY);   // only when nothing else is in it
        DeleteTree(HKEY_CURRENT_USER, SCRATCH);
        DeleteTree(HKEY_LOCAL_MACHINE, Join(APP_PATHS, EXE));
    }

    // Stores the bytes exactly as given, so text must come with its terminator, as Sz supplies it.
    // Missing keys along the path are created. A failed assertion leaves only this helper, not the
    // test that called it.
    static void SetRaw(HKEY root, LPCSTR path, LPCSTR name, DWORD type, const std::string& bytes)
    {
        HKEY key = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(root, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &key, nullptr));
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(key, name, 0, type,
                                                reinterpret_cast<const BYTE*>(bytes.data()),
                                                static_cast<DWORD>(bytes.size())));
        RegCloseKey(key);
    }

    // Type and bytes as the registry holds them; type 0 when missing.
    static std::pair<DWORD, std::string> GetRaw(HKEY root, LPCSTR path, LPCSTR name)
    {
        DWORD type = 0;
        char data[512];
        DWORD size = sizeof data;
        // A value of more than 512 bytes fails with ERROR_MORE_DATA and so looks missing here;
        // keep test values below that.
        if (RegGetValueLike(root, path, name, &type, data, &size) != ERROR_SUCCESS)
            return {0, std::string()};
        // Built from the size and not from a terminator, so embedded and closing NULs take part in
        // comparisons.
        return {type, std::string(data, size)};
    }

    // Opens, queries and closes in one go. On entry size is the room in data, on return the number
    // of bytes stored.
    static LONG RegGetValueLike(HKEY root, LPCSTR path, LPCSTR name, DWORD* type, char* data, DWORD* size)
    {
        HKEY key = nullptr;
        LONG result = RegOpenKeyExA(root, path, 0, KEY_READ, &key);
        if (result != ERROR_SUCCESS)
            return result;
        // The result is kept in a variable so that the key can be closed whether or not the value
        // was found.
        result = RegQueryValueExA(key, name, nullptr, type, reinterpret_cast<BYTE*>(data), size);
        RegCloseKey(key);
        return result;
    }

    // Adds the terminating NUL that the registry stores with text: "5" becomes two bytes.
    static std::string Sz(LPCSTR text) { return std::string(text, strlen(text) + 1); }

    static std::string Dword(DWORD value)
    {
        // Copies the four bytes in memory order, the form in which RegSetValueExA takes a
        // REG_DWORD.
        return std::string(reinterpret_cast<const char*>(&value), sizeof value);
    }

    // The registry calls with opening and creating keys faked.
    static IMPCALLS WithKeyCalls(decltype(IMPCALLS::RegOpenKeyExA) open, decltype(IMPCALLS::RegCreateKeyExA) create)
    {
        // Starts from a copy of the calls now in force, so everything except opening and creating
        // keeps working as before.
        IMPCALLS calls = GetImpCalls();
        calls.RegOpenKeyExA = open;
        calls.RegCreateKeyExA = create;
        return calls;
    }

    // A member of the fixture, so the swap is in place before SetUp runs and lasts until after
    // TearDown.
    const PRODUCTNAMESWAP m_productName{TestProductName};
};

// The full place of every location, under the product the conflict checker uses.
TEST_F(SettingsTest, EveryLocationHasItsRootAndPath)
{
    // CleanUp knows only PRODUCT_KEY, so a test that takes another product name should just build
    // paths and create no keys under it.
    g_product = "Quorvan Pack";
    const HKEY CU = HKEY_CURRENT_USER;
    const HKEY LM = HKEY_LOCAL_MACHINE;
    const std::string userProduct = "Software\\Velmora\\Quorvan Pack";
    const std::string version = "Software\\Microsoft\\Windows\\CurrentVersion";
    const std::string machineVersion = "Software\\Microsoft\\Windows\\CurrentVersion";
    const std::string session = "SYSTEM\\CurrentControlSet\\Control\\Session Manager";
    // Locations -8 to -5 are bare roots with an empty path, -4 to -1 are the maker and product
    // keys of user and machine, and 0 to 39 are the places below them. The rows for 40 and -9 lie
    // just outside the range and must give a null root and an empty path.
    const struct {
        int location;
        HKEY root;
        std::string path;
    } cases[] = {
        {-8, CU, ""},
        {-7, HKEY_USERS, ""},
        {-6, HKEY_CLASSES_ROOT, ""},
        {-5, LM, ""},
        {-4, CU, "Software\\Velmora"},
        {-3, CU, userProduct},
        {-2, LM, "Software\\Velmora"},
        {-1, LM, "Software\\Velmora\\Quorvan Pack"},
        {0, CU, "Software"},
        {1, CU, userProduct + "\\Settings"},
        {2, CU, userProduct + "\\Settings\\General"},
        {3, CU, userProduct + "\\Settings\\Editor"},
        {4, CU, userProduct + "\\Settings\\Directories"},
        {5, CU, userProduct + "\\Settings\\Expert"},
        {6, CU, userProduct + "\\Expert"},
        {7, CU, userProduct + "\\Expert\\Net Expert"},
        {8, CU, "Software\\Microsoft"},
        {9, CU, "Software\\Microsoft\\Windows"},
        {10, CU, version},
        {11, CU, version + "\\RunOnce"},
        {12, CU, version + "\\Explorer"},
        {13, CU, version + "\\Explorer\\CabinetState"},
        {14, LM, "Software"},
        {15, LM, "Software\\Velmora\\Self-Installing Files"},
        {16, LM, "Software\\Microsoft"},
        {17, LM, "Software\\Microsoft\\Windows"},
        {18, LM, machineVersion},
        {19, LM, machineVersion + "\\SharedDLLs"},
        {20, LM, machineVersion + "\\ProfileList"},
        {21, LM, machineVersion + "\\App Paths"},
        {22, LM, machineVersion + "\\Uninstall"},
        {23, LM, machineVersion + "\\Run"},
        {24, LM, machineVersion + "\\RunOnce"},
        {25, LM, "Software\\Microsoft\\Windows NT"},
        {26, LM, "Software\\Microsoft\\Windows NT\\CurrentVersion"},
        {27, LM, "Software\\Microsoft\\Windows NT\\CurrentVersion\\App Paths"},
        {28, LM, "Software\\Microsoft\\Shared Tools"},
        {29, LM, "Software\\Microsoft\\Shared Tools\\Graphics Filters"},
        {30, LM, "Software\\Microsoft\\Shared Tools\\Graphics Filters\\Import"},
        {31, LM, "SYSTEM"},
        {32, LM, "SYSTEM\\CurrentControlSet"},
        {33, LM, "SYSTEM\\CurrentControlSet\\Control"},
        {34, LM, session},
        {35, LM, session + "\\KnownDLLs"},
        {36, LM, "Software\\Velmora\\Imagewright"},
        {37, LM, "Software\\Velmora\\Quorvan Deploy"},
        {38, LM, "Software\\Velmora\\Quorvan Deploy\\Channels"},
        {39, LM, "Software\\Velmora\\Quorvan Deploy\\Installation"},
        {40, nullptr, ""},
        {-9, nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.root, GetRegLocationRoot(c.location)) << c.location;
        // The cast gives std::string plain character text to compare with, and that comparison is
        // case-sensitive.
        EXPECT_EQ(c.path, static_cast<LPCSTR>(GetRegLocationPath(c.location))) << c.location;
    }
}

TEST_F(SettingsTest, SubNameComesAfterTheEntry)
{
    g_product = "Quorvan Pack";
    STR options("Options");
    EXPECT_STREQ("Software\\Velmora\\Quorvan Pack\\Settings\\General\\Options",
                 GetRegLocationPath(2, &options));
    STR empty;
    // An empty sub name must not leave a backslash at the end of the path.
    EXPECT_STREQ("Software", GetRegLocationPath(0, &empty));
    // Location -8 has an empty path, so the sub name stands alone, without a backslash before it.
    EXPECT_STREQ("Options", GetRegLocationPath(-8, &options));

    g_product = "";
    // With an empty product name the product level drops out altogether, and no trailing backslash
    // remains.
    EXPECT_STREQ("Software\\Velmora", GetRegLocationPath(-3));
    // A null function takes the test name out of play. The path then has no product level, and
    // Settings follows the maker key directly.
    const PRODUCTNAMESWAP builtInName(nullptr);
    EXPECT_STREQ("Software\\Velmora\\Settings", GetRegLocationPath(1));
}

TEST_F(SettingsTest, LocationKeyOpensItsPlace)
{
    STR sub("Sub");
    CREGKEY key(2, true, false, &sub);
    ASSERT_TRUE(key.IsOpen());
    EXPECT_EQ(HKEY_CURRENT_USER, key.GetRoot());
    EXPECT_STREQ("Software\\Velmora\\CollidexTests\\Settings\\General\\Sub", key.GetSubPath());
    // SetUp deleted the whole product key, so the constructor itself must have created this key
    // and its parents.
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, key.GetSubPath()));
}

TEST_F(SettingsTest, DwordIsClampedToItsRange)
{
    const DWORD ALL = 0xFFFFFFFF;
    const STR general = GetRegLocationPath(2);
    // Only a REG_DWORD counts as stored: the text "5" gives the default 10, and so do four
    // REG_BINARY bytes holding 50. The default is clamped like a stored value, so a default of 0
    // in 1..100 gives 1 and 500 gives 100. The case 0x80000000 with minimum 1 shows that the
    // comparison is unsigned; as a signed number it would be negative and come out as 1.
    const struct {
        DWORD type;        // 0: no value stored
        std::string data;
        DWORD def;
        DWORD min;
        DWORD max;
        DWORD expected;
    } cases[] = {
        {REG_DWORD, Dword(250), 10, 0, 100, 100},
        {REG_SZ, Sz("5"), 10, 0, 100, 10},
        {0, "", 10, 0, 100, 10},
        {0, "", 0, 1, 100, 1},
        {0, "", 500, 1, 100, 100},
        {REG_DWORD, Dword(100), 10, 0, 100, 100},
        {REG_DWORD, Dword(99), 10, 0, 100, 99},
        {REG_DWORD, Dword(0), 10, 5, 100, 5},
        {REG_DWORD, Dword(ALL), 10, 0, ALL, ALL},
        {REG_DWORD, Dword(0x80000000), 10, 1, ALL, 0x80000000},
        {REG_BINARY, Dword(50), 10, 0, 100, 10},
    };
    for (const auto& c : cases) {
        // Removes the value of the case before, which the cases with type 0 would otherwise still
        // find.
        DeleteTree(HKEY_CURRENT_USER, general);
        if (c.type)
            SetRaw(HKEY_CURRENT_USER, general, "Packing Threshold", c.type, c.data);
        EXPECT_EQ(c.expected, GetSettingDword(2, "Packing Threshold", c.def, c.min, c.max))
            << c.type << " " << c.def << " " << c.min << ".." << c.max;
    }
}

TEST_F(SettingsTest, ReadingASettingCreatesItsKey)
{
    STR directories = GetRegLocationPath(4);
    // Asserted first, since the check at the end proves nothing if the key was there already.
    ASSERT_FALSE(KeyExists(HKEY_CURRENT_USER, directories));
    // The value does not exist, so the default 7 comes back, within 0..10. The side effect matters
    // here: the read leaves the key behind.
    EXPECT_EQ(7u, GetSettingDword(4, "Temp", 7, 0, 10));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, directories));
}

TEST_F(SettingsTest, StringsByType)
{
    // A variable of the test's own gives the expansion a known result on any machine; it is
    // removed again at the end.
    SetEnvironmentVariableA("COLLIDEXSETTINGTEST", "C:\\X");
    STR general = GetRegLocationPath(2);
    SetRaw(HKEY_CURRENT_USER, general, "sz", REG_SZ, Sz("text"));
    SetRaw(HKEY_CURRENT_USER, general, "expand", REG_EXPAND_SZ, Sz("%COLLIDEXSETTINGTEST%\\y"));
    SetRaw(HKEY_CURRENT_USER, general, "dword", REG_DWORD, Dword(1));

    EXPECT_STREQ("text", GetSettingString(2, "sz", "def"));
    EXPECT_STREQ("C:\\X\\y", GetSettingString(2, "expand", "def"));
    // A value of a type that is not text gives the default, just as a missing one does.
    EXPECT_STREQ("def", GetSettingString(2, "dword", "def"));
    EXPECT_STREQ("def", GetSettingString(2, "missing", "def"));
    // A null default is allowed and yields an empty string.
    EXPECT_STREQ("", GetSettingString(2, "missing", nullptr));
    SetEnvironmentVariableA("COLLIDEXSETTINGTEST", nullptr);
}

TEST_F(SettingsTest, SetStringKeepsAnExpandType)
{
    STR general = GetRegLocationPath(2);
    SetRaw(HKEY_CURRENT_USER, general, "expand", REG_EXPAND_SZ, Sz("%TEMP%"));
    SetRaw(HKEY_CURRENT_USER, general, "dword", REG_DWORD, Dword(1));

    // The type already stored decides: REG_EXPAND_SZ stays, while a DWORD or a missing value
    // becomes REG_SZ. The text is written as it is, with %WINDIR% unexpanded, so that expansion is
    // left to the reader.
    SetSettingString(2, "expand", "%WINDIR%\\x");
    SetSettingString(2, "dword", "now text");
    SetSettingString(2, "new", "fresh");
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_EXPAND_SZ), Sz("%WINDIR%\\x")),
              GetRaw(HKEY_CURRENT_USER, general, "expand"));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), Sz("now text")),
              GetRaw(HKEY_CURRENT_USER, general, "dword"));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), Sz("fresh")),
              GetRaw(HKEY_CURRENT_USER, general, "new"));
}

TEST_F(SettingsTest, FullPathFunctionsRoundTrip)
{
    WriteRegDword(SCRATCH_FULL, "n", 42);
    WriteRegString(SCRATCH_FULL, "s", "text");
    STRARRAY list;
    list.AddText("a");
    list.AddText("b c");
    WriteRegMultiString(SCRATCH_FULL, "m", list);

    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_DWORD), Dword(42)), GetRaw(HKEY_CURRENT_USER, SCRATCH, "n"));
    // The length 7 covers "a", "b c", their two terminators and the literal's own NUL, which
    // serves as the empty string that closes the list. Without a length, std::string would stop
    // after "a".
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_MULTI_SZ), std::string("a\0b c\0", 7)),
              GetRaw(HKEY_CURRENT_USER, SCRATCH, "m"));
    EXPECT_EQ(42u, ReadRegDword(SCRATCH_FULL, "n", 0, 0, 100));
    EXPECT_STREQ("text", ReadRegString(SCRATCH_FULL, "s", nullptr));
    STRARRAY read;
    ReadRegMultiString(SCRATCH_FULL, "m", read);
    EXPECT_TRUE(read.Equals(list));

    STR full(SCRATCH_FULL);
    // Opens the same key by its full path; it must see the values written by the free functions
    // above.
    CREGKEY key(&full, false, true);
    key.WriteDword("n", 43);
    EXPECT_EQ(43u, key.ReadDword("n", 0, 0, 100));
    EXPECT_STREQ("text", key.ReadString("s", nullptr));
}

// A key the user may neither open nor create reads as its defaults and takes
// no writes.
TEST_F(SettingsTest, KeyThatCannotBeOpenedReadsAsMissing)
{
    STR general = GetRegLocationPath(2);
    // SetRaw calls Windows directly, so the fakes do not touch it. The stored 50 really exists and
    // must still not be seen below.
    SetRaw(HKEY_CURRENT_USER, general, "Packing Threshold", REG_DWORD, Dword(50));
    {
        const IMPCALLSWAP denied(WithKeyCalls(DeniedOpen, DeniedCreate));
        // The default 0 is clamped to the minimum, giving 1; the stored value would have given 50.
        EXPECT_EQ(1u, GetSettingDword(2, "Packing Threshold", 0, 1, 100));
        EXPECT_STREQ("def", GetSettingString(2, "Packing Threshold", "def"));
        // Neither write reports anything here; the checks after the block show that nothing was
        // stored.
        SetSettingString(2, "s", "text");
        WriteRegDword(SCRATCH_FULL, "n", 1);
    }
    // Type 0 is how GetRaw reports a missing value.
    EXPECT_EQ(0u, GetRaw(HKEY_CURRENT_USER, general, "s").first);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SCRATCH));
}

// Only reading is allowed: a setting still reads, a missing key stays
// missing, and a write is refused.
TEST_F(SettingsTest, KeyThatCannotBeOpenedForWriting)
{
    STR general = GetRegLocationPath(2);
    SetRaw(HKEY_CURRENT_USER, general, "Packing Threshold", REG_DWORD, Dword(50));
    {
        const IMPCALLSWAP readOnly(WithKeyCalls(ReadOnlyOpen, ReadOnlyCreate));
        // The fakes refuse any request that includes write access, so 50 can only come from a key
        // opened for reading alone. The default would have given 1.
        EXPECT_EQ(50u, GetSettingDword(2, "Packing Threshold", 0, 1, 100));
        // The key is missing and cannot be created, so the default 7 is returned and the key must
        // still be absent afterwards.
        EXPECT_EQ(7u, GetSettingDword(4, "Temp", 7, 0, 10));
        SetSettingString(2, "Packing Threshold", "text");
        WriteRegDword(SCRATCH_FULL, "n", 1);
    }
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, GetRegLocationPath(4)));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, SCRATCH));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_DWORD), Dword(50)),
              GetRaw(HKEY_CURRENT_USER, general, "Packing Threshold"));
}

TEST_F(SettingsTest, AppPathRegistration)
{
    const STR key = Join(APP_PATHS, EXE);
    EXPECT_FALSE(IsAppPathRegistered(EXE));
    // Removing a registration that does not exist counts as success, because the wanted state
    // already holds.
    EXPECT_TRUE(UnregisterAppPath(EXE));

    ASSERT_TRUE(RegisterAppPath("C:\\Program Files\\Collidex\\CollidexTest.exe"));
    // The unnamed default value holds the full path of the executable, and "Path" holds its folder
    // without a trailing backslash.
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), Sz("C:\\Program Files\\Collidex\\CollidexTest.exe")),
              GetRaw(HKEY_LOCAL_MACHINE, key, ""));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), Sz("C:\\Program Files\\Collidex")),
              GetRaw(HKEY_LOCAL_MACHINE, key, "Path"));
    EXPECT_TRUE(IsAppPathRegistered(EXE));
    EXPECT_STREQ("C:\\Program Files\\Collidex\\CollidexTest.exe", GetAppPathExecutable(EXE));
    EXPECT_STREQ("C:\\Program Files\\Collidex", GetAppPathFolder(EXE));

    // With an empty "Path" value the folder has to be derived from the executable's path in the
    // default value.
    SetRaw(HKEY_LOCAL_MACHINE, key, "Path", REG_SZ, Sz(""));
    EXPECT_STREQ("C:\\Program Files\\Collidex", GetAppPathFolder(EXE));

    EXPECT_TRUE(UnregisterAppPath(EXE));
    // No other values were in the key, so it disappears as a whole. The next test covers a key
    // that has to stay.
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, key));
    EXPECT_STREQ("", GetAppPathExecutable(EXE));
    EXPECT_STREQ("", GetAppPathFolder(EXE));
}

TEST_F(SettingsTest, UnregisterKeepsOtherValuesAndReportsFailures)
{
    const STR key = Join(APP_PATHS, EXE);
    ASSERT_TRUE(RegisterAppPath("C:\\Tools\\CollidexTest.exe"));
    // A value that RegisterAppPath did not write; unregistering must leave it, and with it the
    // key.
    SetRaw(HKEY_LOCAL_MACHINE, key, "UseURL", REG_SZ, Sz("1"));

    IMPCALLS calls = GetImpCalls();
    // Only deleting values is refused; opening and all other calls stay as they were, so the
    // failure arises at that one step.
    calls.RegDeleteValueA = DeniedDeleteValue;
    {
        const IMPCALLSWAP deleteDenied(calls);
        EXPECT_FALSE(UnregisterAppPath(EXE));
    }
    // After the refused deletion the entry still counts as registered, in line with the false
    // result.
    EXPECT_TRUE(IsAppPathRegistered(EXE));

    EXPECT_TRUE(UnregisterAppPath(EXE));
    EXPECT_FALSE(IsAppPathRegistered(EXE));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, key));
}

// Without a file name the App Paths key itself would be written or deleted.
TEST_F(SettingsTest, AppPathNeedsAFileName)
{
    // Also makes sure that the App Paths key exists, which the last check relies on.
    ASSERT_TRUE(RegisterAppPath("C:\\Tools\\CollidexTest.exe"));
    // Either the key's default value or the missing pair {0, ""}; the comparison at the end works
    // for both.
    const auto before = GetRaw(HKEY_LOCAL_MACHINE, APP_PATHS, "");
    EXPECT_FALSE(RegisterAppPath("C:\\Tools\\"));
    // Success here means that there was nothing to remove; the App Paths key itself has to
    // survive.
    EXPECT_TRUE(UnregisterAppPath(""));
    EXPECT_FALSE(IsAppPathRegistered(""));
    EXPECT_STREQ("", GetAppPathExecutable(""));
    EXPECT_EQ(before, GetRaw(HKEY_LOCAL_MACHINE, APP_PATHS, ""));
    EXPECT_TRUE(KeyExists(HKEY_LOCAL_MACHINE, APP_PATHS));
}

}  // namespace
