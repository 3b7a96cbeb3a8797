/*
 * Decides whether a stage message is shown, builds its text and picture, and passes it to the
 * install prompts. WKSTNMSG::Show does the work: the stage mode can end it early, MessageKind
 * picks the buttons, GetStageText the words and LoadStageBitmap the picture. A modal message
 * returns the user's answer as an APPLY_ code, while a non-modal one is left open and returns at
 * once. The two WKSTNRQ methods are modal calls of Show for the before and after messages.
 */
#include "install/stagemessage.h"

#include "foundation/resstr.h"
#include "foundation/settings.h"
#include "gui/iwsdib.h"
#include "gui/taskresids.h"
#include "install/applydecision.h"
#include "install/prompts.h"
#include "install/resids.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/wkstnrq.h"

namespace {

const int LOCATION_GENERAL = 2;

// The buttons of message index.
int MessageKind(const WKSTNMSG& message, int index)
{
    switch (index) {
    case WKSTNMSG_BEFORE:
        return message.Tells() ? MESSAGE_TELL : MESSAGE_ASK;
    case WKSTNMSG_DURING:
        return message.Tells() ? MESSAGE_DURING : MESSAGE_DURING_CANCEL;
    // The after message lands here, so it never asks.
    default:
        return MESSAGE_TELL;
    }
}

// The picture of attached block of package; null, after a warning with
// showErrors, when it is missing or no picture this program can show.
std::shared_ptr<IWSDIB> LoadStageBitmap(HWND owner, IWFILE* package, LONG block, bool showErrors)
{
    // Without a package there is no stream, which ends in the same warning and null as a damaged
    // picture.
    GMEM* stream = package ? package->GetAttachedBlock(int(block)) : nullptr;
    auto bitmap = std::make_shared<IWDIB>();
    if (stream && bitmap->LoadFromStream(*stream))
        return bitmap;
    if (showErrors)
        GetInstallPrompts().Box(owner, ARESSTR(IDS_BITMAP_CORRUPT), nullptr, MB_ICONWARNING);
    return nullptr;
}

} // namespace

STR GetStageText(LPCSTR packagePath, const WKSTNMSG& message, int index, bool ask)
{
    STR text = message.text;
    // Only a copy is trimmed, so a text that is not blank keeps its own leading and trailing
    // spaces.
    STR trimmed = text;
    if (trimmed.Trim().IsEmpty()) {
        LPCSTR setting = "After Prompt";
        UINT id = IDS_AFTER_PROMPT;
        if (index == WKSTNMSG_BEFORE) {
            setting = ask ? "Before Ask Prompt" : "Before Tell Prompt";
            id = ask ? IDS_BEFORE_ASK_PROMPT : IDS_BEFORE_TELL_PROMPT;
        } else if (index == WKSTNMSG_DURING) {
            setting = "During Prompt";
            id = IDS_DURING_PROMPT;
        }
        text = GetSettingString(LOCATION_GENERAL, setting, ARESSTR(id));
    }
    // Filling comes after the choice, so placeholders also work in a setting or default text.
    FillFileNamePlaceholders(packagePath, text);
    return text;
}

int WKSTNMSG::Show(HWND owner, IWFILE* package, int index, int stageMode, bool showErrors, bool modal, bool* shown)
{
    if (shown)
        *shown = false;
    // A skipped message counts as success and lets the install go on. IsShown matters only in the
    // as-stored mode; modes other than these two show the message regardless.
    if (stageMode == STAGE_NEVER || (stageMode == STAGE_AS_STORED && !IsShown()))
        return APPLY_OK;
    const int kind = MessageKind(*this, index);
    const bool ask = kind == MESSAGE_ASK || kind == MESSAGE_DURING_CANCEL;
    const STR path = package ? package->GetName() : STR();
    const bool showBitmap = (flags & WKSTNMSG_BITMAP) != 0;
    // Without the picture the text is what the message shows.
    const bool showText = (flags & WKSTNMSG_TEXT) != 0 || !showBitmap;
    STAGEMESSAGE message{owner,     GetStageText(path, *this, index, ask), nullptr, kind, showBitmap, showText,
                         (flags & WKSTNMSG_ANIMATION) != 0};
    // A negative block means no attached picture, and the message goes on with a null bitmap. A
    // picture that fails to load ends the call while shown is still false.
    if (message.showBitmap && bitmap.block >= 0) {
        message.bitmap = LoadStageBitmap(owner, package, bitmap.block, showErrors);
        if (!message.bitmap)
            return APPLY_CORRUPT;
    }
    if (shown)
        *shown = true;
    if (!modal) {
        // The answer is not known yet, so OK here says only that the message was opened.
        KeepOpen(GetInstallPrompts().OpenMessage(message), ask ? 1 : 0);
        return APPLY_OK;
    }
    // The guard is a named local so that the flag holds until RunMessage has returned.
    PROMPTFLAGGUARD flag(ask ? 1 : 0);
    return GetInstallPrompts().RunMessage(message) ? APPLY_OK : APPLY_DECLINED;
}

int WKSTNRQ::ShowBeforeMessage(HWND owner, IWFILE* package, int mode, bool showErrors)
{
    return messages[WKSTNMSG_BEFORE].Show(owner, package, WKSTNMSG_BEFORE, mode, showErrors, true, nullptr);
}

int WKSTNRQ::ShowAfterMessage(HWND owner, IWFILE* package, int mode, bool showErrors, bool* shown)
{
    return messages[WKSTNMSG_AFTER].Show(owner, package, WKSTNMSG_AFTER, mode, showErrors, true, shown);
}
