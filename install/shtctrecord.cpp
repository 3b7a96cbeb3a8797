// Shortcut records: a SHTCT stored as a record's data and made again from it.
#include "install/shtct.h"

#include "packagefiles/cmprec.h"
#include "packagefiles/iwfile.h"

namespace {

enum : int { MAKE_OK = 0, MAKE_SAVE_FAILED = 1, MAKE_UNREADABLE = 3 };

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

}  // namespace

bool ReadShortcutRecord(IWFILE& file, HWND owner, const CMPREC& record, SHTCT& shortcut)
{
    if (!(record.flags & CMPREC_SHORTCUT))
        return true;
    GMEM data;
    return file.ReadRecordData(owner, record, data, nullptr) && data.SeekTo(owner, 0, REPORT_SILENT)
        && shortcut.Read(data);
}

bool StoreShortcutRecord(IWFILE& file, HWND owner, CMPREC& record, const SHTCT& shortcut, BASEYIELDER* yielder)
{
    GMEM data;
    return shortcut.Write(data) && data.SeekTo(owner, 0, REPORT_SILENT)
        && file.StoreRecordData(owner, record, CMPREC_SHORTCUT, data, yielder);
}

void UseShortcutRecords()
{
    SetShortcutMaker(MakeShortcutFromRecord);
}
