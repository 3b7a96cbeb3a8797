/*
 * Builds a command's output file under a temporary name and swaps it into the target's place at
 * the end. Open, MakeEmptyPackage and MakeCopy each run PrepareTemporary first, then leave the
 * open file either in m_temporary or in m_made. Commit or the destructor ends the work, and the
 * name held in m_temporary tells Discard whether a file is left to delete.
 */
#include "script/newfamilyfile.h"

#include "foundation/iwsfile.h"
#include "packagefiles/iwfile.h"
#include "script/results.h"

NEWFAMILYFILE::NEWFAMILYFILE(LPCSTR target) : m_target(target), m_temporary("") {}

NEWFAMILYFILE::~NEWFAMILYFILE() { Discard(); }

int NEWFAMILYFILE::PrepareTemporary(HWND owner, bool overwrite, bool report)
{
    if (const int refused = m_target.CheckBeforeOpen(owner, IWMODE_CREATE, overwrite, report))
        return refused;
    STR temporary;
    if (!MakeTemporaryBeside(m_target, temporary))
        return RESULT_ACCESS_ERROR;
    // Stored only after MakeTemporaryBeside succeeded, so a refusal on a fresh object leaves the
    // name empty and Discard deletes nothing.
    m_temporary.Reset(temporary);
    return RESULT_SUCCESS;
}

int NEWFAMILYFILE::Open(HWND owner, bool overwrite, BASEYIELDER* yielder, bool report)
{
    if (const int refused = PrepareTemporary(owner, overwrite, report))
        return refused;
    // The temporary file is this command's own: nothing to ask about it.
    return m_temporary.Open(owner, IWMODE_CREATE, true, false, yielder, report);
}

int NEWFAMILYFILE::MakeEmptyPackage(HWND owner, bool overwrite, bool selfInstalling)
{
    if (const int refused = PrepareTemporary(owner, overwrite, false))
        return refused;
    m_made.reset(ConvertToPackage(owner, m_temporary, selfInstalling));
    return m_made ? RESULT_SUCCESS : RESULT_CORRUPT;
}

int NEWFAMILYFILE::MakeCopy(HWND owner, IWFILE& source, bool selfInstalling)
{
    // Overwrite is fixed to false here, so a copy is refused when its target exists.
    if (const int refused = PrepareTemporary(owner, false, false))
        return refused;
    m_made.reset(source.SaveAs(owner, m_temporary, nullptr, PackageKindCode(selfInstalling)));
    return m_made ? RESULT_SUCCESS : RESULT_CORRUPT;
}

IWFILE* NEWFAMILYFILE::GetFile() const { return m_made ? m_made.get() : m_temporary.GetFile(); }

bool NEWFAMILYFILE::Commit()
{
    IWFILE* file = GetFile();
    if (!file)
        return false;
    const bool closed = file->Close(nullptr, REPORT_SILENT);
    // The name is copied and both holders let go of the file before the swap, which needs it
    // closed.
    const STR temporary = m_temporary;
    m_made.reset();
    m_temporary.Release();
    if (!closed || !ReplaceKeepingFile(temporary, m_target)) {
        Discard();
        return false;
    }
    // Forgetting the name keeps the destructor from deleting anything after a successful swap.
    m_temporary.Reset("");
    return true;
}

void NEWFAMILYFILE::Discard()
{
    m_made.reset();
    const STR temporary = m_temporary;
    m_temporary.Reset("");
    if (temporary.IsEmpty())
        return;
    IWSFILE leftover(temporary, false, REPORT_SILENT);
    if (leftover.CheckExists(nullptr, REPORT_SILENT))
        leftover.Delete(nullptr, REPORT_SILENT, true);
}
