/*
 * Turns the user's selection into report text and a title. BuildSelectionReport asks for the
 * focused file list first and turns to the conflict tree when no list has the focus; a tree item
 * then writes itself, and the three item functions each pair blocks of CXRPTMEM with a title. Text
 * is added to the stream given, while the title is replaced.
 */
#include "checker/cxselreport.h"

#include "checker/cxdoc.h"
#include "checker/cxrptmem.h"
#include "checker/regconflictstate.h"
#include "checker/resids.h"
#include "foundation/resstr.h"
#include "foundation/strarray.h"
#include "packagefiles/regval.h"

#include <cstring>

namespace {

// path is keyPath or a key below it. The parts must match whole: the key
// "\HKLM\Software\App" does not hold "\HKLM\Software\Apps".
bool IsAtOrBelow(const STR& path, const STR& keyPath)
{
    const int length = keyPath.GetLength();
    if (path.GetLength() < length || CompareTextNoCase(path.Left(length), keyPath) != 0)
        return false;
    // After the matching prefix must come the end or a separator; a keyPath that ends in a
    // backslash has already taken the separator in. path[length] is read only when path is longer.
    return path.GetLength() == length || path[length] == '\\' || keyPath.LastChar() == '\\';
}

}  // namespace

void WriteEntryItemReport(const CXENTRY& entry, CXRPTMEM& stream, STR& title)
{
    stream.WriteEntry(entry, 0);
    title = FORMATRESSTR(IDS_REPORT_FOR, LPCSTR(entry.GetName()));
}

void WriteValueItemReport(const REGHIERKEY& mergedKey, LPCSTR valueName, CXRPTMEM& stream, STR& title)
{
    stream.WriteValue(mergedKey, valueName, 0);
    title = GetValueDisplayName(valueName);
}

void WriteKeyItemReport(const CXREGSTATE& registry, LPCSTR keyPath, CXRPTMEM& stream, STR& title)
{
    const REGCONFLICTS& conflicts = registry.GetConflicts();
    for (unsigned i = 0; i < conflicts.size(); ++i) {
        const REGCONFLICT& conflict = *conflicts.GetAt(i);
        const REGHIERKEY* key = IsAtOrBelow(conflict, keyPath) ? registry.FindMergedKey(conflict) : nullptr;
        if (key)
            stream.WriteRegistryConflict(*key, conflict, 1);
    }
    title = KeyPathDisplayText(keyPath);
}

bool BuildSelectionReport(const CXDOC& document, const CXREPORTSELECTION& selection, CXRPTMEM& stream, STR& title)
{
    // Emptied first, so that an item which leaves the title alone counts as having nothing to
    // show.
    title.Empty();
    STRARRAY paths;
    if (selection.GetFocusedFiles(paths)) {
        // A focused list without selected files ends here; the tree's selection does not take its
        // place.
        if (paths.empty())
            return false;
        title = paths.size() == 1 ? STR(FORMATRESSTR(IDS_REPORT_FOR, LPCSTR(*paths.GetAt(0)))) : STR(ARESSTR(IDS_REPORT));
        document.BuildReport(stream, true, &paths);
        return true;
    }
    const CXREPORTITEM* item = selection.GetSelectedItem();
    if (!item)
        return false;
    item->WriteReport(stream, title);
    return !title.IsEmpty();
}
