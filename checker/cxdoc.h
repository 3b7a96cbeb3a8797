// The checker document: the one object that owns the package-file list, the
// two view lists drawn from it and the flags the commands steer by; and the
// previous file list the document keeps in the registry between runs.
#ifndef CHECKER_CXDOC_H
#define CHECKER_CXDOC_H

#include "checker/cxentryarr.h"
#include "checker/cxfile.h"
#include "checker/regconflictstate.h"
#include "foundation/str.h"

#include <windows.h>

#include <memory>
#include <set>

class CWnd;
class CXREPORTSELECTION;
class CXRPTMEM;
class CXSTATUS;
class FILESPLIT;
class STRARRAY;

// What the end of a check shows.
enum CXCHECKEND {
    CXEND_QUIET,     // nothing
    CXEND_SUMMARY,   // the summary box
    CXEND_REPORT,    // the full report
};

class CXDOC {
public:
    CXDOC();
    CXDOC(const CXDOC&) = delete;
    CXDOC& operator=(const CXDOC&) = delete;
    ~CXDOC();

    // Takes the names given on the command line; null: none.
    void SetCommandLineList(std::unique_ptr<STRARRAY> names);
    // Appends a copy of name to the command-line list, made on the first call.
    void AddCommandLineFile(LPCSTR name);

    // Fills the list anew: from the command-line list when one was given,
    // else from configFile when given, else from the previous file list.
    // Without professional every file becomes a file to check. False when the
    // configuration file was refused (its message was shown owned by owner);
    // the document is then as it was.
    bool LoadFiles(HWND owner, bool professional, LPCSTR configFile);

    // LoadFiles with the views: they are emptied first and show the files
    // (and the previously checked row when any file is one) afterwards; a
    // refused configuration file leaves them as they were.
    bool LoadFiles(HWND owner, FILESPLIT& splitter, bool professional, LPCSTR configFile);
    // The views show the document's files and conflicts anew; the
    // previously checked row is shown when any file is previously checked.
    // After Open and loading.
    void ShowFiles(FILESPLIT& splitter, bool professional);
    // Add: the names the add dialog returned are added (AddNames) and the
    // new files appended to the files to check. True when any was new.
    bool AddFiles(const STRARRAY& names, FILESPLIT& splitter);
    // Remove: the files selected in the focused file list leave the
    // document (RemoveFiles) and the views. Nothing without a focused file
    // list or a selection.
    void RemoveSelected(FILESPLIT& splitter);
    // Move: the files selected in the files to check become previously
    // checked (MoveToPreviouslyChecked, which may ask first); the
    // previously checked row is shown and the views show the rules' new
    // result. True when the files were moved.
    bool MoveSelected(HWND owner, FILESPLIT& splitter, bool professional);
    // New with the views emptied.
    void Clear(FILESPLIT& splitter);
    // A file entry or a registry conflict has a record of the package.
    bool IsInConflicts(const CXFILE& file) const;
    // Every file that IsInConflicts, at once.
    void CollectFilesInConflicts(std::set<const CXFILE*>& files) const;

    // Adds the files of names not listed yet; added gets the new ones. Sets
    // modified when at least one was new. True when any was added.
    bool AddNames(const STRARRAY& names, TMPFILES& added);
    // Removes and deletes the given files of the list, leaving out those being
    // checked, after taking their records out of the entries and the merged
    // registry; removing every file empties the document in one step. Sets
    // modified when anything was chosen.
    void RemoveFiles(const HISARRAY<CXFILE>& chosen);
    // Moves the given files to check to the previously checked files, leaving
    // out those being checked. When one of them still needs a check, asks
    // string 610 first (owner as parent); any answer but yes moves nothing.
    // Then runs the rules again. True when the files were moved.
    bool MoveToPreviouslyChecked(HWND owner, const HISARRAY<CXFILE>& chosen);
    // Clears every conflict mark and runs the file and registry rules over
    // the merged data with the options as they are now, reading no package.
    void RerunRules();

    // The whole check: does nothing unless the checking flag is set (the
    // caller sets it). Runs the rules again first when asked, reads every
    // file to check and then every previously checked file that needs it,
    // through a CXYIELD on owner that the checking flag steers, and ends
    // with Finish. status (may be null) shows the progress.
    void Check(HWND owner, CXSTATUS* status, bool rerunRulesFirst, CXCHECKEND end);
    // Ends a check: nothing when the checking flag is already clear (it was
    // stopped). Clears the flag, hides the progress and shows what end asks
    // for: the summary in an information box owned by owner (unless every
    // file failed), or the full report. Stop calls it with CXEND_QUIET.
    void Finish(HWND owner, CXSTATUS* status, CXCHECKEND end);
    // Empties the entries and the merged registry and sets every file to
    // CXFILE_NEVER_CHECKED, so that the next check reads all of them again.
    void ResetAll(CXSTATUS* status);
    // After the options were written: ResetAll when reset, else the rules
    // run again; then the file lists are shown anew.
    void AfterOptionsChange(CXSTATUS* status, bool reset);

    // New: modified cleared, configuration name emptied, everything cleared.
    void Clear();
    // Empties all files, the two view lists, both entry arrays and the merged
    // registry, and compacts the shared registry data.
    void ClearAll();

    // Save needs a name asked first: there is no configuration name.
    bool SaveNeedsName() const { return m_configName.IsEmpty(); }
    // Writes the configuration file when the list is modified and a name
    // exists; an unmodified list is not written (true). False without a name
    // or when the write failed (its message was shown owned by owner).
    bool Save(HWND owner);
    // name becomes the configuration name at once; then writes the file.
    // Success clears modified.
    bool SaveAs(HWND owner, LPCSTR name);
    // Unless the list came from the command line, writes the previous file
    // list and clears modified. A failed write is reported to owner with
    // string 690 and leaves modified set; false then.
    bool SaveOnExit(HWND owner, bool professional);

    // Not checking and at least one file.
    bool CanStart() const { return !m_checking && !m_allFiles.empty(); }
    // The configuration name, or "Untitled" when it is empty.
    STR GetConfigName() const;
    // Puts every file in sorted place into the previously checked files when
    // its flag is set, else into the files to check.
    void RebuildViewLists();

    // Appends the conflicts report to stream: a warning when some file still
    // needs a check, then the system file, program file and registry
    // sections. Without byFile each section lists every conflict; with it,
    // each package file whose path is in selected (in the list's order) with
    // the conflicts it has a part in. False when the stream could not grow
    // (it then holds part of the report).
    bool BuildReport(CXRPTMEM& stream, bool byFile, const STRARRAY* selected) const;
    // Builds the report for all files and shows it in the report dialog
    // titled string 611 (owner null: the main window).
    void ShowFullReport(CWnd* owner) const;
    // The report of what the views have selected, in the report dialog;
    // nothing when nothing is selected.
    void ShowSelectionReport(CWnd* owner, const CXREPORTSELECTION& selection) const;

    const STR& GetConfigNameText() const { return m_configName; }
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    bool IsChecking() const { return m_checking; }
    void SetChecking(bool checking) { m_checking = checking; }
    // The flag the check's yielder answers.
    bool* GetCheckingFlag() { return &m_checking; }
    bool IsFromCommandLine() const { return m_fromCommandLine; }

    CXFILES& GetAllFiles() { return m_allFiles; }
    const CXFILES& GetAllFiles() const { return m_allFiles; }
    const TMPFILES& GetFilesToCheck() const { return m_filesToCheck; }
    const TMPFILES& GetPreviouslyChecked() const { return m_previouslyChecked; }
    EXECENTARR& GetSystemEntries() { return m_systemEntries; }
    const EXECENTARR& GetSystemEntries() const { return m_systemEntries; }
    PROGENTARR& GetProgramEntries() { return m_programEntries; }
    const PROGENTARR& GetProgramEntries() const { return m_programEntries; }
    CXREGSTATE& GetRegistryState() { return m_registry; }
    const CXREGSTATE& GetRegistryState() const { return m_registry; }

private:
    // Reads configFile into opened when the list comes from it (no command
    // line); false when it was refused, its message shown.
    bool ReadListToLoad(HWND owner, LPCSTR configFile, CXFILES& opened);
    // The rest of LoadFiles once the list could be read: the old list goes
    // and the new one comes from the command line, opened or the registry.
    void TakeLoadedList(bool professional, LPCSTR configFile, CXFILES& opened);
    // Empties both entry arrays and the merged registry.
    void ClearEntries();
    // The conflicts of one report section (entries, or the registry when
    // null) at indent; with file, only those it has a part in. False when
    // there were none.
    bool WriteConflicts(CXRPTMEM& stream, const CXENTARR* entries, const CXFILE* file, int indent) const;
    // The file's path, then its conflicts or why there are none to show.
    void WriteFileSection(CXRPTMEM& stream, const CXENTARR* entries, const CXFILE& file) const;
    // The merged data are redone: a file being read now is read again.
    void CountRedo() { ++m_redoCount; }

    CXREGSTATE m_registry;
    EXECENTARR m_systemEntries;
    PROGENTARR m_programEntries;
    std::unique_ptr<STRARRAY> m_commandLine;
    STR m_configName;
    bool m_modified = false;
    bool m_checking = false;
    bool m_fromCommandLine = false;
    CXFILES m_allFiles;
    TMPFILES m_filesToCheck;
    TMPFILES m_previouslyChecked;
    unsigned m_redoCount = 0;
};

// The summary of a check into text: "No conflicts found" without
// conflicts, else the file conflicts, the registry conflicts and the
// number of checked files, each in its own words.
void BuildSummary(STR& text, unsigned fileConflicts, unsigned registryConflicts, unsigned checkedFiles);

// The program's one document.
CXDOC& GetCxDoc();

// "HKEY_CURRENT_USER\Software\Velmora\Collidex\Previous File List Professional"
// (or "... Lite").
STR GetPreviousListKeyPath(bool professional);
// Empties files and fills it from the previous file list: one file per value
// name, previously checked when the value's first string converts to 0. A
// missing key gives an empty list. Shows nothing.
void ReadPreviousFileList(bool professional, CXFILES& files);
// Writes one value per file ("1" to check, "0" previously checked), then
// deletes the values of files no longer listed. False at the first failed
// write, with the values not yet written and every old value kept. Shows nothing.
bool WritePreviousFileList(bool professional, const CXFILES& files);

#endif
