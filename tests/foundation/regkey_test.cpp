/*
 * Checks the registry key and value classes, their arrays and the checked opening of keys against
 * a scratch key under HKEY_CURRENT_USER. SetUp makes the key anew and opens it as raw; tests
 * prepare and inspect data through that handle with plain Windows calls, and run the classes on
 * handles of their own. To get errors or stored bytes that the real registry wouldn't give, a test
 * puts a fake call into the table with IMPCALLSWAP. The fakes take their answers from globals,
 * which must be set before the code under test runs.
 */
#include "foundation/regkey.h"

#include "foundation/impwrappers.h"
#include "foundation/osinfo.h"
#include "foundation/regopen.h"

#include "tests/foundation/regfixture.h"
#include "tests/support/presentedos.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Both texts must name the same key: this one relative to its root, the next with the root's short
// name in front.
const char SCRATCH[] = "Software\\CollidexTests\\RegKey";
const char SCRATCH_FULL[] = "HKCU\\Software\\CollidexTests\\RegKey";

// The calls in use with one of them replaced by fake.
template <typename CALL>
IMPCALLS WithCall(CALL IMPCALLS::*call, CALL fake)
{
    // Starts from the table in use, so other replaced calls stay in place. The member pointer
    // chooses the entry and must have exactly the type of the fake.
    IMPCALLS calls = GetImpCalls();
    calls.*call = fake;
    return calls;
}

// The result the faked calls answer, and how often they were called.
LONG g_fakeResult = ERROR_ACCESS_DENIED;
// SetUp puts the count back to 0 but leaves the result alone, so a test that installs
// FailingCreate sets the result first.
int g_fakeCalls = 0;

LONG WINAPI FailingCreate(HKEY, LPCSTR, DWORD, LPSTR, DWORD, REGSAM, LPSECURITY_ATTRIBUTES, PHKEY,
                          LPDWORD)
{
    ++g_fakeCalls;
    return g_fakeResult;
}

LONG WINAPI FailingSetValue(HKEY key, LPCSTR name, DWORD reserved, DWORD type, const BYTE* data,
                            DWORD size)
{
    // One name is refused and the rest are really written, so a test can see whether a failure in
    // the middle stops the others.
    if (strcmp(name, "b") == 0)
        return ERROR_ACCESS_DENIED;
    return RegSetValueExA(key, name, reserved, type, data, size);
}

// The value every query answers with, as a registry that kept exactly the
// bytes it was given would (Wine adds a NUL to a text stored without one).
DWORD g_servedType = REG_NONE;
std::string g_servedBytes;

// Follows the rules of the Windows call: without a buffer it gives just the type and size, and
// with too small a buffer it reports the size needed and copies nothing.
LONG WINAPI ServedQuery(HKEY, LPCSTR, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size)
{
    if (type)
        *type = g_servedType;
    // The caller's room has to be saved here, as the next line replaces it with the size of the
    // data.
    DWORD room = *size;
    *size = static_cast<DWORD>(g_servedBytes.size());
    if (!data)
        return ERROR_SUCCESS;
    if (room < *size)
        return ERROR_MORE_DATA;
    memcpy(data, g_servedBytes.data(), g_servedBytes.size());
    return ERROR_SUCCESS;
}

// A scratch key under HKEY_CURRENT_USER, written and read with the plain
// Windows calls, so a fault shared by our reader and writer still shows.
class RegistryTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Removes what an interrupted run may have left, so the test starts with an empty key.
        DeleteTree(HKEY_CURRENT_USER, SCRATCH);
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, SCRATCH, 0, nullptr, 0,
                                                 KEY_ALL_ACCESS, nullptr, &raw, nullptr));
        g_fakeCalls = 0;
    }

    void TearDown() override
    {
        // Closed first, because a key deleted while a handle is open is just marked and goes when
        // the last handle closes.
        RegCloseKey(raw);
        DeleteTree(HKEY_CURRENT_USER, SCRATCH);
    }

    // Stores exactly the given bytes, so a test decides for itself whether a text has its closing
    // NUL.
    void SetRaw(LPCSTR name, DWORD type, const std::string& bytes)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(raw, name, 0, type,
                                                reinterpret_cast<const BYTE*>(bytes.data()),
                                                static_cast<DWORD>(bytes.size())));
    }

    // Type and bytes as the registry holds them; type 0 when missing.
    std::pair<DWORD, std::string> GetRaw(HKEY key, LPCSTR name)
    {
        DWORD type = 0;
        // Data of more than 256 bytes doesn't fit and would be reported as missing, so test data
        // has to stay below that.
        char data[256];
        DWORD size = sizeof data;
        if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) != ERROR_SUCCESS)
            return {0, std::string()};
        return {type, std::string(data, size)};
    }

    void CreateChild(LPCSTR name)
    {
        HKEY child = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(raw, name, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                                 &child, nullptr));
        RegCloseKey(child);
    }

    static STR Sub(LPCSTR name)
    {
        STR path(SCRATCH);
        return path.AppendPathPart(name);
    }

    // The third argument is "create"; it is false because SetUp has made the key already.
    CREGKEY ScratchKey(bool readOnly = false)
    {
        STR path(SCRATCH);
        return CREGKEY(HKEY_CURRENT_USER, &path, false, readOnly);
    }

    // Opens its own key, so two values of the same name share no handle and no cached data. An
    // empty name means the key's default value.
    CREGVAL Value(LPCSTR name, bool readOnly = false)
    {
        STR valueName(name);
        return CREGVAL(ScratchKey(readOnly), &valueName);
    }

    static std::vector<std::string> Names(const SSTRARRAY& names)
    {
        std::vector<std::string> list;
        for (SSTRARRAYITER it(names); it.More(); it.Next())
            list.push_back(static_cast<LPCSTR>(*it.Current()));
        return list;
    }

    HKEY raw = nullptr;
};

TEST(RegRootNames, EachNameGivesItsRoot)
{
    const struct {
        LPCSTR name;
        HKEY root;
    } cases[] = {
        {"HKLM", HKEY_LOCAL_MACHINE}, {"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
        {"HKCU", HKEY_CURRENT_USER},  {"hkey_current_user", HKEY_CURRENT_USER},
        {"HKCR", HKEY_CLASSES_ROOT},  {"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
        {"hku", HKEY_USERS},          {"HKEY_USERS", HKEY_USERS},
        {"HKEY_CURRENT_CONFIG", nullptr}, {"", nullptr}, {"Software", nullptr},
    };
    // Short and long names are accepted in either case, and a name outside the four supported
    // roots gives null.
    for (const auto& c : cases)
        EXPECT_EQ(c.root, GetRegRootByName(c.name)) << c.name;
}

TEST_F(RegistryTest, FullPathOpensRootAndSubPath)
{
    STR full(SCRATCH_FULL);
    CREGKEY key(&full, false, true);
    EXPECT_TRUE(key.IsOpen());
    EXPECT_EQ(HKEY_CURRENT_USER, key.GetRoot());
    EXPECT_STREQ(SCRATCH, key.GetSubPath());

    STR rootOnly("HKCU");
    // A root without a path still opens, with an empty sub path.
    CREGKEY root(&rootOnly, false, true);
    EXPECT_TRUE(root.IsOpen());
    EXPECT_STREQ("", root.GetSubPath());

    STR unknown("HKXX\\Software");
    // Creating is allowed here, but without a known root there is nowhere to create the key.
    CREGKEY none(&unknown, true, false);
    EXPECT_FALSE(none.IsOpen());
    EXPECT_EQ(nullptr, none.GetRoot());
}

TEST_F(RegistryTest, OpenCreatesOnlyWhenAsked)
{
    STR path = Sub("New");
    CREGKEY missing(HKEY_CURRENT_USER, &path, false, false);
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));

    CREGKEY created(HKEY_CURRENT_USER, &path, true, false);
    EXPECT_TRUE(created.IsOpen());
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, path));
}

TEST_F(RegistryTest, CopiesOwnTheirHandles)
{
    CREGKEY key = ScratchKey(true);
    CREGKEY copy(key);
    ASSERT_TRUE(copy.IsOpen());
    // The handles differ, so closing one object leaves the other usable, while == still finds them
    // equal: it doesn't go by the handle.
    EXPECT_NE(key.GetHandle(), copy.GetHandle());
    EXPECT_TRUE(copy == key);
    EXPECT_TRUE(copy.IsReadOnly());

    CREGKEY moved(std::move(copy));
    // The source of a move ends up closed, so one handle isn't closed by two objects.
    EXPECT_FALSE(copy.IsOpen());
    EXPECT_TRUE(moved.IsOpen());

    // Detach hands the handle over without closing it, and Attach takes it back, so it works on in
    // the same object.
    HKEY handle = moved.Detach();
    EXPECT_FALSE(moved.IsOpen());
    moved.Attach(handle);
    EXPECT_EQ(handle, moved.GetHandle());

    STR path = Sub("Missing");
    CREGKEY closed(HKEY_CURRENT_USER, &path, false, false);
    CREGKEY closedCopy(closed);
    EXPECT_FALSE(closedCopy.IsOpen());
    // Assigning a closed key closes the target too, rather than leaving its old handle open.
    key = closed;
    EXPECT_FALSE(key.IsOpen());
}

TEST_F(RegistryTest, EnumerationsAreSorted)
{
    // The names are written out of order and in mixed case. Sorting has to ignore case: by
    // character code "C" would come before "a". The length of 2 takes in the closing NUL.
    SetRaw("b", REG_SZ, std::string("1", 2));
    SetRaw("C", REG_SZ, std::string("2", 2));
    SetRaw("a", REG_SZ, std::string("3", 2));
    CreateChild("z");
    CreateChild("Y");
    CreateChild("x");
    CREGKEY key = ScratchKey();
    SSTRARRAY names;
    EXPECT_TRUE(key.EnumValueNames(names));
    EXPECT_EQ((std::vector<std::string>{"a", "b", "C"}), Names(names));
    // The list still holds the value names, so the exact match below shows that it is cleared
    // first.
    EXPECT_TRUE(key.EnumSubKeyNames(names));
    EXPECT_EQ((std::vector<std::string>{"x", "Y", "z"}), Names(names));

    STR path = Sub("Missing");
    CREGKEY closed(HKEY_CURRENT_USER, &path, false, false);
    // A key that isn't open counts as one without values: the call succeeds and empties the list.
    EXPECT_TRUE(closed.EnumValueNames(names));
    EXPECT_TRUE(names.empty());
}

TEST_F(RegistryTest, DeleteIfEmptyKeepsAKeyWithAValue)
{
    CreateChild("Child");
    STR path = Sub("Child");
    CREGKEY key(HKEY_CURRENT_USER, &path, false, false);
    STR name("v");
    ASSERT_TRUE(CREGVAL(key, &name).SetDword(1, true));

    // A refused deletion must leave the key open, since the next lines go on using it.
    EXPECT_FALSE(key.DeleteIfEmpty());
    EXPECT_TRUE(key.IsOpen());
    EXPECT_TRUE(key.DeleteValueByName("v"));
    EXPECT_TRUE(key.DeleteIfEmpty());
    EXPECT_FALSE(key.IsOpen());
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));
}

TEST_F(RegistryTest, DeleteIfEmptyNeverDeletesARoot)
{
    HKEY empty = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(raw, "Empty", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &empty, nullptr));
    // Re-opened from a handle: no root and path to delete it by.
    CREGKEY reopened(empty, false);
    EXPECT_FALSE(reopened.DeleteIfEmpty());
    EXPECT_TRUE(reopened.IsOpen());
    // The object opened a handle of its own, so this one still belongs to the test.
    RegCloseKey(empty);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, Sub("Empty")));

    STR root("HKCU");
    CREGKEY user(&root, false, false);
    // A root has an empty sub path, which leaves no key name to delete.
    EXPECT_FALSE(user.DeleteIfEmpty());
}

// Each setter writes its type and bytes; a fresh value reads them back.
TEST_F(RegistryTest, EveryTypeRoundTrips)
{
    // Zeros at both ends and a 0xFF show up any handling as text, which would stop at a zero.
    const BYTE binary[] = {0, 1, 0xFF, 0};
    STRARRAY list;
    list.AddText("one");
    list.AddText("two");
    // The sizes include the terminators: "text" takes 4 + 1 = 5 bytes, and the list 3 + 1 + 3 + 1
    // + 1 = 9, with a NUL after each string and one more at the end. The number 0x12345678 is
    // stored with its low byte first, as 78 56 34 12.
    const struct {
        LPCSTR name;
        DWORD type;
        std::string bytes;
        std::function<bool(CREGVAL&)> set;
    } cases[] = {
        {"sz", REG_SZ, std::string("text", 5), [](CREGVAL& v) { return v.SetString("text", true); }},
        {"", REG_SZ, std::string("default", 8), [](CREGVAL& v) { return v.SetString("default", true); }},
        {"empty", REG_SZ, std::string("", 1), [](CREGVAL& v) { return v.SetString("", true); }},
        {"expand", REG_EXPAND_SZ, std::string("%TEMP%\\x", 9),
         [](CREGVAL& v) { return v.SetExpandString("%TEMP%\\x", true); }},
        {"multi", REG_MULTI_SZ, std::string("one\0two\0", 9),
         [&](CREGVAL& v) { return v.SetMultiString(list, true); }},
        {"dword", REG_DWORD, std::string("\x78\x56\x34\x12", 4),
         [](CREGVAL& v) { return v.SetDword(0x12345678, true); }},
        {"binary", REG_BINARY, std::string("\0\1\xFF\0", 4),
         [&](CREGVAL& v) { return v.SetBinary(binary, sizeof binary, true); }},
    };
    for (const auto& c : cases) {
        CREGVAL written = Value(c.name);
        ASSERT_TRUE(c.set(written)) << c.name;
        EXPECT_EQ(std::make_pair(c.type, c.bytes), GetRaw(raw, c.name)) << c.name;

        // A new object has nothing cached, so what it returns must come from the registry.
        CREGVAL read = Value(c.name, true);
        EXPECT_EQ(c.type, read.GetType()) << c.name;
        DWORD size = 0;
        // Without a buffer the call just gives the size, which is then used to make room for the
        // data.
        EXPECT_EQ(ERROR_SUCCESS, read.GetData(nullptr, &size));
        ASSERT_EQ(c.bytes.size(), size) << c.name;
        std::string data(size, 'x');
        EXPECT_EQ(ERROR_SUCCESS, read.GetData(&data[0], &size));
        EXPECT_EQ(c.bytes, data) << c.name;
    }
}

TEST_F(RegistryTest, GettersGiveOnlyTheirOwnType)
{
    // The name differs in case from the one in the stored text; Windows ignores that when it
    // expands. The variable belongs to the whole process, so the test removes it at the end.
    SetEnvironmentVariableA("COLLIDEXREGTEST", "expanded");
    SetRaw("sz", REG_SZ, std::string("text", 5));
    // 17 characters for the variable with its percent signs, 2 for the rest and the closing NUL
    // make 20 bytes.
    SetRaw("expand", REG_EXPAND_SZ, std::string("%CollidexRegTest%\\x", 20));
    SetRaw("dword", REG_DWORD, std::string("\7\0\0\0", 4));
    SetRaw("binary", REG_BINARY, std::string("\1\2\3", 3));
    SetRaw("multi", REG_MULTI_SZ, std::string("a\0bc\0\0", 6));

    CREGVAL sz = Value("sz");
    EXPECT_STREQ("text", sz.GetString());
    EXPECT_STREQ("", sz.GetExpandString());
    EXPECT_EQ(0u, sz.GetDword());
    STRARRAY strings;
    // The list getter also accepts a plain text and gives it as a single string, unlike the other
    // getters, which return nothing for a foreign type.
    sz.GetMultiString(strings);
    ASSERT_EQ(1u, strings.size());
    EXPECT_STREQ("text", *strings.GetAt(0));

    CREGVAL expand = Value("expand");
    // This getter gives the text as stored; the one below replaces the variables.
    EXPECT_STREQ("%CollidexRegTest%\\x", expand.GetExpandString());
    EXPECT_STREQ("expanded\\x", expand.GetExpandedString());
    EXPECT_STREQ("", expand.GetString());

    EXPECT_EQ(7u, Value("dword").GetDword());
    EXPECT_STREQ("", Value("dword").GetString());

    DWORD size = 99;
    // The caller owns the returned array and frees it with delete[].
    BYTE* bytes = Value("binary").GetBinary(&size);
    ASSERT_NE(nullptr, bytes);
    EXPECT_EQ(std::string("\1\2\3", 3), std::string(reinterpret_cast<char*>(bytes), size));
    delete[] bytes;
    // For a foreign type the result is null and the size is set to 0, although it held 3 before.
    EXPECT_EQ(nullptr, Value("sz").GetBinary(&size));
    EXPECT_EQ(0u, size);

    Value("multi").GetMultiString(strings);
    ASSERT_EQ(2u, strings.size());
    EXPECT_STREQ("bc", *strings.GetAt(1));
    EXPECT_EQ(6u, Value("multi").GetSize());
    Value("dword").GetMultiString(strings);
    EXPECT_TRUE(strings.empty());
    SetEnvironmentVariableA("COLLIDEXREGTEST", nullptr);
}

// Data the registry holds without the terminators a writer should have put
// there: nothing is read past the data, and no character is lost.
TEST_F(RegistryTest, ReadsStoredDataWithinItsSize)
{
    const struct {
        DWORD type;
        std::string bytes;
        // A text ends at its first NUL or at the end of its data. A list ends at the first empty
        // string, so "a", NUL, NUL, "b" gives just "a", while a last string without a NUL is kept.
        std::vector<std::string> strings;   // the text, or the list's strings
    } cases[] = {
        {REG_SZ, "abc", {"abc"}},
        {REG_SZ, std::string("ab\0cd\0", 6), {"ab"}},
        {REG_SZ, std::string("ab\0", 3), {"ab"}},
        {REG_EXPAND_SZ, "xyz", {"xyz"}},
        {REG_MULTI_SZ, std::string("a\0b", 3), {"a", "b"}},
        {REG_MULTI_SZ, std::string("a\0\0b\0\0", 6), {"a"}},
    };
    const IMPCALLSWAP fake(WithCall(&IMPCALLS::RegQueryValueExA, &ServedQuery));
    for (const auto& c : cases) {
        g_servedType = c.type;
        g_servedBytes = c.bytes;
        CREGVAL value = Value("served");
        STRARRAY strings;
        if (c.type == REG_MULTI_SZ)
            value.GetMultiString(strings);
        else
            strings.Add(c.type == REG_SZ ? value.GetString() : value.GetExpandString());
        std::vector<std::string> got;
        for (STRARRAYITER it(strings); it.More(); it.Next())
            got.push_back(static_cast<LPCSTR>(*it.Current()));
        EXPECT_EQ(c.strings, got) << "type " << c.type << ", " << c.bytes.size() << " bytes";
    }

    g_servedType = REG_DWORD;
    // Two bytes for a four-byte number: the missing high bytes count as 0, so 34 12 reads as
    // 0x1234.
    g_servedBytes = std::string("\x34\x12", 2);
    EXPECT_EQ(0x1234u, Value("served").GetDword());
}

TEST_F(RegistryTest, EmptyTextIsLoadedWithoutData)
{
    SetRaw("zero", REG_SZ, std::string());
    CREGVAL value = Value("zero");
    EXPECT_EQ(static_cast<DWORD>(REG_SZ), value.GetType());
    EXPECT_EQ(0u, value.GetSize());
    EXPECT_STREQ("", value.GetString());
    // Writing back keeps the size of 0; no closing NUL is added to a text that was stored without
    // one.
    EXPECT_TRUE(value.Write(false));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_SZ), std::string()), GetRaw(raw, "zero"));
}

TEST_F(RegistryTest, GetDataNeverWritesPastTheBuffer)
{
    SetRaw("v", REG_BINARY, "12345678");
    CREGVAL value = Value("v");
    char buffer[8];
    memset(buffer, 'x', sizeof buffer);
    DWORD length = 4;
    // Four bytes of room for eight of data: the call gives the size needed and sets those four
    // bytes to zero instead of returning part of the data. The "x" bytes behind them stay as they
    // were.
    EXPECT_EQ(ERROR_MORE_DATA, value.GetData(buffer, &length));
    EXPECT_EQ(8u, length);
    EXPECT_EQ(std::string("\0\0\0\0xxxx", 8), std::string(buffer, 8));

    length = sizeof buffer;
    EXPECT_EQ(ERROR_SUCCESS, value.GetData(buffer, &length));
    EXPECT_EQ("12345678", std::string(buffer, 8));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, value.GetData(buffer, nullptr));
}

TEST_F(RegistryTest, CachedDataIsWrittenOnlyWhenAsked)
{
    CREGVAL value = Value("later");
    EXPECT_FALSE(value.Write(true));   // never read or set: nothing to write
    // With false the text is just kept in the object. It can be read back at once, but the key
    // knows nothing of it until Write.
    EXPECT_TRUE(value.SetString("cached", false));
    EXPECT_STREQ("cached", value.GetString());
    EXPECT_FALSE(value.Exists());
    EXPECT_FALSE(value.Write(false));  // not in the key yet
    EXPECT_TRUE(value.Write(true));
    EXPECT_TRUE(value.Exists());
    // No data with a size above 0 is refused before anything changes, so the cached text is still
    // there afterwards.
    EXPECT_FALSE(value.SetBinary(nullptr, 4, true));
    EXPECT_STREQ("cached", value.GetString());
}

TEST_F(RegistryTest, WriteReopensAReadOnlyKey)
{
    CREGVAL value = Value("v", true);
    // The value's own key was opened for reading, so the write has to open it again for writing.
    // The key it holds afterwards is no longer read-only.
    EXPECT_TRUE(value.SetDword(5, true));
    EXPECT_EQ(std::make_pair(static_cast<DWORD>(REG_DWORD), std::string("\5\0\0\0", 4)), GetRaw(raw, "v"));
    EXPECT_FALSE(value.GetKey().IsReadOnly());

    CREGKEY readOnly = ScratchKey(true);
    // A key asked directly doesn't do this: when read-only it refuses, even if it may create the
    // value.
    EXPECT_FALSE(readOnly.WriteValue(value, true));
}

TEST_F(RegistryTest, ValuesOfAKeyThatIsNotOpenAreMissing)
{
    STR path = Sub("Missing");
    CREGKEY closed(HKEY_CURRENT_USER, &path, false, false);
    STR name("v");
    CREGVAL value(closed, &name);
    EXPECT_FALSE(value.ReadData());
    EXPECT_STREQ("", value.GetString());
    EXPECT_EQ(0u, value.GetDword());
    EXPECT_FALSE(value.Exists());
    // Setting with an immediate write reports failure, as there is no open key to write to.
    EXPECT_FALSE(value.SetString("x", true));
    EXPECT_FALSE(closed.DeleteValue(name));
}

// Values read from one key are written to another with their types and
// data, including a type this layer does not interpret; one failing write
// does not stop the others.
TEST_F(RegistryTest, WriteAllValuesCopiesAKey)
{
    SetRaw("a", REG_SZ, std::string("text", 5));
    SetRaw("b", REG_DWORD, std::string("\1\0\0\0", 4));
    SetRaw("c", REG_QWORD, std::string("\1\2\3\4\5\6\7\x8", 8));
    SetRaw("d", REG_MULTI_SZ, std::string("x\0y\0\0", 5));
    CreateChild("Target");
    STR targetPath = Sub("Target");
    CREGKEY target(HKEY_CURRENT_USER, &targetPath, false, false);
    // This value isn't among those copied. It has to be gone afterwards, because writing all
    // values replaces what the target held.
    STR old("old");
    ASSERT_TRUE(CREGVAL(target, &old).SetString("gone", true));

    ARRAY<CREGVAL> values;
    EXPECT_TRUE(ScratchKey().ReadAllValues(values));
    // The child key "Target" isn't counted: four values were set, and their order puts "c" at
    // index 2.
    ASSERT_EQ(4u, values.size());
    EXPECT_STREQ("c", values.GetAt(2).GetName());

    // Installed after the preparations, so the refusal of "b" affects just the copying.
    const IMPCALLSWAP fake(WithCall(&IMPCALLS::RegSetValueExA, &FailingSetValue));
    // False because "b" failed; the checks below show that "c" and "d", which follow it, were
    // written all the same.
    EXPECT_FALSE(target.WriteAllValues(values, true));

    HKEY rawTarget = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(raw, "Target", 0, KEY_READ, &rawTarget));
    for (LPCSTR name : {"a", "c", "d"})
        EXPECT_EQ(GetRaw(raw, name), GetRaw(rawTarget, name)) << name;
    // A type of 0 is how GetRaw reports a missing value.
    EXPECT_EQ(0u, GetRaw(rawTarget, "b").first);
    EXPECT_EQ(0u, GetRaw(rawTarget, "old").first);
    RegCloseKey(rawTarget);

    EXPECT_TRUE(target.ClearValues());
    SSTRARRAY names;
    target.EnumValueNames(names);
    EXPECT_TRUE(names.empty());
}

TEST_F(RegistryTest, WriteValueWithoutCreateNeedsTheValue)
{
    CREGVAL source = Value("v");
    source.SetDword(3, false);
    CREGKEY key = ScratchKey();
    // The data is cached but the key has no such value, and without "create" that is a failure.
    EXPECT_FALSE(key.WriteValue(source, false));
    SetRaw("v", REG_SZ, std::string("", 1));
    // Now the value exists, if with another type. It is replaced together with its type, so the
    // text becomes a number.
    EXPECT_TRUE(key.WriteValue(source, false));
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), GetRaw(raw, "v").first);

    // A value that cannot be read has nothing to write.
    CREGVAL missing = Value("missing");
    EXPECT_FALSE(key.WriteValue(missing, true));
    EXPECT_EQ(0u, GetRaw(raw, "missing").first);
}

TEST_F(RegistryTest, FindIndexComparesTheCachedValues)
{
    ARRAY<CREGVAL> values;
    const LPCSTR texts[] = {"one", "two", "three", "four"};
    for (LPCSTR text : texts) {
        CREGVAL value = Value(text);
        value.SetString(text, false);
        values.Add(value);
    }
    CREGVAL probe = Value("TWO");
    probe.SetString("Two", false);
    // Index 1 is "two": neither the name nor the text is compared by case. The probes after it
    // change the text, then the type, and are no longer found.
    EXPECT_EQ(1, values.FindIndex(probe));
    probe.SetString("other", false);
    EXPECT_EQ(-1, values.FindIndex(probe));
    probe.SetDword(2, false);
    EXPECT_EQ(-1, values.FindIndex(probe));

    STR path = Sub("Other");
    // The name and text are those of the first entry, but the key is another one, so the value
    // isn't equal.
    CREGVAL other(CREGKEY(HKEY_CURRENT_USER, &path, true, false), &values.GetAt(0).GetName());
    other.SetString("one", false);
    EXPECT_EQ(-1, values.FindIndex(other));
}

TEST_F(RegistryTest, RemoveAtTakesARange)
{
    // A count of -1 means up to the end, and a count that reaches too far is cut: from 2 with 5,
    // just "c" and "d" go. A first index outside 0 to 3 is refused and changes nothing, while a
    // count of 0 succeeds without removing any.
    const struct {
        int first;
        int count;
        bool removed;
        std::string left;
    } cases[] = {
        {1, 2, true, "ad"}, {1, -1, true, "a"}, {2, 5, true, "ab"}, {0, 4, true, ""},
        {-1, 1, false, "abcd"}, {4, 1, false, "abcd"}, {3, 0, true, "abcd"},
    };
    for (const auto& c : cases) {
        ARRAY<CREGVAL> values;
        for (LPCSTR name : {"a", "b", "c", "d"})
            values.Add(Value(name));
        EXPECT_EQ(c.removed, values.RemoveAt(c.first, c.count)) << c.first << "," << c.count;
        std::string left;
        for (const CREGVAL& value : values)
            left += static_cast<LPCSTR>(value.GetName());
        EXPECT_EQ(c.left, left) << c.first << "," << c.count;
    }
}

TEST_F(RegistryTest, OpenCheckedCreatesForWriting)
{
    STR path = Sub("Checked");
    bool created = false;
    int status = -1;
    // The last argument is false, but asking for write access is enough to create the key. The
    // returned handle is the caller's to close.
    HKEY key = OpenRegKeyChecked(HKEY_CURRENT_USER, path, KEY_WRITE, &created, &status, false);
    ASSERT_NE(nullptr, key);
    EXPECT_TRUE(created);
    EXPECT_EQ(REGOPEN_OK, status);
    ImpRegCloseKey(key);

    // The key is there by now, so created, still true from the first call, has to be set back to
    // false.
    key = OpenRegKeyChecked(HKEY_CURRENT_USER, path, KEY_SET_VALUE, &created, &status, false);
    ASSERT_NE(nullptr, key);
    EXPECT_FALSE(created);
    ImpRegCloseKey(key);
}

// KEY_READ shares READ_CONTROL with KEY_WRITE; reading must not create.
TEST_F(RegistryTest, OpenCheckedForReadingCreatesNothing)
{
    STR path = Sub("Absent");
    int status = -1;
    EXPECT_EQ(nullptr, OpenRegKeyChecked(HKEY_CURRENT_USER, path, KEY_READ, nullptr, &status, false));
    EXPECT_EQ(REGOPEN_DENIED, status);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, path));

    // With the last argument true the key is created even though just read access is asked for.
    HKEY key = OpenRegKeyChecked(HKEY_CURRENT_USER, path, KEY_READ, nullptr, &status, true);
    ASSERT_NE(nullptr, key);
    ImpRegCloseKey(key);
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, path));
}

// The statuses of a key that cannot be created, which Wine never refuses.
TEST_F(RegistryTest, OpenCheckedClassifiesFailures)
{
    CreateChild("Exists");
    const struct {
        HKEY root;
        LPCSTR path;          // null: no path
        LONG error;
        bool windows98;
        int status;
        // Two calls mean that a refused creation is tried once more; when Windows 98 is presented
        // there is just one.
        int createCalls;
    } cases[] = {
        {HKEY_CURRENT_USER, "Exists", ERROR_ACCESS_DENIED, false, REGOPEN_DENIED_BY_SECURITY, 2},
        {HKEY_CURRENT_USER, "Absent", ERROR_ACCESS_DENIED, false, REGOPEN_DENIED, 2},
        {HKEY_CURRENT_USER, "Exists", ERROR_ACCESS_DENIED, true, REGOPEN_DENIED_READABLE, 1},
        {HKEY_CURRENT_USER, "Exists", ERROR_WRITE_PROTECT, false, REGOPEN_FAILED_READABLE, 2},
        {HKEY_CURRENT_USER, "Absent", ERROR_WRITE_PROTECT, false, REGOPEN_FAILED, 2},
        {HKEY_LOCAL_MACHINE, "TopLevel", ERROR_ACCESS_DENIED, false, REGOPEN_NOT_WRITABLE_PATH, 2},
        {HKEY_USERS, "TopLevel", ERROR_ACCESS_DENIED, false, REGOPEN_NOT_WRITABLE_PATH, 2},
        {HKEY_CURRENT_USER, nullptr, ERROR_ACCESS_DENIED, false, REGOPEN_NOT_WRITABLE_PATH, 2},
    };
    for (const auto& c : cases) {
        // Made anew for each row, so the Windows 98 presented in one row doesn't carry over to the
        // next.
        PRESENTEDOS os;
        if (c.windows98)
            os.PresentWindows98();
        const IMPCALLSWAP fake(WithCall(&IMPCALLS::RegCreateKeyExA, &FailingCreate));
        g_fakeResult = c.error;
        g_fakeCalls = 0;
        // Under HKEY_CURRENT_USER the path lies below the scratch key, where "Exists" is present
        // and "Absent" isn't. The other roots get the name as it stands, directly below the root.
        STR path = !c.path ? STR() : c.root == HKEY_CURRENT_USER ? Sub(c.path) : STR(c.path);
        // This and the status start with values that a failing call must overwrite.
        bool created = true;
        int status = -1;
        EXPECT_EQ(nullptr, OpenRegKeyChecked(c.root, c.path ? static_cast<LPCSTR>(path) : nullptr,
                                             KEY_ALL_ACCESS, &created, &status, false));
        EXPECT_EQ(c.status, status) << c.path << " " << c.error;
        EXPECT_EQ(c.createCalls, g_fakeCalls) << c.path;
        EXPECT_FALSE(created);
    }
}

TEST_F(RegistryTest, KeyThatCannotBeCreatedStaysClosed)
{
    const IMPCALLSWAP fake(WithCall(&IMPCALLS::RegCreateKeyExA, &FailingCreate));
    g_fakeResult = ERROR_ACCESS_DENIED;
    STR full(SCRATCH_FULL);
    // The key itself exists, as SetUp made it with the plain call. Opening it with "create" goes
    // through the refused call, so the object stays closed and the value set below never reaches
    // the registry.
    CREGKEY key(&full, true, false);
    EXPECT_FALSE(key.IsOpen());
    STR name("v");
    EXPECT_FALSE(CREGVAL(key, &name).SetDword(1, true));
    EXPECT_EQ(0u, GetRaw(raw, "v").first);
}

}  // namespace
