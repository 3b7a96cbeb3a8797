/*
 * Checks texts fetched by resource number, system messages, widened strings and the guard around
 * the process error mode. The cases keep no shared data of their own, but some depend on values
 * owned by the thread or the process, so they set the last error or the error mode before the call
 * that reads it. A text that cannot be found is expected to come back empty.
 */
#include "foundation/errormode.h"
#include "foundation/resstr.h"
#include "foundation/widestr.h"

#include "tests/foundation/testids.h"

#include <gtest/gtest.h>

namespace {

TEST(ResourceStrings, EntriesByNumber)
{
    EXPECT_STREQ("Verify", ARESSTR(351));
    EXPECT_STREQ("", ARESSTR(IDS_TEST_NOT_THERE));
    EXPECT_STREQ("x.ini is missing.", FORMATRESSTR(IDS_TEST_MISSING_FILE, "x.ini"));
    EXPECT_STREQ("", FORMATRESSTR(IDS_TEST_NOT_THERE, "x.ini"));
    EXPECT_STREQ("B before A", FormatResStr(IDS_TEST_POSITIONAL, "A", "B"));

    LAZYRESSTR lazy(352);
    EXPECT_STREQ("Information", lazy.Get());
    EXPECT_STREQ("Information", lazy.GetCopy());
}

TEST(ResourceStrings, OtherResourceTypesAsText)
{
    HMODULE self = GetModuleHandleA(nullptr);
    BASERESSTR text(self, IDR_TEST_TEXT, RT_RCDATA);
    EXPECT_STREQ("resource text", text);
    EXPECT_EQ(self, text.GetModule());
    EXPECT_STREQ("", BASERESSTR(self, IDR_TEST_TEXT + 1, RT_RCDATA));
}

TEST(ResourceStrings, SystemMessageOfTheLastError)
{
    // The call without arguments reads the thread's last error, so nothing may come between this
    // line and the check.
    SetLastError(ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(FmtString().IsEmpty());
    SetLastError(0x2FFFFFFF);
    EXPECT_STREQ("", FmtString());
}

TEST(ResourceStrings, MessagesFromTheSystemATextOrAModule)
{
    EXPECT_FALSE(FmtString(ERROR_FILE_NOT_FOUND, 0).IsEmpty());
    EXPECT_STREQ("", FmtString(0x2FFFFFFF, 0));

    // One pointer-sized slot per insert: %1 takes slot 0 as a string pointer, %2!d! takes slot 1
    // as the number 2.
    DWORD_PTR arguments[] = {reinterpret_cast<DWORD_PTR>("one"), 2};
    EXPECT_STREQ("2 after one", FmtString("%2!d! after %1", arguments, true, 0));
    EXPECT_STREQ("%2 after %1", FmtString("%2 after %1", nullptr, false, 0)) << "no arguments, no inserts";

    // The module has no message table: the system's one answers.
    EXPECT_STREQ(FmtString(ERROR_FILE_NOT_FOUND, 0),
                 FmtString(ERROR_FILE_NOT_FOUND, GetModuleHandleA(nullptr), nullptr, false, 0, 0));
}

TEST(ResourceStrings, PositionalEntryForAGivenLocale)
{
    EXPECT_STREQ("B before A", FormatResStrFor(IDS_TEST_POSITIONAL, MAKELCID(0x0409, SORT_DEFAULT), "A", "B"));
}

TEST(WideStrings, Copies)
{
    WIDESTR empty("");
    EXPECT_STREQ(L"", empty.Get());
    EXPECT_EQ(nullptr, ToWide(""));
    EXPECT_EQ(nullptr, ToWide(nullptr));
    EXPECT_STREQ(L"abc", WIDESTR("abc").Get());
    EXPECT_STREQ(L"ab", WIDESTR("abc", 2).Get());
}

TEST(ErrorMode, RestoredAtScopeEnd)
{
    const UINT before = SetErrorMode(0);
    {
        ERRORMODEGUARD guard;
        const UINT inside = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
        EXPECT_EQ(UINT(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX), inside);
    }
    // SetErrorMode returns the mode it replaces, so this puts back the runner's mode and shows
    // that the guard left 0 behind.
    EXPECT_EQ(0u, SetErrorMode(before));
}

} // namespace
