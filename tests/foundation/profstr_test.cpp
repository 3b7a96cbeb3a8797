/*
 * Reads values from a small ini file written by SetUp to check how they are decoded and unquoted,
 * then checks the escapes in both directions.
 */
#include "foundation/profstr.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProfileStrings : public testing::Test {
protected:
    void SetUp() override
    {
        char folder[MAX_PATH];
        GetTempPathA(MAX_PATH, folder);
        m_file = std::string(folder) + "profstr_test.ini";
        const char text[] = "[Main]\r\n"
                            "Escaped=a{eq}b{SM}c\r\n"
                            "Quoted=\"in quotes\"\r\n"
                            "OneQuote=\"\r\n"
                            "key{eq}with=found\r\n";
        // CREATE_ALWAYS replaces a file left by an interrupted run.
        HANDLE file = CreateFileA(m_file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        // The size leaves out the literal's closing NUL.
        WriteFile(file, text, sizeof text - 1, &written, nullptr);
        CloseHandle(file);
    }
    void TearDown() override { DeleteFileA(m_file.c_str()); }

    std::string m_file;
};

TEST_F(ProfileStrings, DecodesAndUnquotes)
{
    const char* file = m_file.c_str();
    EXPECT_STREQ("a=b;c", PROFSTR("Main", "Escaped", "", file));
    EXPECT_STREQ("in quotes", PROFSTR("Main", "Quoted", "", file));
    // A lone quote mark is no pair, so it stays.
    EXPECT_STREQ("\"", PROFSTR("Main", "OneQuote", "", file));
    // The key is stored with an escaped equals sign and asked for in plain form.
    EXPECT_STREQ("found", PROFSTR("Main", "key=with", "", file));
    EXPECT_STREQ("x=y", PROFSTR("Main", "Missing", "x=y", file));
    EXPECT_STREQ("", PROFSTR("Other", "Missing", "", file));
}

TEST(ProfileEscapes, BothDirections)
{
    STR text;
    // Encoding writes lower-case escapes; decoding takes either case, as "{EQ}" and "{SM}" show.
    EncodeProfileText("a=b;c", text);
    EXPECT_STREQ("a{eq}b{sm}c", text);
    DecodeProfileText("{EQ}{sm}", text);
    EXPECT_STREQ("=;", text);
    EXPECT_STREQ("WIN.INI", ProfileFileOrWinIni(nullptr));
    EXPECT_STREQ("x.ini", ProfileFileOrWinIni("x.ini"));
}

} // namespace
