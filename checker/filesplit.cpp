#include "checker/filesplit.h"

#include "checker/conflictlv.h"
#include "checker/cxdoc.h"
#include "checker/cxfile.h"
#include "checker/cxlvbase.h"
#include "checker/cxtree.h"
#include "checker/regconflictstate.h"
#include "checker/viewshared.h"
#include "foundation/strarray.h"
#include "packagefiles/reghierkey.h"

IMPLEMENT_DYNAMIC(CXSPLIT, SPLITTER)
IMPLEMENT_DYNAMIC(FILESPLIT, SPLITTEREX)

BOOL FILESPLIT::Create(CWnd* frame, CCreateContext* context, bool professional)
{
    RECT client;
    ::GetClientRect(frame->m_hWnd, &client);
    const int quarter = (client.bottom - client.top) / 4;
    const int third = (client.right - client.left) / 3;
    if (!CreateStatic(frame, 3, 1) || !CreateView(0, 0, RUNTIME_CLASS(FILELV), CSize(0, quarter), context) ||
        !CreateView(1, 0, RUNTIME_CLASS(CTRLLV), CSize(0, quarter), context) ||
        !m_split.CreateStatic(this, 1, 2, WS_CHILD | WS_VISIBLE, IdFromRowCol(2, 0)) ||
        !m_split.CreateView(0, 0, RUNTIME_CLASS(CXTREE), CSize(third, 0), context) ||
        !m_split.CreateView(0, 1, RUNTIME_CLASS(CONFLICTLV), CSize(0, 0), context))
        return FALSE;
    SetRowInfo(2, quarter, 0);
    m_files = DYNAMIC_DOWNCAST(FILELV, GetPane(0, 0));
    m_previous = DYNAMIC_DOWNCAST(CTRLLV, GetPane(1, 0));
    m_tree = DYNAMIC_DOWNCAST(CXTREE, m_split.GetPane(0, 0));
    m_detail = DYNAMIC_DOWNCAST(CONFLICTLV, m_split.GetPane(0, 1));
    if (!m_files || !m_previous || !m_tree || !m_detail)
        return FALSE;
    m_files->SetFilesInConflicts(&m_filesInConflicts);
    m_previous->SetFilesInConflicts(&m_filesInConflicts);
    m_files->SetProfessional(professional);
    m_previous->SetProfessional(professional);
    m_tree->CreateRoots();
    m_tree->onSelectionChanged = [this] { RefreshDetail(); };
    return TRUE;
}

CXLVBASE* FILESPLIT::GetFocusedFileView() const
{
    const HWND focus = ::GetFocus();
    if (!focus)
        return nullptr;
    if (m_files && focus == m_files->m_hWnd)
        return m_files;
    if (m_previous && !IsRowHidden() && focus == m_previous->m_hWnd)
        return m_previous;
    return nullptr;
}

void FILESPLIT::HidePreviousRowIfEmpty(bool professional)
{
    if (IsRowHidden() || (professional && m_previous->GetItemCount() > 0))
        return;
    HideRow(1);
}

void FILESPLIT::ShowPreviousRow(bool professional)
{
    if (professional && IsRowHidden())
        ShowRow();
}

void FILESPLIT::ClearAll()
{
    const VIEWREDRAWOFF quietTree(m_tree->m_hWnd);
    m_tree->Clear();
    m_detail->DeleteAllItems();
    // The hidden row too: its rows would point at files that are gone.
    m_files->DeleteAllItems();
    m_previous->DeleteAllItems();
}

void FILESPLIT::CollectFilesInConflicts()
{
    GetCxDoc().CollectFilesInConflicts(m_filesInConflicts);
}

void FILESPLIT::RefreshFileLists()
{
    const CXDOC& document = GetCxDoc();
    CollectFilesInConflicts();
    const VIEWREDRAWOFF quietFiles(m_files->m_hWnd);
    const VIEWREDRAWOFF quietPrevious(m_previous->m_hWnd);
    m_files->DeleteAllItems();
    m_files->AppendFiles(document.GetFilesToCheck());
    m_previous->DeleteAllItems();
    m_previous->AppendFiles(document.GetPreviouslyChecked());
}

void FILESPLIT::RedrawFile(const CXFILE* file)
{
    CollectFilesInConflicts();
    m_files->RedrawFile(file);
    m_previous->RedrawFile(file);
}

void FILESPLIT::RedrawFiles(const CXFILE* file)
{
    // A file being read has brought no records yet: its row shows that it
    // is read, and the conflicts are brought in line once it is done. A
    // package read again has just lost its old records: the detail list is
    // filled again when it shows any of them.
    if (file && file->GetState() == CXFILE_CHECKING) {
        if (m_detail->ShowsRecordsOf(file))
            RefreshDetail();
        m_files->RedrawFile(file);
        m_previous->RedrawFile(file);
        return;
    }
    // Each refresh walks every entry and conflict, and lays out again every
    // item an expanded tree shows; after every file of a long check that
    // would cost more than the check. Done files show their rows at once;
    // the conflicts follow a few times a second, and all of them at the end
    // (no file given).
    const DWORD now = ::GetTickCount();
    if (file && now - m_conflictsShownAt < CONFLICTS_INTERVAL) {
        RedrawFile(file);
        return;
    }
    const bool conflictsChanged = RefreshConflicts();
    m_conflictsShownAt = now;
    if (file && !conflictsChanged) {
        RedrawFile(file);
        return;
    }
    CollectFilesInConflicts();
    m_files->RedrawAllStates();
    m_previous->RedrawAllStates();
}

bool FILESPLIT::RefreshConflicts()
{
    const bool changed = m_tree->RefreshConflicts(GetCxDoc());
    RefreshDetail();
    return changed;
}

void FILESPLIT::RefreshDetail()
{
    const bool values = m_tree->IsRegistrySelection();
    const CXENTRY* entry = values ? nullptr : m_tree->GetSelectedEntry();
    std::vector<const REGHIERVAL*> namesakes;
    if (values)
        GetSelectedValues(namesakes);
    // An empty list that stays empty is left alone: switching its drawing
    // off and on costs more than the rest of a refresh, and a check
    // refreshes after every file.
    if (!entry && namesakes.empty() && m_detail->IsValuesMode() == values && m_detail->GetItemCount() == 0)
        return;
    const VIEWREDRAWOFF quiet(m_detail->m_hWnd);
    m_detail->SetMode(values);
    if (entry)
        m_detail->ShowRecords(*entry);
    for (const REGHIERVAL* value : namesakes)
        m_detail->AddValue(*value);
}

void FILESPLIT::GetSelectedValues(std::vector<const REGHIERVAL*>& values) const
{
    const HTREEITEM selected = m_tree->GetSelectedItem();
    if (!m_tree->IsValueItem(selected))
        return;
    const CXVALITEM* item = static_cast<const CXVALITEM*>(m_tree->GetItemObject(selected));
    const REGHIERKEY* key = item->GetMergedKey();
    if (key)
        CXREGSTATE::GetValuesOfName(*key, item->GetValueName(), values);
}

bool FILESPLIT::GetFocusedFiles(STRARRAY& paths) const
{
    const CXLVBASE* view = GetFocusedFileView();
    if (!view)
        return false;
    TMPFILES files;
    view->GetSelectedFiles(files);
    for (unsigned i = 0; i < files.size(); ++i)
        paths.Add(files.GetAt(i)->GetPath());
    return true;
}

const CXREPORTITEM* FILESPLIT::GetSelectedItem() const
{
    return static_cast<const CXTREEITEM*>(m_tree->GetSelectedObject());
}
