// Package variables resolved in a throwaway prefix: every source, the value
// checks and their warnings, the questions through the install prompts,
// the order, and the remembered values. The environment is restored after
// each case; the drive search runs over an injected list of roots.
#include "foundation/regkey.h"
#include "foundation/settings.h"
#include "foundation/strarray.h"
#include "install/varhistory.h"
#include "install/varresolve.h"
#include "packagefiles/variables.h"
#include "scriptedprompts.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Resolves variables one at a time or as an array and judges them by result code, by the
// environment variable that a successful resolve sets, and by what the scripted prompts recorded.
// The suite first lays out folders, programs, INI files and registry values once, and the tests
// then point variables at them. Environment, prompts and drive roots are shared state: the fixture
// saves the environment and puts in its own prompts and root list, and the table tests clear the
// variable again before or after each row so that no row passes on its predecessor's value.
const char WORK[] = "C:\\VarWork";
// Each variable gets a key of its own below this one, with one value per package name holding the
// remembered text.
const char VARIABLES_KEY[] = "HKEY_LOCAL_MACHINE\\Software\\VarTests\\Variables";

// An unset variable and an empty one both come back as an empty text, so the tests do not tell
// them apart.
std::string Environment(const char* name)
{
    char value[1024] = "";
    return GetEnvironmentVariableA(name, value, sizeof value) ? value : "";
}

// Puts back, when it ends, the environment variables it was told of.
class ENVRESTORE {
public:
    // The lookup returns length 0 for an unset variable, which is kept as a null pointer; an empty
    // variable is treated the same way.
    ENVRESTORE(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            char value[1024];
            const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
            m_saved[name] = length ? std::make_unique<std::string>(value) : nullptr;
        }
    }
    // A null value removes the variable, so one that did not exist before the test is gone again
    // afterwards.
    ~ENVRESTORE()
    {
        for (const auto& saved : m_saved)
            SetEnvironmentVariableA(saved.first.c_str(), saved.second ? saved.second->c_str() : nullptr);
    }

private:
    std::map<std::string, std::unique_ptr<std::string>> m_saved;
};

// Replaces an existing file, so a repeated run starts from known contents. The folder has to exist
// already, and a failed assertion ends just this helper.
void WriteTextFile(const std::string& path, const std::string& text)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    DWORD written = 0;
    WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
    CloseHandle(file);
}

// Read anew whenever the lister is called, so a test sets it before it resolves a variable.
std::vector<std::string> g_driveRoots;

// Ignores the kinds of drives asked for and adds the test's roots, which keeps the search away
// from the real drives.
void ListTestDriveRoots(DWORD, STRARRAY& roots)
{
    for (const std::string& root : g_driveRoots)
        roots.AddText(root.c_str());
}

using DRIVEROOTSWAP = SEAMSWAP<DRIVEROOTLISTER, DRIVEROOTLISTER, &SetDriveRootLister>;

class VariableResolveTest : public testing::Test {
protected:
    // Runs once for all tests of the suite. CreateDirectoryA makes one level at a time, so parents
    // come before their children; its failure on a folder that already exists does no harm.
    static void SetUpTestSuite()
    {
        CreateDirectoryA(WORK, nullptr);
        CreateDirectoryA("C:\\VarWork\\Drive", nullptr);
        CreateDirectoryA("C:\\VarWork\\Drive\\Apps", nullptr);
        CreateDirectoryA("C:\\VarWork\\Drive\\Apps\\Deep", nullptr);
        CreateDirectoryA("C:\\VarWork\\OnPath", nullptr);
        CreateDirectoryA("C:\\VarWork\\Registered", nullptr);
        WriteTextFile("C:\\VarWork\\Drive\\Apps\\Deep\\deep.exe", "x");
        WriteTextFile("C:\\VarWork\\OnPath\\onpath.exe", "x");
        WriteTextFile("C:\\VarWork\\Registered\\registered.exe", "x");
        WriteTextFile("C:\\VarWork\\app.ini", "[Settings]\r\nFolder=C:\\FromIni\r\n");
        // Placed in the Windows folder for the row that gives the INI name without path or
        // extension.
        WriteTextFile("C:\\windows\\VARTEST.INI", "[Paths]\r\nData=D:\\Data\r\n");
        RegisterAppPath("C:\\VarWork\\Registered\\registered.exe");
        const STR key("HKEY_LOCAL_MACHINE\\Software\\VarTests");
        CREGKEY tests(&key, true, false);
        // 9 bytes are the 8 characters of C:\Plain and the terminating null.
        RegSetValueExA(tests.GetHandle(), "Plain", 0, REG_SZ, reinterpret_cast<const BYTE*>("C:\\Plain"), 9);
        // 19 bytes are the 18 characters and the null. The text refers to VARTEST_BASE, which the
        // test sets, so an unexpanded result would be noticed.
        RegSetValueExA(tests.GetHandle(), "Expand", 0, REG_EXPAND_SZ,
                       reinterpret_cast<const BYTE*>("%VARTEST_BASE%\\Sub"), 19);
        // A value of a type that holds no text, for the row that has to fall back to the default.
        const DWORD number = 7;
        RegSetValueExA(tests.GetHandle(), "Number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    }

    // Sets just these fields; lengths, checks, prompt mode and search flags keep what the VARIABLE
    // constructor gave them until a test changes them.
    static std::unique_ptr<VARIABLE> Variable(const char* name, BYTE source, const char* parameter = "",
                                              const char* defaultValue = "")
    {
        auto variable = std::make_unique<VARIABLE>(name);
        variable->source = source;
        variable->parameter = parameter;
        variable->defaultValue = defaultValue;
        return variable;
    }

    // Declared first, so it saves the environment before the other members are built and restores
    // it after they are gone. A test that sets a further variable has to add its name here.
    ENVRESTORE m_environment{"VARTEST", "VARTEST_OTHER", "VARTEST_BASE", "PATH", "VT1", "VT2", "VT3"};
    SCRIPTEDPROMPTS m_prompts;
    DRIVEROOTSWAP m_drives{&ListTestDriveRoots};
};

} // namespace

TEST_F(VariableResolveTest, TakesTheValueFromEachSource)
{
    SetEnvironmentVariableA("VARTEST_OTHER", "C:\\Other");
    SetEnvironmentVariableA("VARTEST_BASE", "C:\\Base");
    // Appended, so the folders already on the search path stay usable.
    std::string path = Environment("PATH") + ";C:\\VarWork\\OnPath";
    SetEnvironmentVariableA("PATH", path.c_str());
    // The first root does not exist: the search has to get past it and then find deep.exe two
    // folders down in the second.
    g_driveRoots = {"C:\\VarWork\\Missing\\", "C:\\VarWork\\Drive\\"};
    // A null value marks a row whose result changes with the day, so it is only required not to be
    // empty. For programs the expected value is the folder, without the file name or a closing
    // backslash. INI parameters read file=section=key. The same deep.exe is found with the drive
    // flag and missed with the path flag, which shows that the flags limit the search.
    const struct {
        const char* name;
        BYTE source;
        const char* parameter;
        DWORD searchFlags;
        const char* value;
    } cases[] = {
        {"environment, empty: the default", VARSOURCE_ENVIRONMENT, "", 7, "C:\\Default"},
        {"named environment variable", VARSOURCE_NAMED, "VARTEST_OTHER", 7, "C:\\Other"},
        {"program variable behind the environment", VARSOURCE_NAMED, "IW_YEAR4", 7, nullptr},
        {"registry string", VARSOURCE_REGISTRY, "HKEY_LOCAL_MACHINE\\Software\\VarTests\\Plain", 7, "C:\\Plain"},
        {"registry expandable string", VARSOURCE_REGISTRY, "HKEY_LOCAL_MACHINE\\Software\\VarTests\\Expand", 7,
         "C:\\Base\\Sub"},
        {"registry number: the default", VARSOURCE_REGISTRY, "HKEY_LOCAL_MACHINE\\Software\\VarTests\\Number", 7,
         "C:\\Default"},
        {"registered program", VARSOURCE_PROGRAM, "registered.exe", VARSEARCH_APP_PATHS, "C:\\VarWork\\Registered"},
        {"program on the search path", VARSOURCE_PROGRAM, "onpath.exe", VARSEARCH_PATH, "C:\\VarWork\\OnPath"},
        {"program on a drive", VARSOURCE_PROGRAM, "deep.exe", VARSEARCH_FIXED_DRIVES,
         "C:\\VarWork\\Drive\\Apps\\Deep"},
        {"program not searched where it is", VARSOURCE_PROGRAM, "deep.exe", VARSEARCH_PATH, "C:\\Default"},
        {"INI entry", VARSOURCE_INI, "C:\\VarWork\\app.ini=Settings=Folder", 7, "C:\\FromIni"},
        {"INI name alone: Windows folder and .INI", VARSOURCE_INI, "vartest=Paths=Data", 7, "D:\\Data"},
        {"fixed", VARSOURCE_FIXED, "ignored", 7, "C:\\Default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ENVRESTORE restore{"VARTEST"};
        // The environment source reads the variable's own name, so a value left from outside would
        // hide the default expected in the first row.
        SetEnvironmentVariableA("VARTEST", nullptr);
        std::unique_ptr<VARIABLE> variable = Variable("VARTEST", c.source, c.parameter, "C:\\Default");
        variable->searchFlags = c.searchFlags;
        EXPECT_EQ(variable->Resolve(nullptr, nullptr, true), VARRESULT_OK);
        if (c.value) {
            EXPECT_EQ(Environment("VARTEST"), c.value);
        } else {
            EXPECT_FALSE(Environment("VARTEST").empty());
        }
    }
    // Warnings were switched on in all rows, yet falling back to a default is no reason for one.
    EXPECT_TRUE(m_prompts.boxes.empty());
}

TEST_F(VariableResolveTest, ChecksTheValueAndWarns)
{
    // One character decides the first row: 256 against a limit of 255. A text that is no path and
    // a folder that is missing share one code and one warning, while an empty value has its own of
    // each.
    const struct {
        const char* name;
        const char* value;
        DWORD maxLength;
        BYTE pathCheck;
        BYTE mustExist;
        int code;
        const char* warning;   // null: none
    } cases[] = {
        {"256 characters against 255", nullptr, 255, 0, 0, VARRESULT_NOT_CORRECT,
         "The variable \"VARTEST\" has not been defined correctly."},
        {"empty", "", 255, 0, 0, VARRESULT_NOT_DEFINED, "The variable \"VARTEST\" has not been defined."},
        {"not a path", "nowhere", 255, 1, 0, VARRESULT_NO_FOLDER,
         "The variable \"VARTEST\" has not been defined correctly."},
        {"missing folder", "C:\\VarWork\\Missing", 255, 1, 1, VARRESULT_NO_FOLDER,
         "The variable \"VARTEST\" has not been defined correctly."},
        {"existing folder", "C:\\VarWork", 255, 1, 1, VARRESULT_OK, nullptr},
    };
    // Lives outside the loop because the table marks it with a null and the variable is built from
    // its text.
    const std::string longValue(256, 'v');
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ENVRESTORE restore{"VARTEST"};
        m_prompts.boxes.clear();
        std::unique_ptr<VARIABLE> variable = Variable("VARTEST", VARSOURCE_FIXED, "", c.value ? c.value : longValue.c_str());
        variable->maxLength = c.maxLength;
        variable->pathCheck = c.pathCheck;
        variable->mustExist = c.mustExist;
        // Resolved twice, with and without warnings: the flag may change what is shown but not the
        // code returned.
        EXPECT_EQ(variable->Resolve(nullptr, nullptr, true), c.code);
        EXPECT_EQ(m_prompts.BoxTexts(), c.warning ? std::vector<std::string>{c.warning} : std::vector<std::string>{});
        m_prompts.boxes.clear();
        EXPECT_EQ(variable->Resolve(nullptr, nullptr, false), c.code);
        EXPECT_TRUE(m_prompts.boxes.empty());
    }
    SetEnvironmentVariableA("VARTEST", nullptr);
    // An empty section here and an empty key below make the parameter itself malformed, which is
    // reported as not correct and not as an undefined value.
    EXPECT_EQ(Variable("VARTEST", VARSOURCE_INI, "C:\\VarWork\\app.ini==Folder")->Resolve(nullptr, nullptr, false),
              VARRESULT_NOT_CORRECT);
    EXPECT_EQ(Variable("VARTEST", VARSOURCE_INI, "C:\\VarWork\\app.ini=Settings=")->Resolve(nullptr, nullptr, false),
              VARRESULT_NOT_CORRECT);
}

TEST_F(VariableResolveTest, AsksAsThePromptModeSays)
{
    // A declined question and a missing user both leave the environment variable unset, though a
    // value had been found: the variable is set only when resolving succeeds.
    const struct {
        const char* name;
        BYTE promptMode;
        const char* found;      // the default value
        const char* answer;     // null: Cancel
        bool noUser;
        int code;
        const char* value;
        bool asked;
    } cases[] = {
        {"never", VARPROMPT_NEVER, "C:\\Found", "C:\\Typed", false, VARRESULT_OK, "C:\\Found", false},
        {"when empty, found", VARPROMPT_WHEN_EMPTY, "C:\\Found", "C:\\Typed", false, VARRESULT_OK, "C:\\Found",
         false},
        {"when empty, empty", VARPROMPT_WHEN_EMPTY, "", "C:\\Typed", false, VARRESULT_OK, "C:\\Typed", true},
        {"always", VARPROMPT_ALWAYS, "C:\\Found", "C:\\Typed", false, VARRESULT_OK, "C:\\Typed", true},
        {"cancelled", VARPROMPT_ALWAYS, "C:\\Found", nullptr, false, VARRESULT_DECLINED, "", true},
        {"nobody to ask", VARPROMPT_ALWAYS, "C:\\Found", "C:\\Typed", true, VARRESULT_NO_USER, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ENVRESTORE restore{"VARTEST"};
        SetEnvironmentVariableA("VARTEST", nullptr);
        // Questions noted for the row before would spoil the count of one and the look at the
        // first shown value.
        m_prompts.Clear();
        m_prompts.valueAnswer = c.answer;
        std::unique_ptr<VARIABLE> variable = Variable("VARTEST", VARSOURCE_FIXED, "", c.found);
        variable->promptMode = c.promptMode;
        variable->promptText = "Where?";
        // The history also carries whether there is a user to ask; its last argument is what leads
        // to VARRESULT_NO_USER.
        VARHISTORY history(VARIABLES_KEY, "Package", false, c.noUser);
        EXPECT_EQ(variable->Resolve(nullptr, &history, true), c.code);
        EXPECT_EQ(Environment("VARTEST"), c.value);
        EXPECT_EQ(m_prompts.asked.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            // The question starts out with the value found so far, also when that is empty.
            EXPECT_EQ(m_prompts.shownValues[0], c.found);
        }
        // Warnings are on, yet cancelling or having nobody to ask brings up none.
        EXPECT_TRUE(m_prompts.boxes.empty());
    }
}

// Orders 2, 1, 3 are resolved as 1, 2, 3; the first failure ends it.
TEST_F(VariableResolveTest, ResolvesInAscendingOrderAndStopsAtAFailure)
{
    VARARRAY variables;
    // Each variable's question text is its own name, so the recorded questions spell out the order
    // of resolving.
    for (DWORD order : {2u, 1u, 3u}) {
        std::string name = "VT" + std::to_string(order);
        std::unique_ptr<VARIABLE> variable = Variable(name.c_str(), VARSOURCE_FIXED, "", "C:\\X");
        variable->order = order;
        variable->promptMode = VARPROMPT_ALWAYS;
        variable->promptText = name.c_str();
        variables.Add(std::move(variable));
    }
    m_prompts.valueAnswer = "C:\\Typed";
    EXPECT_EQ(variables.ResolveAll(nullptr, nullptr, false), VARRESULT_OK);
    EXPECT_EQ(m_prompts.asked, (std::vector<std::string>{"VT1", "VT2", "VT3"}));

    m_prompts.asked.clear();
    // Index 0 is still the variable added first, so resolving in order leaves the array's own
    // order alone. The typed C:\Typed has 8 characters against a limit of 2: VT2 is asked, fails,
    // and VT3 is no longer reached.
    variables.GetAt(0)->maxLength = 2;   // order 2 fails
    EXPECT_EQ(variables.ResolveAll(nullptr, nullptr, false), VARRESULT_NOT_CORRECT);
    EXPECT_EQ(m_prompts.asked, (std::vector<std::string>{"VT1", "VT2"}));
}

// The machine-wide run notes changed values and saves them; the user part
// alone takes them back, unless one no longer passes the checks.
TEST_F(VariableResolveTest, RemembersValuesForTheUserPart)
{
    // Removes what an earlier run may have saved, so the value read back below comes from this
    // run.
    RegDeleteKeyA(HKEY_LOCAL_MACHINE, "Software\\VarTests\\Variables\\VARTEST");
    std::unique_ptr<VARIABLE> variable = Variable("VARTEST", VARSOURCE_FIXED, "", "C:\\VarWork");
    variable->pathCheck = 1;
    variable->mustExist = 1;
    {
        VARHISTORY machine(VARIABLES_KEY, "Package", false, false);
        ASSERT_EQ(variable->Resolve(nullptr, &machine, false), VARRESULT_OK);
        // Resolving just notes the value in the history; it takes this call to write it to the
        // registry.
        machine.Save();
    }
    EXPECT_EQ(ReadRegString("HKEY_LOCAL_MACHINE\\Software\\VarTests\\Variables\\VARTEST", "Package", ""),
              "C:\\VarWork");

    // Changed so that the source and the memory disagree: getting C:\VarWork below proves that the
    // remembered value was used.
    variable->defaultValue = "C:\\VarWork\\Drive";
    {
        VARHISTORY user(VARIABLES_KEY, "Package", true, true);
        ASSERT_EQ(variable->Resolve(nullptr, &user, false), VARRESULT_OK);
        EXPECT_EQ(Environment("VARTEST"), "C:\\VarWork");
    }
    // The remembered folder is gone: the variable is resolved again.
    WriteRegString("HKEY_LOCAL_MACHINE\\Software\\VarTests\\Variables\\VARTEST", "Package", "C:\\VarWork\\Gone");
    {
        VARHISTORY user(VARIABLES_KEY, "Package", true, true);
        ASSERT_EQ(variable->Resolve(nullptr, &user, false), VARRESULT_OK);
        // C:\VarWork\Gone fails the must-exist check, so the source is asked again and gives the
        // current default.
        EXPECT_EQ(Environment("VARTEST"), "C:\\VarWork\\Drive");
    }
    // A per-user variable is neither remembered nor taken back.
    variable->remembered = 0;
    variable->defaultValue = "C:\\VarWork\\OnPath";
    {
        VARHISTORY machine(VARIABLES_KEY, "Package", false, false);
        ASSERT_EQ(variable->Resolve(nullptr, &machine, false), VARRESULT_OK);
        machine.Save();
    }
    // Had the value been noted, C:\VarWork\OnPath would stand here; the text written by hand above
    // has to survive the save.
    EXPECT_EQ(ReadRegString("HKEY_LOCAL_MACHINE\\Software\\VarTests\\Variables\\VARTEST", "Package", ""),
              "C:\\VarWork\\Gone");
}
