// Shortcut records: a SHTCT stored as a record's data and made again from it.
#include "install/shtct.h"

#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"

namespace {

enum : int { MAKE_OK = 0, MAKE_SAVE_FAILED = 1, MAKE_UNREADABLE = 3 };

// Reading and making fail with different codes, so the caller can tell a damaged record from a
// link that could not be written. No expander is passed: the link gets the texts just as the
// record stores them.
bool MakeShortcutFromRecord(IWFILE& file, HWND owner, const CMPREC& record, LPCSTR path, int& code)
{
    SHTCT shortcut;
    if (!ReadShortcutRecord(file, owner, record, shortcut)) {
        code = MAKE_UNREADABLE;
        return false;
    }
    if (!shortcut.CreateLink(path, false, nullptr, nullptr)) {
        code = MAKE_SAVE_FAILED;
        return false;
    }
    code = MAKE_OK;
    return true;
}

bool StoreShortcutFromDisk(IWFILE& file, HWND owner, CMPREC& record, LPCSTR path, BASEYIELDER* yielder)
{
    SHTCT shortcut;
    // The extension is tested first, so other files never reach the shell's link object. False
    // means nothing was stored as a shortcut.
    return IsShortcutFile(path) && ReadShortcutFile(path, shortcut, true)
        && StoreShortcutRecord(file, owner, record, shortcut, yielder);
}

bool ShortcutRecordsEqual(IWFILE& first, const CMPREC& a, IWFILE& second, const CMPREC& b)
{
    SHTCT one, other;
    // Records that cannot be read count as different, and the full comparison makes a changed
    // description or hotkey count too.
    return ReadShortcutRecord(first, nullptr, a, one) && ReadShortcutRecord(second, nullptr, b, other)
        && ShortcutsEqual(one, other, true);
}

}  // namespace

bool ShortcutsEqual(const SHTCT& first, const SHTCT& second, bool full)
{
    if (CompareShortcut(first, second) != 0)
        return false;
    return !full
        || (first.m_description.Compare(second.m_description) == 0 && first.m_hotkey == second.m_hotkey);
}

bool ReadShortcutRecord(IWFILE& file, HWND owner, const CMPREC& record, SHTCT& shortcut)
{
    // Here shortcut stays untouched, so true alone does not prove that anything was read.
    if (!(record.flags & CMPREC_SHORTCUT))
        return true;
    GMEM data;
    // Read starts at the stream's current position, hence the return to the start first.
    return file.ReadRecordData(owner, record, data, nullptr) && data.SeekTo(owner, 0, REPORT_SILENT)
        && shortcut.Read(data);
}

bool StoreShortcutRecord(IWFILE& file, HWND owner, CMPREC& record, const SHTCT& shortcut, BASEYIELDER* yielder)
{
    GMEM data;
    // Writing moves the stream position on, so it is set back before the data are stored.
    return shortcut.Write(data) && data.SeekTo(owner, 0, REPORT_SILENT)
        && file.StoreRecordData(owner, record, CMPREC_SHORTCUT, data, yielder);
}

void UseShortcutRecords()
{
    // The functions above are local to this file and are reached only through these registrations.
    SetShortcutMaker(MakeShortcutFromRecord);
    SHORTCUTHOOKS hooks;
    hooks.store = StoreShortcutFromDisk;
    hooks.equal = ShortcutRecordsEqual;
    SetShortcutHooks(hooks);
}
