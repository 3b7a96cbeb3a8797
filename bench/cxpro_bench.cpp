// What a person waits for: cxpro.exe itself, started through the test driver
// on generated packages (named on its command line, so that it checks them at
// once and opens the full report at the end), timed from its start to the
// report window, with its peak memory, next to the engine's own check and
// full report of the same packages in this process, in the same run. A
// second start hides the status bar as soon as the frame is up, so that what
// the bar and its text cost shows as a ratio too.
// Needs a display (xvfb-run). The packages are written by the product's own
// writer into a temporary folder, which is removed at the end.
// Usage: cxpro_bench            50 packages of 2,000 file records and 2,000
//                               registry values
//        cxpro_bench --scale    200 packages of 5,000 file records and 5,000
//                               registry values (long under Wine)
#include "bench/benchpackages.h"
#include "checker/cmdids.h"
#include "checker/cxdoc.h"
#include "checker/cxrptmem.h"
#include "foundation/strarray.h"
#include "tests/cxpro/cxdriver.h"
#include "tests/cxpro/cxprowindows.h"

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Long enough for the scale set under Wine on a busy machine.
const DWORD START_MS = 120000;
const DWORD REPORT_MS = 1800000;

double Seconds(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double Megabytes(double bytes)
{
    return bytes / (1024.0 * 1024.0);
}

struct ENGINE {
    double check = 0;
    double report = 0;
    DWORD reportBytes = 0;
    double peakGrowth = 0;
};

// The engine's check and full report of the packages in a fresh document.
ENGINE EngineCheck(const std::vector<std::string>& paths)
{
    ENGINE engine;
    PROCESS_MEMORY_COUNTERS before = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof before);
    std::unique_ptr<CXDOC> doc(new CXDOC);
    auto names = std::make_unique<STRARRAY>();
    for (const std::string& path : paths)
        names->AddText(path.c_str());
    doc->SetCommandLineList(std::move(names));
    doc->LoadFiles(nullptr, true, nullptr);
    const Clock::time_point start = Clock::now();
    doc->SetChecking(true);
    doc->Check(nullptr, nullptr, false, CXEND_QUIET);
    engine.check = Seconds(start);
    const Clock::time_point reportStart = Clock::now();
    CXRPTMEM report;
    doc->BuildReport(report, false, nullptr);
    engine.report = Seconds(reportStart);
    engine.reportBytes = report.GetSize();
    if (doc->GetAllFiles().CountChecked() != paths.size())
        std::fprintf(stderr, "the engine checked only %u packages\n", doc->GetAllFiles().CountChecked());
    PROCESS_MEMORY_COUNTERS after = {};
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof after);
    engine.peakGrowth = double(after.PeakWorkingSetSize) - double(before.WorkingSetSize);
    return engine;
}

struct PERSON {
    double seconds = 0;       // start to report window; 0 when it never came
    double peakBytes = 0;     // cxpro's peak working set
    bool ended = false;       // closed cleanly afterwards
};

double PeakWorkingSet(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    return GetProcessMemoryInfo(process, &counters, sizeof counters) ? double(counters.PeakWorkingSetSize) : 0;
}

HWND WaitForFrame(const cxdriver::PROGRAM& program)
{
    HWND frame = nullptr;
    cxdriver::WaitFor(
        [&] {
            for (HWND window : cxdriver::TopWindows(program.GetId(), nullptr, nullptr)) {
                if (cxdriver::WindowText(window).compare(0, std::strlen(cxpro::CAPTION_START),
                                                         cxpro::CAPTION_START) == 0)
                    frame = window;
            }
            return frame != nullptr || !program.IsRunning();
        },
        START_MS);
    return frame;
}

// cxpro.exe started on the packages until its full report shows; with
// hideStatusBar the bar is hidden as soon as the frame is there.
PERSON StartToReport(const std::string& cxpro, const std::vector<std::string>& paths, bool hideStatusBar)
{
    PERSON person;
    cxdriver::PROGRAM program;
    const Clock::time_point start = Clock::now();
    if (!program.Start(cxpro, paths)) {
        std::fprintf(stderr, "cannot start %s\n", cxpro.c_str());
        return person;
    }
    const HWND frame = WaitForFrame(program);
    if (!frame) {
        std::fprintf(stderr, "cxpro's frame did not appear\n");
        return person;
    }
    if (hideStatusBar)
        cxdriver::PostCommand(frame, ID_VIEW_STATUS_BAR);
    const HWND report = cxdriver::WaitForDialog(program.GetId(), cxpro::FULL_REPORT_CAPTION, REPORT_MS);
    if (report)
        person.seconds = Seconds(start);
    else
        std::fprintf(stderr, "no report: cxpro %s\n", program.IsRunning() ? "is still busy" : "ended");
    person.peakBytes = PeakWorkingSet(program.GetHandle());
    if (hideStatusBar && report)
        cxdriver::PostCommand(frame, ID_VIEW_STATUS_BAR);   // shown again for the next start
    if (report) {
        cxdriver::PressButton(report, IDOK);
        cxdriver::WaitForGone(report, START_MS);
    }
    person.ended = program.IsRunning() && cxpro::CloseFrame(program, frame, START_MS) && program.GetExitCode() == 0;
    return person;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool scale = argc > 1 && std::strcmp(argv[1], "--scale") == 0;
    const int packages = scale ? 200 : 50;
    const PACKAGESHAPE shape = scale ? PACKAGESHAPE{5000, 5000, 2500, 750} : STANDARD_PACKAGE;
    // cxpro.exe beside this program's folder in the build, as the prefix names it.
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string cxpro = self;
    cxpro = cxpro.substr(0, cxpro.find_last_of('\\'));
    cxpro = cxpro.substr(0, cxpro.find_last_of('\\')) + "\\resources\\cxpro.exe";

    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "cxpro_bench_" + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    std::vector<std::string> paths;
    const Clock::time_point written = Clock::now();
    for (int i = 0; i < packages; ++i) {
        paths.push_back(folder + Text("\\package%03d.qzc", i));
        if (!WritePackage(paths.back(), i, shape)) {
            std::fprintf(stderr, "cannot write %s\n", paths.back().c_str());
            return 1;
        }
    }
    std::printf("%d packages of %d file records and %d registry values written in %.1f s\n\n", packages,
                shape.fileRecords, shape.registryValues, Seconds(written));

    double expanded = 0;
    DWORD crc = 0;
    for (const std::string& path : paths)
        expanded += ExpandPackage(path, crc);
    const PERSON shown = StartToReport(cxpro, paths, false);
    const PERSON hidden = StartToReport(cxpro, paths, true);
    const ENGINE engine = EngineCheck(paths);

    std::printf("engine: check %.2f s, full report %.2f s (%.0f KB), report/check %.2f (target <= 0.1)\n", engine.check,
                engine.report, engine.reportBytes / 1024.0, engine.report / engine.check);
    std::printf("cxpro:  start to report %.2f s with the status bar, %.2f s without; to the engine's check %.2f "
                "(target <= 3); bar shown/hidden %.2f (target <= 1.2)\n",
                shown.seconds, hidden.seconds, shown.seconds / engine.check, shown.seconds / hidden.seconds);
    std::printf("memory: cxpro's peak %.1f MB, %.1f MB above the packages' expanded size of %.1f MB (target <= "
                "300); the engine's growth %.1f MB; ended with 0: %s\n",
                Megabytes(shown.peakBytes), Megabytes(shown.peakBytes - expanded), Megabytes(expanded),
                Megabytes(engine.peakGrowth), shown.ended && hidden.ended ? "yes" : "no");

    for (const std::string& path : paths)
        DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
    return shown.seconds > 0 && hidden.seconds > 0 ? 0 : 1;
}
