/*
 * Tests how the program at the front of a created file is written, how it is replaced while the
 * data behind it survives, and how a registered helper executable is found or refreshed. Files are
 * made in a temporary folder, either through OpenIWFile or directly from a NEWIWFILE subclass.
 * They are then checked by reading the raw bytes or by opening the file again. Raw reads come
 * after the writing object has closed its file. Some cases also change stored settings, which
 * outlive a test, so they are reset afterwards.
 */
#include "foundation/app.h"
#include "foundation/gmem.h"
#include "foundation/iwsfile.h"
#include "foundation/resdata.h"
#include "foundation/settings.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/exefile.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/localsupport.h"
#include "packagefiles/newiwfile.h"
#include "packagefiles/packageprogram.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

const int GENERAL_SETTINGS = 2;
const int SELF_INSTALLING_SETTINGS = 15;

// Integer division drops the remainder, so adding alignment - 1 first moves a partial block up and
// leaves exact multiples alone: with 4096, 4097 becomes 8192 and 4096 stays 4096. The alignment
// must not be 0.
DWORD RoundUp(DWORD value, DWORD alignment) { return (value + alignment - 1) / alignment * alignment; }

// Writes the registry directly. With remove set, value is ignored and the entry is deleted, which
// restores the state of a setting that was never stored. The ASSERT leaves only this helper, so
// the calling test carries on after a failed open.
void SetGeneralDword(LPCSTR name, DWORD value, bool remove)
{
    HKEY key = nullptr;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(GetRegLocationRoot(GENERAL_SETTINGS), GetRegLocationPath(GENERAL_SETTINGS),
                                             0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr));
    if (remove)
        RegDeleteValueA(key, name);
    else
        RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

TEST(PackageProgram, WrittenPaddedToItsFileAlignment)
{
    TEMPFOLDER folder;
    const RESDATA program(IWKIND_PACKAGE, RT_RCDATA);
    ASSERT_TRUE(program.HasData());
    IWSFILE file(folder.Path("head.exe").c_str(), true, REPORT_SILENT);
    // The returned base is the padded length, which is also the offset where data after the
    // program begins.
    const DWORD base = WritePackageProgram(file, nullptr, IWKIND_PACKAGE);
    EXPECT_EQ(RoundUp(program.GetSize(), 4096), base);
    EXPECT_EQ(base, file.GetSize());
    ASSERT_TRUE(file.Close(nullptr, REPORT_SILENT));
    const std::string bytes = TEMPFOLDER::Read(folder.Path("head.exe"));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(program.GetData()), program.GetSize()),
              bytes.substr(0, program.GetSize()));
    // Comparing the whole rest of the file checks both that the padding is zeros and that nothing
    // follows it. A program of 5000 bytes would give a base of 8192 and 3192 zeros.
    EXPECT_EQ(std::string(base - program.GetSize(), '\0'), bytes.substr(program.GetSize()));

    // A kind with no program to write must return 0 and leave no file on disk.
    IWSFILE missing(folder.Path("none.exe").c_str(), true, REPORT_SILENT);
    EXPECT_EQ(0u, WritePackageProgram(missing, nullptr, 802));
    EXPECT_EQ("<missing>", TEMPFOLDER::Read(folder.Path("none.exe")));
}

TEST(PackageProgram, SectionEntryCoversTheFamilyData)
{
    TEMPFOLDER folder;
    const std::string path = folder.Path("family.exe");
    int result = -1;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(nullptr, path.c_str(), IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    ASSERT_TRUE(file && file->WriteFile(nullptr, nullptr));
    // The cast is unchecked, so it relies on OpenIWFile creating a NEWIWFILE for this mode and
    // kind.
    const DWORD base = static_cast<NEWIWFILE&>(*file).GetDataBase();
    PEXEFILE exe(file.get(), false);
    ASSERT_TRUE(exe.IsPE());
    EXPECT_EQ(base, exe.FindSectionOffset(".IWData"));
    EXPECT_EQ(0u, file->GetSize() % exe.GetFileAlignment());
    // The same offset under different letter case shows that section lookup ignores case.
    EXPECT_EQ(base, exe.FindSectionOffset(".iwdata"));
}

// The framework builds a new fixture for each test, so each one starts with its own folder and
// path. Files held as locals in a test body are closed before the folder member is destroyed.
class StubTest : public testing::Test {
protected:
    void SetUp() override { m_path = m_folder.Path("stub.exe"); }

    // A function that returns a value cannot use ASSERT, so a failed open is only recorded and the
    // caller may receive null.
    std::unique_ptr<IWFILE> Create(WORD kind)
    {
        int result = -1;
        std::unique_ptr<IWFILE> file(
            OpenIWFile(nullptr, m_path.c_str(), IWMODE_CREATE, REPORT_SILENT, result, nullptr, false, kind));
        EXPECT_TRUE(file && file->WriteFile(nullptr, nullptr));
        return file;
    }

    TEMPFOLDER m_folder;
    std::string m_path;
};

TEST_F(StubTest, OnlyTheSettingUpdatesAPackagesProgram)
{
    APP app("Checker", "Collidex");
    std::unique_ptr<IWFILE> file = Create(IWKIND_PACKAGE);
    EXPECT_FALSE(file->NeedsStubUpdate());
    // The setting changes while the file is already open, so NeedsStubUpdate has to look it up on
    // each call rather than once at opening.
    SetGeneralDword("AlwaysUpdateStub", 1, false);
    EXPECT_TRUE(file->NeedsStubUpdate());
    SetGeneralDword("AlwaysUpdateStub", 0, true);
    // A self-installing file without a version resource is not outdated.
    file.reset();
    // The reset above closes the package file first, because both files use m_path. Assigning
    // directly would run Create while the old file was still open.
    file = Create(IWKIND_SELF_INSTALLING);
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->NeedsStubUpdate());
}

TEST_F(StubTest, UpdatedProgramKeepsTheFamilyData)
{
    std::unique_ptr<IWFILE> file = Create(IWKIND_SELF_INSTALLING);
    ADDREMOVE record;
    // The assignment operator of ADDREMOVE hides the one inherited from STR, so the base operator
    // is named to set just the text.
    record.STR::operator=("Kept");
    file->SetAddRemove(&record);
    // Create has already written the file once without the record, so it is written again to put
    // the record on disk.
    ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    const DWORD base = static_cast<NEWIWFILE&>(*file).GetDataBase();
    // Spoils the program's first bytes, so the "MZ" found later can only come from UpdateStub.
    ASSERT_TRUE(file->Seek(nullptr, 0, 0, REPORT_SILENT) && file->Write(nullptr, "XXXX", 4, REPORT_SILENT));
    ASSERT_TRUE(file->UpdateStub(nullptr));
    // The kind is unchanged, so the new program has the same size and the data need not move.
    EXPECT_EQ(base, static_cast<NEWIWFILE&>(*file).GetDataBase());
    file.reset();
    EXPECT_EQ("MZ", TEMPFOLDER::Read(m_path).substr(0, 2));
    int result = -1;
    file.reset(OpenIWFile(nullptr, m_path.c_str(), IWMODE_READ, REPORT_SILENT, result, nullptr, false, 0));
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->GetAddRemove());
    EXPECT_STREQ("Kept", *file->GetAddRemove());
}

// A file that changes kind after it was created, so that its program is
// replaced by a larger one.
class KINDCHANGINGFILE : public NEWIWFILE {
public:
    using NEWIWFILE::NEWIWFILE;
    // Changes only the field in memory. The program on disk remains that of the old kind until
    // UpdateStub replaces it.
    void SetKindCode(WORD kind) { m_kindCode = kind; }
};

TEST_F(StubTest, ALargerProgramMovesTheFamilyDataUp)
{
    const std::string text = "kept through the move";
    const RESDATA larger(IWKIND_SELF_INSTALLING, RT_RCDATA);
    DWORD oldBase = 0, newBase = 0;
    {
        // The inner block closes the file before its bytes are read from disk below.
        KINDCHANGINGFILE file(nullptr, m_path.c_str(), IWMODE_CREATE, REPORT_SILENT, nullptr, false, IWKIND_PACKAGE);
        ASSERT_EQ(IWOPEN_OK, file.GetOpenStatus());
        CMPREC* folder = file.GetRecordTree()->EnsureFolderPath("Windows", false);
        CMPREC* record = folder->AddChild(new CMPREC("kept.txt", nullptr, -1, 0, CMPREC_FILE, 0), false);
        GMEM data;
        ASSERT_TRUE(data.Write(text.data(), DWORD(text.size())));
        ASSERT_TRUE(file.StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr));
        file.SetKindCode(IWKIND_SELF_INSTALLING);
        ASSERT_TRUE(file.WriteFile(nullptr, nullptr));
        oldBase = file.GetDataBase();
        // Guards the premise: if the larger program fitted below the old base, no move would be
        // needed and the test would prove nothing.
        ASSERT_GT(larger.GetSize(), oldBase);
        ASSERT_TRUE(file.UpdateStub(nullptr));
        newBase = file.GetDataBase();
    }
    EXPECT_GE(newBase, larger.GetSize());
    // The data moves by whole 4096-byte steps, which keeps its alignment. From 8192 to 20480, for
    // example, is three steps.
    EXPECT_EQ(0u, (newBase - oldBase) % 4096);
    const std::string bytes = TEMPFOLDER::Read(m_path);
    // The program's sections follow its headers, which the section entry edits.
    const std::string program(reinterpret_cast<const char*>(larger.GetData()), larger.GetSize());
    const DWORD headers = 1024;
    // EXPECT_TRUE on the comparison keeps a failure from printing both binaries.
    EXPECT_TRUE(program.substr(headers) == bytes.substr(headers, program.size() - headers));
    int result = -1;
    // Opened with the package kind on purpose: the kind expected below is the one stored in the
    // file, not this argument.
    std::unique_ptr<IWFILE> file(OpenIWFile(nullptr, m_path.c_str(), IWMODE_READ, REPORT_SILENT, result, nullptr,
                                            false, IWKIND_PACKAGE));
    ASSERT_TRUE(file);
    EXPECT_EQ(newBase, static_cast<NEWIWFILE&>(*file).GetDataBase());
    EXPECT_EQ(IWKIND_SELF_INSTALLING, file->GetKindCode());
    const CMPREC* record = file->GetRecordTree()->FindByPath("Windows\\kept.txt", true, false);
    ASSERT_TRUE(record);
    GMEM data;
    ASSERT_TRUE(file->ReadRecordData(nullptr, *record, data, nullptr));
    EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(data.DataAt(0)), data.GetSize()));
}

class SupportFileTest : public testing::Test {
protected:
    // Runs even when an ASSERT ends the test early, so a path into the deleted temporary folder
    // does not stay registered.
    void TearDown() override
    {
        SetSettingString(SELF_INSTALLING_SETTINGS, "Pending Path", "");
        SetSettingString(SELF_INSTALLING_SETTINGS, "Last Pending Version", "");
    }

    TEMPFOLDER m_folder;

private:
    MSGRECORDER m_boxes;
};

TEST_F(SupportFileTest, ACurrentRegisteredCopyIsUsedAsItIs)
{
    APP app("Checker", "Collidex");
    const std::string registered = m_folder.Write("IWPNDFLS.EXE", "registered copy");
    SetSettingString(SELF_INSTALLING_SETTINGS, "Pending Path", registered.c_str());
    // The text is the two version numbers in decimal, joined by a dot; 65536 is 0x00010000.
    SetSettingString(SELF_INSTALLING_SETTINGS, "Last Pending Version", "65536.0");
    STR path, name;
    ASSERT_TRUE(FindSupportFile(LOCALPENDINGEXE(), nullptr, path, name));
    EXPECT_STREQ(registered.c_str(), path);
    EXPECT_STREQ("IWPNDFLS.EXE", name);
    // Unchanged content shows that the copy was not overwritten.
    EXPECT_EQ("registered copy", TEMPFOLDER::Read(registered));
}

TEST_F(SupportFileTest, AnOlderRegisteredCopyIsRefreshed)
{
    // 0x00020000 is 131072, so this version is recorded as "131072.5". The stored "1.0" is lower
    // in its first number, which makes the copy outdated.
    VERSION version(0x00020000, 5);
    APP app("Checker", "Collidex", &version);
    const std::string registered = m_folder.Write("IWPNDFLS.EXE", "old copy");
    SetSettingString(SELF_INSTALLING_SETTINGS, "Pending Path", registered.c_str());
    SetSettingString(SELF_INSTALLING_SETTINGS, "Last Pending Version", "1.0");
    STR path, name;
    ASSERT_TRUE(FindSupportFile(LOCALPENDINGEXE(), nullptr, path, name));
    EXPECT_STREQ(registered.c_str(), path);
    // The placeholder text has given way to a real executable at the same path.
    EXPECT_EQ("MZ", TEMPFOLDER::Read(registered).substr(0, 2));
    EXPECT_STREQ("131072.5", GetSettingString(SELF_INSTALLING_SETTINGS, "Last Pending Version", ""));
}

} // namespace
