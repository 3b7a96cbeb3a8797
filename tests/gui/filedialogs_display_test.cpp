// The real common file dialogs under the display, driven from a second
// thread to a chosen file: what the wrapper returns is the file chosen.
#include "gui/filedlg.h"

#include "foundation/strarray.h"
#include "gui/browsemasks.h"
#include "gui/shellbrowse.h"
#include "tests/support/msgrecorder.h"
#include "tests/foundation/diskfixture.h"
#include "tests/gui/dialogdriver.h"
#include "tests/support/screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Types name into the file-name field and presses Open or Save; with a
// screenshot path, the dialog is saved there first for a person to look at.
std::function<void(HWND)> ChooseFile(const std::string& name, const std::string& screenshot = "")
{
    // Name and screenshot are captured by value because the driver runs this later, on its own
    // thread, when the arguments of ChooseFile may be gone.
    return [name, screenshot](HWND dialog) {
        HWND box = DIALOGDRIVER::FileNameBox(dialog);
        SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(name.c_str()));
        if (!screenshot.empty()) {
            RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            // Gives the dialog half a second to finish drawing before the picture is taken.
            Sleep(500);
            SaveWindowPng(dialog, screenshot.c_str());
        }
        DIALOGDRIVER::Press(dialog, IDOK);
    };
}

// The dialogs change the current folder, so the path is fixed beforehand.
std::string OutputPath(LPCSTR name)
{
    char folder[MAX_PATH] = "";
    GetCurrentDirectoryA(MAX_PATH, folder);
    return std::string(folder) + "\\output\\" + name;
}

// Takes the closing backslash off a folder path. The text must not be empty, since pop_back on an
// empty string is undefined.
std::string WithoutLastChar(std::string text)
{
    text.pop_back();
    return text;
}

TEST(FileDialogsOnDisplayTest, OpenDialogReturnsTheChosenFile)
{
    TEMPFOLDER folder;
    folder.Write("first.pkg", "1");
    std::string chosen = folder.Write("second.pkg", "2");
    // The dialog starts in this folder, so the bare name typed by the driver is found there.
    STR remembered(WithoutLastChar(folder.Path("")).c_str());
    BROWSEMASKS masks;
    masks.AddMask("Packages", "*.pkg");
    FILEDLG dialog(nullptr, "Open Package Test", &remembered, &masks, nullptr, "pkg", -1, true);
    STR file;
    // The driver has to exist before OpenFile, which does not return until the dialog closes. It
    // is given the same title as the FILEDLG above to find the dialog by.
    DIALOGDRIVER driver("Open Package Test", ChooseFile("second.pkg", OutputPath("opendialog.png")));
    ASSERT_TRUE(dialog.OpenFile(file, false));
    EXPECT_TRUE(driver.Acted());
    EXPECT_EQ(0, lstrcmpiA(chosen.c_str(), file)) << file;
    EXPECT_EQ(0, lstrcmpiA(WithoutLastChar(folder.Path("")).c_str(), remembered));
}

// With a single choice a multi-select dialog returns one full path instead of a folder followed by
// names; the list must still hold one usable path.
TEST(FileDialogsOnDisplayTest, MultiSelectDialogWithOneFileGivesItsFullPath)
{
    TEMPFOLDER folder;
    std::string chosen = folder.Write("only.pkg", "1");
    STR remembered(WithoutLastChar(folder.Path("")).c_str());
    FILEDLG dialog(nullptr, "Add Packages Test", &remembered, nullptr, nullptr, "", -1, true);
    STRARRAY files;
    DIALOGDRIVER driver("Add Packages Test", ChooseFile("only.pkg"));
    ASSERT_TRUE(dialog.OpenFiles(files));
    ASSERT_EQ(1u, files.size());
    EXPECT_EQ(0, lstrcmpiA(chosen.c_str(), files.GetText(0))) << files.GetText(0);
}

TEST(FileDialogsOnDisplayTest, SaveDialogReturnsANewFile)
{
    TEMPFOLDER folder;
    STR remembered(WithoutLastChar(folder.Path("")).c_str());
    MSGRECORDER boxes;
    FILEDLG dialog(nullptr, "Save Report Test", &remembered, nullptr, nullptr, "txt", -1, true);
    STR file;
    // Typed without an extension, so the default txt must turn it into report.txt.
    DIALOGDRIVER driver("Save Report Test", ChooseFile("report"));
    ASSERT_TRUE(dialog.SaveFile(file, true, false));
    EXPECT_EQ(0, lstrcmpiA(folder.Path("report.txt").c_str(), file)) << file;
    // The dialog picks a name and creates nothing, so the file is still absent.
    EXPECT_EQ("<missing>", TEMPFOLDER::Read(folder.Path("report.txt")));
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(FileDialogsOnDisplayTest, CancelledOpenDialogAnswersFalseAndKeepsTheName)
{
    TEMPFOLDER folder;
    std::string existing = folder.Write("kept.pkg", "1");
    FILEDLG dialog(nullptr, "Cancel Test", nullptr, nullptr, nullptr, "", -1, true);
    // Starts with a real path, so that a cancel that cleared or changed it would show.
    STR file(existing.c_str());
    MSGRECORDER boxes;
    DIALOGDRIVER driver("Cancel Test", [](HWND d) { DIALOGDRIVER::Press(d, IDCANCEL); });
    EXPECT_FALSE(dialog.OpenFile(file, false));
    EXPECT_STREQ(existing.c_str(), file);
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(FolderBrowseOnDisplayTest, CancelAnswersFalseAndLeavesTheTextAlone)
{
    // The shell's folder browser needs COM on this thread. The inner block destroys the browser
    // and the driver before CoUninitialize.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    {
        FOLDERBROWSE browse(nullptr, "Pick a folder", BIF_RETURNONLYFSDIRS);
        STR folder("unchanged");
        // The driver looks for the system's own window title; the text given to FOLDERBROWSE
        // appears inside the dialog.
        DIALOGDRIVER driver("Browse for Folder", [](HWND d) { DIALOGDRIVER::Press(d, IDCANCEL); });
        EXPECT_FALSE(browse.Browse(folder));
        EXPECT_TRUE(driver.Acted());
        EXPECT_STREQ("unchanged", folder);
    }
    CoUninitialize();
}

}  // namespace
