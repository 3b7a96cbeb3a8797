// The line by line half of the INI merge: a text file's section (AUTOEXEC.BAT
// and the like) diffed into merge commands, and such a record merged into a
// PC's copy of the file. INIFILE's CollectChanges and ApplyChanges call these
// for files in text mode.
#ifndef FOUNDATION_TEXTMERGE_H
#define FOUNDATION_TEXTMERGE_H

class BASEYIELDER;
class SECTION;

// Writes into record the commands and lines that turn older's lines into
// newer's; for a section the older file lacks (older null), "Append to
// section" and all of newer's lines. changed is set when anything was
// written. Polls yielder (may be null) inside the work; false when it says
// stop, with record partly written.
bool CollectTextSection(SECTION& record, const SECTION& newer, const SECTION* older, BASEYIELDER* yielder,
                        bool& changed);
// Merges the command lines and lines of record into target's lines, marking
// target changed when a line is added, joined or deleted.
void MergeTextSection(const SECTION& record, SECTION& target);

// Adds the "Merge text" command line when record has no lines yet.
void EnsureMergeTextHeader(SECTION& record);

#endif
