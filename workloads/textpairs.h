// Pairs of text files for the line diff: a text of random lines, and the same
// text with a share of its lines edited at random (deleted, replaced, added
// after, or moved elsewhere). Lines repeat now and then, as blank lines and
// REM lines do in real batch files, so that the diff has ties to settle.
#ifndef WORKLOADS_TEXTPAIRS_H
#define WORKLOADS_TEXTPAIRS_H

#include <cstdint>
#include <random>
#include <string>
#include <vector>

using TEXTLINES = std::vector<std::string>;

inline std::string RandomLine(std::mt19937& random)
{
    static const char* const words[] = {
        "SET",  "PATH",     "C:\\DOS", "C:\\WINDOWS", "REM",   "ECHO", "OFF",       "LH",        "MOUSE.COM", "/Q",
        "TEMP", "=",        "%PATH%",  "CALL",        "GOTO",  "END",  "DEVICE",    "HIMEM.SYS", "FILES",     "BUFFERS",
        "30",   "SMARTDRV", "NUL",     "IF",          "EXIST", "THEN", "C:\\TOOLS", "LOADHIGH",  "KEYB",      "GR"};
    const unsigned kind = random() % 20;
    if (kind == 0)
        return "";
    if (kind == 1)
        return "REM";
    std::string line;
    const unsigned count = 2 + random() % 8;
    for (unsigned i = 0; i < count; ++i) {
        if (i)
            line += ' ';
        line += words[random() % (sizeof(words) / sizeof(words[0]))];
    }
    return line;
}

// Random lines until the text (each line with CR LF) holds about bytes.
inline TEXTLINES RandomText(size_t bytes, uint32_t seed)
{
    std::mt19937 random(seed);
    TEXTLINES lines;
    size_t size = 0;
    while (size < bytes) {
        lines.push_back(RandomLine(random));
        size += lines.back().size() + 2;
    }
    return lines;
}

// text with about share of its lines edited.
inline TEXTLINES EditedText(const TEXTLINES& text, double share, uint32_t seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    TEXTLINES edited;
    TEXTLINES moved;
    for (const std::string& line : text) {
        if (chance(random) >= share) {
            edited.push_back(line);
            if (!moved.empty() && random() % 8 == 0) {
                edited.push_back(moved.back());
                moved.pop_back();
            }
            continue;
        }
        switch (random() % 4) {
        case 0: // deleted
            break;
        case 1: // replaced
            edited.push_back(RandomLine(random));
            break;
        case 2: // a line added after it
            edited.push_back(line);
            edited.push_back(RandomLine(random));
            break;
        default: // moved further down
            moved.push_back(line);
            break;
        }
    }
    edited.insert(edited.end(), moved.begin(), moved.end());
    return edited;
}

#endif
