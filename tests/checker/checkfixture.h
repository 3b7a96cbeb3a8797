// Checks over real package files: packages built by the test-only builder
// into a temporary folder, the global document loaded with them, and a
// status display that records what the check shows and can act at a
// chosen moment (the way the user's commands arrive while a check runs).
#ifndef TESTS_CHECKER_CHECKFIXTURE_H
#define TESTS_CHECKER_CHECKFIXTURE_H

#include "checker/cxdoc.h"
#include "checker/cxentryarr.h"
#include "checker/cxstatus.h"
#include "packagebuilder.h"

#include "tests/checker/checkerreg.h"
#include "tests/support/msgrecorder.h"
#include "tests/checker/namelist.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

// Records texts, progress shows and hides, and files that went into state
// 2 ("read a"); steps are only counted. The hook sees every call first.
class STATUSLOG : public CXSTATUS {
public:
    void SetStatusText(LPCSTR text) override { Log(std::string("text ") + text); }
    void ShowProgress(bool show) override { Log(show ? "show" : "hide"); }
    void SetProgressRange(int, int) override {}
    void StepProgress() override
    {
        ++steps;
        if (hook)
            hook("step");
    }
    void SetProgressPos(int) override {}
    void RedrawFiles(const CXFILE* file) override
    {
        if (!file)
            Log("redraw all");
        else if (file->GetState() == CXFILE_CHECKING)
            Log("read " + std::string(file->GetDisplayName()));
    }

    std::vector<std::string> calls;
    int steps = 0;
    std::function<void(const std::string&)> hook;

private:
    void Log(const std::string& call)
    {
        calls.push_back(call);
        if (hook)
            hook(call);
    }
};

class CheckTest : public CheckerRegistryTest {
protected:
    void SetUp() override
    {
        CheckerRegistryTest::SetUp();
        Doc().Clear();
    }
    void TearDown() override
    {
        Doc().SetChecking(false);
        Doc().Clear();
        CheckerRegistryTest::TearDown();
    }

    static CXDOC& Doc() { return GetCxDoc(); }

    // Builds the package as name + ".pkg" in the folder; its path.
    std::string Build(const std::string& name, const fixtures::PACKAGEBUILDER& package)
    {
        const std::string path = folder.Path(name + ".pkg");
        EXPECT_TRUE(package.Build(path));
        return path;
    }
    // A package of one program file "<name>.exe" in "Windows\App".
    std::string BuildSimple(const std::string& name, DWORD size = 10)
    {
        fixtures::PACKAGEBUILDER package;
        package.AddFile(fixtures::InRoot(fixtures::ROOT_WINDOWS, "App\\" + name + ".exe"),
                        fixtures::FILEDESC().Size(size));
        return Build(name, package);
    }

    // Loads the document with the paths, all files to check.
    static void Load(const std::vector<std::string>& paths)
    {
        auto names = std::make_unique<STRARRAY>();
        for (const std::string& path : paths)
            names->AddText(path.c_str());
        Doc().SetCommandLineList(std::move(names));
        ASSERT_TRUE(Doc().LoadFiles(nullptr, true, nullptr));
    }

    // Start: sets the checking flag and checks with the summary.
    void Start()
    {
        Doc().SetChecking(true);
        Doc().Check(nullptr, &status, false, CXEND_SUMMARY);
    }

    static CXFILE& File(const std::string& displayName)
    {
        CXFILES& files = Doc().GetAllFiles();
        for (unsigned i = 0; i < files.size(); ++i) {
            if (displayName == LPCSTR(files.GetAt(i)->GetDisplayName()))
                return *files.GetAt(i);
        }
        ADD_FAILURE() << "no file " << displayName;
        return *files.GetAt(0);
    }
    // Each file's display name and state: "a1 b3".
    static std::string States()
    {
        std::string states;
        CXFILES& files = Doc().GetAllFiles();
        for (unsigned i = 0; i < files.size(); ++i)
            states += (i ? " " : "") + std::string(files.GetAt(i)->GetDisplayName()) +
                      std::to_string(files.GetAt(i)->GetState());
        return states;
    }
    // An entry by its records: "name marks package:folder ..." where marks
    // are F, V and D, and a deleting record's package is prefixed by "-".
    static std::string Describe(const CXENTRY& entry)
    {
        std::string text = std::string(entry.GetName()) + " " + (entry.folderConflict ? "F" : "") +
                           (entry.versionConflict ? "V" : "") + (entry.deletionConflict ? "D" : "");
        TMPDATAARR records;
        entry.GetAllRecords(records);
        for (unsigned i = 0; i < records.size(); ++i) {
            const CXDATA& record = *records.GetAt(i);
            text += std::string(" ") + (record.IsDeletion() ? "-" : "") +
                    LPCSTR(record.package->GetDisplayName()) + ":" + LPCSTR(record.folder);
        }
        return text;
    }
    static std::vector<std::string> Entries(const CXENTARR& entries)
    {
        std::vector<std::string> described;
        for (unsigned i = 0; i < entries.GetCount(); ++i)
            described.push_back(Describe(*entries.GetAt(i)));
        return described;
    }
    // Every registry conflict as "key path:value name".
    static std::vector<std::string> RegistryConflicts()
    {
        std::vector<std::string> conflicts;
        const REGCONFLICTS& list = Doc().GetRegistryState().GetConflicts();
        for (unsigned i = 0; i < list.size(); ++i) {
            const SSTRARRAY& names = list.GetAt(i)->GetNames();
            for (unsigned n = 0; n < names.size(); ++n)
                conflicts.push_back(std::string(*list.GetAt(i)) + ":" + LPCSTR(*names.GetAt(n)));
        }
        return conflicts;
    }

    TEMPFOLDER folder;
    STATUSLOG status;
    MSGRECORDER boxes;
};

#endif
