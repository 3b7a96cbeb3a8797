// The option pages' entry rules and closing checks.
#include "checker/cxoptions.h"
#include "checker/optpagechecks.h"

#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <string>

// NormalizeExtension works in place, so each case checks both its answer and the text it leaves.
// For "  .Exe " the outer blanks go, then one leading dot, and the rest is upper-cased to "EXE".
// Rejected text keeps its dots and its case, as with "d.ll", but is still trimmed: three blanks
// end as an empty string.
TEST(OptionPageChecks, Extensions)
{
    struct {
        const char* typed;
        bool valid;
        const char* stored;
    } const cases[] = {
        {".dll", true, "DLL"},     {"ocx", true, "OCX"},      {"  .Exe ", true, "EXE"},
        {"d.ll", false, "d.ll"},   {".", false, "."},         {"", false, ""},
        {"..dll", false, "..dll"}, {"a*b", false, "a*b"},     {"a?", false, "a?"},
        {"a\\b", false, "a\\b"},   {"   ", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        STR text(c.typed);
        EXPECT_EQ(c.valid, NormalizeExtension(text));
        EXPECT_STREQ(c.stored, text);
    }
}

TEST(OptionPageChecks, RegistryKeys)
{
    // The stored form has one leading backslash and no trailing one. The root is the exception
    // where both are the same character, so "\" stays as it is and empty input becomes "\" too.
    struct {
        const char* typed;
        const char* stored;
    } const cases[] = {
        {"Software\\Velmora", "\\Software\\Velmora"},
        {"\\Software\\Velmora\\", "\\Software\\Velmora"},
        {"Software\\", "\\Software"},
        {"\\", "\\"},
        {"", "\\"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.stored, NormalizeRegistryKey(c.typed)) << c.typed;
}

namespace {

// The warnings are compared whole with the recorded box text, so a change of wording, even of the
// line break, has to be made here as well.
const char ALL_IGNORED[] = "Current settings would ignore all conflicts.";
const char NO_FOLDER[] = "You must enter at least one character.";
const char BOTH_KINDS[] = "Cannot ignore both system file and program file conflicts.";
const char NO_PROGRAMS[] = "Cannot remove all Program File Extensions.\nUse \"Ignore Program File Conflicts\" option.";
const char NO_SYSTEMS[] = "Cannot remove all System File Extensions.\nUse \"Ignore System File Conflicts\" option.";

struct CHECKCASE {
    bool folder, version, registry, timestamp;
    const char* temporaryFolder;
    bool programsIgnored, systemsIgnored, programsEmpty, systemsEmpty;
    // The check returns true to let the page close, or false after showing one message box.
    bool (*check)(HWND, const CXOPTIONS&);
    const char* warning;   // null: passes
};

}  // namespace

TEST(OptionPageChecks, ClosingChecks)
{
    // The first four rows show that ignoring all four kinds of conflict is refused, and that
    // clearing just one passes. The second row also has an empty folder, yet expects ALL_IGNORED,
    // so that test comes before the folder test. An emptied extension list is accepted when its
    // own kind is ignored, and ignoring both kinds is refused by the program check but not by the
    // system check.
    const CHECKCASE cases[] = {
        {true, true, true, true, "%TEMP%", false, false, false, false, ValidateCheckOptions, ALL_IGNORED},
        {true, true, true, true, "", false, false, false, false, ValidateCheckOptions, ALL_IGNORED},
        {true, true, false, true, "", false, false, false, false, ValidateCheckOptions, NO_FOLDER},
        {true, true, true, false, "%TEMP%", false, false, false, false, ValidateCheckOptions, nullptr},
        {false, false, false, true, "%TEMP%", true, true, false, false, ValidateProgramOptions, BOTH_KINDS},
        {false, false, false, true, "%TEMP%", false, false, true, false, ValidateProgramOptions, NO_PROGRAMS},
        {false, false, false, true, "%TEMP%", true, false, true, false, ValidateProgramOptions, nullptr},
        {false, false, false, true, "%TEMP%", false, true, false, true, ValidateProgramOptions, nullptr},
        {false, false, false, true, "%TEMP%", false, false, false, true, ValidateSystemOptions, NO_SYSTEMS},
        {false, false, false, true, "%TEMP%", false, true, false, true, ValidateSystemOptions, nullptr},
        {false, false, false, true, "%TEMP%", true, true, false, false, ValidateSystemOptions, nullptr},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const CHECKCASE& c = cases[i];
        SCOPED_TRACE(i);
        CXOPTIONS options;
        options.ignoreFolder = c.folder;
        options.ignoreVersion = c.version;
        options.ignoreRegistry = c.registry;
        options.ignoreTimestamp = c.timestamp;
        options.temporaryFolder = c.temporaryFolder;
        // Both lists start with one extension, so a list is empty only where the case asks for it.
        options.programExtensions.AddText("EXE");
        options.systemExtensions.AddText("DLL");
        options.programExtensions.SetIgnored(c.programsIgnored);
        options.systemExtensions.SetIgnored(c.systemsIgnored);
        if (c.programsEmpty)
            options.programExtensions.RemoveAll(DELETE_IF_OWNED);
        if (c.systemsEmpty)
            options.systemExtensions.RemoveAll(DELETE_IF_OWNED);
        // A new recorder for each case keeps boxes of earlier cases out of the count.
        MSGRECORDER boxes;
        EXPECT_EQ(c.warning == nullptr, c.check(nullptr, options));
        if (c.warning) {
            // Stops here if the count is wrong, because the next line reads the first box.
            ASSERT_EQ(1u, boxes.Boxes().size());
            EXPECT_EQ(c.warning, boxes.Boxes()[0]);
        } else {
            EXPECT_TRUE(boxes.Boxes().empty());
        }
    }
}
