// Family files written by the test-only builder, which follows the byte
// layouts on its own: our reader must find in them what the builder put
// there, and our writer must keep it when it saves such a file.
#include "packagebuilder.h"

#include "foundation/gmem.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/newiwfile.h"
#include "packagefiles/reghierkey.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Used both to build the file and to check what is read from it, so the two sides cannot drift
// apart.
const std::string STORED_TEXT = "[App]\r\nPath=C:\\App\r\n";

// Describes one package in SetUp and leaves writing it to each test, which can first add header
// bytes, extension fill or free room. ExpectBuiltContent then holds for the built file and for one
// saved again, since neither the options nor the added record touch what it looks up.
class FixtureFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.Path("built.exe");
        m_package.AddFile(fixtures::InRoot(fixtures::ROOT_WINDOWS, "app.ini"),
                          fixtures::FILEDESC().Stored(STORED_TEXT));
        m_package.AddDeletedFile(fixtures::InRoot(fixtures::ROOT_SYSTEM, "old.dll"));
        m_package.AddRegistryValue(HKEY_LOCAL_MACHINE, "Software\\Maker", "Path", REG_SZ,
                                   fixtures::TextData("C:\\App"));
        m_package.SetDeflate(true);
        m_package.SetIdentifier(fixtures::BYTEVEC(16, 0x5A));
    }

    std::unique_ptr<IWFILE> Open(int mode)
    {
        // The result code is dropped and messages are silent; a failed open shows only as a null
        // pointer, which the tests assert on.
        int result = -1;
        return std::unique_ptr<IWFILE>(
            OpenIWFile(nullptr, m_path.c_str(), mode, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    }

    // What the builder was given, as our reader sees it.
    static void ExpectBuiltContent(IWFILE& file)
    {
        // An ASSERT here leaves only this function, not the calling test, so nothing after a call
        // may rely on its lookups having succeeded.
        CMPREC* top = file.GetRecordTree();
        const CMPREC* stored = top->FindByPath("Windows\\app.ini", true, false);
        ASSERT_TRUE(stored);
        GMEM data;
        ASSERT_TRUE(file.ReadRecordData(nullptr, *stored, data, nullptr));
        EXPECT_EQ(STORED_TEXT, std::string(reinterpret_cast<const char*>(data.DataAt(0)), data.GetSize()));
        // The two flags are the reverse of those for app.ini above: the deleted record is asked
        // for here, the ordinary one there.
        const CMPREC* deleted = top->FindByPath("System\\old.dll", false, true);
        ASSERT_TRUE(deleted);
        EXPECT_TRUE(deleted->IsDeleted());
        REGHIERKEY* tree = file.GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, false);
        ASSERT_TRUE(tree);
        REGHIERKEY* key = tree->FindKeyByPath("Software\\Maker", false);
        ASSERT_TRUE(key);
        const REGHIERVAL* value = key->FindValueByName("Path", nullptr);
        ASSERT_TRUE(value);
        EXPECT_EQ(DWORD(REG_SZ), value->GetDataType());
        // Registry text keeps its terminating zero: "C:\\App" has 6 characters, so the value is 7
        // bytes long, and the explicit length puts that zero into the expected string too.
        EXPECT_EQ(std::string("C:\\App", 7),
                  std::string(reinterpret_cast<const char*>(value->GetData()), value->GetDataLength()));
    }

    TEMPFOLDER m_folder;
    std::string m_path;
    fixtures::PACKAGEBUILDER m_package;
};

TEST_F(FixtureFileTest, OpensAndReadsAsBuilt)
{
    // Filled extension fields and a filled header field are skipped by their lengths.
    m_package.SetExtensionFill(3);
    m_package.SetHeaderExtension(fixtures::BYTEVEC{1, 2, 3, 4, 5});
    fixtures::LAYOUT layout;
    ASSERT_TRUE(m_package.Build(m_path, &layout));
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    auto& family = static_cast<NEWIWFILE&>(*file);
    // The offsets in layout come from the builder's own arithmetic, so agreement means that the
    // reader found the regions despite the 5 extra header bytes and the filled extension fields.
    EXPECT_EQ(layout.base, family.GetDataBase());
    EXPECT_EQ(layout.p1, family.GetDataRegion());
    EXPECT_EQ(layout.p2, family.GetInfoRegion());
    EXPECT_EQ(0, memcmp(std::string(16, '\x5A').data(), &file->GetFileId().Get(), 16));
    EXPECT_EQ(IWKIND_PACKAGE, file->GetKindCode());
    EXPECT_EQ(768, file->GetFormatVersion());
    ExpectBuiltContent(*file);
}

TEST_F(FixtureFileTest, SavedByUsItStillHoldsWhatWasBuilt)
{
    m_package.SetHeaderExtension(fixtures::BYTEVEC{9, 9});
    m_package.SetDataRoom(4096);
    ASSERT_TRUE(m_package.Build(m_path));
    {
        // The inner block closes the writing file before the same path is opened for reading
        // below, so the checks see what reached the disk and not objects in memory.
        std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
        ASSERT_TRUE(file);
        CMPREC* folder = file->GetRecordTree()->EnsureFolderPath("Windows", false);
        CMPREC* record = folder->AddChild(new CMPREC("added.txt", nullptr, -1, 0, CMPREC_FILE, 0), false);
        GMEM data;
        const std::string added(10000, 'a');
        ASSERT_TRUE(data.Write(added.data(), DWORD(added.size())));
        // Storing puts the data into a block and links it to the record; the record itself is on
        // disk only after WriteFile.
        ASSERT_TRUE(file->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    ExpectBuiltContent(*file);
    EXPECT_TRUE(file->GetRecordTree()->FindByPath("Windows\\added.txt", true, false));
}

} // namespace
