/*
 * Checks how location text is sorted into paths, network shares and kinds of URL, and how it is
 * rewritten in a normal form. A table drives GetLocationKind, with one test per row; the other
 * tests cover the record form, the web check and the helpers for schemes, slashes and separators.
 * The tests share no changeable state and can run in any order.
 */
#include "foundation/location.h"

#include <gtest/gtest.h>

namespace {

struct KINDCASE {
    LPCSTR text;
    int kind;
    LPCSTR normalised;
};

const KINDCASE KIND_CASES[] = {
    {"", LOCATION_PATH, ""},
    {"C:\\dir", LOCATION_PATH, "C:\\dir"},
    {"\\\\server\\share", LOCATION_UNC, "\\\\server\\share"},
    {"www.example.com\\a", LOCATION_HTTP, "http://www.example.com/a"},
    {"WWW.example.com", LOCATION_HTTP, "http://WWW.example.com"},
    {"ftp.example.com", LOCATION_FTP, "ftp://ftp.example.com"},
    {"HTTP:\\\\a\\b", LOCATION_HTTP, "http://a/b"},
    {"https://host/x", LOCATION_HTTPS, "https://host/x"},
    {"mailto:someone@example.com", LOCATION_MAILTO, "mailto:someone@example.com"},
    {"res://module/1", LOCATION_RES, "res://module/1"},
    {"http:", LOCATION_PATH, "http:"},
    {"unknown:x", LOCATION_PATH, "unknown:x"},
    {"file://C:/x", LOCATION_PATH, "C:/x"},
    {"file://server/share", LOCATION_UNC, "//server/share"},
    {"file:http://host/a", LOCATION_HTTP, "http://host/a"},
    {"file:name", LOCATION_FILE, "file://name"},
};

class LocationKindTest : public testing::TestWithParam<KINDCASE> {};

TEST_P(LocationKindTest, ClassifiesAndNormalises)
{
    const KINDCASE& c = GetParam();
    // The old text must be replaced in every row, including the one whose result is empty.
    STR normalised("left over");
    EXPECT_EQ(c.kind, GetLocationKind(c.text, &normalised));
    EXPECT_STREQ(c.normalised, normalised);
    // The output string may be left out; the kind must not depend on it.
    EXPECT_EQ(c.kind, GetLocationKind(c.text));
}

// A new row in KIND_CASES becomes a test of its own without further code.
INSTANTIATE_TEST_SUITE_P(Table, LocationKindTest, testing::ValuesIn(KIND_CASES));

TEST(LocationTest, RecordTakesTheKindAndTheNormalisedText)
{
    // One record serves all three calls, so each call has to overwrite what the one before left in
    // it.
    LOCATIONTEXT location;
    EXPECT_EQ(LOCATION_HTTP, LocationKind("HTTP:\\\\a\\b", location));
    EXPECT_EQ(LOCATION_HTTP, location.kind);
    EXPECT_STREQ("http://a/b", location.text);
    EXPECT_EQ(LOCATION_UNC, LocationKind("file://server/share", location));
    EXPECT_STREQ("//server/share", location.text);
    EXPECT_EQ(LOCATION_PATH, LocationKind("C:\\dir", location));
    EXPECT_STREQ("C:\\dir", location.text);
}

TEST(LocationTest, WebLocationsAreHttpFtpAndHttps)
{
    STR url;
    EXPECT_TRUE(IsWebLocation("www.example.com", &url));
    EXPECT_STREQ("http://www.example.com", url);
    EXPECT_TRUE(IsWebLocation("ftp://host"));
    EXPECT_TRUE(IsWebLocation("https://host"));
    EXPECT_FALSE(IsWebLocation("file:name"));
    EXPECT_FALSE(IsWebLocation("\\\\server\\share"));
    EXPECT_FALSE(IsWebLocation("news:group"));
}

TEST(LocationTest, KnownSchemeNeedsNameAndTextAfterColon)
{
    // The name is compared without regard to case and as a whole, so "httpx" doesn't pass as
    // "http". Slashes after the colon aren't needed, but some text is; null counts as no scheme.
    EXPECT_TRUE(HasKnownScheme("HTTP://host"));
    EXPECT_TRUE(HasKnownScheme("res:x"));
    EXPECT_FALSE(HasKnownScheme("C:\\dir"));
    EXPECT_FALSE(HasKnownScheme("http:"));
    EXPECT_FALSE(HasKnownScheme("httpx://host"));
    EXPECT_FALSE(HasKnownScheme("plain"));
    EXPECT_FALSE(HasKnownScheme(nullptr));
}

TEST(LocationTest, SchemeNamesOnlyForUrlKinds)
{
    EXPECT_STREQ("http", SchemeName(LOCATION_HTTP));
    EXPECT_STREQ("ftp", SchemeName(LOCATION_FTP));
    EXPECT_STREQ("file", SchemeName(LOCATION_FILE));
    EXPECT_STREQ("https", SchemeName(LOCATION_HTTPS));
    // Null although mailto is a recognised kind, so a caller must test the result before using it
    // as text.
    EXPECT_EQ(nullptr, SchemeName(LOCATION_MAILTO));
    EXPECT_EQ(nullptr, SchemeName(LOCATION_UNC));
}

TEST(LocationTest, StripsSchemeAndDoubleSlash)
{
    // The cut is made at the first colon; the one in "a:b" stays. Text without a colon comes back
    // whole.
    EXPECT_STREQ("//host/a:b", StripScheme("http://host/a:b"));
    EXPECT_STREQ("", StripScheme("http:"));
    EXPECT_STREQ("plain", StripScheme("plain"));
    EXPECT_TRUE(HasDoubleSlash("//host"));
    EXPECT_FALSE(HasDoubleSlash("/host"));
    EXPECT_STREQ("host/x", StripDoubleSlash("//host/x"));
    // Only forward slashes are taken off, so a UNC path written with backslashes keeps its start.
    EXPECT_STREQ("\\\\host", StripDoubleSlash("\\\\host"));
}

TEST(LocationTest, FindsLastSeparatorOfEitherKind)
{
    // Positions count from 0, and the later separator wins whichever kind it is: in "a/b\c" the
    // slash is at 1 and the backslash at 3.
    EXPECT_EQ(5, FindLastPathSeparator("a\\b/c/d"));
    EXPECT_EQ(3, FindLastPathSeparator("a/b\\c"));
    EXPECT_EQ(-1, FindLastPathSeparator("name"));
    EXPECT_EQ(-1, FindLastPathSeparator(""));
}

} // namespace
