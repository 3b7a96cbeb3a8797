/*
 * Runs the picture, comparison and split commands inside a common frame. Execute raises or lowers
 * the process priority, creates the yielder, calls the derived class's RunFileCommand and restores
 * the priority afterwards. The derived classes check their words in CheckArguments and set flags
 * in AcceptOption, which RunFileCommand then reads. Outputs are NEWFAMILYFILE objects, so a return
 * before Commit destroys them and removes their temporary files, leaving the targets alone.
 */
#include "script/picturecmds.h"

#include "foundation/osinfo.h"
#include "foundation/yielder.h"
#include "packagefiles/fileexts.h"
#include "packagefiles/iwfile.h"
#include "script/cmdowner.h"
#include "script/cmdoptions.h"
#include "script/cmdyield.h"
#include "script/newfamilyfile.h"
#include "script/persdesc.h"
#include "script/results.h"
#include "script/scriptctx.h"

namespace {

enum : int {
    TOKEN_PROMPT = 17,
    TOKEN_BEFORE = 26,
    TOKEN_HARDWARE = 27,
    TOKEN_NO_HARDWARE = 28,
    TOKEN_ADDITIONS = 37,
    TOKEN_DELETIONS = 38,
    TOKEN_PROTECT = 46,
    TOKEN_PRIORITY = 48,
    TOKEN_SWITCH = 68,
};

constexpr DWORD FAMILY_FILE_KINDS = FILEKIND_QZC | FILEKIND_QZF | FILEKIND_EXE;

// Normal and any unknown level fall to the default and give back the saved class, which makes the
// caller skip SetPriorityClass. Preempt is real-time only where IsWindowsNT is false.
DWORD PriorityClassOfLevel(int level, DWORD saved)
{
    switch (level) {
    case CX_PRIORITY::LOW:
        return IDLE_PRIORITY_CLASS;
    case CX_PRIORITY::HIGH:
        return HIGH_PRIORITY_CLASS;
    case CX_PRIORITY::PREEMPT:
        return IsWindowsNT() ? HIGH_PRIORITY_CLASS : REALTIME_PRIORITY_CLASS;
    default:
        return saved;
    }
}

// Opens an existing family file for reading; 0 or the result code.
int OpenExisting(FCHECK& file, HWND owner, bool overwrite, BASEYIELDER* yielder, bool report)
{
    return file.Open(owner, IWMODE_READ, overwrite, false, yielder, report);
}

// The made file in place of its target: 0, or 8 when it cannot be put there.
int Commit(NEWFAMILYFILE& made) { return made.Commit() ? RESULT_SUCCESS : RESULT_ACCESS_ERROR; }

}  // namespace

// Covers a run that was prepared but never restored, for instance when RunFileCommand left by an
// exception; after a normal Execute it does nothing.
CX_IWFILECMD::~CX_IWFILECMD() { RestorePriorityAndYielder(); }

bool CX_IWFILECMD::AcceptOption(CMDCOMP& option)
{
    if (option.GetId() != TOKEN_PRIORITY)
        return false;
    // The cast relies on every option with the Priority id being a CX_PRIORITY object.
    m_priority = static_cast<CX_PRIORITY&>(option).GetLevel();
    return true;
}

int CX_IWFILECMD::Execute(CMDOWNER* owner, SCRIPTCONTEXT& context)
{
    BASEYIELDER* yielder = PreparePriorityAndYielder(owner);
    const int result = RunFileCommand(owner, context, yielder);
    RestorePriorityAndYielder();
    return result;
}

BASEYIELDER* CX_IWFILECMD::PreparePriorityAndYielder(CMDOWNER* owner)
{
    // An existing yielder marks a run already prepared. Returning here keeps a second call from
    // saving the changed class as the one to go back to.
    if (m_yielder)
        return m_yielder.get();
    const HANDLE process = GetCurrentProcess();
    m_savedClass = GetPriorityClass(process);
    const DWORD wanted = PriorityClassOfLevel(m_priority, m_savedClass);
    // A saved class of 0 means GetPriorityClass failed; the priority is then left alone, here and
    // on restoring, since there would be no class to return to.
    if (m_savedClass != 0 && wanted != m_savedClass)
        SetPriorityClass(process, wanted);
    if (m_priority == CX_PRIORITY::PREEMPT)
        m_yielder.reset(new OLDBASEYIELDER(OwnerWindow(owner), false));
    else
        m_yielder = MakeYielder(owner);
    return m_yielder.get();
}

void CX_IWFILECMD::RestorePriorityAndYielder()
{
    // Without a yielder nothing was prepared, so this can be called repeatedly.
    if (!m_yielder)
        return;
    const HANDLE process = GetCurrentProcess();
    if (m_savedClass != 0 && GetPriorityClass(process) != m_savedClass)
        SetPriorityClass(process, m_savedClass);
    m_yielder.reset();
}

bool CX_TAKEPICTURE::CheckArguments()
{
    // Empty words go first, so that the count below, and with it the choice between one and two
    // arguments, rests on real names.
    RemoveEmptyArguments();
    if (empty() || size() > 2)
        return false;
    const bool picture = CheckFileName(*GetAt(0), FILEKIND_QZF, true);
    // With an options file the words are taken whatever the checks say
    // (they may still add extensions); reading the files tells.
    if (size() == 2) {
        CheckFileName(*GetAt(1), FILEKIND_QZI, false);
        return true;
    }
    return picture;
}

bool CX_TAKEPICTURE::AcceptOption(CMDCOMP& option)
{
    // The three options choose among built-in descriptions, so they are refused when an options
    // file is named. Hardware excludes the other two in either order: after Before, Hardware is
    // refused and its flag stays false. Before and NoHardware may be given together.
    const bool alone = size() == 1;
    switch (option.GetId()) {
    case TOKEN_BEFORE:
        m_before = alone && !m_hardware;
        return m_before;
    case TOKEN_HARDWARE:
        m_hardware = alone && !m_before && !m_noHardware;
        return m_hardware;
    case TOKEN_NO_HARDWARE:
        m_noHardware = alone && !m_hardware;
        return m_noHardware;
    default:
        return CX_IWFILECMD::AcceptOption(option);
    }
}

std::unique_ptr<BASEYIELDER> CX_TAKEPICTURE::MakeYielder(CMDOWNER* owner)
{
    return std::unique_ptr<BASEYIELDER>(new TBPICTYIELD(owner));
}

// Hardware is tested first, then NoHardware; every other case takes the full PERSDESCPICT.
void CX_TAKEPICTURE::BuildDefaultOptions(CMPDESCS& options) const
{
    std::unique_ptr<PERSDESC> description;
    if (m_hardware)
        description.reset(new PERSDESCDESK2());
    else if (m_noHardware)
        description.reset(new PERSDESCDESK1());
    else
        description.reset(new PERSDESCPICT());
    // Only PERSDESCPICT asks for drives; for the two desktop descriptions this call adds nothing.
    description->AddDrives();
    description->CopyOptionsTo(options);
}

int CX_TAKEPICTURE::RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder)
{
    const HWND window = OwnerWindow(owner);
    MakeIconVisible(owner);
    // The options are settled before the output is opened, so an unreadable options file ends the
    // command before any temporary file is made.
    if (size() == 1)
        BuildDefaultOptions(m_options);
    else if (!m_options.ReadFile(window, *GetAt(1), false))
        return RESULT_NO_FILE;
    NEWFAMILYFILE picture(*GetAt(0));
    if (const int refused = picture.Open(window, context.IsOverwriteFiles(), yielder, false))
        return refused;
    CMPCNT counters;
    if (!picture.GetFile()->TakePicture(window, m_options, &counters, yielder))
        return RESULT_INSTALL_ERROR;
    return Commit(picture);
}

bool CX_FINDCHANGES::CheckArguments()
{
    // Empty words are not removed here but refused below, because the position decides the role:
    // dropping an empty first word would turn the package into a picture.
    if (size() < 2 || size() > 3)
        return false;
    for (unsigned i = 0; i < size(); ++i) {
        STR& argument = *GetAt(i);
        const bool package = i == 1;
        // Only the second word, the package to be made, is held to the one package kind; a picture
        // may be any of the three family kinds.
        if (argument.IsEmpty() || !CheckFileName(argument, package ? FILEKIND_QZC : FAMILY_FILE_KINDS, package))
            return false;
    }
    return true;
}

bool CX_FINDCHANGES::AcceptOption(CMDCOMP& option)
{
    switch (option.GetId()) {
    case TOKEN_PROMPT:
        m_report = true;
        return true;
    case TOKEN_PROTECT:
        m_protect = true;
        return true;
    case TOKEN_ADDITIONS:
        m_additions = true;
        return true;
    case TOKEN_DELETIONS:
        m_deletions = true;
        return true;
    case TOKEN_SWITCH:
        // Exchanging needs two pictures: with one the "before" side would
        // be the disk, which is no file.
        m_switch = size() == 3;
        return m_switch;
    default:
        return CX_IWFILECMD::AcceptOption(option);
    }
}

std::unique_ptr<BASEYIELDER> CX_FINDCHANGES::MakeYielder(CMDOWNER* owner)
{
    return std::unique_ptr<BASEYIELDER>(new TBDIFFYIELD(owner));
}

int CX_FINDCHANGES::RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder)
{
    const HWND window = OwnerWindow(owner);
    const bool overwrite = context.IsOverwriteFiles();
    MakeIconVisible(owner);
    const bool twoPictures = size() == 3;
    // For the words A P B, before is A and after is B; with Switch, before is B and after is A.
    // With two words, before is A and after has an empty name and is never opened.
    FCHECK before(*GetAt(m_switch ? 2 : 0));
    FCHECK after(twoPictures ? *GetAt(m_switch ? 0 : 2) : STR());
    NEWFAMILYFILE package(*GetAt(1));
    if (const int refused = package.Open(window, overwrite, yielder, m_report))
        return refused;
    if (const int refused = OpenExisting(before, window, overwrite, yielder, m_report))
        return refused;
    if (twoPictures) {
        if (const int refused = OpenExisting(after, window, overwrite, yielder, m_report))
            return refused;
    }
    // Neither option gives additions only, Deletions alone gives deletions only, and both together
    // give both.
    const bool additions = m_additions || !m_deletions;
    CMPCNT counters;
    if (!package.GetFile()->FindChanges(window, *before.GetFile(), after.GetFile(), &counters, yielder, additions,
                                        m_deletions, m_protect))
        return RESULT_INSTALL_ERROR;
    return Commit(package);
}

bool CX_SPLITFILE::CheckArguments()
{
    RemoveEmptyArguments();
    if (size() < 2 || size() > 3)
        return false;
    const bool package = CheckFileName(*GetAt(0), FILEKIND_QZC, false);
    // Read after CheckFileName, which may have added the extension. A package with the QZF
    // extension gives QZF outputs; any other, or one that failed its check, gives QZC.
    const DWORD outputKind = package && HasQZFExtension(*GetAt(0)) ? FILEKIND_QZF : FILEKIND_QZC;
    bool outputs = true;
    // CheckFileName stands left of the && so that it runs for each output even after one has
    // failed, and each name can still get its extension.
    for (unsigned i = 1; i < size(); ++i)
        outputs = CheckFileName(*GetAt(i), outputKind, true) && outputs;
    // With both outputs named the words are taken whatever the checks say;
    // opening the files tells.
    return size() == 3 || (package && outputs);
}

std::unique_ptr<BASEYIELDER> CX_SPLITFILE::MakeYielder(CMDOWNER* owner)
{
    return std::unique_ptr<BASEYIELDER>(new TBDIFFYIELD(owner));
}

int CX_SPLITFILE::RunFileCommand(CMDOWNER* owner, SCRIPTCONTEXT& context, BASEYIELDER* yielder)
{
    const HWND window = OwnerWindow(owner);
    const bool overwrite = context.IsOverwriteFiles();
    MakeIconVisible(owner);
    FCHECK package(*GetAt(0));
    if (const int refused = OpenExisting(package, window, overwrite, yielder, false))
        return refused;
    NEWFAMILYFILE userPart(*GetAt(1));
    if (const int refused = userPart.Open(window, overwrite, yielder, false))
        return refused;
    // Stays null with two words; RebuildFrom then gets a null machine part and only the user part
    // is committed.
    std::unique_ptr<NEWFAMILYFILE> machinePart;
    if (size() == 3) {
        machinePart.reset(new NEWFAMILYFILE(*GetAt(2)));
        if (const int refused = machinePart->Open(window, overwrite, yielder, false))
            return refused;
    }
    // A failed rebuild counts as cancelled only when the yielder says not to continue; without a
    // yielder it is an install error.
    if (!package.GetFile()->RebuildFrom(window, machinePart ? machinePart->GetFile() : nullptr, userPart.GetFile(),
                                        false, nullptr, yielder))
        return yielder && !yielder->CheckContinue() ? RESULT_CANCELLED : RESULT_INSTALL_ERROR;
    // Both parts are complete before either is put in place. If this commit fails, the machine
    // part is never committed and its target stays as it was.
    if (const int failed = Commit(userPart))
        return failed;
    return machinePart ? Commit(*machinePart) : RESULT_SUCCESS;
}
