// Workstation requirements: on which Windows versions a package may be
// installed, the free space each drive must have, whether the computer is
// restarted afterwards, the messages shown before, during and after the
// install, and the package variables. This file holds what a package stores
// ("Wkstn_Rqs" and the older layout inside the package information record).
// Nothing defined here shows a message: the test against the workstation
// and the showing of the messages belong to the install engine, which
// defines them.
#ifndef PACKAGEFILES_WKSTNRQ_H
#define PACKAGEFILES_WKSTNRQ_H

#include "foundation/baseobj.h"
#include "foundation/str.h"
#include "packagefiles/variables.h"

#include <windows.h>

#include <memory>

class GMEM;
class IWFILE;
class VARHISTORY;

// Flags of a workstation message.
enum : DWORD {
    WKSTNMSG_BITMAP = 0x1,
    WKSTNMSG_TEXT = 0x2,
    WKSTNMSG_ANIMATION = 0x4,
    WKSTNMSG_TELL = 0x10,   // OK only, rather than Yes and No
};

// Show modes of a workstation message.
enum : DWORD { WKSTNMSG_HIDDEN = 0, WKSTNMSG_SHOWN = 2 };

// Which message.
enum : int { WKSTNMSG_BEFORE = 0, WKSTNMSG_AFTER = 1, WKSTNMSG_DURING = 2 };

// A bitmap a message shows, kept as an attached block of the package.
struct WKSTNBITMAP {
    DWORD valueA = 0;       // kept for the family's editors
    FILETIME time{};
    DWORD valueB = 0;       // kept for the family's editors
    LONG block = -1;        // index of the attached block; -1 for none
    STR fileName;
};

// A during-message left open while the records are installed, as the
// message sees it; the install engine's prompts make it.
class WKSTNMSGWINDOW {
public:
    virtual ~WKSTNMSGWINDOW() = default;
    virtual bool IsCancelPressed() const = 0;
    // Ends the window (as with OK when it still exists).
    virtual void Close() = 0;
};

// How a stage decides whether its message is shown.
enum : int {
    STAGE_AS_STORED = 0,    // when the message is marked shown
    STAGE_ALWAYS = 1,
    STAGE_NEVER = 2,
};

class WKSTNMSG {
public:
    WKSTNMSG() = default;
    // Copies what a package stores; an open window stays with its message.
    WKSTNMSG(const WKSTNMSG& other) { *this = other; }
    WKSTNMSG& operator=(const WKSTNMSG& other);
    ~WKSTNMSG() { CloseDialog(); }

    // Shows the message of index (WKSTNMSG_BEFORE, _AFTER, _DURING) of
    // package as stageMode decides, through the install prompts: modal runs
    // it to its end, else it stays open until CloseDialog. 0, 2 when it was
    // declined, or 9 when its bitmap cannot be read (a warning first with
    // showErrors). shown (may be null) tells whether it was shown. The
    // application's prompt flag is 1 for an asking message, 0 for a telling
    // one while it is up. Defined by the install engine.
    int Show(HWND owner, IWFILE* package, int index, int stageMode, bool showErrors, bool modal, bool* shown);
    // Whether the open window's Cancel was pressed; false without one.
    bool IsCancelPressed() const { return m_window && m_window->IsCancelPressed(); }
    // Ends the open window, if any, and gives the application back its
    // prompt flag.
    void CloseDialog();
    // Keeps window open for this message, the application's prompt flag
    // set to flag until CloseDialog (the previous value kept for it).
    void KeepOpen(std::unique_ptr<WKSTNMSGWINDOW> window, BYTE flag);

    bool IsShown() const { return showMode == WKSTNMSG_SHOWN; }
    bool Tells() const { return (flags & WKSTNMSG_TELL) != 0; }
    // The stored show word: 0 not shown, 1 shown and asking, 2 shown and telling.
    WORD GetShowWord() const;
    // Sets the show mode and, for a shown message, the tell flag.
    void SetShowWord(WORD show);

    //   dword flags, then the bitmap part:
    //   string file name | 8 bytes FILETIME | dword value A | dword block
    //   | word 6 | dword value B | word 0 (an empty counted field)
    bool WriteFlagsAndBitmap(GMEM& stream) const;
    // The word after the block is a length: 0 means nothing follows, else
    // value B and a counted field.
    bool ReadFlagsAndBitmap(GMEM& stream);

    DWORD flags = 0;
    WKSTNBITMAP bitmap;
    STR text;
    DWORD showMode = WKSTNMSG_HIDDEN;

private:
    // Run time only: the open window and the prompt flag it replaced.
    std::unique_ptr<WKSTNMSGWINDOW> m_window;
    BYTE m_savedPromptFlag = 1;
};

// Drives and the mask of systems a package may be installed on.
const int WKSTNRQ_DRIVES = 26;
const DWORD WKSTNRQ_DEFAULT_OS_MASK = 0x300005F;

// Reboot modes.
enum : WORD { REBOOT_NONE = 0, REBOOT_RESTART = 1, REBOOT_FORCED = 2 };

class WKSTNRQ : public BASEOBJ {
public:
    WKSTNRQ() = default;

    void CopyFrom(const BASEOBJ& other) override;
    BASEOBJ* CreateNew() const override;

    // "Wkstn_Rqs":
    //   word L          length of the first part (0: none)
    //   first part:     before message: flags and bitmap part
    //                   after message: flags and bitmap part
    //                   during message: word show, string text, flags and bitmap part
    //                   word 1, byte all users
    //   byte 0
    //   variables       (VARARRAY::Write)
    //   dword system mask (with both upgrade marks), word reboot mode,
    //   word reboot prompt, word show and string text of the before and then
    //   the after message, string second text, string reboot message,
    //   26 dwords free space in KB for A: to Z:
    // False, nothing written, when the first part passes 65535 bytes (long
    // message texts or bitmap names) or any string passes 65535 bytes.
    bool Write(GMEM& stream) const;
    // False on a short read or a first part that is not exactly L bytes;
    // the object then holds what was read. The system mask is upgraded.
    bool Read(GMEM& stream);
    // The older layout inside the package information record:
    //   word L          length of what follows up to the last part
    //   byte 0
    //   counted field (empty), word n, n variables (VARIABLE::WriteOlder)
    //   dword 0xFADEBABE, word 5n+3, word n, n times (dword search flags,
    //   byte remembered), byte all users, word n, n strings second text
    //   the before, after and during messages as in the first part above
    //   the last part of "Wkstn_Rqs"
    // Pieces that would bring L to 65535 (65534 for the messages) are left
    // out, and with them everything after them inside L.
    bool WriteWithVariables(GMEM& stream) const;
    // Reads inside L only what L holds; the extension may be missing
    // (variables it does not cover search with flags 7 and are not
    // remembered); fails on an extension shorter than its variables.
    bool ReadWithVariables(GMEM& stream);

    void Reset() { CopyFrom(WKSTNRQ()); }
    void ClearDriveSpace();

    WORD GetRebootMode() const { return rebootMode; }
    void SetRebootMode(WORD mode) { rebootMode = mode; }
    bool GetRebootPrompt() const { return rebootPrompt != 0; }
    void SetRebootPrompt(bool prompt) { rebootPrompt = prompt ? 1 : 0; }
    const STR& GetRebootMessage() const { return rebootMessage; }
    void SetRebootMessage(LPCSTR text) { rebootMessage = text; }
    void CopyRebootSettings(const WKSTNRQ& other);
    // The before message shown, asking.
    void SetBeforeAsk();

    // Tests the workstation before package is installed: the running
    // system against the mask (4), the free space of each drive with a
    // requirement (3), then shows the before message with beforeMode (2
    // declined, 9 bitmap unreadable) and resolves the variables. 0 or the
    // first result code; with showErrors a warning says why. Defined by the
    // install engine.
    int Check(HWND owner, IWFILE* package, VARHISTORY* history, int beforeMode, bool showErrors);
    // The before message, modal; 0, 2 or 9 as WKSTNMSG::Show.
    int ShowBeforeMessage(HWND owner, IWFILE* package, int mode, bool showErrors);
    // The after message, modal; shown (may be null) tells whether it was.
    int ShowAfterMessage(HWND owner, IWFILE* package, int mode, bool showErrors, bool* shown);

    DWORD driveSpace[WKSTNRQ_DRIVES] = {};   // KB, A: to Z:; 0 for none
    DWORD osMask = WKSTNRQ_DEFAULT_OS_MASK;
    WORD rebootMode = REBOOT_NONE;
    WORD rebootPrompt = 1;
    WKSTNMSG messages[3];                    // before, after, during
    STR secondText;                          // kept for the family's editors
    STR rebootMessage;                       // empty: the default question
    VARARRAY variables;
    BYTE allUsers = 0;

private:
    bool WriteFirstPart(GMEM& stream) const;
    bool ReadFirstPart(GMEM& stream);
    bool WriteMessages(GMEM& stream) const;
    bool ReadMessages(GMEM& stream);
    bool WriteLastPart(GMEM& stream) const;
    bool ReadLastPart(GMEM& stream);
    bool WriteOlderVariables(GMEM& stream) const;
    bool WriteVariablesExtension(GMEM& stream) const;
    bool ReadVariablesExtension(GMEM& stream);
};

// Replaces each "%FILENAME%" in text by the shell's display name of the file
// at path and each "%FILEPATH%" by path.
void FillFileNamePlaceholders(LPCSTR path, STR& text);

#endif
