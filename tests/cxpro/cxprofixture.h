// cxpro.exe started by the tests in their own Wine prefix and driven from
// outside: the packages it checks, its settings in the registry emptied
// before and after each test, and the steps every test takes with it.
#ifndef TESTS_CXPRO_CXPROFIXTURE_H
#define TESTS_CXPRO_CXPROFIXTURE_H

#include "tests/cxpro/cxdriver.h"
#include "tests/cxpro/cxprowindows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A path of the build folder as the prefix sees it: on drive Y:.
std::string WindowsPath(const std::string& buildPath);

// Waits: the start of the program, one step of it, a whole check.
const DWORD START_MS = 60000;
const DWORD STEP_MS = 30000;
const DWORD CHECK_MS = 300000;

// The packages every test may use, written once into the work folder:
//   small1, small2  install System\shared.dll in different sizes
//   other           installs a program file of its own
//   damaged         is no package at all
//   alpha, beta, gamma  the samples, with conflicts of every kind
//   slow00 ... slow03   large packages, so that a check can be caught running
class CxproTest : public testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // The work folder, its files and the number of slow packages.
    static std::string Folder();
    static std::string Package(const std::string& name) { return Folder() + "\\" + name + ".qzc"; }
    static std::vector<std::string> SlowPackages();

    // Empties the checker's settings; fills the previous file list with the
    // packages (to check unless previouslyChecked).
    static void ClearSettings();
    static void SetPreviousFiles(const std::vector<std::string>& paths, bool previouslyChecked = false);
    // The previous file list's value names, sorted.
    static std::vector<std::string> PreviousFiles();

    // Starts cxpro.exe with the arguments and waits for its frame.
    void Launch(const std::vector<std::string>& arguments);
    // Closes the program as a user would, answering No to a save question.
    void Quit();

    // The next message box: its text, after pressing answer; "(none)" when
    // none came within timeoutMs.
    std::string Answer(int answer, DWORD timeoutMs = STEP_MS);
    // Waits for the full report at the end of a check (answering OK to any
    // message box on the way, whose texts go to messages) and returns its
    // text with the work folder written as "<folder>"; closes the report.
    std::string WaitForFullReport(std::vector<std::string>* messages = nullptr);
    // Waits until the status bar reads text (or begins with it when prefix).
    bool WaitForStatus(const std::string& text, bool prefix = false, DWORD timeoutMs = CHECK_MS);
    // Column 0 of the files-to-check view.
    std::vector<std::string> ListedFiles() const;
    bool IsStartEnabled() const;

    cxdriver::PROGRAM program;
    HWND frame = nullptr;
};

#endif
