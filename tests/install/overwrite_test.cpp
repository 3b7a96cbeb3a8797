// The overwrite test: every mode over a missing and a present file, with and
// without "only when present", by versions (falling back to times without
// them) and by times and sizes; and the test on a real file, whose time is
// compared with the record's as the same instant.
#include "install/overwrite.h"
#include "foundation/ftime.h"
#include "packagefiles/cmprec.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

namespace {

enum Copy { MISSING, PRESENT };
// LOWER, EQUAL_VERSION and HIGHER place the packaged version against the disk's. NO_VERSIONS sets
// neither side, while DISK_WITHOUT gives a version to the packaged side and none to the disk.
enum Versions { NO_VERSIONS, LOWER, EQUAL_VERSION, HIGHER, DISK_WITHOUT };

// The rows of CASES fill these fields by position, so a field added or moved here changes what the
// whole table means.
struct Case {
    int mode;
    Copy copy;
    bool onlyWhenPresent;
    Versions versions;   // packaged against disk
    int timeOrder;       // packaged against disk
    bool sameSize;
    bool expected;
};

OVERWRITEFACTS FactsOf(const Case& c)
{
    OVERWRITEFACTS facts;
    facts.exists = c.copy == PRESENT;
    facts.onlyWhenPresent = c.onlyWhenPresent;
    facts.timeOrder = c.timeOrder;
    facts.sameSize = c.sameSize;
    // Both versions stay as OVERWRITEFACTS makes them; the rows of modes 6 to 9 then expect a
    // decision by times.
    if (c.versions == NO_VERSIONS)
        return facts;
    facts.packagedVersion.SetParts(2, 0, 0, 0);
    if (c.versions == LOWER)
        facts.diskVersion.SetParts(3, 0, 0, 0);
    else if (c.versions == EQUAL_VERSION)
        facts.diskVersion.SetParts(2, 0, 0, 0);
    else if (c.versions == HIGHER)
        facts.diskVersion.SetParts(1, 9, 0, 0);
    else
        facts.diskVersion.SetNone(true);
    return facts;
}

// The version rows are built so that a decision by times gives another answer: {6, PRESENT, false,
// EQUAL_VERSION, 1, false, false} stays unwritten although the sizes differ, which is enough for
// mode 1.
const Case CASES[] = {
    // Missing copies: written unless the mode is 0 or only-when-present holds.
    {0, MISSING, false, NO_VERSIONS, 0, true, false},
    {1, MISSING, false, NO_VERSIONS, 0, true, true},
    {5, MISSING, false, NO_VERSIONS, 0, true, true},
    {10, MISSING, false, NO_VERSIONS, 0, true, true},
    {10, MISSING, true, NO_VERSIONS, 0, true, false},
    {3, MISSING, true, NO_VERSIONS, 1, true, false},
    // Present copies, by mode.
    {0, PRESENT, false, NO_VERSIONS, 1, false, false},
    {5, PRESENT, false, NO_VERSIONS, 1, false, false},
    {11, PRESENT, false, NO_VERSIONS, 1, false, false},   // out of range: 5
    {-1, PRESENT, false, NO_VERSIONS, 1, false, false},
    {10, PRESENT, false, NO_VERSIONS, 0, true, true},
    {10, PRESENT, true, NO_VERSIONS, 0, true, true},
    {1, PRESENT, false, NO_VERSIONS, 0, true, false},
    {1, PRESENT, false, NO_VERSIONS, 0, false, true},
    {1, PRESENT, false, NO_VERSIONS, -1, true, true},
    {2, PRESENT, false, NO_VERSIONS, 0, true, true},
    {2, PRESENT, true, NO_VERSIONS, 0, false, false},
    {2, PRESENT, false, NO_VERSIONS, 1, true, false},
    {3, PRESENT, false, NO_VERSIONS, 1, false, true},
    {3, PRESENT, false, NO_VERSIONS, 0, false, false},
    {3, PRESENT, false, NO_VERSIONS, -1, true, false},
    {4, PRESENT, false, NO_VERSIONS, -1, true, true},
    {4, PRESENT, false, NO_VERSIONS, 1, true, false},
    // By versions, the times saying the opposite.
    {6, PRESENT, false, LOWER, 0, true, true},
    {6, PRESENT, false, EQUAL_VERSION, 1, false, false},
    {7, PRESENT, false, EQUAL_VERSION, 1, false, true},
    {7, PRESENT, false, HIGHER, 0, true, false},
    {8, PRESENT, false, HIGHER, -1, true, true},
    {8, PRESENT, false, EQUAL_VERSION, 1, true, false},
    {8, PRESENT, false, LOWER, 1, true, false},
    {9, PRESENT, false, LOWER, 1, true, true},
    {9, PRESENT, false, HIGHER, -1, true, false},
    // Without a version on either side, 6-9 are 1-4.
    {6, PRESENT, false, NO_VERSIONS, 0, true, false},
    {6, PRESENT, false, DISK_WITHOUT, -1, true, true},
    {7, PRESENT, false, DISK_WITHOUT, 0, true, true},
    {8, PRESENT, false, DISK_WITHOUT, 1, true, true},
    {8, PRESENT, false, NO_VERSIONS, -1, true, false},
    {9, PRESENT, false, NO_VERSIONS, -1, true, true},
    {9, PRESENT, false, DISK_WITHOUT, 1, true, false},
};

TEST(OverwriteTest, EveryModeOverEveryCase)
{
    for (const Case& c : CASES) {
        // A failed expectation does not stop the loop, so the trace has to identify the row. The
        // enums print as numbers: "mode 8 present 1 only false versions 1" is mode 8 over a
        // present copy with LOWER.
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " present " << c.copy << " only " << c.onlyWhenPresent
                                        << " versions " << c.versions << " time " << c.timeOrder << " size "
                                        << c.sameSize);
        EXPECT_EQ(c.expected, DecideOverwrite(c.mode, FactsOf(c)));
    }
}

class OverwriteFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        GetTempPathA(MAX_PATH, m_path);
        lstrcatA(m_path, "overwrite-test.txt");
        HANDLE file = CreateFileA(m_path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ASSERT_NE(INVALID_HANDLE_VALUE, file);
        DWORD written = 0;
        WriteFile(file, "12345", 5, &written, nullptr);
        // A summer day: the record states it in local time by that day's rule.
        SYSTEMTIME summer = SystemTimeOf(2023, 7, 14, 10, 30, 0);
        SystemTimeToFileTime(&summer, &m_utc);
        // Set after the write, which would itself move the last-write time, and before the handle
        // closes.
        SetFileTime(file, nullptr, nullptr, &m_utc);
        CloseHandle(file);
        SYSTEMTIME local;
        // With no zone given, the current one applies: in a zone two hours ahead of UTC in July,
        // 10:30 becomes 12:30. The record's time holds that local reading, m_utc the instant
        // itself.
        SystemTimeToTzSpecificLocalTime(nullptr, &summer, &local);
        SystemTimeToFileTime(&local, &m_record.time);
        m_record.size = 5;
        m_found = WIN32_FIND_DATAA{};
        // Read after the handle is closed, so that m_found carries the final size and time, as a
        // directory search during an install would.
        HANDLE find = FindFirstFileA(m_path, &m_found);
        ASSERT_NE(INVALID_HANDLE_VALUE, find);
        FindClose(find);
    }
    void TearDown() override { DeleteFileA(m_path); }

    char m_path[MAX_PATH] = "";
    FILETIME m_utc{};
    CMPREC m_record;
    WIN32_FIND_DATAA m_found{};
};

TEST_F(OverwriteFileTest, TheRecordOfTheSameInstantAndSizeIsTheSameFile)
{
    EXPECT_FALSE(IsFileToBeWritten(m_record, m_path, OVERWRITE_IF_DIFFERENT, true, m_found, false));
    EXPECT_TRUE(IsFileToBeWritten(m_record, m_path, OVERWRITE_IF_SAME, true, m_found, false));
    EXPECT_FALSE(IsFileToBeWritten(m_record, m_path, OVERWRITE_IF_NEWER, true, m_found, false));
    // The time still agrees; the size alone, 6 against 5 bytes, now makes the file different.
    m_record.size = 6;
    EXPECT_TRUE(IsFileToBeWritten(m_record, m_path, OVERWRITE_IF_DIFFERENT, true, m_found, false));
}

TEST_F(OverwriteFileTest, ALaterRecordIsNewerAndAVersionlessDiskFileFallsBackToTimes)
{
    FTIME later(m_record.time);
    later.AddSeconds(2);
    m_record.time = later.Get();
    // The record now has a version, but a text file carries no version resource, so the version
    // modes decide by the time two seconds later: "higher" acts as "newer" and "lower" as "older".
    m_record.version.SetParts(1, 0, 0, 0);
    EXPECT_TRUE(IsFileToBeWritten(m_record, m_path, OVERWRITE_IF_NEWER, true, m_found, false));
    EXPECT_TRUE(IsFileToBeWritten(m_record, m_path, OVERWRITE_IF_VERSION_HIGHER, true, m_found, false));
    EXPECT_FALSE(IsFileToBeWritten(m_record, m_path, OVERWRITE_IF_VERSION_LOWER, true, m_found, false));
}

TEST_F(OverwriteFileTest, ARecordTimeConvertsByTheRuleOfItsOwnDate)
{
    FILETIME utc{};
    ASSERT_TRUE(RecordTimeToUtc(m_record.time, utc));
    // Zero means equal to the last 100 ns. In a zone with summer time, converting by the offset of
    // a winter day on which the test runs would miss by an hour.
    EXPECT_EQ(0, CompareFileTime(&m_utc, &utc));
}

}  // namespace
