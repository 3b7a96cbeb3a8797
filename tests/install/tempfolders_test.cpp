// The working folders in a throwaway prefix: each step of the fallback chain
// taken when those before it are made unavailable (missing folders, folder
// creation refused at the machine-change gate), the unapply folder's chain
// and access list, and the temporary stand-in file.
#include "foundation/regkey.h"
#include "foundation/settings.h"
#include "install/tempfolders.h"
#include "tests/support/machinefault.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>
#include <sddl.h>

#include <cstdio>
#include <string>

namespace {

const int DIRECTORIES = 4;

STR TestProduct()
{
    return "Folder Tests";
}

bool IsFolder(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void ClearSetting(const char* name)
{
    CREGKEY(DIRECTORIES, true, false).DeleteValueByName(name);
}

std::string Environment(const char* name)
{
    char value[MAX_PATH] = "";
    return GetEnvironmentVariableA(name, value, MAX_PATH) ? value : "";
}

class TempFoldersTest : public testing::Test {
protected:
    void SetUp() override
    {
        CreateDirectoryA("C:\\Work", nullptr);
        SetEnvironmentVariableA("TMP", "C:\\Missing\\Tmp");
        SetEnvironmentVariableA("TEMP", "C:\\Missing\\Temp");
    }
    void TearDown() override
    {
        SetEnvironmentVariableA("TMP", m_tmp.c_str());
        SetEnvironmentVariableA("TEMP", m_temp.c_str());
        for (const char* folder : {"C:\\Work\\UNAPPLY", "C:\\Work\\A\\B", "C:\\Work\\A", "C:\\Work",
                                   "C:\\Missing\\Tmp", "C:\\Missing", "C:\\TEMP"})
            RemoveDirectoryA(folder);
        ClearSetting("Temporary Files Folder");
        ClearSetting("Unapply Folder");
    }

    const std::string m_tmp = Environment("TMP");
    const std::string m_temp = Environment("TEMP");
    const PRODUCTNAMESWAP m_product{TestProduct};
};

// A folder on a drive that does not exist cannot be made.
const char UNMAKEABLE[] = "Q:\\Nowhere";

struct CHAINCASE {
    const char* name;
    const char* text;      // the folder asked for
    const char* tmp;       // %TMP%, the system temporary folder
    const char* temp;      // %TEMP%, or null for the missing one
    bool makeCTemp;        // C:\TEMP exists beforehand
    unsigned refuseFrom;   // folder creations refused from this one on (0: none)
    bool refuseLater;      // and every creation after it
    const char* expected;
};

const CHAINCASE CHAIN_CASES[] = {
    {"the text's folder", "C:\\Work", UNMAKEABLE, nullptr, false, 0, false, "C:\\Work"},
    {"folder variables expanded", "%TEMP%", UNMAKEABLE, "C:\\Work", false, 0, false, "C:\\Work"},
    {"the system temporary folder, made", "C:\\Absent", "C:\\Missing\\Tmp", nullptr, false, 0, false,
     "C:\\Missing\\Tmp"},
    {"%TEMP% when the system folder cannot be made", "C:\\Absent", UNMAKEABLE, "C:\\Work", false, 0, false,
     "C:\\Work"},
    {"C:\\TEMP made when all else is missing", "C:\\Absent", UNMAKEABLE, nullptr, false, 0, false, "C:\\TEMP"},
    {"C:\\TEMP as it is", "C:\\Absent", UNMAKEABLE, nullptr, true, 1, true, "C:\\TEMP"},
    {"C:\\ when nothing else can be made", "C:\\Absent", UNMAKEABLE, nullptr, false, 1, true, "C:\\"},
};

}  // namespace

TEST_F(TempFoldersTest, FallbackChainTakesTheFirstFolderThatWorks)
{
    for (const CHAINCASE& c : CHAIN_CASES) {
        SCOPED_TRACE(c.name);
        SetEnvironmentVariableA("TMP", c.tmp);
        if (c.temp)
            SetEnvironmentVariableA("TEMP", c.temp);
        if (c.makeCTemp)
            CreateDirectoryA("C:\\TEMP", nullptr);
        {
            MACHINEFAULT refuse(c.refuseFrom, MCHANGE_FILE, ERROR_ACCESS_DENIED, c.refuseLater);
            EXPECT_STREQ(c.expected, TEMPFLDR(c.text, false));
        }
        EXPECT_TRUE(IsFolder(c.expected));
        TearDown();
        SetUp();
    }
}

TEST_F(TempFoldersTest, EmptyTextStaysEmptyUnlessAsked)
{
    EXPECT_STREQ("", TEMPFLDR("", false));
    EXPECT_STREQ("C:\\Missing\\Tmp", TEMPFLDR("", true));
}

TEST_F(TempFoldersTest, TemporaryFilesFolderFollowsItsSetting)
{
    SetEnvironmentVariableA("TEMP", "C:\\Work");
    EXPECT_STREQ("C:\\Work", IWTEMP());
    CreateDirectoryA("C:\\Work\\A", nullptr);
    SetSettingString(DIRECTORIES, "Temporary Files Folder", "C:\\Work\\A");
    EXPECT_STREQ("C:\\Work\\A", IWTEMP());
}

TEST_F(TempFoldersTest, UnapplyFolderIsMadeUnderTheTemporaryFolder)
{
    SetEnvironmentVariableA("TEMP", "C:\\Work");
    EXPECT_STREQ("C:\\Work\\UNAPPLY", IWRBTEMP());
    EXPECT_TRUE(IsFolder("C:\\Work\\UNAPPLY"));
}

TEST_F(TempFoldersTest, UnapplyChainStopsAtThePartThatCannotBeMade)
{
    {
        MACHINEFAULT refuse(2, MCHANGE_FILE, ERROR_ACCESS_DENIED);
        EXPECT_STREQ("C:\\Work\\A", IWRBTEMP::ResolveChain("C:\\Work\\A\\B\\C"));
    }
    EXPECT_FALSE(IsFolder("C:\\Work\\A\\B"));
    EXPECT_STREQ("", IWRBTEMP::ResolveChain(""));
}

TEST_F(TempFoldersTest, AnEmptyUnapplySettingTakesTheDefault)
{
    SetEnvironmentVariableA("TEMP", "C:\\Work");
    SetSettingString(DIRECTORIES, "Unapply Folder", "");
    EXPECT_STREQ("C:\\Work\\UNAPPLY", IWRBTEMP());
}

// Anyone may write into the temporary folder, so the unapply folder it makes
// there is closed to writing by others: an unapply file tells an uninstall
// what to write where. (Wine keeps a folder's access list as its owner's and
// others' permission bits: it shows the system and the user, and no entry
// for anyone else.)
TEST_F(TempFoldersTest, UnapplyFolderIsClosedToWritingByOthers)
{
    SetEnvironmentVariableA("TEMP", "C:\\Work");
    const STR folder = IWRBTEMP();
    DWORD needed = 0;
    GetFileSecurityA(folder, DACL_SECURITY_INFORMATION, nullptr, 0, &needed);
    std::string descriptor(needed, '\0');
    ASSERT_TRUE(GetFileSecurityA(folder, DACL_SECURITY_INFORMATION, &descriptor[0], needed, &needed));
    LPSTR text = nullptr;
    ASSERT_TRUE(ConvertSecurityDescriptorToStringSecurityDescriptorA(&descriptor[0], SDDL_REVISION_1,
                                                                     DACL_SECURITY_INFORMATION, &text, nullptr));
    const std::string dacl = text;
    LocalFree(text);
    EXPECT_NE(std::string::npos, dacl.find("(A;OICI;FA;;;SY)")) << dacl;
    EXPECT_EQ(std::string::npos, dacl.find(";;;WD)")) << dacl;
    EXPECT_EQ(std::string::npos, dacl.find(";FA;;;BU)")) << dacl;
    EXPECT_EQ(std::string::npos, dacl.find(";FA;;;AU)")) << dacl;
}

TEST_F(TempFoldersTest, ShellItemUsesAnExistingFileAndMakesAMissingOneForItsLife)
{
    SetEnvironmentVariableA("TEMP", "C:\\Work");
    FILE* file = fopen("C:\\Work\\here.txt", "wb");
    ASSERT_NE(nullptr, file);
    fclose(file);
    {
        TEMPSHELLITEM existing("C:\\Work\\here.txt");
        EXPECT_STREQ("C:\\Work\\here.txt", existing.GetName());
        EXPECT_FALSE(existing.MadeFile());
    }
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Work\\here.txt"));
    {
        // Not on disk where it says: the same name in the temporary folder,
        // which is already there and stays.
        TEMPSHELLITEM found("D:\\Elsewhere\\here.txt");
        EXPECT_STREQ("C:\\Work\\here.txt", found.GetName());
        EXPECT_FALSE(found.MadeFile());
    }
    EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Work\\here.txt"));
    DeleteFileA("C:\\Work\\here.txt");
    {
        TEMPSHELLITEM made("D:\\Elsewhere\\Setup.hlp");
        EXPECT_STREQ("C:\\Work\\Setup.hlp", made.GetName());
        EXPECT_TRUE(made.MadeFile());
        char text[64] = "";
        FILE* made_file = fopen("C:\\Work\\Setup.hlp", "rb");
        ASSERT_NE(nullptr, made_file);
        text[fread(text, 1, sizeof text - 1, made_file)] = '\0';
        fclose(made_file);
        EXPECT_STREQ("Temporary Portable Windows File", text);
    }
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA("C:\\Work\\Setup.hlp"));
}
