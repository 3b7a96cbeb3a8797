// The report of what the user selected: the files chosen in the focused
// file list view, or the item chosen in the conflict tree. The views give
// the selection through CXREPORTSELECTION; the tree's entry, registry key
// and registry value items report themselves through CXREPORTITEM with the
// Write...ItemReport functions below.
#ifndef CHECKER_CXSELREPORT_H
#define CHECKER_CXSELREPORT_H

#include "foundation/str.h"

#include <windows.h>

class CXDOC;
class CXENTRY;
class CXREGSTATE;
class CXRPTMEM;
class REGHIERKEY;
class STRARRAY;

// A conflict-tree item that has a report.
class CXREPORTITEM {
public:
    virtual ~CXREPORTITEM() = default;
    // Appends the item's report to stream and sets title; an empty title
    // means there is nothing to show.
    virtual void WriteReport(CXRPTMEM& stream, STR& title) const = 0;
};

// What the views have selected.
class CXREPORTSELECTION {
public:
    virtual ~CXREPORTSELECTION() = default;
    // True when a file list view has the focus; paths then holds the paths
    // of its selected files (maybe none).
    virtual bool GetFocusedFiles(STRARRAY& paths) const = 0;
    // The conflict tree's selected item, null when there is none.
    virtual const CXREPORTITEM* GetSelectedItem() const = 0;
};

// An entry item: the entry block at indent 0, titled string 615 with the
// entry's name.
void WriteEntryItemReport(const CXENTRY& entry, CXRPTMEM& stream, STR& title);
// A registry value item: the value block of valueName in its merged key at
// indent 0, titled with the value's name as shown.
void WriteValueItemReport(const REGHIERKEY& mergedKey, LPCSTR valueName, CXRPTMEM& stream, STR& title);
// A registry key item: at indent 1, the registry block of every conflict at
// keyPath or below it, titled with keyPath in display form.
void WriteKeyItemReport(const CXREGSTATE& registry, LPCSTR keyPath, CXRPTMEM& stream, STR& title);

// The selection's report into stream and its title: with a focused file
// list view, the report by file of its selected files (titled string 615
// with the path for one file, else string 614); else the selected tree
// item's report. False when there is nothing to show: no file or item is
// selected, or the item gave no title.
bool BuildSelectionReport(const CXDOC& document, const CXREPORTSELECTION& selection, CXRPTMEM& stream, STR& title);

#endif
