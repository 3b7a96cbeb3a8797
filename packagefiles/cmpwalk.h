// CMPRECITER: the walk over a record tree, filtered by a mask, in pre-order
// or post-order, with the path texts of each record it returns. One level
// per depth is kept on an explicit stack, so deep trees do not recurse. A
// walker is valid only while its tree is not changed.
#ifndef PACKAGEFILES_CMPWALK_H
#define PACKAGEFILES_CMPWALK_H

#include "foundation/arrays.h"
#include "foundation/str.h"

#include <windows.h>

class CMPREC;
class CMPRECLIST;

// Mask bits.
enum : DWORD {
    WALK_DELETED = 0x001,    // records of the deletion set
    WALK_NORMAL = 0x002,     // records outside it (also when neither set bit is given)
    WALK_REGISTRY = 0x004,
    WALK_FOLDERS = 0x008,
    WALK_FILES = 0x010,
    WALK_SHORTCUTS = 0x020,
    WALK_FULL_PATH = 0x040,
    WALK_SHORT_PATH = 0x080,
    WALK_RESOLVED_PATH = 0x100,
    WALK_POST_ORDER = 0x200,
    WALK_NO_DESCENT = 0x400,
};
const DWORD WALK_EVERYTHING = 63;

// One level of a walk: the position in one child list and the path texts
// of its current record.
struct CMPITERREC {
    STR fullPath;
    STR shortPath;
    STR resolvedPath;
    STR resolvedLongPath;
    CMPITERREC* above = nullptr;   // the level whose current record holds this list
    CMPREC* current = nullptr;
    const CMPRECLIST* list = nullptr;
    int index = -1;
    bool textsPending = true;
    bool resolved = false;
};

class CMPITERRECS : public ISTACK<CMPITERREC> {
public:
    CMPITERRECS() : ISTACK<CMPITERREC>(32) {}
};

class CMPRECITER {
public:
    CMPRECITER() = default;
    CMPRECITER(CMPREC* root, DWORD mask) { Init(root, mask); }

    // Walks the records below root (not root itself) as mask asks.
    void Init(CMPREC* root, DWORD mask);
    void Reset();
    void SetMask(DWORD mask);

    // Moves to the next record the mask asks for; false at the end.
    bool Next();
    // The record Next moved to; null before the first and at the end.
    CMPREC* Current() const;

    // The current record's texts, as the mask asked for them.
    const STR& GetFullPath() const { return Texts().fullPath; }
    const STR& GetShortPath() const { return Texts().shortPath; }
    // Variables expanded and root names turned into their folders;
    // IsResolved tells whether every component could be resolved, and the
    // long form (the disk's own names) is kept only then.
    const STR& GetResolvedPath() const { return Texts().resolvedPath; }
    const STR& GetResolvedLongPath() const { return Texts().resolvedLongPath; }
    bool IsResolved() const { return m_currentLevel && m_currentLevel->resolved; }

private:
    // The next record in walk order, whether asked for or not; its level, or
    // null at the end.
    CMPITERREC* Step();
    void Push(const CMPRECLIST* list, CMPITERREC* above);
    bool PassesSetFilter(const CMPREC& record) const;
    bool IsAskedFor(const CMPREC& record) const;
    bool Descends(const CMPREC& record) const;
    void FillTexts(CMPITERREC& level) const;
    void FillLevelTexts(CMPITERREC& level) const;
    const CMPITERREC& Texts() const;

    CMPITERRECS m_levels;
    CMPREC* m_root = nullptr;
    DWORD m_mask = 0;
    CMPITERREC* m_currentLevel = nullptr;
    bool m_started = false;
};

#endif
