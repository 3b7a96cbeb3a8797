/*
 * Runs the add, configuration and report dialogs on one pattern. A REMEMBEREDFOLDER reads the
 * starting folder from the registry, a mask object supplies the filters, and FILEDLG gets pointers
 * to both. The folder string also brings back the folder of the choice, so Remember has to come
 * after the dialog has returned with success.
 */
#include "checker/cxfiledlgs.h"

#include "checker/cxoptions.h"
#include "checker/resids.h"
#include "foundation/resstr.h"
#include "foundation/settings.h"
#include "foundation/strarray.h"
#include "gui/browsemasks.h"
#include "gui/filedlg.h"

namespace {

const char DIRECTORIES_SUBKEY[] = "Settings\\Directories";
const char ADD_FOLDER_VALUE[] = "Add Folder";
const char CONFIG_FOLDER_VALUE[] = "Configuration Save As";
const char REPORT_FOLDER_VALUE[] = "Report Save As";

STR DirectoriesKeyPath() { return GetCheckerKeyPath().AppendPathPart(DIRECTORIES_SUBKEY); }

// A dialog's remembered folder, read when it is made and written back only
// after OK.
class REMEMBEREDFOLDER {
public:
    explicit REMEMBEREDFOLDER(LPCSTR valueName)
        : m_valueName(valueName), m_folder(ReadRegString(DirectoriesKeyPath(), valueName, ""))
    {
    }
    STR* Get() { return &m_folder; }
    void Remember() const { WriteRegString(DirectoriesKeyPath(), m_valueName, m_folder); }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass the
    // constants above.
    LPCSTR m_valueName;
    STR m_folder;
};

// The add dialog's filters.
class IWMASKS : public BROWSEMASKS {
public:
    IWMASKS()
    {
        AddMask(ARESSTR(IDS_PACKAGES_AND_PICTURES), "*.QZC;*.QZF");
        AddMask(ARESSTR(IDS_PACKAGES), "*.QZC");
        AddMask(ARESSTR(IDS_PICTURES), "*.QZF");
        AddMask(ARESSTR(IDS_SELF_INSTALLING_FILES), "*.EXE");
    }
};

// The configuration dialogs' filter.
class CXCMASKS : public BROWSEMASKS {
public:
    CXCMASKS() { AddMask(ARESSTR(IDS_CONFIG_FILTER), "*.cxc"); }
};

// The report dialog's filter.
class RPTMASKS : public BROWSEMASKS {
public:
    RPTMASKS() { AddMask(ARESSTR(IDS_TEXT_DOCUMENTS), "*.TXT"); }
};

} // namespace

bool AskFilesToAdd(CWnd* owner, bool multiple, STRARRAY& names)
{
    // Folder and masks are made before the dialog that gets pointers to them, so they are also
    // destroyed after it.
    REMEMBEREDFOLDER folder(ADD_FOLDER_VALUE);
    IWMASKS masks;
    FILEDLG dialog(owner, ARESSTR(multiple ? IDS_SELECT_FILES : IDS_SELECT_FILE), folder.Get(), &masks, nullptr,
                   nullptr, -1, true);
    if (multiple) {
        if (!dialog.OpenFiles(names))
            return false;
    } else {
        STR name;
        if (!dialog.OpenFile(name, false))
            return false;
        // Reached only after OK: the one chosen path replaces the earlier contents, while a
        // cancelled dialog has already returned with names untouched.
        names.RemoveAll(DELETE_IF_OWNED);
        names.Add(name);
    }
    folder.Remember();
    return true;
}

bool AskConfigFile(CWnd* owner, bool save, STR& path)
{
    REMEMBEREDFOLDER folder(CONFIG_FOLDER_VALUE);
    CXCMASKS masks;
    // The last argument is true for opening and false for saving, as in the other two functions.
    FILEDLG dialog(owner, ARESSTR(save ? IDS_ENTER_CONFIG_NAME : IDS_SELECT_CONFIG_FILE), folder.Get(), &masks,
                   nullptr, "cxc", -1, !save);
    // Filled in place of path, so that the caller's string changes only after OK.
    STR chosen;
    if (!(save ? dialog.SaveFile(chosen, true, false) : dialog.OpenFile(chosen, false)))
        return false;
    folder.Remember();
    path = chosen;
    return true;
}

bool AskReportFile(CWnd* owner, STR& path)
{
    REMEMBEREDFOLDER folder(REPORT_FOLDER_VALUE);
    RPTMASKS masks;
    FILEDLG dialog(owner, ARESSTR(IDS_ENTER_REPORT_NAME), folder.Get(), &masks, nullptr, "TXT", -1, false);
    STR chosen;
    if (!dialog.SaveFile(chosen, true, false))
        return false;
    // Past the cancel return, so a cancelled save leaves the stored folder alone.
    folder.Remember();
    path = chosen;
    return true;
}
