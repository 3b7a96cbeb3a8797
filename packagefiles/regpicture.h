// Registry pictures made, kept and compared: one registry root of the live
// registry read into a REGHIERKEY tree under the rules, a tree written to and
// read back from a stream in the compact or the simple layout, and the two
// comparisons that turn a newer picture and an older one into changes.
// Everything here shares the process-wide value store, name cache and read
// buffers: one thread at a time. Nothing shows a message.
#ifndef PACKAGEFILES_REGPICTURE_H
#define PACKAGEFILES_REGPICTURE_H

#include "foundation/gmem.h"
#include "foundation/str.h"
#include "foundation/yielder.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"

#include <windows.h>

#include <vector>

// A value the comparisons gave the counter treatment: its key path (from the
// root key name), its name, and whether its data now hold an increment (1)
// or it counts as unchanged (0).
struct REGCOUNTERNAME {
    STR keyPath;
    STR valueName;
    int counted;
};
typedef std::vector<REGCOUNTERNAME> REGCOUNTERNAMES;

// ---- Reading the live registry ----

// A new tree (owned by the caller) of the root, its top node named by the
// root key name, without what the "Ignore Registry" rules exclude. Keys that
// are denied or vanish stay as empty keys. Null when the root itself is
// excluded, a key fails to open for another reason, an enumeration fails,
// keys nest deeper than MAX_REGTREE_DEPTH or the yielder (may be null) says
// stop.
REGHIERKEY* ReadLiveRegistryRoot(HKEY root, BASEYIELDER* yielder);

// The value name (null or "" for the default value) of the open key as a new
// REGVAL owning its data (owned by the caller); null when it cannot be read.
// With defaultValueRule on Windows 9x an unnamed value of length 0, or of a
// string type with length 1, counts as not set (null).
REGVAL* ReadRegValue(HKEY key, LPCSTR name, bool defaultValueRule);

// True when the open key has neither subkeys nor values, and when its
// numbers cannot be queried.
bool IsRegKeyEmpty(HKEY key);

// ---- Stored pictures ----

// Appends the tree to stream in the compact layout (compact) or the simple
// one. False when the stream cannot grow, when keys nest deeper than
// MAX_REGTREE_DEPTH below the top (which ReadRegistryTree would refuse) or,
// in the simple layout, a key has more than 65535 values or subkeys; the
// stream then holds a partial tree.
bool WriteRegHierTree(const REGHIERKEY& tree, GMEM& stream, bool compact);

// Reads either layout at the stream's cursor into a new tree (owned by the
// caller). Null on a short read, a count, width or index the bytes cannot
// hold, an empty name in the name table, keys nested deeper than
// MAX_REGTREE_DEPTH, or a yielder (may be null) stop.
REGHIERKEY* ReadRegistryTree(GMEM& stream, BASEYIELDER* yielder);

// ---- Comparisons ----

// Adds to diff (a tree below the root, as its top node) every value and key
// of newer, a picture of the registry root of rootType (10-13), that older
// lacks: values of names older's key lacks as added values (counter type
// and counter name entry per the "Registry Counters" rules, merge flag per
// the "Merge Registry Values" rules), keys older lacks with all they hold.
// Data of values both hold are not compared. False when the yielder (may be
// null) says stop; diff and counters are then partly filled.
bool CompareRegHierTrees(REGHIERKEY& newer, REGHIERKEY* older, BASEYIELDER* yielder, int rootType,
                         REGHIERKEY& diff, REGCOUNTERNAMES& counters);

// Strips from newer (whose paths begin with keyPath, the root key name for a
// top node) every value and subkey equal to older's (may be null), turning
// registry counters into increments and merged list values into the items
// they gained; what a counter lost or a list dropped goes to second (paths
// without their first part). changed tells whether anything is left. False
// when the yielder (may be null) says stop; the trees are then partly done.
bool RemoveUnchangedRegHier(REGHIERKEY& newer, REGHIERKEY* older, BASEYIELDER* yielder,
                            bool& changed, REGHIERKEY& second, LPCSTR keyPath,
                            REGCOUNTERNAMES& counters);

#endif
