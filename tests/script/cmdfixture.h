// What the command tests share: an owner with a hidden window that records
// what the commands ask of it, and a fixture that runs one script line's
// main command in a fresh temporary folder, which is the current folder
// meanwhile.
#ifndef TESTS_SCRIPT_CMDFIXTURE_H
#define TESTS_SCRIPT_CMDFIXTURE_H

#include "foundation/strarray.h"
#include "script/cmdline.h"
#include "script/cmdowner.h"
#include "script/results.h"
#include "script/scriptctx.h"

#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class RECORDINGOWNER : public CMDOWNER {
public:
    RECORDINGOWNER()
    {
        m_window = CreateWindowExA(0, "STATIC", "owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    }
    ~RECORDINGOWNER() override { DestroyWindow(m_window); }
    HWND GetOwnerWindow() const override { return m_window; }
    TRAYICON* GetTrayIcon() override { return nullptr; }
    void ShowMainWindow() override { calls.push_back("show"); }
    void OpenFilesForEditing(const STRARRAY& names) override
    {
        std::string call = "edit";
        for (unsigned i = 0; i < names.size(); ++i)
            call += " " + std::string(*names.GetAt(i));
        calls.push_back(call);
    }
    void RunSubscriberAction() override { calls.push_back("subscriber"); }

    std::vector<std::string> calls;

private:
    HWND m_window;
};

class COMMANDTEST : public testing::Test {
protected:
    void SetUp() override
    {
        GetCurrentDirectoryA(MAX_PATH, m_previousFolder);
        SetCurrentDirectoryA(m_folder.Path("").c_str());
    }
    void TearDown() override { SetCurrentDirectoryA(m_previousFolder); }

    // Parses text as a script line and runs its main command; 15 when it
    // does not parse. Each "$" stands for the folder and its backslash: a
    // script names files with their folder.
    int Run(const std::string& text)
    {
        CMDLINE line(InFolder(text).c_str(), true, true);
        if (!line.IsParsed())
            return RESULT_INVALID_COMMAND;
        return line.GetMain()->Execute(&m_owner, m_context);
    }

    std::string InFolder(std::string text) const
    {
        for (size_t at = text.find('$'); at != std::string::npos; at = text.find('$', at))
            text.replace(at, 1, m_folder.Path(""));
        return text;
    }

    TEMPFOLDER m_folder;
    char m_previousFolder[MAX_PATH] = "";
    RECORDINGOWNER m_owner;
    SCRIPTCONTEXT m_context;
};

#endif
