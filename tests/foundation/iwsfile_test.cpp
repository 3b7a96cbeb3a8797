/*
 * Tests IWSFILE on real files in a temporary folder: buffered reads, seeks and writes, attributes,
 * times, copies and handles from outside. A test compares the bytes on disk, the position and
 * size, or the message boxes caught by m_boxes. Failures that a disk does not give on demand come
 * in two ways: IMPCALLSWAP installs a call table with one function replaced, or FILEREDIRECTORSWAP
 * installs a hook that picks another set of file calls by name when an IWSFILE is built. Both take
 * plain functions, so the budget, counter and path these use are globals that a test must set
 * first.
 */
#include "foundation/iwsfile.h"

#include "foundation/findfile.h"
#include "foundation/impwrappers.h"
#include "tests/foundation/aclfixture.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// WriteFile that writes only what is left of the budget, then fails as a full disk does.
DWORD g_writeBudget = 0;

BOOL WINAPI WriteWithinBudget(HANDLE file, LPCVOID buffer, DWORD count, LPDWORD done, LPOVERLAPPED overlapped)
{
    // With a budget of 3 and 6 bytes asked for, 3 bytes really reach the file and done says 3, yet
    // the call fails. A write that uses the budget up exactly still succeeds.
    const DWORD allowed = std::min(count, g_writeBudget);
    g_writeBudget -= allowed;
    const BOOL written = WriteFile(file, buffer, allowed, done, overlapped);
    if (allowed == count)
        return written;
    // Set after WriteFile has run, because that call could overwrite the error code.
    SetLastError(ERROR_DISK_FULL);
    return FALSE;
}

int g_pointerMoves = 0;

// Passes the call on unchanged, so seeks still work while they are counted.
DWORD WINAPI CountedSetFilePointer(HANDLE file, LONG distance, PLONG high, DWORD method)
{
    ++g_pointerMoves;
    return SetFilePointer(file, distance, high, method);
}

class IwsFileTest : public testing::Test {
protected:
    // Fails unless exactly one box was shown and it holds text.
    void ExpectOneBox(const char* text)
    {
        // Must come first, because the next line needs a box to look at. As an assertion in a
        // helper it ends only the helper, not the test.
        ASSERT_EQ(1u, m_boxes.Boxes().size());
        EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find(text)) << m_boxes.Boxes()[0];
    }

    // Reads from the current position to the end. A Read for more bytes than are left fails as a
    // whole, so the last piece is cut to fit: a 10-byte file in pieces of 7 is read as 7 and 3.
    static std::string ReadAll(IWSFILE& file, DWORD pieceSize)
    {
        std::string bytes;
        std::string piece(pieceSize, '\0');
        while (file.GetPosition() < file.GetSize()) {
            const DWORD count = std::min(pieceSize, file.GetSize() - file.GetPosition());
            // A failed read need not move the position, so without the break the loop might not
            // end.
            if (!file.Read(nullptr, &piece[0], count, REPORT_SHOW))
                break;
            bytes.append(piece, 0, count);
        }
        return bytes;
    }

    TEMPFOLDER m_folder;
    MSGRECORDER m_boxes;
};

TEST_F(IwsFileTest, ReadsInPiecesOfAnySizeAcrossBufferBoundaries)
{
    // The 123 extra bytes make the last buffer a partly filled one.
    const std::string content = Pattern(3 * IWSFILE::BUFFER_SIZE + 123);
    const std::string path = m_folder.Write("data.bin", content);
    for (DWORD pieceSize : {1u, 7u, 8191u, 8192u, 8193u, 30000u}) {
        // A new object for each size, so that reading starts at 0 with nothing buffered.
        IWSFILE file(path.c_str(), false);
        EXPECT_EQ(content, ReadAll(file, pieceSize)) << pieceSize;
    }
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(IwsFileTest, ReadPastTheEndFailsAndShowsOneBox)
{
    const std::string path = m_folder.Write("short.bin", "abc");
    IWSFILE file(path.c_str(), false);
    char bytes[4];
    // Three bytes are there and four are asked for, so the read fails as a whole. The same failure
    // repeated with REPORT_DEFAULT must not show a second box.
    EXPECT_FALSE(file.Read(nullptr, bytes, 4, REPORT_DEFAULT));
    EXPECT_FALSE(file.Read(nullptr, bytes, 4, REPORT_DEFAULT));
    ExpectOneBox("Unable to read file");
}

TEST_F(IwsFileTest, SeekBackInsideTheBufferRereadsWithoutSystemCall)
{
    const std::string content = Pattern(20000);
    IWSFILE file(m_folder.Write("data.bin", content).c_str(), false);
    char bytes[100];
    ASSERT_TRUE(file.Read(nullptr, bytes, 100, REPORT_SHOW));

    // Starts from a copy of the current table, so that only SetFilePointer differs. The swap comes
    // after the first read, which keeps any moves made while opening out of the count.
    IMPCALLS counting = GetImpCalls();
    counting.SetFilePointer = CountedSetFilePointer;
    IMPCALLSWAP swap(counting);
    g_pointerMoves = 0;
    // The first read has buffered the bytes around 90, so this seek may change only the logical
    // position.
    ASSERT_TRUE(file.SeekTo(nullptr, 90, REPORT_SHOW));
    EXPECT_EQ(0, g_pointerMoves);
    ASSERT_TRUE(file.Read(nullptr, bytes, 10, REPORT_SHOW));
    EXPECT_EQ(content.substr(90, 10), std::string(bytes, 10));

    // 15000 lies outside the buffer, so the system's pointer has to move, and just once.
    ASSERT_TRUE(file.SeekTo(nullptr, 15000, REPORT_SHOW));
    EXPECT_EQ(1, g_pointerMoves);
    ASSERT_TRUE(file.Read(nullptr, bytes, 10, REPORT_SHOW));
    EXPECT_EQ(content.substr(15000, 10), std::string(bytes, 10));
}

TEST_F(IwsFileTest, SeekFromEachOrigin)
{
    struct CASE {
        LONG offset;
        int origin;
        bool sizeKnown;
        bool succeeds;
        // The position after the seek, which starts from 10 because ten bytes were read. A refused
        // seek leaves it there: -11 from the current position would give -1, and so would -20001
        // from the end. Origins 0, 1 and 2 count from the start, the current position and the end;
        // 3 is refused. Going past the end is allowed, so 30 from the end gives 20030.
        DWORD position;
    } const cases[] = {
        {5, 0, false, true, 5},        {5, 1, false, true, 15},    {-10, 1, false, true, 0},
        {-100, 2, false, true, 19900}, {-100, 2, true, true, 19900}, {30, 2, true, true, 20030},
        {-1, 0, false, false, 10},     {-11, 1, false, false, 10}, {-20001, 2, true, false, 10},
        {-20001, 2, false, false, 10}, {0, 3, false, false, 10},
    };
    const std::string content = Pattern(20000);
    const std::string path = m_folder.Write("data.bin", content);
    for (const CASE& c : cases) {
        IWSFILE file(path.c_str(), false, REPORT_SILENT);
        char bytes[10];
        ASSERT_TRUE(file.Read(nullptr, bytes, 10, REPORT_DEFAULT));
        // Asking for the size first makes it known before the seek. Seeking from the end must give
        // the same position whether it is known or not.
        if (c.sizeKnown) {
            ASSERT_EQ(20000u, file.GetSize());
        }
        EXPECT_EQ(c.succeeds, file.Seek(nullptr, c.offset, c.origin, REPORT_DEFAULT)) << c.offset << "/" << c.origin;
        EXPECT_EQ(c.position, file.GetPosition()) << c.offset << "/" << c.origin;
        // Read back only where ten bytes are left; 20030 lies behind the end.
        if (c.succeeds && c.position < 19990) {
            ASSERT_TRUE(file.Read(nullptr, bytes, 10, REPORT_DEFAULT));
            EXPECT_EQ(content.substr(c.position, 10), std::string(bytes, 10));
        }
    }
}

TEST_F(IwsFileTest, WriteAfterPartialReadLandsAtTheLogicalPosition)
{
    const std::string path = m_folder.Write("text.txt", "0123456789");
    {
        IWSFILE file(path.c_str(), true);
        char bytes[3];
        ASSERT_TRUE(file.Read(nullptr, bytes, 3, REPORT_SHOW));
        // Three bytes were read, but the buffer may have taken the system's pointer further. XY
        // must still replace 3 and 4, and the next read must go on with 567.
        ASSERT_TRUE(file.Write(nullptr, "XY", 2, REPORT_SHOW));
        EXPECT_EQ(5u, file.GetPosition());
        ASSERT_TRUE(file.Read(nullptr, bytes, 3, REPORT_SHOW));
        EXPECT_EQ("567", std::string(bytes, 3));
        ASSERT_TRUE(file.Seek(nullptr, 0, 2, REPORT_SHOW));
        ASSERT_TRUE(file.Write(nullptr, "!!", 2, REPORT_SHOW));
        EXPECT_EQ(12u, file.GetSize());
    }
    // Read only after the inner block has ended and the IWSFILE is gone, so the file on disk is
    // complete.
    EXPECT_EQ("012XY56789!!", TEMPFOLDER::Read(path));
}

TEST_F(IwsFileTest, FileOpenedForReadingCannotBeWritten)
{
    const std::string path = m_folder.Write("text.txt", "abc");
    IWSFILE file(path.c_str(), false);
    char byte;
    // The read opens the file for reading. The writes that follow must fail and not open it again
    // for writing, and two failures show one box.
    ASSERT_TRUE(file.Read(nullptr, &byte, 1, REPORT_DEFAULT));
    EXPECT_FALSE(file.Write(nullptr, "x", 1, REPORT_DEFAULT));
    EXPECT_FALSE(file.Write(nullptr, "x", 1, REPORT_DEFAULT));
    ExpectOneBox("is not open for writing");
    EXPECT_EQ("abc", TEMPFOLDER::Read(path));
}

TEST_F(IwsFileTest, OpeningAMissingFileSaysItDoesNotExist)
{
    IWSFILE file(m_folder.Path("missing.txt").c_str(), false);
    EXPECT_FALSE(file.OpenForRead(nullptr, REPORT_DEFAULT));
    ExpectOneBox("does not exist");
    EXPECT_FALSE(file.IsOpen());
    // A missing file has size 0, the same as an empty one, so GetSize cannot tell them apart.
    EXPECT_EQ(0u, file.GetSize());
}

TEST_F(IwsFileTest, SizeOfClosedOpenGrownAndCutFile)
{
    const std::string path = m_folder.Write("data.bin", Pattern(5000));
    IWSFILE file(path.c_str(), true);
    EXPECT_EQ(5000u, file.GetSize());
    // The write starts 10 bytes before the end and covers 100, so the size grows to 4990 + 100 =
    // 5090. It must be right while the file is still open.
    ASSERT_TRUE(file.SeekTo(nullptr, 4990, REPORT_SHOW));
    EXPECT_EQ(5000u, file.GetSize());
    ASSERT_TRUE(file.Write(nullptr, Pattern(100).data(), 100, REPORT_SHOW));
    EXPECT_EQ(5090u, file.GetSize());
    ASSERT_TRUE(file.SetSize(nullptr, 10, REPORT_SHOW));
    EXPECT_EQ(10u, file.GetSize());
    ASSERT_TRUE(file.Close(nullptr, REPORT_SHOW));
    // The first ten bytes were never written to, and Pattern(10) has to equal the start of
    // Pattern(5000) for this comparison.
    EXPECT_EQ(Pattern(10), TEMPFOLDER::Read(path));
}

TEST_F(IwsFileTest, ShortWriteReportsDiskFull)
{
    IWSFILE file(m_folder.Path("full.bin").c_str(), true);
    // Created before the swap, so the budget limits only the write under test.
    ASSERT_TRUE(file.Create(nullptr, REPORT_SHOW, false));
    IMPCALLS failing = GetImpCalls();
    failing.WriteFile = WriteWithinBudget;
    IMPCALLSWAP swap(failing);
    g_writeBudget = 3;
    EXPECT_FALSE(file.Write(nullptr, "abcdef", 6, REPORT_SHOW));
    EXPECT_TRUE(file.IsDiskFull());
    // The position counts the bytes that reached the disk, 3 of 6, although the write as a whole
    // failed.
    EXPECT_EQ(3u, file.GetPosition());
    ExpectOneBox("Insufficient disk space");
}

// Windows refuses to create over a read-only, hidden or system file; Wine run
// as root does not, so the tests put the rule back in front of CreateFileA.
HANDLE WINAPI CreateRespectingProtection(LPCSTR name, DWORD access, DWORD shareMode, LPSECURITY_ATTRIBUTES security,
                                         DWORD creation, DWORD flags, HANDLE templateFile)
{
    const DWORD attributes = GetFileAttributesA(name);
    const DWORD protection = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    // A missing file gives INVALID_FILE_ATTRIBUTES, which has all bits set and would look
    // protected without the check. Only CREATE_ALWAYS is refused; other ways of opening go
    // through.
    if (creation == CREATE_ALWAYS && attributes != INVALID_FILE_ATTRIBUTES && (attributes & protection)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    return CreateFileA(name, access, shareMode, security, creation, flags, templateFile);
}

// Creating over and deleting a read-only file succeed only when told to retry.
TEST_F(IwsFileTest, CreateAndDeleteRetryPastReadOnly)
{
    struct CASE {
        bool create;
        bool retry;
        bool succeeds;
        // Null where the call succeeds and no box may appear.
        const char* box;
    } const cases[] = {
        {true, false, false, "attempting to create"},
        {true, true, true, nullptr},
        {false, false, false, "Unable to delete"},
        {false, true, true, nullptr},
    };
    IMPCALLS protecting = GetImpCalls();
    protecting.CreateFileA = CreateRespectingProtection;
    IMPCALLSWAP swap(protecting);
    for (const CASE& c : cases) {
        m_boxes.Clear();
        // Written again in each round, because the round before may have emptied or deleted it.
        const std::string path = m_folder.Write("locked.txt", "old");
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
        IWSFILE file(path.c_str(), false);
        EXPECT_EQ(c.succeeds, c.create ? file.Create(nullptr, REPORT_SHOW, c.retry)
                                       : file.Delete(nullptr, REPORT_SHOW, c.retry));
        // A created file is still open here and is closed before its content is compared.
        file.Close(nullptr, REPORT_SHOW);
        // A refused call leaves the old content, a creation leaves an empty file, and a deletion
        // gives the text that TEMPFOLDER::Read returns for a missing file.
        const std::string expected = !c.succeeds ? "old" : c.create ? "" : "<missing>";
        EXPECT_EQ(expected, TEMPFOLDER::Read(path)) << c.create << c.retry;
        if (c.box)
            ExpectOneBox(c.box);
        else
            EXPECT_TRUE(m_boxes.Boxes().empty());
        // Lifts the protection so that the file can be written again and removed later. After a
        // successful deletion there is nothing to change and the failure is ignored.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(IwsFileTest, AttributesChangeOnlyTheMaskedBits)
{
    IWSFILE file(m_folder.Write("a.txt", "a").c_str(), false);
    ASSERT_TRUE(file.ChangeAttributes(nullptr, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, true, REPORT_SHOW));
    DWORD attributes = 0;
    ASSERT_TRUE(file.GetAttributes(nullptr, attributes, REPORT_SHOW));
    // Only these three bits are compared, because the system may set others, such as the archive
    // bit.
    EXPECT_EQ(DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY),
              attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));
    ASSERT_TRUE(file.ClearAttributes(nullptr, REPORT_SHOW));
    ASSERT_TRUE(file.GetAttributes(nullptr, attributes, REPORT_SHOW));
    EXPECT_EQ(0u, attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM));

    IWSFILE missing(m_folder.Path("missing.txt").c_str(), false);
    // A failed call must leave the output as it was, which this value shows.
    attributes = 12345;
    EXPECT_FALSE(missing.GetAttributes(nullptr, attributes, REPORT_SHOW));
    EXPECT_EQ(12345u, attributes);
    ExpectOneBox("Unable to read file attributes");
}

// Local file times are times: a summer file shows its summer time and a
// winter file its winter time whatever the season now, both when read and
// when set (the "daylight_saving" test runs this in a zone that has one).
TEST_F(IwsFileTest, LocalTimesFollowTheRuleOfTheirOwnDate)
{
    TIME_ZONE_INFORMATION zone;
    // A month of 0 in StandardDate means that the zone has no change of time, so the two rows
    // would not differ.
    if (GetTimeZoneInformation(&zone) == TIME_ZONE_ID_UNKNOWN || zone.StandardDate.wMonth == 0)
        GTEST_SKIP() << "the time zone has no daylight-saving time";
    const struct {
        const char* season;
        SYSTEMTIME utc;
        // The minutes to subtract from UTC to get local time. In a zone with Bias -60,
        // DaylightBias -60 and StandardBias 0, 10:00 UTC is 12:00 in the July row and 11:00 in the
        // January row.
        LONG biasMinutes;
    } cases[] = {
        {"summer", {2024, 7, 0, 1, 10, 0, 0, 0}, zone.Bias + zone.DaylightBias},
        {"winter", {2024, 1, 0, 15, 10, 0, 0, 0}, zone.Bias + zone.StandardBias},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.season);
        FILETIME utc;
        ASSERT_TRUE(SystemTimeToFileTime(&c.utc, &utc));
        ULARGE_INTEGER units{{utc.dwLowDateTime, utc.dwHighDateTime}};
        // File times count units of 100 nanoseconds, 10000000 to the second. The cast comes before
        // the multiplication because -120 minutes are -72000000000 units, too many for 32 bits. A
        // negative bias wraps around in the unsigned subtraction and so adds the right amount.
        units.QuadPart -= static_cast<LONGLONG>(c.biasMinutes) * 60 * 10000000;
        const FILETIME expectedLocal{units.LowPart, units.HighPart};

        const std::string path = m_folder.Write("dated.txt", "dated");
        // Set through the system's own calls in UTC, so the expected time does not depend on
        // IWSFILE.
        HANDLE handle = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_TRUE(SetFileTime(handle, nullptr, nullptr, &utc));
        CloseHandle(handle);
        FINDFILE found;
        ASSERT_TRUE(found.FindFirst(path.c_str(), FIND_ALL));
        EXPECT_EQ(0, CompareFileTime(&expectedLocal, &found.GetData().ftLastWriteTime));
        IWSFILE file(path.c_str(), true);
        FILETIME read = {};
        ASSERT_TRUE(file.GetTime(nullptr, read, REPORT_SHOW));
        EXPECT_EQ(0, CompareFileTime(&expectedLocal, &read));

        // The way back: the local time is set through IWSFILE, and the raw directory entry must
        // show the UTC time again. The file is closed first, so that the entry is up to date.
        ASSERT_TRUE(file.SetTime(nullptr, expectedLocal, REPORT_SHOW));
        ASSERT_TRUE(file.Close(nullptr, REPORT_SHOW));
        WIN32_FIND_DATAA raw;
        FindClose(FindFirstFileA(path.c_str(), &raw));
        EXPECT_EQ(0, CompareFileTime(&utc, &raw.ftLastWriteTime));
    }
}

TEST_F(IwsFileTest, TimeSetOnAnOpenFileReadsBackOpenAndClosed)
{
    IWSFILE file(m_folder.Write("a.txt", "a").c_str(), true);
    // The third value is the day of the week, which SystemTimeToFileTime ignores.
    SYSTEMTIME wanted = {2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME local;
    ASSERT_TRUE(SystemTimeToFileTime(&wanted, &local));
    ASSERT_TRUE(file.SetTime(nullptr, local, REPORT_SHOW));
    FILETIME open = {};
    ASSERT_TRUE(file.GetTime(nullptr, open, REPORT_SHOW));
    // Closing makes the second GetTime work without the open handle, and shows that closing does
    // not put a new time on the file.
    ASSERT_TRUE(file.Close(nullptr, REPORT_SHOW));
    FILETIME closed = {};
    ASSERT_TRUE(file.GetTime(nullptr, closed, REPORT_SHOW));
    EXPECT_EQ(0, CompareFileTime(&local, &open));
    EXPECT_EQ(0, CompareFileTime(&local, &closed));
}

TEST_F(IwsFileTest, CopyTakesAtMostTheLimitAndTheSourceTime)
{
    const std::string content = Pattern(2 * IWSFILE::BUFFER_SIZE + 5);
    IWSFILE source(m_folder.Write("source.bin", content).c_str(), false);
    SYSTEMTIME when = {1999, 12, 0, 31, 23, 58, 0, 0};
    FILETIME sourceTime;
    SystemTimeToFileTime(&when, &sourceTime);
    {
        // source is open for reading only, so a second, writable object sets the time. Its block
        // ends before the copies start, so its handle is gone by then.
        IWSFILE writable(m_folder.Path("source.bin").c_str(), true);
        ASSERT_TRUE(writable.SetTime(nullptr, sourceTime, REPORT_SHOW));
    }
    // 0 gives an empty target, and a limit beyond the end gives the whole source. The same source
    // object is copied again each time, so a copy must not depend on where the last one left the
    // position.
    for (DWORD limit : std::initializer_list<DWORD>{COPY_ALL, 0, 1, 8192, 8193, 100000}) {
        ASSERT_TRUE(source.CopyToName(nullptr, m_folder.Path("target.bin").c_str(), nullptr, true, limit));
        EXPECT_EQ(content.substr(0, limit), TEMPFOLDER::Read(m_folder.Path("target.bin"))) << limit;
        IWSFILE target(m_folder.Path("target.bin").c_str(), false);
        FILETIME targetTime = {};
        ASSERT_TRUE(target.GetTime(nullptr, targetTime, REPORT_SHOW));
        EXPECT_EQ(0, CompareFileTime(&sourceTime, &targetTime));
    }
    // Only source and target may be left, with no temporary file beside them.
    EXPECT_EQ(2u, m_folder.Names().size());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(IwsFileTest, CopyOverAnExistingTargetNeedsOverwriteAndPassesReadOnly)
{
    IWSFILE source(m_folder.Write("source.txt", "new").c_str(), false);
    const std::string target = m_folder.Write("target.txt", "old");
    SetFileAttributesA(target.c_str(), FILE_ATTRIBUTE_READONLY);
    // Without overwrite the copy fails quietly: the target stays and no box is shown.
    EXPECT_FALSE(source.CopyToName(nullptr, target.c_str(), nullptr, false, COPY_ALL));
    EXPECT_EQ("old", TEMPFOLDER::Read(target));
    // With overwrite a read-only target is replaced as well.
    EXPECT_TRUE(source.CopyToName(nullptr, target.c_str(), nullptr, true, COPY_ALL));
    EXPECT_EQ("new", TEMPFOLDER::Read(target));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(IwsFileTest, CopyOverAnExistingTargetKeepsItsAccessList)
{
    IWSFILE source(m_folder.Write("source.txt", "new").c_str(), false);
    const std::string target = m_folder.Write("target.txt", "old");
    ASSERT_TRUE(SetOwnerOnlyDacl(target));
    const std::string dacl = DaclText(target);
    // WD stands for everyone in the text form of an access list. Without such an entry the
    // target's list is a restricted one, so keeping it means something.
    ASSERT_EQ(std::string::npos, dacl.find(";;;WD)")) << dacl;
    EXPECT_TRUE(source.CopyToName(nullptr, target.c_str(), nullptr, true, COPY_ALL));
    EXPECT_EQ("new", TEMPFOLDER::Read(target));
    // The content passes through a temporary file, so the target's own list has to be carried over
    // to the result.
    EXPECT_EQ(dacl, DaclText(target));
    EXPECT_EQ(2u, m_folder.Names().size());
}

// The copy's time cannot be set on the temporary files of the copy.
class TIMELESSFILES : public SYSTEMFILES {
public:
    BOOL SetLastWriteTime(HANDLE, const FILETIME*) override
    {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
};

FILEREDIRECTOR* TimelessTemporaries(LPCSTR name)
{
    const char* part = strrchr(name, '\\');
    // Only names whose last part begins with IWS, the temporary files of a copy, get the failing
    // calls. Null leaves a file with the system's calls.
    return part && strncmp(part + 1, "IWS", 3) == 0 ? new TIMELESSFILES : nullptr;
}

TEST_F(IwsFileTest, ATimeThatCannotBeCopiedOnlyMakesTheResultFalse)
{
    IWSFILE source(m_folder.Write("source.txt", "new").c_str(), false, REPORT_SILENT);
    const std::string target = m_folder.Write("target.txt", "old");
    bool copied = true;
    {
        // In use only during the copy. source was built before it and keeps the system's calls.
        const FILEREDIRECTORSWAP timeless(TimelessTemporaries);
        copied = source.CopyToName(nullptr, target.c_str(), nullptr, true, COPY_ALL);
    }
    // False does not mean that nothing was copied: the target has the new content and only its
    // time is not the source's.
    EXPECT_FALSE(copied);
    EXPECT_EQ("new", TEMPFOLDER::Read(target));
    EXPECT_EQ(2u, m_folder.Names().size());
}

TEST_F(IwsFileTest, CopyOntoItselfIsRefused)
{
    const std::string path = m_folder.Write("self.txt", "keep me");
    IWSFILE source(path.c_str(), false);
    // The same file under another spelling of its name.
    const std::string other = m_folder.Path("SUB\\..\\SELF.TXT");
    // Refused even with overwrite set. The two names differ as text, so comparing them letter by
    // letter would not notice that they mean one file.
    EXPECT_FALSE(source.CopyToName(nullptr, other.c_str(), nullptr, true, COPY_ALL));
    EXPECT_EQ("keep me", TEMPFOLDER::Read(path));
    EXPECT_EQ(1u, m_folder.Names().size());
    ExpectOneBox("attempting to create");
}

TEST_F(IwsFileTest, FailedCopyLeavesTheOldTargetOrNoneAndNoTemporaryFile)
{
    IWSFILE source(m_folder.Write("source.bin", Pattern(3 * IWSFILE::BUFFER_SIZE)).c_str(), false);
    const std::string existing = m_folder.Write("target.bin", "old target");
    const std::string fresh = m_folder.Path("fresh.bin");
    IMPCALLS failing = GetImpCalls();
    failing.WriteFile = WriteWithinBudget;
    IMPCALLSWAP swap(failing);
    for (const std::string& target : {existing, fresh}) {
        m_boxes.Clear();
        // Enough for one buffer and a bit more of the three, so the copy breaks off after part of
        // the data has been written.
        g_writeBudget = IWSFILE::BUFFER_SIZE + 100;
        IWSFILE sink(target.c_str(), true);
        EXPECT_FALSE(source.CopyToFile(nullptr, sink, nullptr, true, COPY_ALL));
        ExpectOneBox("Insufficient disk space");
    }
    EXPECT_EQ("old target", TEMPFOLDER::Read(existing));
    EXPECT_EQ("<missing>", TEMPFOLDER::Read(fresh));
    // These are the source and the old target; neither the fresh target nor a temporary file
    // remains.
    EXPECT_EQ(2u, m_folder.Names().size());
}

TEST_F(IwsFileTest, CopyToAMissingFolderFailsWithoutTarget)
{
    IWSFILE source(m_folder.Write("source.txt", "abc").c_str(), false, REPORT_SILENT);
    const std::string target = m_folder.Path("no such folder\\target.txt");
    EXPECT_FALSE(source.CopyToName(nullptr, target.c_str(), nullptr, true, COPY_ALL));
    EXPECT_EQ("<missing>", TEMPFOLDER::Read(target));
    // The source was built with REPORT_SILENT, which also holds for errors on the target side of
    // its copy.
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// Serves every file from one real file, so a read shows whose calls were used.
class ONEFILEREDIRECTOR : public SYSTEMFILES {
public:
    explicit ONEFILEREDIRECTOR(std::string path) : m_path(std::move(path)) {}

    // Ignores the name it is given and opens m_path with the same access.
    HANDLE OpenHandle(LPCSTR, DWORD access, DWORD shareMode, DWORD creation) override
    {
        return SYSTEMFILES::OpenHandle(m_path.c_str(), access, shareMode, creation);
    }
    bool Exists(LPCSTR) override { return true; }

private:
    std::string m_path;
};

std::string g_redirectedPath;

FILEREDIRECTOR* RedirectVirtualNames(LPCSTR name)
{
    return strncmp(name, "virtual:", 8) == 0 ? new ONEFILEREDIRECTOR(g_redirectedPath) : nullptr;
}

TEST_F(IwsFileTest, RedirectorFromTheHookTakesOverTheCalls)
{
    g_redirectedPath = m_folder.Write("real.txt", "redirected");
    // The hook is asked when an IWSFILE is built, and the choice stays with the object. The
    // optional allows the swap to end before the calls are made: redirected still reads the real
    // file.
    std::optional<FILEREDIRECTORSWAP> virtualNames(RedirectVirtualNames);
    IWSFILE redirected("virtual:anything", false);
    // A full path does not begin with "virtual:", so this file gets the system's calls and is
    // found missing.
    IWSFILE plain(m_folder.Path("virtual.txt").c_str(), false, REPORT_SILENT);
    virtualNames.reset();

    EXPECT_TRUE(redirected.CheckExists(nullptr, REPORT_SHOW));
    char bytes[10];
    ASSERT_TRUE(redirected.Read(nullptr, bytes, 10, REPORT_SHOW));
    EXPECT_EQ("redirected", std::string(bytes, 10));
    EXPECT_FALSE(plain.CheckExists(nullptr, REPORT_DEFAULT));
}

TEST_F(IwsFileTest, BorrowedHandleIsReadFromItsPositionAndNotClosed)
{
    const std::string path = m_folder.Write("borrowed.txt", "0123456789");
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    SetFilePointer(handle, 4, nullptr, FILE_BEGIN);
    {
        // A handle given to the constructor is only borrowed: reading starts at its position 4,
        // and the caller still has to close it.
        IWSFILE file(path.c_str(), false, REPORT_SHOW, handle);
        char bytes[2];
        ASSERT_TRUE(file.Read(nullptr, bytes, 2, REPORT_SHOW));
        EXPECT_EQ("45", std::string(bytes, 2));
    }
    // This and CloseHandle succeed only on an open handle, so the destructor left it alone.
    EXPECT_NE(0xFFFFFFFF, GetFileSize(handle, nullptr));
    EXPECT_TRUE(CloseHandle(handle));
}

TEST_F(IwsFileTest, TimeAndSizeFromTheHandleOrTheDirectoryEntry)
{
    IWSFILE file(m_folder.Write("sized.txt", "12345").c_str(), true);
    FILETIME expected;
    ASSERT_TRUE(file.GetTime(nullptr, expected, REPORT_SHOW));
    // The first round asks with the file closed, the second with it open, and both must give the
    // same time and size.
    for (bool open : {false, true}) {
        if (open) {
            ASSERT_TRUE(file.Open(nullptr, true, REPORT_SHOW));
        }
        FILETIME time = {};
        DWORD size = 0;
        ASSERT_TRUE(file.GetTimeAndSize(nullptr, time, size, REPORT_SHOW)) << open;
        EXPECT_EQ(5u, size) << open;
        EXPECT_EQ(0, CompareFileTime(&expected, &time)) << open;
    }

    IWSFILE missing(m_folder.Path("missing.txt").c_str(), false);
    // Marks both outputs, which must stay as they are when the file is missing.
    FILETIME time = {1, 2};
    DWORD size = 77;
    EXPECT_FALSE(missing.GetTimeAndSize(nullptr, time, size, REPORT_SHOW));
    EXPECT_EQ(77u, size);
    EXPECT_EQ(1u, time.dwLowDateTime);
    ExpectOneBox("does not exist");
}

TEST_F(IwsFileTest, AttachedHandleIsOwnedAndReadFromItsPosition)
{
    const std::string path = m_folder.Write("attached.txt", "0123456789");
    const HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, handle);
    SetFilePointer(handle, 6, nullptr, FILE_BEGIN);
    {
        IWSFILE file(path.c_str(), false);
        char first;
        ASSERT_TRUE(file.Read(nullptr, &first, 1, REPORT_SHOW));
        // Takes over the handle, unlike the one passed to a constructor. The read before it has
        // left the file open with data buffered, and both must be dropped: the next bytes are 67,
        // from position 6 of the new handle, and not 12.
        ASSERT_TRUE(file.AttachHandle(handle));
        char bytes[2];
        ASSERT_TRUE(file.Read(nullptr, bytes, 2, REPORT_SHOW));
        EXPECT_EQ("67", std::string(bytes, 2));
    }
    SetLastError(0);
    EXPECT_FALSE(CloseHandle(handle)) << "the file closed the handle it took over";
}

// Records what the files pass on.
class NOTIFIEDREDIRECTOR : public SYSTEMFILES {
public:
    void Notify(DWORD value) override { g_notified.push_back(value); }
    // Static, because the redirectors are created inside the hook and a test has no pointer to
    // them.
    static std::vector<DWORD> g_notified;
};
std::vector<DWORD> NOTIFIEDREDIRECTOR::g_notified;

FILEREDIRECTOR* NotifiedNames(LPCSTR) { return new NOTIFIEDREDIRECTOR; }

TEST_F(IwsFileTest, ValuesReachTheRedirectorUntilItIsForgotten)
{
    // The list outlives a test, so values from an earlier run have to go first.
    NOTIFIEDREDIRECTOR::g_notified.clear();
    std::optional<FILEREDIRECTORSWAP> notified(NotifiedNames);
    IWSFILE file(m_folder.Write("notified.txt", "x").c_str(), false);
    notified.reset();
    file.PassToRedirector(7);
    file.ForgetRedirector();
    // Not recorded: after ForgetRedirector the value has no one to go to, and the file works on
    // with the system's calls.
    file.PassToRedirector(8);
    EXPECT_EQ(std::vector<DWORD>({7}), NOTIFIEDREDIRECTOR::g_notified);
    EXPECT_TRUE(file.CheckExists(nullptr, REPORT_SHOW)) << "the system's calls serve the file";
}

TEST_F(IwsFileTest, CopyByNameAndOwningFileArray)
{
    const std::string source = m_folder.Write("from.txt", "payload");
    const std::string target = m_folder.Path("to.txt");
    EXPECT_TRUE(CopyFileByName(nullptr, source.c_str(), target.c_str(), false, nullptr, REPORT_SHOW));
    EXPECT_EQ("payload", TEMPFOLDER::Read(target));
    // Fails without a box: the single box expected below comes from the missing source of the next
    // call.
    EXPECT_FALSE(CopyFileByName(nullptr, source.c_str(), target.c_str(), false, nullptr, REPORT_SHOW))
        << "an existing target needs overwrite";
    EXPECT_FALSE(CopyFileByName(nullptr, m_folder.Path("none.txt").c_str(), target.c_str(), true, nullptr,
                                REPORT_SHOW));
    ExpectOneBox("does not exist");

    // The array owns what is added to it, so the files are not deleted here.
    IWSFILES files;
    files.Add(new IWSFILE(source.c_str(), false));
    files.Add(new IWSFILE(target.c_str(), false));
    int count = 0;
    for (IWSFILEITER it(files); it.More(); it.Next())
        count += it.Current()->CheckExists(nullptr, REPORT_SHOW) ? 1 : 0;
    EXPECT_EQ(2, count);
}

} // namespace
