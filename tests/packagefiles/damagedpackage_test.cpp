// Damaged packages built by the test-only builder: a damaged section never
// reads as an empty one in a sound file, a rollback path too deep for a
// registry tree is refused and never saved, and a large section expands in
// time linear in its size.
#include "blockform.h"
#include "filepatch.h"
#include "packagebuilder.h"

#include "foundation/gmem.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using fixtures::BYTEVEC;
using fixtures::LAYOUT;
using fixtures::PACKAGEBUILDER;

// The largest block, and the length of an attached block of two blocks.
const DWORD FULL_BLOCK = 131072;
const DWORD TWO_BLOCKS = FULL_BLOCK + 1000;
// The registry root bit of HKEY_LOCAL_MACHINE in rollback records.
const WORD MACHINE_BIT = 8;

// A backslash path of `parts` names below a tree's top.
std::string DeepPath(int parts)
{
    std::string path = "k";
    for (int i = 1; i < parts; ++i)
        path += "\\k";
    return path;
}

class DamagedPackageTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.Path("damaged.exe");
        m_package.AddFile(fixtures::InRoot(fixtures::ROOT_WINDOWS, "App\\tool.exe"), fixtures::FILEDESC().Size(10));
        m_package.SetSectionContent("User_Bmp_0", BYTEVEC(TWO_BLOCKS, 0x41));
    }

    std::unique_ptr<IWFILE> Open(int mode)
    {
        m_result = -1;
        return std::unique_ptr<IWFILE>(
            OpenIWFile(nullptr, m_path.c_str(), mode, REPORT_SHOW, m_result, nullptr, false, IWKIND_PACKAGE));
    }

    // Changes the first letter of a section's name in the raw directory,
    // which carries no CRC.
    void RenameInDirectory(const LAYOUT& layout, const std::string& name, char first)
    {
        const std::string bytes = TEMPFOLDER::Read(m_path);
        const size_t at = bytes.find(name, layout.p2);
        ASSERT_NE(std::string::npos, at);
        fixtures::PatchFile(m_path, DWORD(at), BYTEVEC{BYTE(first)});
    }

    void ExpectCorruptMessage()
    {
        ASSERT_EQ(1u, m_boxes.Boxes().size());
        EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("are corrupt")) << m_boxes.Boxes()[0];
        EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("damaged.exe")) << m_boxes.Boxes()[0];
    }

    TEMPFOLDER m_folder;
    std::string m_path;
    PACKAGEBUILDER m_package;
    int m_result = -1;
    MSGRECORDER m_boxes;
};

TEST_F(DamagedPackageTest, SoundPackageOpensWithEverySection)
{
    ASSERT_TRUE(m_package.Build(m_path));
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->GetRecordTree()->FindByPath("Windows\\App\\tool.exe", true, false));
    GMEM* attached = file->GetAttachedBlock(0);
    ASSERT_TRUE(attached);
    EXPECT_EQ(TWO_BLOCKS, attached->GetSize());
    EXPECT_EQ(IWOPEN_OK, file->GetOpenStatus());
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// Each damage fails the open with the message of a corrupt file, where the
// file used to open cleanly with the section read as empty or cut short.
TEST_F(DamagedPackageTest, DamagedSectionFailsTheOpen)
{
    struct CASE {
        const char* what;
        std::function<void(PACKAGEBUILDER&)> build;
        std::function<void(const LAYOUT&)> damage;
    } cases[] = {
        {"record tree block CRC", nullptr,
         [&](const LAYOUT& layout) { fixtures::PatchFileDword(m_path, layout.sections.at("Cmp_Recs").offset + 4, 0); }},
        {"block table payload byte", nullptr,
         [&](const LAYOUT& layout) {
             fixtures::PatchFile(m_path, layout.sections.at("Block_List").offset + 18, BYTEVEC{0x77});
         }},
        {"second block's CRC", nullptr,
         [&](const LAYOUT& layout) {
             const DWORD second = layout.sections.at("User_Bmp_0").offset + 18 + FULL_BLOCK;
             fixtures::PatchFileDword(m_path, second + 4, 0);
         }},
        {"record tree's name damaged in the directory", nullptr,
         [&](const LAYOUT& layout) { RenameInDirectory(layout, "Cmp_Recs", 'D'); }},
        {"record tree of directory length 0", [](PACKAGEBUILDER& p) { p.SetDirectoryLength("Cmp_Recs", 0); }, nullptr},
        {"two blocks cut to the first by the directory",
         [](PACKAGEBUILDER& p) { p.SetDirectoryLength("User_Bmp_0", FULL_BLOCK); }, nullptr},
        {"directory length past the blocks",
         [](PACKAGEBUILDER& p) { p.SetDirectoryLength("User_Bmp_0", TWO_BLOCKS + 1); }, nullptr},
        {"length without a block",
         [](PACKAGEBUILDER& p) {
             p.SetSectionContent("Descs", BYTEVEC());
             p.SetDirectoryLength("Descs", 40);
         },
         nullptr},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.Clear();
        PACKAGEBUILDER package = m_package;
        if (c.build)
            c.build(package);
        LAYOUT layout;
        ASSERT_TRUE(package.Build(m_path, &layout));
        if (c.damage)
            c.damage(layout);
        EXPECT_FALSE(Open(IWMODE_READ));
        EXPECT_EQ(9, m_result);
        ExpectCorruptMessage();
    }
}

// A file may lack its picture options: a damaged name there makes a section
// of another name, kept as it is, and the file opens without options.
TEST_F(DamagedPackageTest, AnOptionalSectionRenamedReadsAsEmpty)
{
    LAYOUT layout;
    ASSERT_TRUE(m_package.Build(m_path, &layout));
    RenameInDirectory(layout, "Descs", 'E');
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(0u, file->GetCmpDescs()->size());
    EXPECT_TRUE(file->GetRecordTree()->FindByPath("Windows\\App\\tool.exe", true, false));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// The rollback registry header is read at opening for format versions below
// 515: records there that do not read fail the open. Later versions read it
// on first use, which then marks the file damaged; above 768 the file does
// not open at all.
TEST_F(DamagedPackageTest, OlderFormatsReadTheRollbackHeaderAtOpen)
{
    m_package.SetSectionContent("RB_Regs", BYTEVEC{0, 0, 5});
    const struct {
        WORD version;
        int result;
    } cases[] = {{514, 9}, {768, 0}, {769, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        m_boxes.Clear();
        m_package.SetFormatVersion(c.version);
        ASSERT_TRUE(m_package.Build(m_path));
        std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
        EXPECT_EQ(c.result, m_result);
        if (c.result == 9)
            ExpectCorruptMessage();
        if (!file)
            continue;
        EXPECT_EQ(IWOPEN_OK, file->GetOpenStatus());
        file->GetRbRegsHeader();
        EXPECT_EQ(IWOPEN_CORRUPT, file->GetOpenStatus());
    }
}

TEST_F(DamagedPackageTest, SectionWithoutBlockOrLengthReadsAsEmpty)
{
    m_package.SetSectionContent("Descs", BYTEVEC());
    ASSERT_TRUE(m_package.Build(m_path));
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(0u, file->GetCmpDescs()->size());
    EXPECT_EQ(IWOPEN_OK, file->GetOpenStatus());
}

// Sound blocks whose records do not read: found when the records are read,
// the file is marked damaged and a save would write the empty tree over the
// records, so it is refused and the file stays as it was.
TEST_F(DamagedPackageTest, RecordsThatDoNotReadMarkTheFileDamagedAndUnsaved)
{
    m_package.SetSectionContent("Cmp_Recs", BYTEVEC{1, 0, 5});
    ASSERT_TRUE(m_package.Build(m_path));
    const std::string before = TEMPFOLDER::Read(m_path);
    std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
    ASSERT_TRUE(file);
    EXPECT_EQ(IWOPEN_OK, file->GetOpenStatus());
    EXPECT_EQ(nullptr, file->GetRecordTree()->GetChildren());
    EXPECT_EQ(IWOPEN_CORRUPT, file->GetOpenStatus());
    EXPECT_FALSE(file->WriteFile(nullptr, nullptr));
    ExpectCorruptMessage();
    file.reset();
    EXPECT_EQ(before, TEMPFOLDER::Read(m_path));
}

// A rollback record deeper than a registry tree nests is refused when read,
// so its tree is never saved where the picture reader would drop it; a path
// of 30000 names is refused without building (or recursing into) the keys.
TEST_F(DamagedPackageTest, RollbackPathPastTheDepthLimitIsRefusedAndNeverSaved)
{
    const struct {
        int parts;
        bool accepted;
    } cases[] = {{MAX_REGTREE_DEPTH, true}, {MAX_REGTREE_DEPTH + 1, false}, {30000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.parts);
        m_boxes.Clear();
        const std::string deep = DeepPath(c.parts);
        PACKAGEBUILDER package = m_package;
        package.SetSectionContent("RB_Regs", fixtures::WriteRollbackRegistry(
                                                 {{MACHINE_BIT, "Software\\Good"}, {MACHINE_BIT, deep}}, 0));
        ASSERT_TRUE(package.Build(m_path));
        const std::string before = TEMPFOLDER::Read(m_path);
        {
            std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
            ASSERT_TRUE(file);
            file->GetRbRegsHeader();
            EXPECT_EQ(c.accepted ? IWOPEN_OK : IWOPEN_CORRUPT, file->GetOpenStatus());
            REGHIERKEY* tree = file->GetRollbackRegistryTree(ROOT_REGISTRY_MACHINE);
            EXPECT_TRUE(tree->FindKeyByPath("Software\\Good", false));
            EXPECT_EQ(c.accepted, tree->FindKeyByPath(deep.c_str(), false) != nullptr);
            EXPECT_EQ(c.accepted, file->WriteFile(nullptr, nullptr));
        }
        if (!c.accepted) {
            ExpectCorruptMessage();
            EXPECT_EQ(before, TEMPFOLDER::Read(m_path));
            continue;
        }
        // What was saved reads back: the picture holds the deepest key.
        EXPECT_TRUE(m_boxes.Boxes().empty());
        std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
        ASSERT_TRUE(file);
        REGHIERKEY* saved = file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, false, nullptr, false);
        ASSERT_TRUE(saved);
        EXPECT_TRUE(saved->FindKeyByPath(deep.c_str(), false));
    }
}

// The system's file calls, counting the bytes read.
class COUNTINGREADS : public SYSTEMFILES {
public:
    static DWORD s_bytesRead;

    BOOL ReadBytes(HANDLE file, void* buffer, DWORD count, DWORD* done) override
    {
        const BOOL read = SYSTEMFILES::ReadBytes(file, buffer, count, done);
        s_bytesRead += *done;
        return read;
    }
};
DWORD COUNTINGREADS::s_bytesRead = 0;

// Opening verifies every section by expanding it; reading a section later
// takes what that expanded instead of reading and expanding it again.
TEST_F(DamagedPackageTest, ASectionIsReadFromTheFileOnce)
{
    const DWORD LENGTH = 400000;
    BYTEVEC noise(LENGTH);
    DWORD seed = 1;
    for (BYTE& b : noise) {
        seed = seed * 1103515245 + 12345;
        b = BYTE(seed >> 16);
    }
    m_package.SetSectionContent("User_Bmp_0", noise);
    ASSERT_TRUE(m_package.Build(m_path));
    const FILEREDIRECTORSWAP counting([](LPCSTR) -> FILEREDIRECTOR* { return new COUNTINGREADS; });
    COUNTINGREADS::s_bytesRead = 0;
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    const DWORD opening = COUNTINGREADS::s_bytesRead;
    EXPECT_GT(opening, LENGTH);
    GMEM* attached = file->GetAttachedBlock(0);
    ASSERT_TRUE(attached);
    EXPECT_EQ(LENGTH, attached->GetSize());
    ASSERT_TRUE(file->GetRecordTree()->FindByPath("Windows\\App\\tool.exe", true, false));
    EXPECT_LT(COUNTINGREADS::s_bytesRead - opening, LENGTH / 10) << "read again after opening";
}

// An attached section expands into a stream that grows in linear time: 100
// MB of zeros (stored in about 100 KB), past the room a stated length may
// claim at once, grow at most 16 times, where growing by 16 KB took 6400
// copies; 1 MB, within that room, takes its stated length at once.
TEST_F(DamagedPackageTest, SectionStreamsGrowFewTimes)
{
    const struct {
        DWORD length;
        BYTE fill;
        DWORD mostGrowths;
    } cases[] = {{100u << 20, 0, 16}, {1u << 20, 7, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        m_package = PACKAGEBUILDER();
        m_package.SetSectionContent("User_Bmp_0", BYTEVEC(c.length, c.fill));
        m_package.SetDeflate(true);
        ASSERT_TRUE(m_package.Build(m_path));
        m_package = PACKAGEBUILDER();
        std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
        ASSERT_TRUE(file);
        GMEM* attached = file->GetAttachedBlock(0);
        ASSERT_TRUE(attached);
        EXPECT_EQ(c.length, attached->GetSize());
        EXPECT_LE(attached->GetGrowCount(), c.mostGrowths);
    }
}

// Blocks that expand past what a memory stream may hold fail the open
// cleanly: expansion stops at the limit, with nothing of that size
// allocated, even where the directory states a length within it.
TEST_F(DamagedPackageTest, SectionExpandingPastTheLimitFailsTheOpen)
{
    const BYTEVEC block = fixtures::PackBlocks(BYTEVEC(FULL_BLOCK, 0), true);
    ASSERT_LT(block.size(), 1000u);
    const DWORD count = GMEM_MAX_SIZE / FULL_BLOCK + 1;
    BYTEVEC chain;
    for (DWORD i = 0; i < count; ++i) {
        chain.insert(chain.end(), block.begin(), block.end());
        chain[chain.size() - block.size() + 14] = i + 1 < count ? 1 : 0;
    }
    m_package.SetSectionBlocks("User_Bmp_1", chain, GMEM_MAX_SIZE);
    ASSERT_TRUE(m_package.Build(m_path));
    EXPECT_FALSE(Open(IWMODE_READ));
    EXPECT_EQ(9, m_result);
    ExpectCorruptMessage();
}

} // namespace
