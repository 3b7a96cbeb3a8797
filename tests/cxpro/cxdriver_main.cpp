// Drives a running cxpro.exe from a shell script, one step a call:
//   cxdriver wait-report SECONDS  waits for the full report of a check and
//                                 prints its text
//   cxdriver screenshot PATH      closes the report, expands the conflict
//                                 tree, shows the first conflict's records
//                                 and saves the main window as a PNG file
//   cxdriver close [SECONDS]      closes cxpro (answering No to a save
//                                 question) and waits for it to end
//   cxdriver windows              prints cxpro's windows: class, id, text
// Exit code 0 on success, 1 when the step failed, 2 for a wrong call.
#include "tests/cxpro/cxdriver.h"
#include "tests/cxpro/cxprowindows.h"
#include "tests/support/screenshot.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

const DWORD FRAME_WAIT_MS = 60000;

DWORD Seconds(const char* text, DWORD fallback) { return text ? DWORD(std::atoi(text)) * 1000 : fallback; }

HWND WaitForFrame()
{
    HWND frame = nullptr;
    cxdriver::WaitFor([&] { return (frame = cxpro::FindFrame()) != nullptr; }, FRAME_WAIT_MS);
    if (!frame)
        std::fprintf(stderr, "cxpro's window did not appear\n");
    return frame;
}

DWORD ProcessOf(HWND window)
{
    DWORD processId = 0;
    GetWindowThreadProcessId(window, &processId);
    return processId;
}

// The text with every line ended by a plain line feed.
std::string UnixLines(const std::string& text)
{
    std::string lines;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            lines += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else {
            lines += text[i];
        }
    }
    return lines;
}

int WaitReport(DWORD timeoutMs)
{
    HWND frame = WaitForFrame();
    if (!frame)
        return 1;
    HWND report = cxdriver::WaitForDialog(ProcessOf(frame), cxpro::FULL_REPORT_CAPTION, timeoutMs);
    if (!report) {
        std::fprintf(stderr, "no report within %lu s; the status bar reads \"%s\"\n", timeoutMs / 1000,
                     cxdriver::StatusText(cxpro::StatusBar(frame)).c_str());
        return 1;
    }
    HWND text = GetDlgItem(report, cxpro::REPORT_TEXT);
    std::string report_text;
    cxdriver::WaitFor([&] { return !(report_text = cxdriver::WindowText(text)).empty(); }, 5000);
    std::fputs(UnixLines(report_text).c_str(), stdout);
    return 0;
}

int Screenshot(const char* path)
{
    HWND frame = WaitForFrame();
    if (!frame)
        return 1;
    for (HWND report : cxdriver::Dialogs(ProcessOf(frame), cxpro::FULL_REPORT_CAPTION)) {
        cxdriver::PressButton(report, IDOK);
        cxdriver::WaitForGone(report, 5000);
    }
    if (!cxpro::ShowFirstConflict(frame))
        std::fprintf(stderr, "the check found no conflict to show\n");
    cxdriver::WaitFor([&] { return cxdriver::ListCount(cxpro::ConflictDetail(frame)) > 0; }, 5000);
    RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    // Painting is what the program does last when its queue is empty; there
    // is nothing to ask whether it has drawn.
    Sleep(500);
    if (!SaveWindowPng(frame, path)) {
        std::fprintf(stderr, "cannot save %s\n", path);
        return 1;
    }
    return 0;
}

int Close(DWORD timeoutMs)
{
    HWND frame = cxpro::FindFrame();
    if (!frame)
        return 0;
    cxdriver::PROGRAM program;
    if (!program.Attach(ProcessOf(frame)))
        return 1;
    const bool ended = cxpro::CloseFrame(program, frame, timeoutMs);
    if (!ended)
        std::fprintf(stderr, "cxpro did not end\n");
    return ended ? 0 : 1;
}

BOOL CALLBACK PrintChild(HWND window, LPARAM frame)
{
    int depth = 0;
    for (HWND up = GetParent(window); up && up != HWND(frame); up = GetParent(up))
        ++depth;
    std::printf("%*s%s 0x%X \"%s\"\n", 2 * depth + 2, "", cxdriver::WindowClass(window).c_str(), GetDlgCtrlID(window),
                cxdriver::WindowText(window).c_str());
    return TRUE;
}

int Windows()
{
    HWND frame = WaitForFrame();
    if (!frame)
        return 1;
    std::printf("%s \"%s\"\n", cxdriver::WindowClass(frame).c_str(), cxdriver::WindowText(frame).c_str());
    EnumChildWindows(frame, PrintChild, LPARAM(frame));
    return 0;
}

int Usage()
{
    std::fprintf(stderr, "usage: cxdriver wait-report SECONDS | screenshot PATH | close [SECONDS] | windows\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2)
        return Usage();
    const std::string command = argv[1];
    const char* argument = argc > 2 ? argv[2] : nullptr;
    if (command == "wait-report")
        return WaitReport(Seconds(argument, 300000));
    if (command == "screenshot" && argument)
        return Screenshot(argument);
    if (command == "windows")
        return Windows();
    if (command == "close")
        return Close(Seconds(argument, 30000));
    return Usage();
}
