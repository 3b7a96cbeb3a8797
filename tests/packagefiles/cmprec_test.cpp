#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

CMPREC* File(LPCSTR name, DWORD size = 0)
{
    return new CMPREC(name, nullptr, -1, size, CMPREC_FILE, FILE_ATTRIBUTE_ARCHIVE);
}

CMPREC* Folder(LPCSTR name, WORD extra = 0)
{
    return new CMPREC(name, nullptr, -1, 0, WORD(CMPREC_FOLDER | extra), FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TEST(CmpRecOrder, KeyOrderCases)
{
    struct CASE {
        const char* what;
        const char* a;
        WORD aFlags;
        const char* b;
        WORD bFlags;
        int sign;
    };
    const CASE cases[] = {
        {"letter case ignored", "abc", CMPREC_FILE, "ABC", CMPREC_FOLDER, 0},
        {"names compared", "abc", 0, "abd", 0, -1},
        {"no name first", nullptr, 0, "a", 0, -1},
        {"variable first", "zz", CMPREC_VARIABLE, "aa", 0, -1},
        {"variable before plain of the same name", "x", CMPREC_VARIABLE, "x", 0, -1},
        {"deletion set last", "a", CMPREC_DELETED, "z", 0, 1},
        {"deletion set before variable", "a", CMPREC_DELETED | CMPREC_VARIABLE, "z", 0, 1},
    };
    for (const CASE& c : cases) {
        const CMPREC a(c.a, nullptr, -1, 0, c.aFlags, 0);
        const CMPREC b(c.b, nullptr, -1, 0, c.bFlags, 0);
        const int result = CompareCmpRecs(&a, &b);
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.what;
        const int reverse = CompareCmpRecs(&b, &a);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.sign) << c.what;
    }
}

TEST(CmpRecTree, FileBesideFolderOfTheSameNameReturnsTheFolder)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* folder = top->AddChild(Folder("Data"), false);
    bool created = true;
    EXPECT_EQ(top->AddChild(File("DATA"), false, &created), folder);
    EXPECT_FALSE(created);
    EXPECT_EQ(top->GetChildCount(), 1);
    EXPECT_TRUE(folder->IsFolder());
    EXPECT_EQ(folder->GetParent(), nullptr);
}

TEST(CmpRecTree, ReplacingAFolderByAFileDropsItsChildren)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* folder = top->AddChild(Folder("Data"), false);
    folder->AddChild(File("inner"), false);
    EXPECT_EQ(folder->GetChild(0)->GetParent(), folder);
    CMPREC* replaced = top->AddChild(File("data", 7), true);
    EXPECT_EQ(replaced, folder);
    EXPECT_EQ(replaced->flags, CMPREC_FILE);
    EXPECT_EQ(replaced->size, 7u);
    EXPECT_STREQ(replaced->GetName(), "data");
    EXPECT_EQ(replaced->GetChildCount(), 0);
}

TEST(CmpRecTree, FindChildByNameAndPath)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* windows = top->AddChild(Folder("Windows"), false);
    CMPREC* variable = windows->AddChild(Folder("Tools", CMPREC_VARIABLE), false);
    CMPREC* plain = windows->AddChild(Folder("Tools"), false);
    CMPREC* deleted = windows->AddChild(Folder("old", CMPREC_DELETED), false);
    CMPREC* file = variable->AddChild(File("a.exe"), false);

    EXPECT_EQ(windows->FindChildByName("<??V:0?\?>tools", true, false), variable);
    EXPECT_EQ(windows->FindChildByName("TOOLS", true, true), plain);
    EXPECT_EQ(windows->FindChildByName("old", true, false), nullptr);
    EXPECT_EQ(windows->FindChildByName("old", true, true), deleted);
    EXPECT_EQ(top->FindByPath("windows\\<??v:0?\?>Tools\\A.EXE", true, false), file);
    EXPECT_EQ(top->FindByPath("windows\\Tools\\a.exe", true, false), nullptr);
    EXPECT_EQ(top->FindByPath("", true, true), nullptr);
    EXPECT_EQ(windows->GetChild(0), variable);
    EXPECT_EQ(windows->GetChild(3), nullptr);
}

TEST(CmpRecTree, RemovingTheLastChildFreesTheList)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* folder = top->AddChild(Folder("f"), false);
    CMPREC* file = folder->AddChild(File("a"), false);
    EXPECT_EQ(folder->RemoveChild(file, true), 0);
    EXPECT_EQ(folder->GetChildren(), nullptr);
    CMPREC::RemoveRecord(*top, folder, true);
    EXPECT_EQ(top->GetChildCount(), 0);
}

TEST(CmpRecTree, EnsureFolderPathMakesRootsVariablesAndMarks)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* key = top->EnsureFolderPath("Registry (Root)\\.txt", false);
    ASSERT_NE(key, nullptr);
    const CMPREC* root = top->GetChild(0);
    EXPECT_EQ(root->flags, CMPREC_REGISTRY);
    EXPECT_EQ(root->attributes, 0u);
    EXPECT_EQ(root->installMode, INSTALLMODE_ALONG_PATH);
    EXPECT_EQ(GetRollbackMode(root->GetRbInfo()), DWORD(RBMODE_ALONG_PATH));
    EXPECT_EQ(key->flags, CMPREC_FOLDER);

    CMPREC* marked = top->EnsureFolderPath("Windows\\<??v:0?\?>%Tools%", true);
    ASSERT_NE(marked, nullptr);
    EXPECT_EQ(marked->flags, CMPREC_FOLDER | CMPREC_VARIABLE | CMPREC_DELETED);
    EXPECT_STREQ(marked->GetName(), "%Tools%");
    EXPECT_EQ(GetRollbackMode(marked->GetRbInfo()), DWORD(RBMODE_KEEP_DATA));
    EXPECT_EQ(top->EnsureFolderPath("windows\\<??v:0?\?>%TOOLS%", true), marked);
    EXPECT_EQ(top->CountRecords(), 4);
    EXPECT_EQ(top->EnsureFolderPath("", false), nullptr);
}

TEST(CmpRecTree, CopyIntoMakesThePathAndMarksTheCopy)
{
    std::unique_ptr<CMPREC> source(CMPREC::MakeTopContainer());
    CMPREC* file = source->EnsureFolderPath("Windows\\Sub", false)->AddChild(File("a.ini", 5), false);
    file->SetRollbackMode(RBMODE_CREATED);

    std::unique_ptr<CMPREC> target(CMPREC::MakeTopContainer());
    target->EnsureFolderPath("Windows", false);
    CMPREC* copy = CMPREC::CopyInto(*target, *file, true, false, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsDeleted());
    EXPECT_EQ(copy->installMode, INSTALLMODE_ALONG_PATH);
    EXPECT_EQ(copy->size, 5u);
    EXPECT_STREQ(copy->GetPath(false, false, false), "Windows\\Sub\\a.ini");
    // The existing Windows folder moved into the deletion set with the path.
    EXPECT_EQ(target->GetChildCount(), 1);
    EXPECT_TRUE(target->GetChild(0)->IsDeleted());
    EXPECT_EQ(CMPREC::FindCopy(*target, *file, true), copy);
    EXPECT_EQ(CMPREC::FindCopy(*target, *file, false), nullptr);
    EXPECT_EQ(CMPREC::CopyInto(*target, *file, true, false, false), copy);
}

TEST(CmpRecPath, PathsOfVariablesRootsAndDeletions)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* programs = top->AddChild(Folder("Start Menu Programs", CMPREC_DELETED), false);
    CMPREC* variable = programs->AddChild(Folder("NoSuchVariableX", CMPREC_VARIABLE | CMPREC_DELETED), false);
    CMPREC* file = variable->AddChild(File("a.lnk"), false);

    EXPECT_EQ(file->GetRootType(), ROOT_PROGRAMS);
    EXPECT_STREQ(file->GetPath(false, false, true), "Start Menu Programs\\<??v:0?\?>NoSuchVariableX\\a.lnk");
    EXPECT_STREQ(file->GetPath(false, false, false), "Start Menu Programs\\NoSuchVariableX\\a.lnk");
    // An expansion that gives nothing new leaves the text.
    EXPECT_STREQ(file->GetPath(false, true, true), "Start Menu Programs\\NoSuchVariableX\\a.lnk");
    EXPECT_STREQ(variable->GetDisplayPath(true), "Deleted Items\\Start Menu\\Programs\\NoSuchVariableX");
    EXPECT_STREQ(file->GetDisplayPath(true), "Start Menu\\Programs\\NoSuchVariableX\\a.lnk");

    CMPREC* other = top->AddChild(Folder("D:\\Data"), false);
    EXPECT_EQ(other->GetRootType(), ROOT_OTHER);
    EXPECT_STREQ(other->GetPath(true, false, false), "D:\\Data");
    EXPECT_STREQ(other->GetDisplayPath(true), "D:\\Data");
}

TEST(CmpRecPath, RootFolderReplacesTheRootName)
{
    std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
    CMPREC* file = top->AddChild(Folder("System"), false)->AddChild(File("x.dll"), false);
    STR expected(GetRootFolder(ROOT_SYSTEM));
    ASSERT_FALSE(expected.IsEmpty());
    expected.AppendPathPart("x.dll");
    EXPECT_STREQ(file->GetPath(true, false, false), expected);
}

TEST(CmpRecPath, AlternatePathCases)
{
    struct CASE {
        const char* what;
        const char* names[3];
        const char* secondNames[3];
        const char* expected;
    };
    const CASE cases[] = {
        {"short names and one second name", {"Windows", "Long Folder", "a.txt"}, {"", "LONGFO~1", ""},
         "WINDOWS\\LONGFO~1\\A.TXT"},
        {"no second name anywhere", {"Windows", "sub", "a.txt"}, {"", "", ""}, ""},
        {"a long name without second name", {"Windows", "Long Folder", "a.txt"}, {"", "", "A~1.TXT"}, ""},
        {"an absolute second name stops the climb", {"Start Menu", "Long Folder", "a.txt"},
         {"", "C:\\WIN\\LONGFO~1", ""}, "C:\\WIN\\LONGFO~1\\A.TXT"},
    };
    for (const CASE& c : cases) {
        std::unique_ptr<CMPREC> top(CMPREC::MakeTopContainer());
        CMPREC* record = top.get();
        for (int i = 0; i < 3; ++i) {
            CMPREC* next = i < 2 ? Folder(c.names[i]) : File(c.names[i]);
            next->SetSecondName(c.secondNames[i]);
            record = record->AddChild(next, false);
        }
        EXPECT_EQ(record->HasAlternatePath(), *c.expected != '\0') << c.what;
        EXPECT_STREQ(record->GetAlternatePath(), c.expected) << c.what;
    }
}

TEST(CmpRecRoots, RootTypeConversions)
{
    EXPECT_EQ(RootTypeOfName("registry (machine settings)"), ROOT_REGISTRY_MACHINE);
    EXPECT_EQ(RootTypeOfName("C:\\"), ROOT_OTHER);
    EXPECT_EQ(RootTypeOfName(nullptr), ROOT_OTHER);
    EXPECT_EQ(RootTypeToRegistryBit(ROOT_REGISTRY_USERS), 4u);
    EXPECT_EQ(RegistryBitToRootType(8), ROOT_REGISTRY_MACHINE);
    EXPECT_EQ(RegistryBitToRootType(3), -1);
    EXPECT_EQ(RootTypeToRegistryBit(ROOT_WINDOWS), 0u);
    EXPECT_EQ(RootTypeOfKeyName("hkey_current_user"), ROOT_REGISTRY_CURRENT_USER);
    EXPECT_EQ(RootTypeOfKeyName("HKEY_DYN_DATA"), -1);
    EXPECT_STREQ(GetRootDisplayText(ROOT_DELETED_ITEMS, false), "Deleted Items");
    EXPECT_STREQ(GetRootDisplayText(ROOT_COMMON_PROGRAMS, false), "Common Start Menu Programs");
    EXPECT_TRUE(IsPerUserRootType(ROOT_REGISTRY_CURRENT_USER));
    EXPECT_FALSE(IsPerUserRootType(ROOT_COMMON_DESKTOP));
}

TEST(CmpRecRoots, VariableMarkerHelpers)
{
    EXPECT_TRUE(BeginsWithVariableMarker("<??V:0?\?>x"));
    EXPECT_FALSE(BeginsWithVariableMarker("<??v:1?\?>x"));
    EXPECT_FALSE(BeginsWithVariableMarker(nullptr));
    EXPECT_STREQ(FormatVariablePath("<??v:0?\?>%Tools%\\a.exe"), "%Tools%\\a.exe <Variable>");
    EXPECT_STREQ(FormatVariablePath("C:\\a.exe"), "C:\\a.exe");

    STR path("X\\<??v:0?\?>One\\<??v:0?\?>Two\\f");
    STR failed;
    auto resolveOne = [](const STR& variable, STR& resolved, void*) {
        resolved = "C:\\one";
        return variable.Compare("One") == 0;
    };
    EXPECT_FALSE(ResolveVariableMarkers(path, resolveOne, nullptr, failed));
    EXPECT_STREQ(failed, "Two");
    EXPECT_STREQ(path, "X\\<??v:0?\?>One\\<??v:0?\?>Two\\f");
    auto resolveAll = [](const STR& variable, STR& resolved, void*) {
        resolved = "C:\\" + variable;
        return true;
    };
    EXPECT_TRUE(ResolveVariableMarkers(path, resolveAll, nullptr, failed));
    EXPECT_STREQ(path, "X\\C:\\One\\C:\\Two\\f");
}
