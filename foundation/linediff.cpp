#include "foundation/linediff.h"

#include "foundation/yielder.h"

#include <algorithm>
#include <unordered_map>

void NumberLines(const std::vector<std::string>& older, const std::vector<std::string>& newer,
                 std::vector<int>& olderIds, std::vector<int>& newerIds)
{
    std::unordered_map<std::string, int> ids;
    ids.reserve(older.size() + newer.size());
    auto number = [&ids](const std::vector<std::string>& lines, std::vector<int>& out) {
        out.clear();
        out.reserve(lines.size());
        for (const std::string& line : lines)
            out.push_back(ids.emplace(line, static_cast<int>(ids.size())).first->second);
    };
    number(older, olderIds);
    number(newer, newerIds);
}

namespace {

// The search over a[aBegin, aEnd) and b[bBegin, bEnd), marking what it matches.
class MATCHER {
public:
    MATCHER(const std::vector<int>& a, const std::vector<int>& b, std::vector<char>& aMatched,
            std::vector<char>& bMatched, BASEYIELDER* yielder)
        : m_a(a), m_b(b), m_aMatched(aMatched), m_bMatched(bMatched), m_yielder(yielder)
    { }

    bool Match(int aBegin, int aEnd, int bBegin, int bEnd);

private:
    // A point the middle snake passes through, on some shortest edit path.
    struct SPLIT {
        int x;
        int y;
        bool found;
    };
    SPLIT FindSplit(int aBegin, int aEnd, int bBegin, int bEnd);
    // Counts work and asks the yielder every so many steps.
    bool Poll(int steps);

    const std::vector<int>& m_a;
    const std::vector<int>& m_b;
    std::vector<char>& m_aMatched;
    std::vector<char>& m_bMatched;
    BASEYIELDER* m_yielder;
    bool m_stopped = false;
    long m_work = 0;
    std::vector<int> m_forward;
    std::vector<int> m_backward;
};

const long POLL_EVERY = 1L << 16;

// The lines of lines whose id the other list has, and where each stands.
void KeepShared(const std::vector<int>& lines, const std::vector<char>& inOther, std::vector<int>& kept,
                std::vector<size_t>& at)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!inOther[lines[i]])
            continue;
        kept.push_back(lines[i]);
        at.push_back(i);
    }
}

bool MATCHER::Poll(int steps)
{
    m_work += steps;
    if (m_work < POLL_EVERY)
        return !m_stopped;
    m_work = 0;
    if (m_yielder && !m_yielder->Continue())
        m_stopped = true;
    return !m_stopped;
}

bool MATCHER::Match(int aBegin, int aEnd, int bBegin, int bEnd)
{
    while (aBegin < aEnd && bBegin < bEnd && m_a[aBegin] == m_b[bBegin]) {
        m_aMatched[aBegin++] = 1;
        m_bMatched[bBegin++] = 1;
    }
    while (aBegin < aEnd && bBegin < bEnd && m_a[aEnd - 1] == m_b[bEnd - 1]) {
        m_aMatched[--aEnd] = 1;
        m_bMatched[--bEnd] = 1;
    }
    if (aBegin == aEnd || bBegin == bEnd)
        return Poll(0);
    const SPLIT split = FindSplit(aBegin, aEnd, bBegin, bEnd);
    if (m_stopped)
        return false;
    // No snake at all: nothing of the two ranges is common.
    if (!split.found)
        return true;
    return Match(aBegin, aBegin + split.x, bBegin, bBegin + split.y)
        && Match(aBegin + split.x, aEnd, bBegin + split.y, bEnd);
}

// The forward search runs from the start of both ranges, the backward one
// from their ends; each V array holds, per diagonal k = x - y, the furthest
// x reached with d differences. Where the searches first overlap lies the
// middle of a shortest edit path (Myers 1986, section 4b).
MATCHER::SPLIT MATCHER::FindSplit(int aBegin, int aEnd, int bBegin, int bEnd)
{
    const int n = aEnd - aBegin;
    const int m = bEnd - bBegin;
    const int maxD = (n + m + 1) / 2;
    const int offset = maxD + 1;
    const int length = 2 * maxD + 3;
    m_forward.assign(length, -1);
    m_backward.assign(length, -1);
    m_forward[offset + 1] = 0;
    m_backward[offset + 1] = 0;
    const int delta = n - m;
    const bool odd = (delta & 1) != 0;
    const int* a = m_a.data() + aBegin;
    const int* b = m_b.data() + bBegin;
    // Diagonals that ran off the edge of the grid are not searched again.
    int forwardStart = 0, forwardEnd = 0, backwardStart = 0, backwardEnd = 0;
    for (int d = 0; d < maxD; ++d) {
        if (!Poll(2 * d + 2))
            return {0, 0, false};
        for (int k = -d + forwardStart; k <= d - forwardEnd; k += 2) {
            const int at = offset + k;
            int x = (k == -d || (k != d && m_forward[at - 1] < m_forward[at + 1])) ? m_forward[at + 1]
                                                                                   : m_forward[at - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[x] == b[y]) {
                ++x;
                ++y;
            }
            m_forward[at] = x;
            if (x > n) {
                forwardEnd += 2;
            } else if (y > m) {
                forwardStart += 2;
            } else if (odd) {
                const int other = offset + delta - k;
                if (other >= 0 && other < length && m_backward[other] != -1 && x >= n - m_backward[other])
                    return {x, y, true};
            }
        }
        for (int k = -d + backwardStart; k <= d - backwardEnd; k += 2) {
            const int at = offset + k;
            int x = (k == -d || (k != d && m_backward[at - 1] < m_backward[at + 1])) ? m_backward[at + 1]
                                                                                     : m_backward[at - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[n - x - 1] == b[m - y - 1]) {
                ++x;
                ++y;
            }
            m_backward[at] = x;
            if (x > n) {
                backwardEnd += 2;
            } else if (y > m) {
                backwardStart += 2;
            } else if (!odd) {
                const int other = offset + delta - k;
                if (other >= 0 && other < length && m_forward[other] != -1) {
                    const int forwardX = m_forward[other];
                    const int forwardY = forwardX - (other - offset);
                    if (forwardX >= n - x)
                        return {forwardX, forwardY, true};
                }
            }
        }
    }
    return {0, 0, false};
}

} // namespace

// Lines that the other list lacks can never be matched: the search runs over
// the rest alone, which leaves it only the changes that move or repeat lines.
bool MatchLines(const std::vector<int>& older, const std::vector<int>& newer, std::vector<char>& olderMatched,
                std::vector<char>& newerMatched, BASEYIELDER* yielder)
{
    olderMatched.assign(older.size(), 0);
    newerMatched.assign(newer.size(), 0);
    int ids = 0;
    for (int id : older)
        ids = std::max(ids, id + 1);
    for (int id : newer)
        ids = std::max(ids, id + 1);
    std::vector<char> inOlder(ids, 0), inNewer(ids, 0);
    for (int id : older)
        inOlder[id] = 1;
    for (int id : newer)
        inNewer[id] = 1;
    std::vector<int> olderKept, newerKept;
    std::vector<size_t> olderAt, newerAt;
    KeepShared(older, inNewer, olderKept, olderAt);
    KeepShared(newer, inOlder, newerKept, newerAt);
    std::vector<char> olderFlags(olderKept.size(), 0), newerFlags(newerKept.size(), 0);
    MATCHER matcher(olderKept, newerKept, olderFlags, newerFlags, yielder);
    if (!matcher.Match(0, static_cast<int>(olderKept.size()), 0, static_cast<int>(newerKept.size())))
        return false;
    for (size_t i = 0; i < olderFlags.size(); ++i)
        olderMatched[olderAt[i]] = olderFlags[i];
    for (size_t i = 0; i < newerFlags.size(); ++i)
        newerMatched[newerAt[i]] = newerFlags[i];
    return true;
}
