#include "foundation/app.h"
#include "packagefiles/fcheck.h"
#include "packagefiles/iwfile.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class FileCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.Path("checked.exe");
    }

    TEMPFOLDER m_folder;
    std::string m_path;
    // Questions are answered No unless a test says otherwise.
    MSGRECORDER m_boxes{IDNO};
};

TEST_F(FileCheckTest, NoName)
{
    FCHECK check("");
    EXPECT_EQ(FCHECK_NO_NAME, check.Open(nullptr, IWMODE_READ, false, false, nullptr, false));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    EXPECT_EQ(FCHECK_NO_NAME, check.Open(nullptr, IWMODE_READ, false, false, nullptr, true));
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ("You must supply a file name.", m_boxes.Boxes()[0]);
}

TEST_F(FileCheckTest, ExistingFileIsOverwrittenOnlyWhenConfirmed)
{
    m_folder.Write("checked.exe", "keep me");
    FCHECK check(m_path.c_str());
    EXPECT_EQ(FCHECK_NOT_OVERWRITTEN, check.Open(nullptr, IWMODE_CREATE, false, false, nullptr, false));
    EXPECT_TRUE(m_boxes.Boxes().empty());
    m_boxes.SetAnswer(IDNO);
    EXPECT_EQ(FCHECK_NOT_OVERWRITTEN, check.Open(nullptr, IWMODE_CREATE, false, false, nullptr, true));
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("already exists"));
    EXPECT_EQ("keep me", TEMPFOLDER::Read(m_path));

    m_boxes.SetAnswer(IDYES);
    EXPECT_EQ(0, check.Open(nullptr, IWMODE_CREATE, false, false, nullptr, true));
    ASSERT_TRUE(check.GetFile());
    EXPECT_TRUE(check.IsOverwriteConfirmed());
    EXPECT_EQ(0, check.Open(nullptr, IWMODE_CREATE, false, false, nullptr, true));
    EXPECT_EQ(2u, m_boxes.Boxes().size());
}

TEST_F(FileCheckTest, AFileOpenInThisProgramIsInUse)
{
    APP app("Checker", "Collidex");
    FCHECK first(m_path.c_str());
    ASSERT_EQ(0, first.Open(nullptr, IWMODE_CREATE, true, false, nullptr, false));
    ASSERT_TRUE(first.GetFile()->WriteFile(nullptr, nullptr));
    EXPECT_TRUE(first.IsRegistered());
    EXPECT_TRUE(app.IsFileOpen(m_path.c_str()));

    FCHECK second(m_path.c_str());
    EXPECT_EQ(FCHECK_IN_USE, second.Open(nullptr, IWMODE_READ, false, false, nullptr, true));
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("is in use by another process"));
    EXPECT_EQ(nullptr, second.GetFile());

    first.Reset("");
    EXPECT_FALSE(app.IsFileOpen(m_path.c_str()));
    EXPECT_EQ(0, second.Open(nullptr, IWMODE_READ, false, false, nullptr, true));
    ASSERT_TRUE(second.GetFile());
}

TEST_F(FileCheckTest, AFailedOpenGivesOpenIWFilesResultAndReleasesTheName)
{
    APP app("Checker", "Collidex");
    FCHECK check(m_path.c_str());
    EXPECT_EQ(10, check.Open(nullptr, IWMODE_READ, false, false, nullptr, false));
    EXPECT_FALSE(check.IsRegistered());
    EXPECT_FALSE(app.IsFileOpen(m_path.c_str()));
}

} // namespace
