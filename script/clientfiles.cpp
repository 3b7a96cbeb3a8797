/*
 * Holds the fixed list of the client's files and works out the folders that the client and related
 * products use. The list is built once and handed out by const reference, so entries found in it
 * stay valid while the program runs. INSTALLEDAPPS reads the registry only in its constructor;
 * lookups afterwards search what was found then.
 */
#include "script/clientfiles.h"

#include "foundation/fname.h"
#include "foundation/knownfolders.h"
#include "foundation/pathquery.h"
#include "foundation/regkey.h"
#include "foundation/settings.h"

const char CLIENT_PROGRAM_NAME[] = "IWClient.exe";

namespace {

// The list the family's client ships as.
class IWINSTFILES_IMPL : public IWINSTFILES {
public:
    IWINSTFILES_IMPL()
    {
        // The three numbers are system, required and notCopied, in that order. The .gid entry,
        // with 0, 0, 1, is thus optional and skipped on install, yet still deleted on uninstall.
        m_files = {
            {CLIENT_PROGRAM_NAME, CLIENTFILE_CLIENT, 0, 1, 0},
            {"Rules.ini", CLIENTFILE_CLIENT, 0, 0, 0},
            {"IWShlExt.dll", CLIENTFILE_SHELL_EXTENSION, 0, 1, 0},
            {"QUORVANXL.SYS", CLIENTFILE_DRIVER_SERVICE, 1, 1, 0},
            {"IWClient.hlp", CLIENTFILE_CLIENT, 0, 0, 0},
            {"IWClient.cnt", CLIENTFILE_CLIENT, 0, 0, 0},
            {"IWClient.gid", CLIENTFILE_CLIENT, 0, 0, 1},
            {"Marivex.sys", CLIENTFILE_CHANNEL_SERVICE, 1, 1, 0},
        };
    }
};

// The index is the bit number of the product's flag: the third name belongs to flag 4. Reordering
// the names would change what each flag means.
const LPCSTR PRODUCT_NAMES[] = {"Imagewright", "IWCX", "Imagewright Express", "Imagewright Personal Edition"};

} // namespace

IWINSTFILE::IWINSTFILE(LPCSTR name, DWORD type, BYTE system, BYTE required, BYTE notCopied)
    : STR(name), m_type(type), m_system(system), m_required(required), m_notCopied(notCopied)
{ }

const IWINSTFILE* IWINSTFILES::GetAt(int index) const
{
    // The pointer leads into the list itself and must not outlive it; an index out of range gives
    // null.
    return index >= 0 && index < GetCount() ? &m_files[index] : nullptr;
}

const IWINSTFILE* IWINSTFILES::Find(LPCSTR name) const
{
    for (const IWINSTFILE& file : m_files)
        if (CompareTextNoCase(file, name) == 0)
            return &file;
    return nullptr;
}

STR IWINSTFILES::DefaultClientFolder() const
{
    STR folder = PROGRAMDIR();
    return folder.AppendPathPart("Quorvan Deploy\\Client");
}

const IWINSTFILES& GetClientFileList()
{
    static const IWINSTFILES_IMPL files;
    return files;
}

STR GetMakerCommonFolder()
{
    STR folder = COMMONDIR();
    return folder.AppendPathPart("Velmora");
}

STR GetClientCommonFolder()
{
    STR folder = GetMakerCommonFolder();
    return folder.AppendPathPart("QuorvanXL");
}

INSTALLEDAPPS::INSTALLEDAPPS(DWORD mask)
{
    // The limit must match the number of product names. A mask of 5 looks up the first and third;
    // bits above the fourth are ignored.
    for (int bit = 0; bit < 4; ++bit) {
        const DWORD flag = 1u << bit;
        if (!(mask & flag))
            continue;
        const STR product = PRODUCT_NAMES[bit];
        const STR location = CREGKEY(REGLOC_USER_MAKER, false, true, &product).ReadString("InstallLocation", "");
        // A product without a recorded, valid location is left out, so a lookup cannot tell it
        // from one not asked for.
        if (location.IsEmpty() || !IsValidPath(location, true))
            continue;
        INSTALLEDAPP app;
        GetTrueCasePath(location, app.path);
        app.flag = flag;
        m_apps.push_back(app);
    }
}

// Entries stand in bit order, so a flag with several bits gives the lowest one found: 6 tries 2
// before 4. The path is empty when none matches.
STR INSTALLEDAPPS::FindPathByFlag(DWORD flag) const
{
    for (const INSTALLEDAPP& app : m_apps)
        if (app.flag & flag)
            return app.path;
    return STR();
}
