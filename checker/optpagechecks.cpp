/*
 * Normalizes what the user types on the list pages and checks the finished options record for
 * settings that contradict each other or are incomplete.
 */
#include "checker/optpagechecks.h"

#include "checker/cxoptions.h"
#include "checker/resids.h"
#include "foundation/msgbox.h"
#include "foundation/pathtext.h"

bool NormalizeExtension(STR& text)
{
    text.Trim();
    // start skips one leading dot: ".dll" gives 1 and "dll" gives 0. A lone "." has length 1, not
    // above start, and is refused just as empty text is.
    const int start = text.GetLength() > 0 && text[0] == '.' ? 1 : 0;
    if (text.GetLength() <= start)
        return false;
    for (int at = start; at < text.GetLength(); ++at) {
        // The leading dot lies before start, so a dot met here is a further one: "tar.gz" and
        // "..dll" are both refused.
        if (text[at] == '.' || !IsFileNameChar(text[at]))
            return false;
    }
    text = STR(text.Mid(start));
    text.MakeUpper();
    return true;
}

STR NormalizeRegistryKey(LPCSTR text)
{
    STR key(text);
    if (key.IsEmpty() || key[0] != '\\')
        key.PrependChar('\\');
    // The length test keeps a bare "\" whole. "SOFTWARE\A\" first becomes "\SOFTWARE\A\" and then
    // "\SOFTWARE\A".
    if (key.GetLength() > 1 && key.LastChar() == '\\')
        key.RemoveLastChar();
    return key;
}

bool ValidateCheckOptions(HWND owner, const CXOPTIONS& options)
{
    // Three of these switches are set on the check page and ignoreRegistry on the registry page,
    // so the controls of both must be stored before this runs.
    if (options.ignoreFolder && options.ignoreVersion && options.ignoreRegistry && options.ignoreTimestamp)
        return WarningBoxRes(owner, IDS_ALL_CONFLICTS_IGNORED);
    if (options.temporaryFolder.IsEmpty())
        return WarningBoxRes(owner, IDS_ENTER_ONE_CHARACTER);
    return true;
}

bool ValidateProgramOptions(HWND owner, const CXOPTIONS& options)
{
    const EXTS& programs = options.programExtensions;
    if (programs.IsIgnored() && options.systemExtensions.IsIgnored())
        return WarningBoxRes(owner, IDS_IGNORE_BOTH_FILE_KINDS);
    // An empty list is refused only while its kind is in use; an ignored kind may have no
    // extensions.
    if (!programs.IsIgnored() && programs.size() == 0)
        return WarningBoxRes(owner, IDS_NO_PROGRAM_EXTENSIONS);
    return true;
}

bool ValidateSystemOptions(HWND owner, const CXOPTIONS& options)
{
    const EXTS& systems = options.systemExtensions;
    if (!systems.IsIgnored() && systems.size() == 0)
        return WarningBoxRes(owner, IDS_NO_SYSTEM_EXTENSIONS);
    return true;
}
