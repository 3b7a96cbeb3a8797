// Version strings read from the version resources of small DLLs built beside
// the test program, and the texts of the version page.
#include "checker/cxentrydata.h"
#include "checker/verpropstext.h"
#include "tests/checker/verdll.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The outcome is read from the returned object's state, not from a result of the call.
VERSTRINGS ReadFrom(const char* name)
{
    VERSTRINGS version;
    version.ReadFromFile(TestDll(name).c_str());
    return version;
}

// One DLL with the two version words and the item texts expected from it, in item index order. An
// empty text stands for an item that can't be found.
struct ITEMCASE {
    const char* dll;
    DWORD ms;
    DWORD ls;
    const char* items[VERSTRINGS::ITEM_COUNT];
};

}  // namespace

TEST(VersionStrings, ItemsOfTheFirstTranslation)
{
    // Each word packs two numbers: 0x00020005 is 2 and 5, 0x00000011 is 0 and 17, together
    // 2.5.0.17. The item texts are separate from the words: the German case has words but an empty
    // first item.
    const ITEMCASE cases[] = {
        {"english", 0x00020005, 0x00000011,
         {"2.5.0.17", "Test Controls", "Copyright (C) Velmora", "Velmora", "TESTCTL", "TESTCTL.DLL", "Test Suite",
          "2.5"}},
        // German in code page 1252 is listed first; its block wins over the
        // English one, and its non-ASCII text comes through.
        {"german", 0x00010000, 0x00000003,
         {"", "Testelemente", "Urheberrecht Velmora", "", "", "", "Pr\xfc" "fung", ""}},
        {"missing", 0x00030001, 0, {"3.1", "", "", "Velmora", "", "", "", ""}},
        // Without a whole translation no item can be found; the words still
        // come from the fixed information.
        {"notrans", 0x00040002, 0x00000001, {"", "", "", "", "", "", "", ""}},
    };
    for (const ITEMCASE& c : cases) {
        SCOPED_TRACE(c.dll);
        const VERSTRINGS version = ReadFrom(c.dll);
        // The state is checked first: even the file without a translation counts as read, though
        // all its items are empty.
        EXPECT_EQ(DWORD(VERSTRINGS::STATE_READ), version.state);
        EXPECT_EQ(c.ms, version.ms);
        EXPECT_EQ(c.ls, version.ls);
        for (int index = 0; index < VERSTRINGS::ITEM_COUNT; ++index)
            EXPECT_STREQ(c.items[index], *version.GetItem(index)) << index;
        // The description and the legal notice are the items at index 1 and 2 under other names.
        EXPECT_STREQ(c.items[1], version.GetDescription());
        EXPECT_STREQ(c.items[2], version.GetLegalNotice());
    }
}

TEST(VersionStrings, RecordWordsAreKept)
{
    VERSTRINGS version(VERSION(0x00070000, 0x00000009));
    version.ReadFromFile(TestDll("english").c_str());
    EXPECT_EQ(0x00070000u, version.ms);
    EXPECT_EQ(0x00000009u, version.ls);
    EXPECT_STREQ("Test Controls", version.GetDescription());
}

TEST(VersionStrings, FileWithoutVersionResource)
{
    const VERSTRINGS version = ReadFrom("none");
    EXPECT_EQ(DWORD(VERSTRINGS::STATE_NO_VERSION), version.state);
    EXPECT_STREQ("", version.GetDescription());
}

TEST(VersionStrings, MissingFileHasNoVersion)
{
    // No such DLL exists, and the result is the same state as for a file without a version
    // resource, so callers can't tell the two apart by state.
    const VERSTRINGS version = ReadFrom("absent");
    EXPECT_EQ(DWORD(VERSTRINGS::STATE_NO_VERSION), version.state);
}

// A resource cut short or lying about its lengths gives empty items, never a
// crash or a text from outside the block.
TEST(VersionStrings, DamagedResources)
{
    for (const char* dll : {"truncated", "lying"}) {
        SCOPED_TRACE(dll);
        const VERSTRINGS version = ReadFrom(dll);
        for (int index = 0; index < VERSTRINGS::ITEM_COUNT; ++index)
            EXPECT_STREQ("", *version.GetItem(index)) << index;
        // The words are all ones here, unlike the case without a translation above, where the
        // fixed information could still be read.
        EXPECT_EQ(0xFFFFFFFFu, version.ms);
    }
}

// The state decides whether ReadFromFile does anything: with STATE_NO_VERSION the call leaves the
// object as it was, although the file has texts, while STATE_NOT_STORED lets it read and move on
// to STATE_READ.
TEST(VersionStrings, ReadOnlyWhileStillNeeded)
{
    VERSTRINGS version;
    version.state = VERSTRINGS::STATE_NO_VERSION;
    version.ReadFromFile(TestDll("english").c_str());
    EXPECT_EQ(DWORD(VERSTRINGS::STATE_NO_VERSION), version.state);
    EXPECT_STREQ("", version.GetDescription());

    version.state = VERSTRINGS::STATE_NOT_STORED;
    version.ReadFromFile(TestDll("english").c_str());
    EXPECT_EQ(DWORD(VERSTRINGS::STATE_READ), version.state);
    EXPECT_STREQ("Test Controls", version.GetDescription());
}

TEST(VersionStrings, ItemOutsideTheRange)
{
    const VERSTRINGS version;
    // Both ends are tried just outside the valid range of 0 to ITEM_COUNT - 1; null is the answer,
    // so callers must test an index they have not checked.
    EXPECT_EQ(nullptr, version.GetItem(-1));
    EXPECT_EQ(nullptr, version.GetItem(VERSTRINGS::ITEM_COUNT));
}

TEST(VersionPageTexts, CrcRightAlignedUpperCase)
{
    // Zero counts as no checksum and gives an empty text. Other values fill eight places with
    // leading blanks: 0xbeef has four digits and so gets four blanks.
    EXPECT_STREQ("", CrcText(0));
    EXPECT_STREQ("    BEEF", CrcText(0xbeef));
    EXPECT_STREQ("DEADBEEF", CrcText(0xdeadbeef));
}

TEST(VersionPageTexts, ItemLabels)
{
    EXPECT_STREQ("", VersionItemLabel(VERSTRINGS::ITEM_COPYRIGHT));
    EXPECT_STREQ("Company Name", VersionItemLabel(VERSTRINGS::ITEM_COMPANY));
    EXPECT_STREQ("Original Filename", VersionItemLabel(VERSTRINGS::ITEM_ORIGINAL_NAME));
    EXPECT_STREQ("Product Version", VersionItemLabel(VERSTRINGS::ITEM_PRODUCT_VERSION));
    EXPECT_STREQ("", VersionItemLabel(VERSTRINGS::ITEM_COUNT));
}

TEST(VersionPageTexts, Explanation)
{
    const char* const lead = "Other version and copyright information is not available.\r\n";
    // With STATE_NUMBERS the reason depends on whether the contents were stored. For the other two
    // states just the stored case is tried.
    struct {
        DWORD state;
        bool stored;
        const char* reason;
    } const cases[] = {
        {VERSTRINGS::STATE_NO_VERSION, true, "The entry does not contain version information."},
        {VERSTRINGS::STATE_NOT_STORED, true, "Version information not stored with the entry."},
        {VERSTRINGS::STATE_NUMBERS, false, "File contents were not stored in the file."},
        {VERSTRINGS::STATE_NUMBERS, true, "unexpected condition."},
    };
    for (const auto& c : cases) {
        VERSTRINGS version;
        // The state is set by hand, so no file is needed to reach each explanation.
        version.state = c.state;
        EXPECT_EQ(std::string(lead) + c.reason, std::string(VersionExplanation(version, c.stored)));
    }
}
