/*
 * Shows conflict details as a report list in one of two modes: an entry's records, or registry
 * values. SetMode empties the list and picks the mode; ShowRecords or AddValue then append rows,
 * so the mode has to be set first. m_values selects the column table and also tells which item
 * class the rows have, and the record methods cast rows on the strength of it. The mouse and the
 * keyboard each have their own way to the same context menu.
 */
#include "checker/conflictlv.h"

#include "checker/cmdids.h"
#include "checker/cxentry.h"
#include "checker/cxfile.h"
#include "checker/propdlg.h"
#include "checker/cxrptmem.h"
#include "checker/cxtree.h"
#include "checker/regconflictstate.h"
#include "checker/viewids.h"
#include "checker/viewshared.h"
#include "foundation/ftime.h"
#include "foundation/resstr.h"
#include "gui/resids.h"
#include "mfc/afxsplit.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"

namespace {

struct DETAILCOLUMN {
    UINT title;
    int width;
    int format;
};

// The position in this table is the column number that CXDATALVITEM::GetColumnText and Compare
// switch on, so reordering rows here means changing both.
const DETAILCOLUMN RECORD_COLUMNS[] = {
    {IDS_NAME_COLUMN, 170, LVCFMT_LEFT},    {IDS_FOLDER_COLUMN, 150, LVCFMT_LEFT},
    {IDS_SIZE_COLUMN, 70, LVCFMT_RIGHT},    {IDS_MODIFIED_COLUMN, 120, LVCFMT_LEFT},
    {IDS_FILE_VERSION_COLUMN, 150, LVCFMT_LEFT},
};
const DETAILCOLUMN VALUE_COLUMNS[] = {
    {IDS_NAME_COLUMN, 300, LVCFMT_LEFT},
    {IDS_DATA_COLUMN, 200, LVCFMT_LEFT},
    {IDS_TYPE_COLUMN, 120, LVCFMT_LEFT},
};

// Compares instead of subtracting, since a DWORD difference wraps: 1 - 2 would come out as a huge
// positive number.
template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : a > b ? 1 : 0;
}

}  // namespace

// Writes a size with the user's own separators, for example 1234567 as 1,234,567. The separators
// set beforehand stay in use where a locale query fails.
STR GroupedSizeText(DWORD size)
{
    char digits[16];
    wsprintfA(digits, "%lu", size);
    char grouped[64];
    // Zero-filling also sets the number of decimals to 0, so a size gets no fraction.
    NUMBERFMTA format = {};
    char decimal[8] = ".";
    char thousand[8] = ",";
    char grouping[16] = "3;0";
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, decimal, sizeof decimal);
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_STHOUSAND, thousand, sizeof thousand);
    ::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SGROUPING, grouping, sizeof grouping);
    // "3;2;0" means groups of 3, then 2; the number format takes it as 32.
    UINT groups = 0;
    // Semicolons and zeros are skipped: "3;0" gives 3, and "3;2;0" gives 3, then 3 * 10 + 2 = 32.
    for (const char* at = grouping; *at; ++at) {
        if (*at >= '1' && *at <= '9')
            groups = groups * 10 + static_cast<UINT>(*at - '0');
    }
    format.Grouping = groups;
    format.lpDecimalSep = decimal;
    format.lpThousandSep = thousand;
    // Some systems format "0" as an empty text.
    if (size == 0 || !::GetNumberFormatA(LOCALE_USER_DEFAULT, 0, digits, &format, grouped, sizeof grouped) ||
        !grouped[0])
        return STR(digits);
    return STR(grouped);
}

// The row refers to the record and doesn't copy it, so the record must outlive the row.
CXDATALVITEM::CXDATALVITEM(CXDATA& record) : m_record(record), m_package(record.package) {}

bool CXDATALVITEM::GetColumnText(STR& text, int column, LISTCTRL*) const
{
    switch (column) {
    case 0:
        text = m_record.package->GetPath();
        return true;
    case 1:
        text = m_record.GetDisplayPath();
        return true;
    case 2:
        text = GroupedSizeText(m_record.size);
        return true;
    case 3:
        text = FTIME(m_record.time).ToText();
        return true;
    case 4:
        text = VersionText(m_record.version);
        return true;
    default:
        text.Empty();
        return false;
    }
}

// Sizes and times are compared by value because their texts sort wrongly: "1,000" would come
// before "200". The other columns are left to the base class. The cast relies on the list holding
// rows of one class at a time.
int CXDATALVITEM::Compare(const LISTCTRLITEM& other, int column, LISTCTRL* list) const
{
    const CXDATA& record = static_cast<const CXDATALVITEM&>(other).m_record;
    if (column == 2)
        return Order(m_record.size, record.size);
    if (column == 3)
        return ::CompareFileTime(&m_record.time, &record.time);
    return LISTCTRLITEM::Compare(other, column, list);
}

// The texts are made here, and GetColumnText reads only these copies, not the value. The package
// column stays empty when no package is found for the value.
CXVALLVITEM::CXVALLVITEM(const REGHIERVAL& value)
    : m_data(RegValueDataText(value)), m_type(RegTypeName(value.GetDataType())),
      m_text(IsStringValueType(value.GetDataType()))
{
    const CXFILE* package = PackageOfMergedValue(value);
    if (package)
        m_package = package->GetPath();
}

bool CXVALLVITEM::GetColumnText(STR& text, int column, LISTCTRL*) const
{
    text = column == 0 ? m_package : column == 1 ? m_data : column == 2 ? m_type : STR();
    return column <= 2;
}

// Only the item's resource icon is answered, one for string types and another for the rest; other
// requests get -1.
INT_PTR CXVALLVITEM::GetImage(LISTCTRL*, bool, int which, int kind) const
{
    if (which != LISTIMAGE_ITEM || kind != LISTIMAGEKIND_RESOURCE)
        return -1;
    return m_text ? IDI_TEXT_VALUE : IDI_BINARY_VALUE;
}

IMPLEMENT_DYNCREATE(CONFLICTLV, LISTCTRL)

BEGIN_MESSAGE_MAP(CONFLICTLV, LISTCTRL)
    ON_MESSAGE(WM_CONTEXTMENU, OnContextMenu)
END_MESSAGE_MAP()

CONFLICTLV::CONFLICTLV() : LISTCTRL(WINDOWOWNER::WRAPPER)
{
    ShareImages(GetViewImages());
}

// An index past the end of the current table returns false and leaves the outputs untouched.
bool CONFLICTLV::GetColumn(int index, int& format, int& width, STR& title)
{
    const DETAILCOLUMN* columns = m_values ? VALUE_COLUMNS : RECORD_COLUMNS;
    const int count = m_values ? int(sizeof VALUE_COLUMNS / sizeof *VALUE_COLUMNS)
                               : int(sizeof RECORD_COLUMNS / sizeof *RECORD_COLUMNS);
    if (index < 0 || index >= count)
        return false;
    format = columns[index].format;
    width = columns[index].width;
    title = ARESSTR(columns[index].title);
    return true;
}

// The rows go first, while m_values still matches their class; a row left over from the other mode
// would later be cast to the wrong type. The list is emptied even when the mode stays the same.
// The columns are rebuilt last, as GetColumn picks its table by the new flag.
void CONFLICTLV::SetMode(bool values)
{
    DeleteAllItems();
    if (values == m_values)
        return;
    m_values = values;
    ResetColumns();
}

// Appends installs before deletions without clearing, so the caller empties the list through
// SetMode(false) first. The list deletes the item objects.
void CONFLICTLV::ShowRecords(const CXENTRY& entry)
{
    for (unsigned i = 0; i < entry.GetInstalls().size(); ++i)
        InsertItem(new CXDATALVITEM(*entry.GetInstalls().GetAt(i)), false, nullptr);
    for (unsigned i = 0; i < entry.GetDeletions().size(); ++i)
        InsertItem(new CXDATALVITEM(*entry.GetDeletions().GetAt(i)), false, nullptr);
}

void CONFLICTLV::AddValue(const REGHIERVAL& value)
{
    InsertItem(new CXVALLVITEM(value), false, nullptr);
}

// Packages are matched by address. Value rows are a different class without a package pointer,
// hence the early return.
bool CONFLICTLV::ShowsRecordsOf(const CXFILE* package) const
{
    if (m_values)
        return false;
    const int count = GetItemCount();
    for (int index = 0; index < count; ++index) {
        if (static_cast<const CXDATALVITEM*>(GetItemObject(index))->GetPackage() == package)
            return true;
    }
    return false;
}

// Null in value mode or when the selection yields no item object.
CXDATA* CONFLICTLV::GetSelectedRecord() const
{
    if (m_values)
        return nullptr;
    const CXDATALVITEM* item = static_cast<const CXDATALVITEM*>(GetItemObject(GetFirstSelected()));
    return item ? &item->GetRecord() : nullptr;
}

// Finds the record by address and goes on after a match, so each row showing it is updated.
void CONFLICTLV::RedrawRecord(const CXDATA* record)
{
    if (m_values)
        return;
    const int count = GetItemCount();
    for (int index = 0; index < count; ++index) {
        if (&static_cast<const CXDATALVITEM*>(GetItemObject(index))->GetRecord() == record)
            UpdateItem(index);
    }
}

void CONFLICTLV::ShowProperties(const STR& entryName)
{
    CXDATA* record = GetSelectedRecord();
    if (!record)
        return;
    // True means the record has gained details its row doesn't show yet, so the row is redrawn
    // after the properties have been shown.
    const bool extracted = record->ReadDetails(m_hWnd, entryName);
    ShowFileProperties(this, *record, entryName);
    if (extracted)
        RedrawRecord(record);
}

// The base class handles the click first. The menu then appears only with the pointer over a row,
// not over empty space.
void CONFLICTLV::OnRightClick()
{
    LISTCTRL::OnRightClick();
    if (HitTest(nullptr) >= 0 && OffersProperties())
        TrackViewMenu(m_hWnd, IDR_DETAIL_CONTEXT, 0);
}

// Serves the keyboard only; other requests go to default handling, as OnRightClick opens the menu
// for the mouse. Without a usable selection point no menu appears, yet the message still counts as
// handled.
LRESULT CONFLICTLV::OnContextMenu(WPARAM, LPARAM point)
{
    if (!IsKeyboardContextMenu(point))
        return Default();
    POINT at;
    if (OffersProperties() && ListSelectionPoint(m_hWnd, at))
        TrackViewMenu(m_hWnd, IDR_DETAIL_CONTEXT, 0, &at);
    return 0;
}

bool CONFLICTLV::OffersProperties() const
{
    // The splitter that holds the list holds the tree in its first pane.
    CSplitterWnd* split = DYNAMIC_DOWNCAST(CSplitterWnd, CWnd::FromHandle(::GetParent(m_hWnd)));
    // Each cast gives null for a window of another class, so under a different parent the answer
    // is simply false.
    CXTREE* tree = split ? DYNAMIC_DOWNCAST(CXTREE, split->GetPane(0, 0)) : nullptr;
    return tree && tree->GetSelectedEntry();
}
