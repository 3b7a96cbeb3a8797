// The line diff of text files (collecting a text file's changes as merge
// commands) next to reading the same two files into the INI model, in one
// run: pairs of 25,000 and 250,000 bytes with 1% and 10% of their lines
// edited. Each time is the best of five runs. "growth" is the diff's cost
// per line at 250,000 bytes over that at 25,000 bytes, next to what
// n log n allows.
// Usage: linediff_bench
#include "bench/besttime.h"
#include "foundation/inifile.h"
#include "workloads/textpairs.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

const int RUNS = 5;

bool WriteText(const std::string& path, const TEXTLINES& lines)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    for (const std::string& line : lines)
        std::fprintf(file, "%s\r\n", line.c_str());
    return std::fclose(file) == 0;
}

bool ReadText(INIFILE& file, const std::string& path)
{
    file.SetTextMode(true);
    return file.ReadFile(nullptr, path.c_str(), REPORT_SILENT);
}

template <class WORK> double BestOf(WORK work)
{
    return BestSeconds(RUNS, work);
}

struct RESULT {
    size_t lines;
    double read;
    double diff;
};

RESULT Measure(const std::string& folder, size_t bytes, double share)
{
    const TEXTLINES older = RandomText(bytes, 1);
    const TEXTLINES newer = EditedText(older, share, 2);
    const std::string olderPath = folder + "\\older.txt";
    const std::string newerPath = folder + "\\newer.txt";
    RESULT result = {older.size() + newer.size(), -1, -1};
    if (!WriteText(olderPath, older) || !WriteText(newerPath, newer))
        return result;
    result.read = BestOf([&] {
        INIFILE olderFile("older.txt"), newerFile("newer.txt");
        return ReadText(olderFile, olderPath) && ReadText(newerFile, newerPath);
    });
    INIFILE olderFile("older.txt"), newerFile("newer.txt");
    if (!ReadText(olderFile, olderPath) || !ReadText(newerFile, newerPath))
        return result;
    result.diff = BestOf([&] {
        INIFILE record("older.txt");
        record.SetTextMode(true);
        bool changed = false;
        return record.CollectChanges(nullptr, newerFile, olderFile, changed, false, nullptr) && changed;
    });
    DeleteFileA(olderPath.c_str());
    DeleteFileA(newerPath.c_str());
    return result;
}

} // namespace

int main()
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "linediff_bench";
    CreateDirectoryA(folder.c_str(), nullptr);
    std::printf("bytes   changed  lines | read s   diff s   diff/read | us/line  growth  n log n\n");
    bool met = true;
    for (double share : {0.01, 0.10}) {
        RESULT small = {};
        for (size_t bytes : {25000u, 250000u}) {
            const RESULT r = Measure(folder, bytes, share);
            if (r.read < 0 || r.diff < 0) {
                std::printf("%6u  failed\n", unsigned(bytes));
                return 1;
            }
            const double perLine = r.diff / double(r.lines) * 1e6;
            double growth = 1.0, allowed = 1.0;
            if (bytes == 25000u) {
                small = r;
            } else {
                growth = perLine / (small.diff / double(small.lines) * 1e6);
                allowed = std::log(double(r.lines)) / std::log(double(small.lines));
                met = met && growth <= allowed;
                if (share == 0.01)
                    met = met && r.diff / r.read <= 50;
            }
            std::printf("%6u  %5.0f%%  %6u | %6.4f  %7.4f  %9.2f | %7.3f  %6.2f  %7.2f\n", unsigned(bytes), share * 100,
                        unsigned(r.lines), r.read, r.diff, r.diff / r.read, perLine, growth, allowed);
        }
    }
    RemoveDirectoryA(folder.c_str());
    std::printf("%s\n", met ? "within the targets" : "outside the targets");
    return 0;
}
