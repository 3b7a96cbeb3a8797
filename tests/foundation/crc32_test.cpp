/*
 * Checks the CRC-32 functions against known values, in pieces against a whole buffer, and over
 * files against the same bytes in memory. The file cases use a temporary folder and include a file
 * held open elsewhere and a missing one.
 */
#include "foundation/crc32.h"

#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

TEST(Crc32, KnownValues)
{
    struct CASE {
        const char* text;
        DWORD crc;
    } const cases[] = {
        {"", 0},
        {"abc", 0x352441C2},
        {"123456789", 0xCBF43926},
    };
    for (const CASE& c : cases)
        EXPECT_EQ(c.crc, Crc32Buffer(c.text, DWORD(strlen(c.text)))) << c.text;
}

TEST(Crc32, UpdatesInPiecesGiveTheWholeBuffersValue)
{
    const std::string bytes = Pattern(1000);
    // The inner call covers the first 300 bytes, and its unfinished result is the start value for
    // the other 700. Crc32Final comes once, after the last piece.
    const DWORD running = Crc32Update(bytes.data() + 300, 700, Crc32Update(bytes.data(), 300, 0xFFFFFFFF));
    EXPECT_EQ(Crc32Buffer(bytes.data(), 1000), Crc32Final(running));
}

TEST(Crc32, FileValueEqualsBufferValue)
{
    TEMPFOLDER folder;
    for (size_t size : {size_t(0), size_t(1), size_t(4096), size_t(20001)}) {
        const std::string bytes = Pattern(size);
        // Differs from the expected values, so a call that wrote nothing would fail, also for the
        // empty file, whose CRC is 0.
        DWORD crc = 0xDEADBEEF;
        EXPECT_TRUE(FileCrc32(nullptr, folder.Write("data.bin", bytes).c_str(), crc)) << size;
        EXPECT_EQ(Crc32Buffer(bytes.data(), DWORD(size)), crc) << size;
    }
}

// Another program reading the file (a virus scanner, an editor) does not keep
// us from reading it too.
TEST(Crc32, FileHeldOpenForReadingByAnotherHandleIsRead)
{
    TEMPFOLDER folder;
    const std::string bytes = Pattern(5000);
    const std::string path = folder.Write("held.bin", bytes);
    // Shares reading only, so FileCrc32 can open the file as long as it asks for no write access.
    HANDLE held = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    DWORD crc = 0;
    EXPECT_TRUE(FileCrc32(nullptr, path.c_str(), crc));
    CloseHandle(held);
    EXPECT_EQ(Crc32Buffer(bytes.data(), DWORD(bytes.size())), crc);
}

TEST(Crc32, MissingFileGivesFalseLeavesTheValueAndShowsNothingWithoutOwner)
{
    TEMPFOLDER folder;
    MSGRECORDER boxes;
    DWORD crc = 0xDEADBEEF;
    EXPECT_FALSE(FileCrc32(nullptr, folder.Path("missing.bin").c_str(), crc));
    EXPECT_EQ(0xDEADBEEFu, crc);
    EXPECT_EQ(0u, boxes.Count());
}

} // namespace
