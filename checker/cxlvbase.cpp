/*
 * Shows files as list rows, with name and folder in two columns and icons for kind and check
 * result. A row is a FILELVITEM that refers to a CXFILE; its text and images are worked out from
 * that file when the list asks, so a changed file needs only an update of its row. Selections are
 * handed out as the files behind the rows, and FindFile leads back from a file to its row.
 */
#include "checker/cxlvbase.h"

#include "checker/cmdids.h"
#include "checker/cxdoc.h"
#include "checker/resids.h"
#include "checker/viewids.h"
#include "checker/viewshared.h"
#include "foundation/resstr.h"

UINT FileIconOf(const CXFILE& file)
{
    const STR extension = file.GetExtension();
    if (extension.CompareNoCase("QZF") == 0)
        return IDI_PICTURE_FILE;
    if (extension.CompareNoCase("QZR") == 0)
        return IDI_RULES_FILE;
    if (extension.CompareNoCase("EXE") == 0)
        return IDI_SELF_INSTALLING_FILE;
    return IDI_PACKAGE_FILE;
}

// inConflicts counts only for a checked file; a cancelled or never checked one falls to the
// default.
UINT FileStateImageOf(const CXFILE& file, bool inConflicts)
{
    switch (file.GetState()) {
    case CXFILE_CHECKING:
        return IDI_STATE_CHECKING;
    case CXFILE_FAILED:
        return IDI_STATE_FAILED;
    case CXFILE_CHECKED:
        return inConflicts ? IDI_STATE_CONFLICT : IDI_STATE_NO_CONFLICT;
    default:
        return IDI_STATE_NONE;
    }
}

bool FILELVITEM::GetColumnText(STR& text, int column, LISTCTRL*) const
{
    if (column == 0)
        text = m_file.GetDisplayName();
    else if (column == 1)
        text = m_file.GetFolder();
    else
        text.Empty();
    return column <= 1;
}

INT_PTR FILELVITEM::GetImage(LISTCTRL* list, bool, int which, int kind) const
{
    if (kind != LISTIMAGEKIND_RESOURCE)
        return -1;
    if (which == LISTIMAGE_ITEM)
        return FileIconOf(m_file);
    // The conflict lookup runs only for a checked file. The cast needs the list to be a CXLVBASE,
    // which holds for the rows made by AppendFiles.
    if (which == LISTIMAGE_STATE)
        return FileStateImageOf(m_file, m_file.GetState() == CXFILE_CHECKED &&
                                            static_cast<const CXLVBASE*>(list)->IsInConflicts(m_file));
    return -1;
}

IMPLEMENT_DYNAMIC(CXLVBASE, LISTCTRL)
IMPLEMENT_DYNCREATE(FILELV, CXLVBASE)
IMPLEMENT_DYNCREATE(CTRLLV, CXLVBASE)

BEGIN_MESSAGE_MAP(CXLVBASE, LISTCTRL)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdate)
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
END_MESSAGE_MAP()

CXLVBASE::CXLVBASE(UINT titleId) : LISTCTRL(WINDOWOWNER::WRAPPER), m_titleId(titleId)
{
    ShareImages(GetViewImages());
}

FILELV::FILELV() : CXLVBASE(IDS_FILES_TO_CHECK) {}

CTRLLV::CTRLLV() : CXLVBASE(IDS_PREVIOUSLY_CHECKED_FILES) {}

LRESULT CXLVBASE::OnInitialUpdate(WPARAM wParam, LPARAM lParam)
{
    LISTCTRL::OnInitialUpdate(wParam, lParam);
    ::SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
    return 0;
}

bool CXLVBASE::GetColumn(int index, int& format, int& width, STR& title)
{
    // Refusing index 2 and up leaves the two columns that GetColumnText has text for.
    if (index > 1)
        return false;
    format = LVCFMT_LEFT;
    width = 210;
    title = ARESSTR(index == 0 ? m_titleId : IDS_FOLDER_COLUMN);
    return true;
}

void CXLVBASE::AppendFiles(const HISARRAY<CXFILE>& files)
{
    const VIEWREDRAWOFF quiet(m_hWnd);
    for (unsigned i = 0; i < files.size(); ++i)
        InsertItem(new FILELVITEM(*files.GetAt(i)), false, nullptr);
}

bool CXLVBASE::IsInConflicts(const CXFILE& file) const
{
    // A set given to this view takes precedence; without one the document answers.
    return m_filesInConflicts ? m_filesInConflicts->count(&file) != 0 : GetCxDoc().IsInConflicts(file);
}

CXFILE* CXLVBASE::GetFileAt(int index) const
{
    const FILELVITEM* item = static_cast<const FILELVITEM*>(GetItemObject(index));
    return item ? &item->GetFile() : nullptr;
}

bool CXLVBASE::GetSelectedFiles(TMPFILES& files) const
{
    files.RemoveAll(KEEP_ELEMENTS);
    for (int index = GetNextItem(-1, LVNI_SELECTED); index >= 0; index = GetNextItem(index, LVNI_SELECTED))
        files.Insert(GetFileAt(index));
    return !files.empty();
}

bool CXLVBASE::TakeSelectedFiles(TMPFILES& files)
{
    files.RemoveAll(KEEP_ELEMENTS);
    // From the end, so that deleting a row moves none still to be taken.
    for (int index = GetItemCount() - 1; index >= 0; --index) {
        if (!IsSelected(index))
            continue;
        // The file is fetched before its row goes, since afterwards the index names another row or
        // none.
        files.Insert(GetFileAt(index));
        DeleteItem(index);
    }
    return !files.empty();
}

bool CXLVBASE::HasFocusAndSelection() const
{
    // Without a window m_hWnd is null, and GetFocus can return null too; the first test keeps the
    // two from comparing equal.
    return m_hWnd && ::GetFocus() == m_hWnd && GetSelectedCount() > 0;
}

int CXLVBASE::FindFile(const CXFILE* file) const
{
    const int count = GetItemCount();
    for (int index = 0; index < count; ++index) {
        // Compares addresses: another CXFILE with the same path is no match here, unlike in the
        // overload below.
        if (GetFileAt(index) == file)
            return index;
    }
    return -1;
}

int CXLVBASE::FindFile(LPCSTR path) const
{
    const int count = GetItemCount();
    for (int index = 0; index < count; ++index) {
        if (StrEqualsText(GetFileAt(index)->GetPath(), path))
            return index;
    }
    return -1;
}

void CXLVBASE::RedrawFile(const CXFILE* file)
{
    const int index = FindFile(file);
    if (index >= 0)
        UpdateItem(index);
}

void CXLVBASE::RedrawAllStates()
{
    const int count = GetItemCount();
    for (int index = 0; index < count; ++index)
        UpdateItemState(index);
}

void CXLVBASE::OnRightClick()
{
    LISTCTRL::OnRightClick();
    // A click beside the rows shows no menu. Move's id is passed only when this list does not
    // offer it.
    if (HitTest(nullptr) >= 0)
        TrackViewMenu(m_hWnd, IDR_FILE_CONTEXT, OffersMove() ? 0 : ID_FILE_MOVE);
}

LRESULT CXLVBASE::OnContextMenu(WPARAM, LPARAM point)
{
    // A request from the mouse goes to the default handling; its menu comes from OnRightClick.
    if (!IsKeyboardContextMenu(point))
        return Default();
    POINT at;
    // When the selection gives no point to place it at, no menu appears, yet the message counts as
    // handled.
    if (ListSelectionPoint(m_hWnd, at))
        TrackViewMenu(m_hWnd, IDR_FILE_CONTEXT, OffersMove() ? 0 : ID_FILE_MOVE, &at);
    return 0;
}
