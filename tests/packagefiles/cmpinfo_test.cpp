#include "foundation/ftime.h"
#include "foundation/inifile.h"
#include "foundation/inirules.h"
#include "foundation/strarray.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/tempstore.h"
#include "tests/support/seamswap.h"
#include "tests/support/textfilerules.h"
#include "tests/support/testvalues.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <thread>

namespace {

// A record named name under the folders of path, in a tree of its own.
class RECORDTREE {
public:
    RECORDTREE(LPCSTR path, LPCSTR name, WORD flags = CMPREC_FILE) : m_top(CMPREC::MakeTopContainer())
    {
        CMPREC* folder = m_top->EnsureFolderPath(path, false);
        CMPREC* parent = folder ? folder : m_top.get();
        m_record = parent->AddChild(new CMPREC(name, nullptr, -1, 0, flags, 0), false);
    }

    CMPREC& Record() const { return *m_record; }

private:
    std::unique_ptr<CMPREC> m_top;
    CMPREC* m_record = nullptr;
};

FILETIME TimeOf(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second)
{
    return FTIME(SystemTimeOf(year, month, day, hour, minute, second)).Get();
}

} // namespace

TEST(TempStoreBuffer, OneStreamPerThreadHandedOutAtItsStart)
{
    GMEM& first = GetTempStoreBuffer();
    ASSERT_TRUE(first.WriteDword(0x11223344));
    GMEM& again = GetTempStoreBuffer();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(0u, again.GetPosition());
    DWORD value = 0;
    ASSERT_TRUE(again.ReadDword(value));
    EXPECT_EQ(0x11223344u, value);

    GMEM* other = nullptr;
    DWORD otherPosition = 1;
    std::thread([&] {
        GMEM& stream = GetTempStoreBuffer();
        stream.WriteByte(7);
        other = &GetTempStoreBuffer();
        otherPosition = other->GetPosition();
    }).join();
    EXPECT_NE(&first, other);
    EXPECT_EQ(0u, otherPosition);
    EXPECT_EQ(&first, &GetTempStoreBuffer());
}

class CmpInfoLines : public testing::Test {
protected:
    TEXTFILERULES m_rules{"WINWORD.INI"};
    const INIRULESSWAP m_rulesInUse{&m_rules};
};

TEST_F(CmpInfoLines, TextAndIniFilesUpToTheSizeLimit)
{
    struct CASE {
        LPCSTR name;
        DWORD size;
        bool captured;
    };
    const CASE cases[] = {
        {"autoexec.bat", 100, true},
        {"WIN.INI", MAX_LINE_CAPTURED_SIZE, true},
        {"win.ini", MAX_LINE_CAPTURED_SIZE + 1, false},
        {"WinWord.ini", 100, false},
        {"readme.txt", 100, false},
    };
    for (const CASE& c : cases) {
        const RECORDTREE tree("Windows", c.name);
        tree.Record().size = c.size;
        EXPECT_EQ(c.captured, tree.Record().IsLineCaptured()) << c.name << " " << c.size;
    }
}

TEST(CmpInfoText, SizeTypeAndTimeColumns)
{
    ASSERT_NE(nullptr, setlocale(LC_ALL, "C"));
    const RECORDTREE tree("C:\\nowhere", "data.zq9");
    CMPREC& record = tree.Record();
    record.size = 1025;
    record.time = TimeOf(2024, 1, 2, 15, 4, 5);
    EXPECT_STREQ("2KB", record.GetInfoText(0));
    EXPECT_STREQ("ZQ9 File", record.GetInfoText(1));
    EXPECT_STREQ("01/02/24 15:04:05", record.GetInfoText(2));
    EXPECT_STREQ("", record.GetInfoText(3));
    EXPECT_STREQ("", record.GetInfoText(-1));
}

TEST(CmpInfoText, TypeNameOfFoldersAndNamesWithoutExtension)
{
    const RECORDTREE plain("C:\\nowhere", "noextension");
    EXPECT_STREQ("File", plain.Record().GetInfoText(1));
    const RECORDTREE folder("Windows", "Not Made Here", CMPREC_FOLDER);
    EXPECT_STRNE("", folder.Record().GetInfoText(1));
    EXPECT_STREQ("0KB", folder.Record().GetInfoText(0));
}

TEST(CmpInfoUser, RootsAndVariablesDecide)
{
    SSTRARRAY userVariables;
    ASSERT_TRUE(userVariables.AddText("HomeStuff"));
    ASSERT_TRUE(userVariables.AddText("UserApps"));
    struct CASE {
        LPCSTR path;
        LPCSTR name;
        WORD flags;
        bool userSpecific;
    };
    const CASE cases[] = {
        {"Desktop\\Games", "a.lnk", CMPREC_SHORTCUT, true},
        {"Start Menu Programs", "b.lnk", CMPREC_SHORTCUT, true},
        {"Application Data\\Maker", "c.dat", CMPREC_FILE, true},
        {"", "Registry (Current User)", CMPREC_REGISTRY, true},
        {"Common Desktop", "a.lnk", CMPREC_SHORTCUT, false},
        {"Windows\\System32", "d.dll", CMPREC_FILE, false},
        {"", "Registry (Machine Settings)", CMPREC_REGISTRY, false},
        {"Windows\\<??v:0?\?>%userapps%\\Tools", "e.exe", CMPREC_FILE, true},
        {"C:\\Data", "%UserApps%", CMPREC_FOLDER | CMPREC_VARIABLE, true},
        {"C:\\Data", "UserApps", CMPREC_FOLDER | CMPREC_VARIABLE, true},
        {"C:\\Data", "%UserApps%", CMPREC_FOLDER, false},
        {"Windows\\<??v:0?\?>%CmpInfoMachineOnly%", "f.exe", CMPREC_FILE, false},
    };
    for (const CASE& c : cases) {
        const RECORDTREE tree(c.path, c.name, c.flags);
        EXPECT_EQ(c.userSpecific, IsUserSpecificRecord(tree.Record(), userVariables))
            << c.path << "\\" << c.name;
    }
}

TEST(CmpInfoUser, VariableThatResolvesIntoAPerUserFolder)
{
    const STR desktop = GetRootFolder(ROOT_DESKTOP);
    ASSERT_FALSE(desktop.IsEmpty());
    const STR common = GetRootFolder(ROOT_COMMON_DESKTOP);
    ASSERT_FALSE(common.IsEmpty());
    const SSTRARRAY none;
    struct CASE {
        STR value;
        bool userSpecific;
    };
    const CASE cases[] = {
        {desktop + "\\Sub", true},
        {desktop, true},
        {desktop + "Sibling", false},
        {common + "\\Sub", false},
    };
    for (const CASE& c : cases) {
        ASSERT_TRUE(SetEnvironmentVariableA("CMPINFOPLACE", c.value));
        const RECORDTREE tree("<??v:0?\?>%CmpInfoPlace%\\Tools", "g.exe");
        EXPECT_EQ(c.userSpecific, IsUserSpecificRecord(tree.Record(), none)) << c.value;
    }
    SetEnvironmentVariableA("CMPINFOPLACE", nullptr);
}
