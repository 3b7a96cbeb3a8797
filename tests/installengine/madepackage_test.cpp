// A package made from two pictures, applied on another machine. In one
// throwaway prefix a small program is put on the machine by hand between a
// picture before and a picture after (of its folder tree and of
// HKEY_CURRENT_USER) and FindChanges makes the package of the two; in a
// second, fresh prefix set to the same state before, the install engine
// applies it. Both read their state from outside the product - the files
// with plain calls, the registry with reg.exe - and the second must end in
// the state the first one had after; the INI file and the link of both are
// compared on the host by Python's configparser and Debian's lnkinfo
// (installengine_madepackage_outside). The two suites run in prefixes of
// their own, the first one first (CMakeLists.txt).
#include "foundation/settings.h"
#include "install/applyctx.h"
#include "install/applydecision.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/iwfile.h"
#include "tests/install/scriptedprompts.h"
#include "tests/installengine/testmachine.h"
#include "tests/support/outsidereg.h"
#include "tests/support/seamswap.h"
#include "tests/support/textfilerules.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

const int DIRECTORIES = 4;
// The build folder, which both prefixes see as drive Y:.
const char OUTPUT[] = "Y:\\tests\\installengine\\output\\madepackage\\";
const char TREE[] = "C:\\TinyTool";
const char KEY[] = "Software\\TinyTool";
const char FULL_KEY[] = "HKEY_CURRENT_USER\\Software\\TinyTool";
// The files whose lines the state leaves to other readers: the INI file and
// the text file are merged (and so dated when applied), the link is made
// again with the times of its target as it is then.
const char INI_NAME[] = "tool.ini";
const char TEXT_NAME[] = "AUTOEXEC.BAT";
const char LINK_NAME[] = "Tool.lnk";

STR TestProduct()
{
    return "Made Package Tests";
}

std::string Output(const std::string& name)
{
    return OUTPUT + name;
}

std::string InTree(const std::string& name)
{
    return std::string(TREE) + "\\" + name;
}

void SetMachineBeforeTheProgram()
{
    RemoveTree(TREE);
    CreateDirectoryA(TREE, nullptr);
    WriteDated(InTree("kept.txt"), "kept", 1);
    WriteDated(InTree("changed.bin"), Noise(5000, 1), 1);
    WriteDated(InTree("gone.txt"), "gone", 1);
    WriteDated(InTree(INI_NAME), "[Main]\r\nKeep=1\r\nColour=red\r\n", 1);
    WriteDated(InTree(TEXT_NAME), "@echo off\r\n", 1);
    DeleteKeyTree(HKEY_CURRENT_USER, KEY);
    SetText(HKEY_CURRENT_USER, KEY, "Kept", "same");
    SetDword(HKEY_CURRENT_USER, KEY, "Changed", 1);
    SetText(HKEY_CURRENT_USER, KEY, "Removed", "bye");
}

// The program put on the machine by hand: new, changed and deleted files,
// a changed INI and text file, a link, registry values of several types
// and a deleted one.
void SetUpTheProgramByHand()
{
    WriteDated(InTree("new.bin"), Noise(30000, 2), 2);
    CreateDirectoryA(InTree("bin").c_str(), nullptr);
    WriteDated(InTree("bin\\tool.exe"), Noise(20000, 3), 2);
    WriteDated(InTree("changed.bin"), Noise(6000, 4), 2);
    DeleteFileA(InTree("gone.txt").c_str());
    WriteDated(InTree(INI_NAME), "[Main]\r\nKeep=1\r\nColour=blue\r\n[Added]\r\nNew=2\r\n", 2);
    WriteDated(InTree(TEXT_NAME), "@echo off\r\nset TOOL=c:\\tinytool\r\n", 2);
    MakeLink(InTree(LINK_NAME), InTree("bin\\tool.exe"));
    SetDword(HKEY_CURRENT_USER, KEY, "Changed", 2);
    const BYTE binary[] = {1, 2, 3, 0, 255};
    SetValue(HKEY_CURRENT_USER, KEY, "Binary", REG_BINARY, binary, sizeof binary);
    const char list[] = "one\0two\0";
    SetValue(HKEY_CURRENT_USER, KEY, "List", REG_MULTI_SZ, list, sizeof list);
    SetText(HKEY_CURRENT_USER, KEY, "Path", "%WINDIR%\\tinytool", REG_EXPAND_SZ);
    SetText(HKEY_CURRENT_USER, (std::string(KEY) + "\\Sub").c_str(), "", "default value");
    DeleteValue(HKEY_CURRENT_USER, KEY, "Removed");
}

bool ReadElsewhere(const std::string& line)
{
    for (const char* name : {INI_NAME, TEXT_NAME, LINK_NAME}) {
        if (line.rfind("file " + InTree(name) + " ", 0) == 0)
            return true;
    }
    return false;
}

// The program's folder tree (each file's size, bytes and time), the text
// file's lines and the program's registry key as reg.exe lists it.
std::string MachineState()
{
    std::vector<std::string> files;
    AddTree(TREE, files);
    std::string state;
    for (const std::string& line : files) {
        if (!ReadElsewhere(line))
            state += line + "\n";
    }
    state += "text " + ReadFileBytes(InTree(TEXT_NAME)) + "\n";
    return state + RegistryText(QueryRegistryFromOutside(FULL_KEY));
}

// The state and the files the host reads, under prefix in the output folder.
void KeepState(const std::string& prefix, const std::string& state)
{
    WriteFileBytes(Output(prefix + ".txt"), state);
    EXPECT_TRUE(CopyFileA(InTree(INI_NAME).c_str(), Output(prefix + ".ini").c_str(), FALSE));
    EXPECT_TRUE(CopyFileA(InTree(LINK_NAME).c_str(), Output(prefix + ".lnk").c_str(), FALSE));
}

std::unique_ptr<IWFILE> Picture(const char* path)
{
    CMPDESCS options;
    options.InsertSorted(std::unique_ptr<LEITEM>(
        new CMPDESC("C:\\", "TinyTool\\*.*", true, true, CMPDESC_ALL_SYSTEMS, false, true)));
    options.InsertSorted(std::unique_ptr<LEITEM>(
        new CMPDESC("Registry (Current User)", "", false, true, CMPDESC_ALL_SYSTEMS, false, true)));
    std::unique_ptr<IWFILE> picture = CreateFamilyFile(path);
    EXPECT_TRUE(picture && picture->TakePicture(nullptr, options, nullptr, nullptr)) << path;
    return picture;
}

class MadePackage : public testing::Test {
protected:
    const PRODUCTNAMESWAP m_product{TestProduct};
    TEXTFILERULES m_rules;
    const INIRULESSWAP m_rulesInUse{&m_rules};
};

class MadePackageTest : public MadePackage {};
class MadePackageAppliedTest : public MadePackage {};

}  // namespace

TEST_F(MadePackageTest, ThePackageOfAProgramSetUpByHand)
{
    CreateDirectoryA("C:\\Pictures", nullptr);
    SetMachineBeforeTheProgram();
    std::unique_ptr<IWFILE> before = Picture("C:\\Pictures\\before.pic");
    SetUpTheProgramByHand();
    std::unique_ptr<IWFILE> after = Picture("C:\\Pictures\\after.pic");
    ASSERT_TRUE(before && after);
    std::unique_ptr<IWFILE> package = CreateFamilyFile(Output("made.exe").c_str());
    ASSERT_TRUE(package);
    ASSERT_TRUE(package->FindChanges(nullptr, *before, after.get(), nullptr, nullptr, true, true, false));
    KeepState("after", MachineState());
}

TEST_F(MadePackageAppliedTest, TheAppliedPackageLeavesTheStateAfterTheProgram)
{
    SCRIPTEDPROMPTS prompts;
    CreateDirectoryA(UNAPPLY_FOLDER, nullptr);
    SetSettingString(DIRECTORIES, "Unapply Folder", UNAPPLY_FOLDER);
    SetMachineBeforeTheProgram();
    const std::string stateBefore = MachineState();
    const std::string stateAfter = ReadFileBytes(Output("after.txt"));
    ASSERT_NE("", stateAfter) << "the package and the state after are made by MadePackageTest";
    ASSERT_NE(stateBefore, stateAfter);

    APPLYCTX context(nullptr, Output("made.exe").c_str(), nullptr);
    context.SetShowErrors(false);
    int code = -1;
    context.Apply(&code);
    EXPECT_EQ(APPLY_OK, code);
    const std::string state = MachineState();
    EXPECT_EQ(stateAfter, state);
    KeepState("applied", state);
}
