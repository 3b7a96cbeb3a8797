// The PrintFile command and what it runs: family files printed, or dumped
// into a text file, as a list of their files and folders and of their
// registry keys and values, in tree order with one line per entry.
#ifndef SCRIPT_PRINTFILES_H
#define SCRIPT_PRINTFILES_H

#include "foundation/strarray.h"
#include "gui/task.h"
#include "script/printjobs.h"
#include "script/scriptcmds.h"

#include <memory>

class IWFILE;
class IPRNSTRS;

// The value-text limit of a print-out.
const int PRINT_WIDTH_LIMIT = 60;

// A DUMPJOB on dumpFile when one is given (not null, not empty), appending
// to it with appendToDump, else an IWPRNTJOB.
std::unique_ptr<IWPRNTJOB> MakePrintJob(LPCSTR dumpFile, bool appendToDump);

// What the print worker works on, and what it answers.
struct PRINTWORK {
    IWPRNTJOB* job;
    IWFILE* file;
    IPRNSTRS* lines;
    LPCSTR title;      // the document's title
    LPCSTR fileName;   // printed under the heading
    bool files;
    bool registry;
    bool quiet;
    // 0 when the whole file was printed, 22 when the task was stopped, 8
    // when the job could not start or a line failed (shown by the job).
    int result;
};

// The job of a print task: starts the document once on work->job (set up
// already), collects the lines of work->file and prints them, then ends the
// document. Returns work->result as well.
int PrintWorker(LEARRAY* items, TASK* task, void* work);

// Runs worker on work: with quiet at once on the calling thread, else in the
// background under the print-task dialog owned by owner, titled title and
// naming documentName. The dialog's result: IDOK, IDCANCEL (stopped) or
// IDABORT (the task could not start; the worker never ran).
int RunPrintTask(HWND owner, TASKJOB worker, PRINTWORK& work, bool quiet, LPCSTR title, LPCSTR documentName);

// Prints (or with dumpFile dumps, one after the other into that one file)
// each of names in order, stopping at the first that cannot be opened
// (shown) or whose printing fails or is cancelled. widthLimit: the longest
// value text, -1 none. With quiet nothing is shown but the print dialog and
// errors. The result of the first failure (the open result, 22 cancelled,
// 8 not printed), else 0.
int PrintFiles(HWND owner, const STRARRAY& names, bool files, bool registry, bool quiet, LPCSTR dumpFile,
               int widthLimit);

// The print options dialog (whole file, files and registry ticked), then
// PrintFiles with the contents chosen, not quiet, width 60. 22 when the
// dialog is cancelled.
int PrintFilesWithDialog(HWND owner, const STRARRAY& names);

// Dump FILE: the target of a PrintFile dump.
class CX_DUMP : public CX_OPT {
public:
    CX_DUMP() : CX_OPT(52) {}
    bool CheckArguments() override;
    const STR& GetTarget() const { return *GetAt(0); }
};

// PrintFile FILE...: options All (the default), Files, Registry, Prompt and
// Dump. The result says whether every file was printed (0) or why not.
class CX_PRINTFILE : public CX_FILELIST {
public:
    CX_PRINTFILE() : CX_FILELIST(20) {}
    bool AcceptOption(CMDCOMP& option) override;
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;

private:
    bool m_all = false;
    bool m_files = false;
    bool m_registry = false;
    bool m_prompt = false;
    STR m_dumpFile;
};

#endif
