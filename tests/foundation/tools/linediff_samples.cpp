// Writes pairs of text files for a diff outside Wine, and how many lines of
// each pair our line diff leaves unmatched: for each pair NAME, NAME.old,
// NAME.new and a line "NAME COUNT" in counts.txt.
// Usage: linediff_samples FOLDER. Exit code 0 when every file was written.
#include "foundation/linediff.h"
#include "workloads/textpairs.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

bool WriteLines(const std::string& path, const TEXTLINES& lines)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = true;
    for (const std::string& line : lines)
        written = written && std::fprintf(file, "%s\n", line.c_str()) >= 0;
    return std::fclose(file) == 0 && written;
}

size_t Unmatched(const TEXTLINES& older, const TEXTLINES& newer)
{
    std::vector<int> olderIds, newerIds;
    NumberLines(older, newer, olderIds, newerIds);
    std::vector<char> olderKept, newerKept;
    MatchLines(olderIds, newerIds, olderKept, newerKept, nullptr);
    size_t count = 0;
    for (char kept : olderKept)
        count += !kept;
    for (char kept : newerKept)
        count += !kept;
    return count;
}

// Lines drawn from three texts: a diff full of ties.
TEXTLINES FewLines(size_t count, unsigned seed)
{
    std::mt19937 random(seed);
    TEXTLINES lines;
    for (size_t i = 0; i < count; ++i)
        lines.push_back(std::string(1, static_cast<char>('a' + random() % 3)));
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const std::string folder = argv[1];
    const TEXTLINES large = RandomText(250000, 1);
    const TEXTLINES small = RandomText(25000, 2);
    const TEXTLINES few = FewLines(3000, 3);
    TEXTLINES reversed(small.rbegin(), small.rend());
    struct PAIR {
        const char* name;
        TEXTLINES older;
        TEXTLINES newer;
    };
    const PAIR pairs[] = {
        {"empty", {}, {"A", "B"}},
        {"same", small, small},
        {"disjoint", {"A", "B", "C"}, {"D", "E"}},
        {"reversed", small, reversed},
        {"small-10pct", small, EditedText(small, 0.10, 11)},
        {"large-1pct", large, EditedText(large, 0.01, 12)},
        {"large-10pct", large, EditedText(large, 0.10, 13)},
        {"large-50pct", large, EditedText(large, 0.50, 14)},
        {"ties-10pct", few, EditedText(few, 0.10, 15)},
        {"ties-other", few, FewLines(3000, 16)},
    };
    FILE* counts = std::fopen((folder + "/counts.txt").c_str(), "wb");
    if (!counts)
        return 1;
    bool written = true;
    for (const PAIR& pair : pairs) {
        const std::string base = folder + "/" + pair.name;
        written = written && WriteLines(base + ".old", pair.older) && WriteLines(base + ".new", pair.newer);
        written = written
            && std::fprintf(counts, "%s %u\n", pair.name, static_cast<unsigned>(Unmatched(pair.older, pair.newer)))
                >= 0;
    }
    return std::fclose(counts) == 0 && written ? 0 : 1;
}
