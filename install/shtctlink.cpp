// SHTCT and the shell's link object: reading a link file, making one.
#include "install/shtct.h"

#include "foundation/foldervars.h"
#include "foundation/impersonation.h"
#include "foundation/impwrappers.h"
#include "foundation/iwsfile.h"
#include "foundation/machinechange.h"
#include "foundation/widestr.h"
#include "gui/comref.h"
#include "install/linkdata.h"

#include <vector>

namespace {

// With MAX_PATH at 260 this is 1040 bytes for each text property, the ending null included.
const int TEXT_ROOM = MAX_PATH * 4;

// One text property of the link; false when the call fails.
template <class GETTER>
bool ReadText(GETTER get, STR& text)
{
    // The buffer starts empty, so a getter that succeeds without writing anything yields an empty
    // text, not stray bytes.
    char buffer[TEXT_ROOM] = "";
    if (FAILED(get(buffer, TEXT_ROOM)))
        return false;
    text = buffer;
    return true;
}

// The target path as given raw, else in short form, else as the link
// resolves it.
bool ReadTargetPath(IShellLinkA& link, STR& path)
{
    // The first successful call ends the search even when it gives an empty path. A link to an
    // item that is no file can do that, and ReadProperties takes the empty path as its sign to
    // fetch the item list.
    for (DWORD flags : {DWORD(SLGP_RAWPATH), DWORD(SLGP_SHORTPATH), DWORD(0)}) {
        char buffer[TEXT_ROOM] = "";
        WIN32_FIND_DATAA found = {};
        if (SUCCEEDED(link.GetPath(buffer, TEXT_ROOM, &found, flags))) {
            path = buffer;
            return true;
        }
    }
    return false;
}

// Fields are filled as they are read, so a failure halfway leaves shortcut holding a mix of new
// and old values; callers must drop it when this returns false.
bool ReadProperties(IShellLinkA& link, SHTCT& shortcut)
{
    int iconIndex = 0;
    int showCommand = 0;
    if (!ReadText([&](LPSTR b, int n) { return link.GetArguments(b, n); }, shortcut.m_arguments)
        || !ReadText([&](LPSTR b, int n) { return link.GetDescription(b, n); }, shortcut.m_description)
        || FAILED(link.GetHotkey(&shortcut.m_hotkey))
        || !ReadText([&](LPSTR b, int n) { return link.GetIconLocation(b, n, &iconIndex); }, shortcut.m_iconLocation)
        || !ReadTargetPath(link, shortcut.m_targetPath))
        return false;
    shortcut.m_iconIndex = iconIndex;
    // The item list is fetched only for a link without a path, matching CompareShortcut, which
    // looks at the lists only in that case.
    if (shortcut.m_targetPath.IsEmpty()) {
        LPITEMIDLIST list = nullptr;
        if (FAILED(link.GetIDList(&list)))
            return false;
        // The shell allocated the list; wrapping it in an IDL hands over ownership, so nothing
        // here frees it.
        shortcut.SetItemIdList(IDL(list));
    }
    if (FAILED(link.GetShowCmd(&showCommand)))
        return false;
    shortcut.m_showCommand = showCommand;
    return ReadText([&](LPSTR b, int n) { return link.GetWorkingDirectory(b, n); }, shortcut.m_workingFolder);
}

// A null result means there is no variable form, and the text stays as it was.
void ToVariables(STR& text)
{
    if (std::unique_ptr<STR> variableForm = PathToVariableForm(text))
        text = *variableForm;
}

bool ReadFileBytes(LPCSTR path, std::vector<BYTE>& bytes)
{
    IWSFILE file(path, false, REPORT_SILENT);
    if (!file.OpenForRead(nullptr, REPORT_SILENT))
        return false;
    bytes.resize(file.GetSize());
    // An empty file counts as read. The size test also keeps Read from being called with nothing
    // to fill.
    return bytes.empty() || file.Read(nullptr, bytes.data(), DWORD(bytes.size()), REPORT_SILENT);
}

bool WriteFileBytes(LPCSTR path, const BYTE* bytes, DWORD size)
{
    IWSFILE file(path, true, REPORT_SILENT);
    // Close is part of the result, and it must come before the link object opens the same file in
    // WriteAndLoadRawData.
    return file.Create(nullptr, REPORT_SILENT, false) && file.Write(nullptr, bytes, size, REPORT_SILENT)
        && file.Close(nullptr, REPORT_SILENT);
}

// Writes the link's own bytes (without their network part when they have
// one) as the file at linkPath and loads it into the link object.
bool WriteAndLoadRawData(const GMEM& raw, LPCSTR linkPath, IPersistFile& file)
{
    // A null result means there was no network part to remove, so the raw bytes are used directly.
    // The caller's data stays unchanged either way.
    std::unique_ptr<GMEM> local = RemoveNetworkPart(raw.DataAt(0), raw.GetSize());
    const GMEM& bytes = local ? *local : raw;
    if (!WriteFileBytes(linkPath, bytes.DataAt(0), bytes.GetSize()))
        return false;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(linkPath);
    // Loading ties the link object to this file, and read-write mode lets SaveLink write back to
    // it. Link data that SetProperties does not touch comes from these bytes.
    return SUCCEEDED(file.Load(WIDESTR(linkPath).Get(), STGM_READWRITE));
}

bool SetProperties(IShellLinkA& link, const SHTCT& shortcut)
{
    if (FAILED(link.SetArguments(shortcut.m_arguments)) || FAILED(link.SetDescription(shortcut.m_description))
        || FAILED(link.SetHotkey(shortcut.m_hotkey))
        || FAILED(link.SetIconLocation(shortcut.m_iconLocation, shortcut.m_iconIndex)))
        return false;
    // Just one of the two sets the target. CopyFrom takes over a list only when there is no target
    // path, so the list cannot displace a path in the copy CreateLink passes.
    if (shortcut.HasItemIdList()) {
        if (FAILED(link.SetIDList(shortcut.GetItemIdList())))
            return false;
    } else {
        // This guard follows the target's path, not the link's, because the target is what SetPath
        // is given.
        IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(shortcut.m_targetPath);
        if (FAILED(link.SetPath(shortcut.m_targetPath)))
            return false;
    }
    return SUCCEEDED(link.SetShowCmd(shortcut.m_showCommand))
        && SUCCEEDED(link.SetWorkingDirectory(shortcut.m_workingFolder));
}

bool SaveLink(IPersistFile& file, LPCSTR linkPath, bool loaded)
{
    if (RefuseMachineChange(MCHANGE_SHORTCUT, linkPath))
        return false;
    IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(linkPath);
    // A loaded object already knows its file, so a null name saves there; an object that was never
    // loaded has no file and needs the name.
    return SUCCEEDED(loaded ? file.Save(nullptr, TRUE) : file.Save(WIDESTR(linkPath).Get(), TRUE));
}

}  // namespace

bool ReadShortcutFile(LPCSTR path, SHTCT& shortcut, bool toVariables)
{
    ISHELLLINK link;
    IPERSISTFILE file(link);
    if (!path || file.IsNull())
        return false;
    {
        // The inner block ends the impersonation as soon as the file is loaded, before the
        // properties and bytes are read.
        IMPERSONATIONGUARD guard = IMPERSONATIONGUARD::BeginForPath(path);
        if (FAILED(file->Load(WIDESTR(path).Get(), STGM_READ)))
            return false;
    }
    if (!ReadProperties(*link.Get(), shortcut))
        return false;
    // The icon location is left out of the conversion and stays as the link gave it.
    if (toVariables) {
        for (STR* text : {&shortcut.m_arguments, &shortcut.m_description, &shortcut.m_targetPath,
                          &shortcut.m_workingFolder})
            ToVariables(*text);
    }
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes))
        return false;
    shortcut.SetRawData(bytes.data(), DWORD(bytes.size()));
    return true;
}

std::unique_ptr<SHTCT> LoadShortcutFile(LPCSTR path, bool toVariables)
{
    auto shortcut = std::make_unique<SHTCT>();
    return ReadShortcutFile(path, *shortcut, toVariables) ? std::move(shortcut) : nullptr;
}

bool ShortcutFileEquals(const SHTCT& shortcut, LPCSTR linkPath)
{
    // The file is read without variable forms, so its paths are compared as the link holds them.
    // Differences in description or hotkey do not count here.
    SHTCT onDisk;
    return ReadShortcutFile(linkPath, onDisk, false) && CompareShortcut(shortcut, onDisk) == 0;
}

bool SHTCT::CreateLink(LPCSTR linkPath, bool expandVariables, SHTCTEXPANDER expander, void* context) const
{
    // The expander changes texts in place, so it works on a copy and the record itself keeps its
    // variables.
    SHTCT copy;
    copy.CopyFrom(*this);
    if (expandVariables && expander) {
        for (STR* text : {&copy.m_arguments, &copy.m_description, &copy.m_targetPath, &copy.m_workingFolder})
            expander(*text, context);
    }
    ISHELLLINK link;
    IPERSISTFILE file(link);
    if (!linkPath || file.IsNull())
        return false;
    const bool loaded = copy.HasRawData();
    // Records whether linkPath may hold a file written here. Raw bytes are written before anything
    // else, so it starts true with them; without them it turns true only just before saving. If
    // SetProperties fails on a shortcut without raw bytes, nothing was written and a file already
    // at linkPath is not deleted.
    bool touched = loaded;
    bool made = !loaded || WriteAndLoadRawData(*copy.GetRawData(), linkPath, *file.Get());
    if (made && SetProperties(*link.Get(), copy)) {
        touched = true;
        made = SaveLink(*file.Get(), linkPath, loaded);
    } else {
        made = false;
    }
    if (!made && touched)
        ImpDeleteFile(linkPath);
    return made;
}
