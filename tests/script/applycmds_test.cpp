// What the options of ApplyFile and UnapplyFile set in the command's apply
// context, and the schedule options that only an application allowing
// schedules takes. Running the commands changes the machine: the command
// client's tests do that in a prefix of their own.
#include "tests/script/cmdfixture.h"

#include "foundation/app.h"
#include "install/unapplyfile.h"
#include "script/applycmds.h"

#include <string>

namespace {

class ApplyCommandsTest : public COMMANDTEST {
protected:
    void SetUp() override
    {
        COMMANDTEST::SetUp();
        // The lines are only parsed and never run, so one byte is enough content for the package.
        m_folder.Write("pkg.qzc", "x");
    }
};

TEST_F(ApplyCommandsTest, OptionsSetTheApplyContext)
{
    // No line below is given this object, yet parsing depends on the application that exists, as
    // the schedule test shows; it must therefore outlive the CMDLINE objects.
    const APP app("Client", "Client");
    // The rows also fix how options combine. /CommonInfo and /UserInfo together give INFO_ALL in
    // either order, and /CommonInfo beside a user scope option gives INFO_ALL too, while /UserInfo
    // keeps INFO_USER beside /AllUsers. A /Prompt after /NoShowErrors turns the errors on again.
    // Without options, unapplying starts from USERSCOPE_ALL and ROLLBACK_SETTING, applying from
    // USERSCOPE_NAMED and ROLLBACK_KEEP.
    const struct {
        LPCSTR line;
        int infoScope;
        int userScope;
        int rollback;
        int schedule;
        bool showErrors;
    } cases[] = {
        {"/ApplyFile $pkg", INFO_ALL, USERSCOPE_NAMED, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/AF $pkg /CommonInfo", INFO_COMMON, USERSCOPE_NAMED, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/AF $pkg /UserInfo", INFO_USER, USERSCOPE_NAMED, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/AF $pkg /UserInfo /CommonInfo", INFO_ALL, USERSCOPE_NAMED, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/AF $pkg /CommonInfo /UserInfo", INFO_ALL, USERSCOPE_NAMED, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/AF $pkg /CommonInfo /CurrentUser", INFO_ALL, USERSCOPE_CURRENT, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/AF $pkg /AllUsers /CommonInfo", INFO_ALL, USERSCOPE_ALL, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/AF $pkg /UserInfo /AllUsers", INFO_USER, USERSCOPE_ALL, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/AF $pkg /NoRollback /Once", INFO_ALL, USERSCOPE_NAMED, ROLLBACK_NONE, SCHEDULE_ONCE, true},
        {"/AF $pkg /NoRollbackInfo /Update", INFO_ALL, USERSCOPE_NAMED, ROLLBACK_NO_INFO, SCHEDULE_UPDATE, true},
        {"/AF $pkg /Schedule 1/2/2027 /NoShowErrors", INFO_ALL, USERSCOPE_NAMED, ROLLBACK_KEEP, SCHEDULE_AT_TIME,
         false},
        {"/AF $pkg /NoShowErrors /Prompt", INFO_ALL, USERSCOPE_NAMED, ROLLBACK_KEEP, SCHEDULE_ALWAYS, true},
        {"/UnapplyFile $pkg", INFO_ALL, USERSCOPE_ALL, ROLLBACK_SETTING, SCHEDULE_ALWAYS, true},
        {"/UF $pkg /CurrentUser /NoShowErrors", INFO_ALL, USERSCOPE_CURRENT, ROLLBACK_SETTING, SCHEDULE_ALWAYS, false},
    };
    for (const auto& c : cases) {
        CMDLINE line(InFolder(c.line).c_str(), true, true);
        // An ASSERT, because the main command is used right after it; the streamed line tells
        // which row failed.
        ASSERT_TRUE(line.IsParsed()) << c.line;
        // The cast is unchecked and holds only while each line in the table names an apply or
        // unapply command.
        const APPLYCTX& apply = static_cast<CX_APPLYCMD*>(line.GetMain())->GetApplyContext();
        EXPECT_EQ(c.infoScope, apply.GetInfoScope()) << c.line;
        EXPECT_EQ(c.userScope, apply.GetUserScope()) << c.line;
        EXPECT_EQ(c.rollback, apply.GetRollbackMode()) << c.line;
        EXPECT_EQ(c.schedule, apply.GetScheduleMode()) << c.line;
        EXPECT_EQ(c.showErrors, apply.GetShowErrors()) << c.line;
    }
}

TEST_F(ApplyCommandsTest, TheCommandsNameTheirPackageAndUser)
{
    CMDLINE apply(InFolder("/AF $pkg /Identification bob").c_str(), true, true);
    ASSERT_TRUE(apply.IsParsed());
    // The line gave the package without an extension; argument 0 comes back with .QZC in capitals,
    // although the file was written as pkg.qzc.
    EXPECT_EQ(InFolder("$pkg.QZC"), std::string(*apply.GetMain()->GetAt(0))) << "the extension is completed";
    EXPECT_STREQ("bob", static_cast<CX_APPLYCMD*>(apply.GetMain())->GetApplyContext().GetUserIdentification());

    // Here the package is named by an id and not by a file, so there is no folder to fill in.
    CMDLINE all("/UF 01234567-89AB-CDEF-0123-456789ABCDEF /All", true, true);
    ASSERT_TRUE(all.IsParsed());
    EXPECT_TRUE(static_cast<CX_APPLYCMD*>(all.GetMain())->GetApplyContext().GetUnapplyAll());
}

class NOSCHEDULEAPP : public APP {
public:
    NOSCHEDULEAPP() : APP("No Schedules", "No Schedules") { }
    // This override is the only difference from a plain APP apart from the names.
    bool AllowsApplySchedule() const override { return false; }
};

TEST_F(ApplyCommandsTest, SchedulesOnlyWhereTheApplicationAllowsThem)
{
    NOSCHEDULEAPP app;
    // Even /Always is refused, although SCHEDULE_ALWAYS is the mode of a line with no schedule
    // option.
    for (LPCSTR option : {"/Once", "/Always", "/Update", "/Schedule 1/2/2027"}) {
        const std::string text = InFolder(std::string("/AF $pkg ") + option);
        EXPECT_FALSE(CMDLINE(text.c_str(), true, true).IsParsed()) << option;
    }
    // Rollback and prompt options still parse under the same application, which shows that the
    // refusals above concern the schedule options and not /AF itself.
    const std::string prompts = InFolder("/AF $pkg /NoRollback /BeforePrompt /NoAfterPrompt");
    EXPECT_TRUE(CMDLINE(prompts.c_str(), true, true).IsParsed());
}

} // namespace
