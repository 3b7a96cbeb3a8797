// What the properties sheet reads of a record's stored copy: extracted once,
// its CRC and version strings taken from it.
#include "checker/cxentry.h"
#include "checker/cxentryarr.h"
#include "foundation/crc32.h"
#include "tests/checker/checkfixture.h"
#include "tests/checker/verdll.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using fixtures::FILEDESC;

std::string Bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class ReadDetailsTest : public CheckTest {
protected:
    // Checks one package holding the entries and returns the first record of
    // the system entry name.
    CXDATA& Record(const char* name)
    {
        CXENTRY* entry = Doc().GetSystemEntries().Find(name);
        EXPECT_NE(nullptr, entry);
        TMPDATAARR records;
        entry->GetAllRecords(records);
        EXPECT_FALSE(records.empty());
        return *records.GetAt(0);
    }
};

TEST_F(ReadDetailsTest, ExtractsTheStoredCopyOnceForItsCrcAndVersion)
{
    const std::string dll = Bytes(TestDll("english"));
    ASSERT_FALSE(dll.empty());
    fixtures::PACKAGEBUILDER package;
    package.AddFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "stored.dll"), FILEDESC().Stored(dll));
    package.AddFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "bare.dll"), FILEDESC().Size(10));
    Load({Build("one", package)});
    Start();

    CXDATA& stored = Record("stored.dll");
    ASSERT_TRUE(stored.ReadDetails(nullptr, "stored.dll"));
    DWORD expected = 0;
    ASSERT_TRUE(FileCrc32(nullptr, TestDll("english").c_str(), expected));
    EXPECT_TRUE(stored.crcComputed);
    EXPECT_EQ(expected, stored.crc);
    EXPECT_EQ(VERSTRINGS::STATE_READ, stored.version.state);
    EXPECT_FALSE(stored.version.GetDescription().IsEmpty());
    // Nothing is missing any more: no second extraction.
    EXPECT_FALSE(stored.ReadDetails(nullptr, "stored.dll"));

    CXDATA& bare = Record("bare.dll");
    EXPECT_FALSE(bare.ReadDetails(nullptr, "bare.dll"));
    EXPECT_FALSE(bare.crcComputed);
}

}  // namespace
