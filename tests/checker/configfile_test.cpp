/*
 * Checks how a file list is saved to disk and read back, down to the exact bytes. Header and
 * Record build those bytes by hand, so WriteConfigFile is compared with a layout it did not
 * produce itself, and ReadConfigFile can be fed both good and damaged input. Files live in a
 * TEMPFOLDER, and a MSGRECORDER collects the message boxes so that their number and text can be
 * compared. Failures are checked for what they leave behind as well: an emptied list after a
 * refused read, the old file after a refused save.
 */
#include "checker/configfile.h"
#include "checker/cxdoc.h"
#include "foundation/strarray.h"
#include "tests/support/msgrecorder.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char READ_ERROR[] = "Error occurred reading the file \"%s\".\nNo files will be loaded.";
const char WRITE_ERROR[] = "Error occurred writing the file \"%s\".\nNo files will be saved.";

// Fills the path into a message template, to give the exact text a recorded box should have.
std::string Formatted(LPCSTR format, const std::string& path)
{
    STR text;
    text.Format(format, path.c_str());
    return static_cast<LPCSTR>(text);
}

// Stores the value low byte first, so 0x00010002 becomes 02 00 01 00. The string does not grow:
// offset + 4 must lie within it.
void PutDword(std::string& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>(value >> (8 * i));
}

// Overwrites as many bytes as the text has, so the length stays the same as long as the text fits.
// The zeros already behind it serve as its terminator.
void PutText(std::string& bytes, size_t offset, const std::string& text)
{
    bytes.replace(offset, text.size(), text);
}

// A header as the layout gives it; the test program's version is 1.2.3.4.
std::string Header(uint32_t count, const std::string& tag = "CXC_HDR")
{
    std::string bytes(128, '\0');
    PutDword(bytes, 0, 128);
    // The version takes two values with two parts in each: 0x00010002 is 1.2 and 0x00030004 below
    // is 3.4.
    PutDword(bytes, 4, 0x00010002);
    PutDword(bytes, 8, 0x00030004);
    PutText(bytes, 12, tag);
    PutDword(bytes, 28, count);
    return bytes;
}

std::string Record(const std::string& path, char toCheck, const std::string& tag = "CXC_FILE")
{
    std::string bytes(512, '\0');
    PutDword(bytes, 0, 512);
    PutText(bytes, 4, tag);
    // The path field runs from byte 20 to 279, 260 bytes with the terminator, and the flag follows
    // directly at 280.
    PutText(bytes, 20, path);
    // The stored flag is the reverse of IsPreviouslyChecked: 0 marks a previously checked file, 1
    // a file still to check.
    bytes[280] = toCheck;
    return bytes;
}

// A plain copy of what the tests compare for each file; the equality operator lets whole vectors
// of them be compared.
struct LOADED {
    std::string path;
    bool previouslyChecked;
    bool operator==(const LOADED& other) const
    {
        return path == other.path && previouslyChecked == other.previouslyChecked;
    }
};

std::vector<LOADED> Loaded(const CXFILES& files)
{
    std::vector<LOADED> loaded;
    for (CXFILEITER it(files); it.More(); it.Next())
        loaded.push_back({static_cast<LPCSTR>(it.Current()->GetPath()), it.Current()->IsPreviouslyChecked()});
    return loaded;
}

class ConfigFileTest : public testing::Test {
protected:
    // The document is shared by the whole test program, so what an earlier test left in it is
    // cleared first.
    void SetUp() override { GetCxDoc().ClearAll(); }

    TEMPFOLDER m_folder;
};

TEST_F(ConfigFileTest, WritesTheGoldenBytes)
{
    // The list order, by display name, decides the record order.
    CXFILES files;
    files.AddPath("D:\\Packages\\Zeta.pkg");
    files.AddPath("C:\\Setup\\alpha.pkg")->SetPreviouslyChecked(true);
    const std::string path = m_folder.Path("golden.cxc");
    MSGRECORDER boxes;

    ASSERT_TRUE(WriteConfigFile(nullptr, path.c_str(), files));

    EXPECT_EQ(Header(2) + Record("C:\\Setup\\alpha.pkg", 0) + Record("D:\\Packages\\Zeta.pkg", 1),
              TEMPFOLDER::Read(path));

    // The same path is written again on purpose: the file was 128 + 2 * 512 = 1152 bytes long, and
    // any bytes left over from it would show.
    ASSERT_TRUE(WriteConfigFile(nullptr, path.c_str(), CXFILES()));
    EXPECT_EQ(Header(0), TEMPFOLDER::Read(path)) << "an empty list is the header alone";
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ConfigFileTest, RoundTripKeepsPathsAndLists)
{
    CXFILES files;
    files.AddPath("C:\\a\\one.pkg");
    // Two files share the name one.pkg in different folders. Both must survive, each with its own
    // flag.
    files.AddPath("C:\\b\\one.pkg")->SetPreviouslyChecked(true);
    files.AddPath("E:\\three.iwz");
    const std::string path = m_folder.Path("round.cxc");
    ASSERT_TRUE(WriteConfigFile(nullptr, path.c_str(), files));

    CXFILES loaded;
    // An entry already in the list shows that reading replaces the contents and does not add to
    // them.
    loaded.AddPath("C:\\left\\over.pkg");
    MSGRECORDER boxes;
    ASSERT_TRUE(ReadConfigFile(nullptr, path.c_str(), loaded));
    EXPECT_EQ(Loaded(files), Loaded(loaded));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(ConfigFileTest, AcceptedFiles)
{
    // The expected lists are in display-name order, not record order: two, zero, one come back as
    // one, two, zero. For the path listed twice, letter case is ignored and the first record's
    // flag stands. The longest path is 3 + 256 = 259 characters, which with its terminator fills
    // the 260-byte field.
    const struct {
        const char* name;
        std::string bytes;
        std::vector<LOADED> loaded;
    } cases[] = {
        {"empty list", Header(0), {}},
        {"only 0 marks a previously checked file",
         Header(3) + Record("C:\\two.pkg", 2) + Record("C:\\zero.pkg", 0) + Record("C:\\one.pkg", 1),
         {{"C:\\one.pkg", false}, {"C:\\two.pkg", false}, {"C:\\zero.pkg", true}}},
        {"a path listed twice loads once", Header(2) + Record("C:\\same.pkg", 1) + Record("c:\\SAME.pkg", 0),
         {{"C:\\same.pkg", false}}},
        {"records past the count are not read", Header(1) + Record("C:\\a.pkg", 1) + Record("C:\\b.pkg", 1),
         {{"C:\\a.pkg", false}}},
        {"a path of 259 characters", Header(1) + Record("C:\\" + std::string(256, 'p'), 1),
         {{"C:\\" + std::string(256, 'p'), false}}},
    };
    for (const auto& c : cases) {
        const std::string path = m_folder.Write("accepted.cxc", c.bytes);
        CXFILES files;
        MSGRECORDER boxes;
        EXPECT_TRUE(ReadConfigFile(nullptr, path.c_str(), files)) << c.name;
        EXPECT_EQ(c.loaded, Loaded(files)) << c.name;
        EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
    }
}

TEST_F(ConfigFileTest, CorruptFilesAreRefusedWhole)
{
    std::string noTerminator = Record("", 1);
    // Fills the whole path field, bytes 20 to 279, so no zero is left to end the path. The flag at
    // 280 keeps its value.
    noTerminator.replace(20, 260, std::string(260, 'x'));
    // Each case breaks one rule. CXC_HDRX shows that a tag is compared to its end and not just as
    // a prefix. The huge count times 512 does not fit in 32 bits, so a size check done in 32 bits
    // would go wrong. In the last three cases good records come before the bad one.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"short header", Header(0).substr(0, 127)},
        {"empty file", ""},
        {"wrong header tag", Header(0, "CXC_HDX")},
        {"header tag with more after it", Header(0, "CXC_HDRX")},
        {"count past the file size", Header(0x7FFFFFFF) + Record("C:\\a.pkg", 1)},
        {"fewer records than counted", Header(3) + Record("C:\\a.pkg", 1) + Record("C:\\b.pkg", 1) +
                                           Record("C:\\c.pkg", 1).substr(0, 511)},
        {"wrong record tag", Header(2) + Record("C:\\a.pkg", 1) + Record("C:\\b.pkg", 1, "CXC_FILX")},
        {"path without terminator", Header(2) + Record("C:\\a.pkg", 1) + noTerminator},
    };
    for (const auto& c : cases) {
        const std::string path = m_folder.Write("corrupt.cxc", c.bytes);
        CXFILES files;
        // This entry has to disappear too: a refused file leaves the list empty, holding neither
        // the old entries nor the good records read before the fault.
        files.AddPath("C:\\before.pkg");
        MSGRECORDER boxes;
        EXPECT_FALSE(ReadConfigFile(nullptr, path.c_str(), files)) << c.name;
        EXPECT_TRUE(files.empty()) << c.name;
        EXPECT_EQ(std::vector<std::string>{Formatted(READ_ERROR, path)}, boxes.Boxes()) << c.name;
    }

    // A file that cannot be opened gives the same single message as a damaged one.
    const std::string missing = m_folder.Path("missing.cxc");
    CXFILES files;
    MSGRECORDER boxes;
    EXPECT_FALSE(ReadConfigFile(nullptr, missing.c_str(), files));
    EXPECT_EQ(std::vector<std::string>{Formatted(READ_ERROR, missing)}, boxes.Boxes());
}

TEST_F(ConfigFileTest, FailedSaveLeavesTheOldFile)
{
    const std::string path = m_folder.Write("kept.cxc", "old contents");
    CXFILES files;
    files.AddPath("C:\\fine.pkg");
    // 3 + 257 = 260 characters, one more than the path field can hold with its terminator, so the
    // save has to fail.
    files.AddPath(("C:\\" + std::string(257, 'x')).c_str());
    MSGRECORDER boxes;

    EXPECT_FALSE(WriteConfigFile(nullptr, path.c_str(), files));
    EXPECT_EQ("old contents", TEMPFOLDER::Read(path));
    EXPECT_EQ(std::vector<std::string>{Formatted(WRITE_ERROR, path)}, boxes.Boxes());
    // Names lists the whole folder, so a temporary file left by the failed save would show up
    // here.
    EXPECT_EQ(std::vector<std::string>{"kept.cxc"}, m_folder.Names()) << "no partial file left behind";
}

// A save that fails shows one box, and it says why.
TEST_F(ConfigFileTest, AFailedWriteShowsOneBoxNamingTheCause)
{
    const std::string readOnly = m_folder.Write("read-only.cxc", "old contents");
    ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
    // The messages differ from WRITE_ERROR: when the cause is known, its own text is the only box
    // shown. Read gives <missing> for a file that does not exist.
    const struct {
        std::string path;
        const char* message;
        const char* left;   // the file afterwards
    } cases[] = {
        {m_folder.Path("no such folder\\list.cxc"), "An error occurred attempting to create the file \"%s.\"",
         "<missing>"},
        {readOnly, "Cannot write to file \"%s.\"\n\nThe file is read-only.", "old contents"},
    };
    CXFILES files;
    files.AddPath("C:\\fine.pkg");
    for (const auto& c : cases) {
        // A new recorder for each case, so the boxes compared come from that one save.
        MSGRECORDER boxes;
        EXPECT_FALSE(WriteConfigFile(nullptr, c.path.c_str(), files));
        EXPECT_EQ(std::vector<std::string>{Formatted(c.message, c.path)}, boxes.Boxes());
        EXPECT_EQ(c.left, TEMPFOLDER::Read(c.path));
    }
    EXPECT_EQ(std::vector<std::string>{"read-only.cxc"}, m_folder.Names()) << "no partial file left behind";
}

}  // namespace
