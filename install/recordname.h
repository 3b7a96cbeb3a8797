// The rule that keeps a package inside the folder its root resolves to.
#ifndef INSTALL_RECORDNAME_H
#define INSTALL_RECORDNAME_H

#include <windows.h>

// Whether name, the part of a record's path below its root, stays below
// that root: no ".." component, no drive or stream (a colon anywhere), and
// no root of its own (a leading "\" or "/", which also covers "\\server").
// Components are split at "\" and "/". An empty name is the root itself.
bool IsNameBelowRoot(LPCSTR name);

#endif
