// The checker's application classes: what each edition answers.
#include "checker/cxapp.h"

#include <gtest/gtest.h>

namespace {

TEST(CxAppTest, ThePackEditionIsProfessionalWithItsOwnProductName)
{
    CXPQPGUIAPP app;
    EXPECT_STREQ("Quorvan Pack", app.GetName());
    EXPECT_STREQ("Collidex Professional", app.m_pszAppName);
    EXPECT_EQ(11, app.GetProductCode());
    EXPECT_EQ(0x00040002u, app.GetVersion().GetMS());
    EXPECT_EQ(0u, app.GetVersion().GetLS());
    EXPECT_TRUE(IsProfessional());
    EXPECT_STREQ("manual\\QP_User_Guide.htm", GetUserGuidePath());
    EXPECT_TRUE(ProductCodeAllows());
    EXPECT_TRUE(app.AreSoundsEnabled());
    EXPECT_EQ(0u, app.GetClientFileList().size());
    STR base;
    app.GetBaseName(base);
    EXPECT_STREQ("CHECKER_TESTS", base);
}

TEST(CxAppTest, ThePlainCheckerIsNotProfessionalAndHasNoGuide)
{
    CXGUIAPP app;
    EXPECT_STREQ("Collidex", app.GetName());
    EXPECT_FALSE(IsProfessional());
    EXPECT_EQ(nullptr, GetUserGuidePath());
}

struct PRODUCTCASE {
    WORD code;
    bool allows;
};

class ProductCodeTest : public testing::TestWithParam<PRODUCTCASE> {};

TEST_P(ProductCodeTest, OnlyCodesFourAndFiveForbid)
{
    IWAPP app("Test", nullptr, GetParam().code);
    EXPECT_STREQ("Imagewright", app.GetName());
    EXPECT_EQ(GetParam().allows, ProductCodeAllows());
}

INSTANTIATE_TEST_SUITE_P(Codes, ProductCodeTest,
                         testing::Values(PRODUCTCASE{3, true}, PRODUCTCASE{4, false}, PRODUCTCASE{5, false},
                                         PRODUCTCASE{11, true}));

}  // namespace
