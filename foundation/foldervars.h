// Folder variables: the PC-independent form of a path. A path inside one of
// the twenty shell folders, the system folder or the Windows folder is
// written with the folder's variable ("%Programs%\Tools\Tool.lnk",
// "%WINDIR%\WIN.INI") and turned back into the local path where it is used.
// Nothing here fails or reports; texts are compared without regard to case.
#ifndef FOUNDATION_FOLDERVARS_H
#define FOUNDATION_FOLDERVARS_H

#include "foundation/strarray.h"

#include <memory>

// Replaces the paths in text by variables: the twenty shell folders (the
// longest first; on equal lengths the lower index), then the system folder by
// "%WINSYSDIR%", then the Windows folder by "%WINDIR%". A path is replaced
// wherever it is followed by the end of the text or by a character no short
// file name holds (a blank, a backslash, a dot, ...), and never inside a
// variable already put in.
void PathToVariables(STR& text);
// The same over given folders: specialFolders holds the twenty paths in
// index order (an empty one is never replaced).
void PathToVariables(STR& text, const STRARRAY& specialFolders, const STR& systemFolder,
                     const STR& windowsFolder);

// Replaces every folder variable (any case) by its path: the twenty in index
// order, then "%WINSYSDIR%", then "%WINDIR%". With expandEnvironment, the
// %NAME% variables left are then expanded from the environment, the program
// variables (progvars.h) standing in for names it lacks.
void ExpandPathVariables(STR& text, bool expandEnvironment);

// A new text with PathToVariables applied, when that changes more than case;
// null for a text shorter than 3 characters or without ":", and when nothing
// changes.
std::unique_ptr<STR> PathToVariableForm(LPCSTR text);
// A new text with "%WINSYSDIR%" expanded only (systemFolderOnly) or with
// ExpandPathVariables, when that changes more than case; null for a text of
// 2 characters or less or without "%", and when nothing changes.
std::unique_ptr<STR> ExpandVariableForm(LPCSTR text, bool expandEnvironment, bool systemFolderOnly);

// Finds the next path embedded in text at or after position: a known folder
// variable ("%WINDIR%\x", "%systemroot%", a name of variableNames or of the
// twenty folders) not followed by a drive, a UNC name or a drive path. The
// path runs over backslashes and long-name characters (with strict, only
// backslashes, dots and short-name characters), ends at a doubled backslash,
// a blank next to a backslash, a "%" after a character no short name holds
// or a ":" (giving back the drive letter before it), and loses trailing
// characters no short name holds. True with path, its start and position just
// past it; false, outputs untouched but position at the end, when the text
// holds no more paths. variableNames may be null.
bool FindNextPathInText(LPCSTR text, int& position, STR& path, int& start,
                        const SSTRARRAY* variableNames, bool strict);

#endif
