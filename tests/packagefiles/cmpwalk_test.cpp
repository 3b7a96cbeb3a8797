/*
 * Pins down how a CMPRECITER walks a tree of records: which records a mask lets through, in which
 * order, and which path texts belong to the current one. All tests but the deep one use the same
 * small tree. Next has to succeed before Current or a path is read, because Current is null once
 * the walk has ended.
 */
#include "foundation/sysfolders.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// top
//   Registry (Root)             registry root
//   Windows                     folder
//     a.txt                     file
//     link.lnk                  shortcut
//     Sub  (second name C:\WINDOWS\SUB~1)
//       b.txt                   file
//   Old                         folder, deletion set
//     c.txt                     file, deletion set
std::unique_ptr<CMPREC> MakeTree()
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    top->AddChild(new CMPREC("Registry (Root)", nullptr, 3, 10, CMPREC_REGISTRY, 0), false);
    CMPREC* windows = top->AddChild(new CMPREC("Windows", nullptr, -1, 0, CMPREC_FOLDER, 0x10), false);
    windows->AddChild(new CMPREC("a.txt", nullptr, -1, 0, CMPREC_FILE, 0), false);
    windows->AddChild(new CMPREC("link.lnk", nullptr, -1, 0, CMPREC_SHORTCUT, 0), false);
    // The second name is a whole path, so the short path of b.txt starts from it, not from the
    // names above: C:\WINDOWS\SUB~1\b.txt.
    CMPREC* sub = windows->AddChild(new CMPREC("Sub", "C:\\WINDOWS\\SUB~1", -1, 0, CMPREC_FOLDER, 0x10), false);
    sub->AddChild(new CMPREC("b.txt", nullptr, -1, 0, CMPREC_FILE, 0), false);
    CMPREC* old = top->AddChild(new CMPREC("Old", nullptr, -1, 0, CMPREC_FOLDER | CMPREC_DELETED, 0x10), false);
    old->AddChild(new CMPREC("c.txt", nullptr, -1, 0, CMPREC_FILE | CMPREC_DELETED, 0), false);
    return top;
}

std::string Walk(CMPREC* root, DWORD mask)
{
    std::string names;
    for (CMPRECITER walk(root, mask); walk.Next();)
        names += std::string(names.empty() ? "" : ",") + LPCSTR(walk.Current()->GetName());
    return names;
}

} // namespace

TEST(CmpRecWalk, MaskTable)
{
    struct CASE {
        DWORD mask;
        const char* expected;
    };
    // Bits 4, 8, 16 and 32 choose registry roots, folders, files and shortcuts; with none of them,
    // as in 2, nothing matches. Bit 1 alone admits only deleted records, 1 and 2 together admit
    // both sorts, and without 1 only undeleted ones come. So 0x011, 16 + 1, gives c.txt. Folders
    // that do not match are still entered: 0x010 finds b.txt inside Sub.
    const CASE cases[] = {
        {63, "Registry (Root),Windows,a.txt,link.lnk,Sub,b.txt,Old,c.txt"},
        {62, "Registry (Root),Windows,a.txt,link.lnk,Sub,b.txt"},
        {0x03C, "Registry (Root),Windows,a.txt,link.lnk,Sub,b.txt"},
        {0x011, "c.txt"},
        {0x010, "a.txt,b.txt"},
        {0x020, "link.lnk"},
        {5, ""},
        {6, "Registry (Root)"},
        {0x00A | WALK_POST_ORDER, "Sub,Windows"},
        {0x03A | WALK_POST_ORDER, "a.txt,link.lnk,b.txt,Sub,Windows"},
        {63 | WALK_POST_ORDER, "Registry (Root),a.txt,link.lnk,b.txt,Sub,Windows,c.txt,Old"},
        {0x03E | WALK_NO_DESCENT, "Registry (Root),Windows"},
        {0x002, ""},
        {777, "Old"},
        {817, "c.txt"},
    };
    std::unique_ptr<CMPREC> top = MakeTree();
    for (const CASE& c : cases)
        EXPECT_EQ(Walk(top.get(), c.mask), c.expected) << "mask " << c.mask;
}

TEST(CmpRecWalk, PathTextsAlsoInPostOrder)
{
    std::unique_ptr<CMPREC> top = MakeTree();
    for (DWORD order : {DWORD(0), DWORD(WALK_POST_ORDER)}) {
        CMPRECITER walk(top.get(), 0x3B | WALK_FULL_PATH | WALK_SHORT_PATH | order);
        // Stops on b.txt; if it never came, the walk would end with a null Current, which the
        // assertion below catches.
        while (walk.Next() && StrDiffersText(walk.Current()->GetName(), "b.txt")) {
        }
        ASSERT_NE(walk.Current(), nullptr);
        EXPECT_STREQ(walk.GetFullPath(), "Windows\\Sub\\b.txt") << order;
        EXPECT_STREQ(walk.GetShortPath(), "C:\\WINDOWS\\SUB~1\\b.txt") << order;
        // In post-order the folder Sub follows its last child, while pre-order has finished
        // Windows and moves on to Old, admitted because 0x3B holds both 1 and 2.
        ASSERT_TRUE(walk.Next());
        EXPECT_STREQ(walk.GetFullPath(), order ? "Windows\\Sub" : "Old");
    }
}

TEST(CmpRecWalk, ResolvedPathsTurnRootsIntoFolders)
{
    std::unique_ptr<CMPREC> top = MakeTree();
    CMPRECITER walk(top.get(), 0x3E | WALK_RESOLVED_PATH);
    ASSERT_TRUE(walk.Next());
    // The registry root comes first and stays unresolved; Windows, next, resolves to the system's
    // real folder.
    EXPECT_FALSE(walk.IsResolved());
    ASSERT_TRUE(walk.Next());
    EXPECT_TRUE(walk.IsResolved());
    EXPECT_STREQ(walk.GetResolvedPath(), GetWindowsFolder());
    ASSERT_TRUE(walk.Next());
    STR expected(GetWindowsFolder());
    expected.AppendPathPart("a.txt");
    EXPECT_STREQ(walk.GetResolvedPath(), expected);
}

TEST(CmpRecWalk, ResetAndSetMaskStartAgain)
{
    std::unique_ptr<CMPREC> top = MakeTree();
    CMPRECITER walk(top.get(), 0x10);
    ASSERT_TRUE(walk.Next());
    ASSERT_TRUE(walk.Next());
    EXPECT_FALSE(walk.Next());
    EXPECT_EQ(walk.Current(), nullptr);
    EXPECT_FALSE(walk.Next());
    walk.Reset();
    ASSERT_TRUE(walk.Next());
    EXPECT_STREQ(walk.Current()->GetName(), "a.txt");
    walk.SetMask(0x20);
    ASSERT_TRUE(walk.Next());
    EXPECT_STREQ(walk.Current()->GetName(), "link.lnk");

    // Even with every kind admitted, the top container itself is not visited.
    std::unique_ptr<CMPREC> empty(CMPREC::MakeTopContainer());
    EXPECT_EQ(Walk(empty.get(), 63), "");
}

TEST(CmpRecWalk, DeepTreeDoesNotRecurse)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* record = top.get();
    // Each folder becomes the parent of the next, a chain 5000 levels deep. Post-order must reach
    // the bottom before it can return its first record.
    for (int i = 0; i < 5000; ++i)
        record = record->AddChild(new CMPREC("d", nullptr, -1, 0, CMPREC_FOLDER, 0x10), false);
    int count = 0;
    for (CMPRECITER walk(top.get(), 63 | WALK_POST_ORDER); walk.Next();)
        ++count;
    EXPECT_EQ(count, 5000);
    EXPECT_EQ(top->CountRecords(), 5000);
}
