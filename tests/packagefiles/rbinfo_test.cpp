/*
 * Checks the stored form of RBINFO in its two time layouts, its behaviour on truncated input, and
 * the counted string cache AGGSTRCACHE. The record tests write one sample to a memory stream,
 * compare bytes or fields, and read it back. The cache tests follow texts through Intern, Release
 * and Compact, where a count of 0 only marks an entry for removal and Compact removes it.
 */
#include "foundation/ftime.h"
#include "foundation/gmem.h"
#include "packagefiles/rbinfo.h"
#include "packagefiles/strcache.h"
#include "recbytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Copies from offset 0 whatever the current stream position is, so it can be used straight after a
// write.
std::vector<BYTE> Bytes(const GMEM& stream)
{
    return std::vector<BYTE>(stream.DataAt(0), stream.DataAt(0) + stream.GetSize());
}

RBINFO Sample()
{
    // The third field is the day of the week, so this is 3 February 2001, 04:05:07. The odd second
    // matters to the DOS test, which must lose it.
    SYSTEMTIME st = {2001, 2, 0, 3, 4, 5, 7, 0};
    RBINFO info;
    info.time = FTIME(st).Get();
    info.size = 1234;
    info.attributes = FILE_ATTRIBUTE_READONLY;
    info.path = "C:\\a.txt";
    info.mode = RBMODE_CREATED;
    return info;
}

} // namespace

TEST(RbInfo, FileTimeLayoutBytesAndRoundTrip)
{
    const RBINFO info = Sample();
    GMEM stream;
    ASSERT_TRUE(info.Write(stream, RBTIME_FILETIME));
    // The low half of the time comes before the high half, and the mode takes a single byte
    // although it is compared as a DWORD after reading.
    const std::vector<BYTE> expected = RECBYTES()
                                           .Word(0)
                                           .Dword(info.time.dwLowDateTime)
                                           .Dword(info.time.dwHighDateTime)
                                           .Dword(1234)
                                           .Text("C:\\a.txt")
                                           .Dword(FILE_ATTRIBUTE_READONLY)
                                           .Byte(2)
                                           .bytes;
    EXPECT_EQ(Bytes(stream), expected);

    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    RBINFO read;
    ASSERT_TRUE(read.Read(stream, RBTIME_FILETIME));
    EXPECT_EQ(CompareFileTime(&read.time, &info.time), 0);
    EXPECT_EQ(read.size, 1234u);
    EXPECT_STREQ(read.path, "C:\\a.txt");
    EXPECT_EQ(read.attributes, DWORD(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(read.mode, DWORD(RBMODE_CREATED));
}

TEST(RbInfo, DosLayoutKeepsTheTimeToTwoSeconds)
{
    const RBINFO info = Sample();
    GMEM stream;
    ASSERT_TRUE(info.Write(stream, RBTIME_DOS));
    // 2001-02-03 04:05:07: date (21 << 9) | (2 << 5) | 3, time (4 << 11) | (5 << 5) | 3.
    EXPECT_EQ(stream.DataAt(2)[0] | stream.DataAt(2)[1] << 8, (21 << 9) | (2 << 5) | 3);
    // The leading word fills bytes 0 and 1, so the date is at 2 and the time at 4, low byte first.
    // The time is 8192 + 160 + 3 = 8355.
    EXPECT_EQ(stream.DataAt(4)[0] | stream.DataAt(4)[1] << 8, (4 << 11) | (5 << 5) | 3);
    stream.SeekTo(nullptr, 0, REPORT_SILENT);
    RBINFO read;
    ASSERT_TRUE(read.Read(stream, RBTIME_DOS));
    SYSTEMTIME st;
    FileTimeToSystemTime(&read.time, &st);
    // DOS time counts seconds in pairs: 7 / 2 is stored as 3 and comes back as 6.
    EXPECT_EQ(st.wSecond, 6);
    EXPECT_EQ(st.wMinute, 5);
}

TEST(RbInfo, ShortStreamFailsAndLeavesTheRecord)
{
    GMEM stream;
    Sample().Write(stream, RBTIME_FILETIME);
    // Tries each length short of the full record. The longest cut lacks only the final mode byte,
    // so Read must not hand over the path before everything has arrived.
    for (DWORD cut = 0; cut < stream.GetSize(); ++cut) {
        GMEM input(stream.DataAt(0), cut);
        RBINFO read;
        EXPECT_FALSE(read.Read(input, RBTIME_FILETIME)) << cut;
        EXPECT_EQ(read.mode, DWORD(RBMODE_NOTHING_KEPT)) << cut;
        EXPECT_TRUE(read.path.IsEmpty()) << cut;
    }
}

TEST(RbInfo, ModeOfNoneIsNothingKept)
{
    EXPECT_EQ(GetRollbackMode(nullptr), DWORD(RBMODE_NOTHING_KEPT));
    RBINFO info;
    info.mode = RBMODE_KEEP_DATA;
    EXPECT_EQ(GetRollbackMode(&info), DWORD(RBMODE_KEEP_DATA));
}

TEST(StrCache, InternSharesOneCountedCopy)
{
    AGGSTRCACHE cache;
    // A local array has its own address, so the later check can tell a copy from the caller's
    // pointer.
    char text[] = "Software";
    LPCSTR first = cache.Intern(text);
    LPCSTR second = cache.Intern("Software");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, text);
    EXPECT_EQ(AGGSTRCACHE::GetRefCount(first), 2);
    EXPECT_EQ(cache.Intern(nullptr), nullptr);
    EXPECT_EQ(cache.Intern(""), nullptr);

    cache.Release(first);
    cache.Release(first);
    // Two releases match the two Intern calls and bring the count to 0, yet the entry can be found
    // until Compact runs.
    EXPECT_EQ(cache.FindIndex("Software"), 0);
    cache.Compact();
    EXPECT_EQ(cache.FindIndex("Software"), -1);
    EXPECT_EQ(cache.GetCount(), 0);
}

TEST(StrCache, OrderIsByteOrderAndCompactKeepsHeldTexts)
{
    AGGSTRCACHE cache;
    LPCSTR lower = cache.Intern("b");
    LPCSTR upper = cache.Intern("B");
    LPCSTR a = cache.Intern("a");
    LPCSTR c = cache.Intern("c");
    EXPECT_NE(lower, upper);
    // "B" is 0x42 and "a" is 0x61, so capitals sort ahead of small letters.
    EXPECT_EQ(cache.FindIndex("B"), 0);
    EXPECT_EQ(cache.FindIndex("a"), 1);
    EXPECT_EQ(cache.FindIndex("b"), 2);
    EXPECT_EQ(cache.FindIndex("c"), 3);

    cache.Release(a);
    cache.Release(lower);
    // The count of c goes from 1 to 2 and back to 1, so Compact must keep it.
    cache.AddRef(c);
    cache.Release(c);
    cache.Compact();
    EXPECT_EQ(cache.GetCount(), 2);
    EXPECT_STREQ(upper, "B");
    EXPECT_STREQ(c, "c");
    // Removing "a" and "b" shifts "c" from index 3 to 1. Indexes change on Compact, while pointers
    // to held texts stay valid.
    EXPECT_EQ(cache.FindIndex("c"), 1);
}

// A text taken back after its count fell to 0 survives Compact; a freed one
// comes back as a new entry.
TEST(StrCache, TextTakenBackBeforeCompactStays)
{
    AGGSTRCACHE cache;
    LPCSTR kept = cache.Intern("Kept");
    LPCSTR dropped = cache.Intern("Dropped");
    cache.Release(kept);
    // The count rises from 0 to 1 on the same entry, so the old pointer is returned.
    EXPECT_EQ(cache.Intern("Kept"), kept);
    cache.Release(dropped);
    cache.Compact();
    EXPECT_EQ(cache.GetCount(), 1);
    EXPECT_EQ(AGGSTRCACHE::GetRefCount(kept), 1);
    EXPECT_EQ(cache.FindIndex("Dropped"), -1);
    // The result is not compared with dropped, since that text was freed and its address may be
    // reused.
    LPCSTR again = cache.Intern("Dropped");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(AGGSTRCACHE::GetRefCount(again), 1);
    EXPECT_EQ(cache.FindIndex("Dropped"), 0);
    // "Dropped" sorts ahead of "Kept" and pushes it from index 0 to 1.
    EXPECT_EQ(cache.FindIndex("Kept"), 1);
}
