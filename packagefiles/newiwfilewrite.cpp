// NEWIWFILE: writing the named sections, and copies under another name.
#include "packagefiles/newiwfile.h"

#include "foundation/resstr.h"
#include "foundation/yielder.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/createcopy.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/resids.h"

bool NEWIWFILE::WriteFile(HWND owner, BASEYIELDER* yielder)
{
    return IWSFILE::OpenForWrite(owner, REPORT_DEFAULT) && Save(owner, IWSAVE_PLAIN, yielder);
}

bool NEWIWFILE::OpenForWrite(HWND owner, BASEYIELDER* yielder)
{
    return WriteFile(owner, yielder);
}

bool NEWIWFILE::WriteInfoBlocks(HWND owner, BASEYIELDER* yielder)
{
    IVYIELD progress(owner, yielder);
    if (!progress.StatusAndContinue(2, ARESSTR(IDS_HEADER_INFORMATION))
        || !progress.StatusAndContinue(4, ARESSTR(IDS_COMPRESSING)))
        return false;
    return WriteFileId(owner) && WriteInfoSection(owner) && WriteSections(owner, &progress) && WriteDirectory(owner)
        && WriteDirectoryHeader(owner) && UpdateSection(owner);
}

// The requirements are the one section whose layout can refuse what it
// holds (its first part has a 16-bit length).
bool NEWIWFILE::LayOutRequirements(HWND owner, GMEM& stream)
{
    if (!m_requirementsLoaded || m_requirements->Write(stream))
        return true;
    return ReportError(owner, IDS_REQUIREMENTS_TOO_LONG, REPORT_DEFAULT);
}

bool NEWIWFILE::FitsItsLayouts(HWND owner)
{
    GMEM requirements;
    return LayOutRequirements(owner, requirements);
}

// The compressed sections, in the order the format keeps them. Sections
// that were never read are left as they are on disk.
bool NEWIWFILE::WriteSections(HWND owner, BASEYIELDER* yielder)
{
    GMEM requirements;
    if (!LayOutRequirements(owner, requirements))
        return false;
    GMEM stream;
    const auto write = [&](LPCSTR name, bool wanted, const auto& serialise) {
        const bool done = !wanted || (serialise() && WriteSection(owner, name, stream, true, true, yielder));
        stream.Free();
        return done;
    };
    bool ok = write(SECTION_BLOCK_LIST, m_blocksLoaded || !m_blockList->empty(),
                    [&] { return m_blockList->Write(stream); });
    ok = ok && write(SECTION_CMP_RECS, m_recordsLoaded || m_recordTree->GetChildren(),
                     [&] { return m_recordTree->WriteTree(stream); });
    ok = ok && write(SECTION_RB_REGS, m_rbRegsLoaded, [&] { return IWFILE::GetRbRegsHeader()->Write(stream); });
    ok = ok
        && (!m_requirementsLoaded
            || WriteSection(owner, SECTION_WKSTN_RQS, requirements, true, true, yielder) != nullptr);
    ok = ok && write(SECTION_DESCS, m_descsLoaded || m_descs->size() > 0, [&] { return m_descs->Write(stream); });
    for (int i = 0; ok && i < ATTACHED_BLOCK_COUNT; ++i) {
        if (!m_attachedPresent[i] || !m_attachedBlocks[i])
            continue;
        STR name;
        name.Format("%s%i", SECTION_USER_BMP, i);
        ok = WriteSection(owner, name, *m_attachedBlocks[i], true, true, yielder) != nullptr;
    }
    ok = ok && write(SECTION_ADD_REMOVE, m_addRemove != nullptr, [&] { return m_addRemove->Write(stream); });
    return ok && write(SECTION_VER_INFS, m_verInfosLoaded || m_verInfos->size() > 0,
                       [&] { return m_verInfos->Write(stream); });
}

IWFILE* NEWIWFILE::SaveAs(HWND owner, LPCSTR name, BASEYIELDER* yielder, WORD kindCode)
{
    // A copy of another kind is a new file that takes this one's parts.
    if ((kindCode == IWKIND_SELF_INSTALLING) != (m_kindCode == IWKIND_SELF_INSTALLING))
        return CreateCopyAs(*this, owner, name, yielder, kindCode, IWMERGE_ALL);
    if (!CopyToName(owner, name, yielder, true, COPY_ALL))
        return nullptr;
    int result = 0;
    return OpenIWFile(owner, name, m_mode == IWMODE_READ ? IWMODE_READ : IWMODE_WRITE, REPORT_SHOW, result, yielder,
                      m_rollbackFile, kindCode);
}
