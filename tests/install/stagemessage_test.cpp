// The install's messages as the install sees them, answered by scripted
// prompts: which message is shown with which buttons and text, its picture
// read from the package, the application's prompt flag while it is up, and
// the during-message's yielder.
#include "foundation/displayname.h"
#include "foundation/settings.h"
#include "gui/iwsdib.h"
#include "install/applydecision.h"
#include "install/stagemessage.h"
#include "install/userpromptyield.h"
#include "packagefiles/iwapp.h"
#include "packagefiles/iwfile.h"
#include "scriptedprompts.h"
#include "stagefixture.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Passed to the registry lookups and to SetSettingString alike, so the value deleted below is the
// one a test writes.
const int LOCATION_GENERAL = 2;

// Does nothing when the key or the value is absent, so a test can call it both before it starts
// and after it has finished.
void DeleteGeneralSetting(LPCSTR name)
{
    HKEY key = nullptr;
    // Opens the key without creating it; deleting a value needs no more than KEY_SET_VALUE.
    if (RegOpenKeyExA(GetRegLocationRoot(LOCATION_GENERAL), GetRegLocationPath(LOCATION_GENERAL), 0, KEY_SET_VALUE,
                      &key)
        == ERROR_SUCCESS) {
        RegDeleteValueA(key, name);
        RegCloseKey(key);
    }
}

// Counts its polls; says stop from the given poll on.
class OUTERYIELD : public OLDBASEYIELDER {
public:
    // The count rises before the comparison, so stopAt 3 lets polls 1 and 2 through and stops the
    // third. From then on the base class is no longer asked.
    bool Continue() override { return ++polls < stopAt && OLDBASEYIELDER::Continue(); }
    // Exposes the base class's state, so a test can see that a cancel reached the outer yielder.
    bool IsCancelled() const { return m_cancelled; }

    int polls = 0;
    // High enough that a test which leaves it alone never stops from this side.
    int stopAt = 1000;
};

class StageMessageTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_package = NewPackage(m_path);
        // Fatal, because Requirements() dereferences the package without a check.
        ASSERT_TRUE(m_package);
        // Expected texts are built from this name through Name(), so they don't depend on how the
        // display name is formed from the path.
        GetFileDisplayName(m_path.c_str(), m_displayName, false);
    }

    // A reference into the package's own requirements: what one table row sets stays there for the
    // next row unless it is overwritten.
    WKSTNRQ& Requirements() { return *m_package->GetRequirements(); }
    std::string Name() const { return std::string(m_displayName); }

    // Declared first because m_path is initialised from it. Members are destroyed in reverse
    // order, so the package is released before the folder object.
    TEMPFOLDER m_folder;
    std::string m_path = m_folder.Path("Office Tools.exe");
    std::unique_ptr<IWFILE> m_package;
    STR m_displayName;
    SCRIPTEDPROMPTS m_prompts;
};

} // namespace

TEST_F(StageMessageTest, StageTextIsTheMessagesOwnElseTheSettingElseTheDefault)
{
    // A value left in the registry would replace the default text that the first WKSTNMSG_AFTER
    // row expects.
    DeleteGeneralSetting("After Prompt");
    const struct {
        int index;
        bool ask;
        const char* own;
        std::string expected;
    } cases[] = {
        {WKSTNMSG_BEFORE, true, "", "Are you sure you want to install the file \"" + Name() + "\" to your computer?"},
        {WKSTNMSG_BEFORE, false, " \t ", "Press \"OK\" to install the file \"" + Name() + "\" to your computer."},
        {WKSTNMSG_DURING, true, "", "\"" + Name() + "\" is being installed to your computer."},
        {WKSTNMSG_AFTER, false, "",
         "The file \"" + Name() + "\" has been successfully installed to your computer."},
        {WKSTNMSG_AFTER, false, "Done: %FILEPATH% (%FILENAME%)", "Done: " + m_path + " (" + Name() + ")"},
    };
    // Text of blanks and tabs counts as none, as the second row shows. The ask value picks between
    // the question and the "Press OK" wording of the before message. In the last row %FILEPATH%
    // becomes the full path and %FILENAME% the display name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        WKSTNMSG message;
        message.text = c.own;
        EXPECT_EQ(std::string(GetStageText(m_path.c_str(), message, c.index, c.ask)), c.expected);
    }
    // Set only after the rows that expect the default. The message passed next has no text of its
    // own, so the setting is used, and its placeholders are expanded too.
    SetSettingString(LOCATION_GENERAL, "After Prompt", "All of %FILENAME% is in place.");
    EXPECT_EQ(std::string(GetStageText(m_path.c_str(), WKSTNMSG(), WKSTNMSG_AFTER, false)),
              "All of " + Name() + " is in place.");
    // The setting is kept outside the fixture, so it would otherwise reach later tests.
    DeleteGeneralSetting("After Prompt");
}

// Whether a message shows and with which buttons; a before message that
// tells shows text 812 with OK only.
TEST_F(StageMessageTest, StageModeAndFlagsChooseTheMessage)
{
    // STAGE_ALWAYS shows even a hidden message, STAGE_NEVER suppresses even a shown one, and
    // STAGE_AS_STORED follows showMode. With no flags the text is shown; WKSTNMSG_BITMAP alone
    // drops it unless WKSTNMSG_TEXT is set as well.
    const struct {
        int index;
        DWORD flags;
        DWORD showMode;
        int stageMode;
        bool shown;
        int kind;
        bool showText;
    } cases[] = {
        {WKSTNMSG_BEFORE, 0, WKSTNMSG_HIDDEN, STAGE_AS_STORED, false, 0, false},
        {WKSTNMSG_BEFORE, 0, WKSTNMSG_SHOWN, STAGE_AS_STORED, true, MESSAGE_ASK, true},
        {WKSTNMSG_BEFORE, WKSTNMSG_TELL, WKSTNMSG_HIDDEN, STAGE_ALWAYS, true, MESSAGE_TELL, true},
        {WKSTNMSG_BEFORE, 0, WKSTNMSG_SHOWN, STAGE_NEVER, false, 0, false},
        {WKSTNMSG_AFTER, WKSTNMSG_BITMAP, WKSTNMSG_SHOWN, STAGE_AS_STORED, true, MESSAGE_TELL, false},
        {WKSTNMSG_AFTER, WKSTNMSG_BITMAP | WKSTNMSG_TEXT, WKSTNMSG_SHOWN, STAGE_AS_STORED, true, MESSAGE_TELL, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.flags << " " << c.showMode << " " << c.stageMode);
        m_prompts.Clear();
        WKSTNMSG& message = Requirements().messages[c.index];
        message.flags = c.flags;
        message.showMode = c.showMode;
        // Starts as the opposite of the expected value, so the check passes only if Show writes
        // the result, also when nothing is shown.
        bool shown = !c.shown;
        EXPECT_EQ(message.Show(nullptr, m_package.get(), c.index, c.stageMode, true, true, &shown), APPLY_OK);
        EXPECT_EQ(shown, c.shown);
        // Fatal, because element 0 is read next.
        ASSERT_EQ(m_prompts.messages.size(), c.shown ? 1u : 0u);
        if (!c.shown)
            continue;
        EXPECT_EQ(m_prompts.messages[0].kind, c.kind);
        EXPECT_EQ(m_prompts.messages[0].showText, c.showText);
        // The bitmap rows set no block number; such a message still succeeds, just without a
        // picture.
        EXPECT_FALSE(m_prompts.messages[0].bitmap);
    }
    m_prompts.Clear();
    Requirements().messages[WKSTNMSG_BEFORE].flags = WKSTNMSG_TELL;
    EXPECT_EQ(Requirements().ShowBeforeMessage(nullptr, m_package.get(), STAGE_ALWAYS, true), APPLY_OK);
    ASSERT_EQ(m_prompts.messages.size(), 1u);
    EXPECT_EQ(std::string(m_prompts.messages[0].text),
              "Press \"OK\" to install the file \"" + Name() + "\" to your computer.");
}

// The application's prompt flag is 1 while a message asks, 0 while it
// tells, and comes back afterwards.
TEST_F(StageMessageTest, PromptFlagFollowsTheMessage)
{
    IWAPP app("StageTest", "Collidex Setup", 1);
    // Neither 0 nor 1, the values a message sets, so finding 7 at the end proves that the flag was
    // restored.
    app.SetPromptFlag(7);
    Requirements().SetBeforeAsk();
    // Answers both messages. The after message reports APPLY_DECLINED too, and still sets shown.
    m_prompts.messageAnswer = false;
    EXPECT_EQ(Requirements().ShowBeforeMessage(nullptr, m_package.get(), STAGE_AS_STORED, true), APPLY_DECLINED);
    bool shown = false;
    EXPECT_EQ(Requirements().ShowAfterMessage(nullptr, m_package.get(), STAGE_ALWAYS, true, &shown), APPLY_DECLINED);
    EXPECT_TRUE(shown);
    ASSERT_EQ(m_prompts.promptFlags.size(), 2u);
    EXPECT_EQ(m_prompts.promptFlags[0], 1);
    EXPECT_EQ(m_prompts.promptFlags[1], 0);
    EXPECT_EQ(app.GetPromptFlag(), 7);
}

// The picture comes from the package's attached block; a block that is
// missing or holds no picture gives 9 after warning 574.
TEST_F(StageMessageTest, PictureIsReadFromThePackage)
{
    m_package->SetAttachedBlock(PictureBlock(StripedBmp(120, 30)), 1);
    GMEM* broken = PictureBlock(StripedBmp(40, 40));
    // The picture file starts at byte 10 of the block, after 4 + 2 + 4 bytes of leading fields and
    // length. Byte 20 is thus byte 10 of the file, the header's offset to the pixels. 0xFFFF puts
    // them at 65535, far beyond the 1662 bytes of a 40 x 40 file.
    broken->SeekTo(nullptr, 20, REPORT_SILENT);
    broken->WriteDword(0xFFFF);   // the BMP file's header cut short
    m_package->SetAttachedBlock(broken, 2);
    const struct {
        LONG block;
        int code;
    } cases[] = {{1, APPLY_OK}, {0, APPLY_CORRUPT}, {2, APPLY_CORRUPT}};
    // Block 0 was never attached, so it stands for the missing picture; block 2 is the damaged
    // one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.block);
        m_prompts.Clear();
        WKSTNMSG& message = Requirements().messages[WKSTNMSG_AFTER];
        message.flags = WKSTNMSG_BITMAP;
        message.bitmap.block = c.block;
        EXPECT_EQ(message.Show(nullptr, m_package.get(), WKSTNMSG_AFTER, STAGE_ALWAYS, true, true, nullptr), c.code);
        if (c.code == APPLY_OK) {
            ASSERT_EQ(m_prompts.messages.size(), 1u);
            // Fatal, because the pointer is dereferenced in the size checks.
            ASSERT_TRUE(m_prompts.messages[0].bitmap);
            EXPECT_EQ(m_prompts.messages[0].bitmap->GetWidth(), 120);
            EXPECT_EQ(m_prompts.messages[0].bitmap->GetHeight(), 30);
            EXPECT_TRUE(m_prompts.boxes.empty());
        } else {
            EXPECT_TRUE(m_prompts.messages.empty());
            ASSERT_EQ(m_prompts.boxes.size(), 1u);
            EXPECT_EQ(m_prompts.boxes[0].text, "The stored bitmap is corrupt.\n\nPlease reload the bitmap.");
        }
    }
    // Quietly, no warning.
    m_prompts.Clear();
    // The message still points at block 2 from the last row, so the read fails again with the same
    // code; only the warning is left out.
    EXPECT_EQ(Requirements().ShowAfterMessage(nullptr, m_package.get(), STAGE_ALWAYS, false, nullptr), APPLY_CORRUPT);
    EXPECT_TRUE(m_prompts.boxes.empty());
}

// The yielder keeps the during-message open, asking (flag 1), and stops
// the install, the outer yielder with it, on the message's Cancel.
TEST_F(StageMessageTest, DuringMessageCancelStopsTheYielder)
{
    IWAPP app("StageTest", "Collidex Setup", 1);
    app.SetPromptFlag(5);
    Requirements().messages[WKSTNMSG_DURING].showMode = WKSTNMSG_SHOWN;
    // Declared outside the inner block because the yielder is given its address and must not
    // outlive it.
    OUTERYIELD outer;
    {
        // A value the constructor must overwrite, which shows that the message's result is
        // delivered.
        int code = -1;
        USERPROMPTYIELD yield(nullptr, m_package.get(), &outer, STAGE_AS_STORED, true, &code);
        EXPECT_EQ(code, APPLY_OK);
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].kind, MESSAGE_DURING_CANCEL);
        EXPECT_EQ(m_prompts.openWindows, 1);
        EXPECT_EQ(app.GetPromptFlag(), 1);
        EXPECT_TRUE(yield.Continue());
        EXPECT_TRUE(yield.Continue());
        // Noticed at the next poll, not at once.
        m_prompts.cancelPressed = true;
        EXPECT_FALSE(yield.Continue());
        EXPECT_TRUE(outer.IsCancelled());
        // The stop lasts: further polls keep answering false.
        EXPECT_FALSE(yield.Continue());
    }
    // Leaving the inner block destroyed the yielder, which closes the window and restores the
    // flag.
    EXPECT_EQ(m_prompts.openWindows, 0);
    EXPECT_EQ(app.GetPromptFlag(), 5);
}

// A telling during-message has no buttons and sets the flag to 0; the
// outer yielder's stop stops the install too.
TEST_F(StageMessageTest, OuterStopStopsTheYielder)
{
    IWAPP app("StageTest", "Collidex Setup", 1);
    Requirements().messages[WKSTNMSG_DURING].flags = WKSTNMSG_TELL;
    OUTERYIELD outer;
    // The third Continue below is the first to fail, so opening the message must not use up a poll
    // of the outer yielder.
    outer.stopAt = 3;
    {
        USERPROMPTYIELD yield(nullptr, m_package.get(), &outer, STAGE_ALWAYS, true, nullptr);
        ASSERT_EQ(m_prompts.messages.size(), 1u);
        EXPECT_EQ(m_prompts.messages[0].kind, MESSAGE_DURING);
        EXPECT_EQ(app.GetPromptFlag(), 0);
        EXPECT_TRUE(yield.Continue());
        EXPECT_TRUE(yield.Continue());
        EXPECT_FALSE(yield.Continue());
    }
    EXPECT_EQ(m_prompts.openWindows, 0);
    // No test value was set here, so this is the flag the application started with.
    EXPECT_EQ(app.GetPromptFlag(), 1);

    // Not shown: nothing opens and the flag is left alone.
    m_prompts.Clear();
    // Both the outer yielder and the result pointer may be null; with no message open either,
    // polling simply continues.
    USERPROMPTYIELD quiet(nullptr, m_package.get(), nullptr, STAGE_NEVER, true, nullptr);
    EXPECT_TRUE(m_prompts.messages.empty());
    EXPECT_TRUE(quiet.Continue());
}
