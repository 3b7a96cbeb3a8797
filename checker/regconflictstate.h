// The registry side of a check (CXREGSTATE): the registry pictures of all
// checked packages merged into one tree per registry root, the registry
// rule over them and the conflicts it finds.
//
// Every value of a merged tree carries, in the low 15 bits of its
// kind-and-flags word, the file id of the package it came from (CXFIDS),
// and in the top bit its merged-list flag; a key holds one value per
// package for a name that several packages touch. Equal data are one record
// of the shared value store, so two values agree exactly when they share it.
//
// previouslyChecked, wherever it is passed below: some file of the list is a
// previously checked file, so names whose values all come from previously
// checked files are not tested.
#ifndef CHECKER_REGCONFLICTSTATE_H
#define CHECKER_REGCONFLICTSTATE_H

#include "checker/regconflict.h"
#include "foundation/str.h"
#include "packagefiles/reghierkey.h"

#include <windows.h>

#include <vector>

class BASEYIELDER;
class CXFILE;
class CXOPTIONS;

class CXREGSTATE {
public:
    // HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_USERS, HKEY_LOCAL_MACHINE:
    // root index i holds the packages' pictures of root type 10 + i.
    static const int ROOT_COUNT = 4;

    CXREGSTATE() = default;
    CXREGSTATE(const CXREGSTATE&) = delete;
    CXREGSTATE& operator=(const CXREGSTATE&) = delete;

    // The root key name of index 0-3, null for any other.
    static LPCSTR GetRootKeyName(int index);

    // The merged tree of root index (0-3).
    const REGHIERKEY& GetMergedRoot(int index) const { return m_roots[index]; }
    const REGCONFLICTS& GetConflicts() const { return m_conflicts; }

    // Marks every key and value of packageTree, a package's picture of root
    // type 10 + index, with fileId (keeping the merged-list flags) and merges
    // it into the merged tree of that root. False when memory ran out.
    bool MergePackageRoot(int index, REGHIERKEY& packageTree, WORD fileId);

    // Empties the conflicts; unless "Ignore Registry Conflicts" is set,
    // runs the key rule over each whole merged tree. False when the yielder
    // (may be null) said stop.
    bool RunRegistryRules(bool previouslyChecked, const CXOPTIONS& options, BASEYIELDER* yielder);
    // Unless "Ignore Registry Conflicts" is set, runs the key rule on the
    // merged key of each key of packageTree (already merged into root
    // index), each by its own path. False when the yielder said stop.
    bool CheckPackageRoot(int index, bool previouslyChecked, const CXOPTIONS& options,
                          const REGHIERKEY& packageTree, BASEYIELDER* yielder);
    // Takes the package's values out of the merged trees (and the keys left
    // empty), runs all rules again, and leaves in ended the conflicts that
    // ended (its old content is dropped).
    void RemovePackageRegistry(const CXFILE& package, bool previouslyChecked, const CXOPTIONS& options,
                               REGCONFLICTS& ended);

    // The merged key of keyPath ("\" + root key name + "\" + subkey path;
    // the leading backslash may be missing), or null.
    REGHIERKEY* FindMergedKey(LPCSTR keyPath) const;
    // The values of valueName in the merged key, in the key's order.
    static void GetValuesOfName(const REGHIERKEY& key, LPCSTR valueName, std::vector<const REGHIERVAL*>& values);
    // A conflicting value comes from the package at packagePath.
    bool AnyRegistryConflictOf(LPCSTR packagePath) const;
    // Empties list and fills it with the conflicts one of whose values comes
    // from the package at packagePath.
    void CollectRegistryConflictsOf(REGCONFLICTS& list, LPCSTR packagePath) const;

    // Empties the merged trees and the conflicts and compacts the shared
    // registry data.
    void Clear();

private:
    struct RULERUN;

    bool RunKeyRule(const REGHIERKEY& key, STR& path, const RULERUN& run);
    bool CheckPackageKey(const REGHIERKEY& packageKey, const REGHIERKEY& mergedKey, STR& path, bool belowIgnored,
                         const RULERUN& run);
    void TestValues(const REGHIERKEY& key, const STR& path, const RULERUN& run);
    void TestNamesOf(const REGHIERKEY& packageKey, const REGHIERKEY& mergedKey, const STR& path, const RULERUN& run);
    void TestName(const REGHIERKEY& key, unsigned first, unsigned end, const STR& path, const RULERUN& run);
    bool Agree(const REGHIERKEY& key, unsigned first, unsigned end, const RULERUN& run) const;
    bool HasValueOf(const REGHIERKEY& key, LPCSTR valueName, LPCSTR packagePath) const;

    REGHIERKEY m_roots[ROOT_COUNT];
    REGCONFLICTS m_conflicts;
};

// The key or a key below it holds a value.
bool HasRegistryValues(const REGHIERKEY& key);
// The package a value of a merged tree came from, or null when that file is
// gone.
CXFILE* PackageOfMergedValue(const REGHIERVAL& value);

#endif
