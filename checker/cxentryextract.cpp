// Temporary folder and files for the stored copies the file rules compare.
#include "checker/cxentryextract.h"

#include "foundation/impwrappers.h"
#include "foundation/iwsfile.h"
#include "foundation/sysfolders.h"

CXTMPFLDR::CXTMPFLDR(LPCSTR text)
{
    const struct {
        STR text;
        bool create;
    } candidates[] = {
        {text, false}, {TEMPPATH(), true}, {"%TEMP%", false}, {"%TMP%", false}, {"C:\\TEMP", true},
    };
    // Order decides: the first candidate that exists wins, and later ones are not tried or
    // created.
    for (const auto& candidate : candidates) {
        const STR folder = Usable(candidate.text, candidate.create);
        if (!folder.IsEmpty()) {
            SetText(folder);
            return;
        }
    }
    // The last resort is not tested, so a file may still fail to be made there; EXTRACT then
    // reports it through IsMade.
    SetText("C:\\");
}

STR CXTMPFLDR::Usable(LPCSTR candidate, bool create)
{
    FPATH folder(candidate ? candidate : "");
    folder.ExpandVariables();
    if (folder.IsEmpty())
        return STR();
    // The outcome of the creation is not looked at; the existence test below decides.
    if (create && !folder.Exists(true))
        folder.CreateFolders(nullptr, true, false, nullptr, nullptr);
    return folder.Exists(true) ? STR(folder) : STR();
}

EXTRACT::EXTRACT(LPCSTR temporaryFolder)
{
    const CXTMPFLDR folder(temporaryFolder);
    char name[MAX_PATH];
    // With the number 0 Windows picks an unused name and creates the empty file, which reserves
    // the name until the extraction writes to it.
    m_made = ImpGetTempFileName(folder, "IWC", 0, name) != 0;
    if (m_made)
        m_path = name;
}

EXTRACT::~EXTRACT()
{
    if (m_made)
        IWSFILE(m_path, false, REPORT_SILENT).Delete(nullptr, REPORT_SILENT, false);
}
