/*
 * Checks the application object: while it lives, GetApp and the registry location path lead to it,
 * and both fall back once it is destroyed. Further tests cover the version text and the module and
 * help file paths, with message boxes recorded instead of shown. Each test builds its own TESTAPP,
 * because the object is reached through one global pointer.
 */
#include "foundation/app.h"

#include "foundation/settings.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

namespace {

class TESTAPP : public APP {
public:
    using APP::APP;
    // Counted so that a test can see ExitInstance reach this hook exactly once.
    void OnExit() override { ++m_exits; }
    int m_exits = 0;
};

bool EndsWith(const STR& text, LPCSTR tail)
{
    const int length = lstrlenA(tail);
    return text.GetLength() >= length && StrEqualsText(text.Right(length), tail);
}

TEST(App, OneApplicationObjectReachedThroughThePointer)
{
    EXPECT_EQ(nullptr, GetApp());
    {
        TESTAPP app("Checker", "Collidex");
        EXPECT_EQ(&app, GetApp());
        EXPECT_STREQ("Collidex", app.GetName());
        EXPECT_TRUE(app.InitInstance());
        EXPECT_EQ(0, app.ExitInstance());
        EXPECT_EQ(1, app.m_exits);
        EXPECT_STREQ("Software\\Velmora\\Collidex", GetRegLocationPath(-3));
    }
    // The pointer is null again, and the path loses the part the application name had added.
    EXPECT_EQ(nullptr, GetApp());
    EXPECT_STREQ("Software\\Velmora", GetRegLocationPath(-3));
}

TEST(App, VersionTextAndSigns)
{
    {
        TESTAPP app("Checker", "Collidex");
        STR text;
        app.GetVersionText(text);
        EXPECT_STREQ("Checker 1.0", text);
        EXPECT_EQ('\x99', app.TrademarkChar());
    }
    // 0x0004 gives the 4, 0x0002 the 02 and the 0x0001 in the second number's high half the letter
    // a; the result replaces the %s.
    const VERSION version(0x00040002, 0x00010000);
    TESTAPP app("Checker %s!", "Collidex", &version);
    STR text;
    app.GetVersionText(text);
    EXPECT_STREQ("Checker 4.02a!", text);
}

TEST(App, ModulePathsAndHelpFile)
{
    TESTAPP app("Checker", "Collidex");
    EXPECT_TRUE(EndsWith(app.GetModuleFile(), "\\foundation_tests.exe")) << app.GetModuleFile();
    EXPECT_STREQ(app.GetModuleFile().Left(app.GetModuleFolder().GetLength()), app.GetModuleFolder());
    STR name;
    app.GetBaseName(name);
    EXPECT_STREQ("foundation_tests", name);

    STR help;
    app.GetHelpFile(help);
    EXPECT_STREQ("foundation_tests.HLP", help);

    STR helpPath;
    app.GetModuleRelativePath(helpPath, "foundation_tests.HLP");
    HANDLE file = CreateFileA(helpPath, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    // The file now exists beside the module, so the full path comes back instead of the bare name.
    app.GetHelpFile(help);
    EXPECT_TRUE(app.HasHelpFile());
    DeleteFileA(helpPath);
    EXPECT_STREQ(helpPath, help);
    EXPECT_FALSE(app.HasHelpFile());
}

// Without a help file the help commands say so in a box, and the help
// engine is not asked.
TEST(App, HelpWithoutAHelpFileSaysSo)
{
    TESTAPP app("Checker", "Collidex");
    MSGRECORDER boxes;
    EXPECT_FALSE(app.CallWinHelp(nullptr, HELP_FINDER, 0));
    EXPECT_FALSE(app.CallWinHelp(nullptr, HELP_QUIT, 0));
    ASSERT_EQ(1u, boxes.Boxes().size()) << "none for quitting";
    EXPECT_EQ("No help is installed: the help file \"foundation_tests.HLP\" was not found.", boxes.Boxes()[0]);
}

} // namespace
