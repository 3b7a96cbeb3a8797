// Text and INI records: their stored data read as text or as an INI model,
// an INI model stored as a record's data, and the INI step of a compare,
// which keeps the differences of an INI or text file instead of the file.
#include "packagefiles/iwfile.h"

#include "foundation/gmem.h"
#include "foundation/inifile.h"
#include "packagefiles/cmprec.h"

#include <cstring>

std::unique_ptr<STR> IWFILE::ReadRecordText(HWND owner, const CMPREC& record)
{
    GMEM data;
    if (record.block < 0 || !ReadRecordData(owner, record, data, nullptr))
        return nullptr;
    const char* bytes = reinterpret_cast<const char*>(data.DataAt(0));
    const DWORD size = data.GetSize();
    if (size > 0 && memchr(bytes, '\0', size))
        return nullptr;
    return std::unique_ptr<STR>(size > 0 ? new STR(bytes, 0, int(size)) : new STR);
}

std::unique_ptr<INIFILE> IWFILE::ReadIniRecord(HWND owner, const CMPREC& record)
{
    GMEM data;
    if (record.block < 0 || !ReadRecordData(owner, record, data, nullptr) || !data.SeekTo(owner, 0, REPORT_SILENT))
        return nullptr;
    std::unique_ptr<INIFILE> ini(new INIFILE(record.GetPath(true, true, false)));
    return ini->Read(data) ? std::move(ini) : nullptr;
}

bool IWFILE::StoreIniRecord(HWND owner, CMPREC& record, const INIFILE& ini, BASEYIELDER* yielder)
{
    GMEM data;
    return ini.WriteToMemory(data) && data.SeekTo(owner, 0, REPORT_SILENT)
        && StoreRecordData(owner, record, CMPREC_FILE, data, yielder);
}

bool IWFILE::PrepareIniRecord(HWND owner, const CMPREC& record, std::unique_ptr<INIFILE>& ini, int mode,
                              INIRESOLVER resolve, void* argument)
{
    ini = ReadIniRecord(owner, record);
    if (!ini)
        return false;
    bool keep = false;
    if (mode == INIPREPARE_INI_ONLY) {
        keep = !ini->IsTextMode();
    } else if (ini->IsTextMode()) {
        keep = true;
    } else if (ini->IsChanged()) {
        ini->SetChanged(false);
        keep = true;
    }
    if (!keep) {
        ini.reset();
        return false;
    }
    return !resolve || resolve(*ini, argument);
}

// The INI model of a record of a picture: its stored data, else the disk
// file at its path.
std::unique_ptr<INIFILE> IWFILE::ReadIniOfPicture(HWND owner, const CMPREC& record)
{
    if (record.block >= 0)
        return ReadIniRecord(owner, record);
    const STR path = record.GetPath(true, true, false);
    std::unique_ptr<INIFILE> ini(new INIFILE(path));
    return ini->ReadFile(owner, path, REPORT_SILENT) ? std::move(ini) : nullptr;
}
