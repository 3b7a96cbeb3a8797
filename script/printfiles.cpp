/*
 * Turns the contents of package files into a sorted list of lines and sends that list to a printer
 * or into a text file. PrintFiles takes the names one at a time: the file is opened, a job is set
 * up on the calling thread, and RunPrintTask runs PrintWorker, directly or under a dialog. The
 * worker starts the document, has LINECOLLECTOR fill the list from the record tree, prints it and
 * ends the document. Worker and caller share one PRINTWORK, whose result field carries the outcome
 * back.
 */
#include "script/printfiles.h"

#include "foundation/displayname.h"
#include "foundation/fname.h"
#include "foundation/resstr.h"
#include "foundation/yielder.h"
#include "gui/taskdlg.h"
#include "mfc/afxapp.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"
#include "packagefiles/resids.h"
#include "script/cmdowner.h"
#include "script/preprintdlg.h"
#include "script/printids.h"
#include "script/printlines.h"
#include "script/results.h"

#include <climits>

namespace {

// The status line of the print-task dialog that names each line collected.
const int LINE_STATUS = 1;

// The widths of the columns of a file line, in margin units.
const int NAME_COLUMNS = 13;
// With the tab stops of IWPRNTJOB::Setup the columns fit side by side: the name ends at unit 13,
// the size is right-aligned to end at 16, the type runs from 17 to 23 and the time from 24 to 30.
// Changing a width means moving the stops too.
const int SIZE_COLUMNS = 3;
const int TYPE_COLUMNS = 6;
const int TIME_COLUMNS = 6;

// Fills the sorted list of a file's lines from its records.
class LINECOLLECTOR {
public:
    LINECOLLECTOR(PRINTWORK& work, TASK* task)
        : m_work(work), m_task(task), m_deletedItems(ARESSTR(IDS_DELETED_ITEMS))
    {
    }

    // False when the task says stop or the list cannot grow.
    bool Collect()
    {
        DWORD mask = WALK_DELETED | WALK_NORMAL;
        if (m_work.files)
            mask |= WALK_FOLDERS | WALK_FILES | WALK_SHORTCUTS;
        if (m_work.registry)
            mask |= WALK_REGISTRY;
        CMPREC* top = m_work.file->GetRecordTree();
        if (!top)
            return true;
        for (CMPRECITER walk(top, mask); walk.Next();) {
            if (!m_task->Continue())
                return false;
            const CMPREC& record = *walk.Current();
            if (!((record.flags & CMPREC_REGISTRY) ? AddRegistry(record) : AddPath(record)))
                return false;
        }
        return true;
    }

private:
    // Returns the line that stands in the list, which may be an earlier equal one, or null when
    // the list cannot grow. Callers must use the returned pointer as the parent of the next line,
    // since a duplicate is destroyed inside AddLine.
    const IPRNSTR* Add(const CMPREC* record, const IPRNSTR* parent, int kind, LPCSTR text)
    {
        auto line = std::make_unique<IPRNSTR>(record, parent, kind, text);
        // Kept for the address comparison below; after AddLine it may point to a destroyed line
        // and must not be dereferenced.
        const IPRNSTR* made = line.get();
        IPRNSTR* added = m_work.lines->AddLine(std::move(line));
        if (!added)
            return nullptr;
        // A folder may first appear as a mere ancestor and get its own record later; a null record
        // must not wipe out one already set.
        if (record)
            added->SetRecord(record);
        if (added == made && !m_work.quiet)
            m_task->SetText(LINE_STATUS, added->GetFullPath());
        return added;
    }

    // One line per component of the record's display path, the last one
    // carrying the record; "Deleted Items" becomes the heading.
    bool AddPath(const CMPREC& record)
    {
        STR path = record.GetDisplayPath(true);
        const IPRNSTR* parent = nullptr;
        // For the path A\B, of length 3, the first pass takes A and moves start to 2; the second
        // finds no further backslash, takes B and sets start to 4, past the length, which marks B
        // as the last component. The test uses <= so that an empty path still gives one line.
        for (int start = 0; start <= path.GetLength();) {
            int end = path.FindBackslash(start);
            if (end < 0)
                end = path.GetLength();
            STR component(path, start, end - start);
            start = end + 1;
            bool last = start > path.GetLength();
            int kind = component.Compare(m_deletedItems) == 0 ? PRINTLINE_DELETED_ITEMS : PRINTLINE_PATH;
            parent = Add(last ? &record : nullptr, parent, kind, component);
            if (!parent)
                return false;
        }
        return true;
    }

    // Registry lines carry no record, which is how PrintOneLine tells them from files. A record
    // without a registry tree is passed over and the collection goes on.
    bool AddRegistry(const CMPREC& record)
    {
        REGHIERKEY* tree = m_work.file->GetRegistryTreeOfRecord(nullptr, record, m_task);
        if (!tree)
            return true;
        const IPRNSTR* parent = nullptr;
        if (GetRollbackMode(record.GetRbInfo()) == RBMODE_KEEP_DATA) {
            parent = Add(nullptr, nullptr, PRINTLINE_DELETED_ITEMS, m_deletedItems);
            if (!parent)
                return false;
        }
        STR name = tree->GetName();
        if (name.IsEmpty())
            name = record.GetDisplayPath(false);
        return AddKey(*tree, parent, name, 0);
    }

    // The key, its values, then its subkeys depth first.
    bool AddKey(const REGHIERKEY& key, const IPRNSTR* parent, LPCSTR name, int depth)
    {
        const IPRNSTR* keyLine = Add(nullptr, parent, PRINTLINE_KEY, name);
        // A key deeper than the limit still gets its line, but its values and subkeys are left
        // out, which bounds the recursion and is not counted as a failure. The order of adding is
        // not the printed order: the list sorts keys and values by full path.
        if (!keyLine || depth > MAX_REGTREE_DEPTH)
            return keyLine != nullptr;
        int width = m_work.lines->GetWidthLimit() < 0 ? INT_MAX : m_work.lines->GetWidthLimit();
        for (unsigned i = 0; i < key.GetValueCount(); ++i) {
            const REGHIERVAL& node = *key.GetValue(i);
            // When no value object can be made the line still appears, with nothing after the
            // equals sign.
            std::unique_ptr<REGVAL> value(node.MakeREGVAL());
            STR data;
            if (value)
                value->FormatData(data, width);
            STR text = GetValueDisplayName(node.GetNameHandle());
            text += " = ";
            text += data;
            if (!Add(nullptr, keyLine, PRINTLINE_VALUE, text))
                return false;
        }
        for (unsigned i = 0; i < key.GetSubKeyCount(); ++i) {
            const REGHIERKEY& subKey = *key.GetSubKey(i);
            if (!m_task->Continue() || !AddKey(subKey, keyLine, subKey.GetName(), depth + 1))
                return false;
        }
        return true;
    }

    PRINTWORK& m_work;
    TASK* m_task;
    STR m_deletedItems;
};

STR Trimmed(STR text)
{
    text.Trim();
    return text;
}

bool PrintFileLine(IWPRNTJOB& job, const IPRNSTR& line, STR text)
{
    const CMPREC& record = *line.GetRecord();
    job.SelectNormalFont();
    // Only the right end is trimmed: the blanks on the left are the indentation by depth.
    text.TrimRight();
    job.TruncateToWidth(text, NAME_COLUMNS);
    STR size = Trimmed(record.GetInfoText(0));
    STR type = record.GetInfoText(1);
    STR time = record.GetInfoText(2);
    text += '\t';
    text += job.TruncateToWidth(size, SIZE_COLUMNS);
    text += '\t';
    text += job.TruncateToWidth(type, TYPE_COLUMNS);
    text += '\t';
    text += job.TruncateToWidth(time, TIME_COLUMNS);
    return job.PrintTabbedLine(text, IWPRNTJOB::TAB_COUNT, job.GetTabPositions());
}

// One line: indented by a blank per ancestor, in the font of its kind.
bool PrintOneLine(IWPRNTJOB& job, const IPRNSTR& line)
{
    STR text(CString(' ', line.GetDepth()) + line.GetText());
    // The order of the tests matters. A line at the top, or directly under the deleted heading, is
    // printed as a heading even when it is a file, so it shows no size, type or time. Next come
    // records that are not folders; keys and values have no record and are told by their kind. The
    // final branch takes folders and path components without a record.
    const IPRNSTR* parent = line.GetParent();
    if (!parent || parent->GetKind() == PRINTLINE_DELETED_ITEMS) {
        job.SelectHeadingFont();
        if (!job.SkipLines(1))
            return false;
    } else if (line.GetRecord() && !(line.GetRecord()->flags & CMPREC_FOLDER)) {
        return PrintFileLine(job, line, text);
    } else if (line.GetKind() == PRINTLINE_KEY) {
        job.SelectBoldFont();
        job.TruncateToWidth(text, PRNTJOB::FULL_WIDTH_COLUMNS);
    } else if (line.GetKind() == PRINTLINE_VALUE) {
        job.SelectNormalFont();
        job.FitToPageWidth(text);
    } else {
        job.SelectBoldFont();
    }
    return job.PrintLine(text, PRNTJOB::ALIGN_LEFT);
}

bool PrintHeader(IWPRNTJOB& job, LPCSTR fileName)
{
    job.SelectHeadingFont();
    if (!job.PrintLine(ARESSTR(IDS_PRINT_CONTENTS), PRNTJOB::ALIGN_CENTRE))
        return false;
    job.SelectNormalFont();
    return job.PrintLine(fileName, PRNTJOB::ALIGN_CENTRE) && job.PrintLine("", PRNTJOB::ALIGN_CENTRE) &&
           job.SkipLines(2);
}

bool PrintLines(IWPRNTJOB& job, const IPRNSTRS& lines)
{
    for (unsigned i = 0; i < lines.size(); ++i) {
        if (!PrintOneLine(job, *lines.GetAt(i)))
            return false;
    }
    return true;
}

// A job that ends, or a dump that is written, complete.
bool EndedComplete(IWPRNTJOB& job)
{
    bool complete = job.CanContinue();
    job.EndDoc(false);
    DUMPJOB* dump = dynamic_cast<DUMPJOB*>(&job);
    // A dump counts as complete only once its text has replaced the target, which happens inside
    // EndDoc and can fail there.
    return complete && (!dump || dump->IsWritten());
}

// The owner of a job before its task runs it: the command's window, which
// owns the print dialog and the job's messages.
class OWNERWINDOW : public PRINTJOBOWNER {
public:
    explicit OWNERWINDOW(HWND window) : m_window(window) {}
    HWND GetOwnerWindow() const override { return m_window; }
    bool Continue() override { return true; }
    void SetText(int, LPCSTR) override {}

private:
    HWND m_window;
};

CWnd* ParentOf(HWND owner) { return owner ? CWnd::FromHandle(owner) : nullptr; }

}  // namespace

std::unique_ptr<IWPRNTJOB> MakePrintJob(LPCSTR dumpFile, bool appendToDump)
{
    if (dumpFile && *dumpFile)
        return std::make_unique<DUMPJOB>(dumpFile, appendToDump);
    return std::make_unique<IWPRNTJOB>();
}

int PrintWorker(LEARRAY*, TASK* task, void* data)
{
    PRINTWORK& work = *static_cast<PRINTWORK*>(data);
    IWPRNTJOB& job = *work.job;
    // From here the task answers for the job in place of the owner window used during setup, so a
    // stop request reaches the printing too.
    job.SetOwner(task);
    work.result = RESULT_ACCESS_ERROR;
    // The document is started once, with its title; the printer was chosen
    // before the task began.
    bool printed = job.StartDoc(work.title) && LINECOLLECTOR(work, task).Collect() &&
                   PrintHeader(job, work.fileName) && PrintLines(job, *work.lines);
    bool stopped = !task->Continue();
    // EndedComplete stands first so that the document is ended even when printing failed; with the
    // operands swapped, a failed run would skip the ending here.
    if (EndedComplete(job) && printed)
        work.result = RESULT_SUCCESS;
    else if (stopped)
        work.result = RESULT_CANCELLED;
    // The task goes before the job does.
    job.SetOwner(nullptr);
    return work.result;
}

int RunPrintTask(HWND owner, TASKJOB worker, PRINTWORK& work, bool quiet, LPCSTR title, LPCSTR documentName)
{
    if (quiet) {
        // No dialog: the worker runs here, the task only its yielder.
        TASK task(nullptr, nullptr, nullptr, false, true);
        worker(nullptr, task.Start(nullptr), &work);
        return IDOK;
    }
    TASK task(nullptr, worker, &work, false, false);
    PRINTTASKDLG dialog(&task, true, documentName, ParentOf(owner), title, -1);
    return static_cast<int>(dialog.DoModal());
}

namespace {

int PrintOneFile(HWND owner, LPCSTR name, bool files, bool registry, bool quiet, LPCSTR dumpFile,
                 bool appendToDump, int widthLimit)
{
    int result = RESULT_SUCCESS;
    std::unique_ptr<IWFILE> file;
    {
        std::unique_ptr<YIELDER> yielder(quiet ? new YIELDER(owner, false) : new CANCEL(owner, false, true, true));
        file.reset(OpenIWFile(owner, name, IWMODE_READ, REPORT_SHOW, result, yielder.get(), false, IWKIND_PACKAGE));
    }
    // A null file with a result of success would look like a printed one to PrintFiles, so it is
    // turned into RESULT_NO_FILE.
    if (!file)
        return result != RESULT_SUCCESS ? result : RESULT_NO_FILE;
    std::unique_ptr<IWPRNTJOB> job = MakePrintJob(dumpFile, appendToDump);
    // The print dialog belongs to the thread of its owner window: the
    // printer is chosen here, before the task starts.
    OWNERWINDOW ownerWindow(owner);
    if (!job->Setup(&ownerWindow))
        return RESULT_CANCELLED;
    STR displayName;
    GetFileDisplayName(name, displayName, false);
    FNAME fileName(FNAME(name).GetFileName());
    if (displayName.IsEmpty())
        displayName = fileName;
    STR title = FORMATRESSTR(IDS_PRINT_TITLE, AfxGetAppName() ? AfxGetAppName() : "",
                             static_cast<LPCSTR>(displayName));
    // The lines borrow records from file, which is declared earlier and so destroyed later.
    IPRNSTRS lines(widthLimit);
    PRINTWORK work = {job.get(), file.get(), &lines, title, fileName, files, registry, quiet, RESULT_ACCESS_ERROR};
    int answer = RunPrintTask(owner, &PrintWorker, work, quiet, title, displayName);
    if (answer == IDCANCEL)
        return RESULT_CANCELLED;
    return answer == IDOK ? work.result : RESULT_ACCESS_ERROR;
}

}  // namespace

// An empty list gives success. When a later file of a dump fails, the texts of the files already
// done stay in the target.
int PrintFiles(HWND owner, const STRARRAY& names, bool files, bool registry, bool quiet, LPCSTR dumpFile,
               int widthLimit)
{
    for (unsigned i = 0; i < names.size(); ++i) {
        // The files after the first add their dumps to what the first began.
        int result = PrintOneFile(owner, *names.GetAt(i), files, registry, quiet, dumpFile, i > 0, widthLimit);
        if (result != RESULT_SUCCESS)
            return result;
    }
    return RESULT_SUCCESS;
}

int PrintFilesWithDialog(HWND owner, const STRARRAY& names)
{
    // The dialog needs these two, but they are not read afterwards: without a branch text there is
    // no branch to choose.
    bool whole = true;
    bool recursive = true;
    bool files = true;
    bool registry = true;
    PREPRINTDLG dialog(ParentOf(owner), &whole, &recursive, &files, &registry, true, false, nullptr);
    if (!dialog.IsModalOK())
        return RESULT_CANCELLED;
    return PrintFiles(owner, names, files, registry, false, nullptr, PRINT_WIDTH_LIMIT);
}

bool CX_DUMP::CheckArguments() { return size() == 1 && !GetAt(0)->IsEmpty(); }

bool CX_PRINTFILE::AcceptOption(CMDCOMP& option)
{
    switch (option.GetId()) {
    case 13:
        m_all = true;
        return true;
    case 17:
        m_prompt = true;
        return true;
    case 18:
        m_registry = true;
        return true;
    case 19:
        m_files = true;
        return true;
    case 52:
        m_dumpFile = static_cast<CX_DUMP&>(option).GetTarget();
        return true;
    default:
        return false;
    }
}

int CX_PRINTFILE::Execute(CMDOWNER* owner, SCRIPTCONTEXT&)
{
    HWND window = OwnerWindow(owner);
    // Prompt takes precedence: the dialog decides the contents, and the other options, Dump
    // included, have no effect.
    if (m_prompt)
        return PrintFilesWithDialog(window, *this);
    // Files or Registry alone leave the other part out; All or neither print both.
    bool all = m_all || (!m_files && !m_registry);
    // For example, Registry alone makes all false, so files are left out and the registry is
    // printed. A dump gets -1, leaving value texts uncut, while a printed page gets 60.
    bool dump = !m_dumpFile.IsEmpty();
    return PrintFiles(window, *this, all || m_files, all || m_registry, true, m_dumpFile,
                      dump ? -1 : PRINT_WIDTH_LIMIT);
}
