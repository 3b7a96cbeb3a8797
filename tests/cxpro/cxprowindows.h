// Where cxpro.exe keeps its windows, as seen from outside: the frame by its
// caption, its bars and views by their control ids.
#ifndef TESTS_CXPRO_CXPROWINDOWS_H
#define TESTS_CXPRO_CXPROWINDOWS_H

#include "tests/cxpro/cxdriver.h"

#include <string>

namespace cxpro {

// The frame's caption without a configuration, and the start of every one.
const char UNTITLED_CAPTION[] = "Collidex Professional - [Untitled]";
const char CAPTION_START[] = "Collidex Professional - [";
const char FULL_REPORT_CAPTION[] = "Conflicts Report for all files";

const int TOOL_BAR = 0xE800;
const int STATUS_BAR = 0xE801;
const int PROGRESS_BAR = 17234;
// The splitter's panes carry the class library's pane ids (row r, column c:
// 0xE900 + r * 16 + c) while shown; a hidden row's pane is renumbered beyond
// the rows, so the panes below the first are found by their class.
const int SPLITTER = 0xE900;
const int FILES_TO_CHECK = 0xE900;
const int CONFLICT_TREE = 0xE900;
const int CONFLICT_DETAIL = 0xE901;
const int REPORT_TEXT = 102;

inline HWND ToolBar(HWND frame) { return cxdriver::ChildByIdPath(frame, {TOOL_BAR}); }
inline HWND StatusBar(HWND frame) { return cxdriver::ChildByIdPath(frame, {STATUS_BAR}); }
inline HWND FilesToCheck(HWND frame) { return cxdriver::ChildByIdPath(frame, {SPLITTER, FILES_TO_CHECK}); }
// The list of previously checked files, shown or not.
HWND PreviouslyChecked(HWND frame);
// The nested splitter that holds the tree and the detail list.
HWND ConflictSplitter(HWND frame);
inline HWND ConflictTree(HWND frame) { return cxdriver::ChildByIdPath(ConflictSplitter(frame), {CONFLICT_TREE}); }
inline HWND ConflictDetail(HWND frame) { return cxdriver::ChildByIdPath(ConflictSplitter(frame), {CONFLICT_DETAIL}); }

// The first visible frame of any process whose caption is cxpro's, or null.
HWND FindFrame();

// Closes cxpro's frame as a user would, answering No (OK where there is no
// No) to every message box on the way; true when the program ended within
// timeoutMs.
bool CloseFrame(cxdriver::PROGRAM& program, HWND frame, DWORD timeoutMs);

// Expands every root of the conflict tree and every item below it, then
// selects the first item of the first root that has children, so that the
// detail list shows its records. False when there is no conflict.
bool ShowFirstConflict(HWND frame);

} // namespace cxpro

#endif
