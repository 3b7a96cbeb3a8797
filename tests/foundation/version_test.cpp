/*
 * Checks VERSION and the version block functions: states, ordering, text form, stored record and
 * reading from files. A version is two 32-bit words, major and minor in the first, third and
 * fourth part in the second; two reserved pairs of words mark "unset" and "read, but none there".
 * Most tests run a table of cases and name the failing row through SCOPED_TRACE. The file tests
 * use kernel32.dll as a good example and altered copies of the running program as bad ones. A
 * block is read, then fitted, and only then queried.
 */
#include "foundation/version.h"

#include "foundation/gmem.h"
#include "foundation/strarray.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

VERSION Parts(DWORD major, DWORD minor, DWORD third, DWORD fourth)
{
    VERSION version;
    version.SetParts(major, minor, third, fourth);
    return version;
}

// The state after a look that found no version, as opposed to a version that was never read.
VERSION NoVersionInformation()
{
    VERSION version;
    version.SetNone(true);
    return version;
}

TEST(Version, States)
{
    const VERSION unset;
    // Unset has all bits set in both words; "none" below differs from it only in its second word,
    // 0. IsSet is false for both, so WasRead is what tells them apart.
    EXPECT_EQ(0xFFFFFFFFu, unset.GetMS());
    EXPECT_EQ(0xFFFFFFFFu, unset.GetLS());
    EXPECT_FALSE(unset.IsSet());
    EXPECT_FALSE(unset.WasRead());

    const VERSION none = NoVersionInformation();
    EXPECT_EQ(0xFFFFFFFFu, none.GetMS());
    EXPECT_EQ(0u, none.GetLS());
    EXPECT_FALSE(none.IsSet());
    EXPECT_TRUE(none.WasRead());

    // Each part keeps its low 16 bits: 0x10004 becomes 4, 0x20002 becomes 2, 0x30001 becomes 1 and
    // 0x40000 becomes 0.
    VERSION set = Parts(0x10004, 0x20002, 0x30001, 0x40000);
    EXPECT_EQ(0x00040002u, set.GetMS());
    EXPECT_EQ(0x00010000u, set.GetLS());
    EXPECT_TRUE(set.IsSet());
    EXPECT_TRUE(set.WasRead());
    EXPECT_EQ(4, set.GetMajor());
    EXPECT_EQ(2, set.GetMinor());
    EXPECT_EQ(1, set.GetThird());
    EXPECT_EQ(0, set.GetFourth());

    // Passing false drops the parts held and goes back to unset.
    set.SetNone(false);
    EXPECT_TRUE(set.Equals(unset));
}

struct COMPARECASE {
    VERSION a;
    VERSION b;
    int expected;
};

TEST(Version, ComparesFirstWordsThenSecondWordsUnsigned)
{
    const COMPARECASE cases[] = {
        {Parts(4, 2, 0, 0), Parts(4, 2, 0, 0), 0},
        {Parts(4, 2, 0, 0), Parts(4, 10, 0, 0), -1},
        {Parts(4, 2, 1, 0), Parts(4, 2, 0, 9), 1},
        {Parts(1, 0, 0, 1), Parts(1, 0, 0, 2), -1},
        {VERSION(0x80000000, 0), VERSION(0x7FFFFFFF, 0), 1},
        {VERSION(1, 0x7FFFFFFF), VERSION(1, 0x80000000), -1},
        {VERSION(), Parts(0xFFFF, 0xFFFE, 0xFFFF, 0xFFFF), 1},
        {VERSION(), NoVersionInformation(), 1},
    };
    for (const COMPARECASE& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.a.GetMS() << "." << c.a.GetLS() << " vs "
                                        << c.b.GetMS() << "." << c.b.GetLS());
        EXPECT_EQ(c.expected, c.a.Compare(c.b));
        // Swapping the operands must flip the sign, and the predicates below must agree with the
        // same expected value.
        EXPECT_EQ(-c.expected, c.b.Compare(c.a));
        EXPECT_EQ(c.expected == 0, c.a.Equals(c.b));
        EXPECT_EQ(c.expected < 0, c.a.IsLess(c.b));
        EXPECT_EQ(c.expected > 0, c.a.IsGreater(c.b));
        EXPECT_EQ(c.expected >= 0, c.a.IsAtLeast(c.b));
    }
}

struct FORMATCASE {
    VERSION version;
    LPCSTR format;
    bool letter;
    bool twoDigit;
    LPCSTR expected;
};

TEST(Version, Formats)
{
    // A minor other than 0 gets two digits, and the third and fourth part appear only when one of
    // them is not 0. With letter, a third part from 1 to 26 becomes a to z, provided the fourth is
    // 0; 27 falls back to numbers. With twoDigit, the parts after the major are padded once all
    // four are written. The version replaces %s, or follows the text after a space when there is
    // no %s; other percent signs stay. Without a version the result is empty, whatever the format.
    const FORMATCASE cases[] = {
        {Parts(4, 2, 0, 0), nullptr, false, false, "4.02"},
        {Parts(4, 0, 0, 0), nullptr, false, false, "4.0"},
        {Parts(4, 0, 0, 0), nullptr, true, true, "4.0"},
        {Parts(4, 0, 0, 5), nullptr, false, false, "4.0.0.5"},
        {Parts(4, 0, 0, 5), nullptr, false, true, "4.00.00.05"},
        {Parts(4, 2, 1, 0), nullptr, false, false, "4.02.1.0"},
        {Parts(4, 2, 1, 0), nullptr, true, false, "4.02a"},
        {Parts(4, 2, 26, 0), nullptr, true, false, "4.02z"},
        {Parts(4, 2, 27, 0), nullptr, true, false, "4.02.27.0"},
        {Parts(4, 2, 1, 1), nullptr, true, false, "4.02.1.1"},
        {Parts(4, 0, 2, 0), nullptr, true, false, "4.0b"},
        {Parts(10, 123, 0, 0), nullptr, false, false, "10.123"},
        {Parts(4, 2, 0, 0), "", false, false, "4.02"},
        {Parts(4, 2, 0, 0), "Version %s ready", false, false, "Version 4.02 ready"},
        {Parts(4, 2, 0, 0), "100% Version", false, false, "100% Version 4.02"},
        {Parts(4, 2, 0, 0), "Version %d %s", false, false, "Version %d 4.02"},
        {VERSION(), "Version %s", false, false, ""},
        {NoVersionInformation(), nullptr, false, false, ""},
        {NoVersionInformation(), "Version %s", false, true, ""},
    };
    for (const FORMATCASE& c : cases) {
        SCOPED_TRACE(c.expected);
        // Filled beforehand to show that Format replaces the text, also when the result is empty.
        STR out("previous");
        c.version.Format(out, c.format, c.letter, c.twoDigit);
        EXPECT_STREQ(c.expected, out);
    }
}

std::vector<BYTE> Written(const VERSION& version)
{
    GMEM stream;
    EXPECT_TRUE(version.Write(stream));
    const BYTE* data = stream.DataAt(0);
    // The bytes are copied out because the stream ends with this function.
    return std::vector<BYTE>(data, data + stream.GetSize());
}

struct RECORDCASE {
    VERSION version;
    std::vector<BYTE> bytes;
};

TEST(Version, RecordForm)
{
    const RECORDCASE cases[] = {
        {VERSION(), {0x00}},
        {NoVersionInformation(), {0x01}},
        {Parts(4, 2, 0, 0), {0x02, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {Parts(1, 2, 3, 4), {0x02, 0x02, 0x00, 0x01, 0x00, 0x04, 0x00, 0x03, 0x00}},
    };
    for (const RECORDCASE& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version.GetMS() << "." << c.version.GetLS());
        EXPECT_EQ(c.bytes, Written(c.version));

        GMEM stream(c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        VERSION read = Parts(9, 9, 9, 9);
        ASSERT_TRUE(read.Read(stream, true));
        EXPECT_EQ(c.version.GetMS(), read.GetMS());
        EXPECT_EQ(c.version.GetLS(), read.GetLS());
        // Reading must take exactly the record's bytes, or whatever follows it in a stream would
        // be read from the wrong place.
        EXPECT_EQ(c.bytes.size(), stream.GetPosition());
    }
}

TEST(Version, ReadsTheTwoWordsAloneWhenTheTagIsAbsent)
{
    const BYTE bytes[] = {0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00};
    GMEM stream(bytes, sizeof bytes);
    VERSION read;
    // With false no tag is expected, so the leading 0x02 is the low byte of the minor part.
    ASSERT_TRUE(read.Read(stream, false));
    EXPECT_EQ(0x00040002u, read.GetMS());
    EXPECT_EQ(0u, read.GetLS());
}

TEST(Version, RejectsAnUnknownTagOrAShortRecord)
{
    // The tag 3 is unknown, the second record lacks the last of its nine bytes, and the third has
    // not even a tag.
    const std::vector<BYTE> records[] = {
        {0x03, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00},
        {0x02, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00},
        {},
    };
    for (const std::vector<BYTE>& record : records) {
        SCOPED_TRACE(record.size());
        GMEM stream(record.data(), static_cast<DWORD>(record.size()));
        VERSION read = Parts(9, 8, 7, 6);
        EXPECT_FALSE(read.Read(stream, true));
        // A failed read leaves the old value whole, even when part of the record was there.
        EXPECT_TRUE(read.Equals(Parts(9, 8, 7, 6)));
    }
}

// Wine's system DLLs carry a version resource, as Windows' own do.
TEST(Version, ReadsAFileVersionResource)
{
    char path[MAX_PATH];
    ASSERT_NE(0u, GetSystemDirectoryA(path, MAX_PATH));
    STR kernel(path);
    kernel.AppendPathPart("kernel32.dll");

    VERSION version;
    EXPECT_TRUE(version.ReadFromFile(kernel));
    EXPECT_TRUE(version.IsSet());
    EXPECT_GE(version.GetMajor(), 5);
}

TEST(Version, AFileWithoutAVersionResourceHasNoVersionInformation)
{
    char folder[MAX_PATH];
    char path[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, folder));
    // Passing 0 as the number makes the call create the file, so an empty file exists here. After
    // the deletion below the same path stands for a missing file, with the same result.
    ASSERT_NE(0u, GetTempFileNameA(folder, "ver", 0, path));
    VERSION version = Parts(1, 2, 3, 4);
    EXPECT_FALSE(version.ReadFromFile(path));
    // Unlike a failed Read from a stream, a failed ReadFromFile replaces the old value with
    // "none".
    EXPECT_TRUE(version.Equals(NoVersionInformation()));
    DeleteFileA(path);

    version.Reset();
    EXPECT_FALSE(version.ReadFromFile(path));
    EXPECT_TRUE(version.Equals(NoVersionInformation()));
}

DWORD WINAPI FixedSize(LPCSTR, LPDWORD)
{
    return 42;
}

DWORD WINAPI FaultingSize(LPCSTR, LPDWORD)
{
    // Both volatiles keep the compiler from dropping the null read, so the access violation really
    // happens.
    static volatile DWORD* volatile nowhere = nullptr;
    return *nowhere;
}

DWORD WINAPI RaisingSize(LPCSTR, LPDWORD)
{
    RaiseException(0xE0001234, 0, 0, nullptr);
    // If execution went on after the exception, this 1 would come back instead of the 0 the test
    // expects.
    return 1;
}

TEST(Version, AnExceptionInsideTheSizeCallCountsAsNoVersion)
{
    // Both kinds of exception must end as size 0. The last row shows that a guarded call after
    // them still returns its own result.
    const struct {
        const char* what;
        VERSIONINFOSIZECALL call;
        DWORD size;
    } cases[] = {
        {"a call that returns", FixedSize, 42},
        {"an access violation", FaultingSize, 0},
        {"a raised exception", RaisingSize, 0},
        {"the next call after a fault", FixedSize, 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DWORD handle = 0;
        EXPECT_EQ(c.size, GuardedVersionInfoSize("C:\\any.dll", &handle, c.call));
    }
    // The thread's own exception handling still works after the faults.
    EXPECT_TRUE(IsBadReadPtr(nullptr, 4));
}

// Copies of this test program whose version resource is replaced by bytes
// that are no valid version block.
TEST(Version, ADamagedVersionResourceGivesNoVersion)
{
    char self[MAX_PATH];
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, self, MAX_PATH));
    char folder[MAX_PATH];
    ASSERT_NE(0u, GetTempPathA(MAX_PATH, folder));
    const std::string path = std::string(folder) + "damagedversion.exe";
    // The first two bytes are the block's length, low byte first: 0xFF and 0x7F give 0x7FFF. The
    // third is the length of the fixed information, yet only eight bytes exist.
    std::string header(8, '\0');
    header[0] = char(0xFF);
    header[1] = char(0x7F);   // claims 32767 bytes
    header[2] = 52;           // and fixed information that is not there
    // The other three state a length of 0xFFFF in 64 bytes, 0x0101 = 257 in two bytes, and 0 in 96
    // bytes.
    const std::vector<std::string> damaged = {std::string(64, char(0xFF)), header, std::string(2, '\x01'),
                                              std::string(96, '\0')};
    for (const std::string& bytes : damaged) {
        // A fresh copy each round, so that one round's damage doesn't carry over into the next.
        ASSERT_TRUE(CopyFileA(self, path.c_str(), FALSE));
        // FALSE keeps the program's other resources; in EndUpdateResourceA below, FALSE means that
        // the change is written and not discarded.
        HANDLE update = BeginUpdateResourceA(path.c_str(), FALSE);
        ASSERT_NE(nullptr, update);
        ASSERT_TRUE(UpdateResourceA(update, RT_VERSION, MAKEINTRESOURCEA(VS_VERSION_INFO),
                                    MAKELANGID(LANG_NEUTRAL, SUBLANG_NEUTRAL), const_cast<char*>(bytes.data()),
                                    DWORD(bytes.size())));
        ASSERT_TRUE(EndUpdateResourceA(update, FALSE));

        VERSION version = Parts(1, 2, 3, 4);
        EXPECT_FALSE(version.ReadFromFile(path.c_str()));
        EXPECT_TRUE(version.Equals(NoVersionInformation()));
    }
    DeleteFileA(path.c_str());
}

// kernel32's version block as a package stores it: the bytes its first
// word states, no more.
std::vector<BYTE> StoredSystemBlock()
{
    char path[MAX_PATH];
    EXPECT_NE(0u, GetSystemDirectoryA(path, MAX_PATH));
    STR kernel(path);
    kernel.AppendPathPart("kernel32.dll");
    std::vector<BYTE> block;
    EXPECT_TRUE(ReadVersionInfoBlock(kernel, block));
    // The length is stored low byte first: 0x34 and 0x03 give 0x0334 = 820. A block too short to
    // hold it counts as 0.
    const size_t stated = block.size() < 2 ? 0 : block[0] | block[1] << 8;
    block.resize(stated);
    return block;
}

TEST(VersionBlock, AStatedLengthBeyondTheBytesPresentIsNoVersion)
{
    const std::vector<BYTE> stored = StoredSystemBlock();
    // The root's header takes 40 bytes with padding and the fixed information 52, so a usable
    // block is longer than 92.
    ASSERT_GT(stored.size(), 92u);
    const WORD present = WORD(stored.size());
    // The root's header is three words and the 16 wide characters of "VS_VERSION_INFO" with its
    // terminator, 6 + 32 = 38 bytes, so 37 falls one short. At the other end, one byte more than
    // is present is already refused.
    const struct {
        const char* what;
        WORD stated;
        bool fits;
    } cases[] = {
        {"the bytes present", present, true},
        {"one byte more", WORD(present + 1), false},
        {"the longest length", 0xFFFF, false},
        {"shorter than the root's header", 37, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BYTE> block = stored;
        block[0] = LOBYTE(c.stated);
        block[1] = HIBYTE(c.stated);
        ASSERT_EQ(c.fits, FitVersionBlock(block, present));
        if (!c.fits)
            continue;
        // A block that fits is enlarged to twice its bytes plus 4, so 820 become 1644.
        EXPECT_EQ(2u * present + 4, block.size());
        VERSION version;
        EXPECT_TRUE(version.FromVersionBlock(block));
        EXPECT_TRUE(version.IsSet());
    }
}

// A text value is converted to ANSI behind the block, at the length its first
// word states: it must land inside the room that length implies.
TEST(VersionBlock, QueryingATextWritesOnlyIntoTheRoomTheLengthImplies)
{
    std::vector<BYTE> block = StoredSystemBlock();
    const size_t present = block.size();
    ASSERT_TRUE(FitVersionBlock(block, present));
    const size_t room = block.size();
    const size_t GUARD = 256;
    // The 256 guard bytes lie directly behind the room; a conversion that wrote too far would
    // change the first of them.
    block.resize(room + GUARD, 0xCC);
    const BYTE* pair = nullptr;
    UINT length = 0;
    ASSERT_TRUE(QueryVersionBytes(block, "\\VarFileInfo\\Translation", pair, length));
    ASSERT_GE(length, 4u);
    char query[64];
    // The translation is two words, language and code page, low byte first: 09 04 B0 04 gives the
    // key 040904B0.
    snprintf(query, sizeof query, "\\StringFileInfo\\%04X%04X\\FileVersion", pair[0] | pair[1] << 8,
             pair[2] | pair[3] << 8);
    STR text;
    ASSERT_TRUE(QueryVersionText(block, query, text));
    EXPECT_FALSE(text.IsEmpty());
    EXPECT_EQ(std::vector<BYTE>(GUARD, 0xCC), std::vector<BYTE>(block.begin() + room, block.end()));
}

TEST(Version, AtMostAndTheWordedForm)
{
    EXPECT_TRUE(Parts(1, 2, 0, 0).IsAtMost(Parts(1, 2, 0, 0)));
    EXPECT_TRUE(Parts(1, 2, 0, 0).IsAtMost(Parts(1, 3, 0, 0)));
    EXPECT_FALSE(Parts(1, 3, 0, 0).IsAtMost(Parts(1, 2, 0, 0)));
    EXPECT_FALSE(VERSION().IsAtMost(Parts(9, 0, 0, 0))) << "unset is above every set version";

    STR text("old");
    Parts(4, 2, 1, 0).FormatWithWord(text, true);
    EXPECT_STREQ("Version 4.02a", text);
    VERSION().FormatWithWord(text);
    // Without a version the word is left out too, and the old text is cleared.
    EXPECT_STREQ("", text);
}

TEST(Version, TranslationsOfAFile)
{
    char path[MAX_PATH];
    ASSERT_NE(0u, GetSystemDirectoryA(path, MAX_PATH));
    STR kernel(path);
    kernel.AppendPathPart("kernel32.dll");
    DWORDARRAY translations;
    // A leftover entry, to show that the call empties the array before filling it.
    translations.Add(1);
    GetVersionTranslations(kernel, translations);
    ASSERT_FALSE(translations.empty());
    EXPECT_EQ(-1, translations.FindIndex(1)) << "emptied first";
    EXPECT_NE(0u, LOWORD(translations.GetAt(0))) << "a language in the low word";

    // The array still holds the entries from kernel32 here, so a missing file must clear it as
    // well.
    GetVersionTranslations(STR(path) + "\\no-such-file.dll", translations);
    EXPECT_TRUE(translations.empty());
}

} // namespace
