// Old-format family files written by the test-only builder from the byte
// layout: our reader must find what the builder put there, keep the info
// record byte for byte when it saves the file unchanged, give the open
// statuses of damaged files, and convert old files to the current format.
#include "packagebuilder.h"

#include "foundation/gmem.h"
#include "packagefiles/blockchain.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/newiwfile.h"
#include "packagefiles/oldiwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/wkstnrq.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const std::string STORED_TEXT = "[App]\r\nPath=C:\\App\r\n";
// An attached block: its caller's leading fields (dword n, n bytes, counted
// field), then the picture.
const fixtures::BYTEVEC ATTACHED = {2, 0, 0, 0, 'x', 'y', 1, 0, 'z', 'B', 'M'};

class OldFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Set before the tests run because BuildOld, Bytes and Open without a path use this one
        // name.
        m_path = m_folder.Path("old.qzr");
        m_package.AddFile(fixtures::InRoot(fixtures::ROOT_WINDOWS, "app.ini"),
                          fixtures::FILEDESC().Stored(STORED_TEXT));
        m_package.AddFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "shared.dll"),
                          fixtures::FILEDESC().Size(1200).Version(0x10002, 0x30004));
        m_package.AddDeletedFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "old.dll"));
        m_package.AddRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Maker", "Path", REG_SZ,
                                   fixtures::TextData("C:\\App"));
        m_package.SetDeflate(true);
        m_info.spareData = {7, 8, 9};
        // Slot 1 is filled and slot 0 left empty, so the reader has to keep the index as well as
        // the bytes.
        m_info.attachedBlocks[1] = ATTACHED;
        m_info.rebootMessage = "Restart now?";
        // The two variables differ in the fields they set, so values swapped between entries or
        // dropped on the way show up in the checks.
        m_info.variables.resize(2);
        m_info.variables[0].name = "APPDIR";
        m_info.variables[0].searchFlags = 2;
        m_info.variables[1].name = "DATADIR";
        m_info.variables[1].secondText = "kept";
        m_info.variables[1].remembered = 0;
        m_package.SetOldInfo(m_info);
    }

    // Opens m_path unless another path is given, and hands the caller ownership of the result. A
    // failed open comes back as an empty pointer, with its code in m_result.
    std::unique_ptr<IWFILE> Open(int mode, LPCSTR path = nullptr)
    {
        // Reset first, so that a code left by an earlier open in the same test cannot pass for
        // this one's.
        m_result = -1;
        // REPORT_SHOW makes failures put up their message, which m_boxes then counts.
        return std::unique_ptr<IWFILE>(OpenIWFile(nullptr, path ? path : m_path.c_str(), mode, REPORT_SHOW, m_result,
                                                  nullptr, false, IWKIND_PACKAGE));
    }

    // What the builder was given, as our reader sees it.
    static void ExpectBuiltContent(IWFILE& file)
    {
        // The ASSERT lines return from this helper alone, so a calling test goes on after a fatal
        // failure here. The same checks run on a freshly built file, a saved one and a converted
        // one, so they may use nothing that holds for just one format.
        CMPREC* top = file.GetRecordTree();
        const CMPREC* stored = top->FindByPath("Windows\\app.ini", true, false);
        ASSERT_TRUE(stored);
        GMEM data;
        ASSERT_TRUE(file.ReadRecordData(nullptr, *stored, data, nullptr));
        EXPECT_EQ(STORED_TEXT, std::string(reinterpret_cast<const char*>(data.DataAt(0)), data.GetSize()));
        const CMPREC* shared = top->FindByPath("System\\shared.dll", true, false);
        ASSERT_TRUE(shared);
        EXPECT_EQ(1200u, shared->size);
        EXPECT_TRUE(shared->version.Equals(VERSION(0x10002, 0x30004)));
        // The two flags are the other way round from the lookups of live files above, since this
        // record must be found as a deleted one.
        const CMPREC* deleted = top->FindByPath("System\\old.dll", false, true);
        ASSERT_TRUE(deleted);
        EXPECT_TRUE(deleted->IsDeleted());
        REGHIERKEY* tree = file.GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, false);
        ASSERT_TRUE(tree);
        REGHIERKEY* key = tree->FindKeyByPath("Software\\Maker", false);
        ASSERT_TRUE(key);
        const REGHIERVAL* value = key->FindValueByName("Path", nullptr);
        ASSERT_TRUE(value);
        // The length 7 counts the six characters of C:\App and the terminating zero, which is part
        // of the registry data.
        EXPECT_EQ(std::string("C:\\App", 7),
                  std::string(reinterpret_cast<const char*>(value->GetData()), value->GetDataLength()));
        EXPECT_EQ(768, file.GetFormatVersion());
        ASSERT_EQ(1u, file.GetVerInfos()->size());
        EXPECT_STREQ("Collidex fixtures", file.GetVerInfos()->GetAt(0)->texts[0]);
        GMEM* attached = file.GetAttachedBlock(1);
        ASSERT_TRUE(attached);
        // The block must be handed over positioned at its picture. ATTACHED has 4 + 2 + 2 + 1 = 9
        // leading bytes and 2 picture bytes, so the size is 11 and the position 9.
        EXPECT_EQ(attached->GetSize() - 2, attached->GetPosition());
        EXPECT_EQ(nullptr, file.GetAttachedBlock(0));
        const WKSTNRQ& requirements = *file.GetRequirements();
        EXPECT_STREQ("Restart now?", requirements.GetRebootMessage());
        ASSERT_EQ(2u, requirements.variables.size());
        EXPECT_STREQ("APPDIR", requirements.variables.GetAt(0)->name);
        EXPECT_EQ(2u, requirements.variables.GetAt(0)->searchFlags);
        EXPECT_STREQ("kept", requirements.variables.GetAt(1)->secondText);
        EXPECT_EQ(0, requirements.variables.GetAt(1)->remembered);
    }

    std::string Bytes() const { return TEMPFOLDER::Read(m_path); }

    TEMPFOLDER m_folder;
    std::string m_path;
    fixtures::PACKAGEBUILDER m_package;
    fixtures::OLDINFO m_info;
    int m_result = -1;
    MSGRECORDER m_boxes;
};

TEST_F(OldFileTest, ReadsEverythingAsBuilt)
{
    // Left at its defaults and not passed to the builder: the modes read back must equal those a
    // plain INFOVALUES starts with.
    fixtures::INFOVALUES values;
    ASSERT_TRUE(m_package.BuildOld(m_path));
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    OLDIWFILE* old = dynamic_cast<OLDIWFILE*>(file.get());
    ASSERT_TRUE(old);
    ExpectBuiltContent(*file);
    EXPECT_EQ(values.installMode, file->GetDefaults().installMode);
    EXPECT_EQ(values.removeMode, file->GetDefaults().fileRemoveMode);
    EXPECT_FALSE(file->IsRollbackFile());
    EXPECT_EQ(std::string("\x07\x08\x09"),
              std::string(reinterpret_cast<const char*>(old->GetSpareData().DataAt(0)), old->GetSpareData().GetSize()));
    EXPECT_EQ(0u, m_boxes.Count());
}

// Without version records a file tells its format's age: V above 0x3FFF
// marks the second product.
TEST_F(OldFileTest, GetsAVersionRecordOfItsFormatWhenItHasNone)
{
    struct CASE {
        WORD value;
        WORD format;
        WORD productCode;
    };
    // The values lie on both sides of the limit: 4980 is below 0x3FFF and gives product code 0,
    // while 0x4000 is the first value above it and gives 1. The file of one round is closed at the
    // end of the loop body, before the next round builds over the same path.
    for (const CASE& c : {CASE{4980, 20, 0}, CASE{0x4000, 95, 1}}) {
        m_info.versionRecords = false;
        m_package.SetOldInfo(m_info);
        m_package.SetOldValue(c.value);
        ASSERT_TRUE(m_package.BuildOld(m_path));
        std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
        ASSERT_TRUE(file);
        ASSERT_EQ(1u, file->GetVerInfos()->size());
        EXPECT_EQ(c.format, file->GetVerInfos()->GetAt(0)->format);
        EXPECT_EQ(c.productCode, file->GetVerInfos()->GetAt(0)->productCode);
    }
}

// The trailer record of a file as it lies on disk, expanded.
std::string TrailerRecord(const std::string& bytes)
{
    GMEM file(bytes.data(), DWORD(bytes.size()));
    DWORD trailer = 0, stored = 0;
    GMEM record;
    DWORD written = 0;
    // The order matters, as the later steps use what the earlier ones read: the dword at 6 is the
    // trailer's offset, the one at 10 the stored length. The 12 bytes skipped at the trailer hold
    // its signature and the repeated value, and the compressed blocks follow. Any failure gives an
    // empty string.
    if (!file.SeekTo(nullptr, 6, REPORT_SILENT) || !file.ReadDword(trailer) || !file.ReadDword(stored)
        || !file.SeekTo(nullptr, trailer + 12, REPORT_SILENT)
        || !DecompressBlocks(nullptr, file, record, nullptr, NO_BLOCK_LIMIT, written, stored))
        return "";
    return std::string(reinterpret_cast<const char*>(record.DataAt(0)), record.GetSize());
}

TEST_F(OldFileTest, SavedUnchangedItKeepsItsInfoRecordByteForByte)
{
    fixtures::OLDLAYOUT layout;
    ASSERT_TRUE(m_package.BuildOld(m_path, &layout));
    // The layout's offset and length count within the expanded trailer record, not within the
    // file, so the slice is taken from trailerRecord.
    const std::string info(layout.trailerRecord.begin() + layout.infoRecord.offset,
                           layout.trailerRecord.begin() + layout.infoRecord.offset + layout.infoRecord.length);
    {
        // The inner scope destroys the writing object before the file is read back from disk.
        std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    const std::string bytes = Bytes();
    EXPECT_EQ("ZORKEL", bytes.substr(0, 6));
    // The word at 14, low byte first: 0x74 0x13 is 0x1374, or 4980.
    EXPECT_EQ(std::string("\x74\x13", 2), bytes.substr(14, 2));
    const std::string record = TrailerRecord(bytes);
    // Must come before the subtraction below, which is unsigned and would wrap if the record were
    // shorter. It also catches the empty string TrailerRecord returns on failure.
    ASSERT_GE(record.size(), info.size());
    // The info record is the last part of the trailer record, so it is compared from the end,
    // whatever the length of what precedes it.
    EXPECT_EQ(info, record.substr(record.size() - info.size()));

    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    ExpectBuiltContent(*file);
}

TEST_F(OldFileTest, SavedWithAnAddedRecordItHoldsBoth)
{
    ASSERT_TRUE(m_package.BuildOld(m_path));
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
        ASSERT_TRUE(file);
        CMPREC* folder = file->GetRecordTree()->EnsureFolderPath("Windows", false);
        // The data is stored through the pointer AddChild returns, so it goes to the record that
        // is in the tree.
        CMPREC* record = folder->AddChild(new CMPREC("added.txt", nullptr, -1, 0, CMPREC_FILE, 0), false);
        GMEM data;
        const std::string added(10000, 'a');
        ASSERT_TRUE(data.Write(added.data(), DWORD(added.size())));
        ASSERT_TRUE(file->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    ExpectBuiltContent(*file);
    const CMPREC* added = file->GetRecordTree()->FindByPath("Windows\\added.txt", true, false);
    ASSERT_TRUE(added);
    GMEM data;
    ASSERT_TRUE(file->ReadRecordData(nullptr, *added, data, nullptr));
    EXPECT_EQ(10000u, data.GetSize());
}

TEST_F(OldFileTest, ConvertsToTheCurrentFormat)
{
    ASSERT_TRUE(m_package.BuildOld(m_path));
    const std::string converted = m_folder.Path("converted.exe");
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
        ASSERT_TRUE(file);
        // SaveAs returns a second file object for the new path. Both objects are gone at the end
        // of this scope, so the checks below rest on what a fresh open reads from disk.
        std::unique_ptr<IWFILE> copy(file->SaveAs(nullptr, converted.c_str(), nullptr, IWKIND_PACKAGE));
        ASSERT_TRUE(copy);
        EXPECT_TRUE(dynamic_cast<NEWIWFILE*>(copy.get()));
    }
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ, converted.c_str());
    ASSERT_TRUE(file);
    // OpenIWFile picks the class from the file's content, as Open passes the same arguments for
    // both formats apart from path and mode.
    EXPECT_TRUE(dynamic_cast<NEWIWFILE*>(file.get()));
    ExpectBuiltContent(*file);
    EXPECT_EQ(0u, m_boxes.Count());
}

// Each damage gives its open status: the result code and the one message
// shown (a file shows only its first).
TEST_F(OldFileTest, DamagedFilesGiveTheirOpenStatus)
{
    fixtures::OLDLAYOUT layout;
    // Built in memory, which also fills layout with the trailer's offset. The damaged copies are
    // made from this one image, so each differs from a good file in a single place.
    const fixtures::BYTEVEC image = m_package.OldImage(&layout);
    const std::string built(image.begin(), image.end());
    struct CASE {
        const char* what;
        std::string bytes;
        int result;
        const char* message;
    };
    std::string badHead = built;
    badHead[1] = 'X';
    std::string badTrailerTag = built;
    badTrailerTag[layout.trailer + 2] = 'X';
    std::string badRepeat = built;
    // Flipping a bit makes the value differ whatever it was, which writing a fixed byte would not
    // ensure.
    badRepeat[layout.trailer + 6] ^= 1;
    std::string badTrailerOffset = built;
    // Byte 9 is the highest of the offset dword at 6 to 9, so the offset becomes at least
    // 0x7F000000, far past the end of this small file.
    badTrailerOffset[9] = '\x7F';
    fixtures::PACKAGEBUILDER newerPackage;
    // One above the 768 that the reader accepts, so this is the lowest version to be refused.
    newerPackage.SetFormatVersion(769);
    const fixtures::BYTEVEC newerImage = newerPackage.OldImage();
    // A bad signature at the start and one at the trailer share their message text, and just the
    // codes 24 and 9 tell them apart, so both columns are needed.
    const CASE cases[] = {
        {"a bad signature at 0", badHead, 24, "not in the correct format"},
        {"a truncated trailer", built.substr(0, built.size() - 10), 9, "are corrupt"},
        {"a bad trailer signature", badTrailerTag, 9, "not in the correct format"},
        {"a repeated value that differs", badRepeat, 9, "are corrupt"},
        {"a trailer offset beyond the end", badTrailerOffset, 9, "are corrupt"},
        {"a format version above 768", std::string(newerImage.begin(), newerImage.end()), 26, "newer format"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder lives as long as the test, so without this the count of one below would
        // fail from the second case on.
        m_boxes.Clear();
        m_folder.Write("old.qzr", c.bytes);
        EXPECT_FALSE(Open(IWMODE_READ));
        EXPECT_EQ(c.result, m_result);
        // Checked before LastText is used, so that there is a message to look at.
        ASSERT_EQ(1u, m_boxes.Count());
        EXPECT_NE(std::string::npos, m_boxes.LastText().find(c.message)) << m_boxes.LastText();
    }
}

} // namespace
