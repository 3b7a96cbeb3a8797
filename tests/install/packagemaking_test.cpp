// Making packages with what this layer knows of shortcuts: a picture keeps
// each link as a shortcut record with its description, a compare takes a
// link only when its description changed, and the package makes the link
// again.
#include "install/shtct.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class PackageMakingLinksTest : public testing::Test {
protected:
    void SetUp() override
    {
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        m_previous = SetShortcutHooks(SHORTCUTHOOKS());
        UseShortcutRecords();
    }
    void TearDown() override
    {
        SetShortcutHooks(m_previous);
        CoUninitialize();
    }

    std::unique_ptr<IWFILE> Open(const std::string& name, int mode)
    {
        int result = -1;
        return std::unique_ptr<IWFILE>(OpenIWFile(nullptr, m_files.Path(name).c_str(), mode, REPORT_SHOW, result,
                                                  nullptr, false, IWKIND_PACKAGE));
    }

    std::unique_ptr<IWFILE> Picture(const std::string& name)
    {
        CMPDESCS options;
        options.InsertSorted(std::unique_ptr<LEITEM>(
            new CMPDESC(m_tree.Path("").substr(0, m_tree.Path("").size() - 1).c_str(), "", true, true,
                        CMPDESC_ALL_SYSTEMS, false, true)));
        std::unique_ptr<IWFILE> picture = Open(name, IWMODE_CREATE);
        EXPECT_TRUE(picture && picture->TakePicture(nullptr, options, nullptr, nullptr));
        return picture;
    }

    void MakeLink(const std::string& name, const char* arguments)
    {
        SHTCT link;
        link.m_targetPath = "C:\\windows\\notepad.exe";
        link.m_arguments = arguments;
        link.m_description = "Tool";
        ASSERT_TRUE(link.CreateLink(m_tree.Path(name).c_str(), false, nullptr, nullptr));
    }

    // A later last-write time, the file's bytes left as they are.
    void Touch(const std::string& name)
    {
        const HANDLE file = CreateFileA(m_tree.Path(name).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        FILETIME time;
        GetFileTime(file, nullptr, nullptr, &time);
        ULARGE_INTEGER at{{time.dwLowDateTime, time.dwHighDateTime}};
        at.QuadPart += 36000000000ULL;
        time = FILETIME{at.LowPart, at.HighPart};
        SetFileTime(file, nullptr, nullptr, &time);
        CloseHandle(file);
    }

    TEMPFOLDER m_tree;
    TEMPFOLDER m_files;
    MSGRECORDER m_boxes;
    SHORTCUTHOOKS m_previous;
};

TEST_F(PackageMakingLinksTest, ALinkCountsWhenItsDescriptionChanged)
{
    MakeLink("same.lnk", "-same");
    MakeLink("changed.lnk", "-old");
    std::unique_ptr<IWFILE> before = Picture("before.exe");
    const CMPREC* pictured = before->GetRecordTree()->FindByPath(m_tree.Path("changed.lnk").c_str(), true, false);
    ASSERT_TRUE(pictured);
    EXPECT_TRUE(pictured->flags & CMPREC_SHORTCUT);

    Touch("same.lnk");
    MakeLink("changed.lnk", "-new");
    std::unique_ptr<IWFILE> after = Picture("after.exe");
    std::unique_ptr<IWFILE> package = Open("package.exe", IWMODE_CREATE);
    ASSERT_TRUE(package->FindChanges(nullptr, *before, after.get(), nullptr, nullptr, true, true, false));
    package = Open("package.exe", IWMODE_READ);
    ASSERT_TRUE(package);
    EXPECT_FALSE(package->GetRecordTree()->FindByPath(m_tree.Path("same.lnk").c_str(), true, true));
    const CMPREC* record = package->GetRecordTree()->FindByPath(m_tree.Path("changed.lnk").c_str(), true, false);
    ASSERT_TRUE(record);
    EXPECT_TRUE(record->flags & CMPREC_SHORTCUT);
    SHTCT stored;
    ASSERT_TRUE(ReadShortcutRecord(*package, nullptr, *record, stored));
    EXPECT_STREQ("-new", stored.m_arguments);

    const std::string made = m_files.Path("made.lnk");
    int code = -1;
    ASSERT_TRUE(package->ExtractRecord(nullptr, *record, made.c_str(), nullptr, code));
    EXPECT_EQ(0, code);
    SHTCT read;
    ASSERT_TRUE(ReadShortcutFile(made.c_str(), read, false));
    EXPECT_STREQ("-new", read.m_arguments);
    EXPECT_STREQ("Tool", read.m_description);
}

} // namespace
