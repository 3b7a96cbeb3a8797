// A full check next to reading and CRC-32ing the same package files, in one
// run, for 10, 25 and 50 packages: the ratio of the two times, how the cost
// per record grows with the number of records, the time of the full
// conflicts report after each check as a share of the check's own time, and
// the peak working set.
// The packages are written by the product's own writer into a temporary
// folder, which is removed at the end.
// Usage: check_bench [PACKAGES]   (default 50)
#include "bench/benchpackages.h"
#include "checker/cxdoc.h"
#include "checker/cxrptmem.h"
#include "foundation/crc32.h"
#include "foundation/strarray.h"

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;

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

struct CHECKTIMES {
    double check = 0;
    double report = 0;
    DWORD reportBytes = 0;
    unsigned conflicts = 0;
};

// A full check of the first count packages in a fresh document, then the
// report for all files.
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
    times.check = Seconds(start);

    const Clock::time_point reportStart = Clock::now();
    CXRPTMEM report;
    if (!doc->BuildReport(report, false, nullptr))
        std::fprintf(stderr, "the report could not be built whole\n");
    times.report = Seconds(reportStart);
    times.reportBytes = report.GetSize();

    if (doc->GetAllFiles().CountChecked() != count)
        std::fprintf(stderr, "only %u of %u packages checked\n", doc->GetAllFiles().CountChecked(), unsigned(count));
    times.conflicts = doc->GetSystemEntries().CountConflicts() + doc->GetProgramEntries().CountConflicts() +
                      doc->GetRegistryState().GetConflicts().Count();
    return times;
}

SIZE_T PeakWorkingSet()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters) ? counters.PeakWorkingSetSize : 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const int packages = argc > 1 ? std::max(10, std::atoi(argv[1])) : 50;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "check_bench_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);

    std::vector<std::string> paths;
    const Clock::time_point built = Clock::now();
    for (int i = 0; i < packages; ++i) {
        paths.push_back(folder + Text("\\package%02d.pkg", i));
        if (!WritePackage(paths.back(), i)) {
            std::fprintf(stderr, "cannot write %s\n", paths.back().c_str());
            return 1;
        }
    }
    std::printf("%d packages of %d file records and %d registry values written in %.1f s\n\n", packages,
                FILE_RECORDS, REGISTRY_VALUES, Seconds(built));
    ReadAndCrc(paths, paths.size());  // the same warm cache for every measurement

    std::printf("packages  records | read+CRC s  check s  ratio | us/record  growth  n log n | conflicts | "
                "report s  report KB  report/check\n");
    double firstCost = 0;
    double firstRecords = 0;
    for (int count : {10, 25, 50}) {
        if (count > packages)
            break;
        const double read = ReadAndCrc(paths, size_t(count));
        const CHECKTIMES times = Check(paths, size_t(count));
        const double check = times.check;
        const double records = double(count) * (FILE_RECORDS + REGISTRY_VALUES);
        const double cost = check / records * 1e6;
        if (firstCost == 0) {
            firstCost = cost;
            firstRecords = records;
        }
        // The growth of the cost per record, next to what n log n allows.
        const double nLogN = std::log(records) / std::log(firstRecords);
        std::printf("%8d %8.0f | %10.3f %8.3f %6.2f | %9.2f %7.2f %8.2f | %9u | %8.3f %9.0f %13.3f\n", count,
                    records, read, check, check / read, cost, cost / firstCost, nLogN, times.conflicts, times.report,
                    times.reportBytes / 1024.0, times.report / check);
    }
    std::printf("\npeak working set %.1f MB\n", double(PeakWorkingSet()) / (1024.0 * 1024.0));

    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
    return 0;
}
