/*
 * Steps through the records below a root one at a time and builds path texts for those it returns.
 * Next calls Step until IsAskedFor accepts a record, then FillTexts completes that record's level.
 * Step alone pushes and pops levels, and each level points to the one above it, whose texts its
 * own are built on. Init, SetMask and Reset drop the stack, so the walk starts again from the
 * first record.
 */
#include "packagefiles/cmpwalk.h"

#include "foundation/foldervars.h"
#include "foundation/pathquery.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"

#include <memory>
#include <utility>
#include <vector>

namespace {

const DWORD WALK_SETS = WALK_DELETED | WALK_NORMAL;
const DWORD WALK_KINDS = WALK_FOLDERS | WALK_FILES | WALK_SHORTCUTS;
const DWORD WALK_TEXTS = WALK_FULL_PATH | WALK_SHORT_PATH | WALK_RESOLVED_PATH;

// The resolved form of one record's name; false when it has none (a
// registry root, a shell folder this PC lacks, a variable that stays one).
bool ResolvePart(const CMPREC& record, bool topLevel, STR& part)
{
    part = record.GetName();
    if (record.IsVariable()) {
        ExpandPathVariables(part, true);
        return !part.IsEmpty() && part.Find('%') < 0;
    }
    // Root names count only at the first level; deeper down the same name is an ordinary folder
    // name.
    if (!topLevel)
        return true;
    const int type = RootTypeOfName(record.GetName());
    if (type == ROOT_OTHER)
        return true;
    // part still holds the record's name here, so the path text goes on with it although the level
    // counts as unresolved.
    if (IsRegistryRootType(type))
        return false;
    part = GetRootFolder(type);
    return !part.IsEmpty();
}

} // namespace

void CMPRECITER::Init(CMPREC* root, DWORD mask)
{
    m_root = root;
    SetMask(mask);
}

void CMPRECITER::Reset()
{
    // m_currentLevel points into the stack, so it must be cleared together with it.
    m_levels.RemoveAll(DELETE_IF_OWNED);
    m_currentLevel = nullptr;
    m_started = false;
}

void CMPRECITER::SetMask(DWORD mask)
{
    m_mask = mask;
    Reset();
}

bool CMPRECITER::Next()
{
    for (CMPITERREC* level = Step(); level; level = Step()) {
        if (IsAskedFor(*level->current)) {
            m_currentLevel = level;
            FillTexts(*level);
            return true;
        }
    }
    m_currentLevel = nullptr;
    return false;
}

CMPREC* CMPRECITER::Current() const
{
    return m_currentLevel ? m_currentLevel->current : nullptr;
}

CMPITERREC* CMPRECITER::Step()
{
    // The root's children form the first level, which has nothing above it. m_started stays set at
    // the end of the walk, so further calls give null until Reset.
    if (!m_started) {
        m_started = true;
        if (m_root && m_root->GetChildren())
            Push(m_root->GetChildren(), nullptr);
    }
    while (!m_levels.empty()) {
        CMPITERREC* top = m_levels.GetAt(unsigned(m_levels.size() - 1));
        // index starts at -1, so the first increment lands on entry 0.
        if (++top->index < int(top->list->size())) {
            top->current = top->list->GetAt(unsigned(top->index));
            // The level is reused for each sibling, so the texts of the previous one no longer
            // hold.
            top->textsPending = true;
            if (Descends(*top->current) && top->current->GetChildren()) {
                Push(top->current->GetChildren(), top);
                // Post-order: the folder waits until its level comes back.
                if (m_mask & WALK_POST_ORDER)
                    continue;
            }
            return top;
        }
        // A finished list uncovers the folder it belongs to, which post-order returns now. For
        // folder A holding file b, pre-order gives A, b and post-order gives b, A.
        m_levels.RemoveLast(DELETE_IF_OWNED);
        if (!m_levels.empty() && (m_mask & WALK_POST_ORDER))
            return m_levels.GetAt(unsigned(m_levels.size() - 1));
    }
    return nullptr;
}

void CMPRECITER::Push(const CMPRECLIST* list, CMPITERREC* above)
{
    auto level = std::make_unique<CMPITERREC>();
    level->list = list;
    level->above = above;
    m_levels.Add(std::move(level));
}

bool CMPRECITER::PassesSetFilter(const CMPREC& record) const
{
    const DWORD sets = (m_mask & WALK_SETS) ? (m_mask & WALK_SETS) : WALK_NORMAL;
    return (sets & (record.IsDeleted() ? WALK_DELETED : WALK_NORMAL)) != 0;
}

bool CMPRECITER::IsAskedFor(const CMPREC& record) const
{
    if ((record.flags & CMPREC_TOP) || !PassesSetFilter(record))
        return false;
    return ((record.flags & CMPREC_REGISTRY) && (m_mask & WALK_REGISTRY))
        || ((record.flags & CMPREC_FILE) && (m_mask & WALK_FILES))
        || ((record.flags & CMPREC_SHORTCUT) && (m_mask & WALK_SHORTCUTS))
        || ((record.flags & CMPREC_FOLDER) && (m_mask & WALK_FOLDERS));
}

bool CMPRECITER::Descends(const CMPREC& record) const
{
    // A folder that is not asked for is still entered, so WALK_FILES alone finds files at any
    // depth. One that fails the set filter hides its whole subtree. WALK_REGISTRY is not among
    // WALK_KINDS, so by itself it stays on the first level.
    return record.IsFolder() && !(m_mask & WALK_NO_DESCENT) && PassesSetFilter(record) && (m_mask & WALK_KINDS);
}

// A level's texts stand on those of the levels above it, which in post-order
// were not filled yet: the pending ones are filled from the top down.
void CMPRECITER::FillTexts(CMPITERREC& level) const
{
    if (!(m_mask & WALK_TEXTS))
        return;
    std::vector<CMPITERREC*> pending;
    // Stopping at the first filled level is enough, because a level is filled only after those
    // above it.
    for (CMPITERREC* l = &level; l && l->textsPending; l = l->above)
        pending.push_back(l);
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        FillLevelTexts(**it);
}

void CMPRECITER::FillLevelTexts(CMPITERREC& level) const
{
    const CMPREC& record = *level.current;
    const CMPITERREC* above = level.above;
    if (m_mask & WALK_FULL_PATH) {
        level.fullPath = above ? above->fullPath : STR();
        level.fullPath.AppendPathPart(record.GetName());
    }
    if (m_mask & WALK_SHORT_PATH) {
        level.shortPath = above ? above->shortPath : STR();
        // A second name replaces the whole short path gathered so far; only a plain name is
        // appended to it.
        if (!record.GetSecondName().IsEmpty())
            level.shortPath = record.GetSecondName();
        else
            level.shortPath.AppendPathPart(record.GetName());
    }
    if (m_mask & WALK_RESOLVED_PATH) {
        STR part;
        const bool partResolved = ResolvePart(record, above == nullptr, part);
        level.resolvedPath = above ? above->resolvedPath : STR();
        level.resolvedPath.AppendPathPart(part);
        // One unresolved component makes every level below it unresolved too, though their path
        // text is still built.
        level.resolved = partResolved && (!above || above->resolved);
        level.resolvedLongPath.Empty();
        if (level.resolved)
            GetTrueCasePath(level.resolvedPath, level.resolvedLongPath);
    }
    level.textsPending = false;
}

const CMPITERREC& CMPRECITER::Texts() const
{
    // Gives the getters an empty text to refer to before the first record and after the last.
    static const CMPITERREC none;
    return m_currentLevel ? *m_currentLevel : none;
}
