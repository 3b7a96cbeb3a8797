// A full check next to two references measured in the same run on the same
// package files: reading them with a CRC-32 of their bytes, and the floor:
// opening them as the check does and expanding every section and every data
// block once, with a CRC-32 of the expanded bytes. For a growing number of
// packages it prints the three times, the check's ratio to the floor, how
// the cost per record grows next to what n log n allows, the conflicts
// found, the time of the full conflicts report after each check and of the
// document's release as shares of the check's own time (each time the best
// of three runs; the check timed to where its results can be shown), and the
// memory: the peak working set, its growth over the checks per record, and
// the packages' expanded size.
// The packages are written by the product's own writer into a temporary
// folder, which is removed at the end.
// Usage: check_bench [PACKAGES]   packages of 2,000 file records and 2,000
//                                 registry values, checked 10, 25 and
//                                 PACKAGES (default 50) at a time
//        check_bench --scale      200 packages of 5,000 file records and
//                                 5,000 registry values, checked 10, 50 and
//                                 200 at a time (long under Wine)
#include "bench/benchpackages.h"
#include "checker/cxdoc.h"
#include "checker/cxrptmem.h"
#include "foundation/crc32.h"
#include "foundation/strarray.h"

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;

// The packages of a run and the numbers of them checked at a time.
struct SHAPE {
    int packages;
    PACKAGESHAPE package;
    std::vector<int> counts;
};

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double ReadAndCrc(const std::vector<std::string>& paths, size_t count)
{
    const Clock::time_point start = Clock::now();
    for (size_t i = 0; i < count; ++i) {
        DWORD crc = 0;
        if (!FileCrc32(nullptr, paths[i].c_str(), crc))
            std::fprintf(stderr, "cannot read %s\n", paths[i].c_str());
    }
    return Seconds(start);
}

struct FLOOR {
    double seconds = 0;
    double expandedBytes = 0;
};

FLOOR ReadAndExpand(const std::vector<std::string>& paths, size_t count)
{
    FLOOR floor;
    const Clock::time_point start = Clock::now();
    DWORD crc = 0;
    for (size_t i = 0; i < count; ++i) {
        const double expanded = ExpandPackage(paths[i], crc);
        if (expanded == 0)
            std::fprintf(stderr, "cannot expand %s\n", paths[i].c_str());
        floor.expandedBytes += expanded;
    }
    floor.seconds = Seconds(start);
    return floor;
}

struct CHECKTIMES {
    double check = 0;
    double report = 0;
    double release = 0;
    DWORD reportBytes = 0;
    unsigned conflicts = 0;
};

// A full check of the first count packages in a fresh document, up to where
// its results can be shown, then the report for all files, then the release
// of the document.
CHECKTIMES Check(const std::vector<std::string>& paths, size_t count)
{
    CHECKTIMES times;
    std::unique_ptr<CXDOC> doc(new CXDOC);
    auto names = std::make_unique<STRARRAY>();
    for (size_t i = 0; i < count; ++i)
        names->AddText(paths[i].c_str());
    doc->SetCommandLineList(std::move(names));
    doc->LoadFiles(nullptr, true, nullptr);
    const Clock::time_point start = Clock::now();
    doc->SetChecking(true);

    doc->Check(nullptr, nullptr, false, CXEND_QUIET);
    // The check ends where its results can be shown: the merged entries
    // come in name order, which their first reader would otherwise wait for.
    times.conflicts = doc->GetSystemEntries().CountConflicts() + doc->GetProgramEntries().CountConflicts() +
                      doc->GetRegistryState().GetConflicts().Count();
    times.check = Seconds(start);

    const Clock::time_point reportStart = Clock::now();
    CXRPTMEM report;
    if (!doc->BuildReport(report, false, nullptr))
        std::fprintf(stderr, "the report could not be built whole\n");
    times.report = Seconds(reportStart);
    times.reportBytes = report.GetSize();

    if (doc->GetAllFiles().CountChecked() != count)
        std::fprintf(stderr, "only %u of %u packages checked\n", doc->GetAllFiles().CountChecked(), unsigned(count));

    const Clock::time_point releaseStart = Clock::now();
    doc.reset();
    times.release = Seconds(releaseStart);
    return times;
}

// Each measurement is the best of the same number of runs, as a busy
// machine slows single runs down (the first check of the process most, and
// the first that needs more memory than any before it): rows measured alike
// compare fairly.
const int RUNS = 3;

// The quickest of RUNS results of run; seconds reads a result's time.
template <class RUN, class SECONDS>
auto BestOf(RUN run, SECONDS seconds)
{
    auto best = run();
    for (int i = 1; i < RUNS; ++i) {
        const auto again = run();
        if (seconds(again) < seconds(best))
            best = again;
    }
    return best;
}

PROCESS_MEMORY_COUNTERS MemoryCounters()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
    return counters;
}

double Megabytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

SHAPE ShapeOf(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--scale") == 0)
        return SHAPE{200, {5000, 5000, 2500, 750}, {10, 50, 200}};
    const int packages = argc > 1 ? std::max(10, std::atoi(argv[1])) : 50;
    SHAPE shape{packages, STANDARD_PACKAGE, {10}};
    if (packages > 25)
        shape.counts.push_back(25);
    if (packages > 10)
        shape.counts.push_back(packages);
    return shape;
}

}  // namespace

int main(int argc, char** argv)
{
    const SHAPE shape = ShapeOf(argc, argv);
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "check_bench_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);

    std::vector<std::string> paths;
    const Clock::time_point built = Clock::now();
    for (int i = 0; i < shape.packages; ++i) {
        paths.push_back(folder + Text("\\package%03d.qzc", i));
        if (!WritePackage(paths.back(), i, shape.package)) {
            std::fprintf(stderr, "cannot write %s\n", paths.back().c_str());
            return 1;
        }
    }
    std::printf("%d packages of %d file records and %d registry values written in %.1f s\n\n", shape.packages,
                shape.package.fileRecords, shape.package.registryValues, Seconds(built));
    // The same warm cache for every measurement, and the expanding code
    // loaded before the floor is first timed.
    ReadAndCrc(paths, paths.size());
    ReadAndExpand(paths, 1);
    const SIZE_T before = MemoryCounters().WorkingSetSize;

    std::printf("packages  records | read+CRC s  floor s  check s  check/floor | us/record  growth  n log n | "
                "conflicts | report s  report KB  report/check | release/check\n");
    double firstCost = 0;
    double firstRecords = 0;
    double records = 0;
    double expandedBytes = 0;
    for (int count : shape.counts) {
        const size_t n = size_t(count);
        const double read = BestOf([&] { return ReadAndCrc(paths, n); }, [](double seconds) { return seconds; });
        const FLOOR floor = BestOf([&] { return ReadAndExpand(paths, n); }, [](const FLOOR& f) { return f.seconds; });
        const CHECKTIMES times = BestOf([&] { return Check(paths, n); }, [](const CHECKTIMES& t) { return t.check; });
        const double check = times.check;
        records = double(count) * (shape.package.fileRecords + shape.package.registryValues);
        expandedBytes = floor.expandedBytes;
        const double cost = check / records * 1e6;
        if (firstCost == 0) {
            firstCost = cost;
            firstRecords = records;
        }
        // The growth of the cost per record, next to what n log n allows.
        const double nLogN = std::log(records) / std::log(firstRecords);
        std::printf("%8d %8.0f | %10.3f %8.3f %8.3f %12.2f | %9.2f %7.2f %8.2f | %9u | %8.3f %9.0f %13.3f | "
                    "%13.3f\n",
                    count, records, read, floor.seconds, check, check / floor.seconds, cost, cost / firstCost, nLogN,
                    times.conflicts, times.report, times.reportBytes / 1024.0, times.report / check,
                    times.release / check);
    }
    // The largest check holds the most; its peak is the run's.
    const double peak = double(MemoryCounters().PeakWorkingSetSize);
    const double growth = peak - double(before);
    std::printf("\npeak working set %.1f MB, %.1f MB above the start of the checks: %.0f bytes per record of the "
                "largest check;\nthe packages' expanded size %.1f MB, %.0f bytes per record; above it %.0f bytes "
                "per record\n",
                Megabytes(peak), Megabytes(growth), growth / records, Megabytes(expandedBytes),
                expandedBytes / records, (growth - expandedBytes) / records);

    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
