/*
 * Plays one script through the client from writing it to disk to reading the exit code. PlayScript
 * starts the client in the script's folder, so that the relative name it passes resolves there,
 * and posts the close only after the wait for the finished title is over. BuildPath turns build
 * paths into the drive form, both for the program started here and for the package's place.
 */
#include "tests/script/client/clientplay.h"

#include "tests/cxpro/cxdriver.h"
#include "tests/script/client/clientids.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace cxdriver;

namespace clientplay {

std::string BuildPath(const std::string& path)
{
    std::string windows = "Y:" + path.substr(std::string(BUILD_ROOT).size());
    for (char& ch : windows)
        if (ch == '/')
            ch = '\\';
    return windows;
}

std::string RoadPackagePath()
{
    return BuildPath(std::string(BUILD_ROOT) + "/tests/script/client/output/road-tiny.qzc");
}

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

DWORD PlayScript(const std::string& folder, const std::string& name, const std::string& script)
{
    WriteBytes(folder + "\\" + name, script);
    PROGRAM client;
    if (!client.Start(BuildPath(CMDCLIENT_EXE), {"/PlayScript", ".\\" + name}, folder))
        return 0xFFFFFFFF;
    const HWND window = client.WaitForMainWindow(nullptr, RUN_MS);
    if (!window)
        return 0xFFFFFFFF;
    // Only the beginning is compared, since the result's digits follow it: a run that ends with 10
    // counts as done too.
    const bool done = WaitFor([&] { return WindowText(window).rfind(CLIENT_TITLE_DONE, 0) == 0; }, RUN_MS);
    EXPECT_TRUE(done) << WindowText(window);
    EXPECT_TRUE(Dialogs(client.GetId()).empty()) << "an error box";
    PostMessageA(window, WM_CLOSE, 0, 0);
    if (!client.WaitForExit(RUN_MS))
        client.Kill();
    return client.GetExitCode();
}

} // namespace clientplay
