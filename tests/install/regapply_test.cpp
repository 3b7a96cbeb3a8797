// Applying registry difference trees to the live registry of a throwaway
// prefix and undoing them from the rollback trees the apply recorded, judged
// from outside with Wine's reg.exe: what is written and logged, what the
// rollback tree holds, and what an uninstall leaves, the user's own later
// changes included.
#include "packagefiles/cmpdesc.h"
#include "packagefiles/regapply.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"
#include "packagefiles/resids.h"
#include "packagefiles/rules.h"
#include "tests/support/machinefault.h"
#include "tests/support/outsidereg.h"
#include "tests/support/prefixsnapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// The same key twice: relative to HKEY_CURRENT_USER for the Windows calls and the difference
// trees, and in full for reg.exe. Both have to be changed together.
const char BASE[] = "Software\\ApplyTests";
const char OUTSIDE[] = "HKEY_CURRENT_USER\\Software\\ApplyTests";
// Root bits as REGAPPLYRUN and RemoveRegistryRollback take them. The recorder also files its
// rollback trees by them.
const DWORD CURRENT_USER = 2;
const DWORD LOCAL_MACHINE = 8;

// Three kinds of rule: Guarded is closed with all below it, in Values only the value Locked is,
// and Always is removed on undo even if other programs have put something into it.
const char RULES[] =
    "[Protect Registry]\r\n"
    "Key=HKEY_CURRENT_USER\\Software\\ApplyTests\\Guarded\r\n"
    "Key=HKEY_CURRENT_USER\\Software\\ApplyTests\\Values,Locked\r\n"
    "[Always Rollback Registry]\r\n"
    "Key=HKEY_CURRENT_USER\\Software\\ApplyTests\\Always\r\n";

// Registry strings are stored with their closing zero, so Sz("new") is 4 bytes long. Without it,
// the comparison with live data would see a difference.
std::string Sz(const char* text)
{
    return std::string(text, strlen(text) + 1);
}

std::string Dword(DWORD value)
{
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

// Each item keeps its own zero and one more ends the list: {"A"} gives the three bytes A, 0, 0.
std::string MultiSz(const std::vector<const char*>& items)
{
    std::string data;
    for (const char* item : items)
        data += Sz(item);
    return data + '\0';
}

// What the registry walk hands to the installation: the log, the error
// report, the mapper and the unapply file's rollback trees.
class INSTALLRECORDER : public INSTALLLOG, public INSTALLERRORREPORT, public REGPATHMAPPER, public REGROLLBACKTREES {
public:
    // Log lines and error reports go into the same list, so a test sees them in the order they
    // came and notices any line it did not expect.
    void Log(UINT id, const STR& text) override { lines.push_back(std::to_string(id) + " " + (LPCSTR)text); }
    void ReportInstallError(UINT id, const STR& text) override
    {
        lines.push_back(std::to_string(id) + " " + (LPCSTR)text);
    }
    void MapRegistryValue(const STR& keyPath, const STR& valueName, const STR&) override
    {
        mapped.push_back(std::string(keyPath) + "|" + (LPCSTR)valueName);
    }
    REGHIERKEY* GetRollbackTree(DWORD rootBit) override
    {
        // Made at first request and owned here. Apply writes its records into this tree and Remove
        // later reads the same one; clearing trees frees it, so a pointer got earlier must not be
        // used after that.
        std::unique_ptr<REGHIERKEY>& tree = trees[rootBit];
        if (!tree)
            tree.reset(new REGHIERKEY());
        return tree.get();
    }

    std::vector<std::string> lines;
    std::vector<std::string> mapped;
    std::map<DWORD, std::unique_ptr<REGHIERKEY>> trees;
};

// Sets a value with the plain Windows calls: the machine as the user left it.
void SetLive(const char* path, const char* name, DWORD type, const std::string& data)
{
    HKEY key = nullptr;
    const std::string full = std::string(BASE) + (*path ? "\\" : "") + path;
    // Creates the key and missing parents if needed, so a test can put a value anywhere below BASE
    // in one call. With an empty path, the value goes into BASE itself.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, full.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                             &key, nullptr));
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(data.data()), DWORD(data.size()));
    RegCloseKey(key);
}

void DeleteTree(HKEY root, const char* path)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(root, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return;
    char name[256];
    // Index 0 every time: after the recursive call has deleted the first subkey, the next one
    // moves up to its place. The subkeys have to go first, as RegDeleteKeyA refuses a key that
    // still has some.
    while (RegEnumKeyA(key, 0, name, sizeof name) == ERROR_SUCCESS)
        DeleteTree(key, name);
    RegCloseKey(key);
    RegDeleteKeyA(root, path);
}

REGHIERVAL* Add(REGHIERKEY& diff, const char* path, const char* name, DWORD type, const std::string& data,
                BYTE flags = REGMARK_DEFAULT)
{
    // The path in the tree starts below the root key; which root is meant is decided only by the
    // rootBit of the run.
    const std::string full = std::string(BASE) + (*path ? "\\" : "") + path;
    REGHIERVAL* value = diff.FindKeyByPath(full.c_str(), true)->AddValueData(
        name, type, DWORD(data.size()), reinterpret_cast<const BYTE*>(data.data()));
    // Set after the value was added. With 0 instead of REGMARK_DEFAULT, the value is one that an
    // uninstall leaves in place.
    value->SetFlags(flags);
    return value;
}

class RegApplyTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_rulesPath = std::string(getenv("TEMP") ? getenv("TEMP") : "C:\\windows\\temp") + "\\ApplyRules.ini";
        FILE* file = fopen(m_rulesPath.c_str(), "wb");
        ASSERT_NE(nullptr, file);
        fputs(RULES, file);
        fclose(file);
        // Has to come before the first Apply, which takes the protected keys from these rules.
        SetRulesFilePath(m_rulesPath.c_str());
        // The two anchors make BASE and Values exist before each apply. Otherwise applying would
        // create and log those keys as well, and the undo would take them away again.
        SetLive("", "Anchor", REG_SZ, Sz("kept"));
        SetLive("Values", "Anchor", REG_SZ, Sz("kept"));
    }
    // Also called in the middle of a test, followed by SetUp, to begin the next case of a table
    // with a clean key.
    void TearDown() override
    {
        DeleteTree(HKEY_CURRENT_USER, BASE);
        SetRulesFilePath(nullptr);
        remove(m_rulesPath.c_str());
    }

    bool Apply(REGHIERKEY& diff, DWORD rootBit = CURRENT_USER)
    {
        // The recorder plays all four roles of the run. No resolver is set, so names are taken as
        // they stand in the tree.
        REGAPPLYRUN run;
        run.rootBit = rootBit;
        run.log = &m_recorder;
        run.errors = &m_recorder;
        run.mapper = &m_recorder;
        run.rollback = &m_recorder;
        const bool applied = diff.Apply(run);
        // Kept apart from the result, because a run may succeed without changing anything, as with
        // protected keys or equal data.
        m_changed = run.changed;
        return applied;
    }
    bool Remove(bool unconditional = false)
    {
        REGHIERKEY* tree = m_recorder.GetRollbackTree(CURRENT_USER);
        // Reset so that the count covers this removal only. If nothing was applied,
        // GetRollbackTree supplies an empty tree.
        m_counters.doneItems = 0;
        return RemoveRegistryRollback(*tree, CURRENT_USER, &m_counters, nullptr, unconditional);
    }
    // The number of the registry change that writes the value name when diff
    // is applied; the apply is undone again.
    unsigned ChangeNumberOf(REGHIERKEY& diff, const char* name)
    {
        // Counts and notes the changes without making one fail. The apply comes before the undo in
        // the log, so the first match is the apply's own write. Changes are numbered from 1: a
        // match at index 2 is change 3.
        MACHINEFAULT count;
        EXPECT_TRUE(Apply(diff));
        EXPECT_TRUE(Remove());
        // The records of this trial run are dropped, so that the real apply starts with an empty
        // rollback tree on the same registry as before.
        m_recorder.trees.clear();
        const std::vector<std::string>& log = count.Log();
        const std::string wanted = std::to_string(MCHANGE_REGISTRY) + " " + name;
        return unsigned(std::find(log.begin(), log.end(), wanted) - log.begin()) + 1;
    }
    static std::string Outside() { return RegistryText(QueryRegistryFromOutside(OUTSIDE)); }
    static std::string OutsideValue(const char* entry)
    {
        const auto entries = QueryRegistryFromOutside(OUTSIDE);
        const auto found = entries.find(entry);
        return found == entries.end() ? "<none>" : found->second;
    }

    std::string m_rulesPath;
    INSTALLRECORDER m_recorder;
    CMPCNT m_counters;
    bool m_changed = false;
};

// One value applied onto what the machine holds, then removed again.
struct VALUECASE {
    const char* name;
    // Serves twice: its text is checked against the live value before the apply, and an empty text
    // means that no value is set at all.
    const char* liveBefore;        // data set before the apply ("" none), as reg.exe shows it
    DWORD liveType;
    std::string liveData;
    DWORD type;                    // the package's value
    std::string data;
    // A set without REGMARK_DEFAULT makes the value stay after the undo; REGFLAG_MERGED makes the
    // data join the live list item by item instead of replacing it.
    BYTE flags;
    const char* afterApply;        // as reg.exe shows it
    const char* logged;            // the one line logged, "" none
    // Shows that the undo respects later changes. A plain value that no longer holds what the
    // package wrote is left alone, while a merged list loses only the package's items.
    const char* userChange;        // data the user sets after the apply (REG_SZ), null none
    const char* afterRemove;
};

const std::string NONE;

std::vector<VALUECASE> ValueCases()
{
    // A counter adds up: 3 live and 2 from the package give 5, and the undo brings back 3. A
    // merged list takes only items it lacks, so A;B with B;C becomes A;B;C. If the user then makes
    // it A;B;C;D after C was added, the undo leaves A;B;D. If the user cut A;B;C down to the
    // package's own B;C, nothing remains and the value goes.
    return {
        {"new value", "", 0, NONE, REG_SZ, Sz("text"), REGMARK_DEFAULT, "REG_SZ text",
         "10050 Created value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V = \"text\"",
         nullptr, "<none>"},
        {"new binary value", "", 0, NONE, REG_BINARY, std::string("\x01\x02", 2), REGMARK_DEFAULT,
         "REG_BINARY 0102",
         "10051 Created value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V (binary)", nullptr,
         "<none>"},
        {"same bytes", "REG_SZ same", REG_SZ, Sz("same"), REG_SZ, Sz("same"), REGMARK_DEFAULT, "REG_SZ same", "",
         nullptr, "REG_SZ same"},
        {"replaced value", "REG_SZ old", REG_SZ, Sz("old"), REG_SZ, Sz("new"), REGMARK_DEFAULT, "REG_SZ new",
         "10052 Changed value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V from \"old\" to "
         "\"new\"",
         nullptr, "REG_SZ old"},
        {"replaced dword", "REG_DWORD 0x7", REG_DWORD, Dword(7), REG_DWORD, Dword(9), REGMARK_DEFAULT,
         "REG_DWORD 0x9",
         "10053 Changed value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V (binary)", nullptr,
         "REG_DWORD 0x7"},
        {"counter onto a live count", "REG_DWORD 0x3", REG_DWORD, Dword(3), REG_COUNTER_DWORD, Dword(2),
         REGMARK_DEFAULT, "REG_DWORD 0x5",
         "10053 Changed value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V (binary)", nullptr,
         "REG_DWORD 0x3"},
        {"merged list onto a live list", "REG_SZ A;B", REG_SZ, Sz("A;B"), REG_SZ, Sz("B;C"),
         REGMARK_DEFAULT | REGFLAG_MERGED, "REG_SZ A;B;C",
         "10052 Changed value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V from \"A;B\" to "
         "\"A;B;C\"",
         nullptr, "REG_SZ A;B"},
        {"merged list, the user added an item later", "REG_SZ A;B", REG_SZ, Sz("A;B"), REG_SZ, Sz("C"),
         REGMARK_DEFAULT | REGFLAG_MERGED, "REG_SZ A;B;C",
         "10052 Changed value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V from \"A;B\" to "
         "\"A;B;C\"",
         "A;B;C;D", "REG_SZ A;B;D"},
        {"merged list, the user dropped an item the package had", "REG_SZ A", REG_SZ, Sz("A"), REG_SZ, Sz("B;C"),
         REGMARK_DEFAULT | REGFLAG_MERGED, "REG_SZ A;B;C",
         "10052 Changed value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V from \"A\" to "
         "\"A;B;C\"",
         "B;C", "<none>"},
        {"merged multi-string onto a live one", "REG_MULTI_SZ A", REG_MULTI_SZ, MultiSz({"A"}), REG_MULTI_SZ,
         MultiSz({"B"}), REGMARK_DEFAULT | REGFLAG_MERGED, "REG_MULTI_SZ A\\0B",
         "10053 Changed value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V (binary)", nullptr,
         "REG_MULTI_SZ A"},
        {"new merged list", "", 0, NONE, REG_SZ, Sz("A;B"), REGMARK_DEFAULT | REGFLAG_MERGED, "REG_SZ A;B",
         "10050 Created value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V = \"A;B\"", nullptr,
         "<none>"},
        {"the user changed the value after the install", "", 0, NONE, REG_SZ, Sz("package"), REGMARK_DEFAULT,
         "REG_SZ package",
         "10050 Created value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V = \"package\"",
         "mine", "REG_SZ mine"},
        {"a value marked to be kept", "REG_SZ old", REG_SZ, Sz("old"), REG_SZ, Sz("new"), 0, "REG_SZ new",
         "10052 Changed value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: V from \"old\" to "
         "\"new\"",
         nullptr, "REG_SZ new"},
    };
}

}  // namespace

TEST_F(RegApplyTest, ValuesAreWrittenLoggedAndUndone)
{
    for (const VALUECASE& c : ValueCases()) {
        SCOPED_TRACE(c.name);
        if (*c.liveBefore)
            SetLive("Values", "V", c.liveType, c.liveData);
        // Taken after the live value is set, so it already shows what the undo should lead back
        // to.
        const std::string before = Outside();
        ASSERT_EQ(*c.liveBefore ? c.liveBefore : "<none>", OutsideValue("Values|V"));

        REGHIERKEY diff;
        Add(diff, "Values", "V", c.type, c.data, c.flags);
        EXPECT_TRUE(Apply(diff));
        EXPECT_EQ(c.afterApply, OutsideValue("Values|V"));
        const std::vector<std::string> expectedLines =
            *c.logged ? std::vector<std::string>{c.logged} : std::vector<std::string>{};
        EXPECT_EQ(expectedLines, m_recorder.lines);
        // A change and a log line go together in this table: the case with equal bytes has
        // neither.
        EXPECT_EQ(*c.logged != 0, m_changed);

        if (c.userChange)
            SetLive("Values", "V", REG_SZ, Sz(c.userChange));
        EXPECT_TRUE(Remove());
        EXPECT_EQ(c.afterRemove, OutsideValue("Values|V"));
        // The whole key can match its earlier text only if the user did not step in and the value
        // is expected back as it was. The value marked to be kept, for one, ends up different on
        // purpose.
        if (!c.userChange && std::string(c.afterRemove) == (*c.liveBefore ? c.liveBefore : "<none>")) {
            EXPECT_EQ(before, Outside());
        }

        m_recorder.lines.clear();
        m_recorder.trees.clear();
        // Deletes the test key and sets up the anchors again, as the next case must not find the
        // value V of this one.
        TearDown();
        SetUp();
    }
}

// The rollback record of a counter: the live count to write back (3) and
// the count written (5), which the live value must still hold.
TEST_F(RegApplyTest, CounterRecordsTheLiveCountToRestore)
{
    SetLive("Values", "Count", REG_DWORD, Dword(3));
    REGHIERKEY diff;
    Add(diff, "Values", "Count", REG_COUNTER_DWORD, Dword(2));
    ASSERT_TRUE(Apply(diff));
    const std::string path = std::string(BASE) + "\\Values";
    // false looks the key up without creating it, so the records are seen just as the apply left
    // them.
    const REGHIERVAL* record =
        m_recorder.GetRollbackTree(CURRENT_USER)->FindKeyByPath(path.c_str(), false)->FindValueByName("Count", nullptr);
    ASSERT_NE(nullptr, record);
    EXPECT_EQ(REGKIND_VALUE_CHANGED, record->GetKind());
    ASSERT_NE(nullptr, record->GetDataRecord());
    ASSERT_NE(nullptr, record->GetOldDataRecord());
    // The names follow the undo's view: the data record holds what will be written back, the old
    // data record what the undo expects to find. With 3 live and 2 added, that is 3 and 5.
    EXPECT_EQ(3u, record->GetDataRecord()->data);
    EXPECT_EQ(5u, record->GetOldDataRecord()->data);
    // The record has the plain type of the live value. As a counter, the 3 would be added to the 5
    // on undo instead of replacing it.
    EXPECT_EQ(static_cast<DWORD>(REG_DWORD), record->GetDataRecord()->type);
}

TEST_F(RegApplyTest, ProtectedKeysAndValuesAreLeftAlone)
{
    SetLive("Guarded", "G", REG_SZ, Sz("mine"));
    SetLive("Values", "Locked", REG_SZ, Sz("mine"));
    const std::string before = Outside();
    REGHIERKEY diff;
    Add(diff, "Guarded", "G", REG_SZ, Sz("theirs"));
    // No line of its own is expected for this key: the walk stops at the protected Guarded and
    // does not go on to what lies below.
    Add(diff, "Guarded\\Below", "B", REG_SZ, Sz("theirs"));
    Add(diff, "Values", "Locked", REG_SZ, Sz("theirs"));
    // Being protected is no failure. Apply returns true, only the two lines tell of it, and
    // changed stays false.
    EXPECT_TRUE(Apply(diff));
    EXPECT_EQ(before, Outside());
    EXPECT_EQ((std::vector<std::string>{
                  "10078 Registry key \"HKEY_CURRENT_USER\\Software\\ApplyTests\\Guarded\" is protected.",
                  "10079 Value \"Locked\" for registry key \"HKEY_CURRENT_USER\\Software\\ApplyTests\\Values\" is "
                  "protected."}),
              m_recorder.lines);
    EXPECT_FALSE(m_changed);
}

// Windows refuses keys directly below HKEY_LOCAL_MACHINE; Wine does not, so
// the refusal comes from the machine-change gate.
TEST_F(RegApplyTest, KeyDirectlyBelowTheMachineRootIsRefused)
{
    REGHIERKEY diff;
    // The size of 2 covers the letter and its closing zero. The path lacks BASE on purpose, so
    // that the key would sit directly below the root.
    diff.FindKeyByPath("ApplyTestsTopKey", true)->AddValueData("V", REG_SZ, 2, reinterpret_cast<const BYTE*>("x"));
    {
        // The block ends the refusal before the results are looked at, so it covers nothing but
        // the apply.
        MACHINEFAULT refuse(1, MCHANGE_REGISTRY, ERROR_ACCESS_DENIED, true);
        EXPECT_FALSE(Apply(diff, LOCAL_MACHINE));
    }
    EXPECT_EQ((std::vector<std::string>{
                  "10083 ***Unable to create the registry key \"HKEY_LOCAL_MACHINE\\ApplyTestsTopKey\".  You may not "
                  "create keys at the root of \"HKEY_USERS\" or \"HKEY_LOCAL_MACHINE\"."}),
              m_recorder.lines);
    EXPECT_TRUE(QueryRegistryFromOutside("HKEY_LOCAL_MACHINE\\ApplyTestsTopKey").empty());
}

TEST_F(RegApplyTest, CreatedKeysAreLoggedAndGoAgainUnlessTheyGainedForeignEntries)
{
    const std::string before = Outside();
    REGHIERKEY diff;
    // Only the innermost key is named, so Created is made on the way to Inner. Each of the two
    // gets its own log line and is taken away again by the undo.
    Add(diff, "Created\\Inner", "V", REG_SZ, Sz("x"));
    Add(diff, "Foreign", "V", REG_SZ, Sz("x"));
    Add(diff, "Always", "V", REG_SZ, Sz("x"));
    ASSERT_TRUE(Apply(diff));
    const std::vector<std::string>& lines = m_recorder.lines;
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(),
                        "10054 Created registry key \"HKEY_CURRENT_USER\\Software\\ApplyTests\\Created\""));
    EXPECT_NE(lines.end(),
              std::find(lines.begin(), lines.end(),
                        "10054 Created registry key \"HKEY_CURRENT_USER\\Software\\ApplyTests\\Created\\Inner\""));

    SetLive("Foreign", "Theirs", REG_SZ, Sz("other program"));
    SetLive("Always", "Theirs", REG_SZ, Sz("other program"));
    // The package's values go from all the keys, but a key with a foreign value is kept: Foreign
    // stays with Theirs alone. Always is in the same state and goes nevertheless, because of its
    // rule.
    ASSERT_TRUE(Remove());
    auto expected = QueryRegistryFromOutside(OUTSIDE);
    EXPECT_EQ(0u, expected.count("Created"));
    EXPECT_EQ(0u, expected.count("Always"));
    EXPECT_EQ("REG_SZ other program", expected["Foreign|Theirs"]);
    EXPECT_EQ(0u, expected.count("Foreign|V"));
}

TEST_F(RegApplyTest, ApplyThenRemoveLeavesTheRegistryAsItWas)
{
    SetLive("Values", "Old", REG_SZ, Sz("old"));
    SetLive("Values", "Count", REG_DWORD, Dword(4));
    SetLive("Values", "List", REG_SZ, Sz("A;B"));
    // Taken after the three live values are set. It covers the registry and not just the test key,
    // so a trace left elsewhere would be found too.
    const PREFIXSNAPSHOT before = PREFIXSNAPSHOT::TakeRegistry();
    REGHIERKEY diff;
    Add(diff, "Values", "Old", REG_SZ, Sz("new"));
    Add(diff, "Values", "Count", REG_COUNTER_DWORD, Dword(1));
    Add(diff, "Values", "List", REG_SZ, Sz("C"), REGMARK_DEFAULT | REGFLAG_MERGED);
    // Deeper is added before the default value of its parent, so the difference tree already has
    // the key New when that value comes.
    Add(diff, "Values\\New\\Deeper", "N", REG_EXPAND_SZ, Sz("%SystemRoot%\\x"));
    Add(diff, "Values\\New", "", REG_SZ, Sz("default"));
    ASSERT_TRUE(Apply(diff));
    EXPECT_EQ("REG_EXPAND_SZ %SystemRoot%\\x", OutsideValue("Values\\New\\Deeper|N"));
    ASSERT_TRUE(Remove());
    EXPECT_EQ("", PREFIXSNAPSHOT::TakeRegistry().DifferenceFrom(before));
    // Three changed values, two new ones and two new keys undone.
    EXPECT_EQ(7u, m_counters.doneItems);
    EXPECT_STREQ("HKEY_CURRENT_USER", m_counters.currentItem);
}

// Every change is recorded before it is made: whichever change fails, the
// rollback tree undoes all that was made.
TEST_F(RegApplyTest, AFailureAtAnyChangeLeavesNothingAfterTheUndo)
{
    SetLive("Values", "Old", REG_SZ, Sz("old"));
    const std::string before = Outside();
    // Builds a new tree for each run, so that no state from one apply can reach the next.
    auto build = [](REGHIERKEY& diff) {
        Add(diff, "Values", "Old", REG_SZ, Sz("new"));
        Add(diff, "Values", "Added", REG_DWORD, Dword(1));
        Add(diff, "Made\\Deeper", "V", REG_SZ, Sz("x"));
    };
    unsigned changes = 0;
    {
        MACHINEFAULT count;
        REGHIERKEY diff;
        build(diff);
        ASSERT_TRUE(Apply(diff));
        // Read before the undo runs, which makes changes of its own. The number therefore covers
        // the apply alone and bounds the loop below.
        changes = count.Changes();
    }
    ASSERT_TRUE(Remove());
    ASSERT_EQ(before, Outside());
    // Guards the loop: with a count of 0 it would not run once and the test would pass without
    // having tried a failure.
    ASSERT_GE(changes, 4u);
    for (unsigned n = 1; n <= changes; ++n) {
        SCOPED_TRACE("change " + std::to_string(n));
        m_recorder.trees.clear();
        m_recorder.lines.clear();
        {
            // Change n is the one that fails. The block ends before Remove, so the undo itself
            // runs undisturbed.
            MACHINEFAULT fault(n, MCHANGE_REGISTRY);
            REGHIERKEY diff;
            build(diff);
            // The result is not looked at, since the point is elsewhere: the failure took place,
            // something was reported, and the undo leads back to the first state.
            Apply(diff);
            EXPECT_TRUE(fault.Failed());
        }
        EXPECT_FALSE(m_recorder.lines.empty());
        ASSERT_TRUE(Remove());
        EXPECT_EQ(before, Outside());
    }
}

// A failed value is reported and the next one still follows, but the key
// fails: its subkeys are not applied.
TEST_F(RegApplyTest, AFailedValueFailsItsKeyAfterTheOtherValues)
{
    REGHIERKEY diff;
    Add(diff, "Values", "A", REG_SZ, Sz("first"));
    Add(diff, "Values", "B", REG_SZ, Sz("second"));
    Add(diff, "Values\\Sub", "C", REG_SZ, Sz("third"));
    // The number found in a trial run fits the real one, because the trial is undone and both
    // begin with the same registry.
    const unsigned write = ChangeNumberOf(diff, "A");
    // The trial apply has logged its lines as well; without this they would be counted below.
    m_recorder.lines.clear();
    {
        MACHINEFAULT fault(write, MCHANGE_REGISTRY);
        EXPECT_FALSE(Apply(diff));
    }
    EXPECT_EQ("<none>", OutsideValue("Values|A"));
    EXPECT_EQ("REG_SZ second", OutsideValue("Values|B"));
    EXPECT_EQ(0u, QueryRegistryFromOutside(OUTSIDE).count("Values\\Sub"));
    // One line for the failure of A and one for the creation of B. The key Sub was never reached,
    // so it adds none.
    ASSERT_EQ(2u, m_recorder.lines.size());
    EXPECT_EQ("10055 ***Unable to create value for registry key HKEY_CURRENT_USER\\Software\\ApplyTests\\Values: A = "
              "\"first\"",
              m_recorder.lines[0]);
}

// A new empty value that cannot be written is written as four zero bytes
// and then emptied.
TEST_F(RegApplyTest, AnEmptyNewValueIsRetriedThroughFourZeroBytes)
{
    REGHIERKEY diff;
    Add(diff, "Values", "Empty", REG_BINARY, std::string());
    const unsigned write = ChangeNumberOf(diff, "Empty");
    {
        MACHINEFAULT fault(write, MCHANGE_REGISTRY);
        EXPECT_TRUE(Apply(diff));
        // The failed write is number n, the four zero bytes are n + 1 and the emptying is n + 2,
        // which is also the last change. A count of n would mean that there was no second try.
        EXPECT_EQ(write + 2, fault.Changes());
    }
    // The space after the type is part of reg.exe's text as the helper gives it; nothing follows,
    // since the value has no data.
    EXPECT_EQ("REG_BINARY ", OutsideValue("Values|Empty"));
}

TEST_F(RegApplyTest, StringValuesGoToThePathMapper)
{
    REGHIERKEY diff;
    Add(diff, "Values", "Text", REG_SZ, Sz("C:\\x"));
    Add(diff, "Values", "Number", REG_DWORD, Dword(1));
    ASSERT_TRUE(Apply(diff));
    // The number is missing from the list: only the text value, which may hold a path, is handed
    // on.
    EXPECT_EQ(std::vector<std::string>{"HKEY_CURRENT_USER\\Software\\ApplyTests\\Values|Text"}, m_recorder.mapped);
}

// Keys that cannot be opened for writing, as the machine-change gate refuses
// them: what is reported or logged, and whether the walk fails.
TEST_F(RegApplyTest, KeysThatCannotBeWrittenAreReportedByTheirReason)
{
    const struct {
        const char* name;
        bool existing;     // the key is there before
        // This decides between failure and success when access is denied: a refused key the
        // package has nothing to write into is only noted, and the walk goes on.
        bool withValue;    // the package writes a value into it
        DWORD error;       // the refusal
        // Goes with the text of the line: the failures carry three asterisks, the mere note about
        // a reserved key does not.
        bool applied;
        const char* line;
    } cases[] = {
        {"missing, denied, something to write", false, true, ERROR_ACCESS_DENIED, false,
         "10081 ***Unable to create the registry key \"HKEY_CURRENT_USER\\Software\\ApplyTests\\Shut\".  Access "
         "denied."},
        {"missing, denied, nothing to write", false, false, ERROR_ACCESS_DENIED, true,
         "10082 The registry key \"HKEY_CURRENT_USER\\Software\\ApplyTests\\Shut\" is reserved for the operating "
         "system.  No changes will be made to it."},
        {"missing, another error", false, true, ERROR_WRITE_FAULT, false,
         "10059 ***Unable to create the registry key \"HKEY_CURRENT_USER\\Software\\ApplyTests\\Shut\".  An unknown "
         "error occurred."},
        {"existing, another error", true, true, ERROR_WRITE_FAULT, false,
         "10060 ***Unable to open the registry key \"HKEY_CURRENT_USER\\Software\\ApplyTests\\Shut\" for writing.  "
         "An unknown error occurred."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.existing)
            SetLive("Shut", "Here", REG_SZ, Sz("before"));
        // The refused key must leave no trace, not even an empty key, so the whole text is
        // compared afterwards.
        const std::string before = Outside();
        REGHIERKEY diff;
        if (c.withValue)
            Add(diff, "Shut", "V", REG_SZ, Sz("x"));
        else
            diff.FindKeyByPath((std::string(BASE) + "\\Shut").c_str(), true);
        {
            // A missing key's parent is opened for making subkeys first.
            MACHINEFAULT refuse(c.existing ? 1 : 2, MCHANGE_REGISTRY, c.error, true);
            EXPECT_EQ(c.applied, Apply(diff));
        }
        EXPECT_EQ(std::vector<std::string>{c.line}, m_recorder.lines);
        EXPECT_EQ(before, Outside());
        m_recorder.lines.clear();
        m_recorder.trees.clear();
        TearDown();
        SetUp();
    }
}

namespace {

// Names in braces are variables: "{Key}" and "{Name}" resolve, any other
// cannot be resolved.
class BRACERESOLVER : public REGNAMERESOLVER {
public:
    bool ResolveName(STR& name) override
    {
        // A name without a brace is fine as it stands and counts as resolved. Returning false is
        // kept for variables that are not known.
        if (name.Find('{') < 0)
            return true;
        if (name.CompareNoCase("{Key}") == 0)
            name = "Resolved";
        else if (name.CompareNoCase("{Name}") == 0)
            name = "Named";
        else
            return false;
        return true;
    }
};

}  // namespace

// Key and value names go through the resolver; a value whose name cannot
// be resolved is left out and fails its key, a key whose name cannot be
// resolved is left out with everything below it.
TEST_F(RegApplyTest, NamesAreResolvedAndUnresolvableOnesAreLeftOut)
{
    REGHIERKEY diff;
    Add(diff, "{Key}", "{Name}", REG_SZ, Sz("x"));
    Add(diff, "{Key}", "{Unknown}", REG_SZ, Sz("y"));
    Add(diff, "{Key}", "Plain", REG_SZ, Sz("z"));
    BRACERESOLVER resolver;
    // This run has neither log nor rollback trees, so Remove could not undo it; TearDown deletes
    // what it wrote.
    REGAPPLYRUN run;
    run.rootBit = CURRENT_USER;
    run.resolver = &resolver;
    // False because of {Unknown} alone. The other two values are still written, and Plain comes
    // after the failed one, so the walk did not stop there.
    EXPECT_FALSE(diff.Apply(run));
    const auto registry = QueryRegistryFromOutside(OUTSIDE);
    EXPECT_EQ("REG_SZ x", registry.at("Resolved|Named"));
    EXPECT_EQ("REG_SZ z", registry.at("Resolved|Plain"));
    // The raw name with its braces must not be written in place of the resolved one either.
    EXPECT_EQ(0u, registry.count("Resolved|{Unknown}"));

    REGHIERKEY unresolvable;
    Add(unresolvable, "{Other}\\Below", "V", REG_SZ, Sz("w"));
    const std::string before = Outside();
    // The key {Other} cannot be resolved, so Below is not made under any other name or place, and
    // the registry stays as it was.
    EXPECT_FALSE(unresolvable.Apply(run));
    EXPECT_EQ(before, Outside());
}
