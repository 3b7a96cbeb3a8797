/*
 * Orders and merges the lines of a print-out. Each line takes over its parent's full path and
 * deleted state when it is built, so the parent has to exist first; AddLine then finds its place
 * by comparing group, path or registry kind, and full path.
 */
#include "script/printlines.h"

namespace {

// The groups of the list, in their order.
enum { GROUP_PRESENT = 0, GROUP_HEADING = 1, GROUP_DELETED = 2 };

int CompareLines(const IPRNSTR* element, const IPRNSTR* key) { return element->Compare(*key); }

}  // namespace

IPRNSTR::IPRNSTR(const CMPREC* record, const IPRNSTR* parent, int kind, LPCSTR text)
    : m_record(record), m_parent(parent), m_kind(kind), m_text(text),
      m_depth(parent ? parent->m_depth + 1 : 0),
      m_underDeletedItems(parent && (parent->m_underDeletedItems || parent->m_kind == PRINTLINE_DELETED_ITEMS))
{
    if (parent) {
        m_fullPath = parent->m_fullPath;
        m_fullPath += '\\';
    }
    m_fullPath += m_text;
}

int IPRNSTR::Group() const
{
    if (m_kind == PRINTLINE_DELETED_ITEMS)
        return GROUP_HEADING;
    return m_underDeletedItems ? GROUP_DELETED : GROUP_PRESENT;
}

int IPRNSTR::Compare(const BASEOBJ& other) const
{
    const IPRNSTR& line = static_cast<const IPRNSTR&>(other);
    int group = Group();
    if (group != line.Group())
        return group < line.Group() ? -1 : 1;
    // All headings compare equal, whatever their paths, so the list holds one at most.
    if (group == GROUP_HEADING)
        return 0;
    // Keys and values share one rank, so within a group they are sorted together by full path and
    // a value may land between subkeys.
    bool path = m_kind == PRINTLINE_PATH;
    if (path != (line.m_kind == PRINTLINE_PATH))
        return path ? -1 : 1;
    return m_fullPath.Compare(line.m_fullPath);
}

IPRNSTRS::IPRNSTRS(int widthLimit) : ISARRAY<IPRNSTR>(64, &CompareLines), m_widthLimit(widthLimit) {}

IPRNSTR* IPRNSTRS::AddLine(std::unique_ptr<IPRNSTR> line)
{
    IPRNSTR* found = FindObject(line.get(), nullptr);
    if (found)
        return found;
    IPRNSTR* added = line.get();
    return InsertSorted(std::move(line)) == SORTED_INSERTED ? added : nullptr;
}
