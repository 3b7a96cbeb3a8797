// Item-ID list arithmetic on lists made by hand, the shell item over real
// paths, and the folder browser's flags by shell version.
#include "gui/comref.h"
#include "gui/idl.h"
#include "gui/shellbrowse.h"
#include "gui/shellitem.h"

#include "foundation/version.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

class ShellTest : public testing::Test {
protected:
    // COM is open for the whole test body, so the shell objects made there as locals are released
    // before TearDown closes it.
    void SetUp() override { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    void TearDown() override { CoUninitialize(); }

    // A list of items of the given sizes (each size counts its own two
    // bytes), item i filled with the byte 'a' + i, from the shell allocator.
    static IDL MakeList(const std::vector<USHORT>& sizes)
    {
        // Starts with the two bytes of the terminator: sizes 5, 7 and 3 make 2 + 15 = 17.
        size_t total = sizeof(USHORT);
        for (USHORT size : sizes)
            total += size;
        IMALLOC allocator;
        BYTE* bytes = static_cast<BYTE*>(allocator->Alloc(static_cast<ULONG>(total)));
        BYTE* at = bytes;
        for (size_t i = 0; i < sizes.size(); ++i) {
            // Odd sizes put later items at odd addresses, so the size is copied bytewise and not
            // assigned through a pointer.
            std::memcpy(at, &sizes[i], sizeof(USHORT));
            // Each size must be at least 2, or the length would wrap to a huge value.
            std::memset(at + sizeof(USHORT), 'a' + static_cast<int>(i), sizes[i] - sizeof(USHORT));
            at += sizes[i];
        }
        std::memset(at, 0, sizeof(USHORT));
        return IDL(reinterpret_cast<LPITEMIDLIST>(bytes));
    }

    static std::string Bytes(const IDL& list)
    {
        // Built with a length because the bytes contain zeros; the size includes the terminator.
        return std::string(reinterpret_cast<const char*>(list.Get()), list.GetSize());
    }
};

TEST_F(ShellTest, CountAndSize)
{
    IDL none;
    EXPECT_EQ(0, none.GetCount());
    EXPECT_EQ(0u, none.GetSize());
    IDL three = MakeList({5, 7, 3});
    EXPECT_EQ(3, three.GetCount());
    EXPECT_EQ(17u, three.GetSize());
    // A list with nothing but its terminator takes 2 bytes, while no list at all takes 0.
    IDL terminatorOnly = MakeList({});
    EXPECT_EQ(0, terminatorOnly.GetCount());
    EXPECT_EQ(2u, terminatorOnly.GetSize());
}

TEST_F(ShellTest, CopyIsANewListOfTheSameBytes)
{
    IDL three = MakeList({5, 7, 3});
    IDL copy = three.Copy();
    ASSERT_FALSE(copy.IsEmpty());
    EXPECT_NE(three.Get(), copy.Get());
    EXPECT_EQ(Bytes(three), Bytes(copy));
    EXPECT_TRUE(IDL().Copy().IsEmpty());
}

TEST_F(ShellTest, LastItemAndParent)
{
    IDL three = MakeList({5, 7, 3});
    IDL last = three.GetLastItem();
    // The last item is its size 3, the byte 'c' and a new terminator. The literal is split because
    // "\x00c" would be read as one hex escape.
    EXPECT_EQ(std::string("\x03\x00" "c\x00\x00", 5), Bytes(last));
    IDL parent = three.GetParent();
    EXPECT_EQ(2, parent.GetCount());
    // The first two items take 5 + 7 = 12 bytes; the parent needs a terminator of its own after
    // them.
    EXPECT_EQ(Bytes(three).substr(0, 12) + std::string(2, '\0'), Bytes(parent));

    IDL one = MakeList({4});
    EXPECT_TRUE(one.GetParent().IsEmpty());
    EXPECT_EQ(Bytes(one), Bytes(one.GetLastItem()));
    EXPECT_TRUE(IDL().GetLastItem().IsEmpty());
    EXPECT_TRUE(MakeList({}).GetLastItem().IsEmpty());
    EXPECT_TRUE(IDL().GetParent().IsEmpty());
}

TEST_F(ShellTest, ASizeTooSmallToHoldItselfEndsTheList)
{
    IDL list = MakeList({5, 7});
    BYTE* bytes = reinterpret_cast<BYTE*>(const_cast<ITEMIDLIST*>(list.Get()));
    // The second item starts at offset 5. A size of 1 can't cover its own two bytes, so the walk
    // stops there: one item, 5 + 2 = 7 bytes.
    bytes[5] = 1;   // the second item's size: 1
    EXPECT_EQ(1, list.GetCount());
    EXPECT_EQ(7u, list.GetSize());
}

TEST_F(ShellTest, PathOfAParsedList)
{
    TEMPFOLDER folder;
    std::string path = folder.Write("item.txt", "x");
    SHELLITEM item(path.c_str(), nullptr);
    ASSERT_TRUE(item.IsValid());
    EXPECT_TRUE(item.HasAttributes(SFGAO_FILESYSTEM, true));
    EXPECT_EQ(0u, item.GetAttributes(SFGAO_FOLDER, false) & SFGAO_FOLDER);

    LPITEMIDLIST parsed = nullptr;
    ASSERT_TRUE(SUCCEEDED(SHILCreateFromPath(std::wstring(path.begin(), path.end()).c_str(), &parsed,
                                             nullptr)));
    IDL list(parsed);
    STR got;
    EXPECT_TRUE(list.GetPath(got));
    // Compared without case, as Windows file names ignore it.
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), got));
    STR emptyPath("left");
    EXPECT_FALSE(IDL().GetPath(emptyPath));
    // A failed GetPath empties the string instead of leaving the old text in it.
    EXPECT_TRUE(emptyPath.IsEmpty());
}

TEST_F(ShellTest, FolderItemHasTheFolderAttribute)
{
    TEMPFOLDER folder;
    std::string path = folder.Path("");
    path.pop_back();
    SHELLITEM item(path.c_str(), nullptr);
    ASSERT_TRUE(item.IsValid());
    EXPECT_TRUE(item.HasAttributes(SFGAO_FOLDER, false));
}

TEST_F(ShellTest, UnparsablePathGivesAnEmptyItem)
{
    for (LPCSTR path : {"Q:\\no\\such\\drive\\file.txt", "", "<>|"}) {
        SHELLITEM item(path, nullptr);
        EXPECT_FALSE(item.IsValid()) << path;
        // An item that didn't parse can still be asked and answers with no attributes.
        EXPECT_EQ(0u, item.GetAttributes(SFGAO_FILESYSTEM | SFGAO_FOLDER, true)) << path;
        EXPECT_FALSE(item.HasAttributes(SFGAO_FILESYSTEM, false)) << path;
    }
}

TEST_F(ShellTest, ShellLinkAndItsFileInterface)
{
    ISHELLLINK link;
    ASSERT_FALSE(link.IsNull());
    IPERSISTFILE file(link);
    EXPECT_FALSE(file.IsNull());
    link.Release();
    EXPECT_TRUE(link.IsNull());
    // An interface asked from a null pointer is null, without a failure.
    IPERSISTFILE none(link);
    EXPECT_TRUE(none.IsNull());
    EXPECT_FALSE(DESKTOPFOLDER().IsNull());
    EXPECT_FALSE(IMALLOC().IsNull());
}

struct FLAGCASE {
    DWORD major;
    DWORD minor;
    // Leaves the version unset, which counts as a new shell: the bits come out as for 6.0.
    bool unset;
    UINT given;
    UINT expected;
};

class BrowseFlagsTest : public testing::TestWithParam<FLAGCASE> {};

const UINT ALL_VERSIONED = 0x40 | 0x80 | 0x8000 | 0x10 | 0x20 | 0x4000;

const FLAGCASE FLAG_CASES[] = {
    {6, 0, false, 0x1, 0x1 | 0x40 | 0x10},
    {5, 0, false, ALL_VERSIONED | 0x1, ALL_VERSIONED | 0x1},
    {5, 0, false, 0, 0x40 | 0x10},
    {4, 72, false, ALL_VERSIONED | 0x1, 0x10 | 0x20 | 0x4000 | 0x1},
    {4, 71, false, 0, 0x10},
    {4, 70, false, ALL_VERSIONED | 0x1, 0x1},
    {4, 0, false, 0x2, 0x2},
    {0, 0, true, 0x1, 0x1 | 0x40 | 0x10},
};

TEST_P(BrowseFlagsTest, BitsFollowTheShellVersion)
{
    const FLAGCASE& c = GetParam();
    VERSION version;
    if (!c.unset)
        version.SetParts(c.major, c.minor, 0, 0);
    EXPECT_EQ(c.expected, AdjustBrowseFlags(c.given, version));
}

INSTANTIATE_TEST_SUITE_P(Cases, BrowseFlagsTest, testing::ValuesIn(FLAG_CASES));

TEST_F(ShellTest, BrowseRecordKeepsOwnerAndTitle)
{
    FOLDERBROWSE browse(nullptr, "Pick a folder", BIF_RETURNONLYFSDIRS);
    EXPECT_STREQ("Pick a folder", browse.GetRecord().lpszTitle);
    EXPECT_NE(0u, browse.GetRecord().ulFlags & BIF_RETURNONLYFSDIRS);
    FOLDERBROWSE untitled(nullptr, "", 0);
    // An empty title is passed as null.
    EXPECT_EQ(nullptr, untitled.GetRecord().lpszTitle);
}

}  // namespace
