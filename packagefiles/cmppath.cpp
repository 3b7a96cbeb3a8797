// The paths of a record: built from the top down over the record's chain of
// parents, with one backslash between components.
#include "packagefiles/cmprec.h"

#include "foundation/fname.h"
#include "foundation/foldervars.h"
#include "packagefiles/cmproots.h"

#include <vector>

namespace {

STR ExpandedVariable(const STR& text)
{
    STR expanded(text);
    ExpandPathVariables(expanded, true);
    return expanded.IsEmpty() ? text : expanded;
}

// A path joined part by part as STR::AppendPathPart joins it, without
// walking the whole text again for its last character at each part: the
// walk goes on from where the last character began.
class PATHJOIN {
public:
    void Append(LPCSTR part)
    {
        if (!part || !*part)
            return;
        if (!m_path.IsEmpty() && part[0] != '\\' && m_path[m_lastStart] != '\\')
            m_path += '\\';
        m_path += part;
        LPCSTR text = m_path;
        for (int i = m_lastStart; i < m_path.GetLength(); i += AfxCharSize(text, i))
            m_lastStart = i;
    }
    const STR& Text() const { return m_path; }

private:
    STR m_path;
    // Where the last character begins (0 while the path is empty).
    int m_lastStart = 0;
};

// Second character ':' or '\': a path that stands on its own.
bool IsAbsoluteAlternate(const STR& name)
{
    return name.GetLength() >= 2 && (name[1] == ':' || name[1] == '\\');
}

} // namespace

int CMPREC::GetRootType() const
{
    const CMPREC* top = this;
    while (top->m_parent)
        top = top->m_parent;
    return (top->flags & CMPREC_TOP) ? ROOT_OTHER : RootTypeOfName(top->m_name);
}

STR CMPREC::GetPath(bool rootAsFolder, bool expandVariables, bool keepMarker) const
{
    int depth = 0;
    for (const CMPREC* r = this; r; r = r->m_parent)
        ++depth;
    std::vector<const CMPREC*> chain(depth);
    for (const CMPREC* r = this; r; r = r->m_parent)
        chain[--depth] = r;
    PATHJOIN path;
    for (size_t i = 0; i < chain.size(); ++i) {
        const CMPREC& r = *chain[i];
        if (r.IsVariable() && expandVariables) {
            path.Append(ExpandedVariable(r.m_name));
        } else if (r.IsVariable() && keepMarker) {
            path.Append(STR(VARIABLE_MARKER) + r.m_name);
        } else if (i == 0 && rootAsFolder) {
            const STR folder = GetRootFolder(RootTypeOfName(r.m_name));
            path.Append(folder.IsEmpty() ? r.m_name : folder);
        } else {
            path.Append(r.m_name);
        }
    }
    return path.Text();
}

STR CMPREC::GetDisplayPath(bool deletionPrefix) const
{
    STR path;
    if (deletionPrefix && IsDeleted())
        path = GetRootDisplayText(ROOT_DELETED_ITEMS, true);
    const std::vector<const CMPREC*> chain = GetChainFromTop();
    for (size_t i = 0; i < chain.size(); ++i) {
        const CMPREC& r = *chain[i];
        const int type = RootTypeOfName(r.m_name);
        const bool showsName = i > 0 || r.IsVariable() || type == ROOT_OTHER;
        path.AppendPathPart(showsName ? r.m_name : GetRootDisplayText(type, true));
    }
    return path;
}

bool CMPREC::HasAlternatePath() const
{
    bool anySecondName = false;
    for (const CMPREC* r = this; r; r = r->m_parent) {
        if (!r->m_secondName.IsEmpty()) {
            anySecondName = true;
            if (IsAbsoluteAlternate(r->m_secondName))
                break;
            continue;
        }
        if (r->IsVariable() || !FNAME(r->m_name).IsShortName())
            return false;
    }
    return anySecondName;
}

STR CMPREC::GetAlternatePath() const
{
    STR path;
    if (!HasAlternatePath())
        return path;
    const std::vector<const CMPREC*> chain = GetChainFromTop();
    for (size_t i = 0; i < chain.size(); ++i) {
        const CMPREC& r = *chain[i];
        STR part = r.m_secondName;
        if (part.IsEmpty()) {
            part = r.m_name;
            part.MakeUpper();
        }
        // An absolute second name starts the path afresh.
        if (i == 0 || IsAbsoluteAlternate(r.m_secondName))
            path = part;
        else
            path.AppendPathPart(part);
    }
    return path;
}
