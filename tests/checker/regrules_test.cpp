/*
 * Builds small registry trees by hand, feeds them to a CXREGSTATE as three packages, and compares
 * the conflict list that comes out with the expected one. AddValue fills one package's tree,
 * ReadPackage merges that tree into the shared state and then checks it, and Listed flattens the
 * result into key|name strings. RunRegistryRules rebuilds the list from what is already merged, so
 * several tests compare the two ways of finding conflicts. Options and previously checked flags
 * are set before the run they are meant to affect. The plain TESTs exercise helpers without that
 * state.
 */
#include "checker/cxfile.h"
#include "checker/cxoptions.h"
#include "checker/regconflictstate.h"
#include "packagefiles/reghierkey.h"

#include "tests/checker/checkerreg.h"
#include "tests/checker/stopafter.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

const int HKLM = 3;

// One value a package's picture of HKEY_LOCAL_MACHINE holds.
struct VAL {
    // Indexes the fixture's packages and trees without a range check, so it must be 0, 1 or 2.
    int package;
    LPCSTR key;
    LPCSTR name;
    LPCSTR data;
    // DELETED stores the data as the old data of a deleted value, and MERGED_LIST adds
    // REGFLAG_MERGED to a plain one. The default lets most table rows leave the form out.
    enum { SET, DELETED, MERGED_LIST } form = SET;
};

// Returns void because the ASSERT macros need it. A failed ASSERT leaves this helper only, and the
// caller goes on.
void AddValue(REGHIERKEY& tree, const VAL& val)
{
    REGHIERKEY* key = tree.FindKeyByPath(val.key, true);
    ASSERT_NE(nullptr, key);
    const BYTE* bytes = reinterpret_cast<const BYTE*>(val.data);
    // The terminator counts as data, so "x" is stored as 2 bytes.
    const DWORD length = DWORD(strlen(val.data) + 1);
    if (val.form == VAL::DELETED) {
        REGHIERVAL deleted(val.name, REGKIND_VALUE_DELETED);
        ASSERT_TRUE(deleted.SetOldData(REG_SZ, length, bytes));
        ASSERT_NE(nullptr, key->InsertValue(std::move(deleted), -1));
        return;
    }
    REGHIERVAL* value = key->AddValueData(val.name, REG_SZ, length, bytes);
    ASSERT_NE(nullptr, value);
    // The flag is ORed in to keep whatever flags AddValueData has set.
    if (val.form == VAL::MERGED_LIST)
        value->SetFlags(value->GetFlags() | REGFLAG_MERGED);
}

// Packages and trees are paired by index, and the package's file id is what ties merged values
// back to it.
class RegRulesTest : public CheckerRegistryTest {
protected:
    void SetUp() override
    {
        CheckerRegistryTest::SetUp();
        Reset();
    }
    void TearDown() override
    {
        state.Clear();
        CheckerRegistryTest::TearDown();
    }

    void Reset()
    {
        // Merged values carry the file ids of the old packages, so the state is emptied before
        // those packages are replaced.
        state.Clear();
        trees.clear();
        packages.clear();
        options = std::make_unique<CXOPTIONS>();
        // The order fixes the indexes: 0 is a.pkg, 1 is b.pkg, 2 is c.pkg. Tests look packages up
        // by these paths too.
        for (LPCSTR path : {"C:\\Packages\\a.pkg", "C:\\Packages\\b.pkg", "C:\\Packages\\c.pkg"}) {
            packages.push_back(std::make_unique<CXFILE>(path));
            trees.push_back(std::make_unique<REGHIERKEY>("HKEY_LOCAL_MACHINE"));
        }
    }

    // Reads the packages one after the other as a check does: merge, then
    // the package's own run over the keys it touches.
    void ReadPackages(const std::vector<VAL>& values, bool previouslyChecked)
    {
        for (const VAL& val : values)
            AddValue(*trees[val.package], val);
        // Packages without values are read as well, with an empty tree.
        for (size_t i = 0; i < packages.size(); ++i)
            ReadPackage(i, previouslyChecked);
    }
    void ReadPackage(size_t index, bool previouslyChecked)
    {
        // The merge has to come first, because the check compares the package's keys with what the
        // state holds. With "x" from a and "y" from b, the conflict appears when b is read.
        ASSERT_TRUE(state.MergePackageRoot(HKLM, *trees[index], packages[index]->GetFileId()));
        ASSERT_TRUE(state.CheckPackageRoot(HKLM, previouslyChecked, *options, *trees[index], nullptr));
    }

    // Gives one string per conflicting name, so a key with two names yields two strings. A
    // conflict on the default value ends in a bare "|".
    static std::vector<std::string> Listed(const REGCONFLICTS& conflicts)
    {
        std::vector<std::string> out;
        for (unsigned i = 0; i < conflicts.size(); ++i) {
            const REGCONFLICT& conflict = *conflicts.GetAt(i);
            for (unsigned n = 0; n < conflict.GetNames().size(); ++n)
                out.push_back(std::string(conflict) + "|" + static_cast<LPCSTR>(*conflict.GetNames().GetAt(n)));
        }
        return out;
    }

    std::vector<std::unique_ptr<CXFILE>> packages;
    std::vector<std::unique_ptr<REGHIERKEY>> trees;
    std::unique_ptr<CXOPTIONS> options;
    CXREGSTATE state;
};

typedef std::vector<std::string> LIST;
// Conflicts are listed with a leading backslash and the full root name, even where an ignore entry
// says HKLM.
const std::string APP = "\\HKEY_LOCAL_MACHINE\\Software\\App";

TEST_F(RegRulesTest, ValuesOfOneNameConflictWhenTheirDataDiffer)
{
    // Each case is tested after the package runs and again after a full run. Names match without
    // regard to case and are listed as first spelled: "V" from a and "v" from b give "V". Two
    // previously checked packages do not conflict with each other, but a third one still to be
    // checked brings the name back.
    const struct Case {
        LPCSTR what;
        std::vector<VAL> values;
        // Indexes of packages to flag. A non-empty list also turns on the previouslyChecked
        // argument of the runs.
        std::vector<int> previouslyChecked;
        std::function<void(CXOPTIONS&)> setOptions;
        LIST conflicts;
        // Empty means the same list as before, so a full run that should find nothing needs the
        // marker {"none"}.
        LIST afterFullRun;   // when a full run finds something else
    } cases[] = {
        {"same data", {{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "x"}}, {}, nullptr, {}, {}},
        {"different data", {{0, "Software\\App", "V", "x"}, {1, "Software\\App", "v", "y"}}, {}, nullptr,
         {APP + "|V"}, {}},
        {"three packages count once",
         {{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "y"}, {2, "Software\\App", "V", "z"},
          {0, "Software\\App", "W", "x"}},
         {}, nullptr, {APP + "|V"}, {}},
        {"several names, one differs, written in other case",
         {{0, "Software\\App", "U", "x"}, {0, "Software\\App", "V", "x"}, {0, "Software\\App", "W", "x"},
          {1, "Software\\App", "u", "x"}, {1, "Software\\App", "v", "x"}, {1, "Software\\App", "W", "y"},
          {2, "Software\\App", "U", "x"}, {2, "Software\\App", "W", "y"}},
         {}, nullptr, {APP + "|W"}, {}},
        {"default value", {{0, "Software\\App", "", "x"}, {1, "Software\\App", "", "y"}}, {}, nullptr, {APP + "|"},
         {}},
        {"deleted old data against other data",
         {{0, "Software\\App", "V", "x", VAL::DELETED}, {1, "Software\\App", "V", "y"}}, {}, nullptr, {APP + "|V"},
         {}},
        {"deleted old data against the same data",
         {{0, "Software\\App", "V", "x", VAL::DELETED}, {1, "Software\\App", "V", "x"}}, {}, nullptr, {}, {}},
        {"merged lists", {{0, "Software\\App", "V", "x", VAL::MERGED_LIST}, {1, "Software\\App", "V", "y", VAL::MERGED_LIST}},
         {}, nullptr, {}, {}},
        {"merged list against a plain value",
         {{0, "Software\\App", "V", "x", VAL::MERGED_LIST}, {1, "Software\\App", "V", "x"}}, {}, nullptr,
         {APP + "|V"}, {}},
        {"both previously checked", {{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "y"}}, {0, 1}, nullptr,
         {}, {}},
        {"previously checked against a file to check",
         {{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "y"}, {2, "Software\\App", "V", "z"}}, {0, 1},
         nullptr, {APP + "|V"}, {}},
        {"registry rule switched off", {{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "y"}}, {},
         [](CXOPTIONS& o) { o.ignoreRegistry = true; }, {}, {}},
        {"abbreviated ignore entry",
         {{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "y"}, {0, "Software\\App\\Sub", "S", "x"},
          {1, "Software\\App\\Sub", "S", "y"}},
         {}, [](CXOPTIONS& o) { o.keysToIgnore.AddText("\\HKLM\\Software\\App"); }, {APP + "\\Sub|S"},
         // A full run skips everything below an ignored key.
         {"none"}},
        {"ignore entry with the full root name",
         {{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "y"}, {0, "Software\\Other", "V", "x"},
          {1, "Software\\Other", "V", "y"}},
         {}, [](CXOPTIONS& o) { o.keysToIgnore.AddText("\\HKEY_LOCAL_MACHINE\\Software\\App"); },
         {"\\HKEY_LOCAL_MACHINE\\Software\\Other|V"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so without this the options, flags and merged values of one
        // case would leak into the next.
        Reset();
        if (c.setOptions)
            c.setOptions(*options);
        for (int index : c.previouslyChecked)
            packages[index]->SetPreviouslyChecked(true);
        const bool previouslyChecked = !c.previouslyChecked.empty();

        ReadPackages(c.values, previouslyChecked);
        EXPECT_EQ(c.conflicts, Listed(state.GetConflicts()));
        // Count counts names rather than keys, which is why it equals the number of flattened
        // strings.
        EXPECT_EQ(c.conflicts.size(), state.GetConflicts().Count());

        ASSERT_TRUE(state.RunRegistryRules(previouslyChecked, *options, nullptr));
        const LIST full = c.afterFullRun.empty() ? c.conflicts : c.afterFullRun == LIST{"none"} ? LIST{} : c.afterFullRun;
        EXPECT_EQ(full, Listed(state.GetConflicts()));
    }
}

// A package run tests all names of a key it touches, not just the package's own. Here c brings
// only T to the Sub key, yet S, which the full run had dropped from the list, is found again.
TEST_F(RegRulesTest, APackageTestsEveryNameOfAKeyThatAFullRunSkipped)
{
    options->keysToIgnore.AddText("\\HKLM\\Software\\App");
    for (const VAL& val : std::vector<VAL>{{0, "Software\\App\\Sub", "S", "x"},
                                           {1, "Software\\App\\Sub", "S", "y"},
                                           {2, "Software\\App\\Sub", "T", "z"},
                                           {0, "Software\\Open", "O", "x"},
                                           {1, "Software\\Open", "O", "y"},
                                           {2, "Software\\Open", "P", "z"}})
        AddValue(*trees[val.package], val);
    const std::string SUB = APP + "\\Sub|S";
    const std::string OPEN = "\\HKEY_LOCAL_MACHINE\\Software\\Open|O";
    ReadPackage(0, false);
    ReadPackage(1, false);
    ASSERT_EQ((LIST{SUB, OPEN}), Listed(state.GetConflicts()));
    ASSERT_TRUE(state.RunRegistryRules(false, *options, nullptr));
    ASSERT_EQ((LIST{OPEN}), Listed(state.GetConflicts()));

    // The third package touches the key below the ignored one by another name.
    ReadPackage(2, false);
    EXPECT_EQ((LIST{SUB, OPEN}), Listed(state.GetConflicts()));
}

TEST_F(RegRulesTest, RegistryRuleSwitchedOffEmptiesTheListOnAFullRun)
{
    ReadPackages({{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "y"}}, false);
    // Makes sure there is a conflict to lose, or the zero below would prove nothing.
    ASSERT_EQ(1u, state.GetConflicts().Count());
    options->ignoreRegistry = true;
    // A rule that is switched off still returns true; false is what a stopped run returns.
    EXPECT_TRUE(state.RunRegistryRules(false, *options, nullptr));
    EXPECT_EQ(0u, state.GetConflicts().Count());
}

// V is x in a, y in b and x in c, so taking b away leaves two equal values. B is then left with
// a's value alone.
TEST_F(RegRulesTest, RemovingOneOfTwoConflictingPackagesEndsTheConflict)
{
    ReadPackages({{0, "Software\\App", "V", "x"},
                  {1, "Software\\App", "V", "y"},
                  {2, "Software\\App", "V", "x"},
                  {0, "Software\\Mine\\Deep", "M", "x"},
                  {0, "Software\\Both", "B", "x"},
                  {1, "Software\\Both", "B", "y"}},
                 false);
    ASSERT_EQ((LIST{APP + "|V", "\\HKEY_LOCAL_MACHINE\\Software\\Both|B"}), Listed(state.GetConflicts()));
    // The path differs in case from the one the package was made with and must still match.
    EXPECT_TRUE(state.AnyRegistryConflictOf("c:\\packages\\C.PKG"));
    REGCONFLICTS ofC;
    // Both|B is missing from the result because c has no value there.
    state.CollectRegistryConflictsOf(ofC, "C:\\Packages\\c.pkg");
    EXPECT_EQ((LIST{APP + "|V"}), Listed(ofC));

    REGCONFLICTS ended;
    state.RemovePackageRegistry(*packages[1], false, *options, ended);

    EXPECT_EQ((LIST{APP + "|V", "\\HKEY_LOCAL_MACHINE\\Software\\Both|B"}), Listed(ended));
    EXPECT_EQ(0u, state.GetConflicts().Count());
    EXPECT_FALSE(state.AnyRegistryConflictOf("C:\\Packages\\c.pkg"));
    // The merged keys keep the other packages' values only, and a key left
    // empty goes.
    const REGHIERKEY* app = state.FindMergedKey(APP.c_str());
    ASSERT_NE(nullptr, app);
    // Equal data is not folded into one value: a and c each keep their own entry.
    ASSERT_EQ(2u, app->GetValueCount());
    EXPECT_EQ(packages[0]->GetFileId(), app->GetValue(0)->GetKindAndFlags());
    EXPECT_EQ(packages[2]->GetFileId(), app->GetValue(1)->GetKindAndFlags());

    // The list still holds the two conflicts from the first removal, so its being empty afterwards
    // shows that the call replaces its contents.
    state.RemovePackageRegistry(*packages[0], false, *options, ended);
    EXPECT_TRUE(ended.empty());
    // Only Deep held a value, so its parent Mine must go too once a is removed.
    EXPECT_EQ(nullptr, state.FindMergedKey("\\HKEY_LOCAL_MACHINE\\Software\\Mine"));
    EXPECT_EQ(nullptr, state.FindMergedKey("\\HKEY_LOCAL_MACHINE\\Software\\Both"));
    EXPECT_NE(nullptr, state.FindMergedKey("HKEY_LOCAL_MACHINE\\software\\app"));
}

TEST_F(RegRulesTest, MergedValuesCarryTheFileIdBesideTheirListFlag)
{
    ReadPackages({{2, "Software\\App", "V", "x", VAL::MERGED_LIST}, {1, "Software\\App", "V", "x"}}, false);
    const REGHIERKEY* app = state.FindMergedKey(APP.c_str());
    ASSERT_NE(nullptr, app);
    ASSERT_EQ(2u, app->GetValueCount());
    // Packages are merged in list order, so b's value stands first.
    EXPECT_EQ(packages[1]->GetFileId(), app->GetValue(0)->GetKindAndFlags());
    // The list mark is the bit 0x8000 next to the file id, while b's plain value above is the bare
    // id.
    EXPECT_EQ(0x8000 | packages[2]->GetFileId(), app->GetValue(1)->GetKindAndFlags());
    // Equal data gives the same record even though just one of the two values carries the list
    // mark.
    EXPECT_EQ(app->GetValue(0)->GetDataRecord(), app->GetValue(1)->GetDataRecord());
}

// Parents of a key with values and the root itself are found, in any case. HKLM is not expanded
// here, unlike in an ignore entry.
TEST_F(RegRulesTest, FindsMergedKeysByTheirPath)
{
    ReadPackages({{0, "Software\\App", "V", "x"}}, false);
    const struct {
        LPCSTR path;
        bool found;
    } cases[] = {
        {"\\HKEY_LOCAL_MACHINE\\Software\\App", true},
        {"\\hkey_local_machine\\SOFTWARE", true},
        {"\\HKEY_LOCAL_MACHINE", true},
        {"\\HKEY_CURRENT_USER\\Software\\App", false},
        {"\\HKLM\\Software\\App", false},
        {"\\HKEY_LOCAL_MACHINE\\Software\\Missing", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.found, state.FindMergedKey(c.path) != nullptr) << c.path;
}

TEST(RegistryValues, AnyValueInTheKeyOrBelow)
{
    REGHIERKEY tree;
    EXPECT_FALSE(HasRegistryValues(tree));
    // Creates three nested keys without a value, which must not count as having any.
    tree.FindKeyByPath("A\\B\\C", true);
    EXPECT_FALSE(HasRegistryValues(tree));
    const DWORD one = 1;
    tree.FindKeyByPath("A\\B\\C", false)->AddValueData("V", REG_DWORD, 4, reinterpret_cast<const BYTE*>(&one));
    EXPECT_TRUE(HasRegistryValues(tree));
}

// Four calls to Add leave three names under two keys, because the last repeats "one" in other
// case. Add returns true for the repeat too. Keys and names come out sorted, not in the order
// added, and keep their first spelling.
TEST(RegistryConflicts, NamesAreKeptOncePerKeyInOrder)
{
    REGCONFLICTS conflicts;
    EXPECT_TRUE(conflicts.Add("\\HKEY_USERS\\B", "two"));
    EXPECT_TRUE(conflicts.Add("\\HKEY_USERS\\A", "z"));
    EXPECT_TRUE(conflicts.Add("\\HKEY_USERS\\B", "one"));
    EXPECT_TRUE(conflicts.Add("\\hkey_users\\b", "ONE"));
    EXPECT_EQ(3u, conflicts.Count());
    ASSERT_EQ(2u, conflicts.size());
    EXPECT_STREQ("\\HKEY_USERS\\A", *conflicts.GetAt(0));
    EXPECT_STREQ("one", *conflicts.GetAt(1)->GetNames().GetAt(0));
    EXPECT_TRUE(conflicts.Has("\\HKEY_USERS\\B", "Two"));
    EXPECT_FALSE(conflicts.Has("\\HKEY_USERS\\A", "two"));
}

TEST_F(RegRulesTest, AStopFromTheYielderEndsTheRuns)
{
    ReadPackages({{0, "Software\\App", "V", "x"}, {1, "Software\\App", "V", "y"}}, false);
    STOPAFTER early(1);
    EXPECT_FALSE(state.RunRegistryRules(false, *options, &early));
    // The first STOPAFTER is already used up by the full run, so the package run gets a fresh one.
    STOPAFTER alsoEarly(1);
    EXPECT_FALSE(state.CheckPackageRoot(HKLM, false, *options, *trees[0], &alsoEarly));
}

}  // namespace
