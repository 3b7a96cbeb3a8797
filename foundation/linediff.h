// The line diff of two texts: which lines of each belong to a longest common
// subsequence, found by Myers' O(ND) algorithm in linear space (the middle
// snake, divided and conquered) over the lines both texts have, so that
// texts of a few thousand lines with a few hundred changes take
// milliseconds, not minutes.
#ifndef FOUNDATION_LINEDIFF_H
#define FOUNDATION_LINEDIFF_H

#include <string>
#include <vector>

class BASEYIELDER;

// Lines as numbers: equal texts (with case) get equal ids, in both lists.
void NumberLines(const std::vector<std::string>& older, const std::vector<std::string>& newer,
                 std::vector<int>& olderIds, std::vector<int>& newerIds);

// Marks in olderMatched and newerMatched (resized to the lists) the lines of
// a longest common subsequence of the two id lists; the k-th marked line of
// one list pairs with the k-th of the other. Polls yielder (when given) as
// the search goes on; false, the marks incomplete, when it says stop.
bool MatchLines(const std::vector<int>& older, const std::vector<int>& newer, std::vector<char>& olderMatched,
                std::vector<char>& newerMatched, BASEYIELDER* yielder);

#endif
