/*
 * Tests the document that holds the checker's file list: loading it from the registry, a
 * configuration file or the command line, changing it, and saving it again. Most tests work on the
 * one shared document from GetCxDoc, cleared before and after each test; a few make their own
 * CXDOC where the shared one's state would get in the way. Registry tests plant raw values and
 * compare the raw values afterwards, so that type and data are checked along with the list. The
 * last group also gives the document program-file records, to follow how removing, moving and
 * clearing files affects the entries and their conflicts.
 */
#include "checker/configfile.h"
#include "checker/cxdoc.h"
#include "checker/cxoptions.h"
#include "packagefiles/cmprec.h"
#include "foundation/strarray.h"
#include "tests/checker/checkerreg.h"
#include "tests/support/msgrecorder.h"
#include "tests/foundation/diskfixture.h"

#include "tests/checker/namelist.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The professional and the lite list are kept under separate keys, and the bool passed to the load
// and save calls chooses between them.
const char PREVIOUS_PRO[] = "Previous File List Professional";
const char PREVIOUS_LITE[] = "Previous File List Lite";
const char MOVE_QUESTION[] = "Do you want to move unchecked files to the previously checked file list?";

// Adds the zero that ends one string. A REG_MULTI_SZ value needs one more to end the list, which
// callers append: Listed("0") + '\0' is the character 0 and two zero bytes.
std::string Listed(const std::string& text)
{
    return text + '\0';
}

// path, and "*" after it for a previously checked file.
std::vector<std::string> Marked(const HISARRAY<CXFILE>& files)
{
    std::vector<std::string> marked;
    for (CXFILEITER it(files); it.More(); it.Next())
        marked.push_back(std::string(it.Current()->GetPath()) + (it.Current()->IsPreviouslyChecked() ? "*" : ""));
    return marked;
}

// The base fixture's SetUp runs before the document is cleared and its TearDown after, so the
// clearing takes place while the test registry is in place.
class DocumentTest : public CheckerRegistryTest {
protected:
    void SetUp() override
    {
        CheckerRegistryTest::SetUp();
        Doc().Clear();
    }
    void TearDown() override
    {
        Doc().Clear();
        CheckerRegistryTest::TearDown();
    }

    static CXDOC& Doc() { return GetCxDoc(); }

    // Loads names from the command line and turns the flagged ones over.
    static void LoadList(std::initializer_list<LPCSTR> names)
    {
        // The names have to be handed over before LoadFiles, which takes them as its source here
        // since no configuration path is given. The document becomes the owner of the list.
        Doc().SetCommandLineList(std::make_unique<NAMELIST>(names));
        ASSERT_TRUE(Doc().LoadFiles(nullptr, true, nullptr));
    }
};

TEST_F(DocumentTest, PreviousListValuesDecideTheList)
{
    // Only a value whose text starts as the number 0 marks a previously checked file: "0" and
    // "00x" do, while "1", "abc" and empty text leave the file to check.
    SetRaw(PREVIOUS_PRO, "C:\\zero.pkg", REG_MULTI_SZ, Listed("0") + '\0');
    SetRaw(PREVIOUS_PRO, "C:\\zeros.pkg", REG_MULTI_SZ, Listed("00x") + '\0');
    SetRaw(PREVIOUS_PRO, "C:\\one.pkg", REG_MULTI_SZ, Listed("1") + '\0');
    SetRaw(PREVIOUS_PRO, "C:\\text.pkg", REG_MULTI_SZ, Listed("abc") + '\0');
    SetRaw(PREVIOUS_PRO, "C:\\blank.pkg", REG_MULTI_SZ, Listed("") + '\0');
    SetRaw(PREVIOUS_PRO, "C:\\nostrings.pkg", REG_MULTI_SZ, "");
    // A plain REG_SZ value is read like a list of one string. The four zero bytes of the REG_DWORD
    // below do not count as the text 0, so that file stays to check.
    SetRaw(PREVIOUS_PRO, "C:\\plain.pkg", REG_SZ, Listed("0"));
    SetRaw(PREVIOUS_PRO, "C:\\number.pkg", REG_DWORD, std::string(4, '\0'));
    // Only the first string of a list decides: 1 followed by 0 means to check.
    SetRaw(PREVIOUS_PRO, "C:\\second.pkg", REG_MULTI_SZ, Listed("1") + Listed("0") + '\0');

    CXFILES files;
    ReadPreviousFileList(true, files);

    EXPECT_EQ((std::vector<std::string>{"C:\\blank.pkg", "C:\\nostrings.pkg", "C:\\number.pkg", "C:\\one.pkg",
                                        "C:\\plain.pkg*", "C:\\second.pkg", "C:\\text.pkg", "C:\\zero.pkg*",
                                        "C:\\zeros.pkg*"}),
              Marked(files));
    // The same list is passed again, still holding nine files, so it must be emptied even when the
    // key has nothing to offer.
    ReadPreviousFileList(false, files);
    EXPECT_TRUE(files.empty()) << "the lite list is another key";
}

TEST_F(DocumentTest, WritingReplacesAllOldValues)
{
    SetRaw(PREVIOUS_PRO, "C:\\gone.pkg", REG_MULTI_SZ, Listed("1") + '\0');
    // Differs from the new entry in letter case and type. Registry value names ignore case and
    // keep their first spelling, so the lower-case name expected below shows that the old value
    // was deleted and not just overwritten.
    SetRaw(PREVIOUS_PRO, "C:\\KEPT.pkg", REG_SZ, Listed("1"));
    CXFILES files;
    files.AddPath("C:\\kept.pkg")->SetPreviouslyChecked(true);
    files.AddPath("D:\\new.pkg");

    ASSERT_TRUE(WritePreviousFileList(true, files));

    // The 7 is the type REG_MULTI_SZ. The data shown has one zero fewer than was given to SetRaw,
    // as the one that ends the list is left out.
    EXPECT_EQ((std::vector<std::string>{"C:\\kept.pkg=7:" + Listed("0"), "D:\\new.pkg=7:" + Listed("1")}),
              RawValues(PREVIOUS_PRO));
    EXPECT_STREQ("HKEY_CURRENT_USER\\Software\\Velmora\\Collidex\\Previous File List Lite",
                 GetPreviousListKeyPath(false));
}

TEST_F(DocumentTest, FailedWriteKeepsTheOldList)
{
    SetRaw(PREVIOUS_PRO, "C:\\old.pkg", REG_MULTI_SZ, Listed("0") + '\0');
    CXFILES files;
    files.AddPath("C:\\new.pkg");
    // No value name can be this long.
    files.AddPath(("C:\\" + std::string(20000, 'n') + ".pkg").c_str());

    EXPECT_FALSE(WritePreviousFileList(true, files));

    std::vector<std::string> values = RawValues(PREVIOUS_PRO);
    // Only the old value is looked for; the test does not say whether values of the failed write
    // are there as well.
    EXPECT_NE(values.end(), std::find(values.begin(), values.end(), "C:\\old.pkg=7:" + Listed("0")));
}

TEST_F(DocumentTest, LoadingFromTheRegistry)
{
    SetRaw(PREVIOUS_PRO, "C:\\checked.pkg", REG_MULTI_SZ, Listed("0") + '\0');
    SetRaw(PREVIOUS_PRO, "C:\\tocheck.pkg", REG_MULTI_SZ, Listed("1") + '\0');
    // Set beforehand, so the check below shows that loading resets it.
    Doc().SetModified(true);

    ASSERT_TRUE(Doc().LoadFiles(nullptr, true, nullptr));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(std::vector<std::string>{"C:\\tocheck.pkg"}, Marked(Doc().GetFilesToCheck()));
    EXPECT_EQ(std::vector<std::string>{"C:\\checked.pkg*"}, Marked(Doc().GetPreviouslyChecked()));
    EXPECT_STREQ("Untitled", Doc().GetConfigName());

    // The same two values go under the lite key. The flag 0, which put checked.pkg in the other
    // list above, now has no effect.
    SetRaw(PREVIOUS_LITE, "C:\\checked.pkg", REG_MULTI_SZ, Listed("0") + '\0');
    SetRaw(PREVIOUS_LITE, "C:\\tocheck.pkg", REG_MULTI_SZ, Listed("1") + '\0');
    ASSERT_TRUE(Doc().LoadFiles(nullptr, false, nullptr));
    EXPECT_EQ((std::vector<std::string>{"C:\\checked.pkg", "C:\\tocheck.pkg"}), Marked(Doc().GetFilesToCheck()))
        << "without professional every file is a file to check";
    EXPECT_TRUE(Doc().GetPreviouslyChecked().empty());
}

TEST_F(DocumentTest, SaveOnExitWritesUnlessTheListCameFromTheCommandLine)
{
    SetRaw(PREVIOUS_PRO, "C:\\registry.pkg", REG_MULTI_SZ, Listed("1") + '\0');
    LoadList({"C:\\cmd.pkg"});
    EXPECT_TRUE(Doc().IsFromCommandLine());
    // The result is true although nothing is written: skipping the save is not a failure, and the
    // registry still holds the old list.
    EXPECT_TRUE(Doc().SaveOnExit(nullptr, true));
    EXPECT_EQ(std::vector<std::string>{"C:\\registry.pkg=7:" + Listed("1")}, RawValues(PREVIOUS_PRO));

    // A separate document, because the shared one now counts as loaded from the command line and
    // would not save.
    CXDOC fresh;
    ASSERT_TRUE(fresh.LoadFiles(nullptr, true, nullptr));
    // The name and text stay the same and only the type changes, so a save shows itself by turning
    // the value back into type 7.
    SetRaw(PREVIOUS_PRO, "C:\\registry.pkg", REG_SZ, Listed("1"));
    EXPECT_TRUE(fresh.SaveOnExit(nullptr, true));
    EXPECT_EQ(std::vector<std::string>{"C:\\registry.pkg=7:" + Listed("1")}, RawValues(PREVIOUS_PRO))
        << "written also when nothing changed";
}

TEST_F(DocumentTest, FailedSaveOnExitIsReported)
{
    CXDOC doc;
    TMPFILES added;
    // The name has 20003 characters, more than the 16383 the registry allows for a value name, so
    // the save has to fail.
    doc.AddNames(NAMELIST({("C:\\" + std::string(20000, 'n')).c_str()}), added);
    MSGRECORDER boxes;
    EXPECT_FALSE(doc.SaveOnExit(nullptr, true));
    EXPECT_EQ(std::vector<std::string>{"Error occurred saving the file list in the registry.\n"
                                       "The list saved before is kept."},
              boxes.Boxes());
    // The changes are still unsaved after the failure, so the document must keep saying so.
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(DocumentTest, AddingKnownFilesLeavesModifiedAlone)
{
    LoadList({"C:\\a.pkg"});
    TMPFILES added;
    // The same path in other letter case is a known file: nothing is added, the result is false
    // and the document stays unmodified.
    EXPECT_FALSE(Doc().AddNames(NAMELIST({"c:\\A.PKG"}), added));
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(Doc().AddNames(NAMELIST({"C:\\a.pkg", "C:\\b.pkg"}), added));
    EXPECT_TRUE(Doc().IsModified());
    // Only the new file is reported, even though a.pkg was passed in the same call.
    EXPECT_EQ(std::vector<std::string>{"C:\\b.pkg"}, Marked(added));
    EXPECT_EQ((std::vector<std::string>{"C:\\a.pkg", "C:\\b.pkg"}), Marked(Doc().GetFilesToCheck()));
}

TEST_F(DocumentTest, RemovingFiles)
{
    LoadList({"C:\\a.pkg", "C:\\b.pkg", "C:\\c.pkg"});
    // A reference to the live list, so positions shift with each removal: c.pkg is at 2 here and
    // at 1 once a.pkg is gone.
    const CXFILES& all = Doc().GetAllFiles();
    all.GetAt(2)->SetState(CXFILE_CHECKING);
    TMPFILES chosen;
    chosen.Insert(all.GetAt(0));
    chosen.Insert(all.GetAt(2));
    // The flag belongs to the class and not to one list. Loading may have set it, so it is cleared
    // to show that the removal sets it.
    CXFILES::SetListChanged(false);

    Doc().RemoveFiles(chosen);
    EXPECT_EQ((std::vector<std::string>{"C:\\b.pkg", "C:\\c.pkg"}), Marked(Doc().GetFilesToCheck()))
        << "a file being checked stays";
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(CXFILES::ListChanged());

    // With its check finished the file may be removed, unlike in the first call.
    all.GetAt(1)->SetState(CXFILE_CHECKED);
    chosen.CopyFrom(all, nullptr);
    Doc().RemoveFiles(chosen);
    EXPECT_TRUE(all.empty());
    EXPECT_TRUE(Doc().GetFilesToCheck().empty());
    // When the last file goes, no file id may be left registered.
    EXPECT_EQ(0u, CXFIDS::Count());
}

TEST_F(DocumentTest, MovingUncheckedFilesAsksFirst)
{
    LoadList({"C:\\a.pkg", "C:\\b.pkg"});
    TMPFILES chosen;
    chosen.Insert(Doc().GetAllFiles().GetAt(0));
    {
        // The recorder answers No in place of the user. The braces end it before the second one,
        // which answers Yes, is made.
        MSGRECORDER boxes(IDNO);
        EXPECT_FALSE(Doc().MoveToPreviouslyChecked(nullptr, chosen));
        EXPECT_EQ(std::vector<std::string>{MOVE_QUESTION}, boxes.Boxes());
        EXPECT_TRUE(Doc().GetPreviouslyChecked().empty());
        // Answering No has to leave both the lists and the modified state untouched.
        EXPECT_FALSE(Doc().IsModified());
    }
    MSGRECORDER boxes(IDYES);
    CXFILES::SetListChanged(false);
    EXPECT_TRUE(Doc().MoveToPreviouslyChecked(nullptr, chosen));
    EXPECT_EQ(std::vector<std::string>{"C:\\a.pkg*"}, Marked(Doc().GetPreviouslyChecked()));
    // The file has changed lists and is not in both: a.pkg is gone from the files to check.
    EXPECT_EQ(std::vector<std::string>{"C:\\b.pkg"}, Marked(Doc().GetFilesToCheck()));
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(CXFILES::ListChanged());
}

TEST_F(DocumentTest, SavingTheConfiguration)
{
    TEMPFOLDER folder;
    const std::string path = folder.Path("list.cxc");
    LoadList({"C:\\a.pkg"});
    // A list from the command line has no configuration name yet, so Save without a path has to
    // refuse.
    EXPECT_TRUE(Doc().SaveNeedsName());
    EXPECT_FALSE(Doc().Save(nullptr));

    ASSERT_TRUE(Doc().SaveAs(nullptr, path.c_str()));
    EXPECT_STREQ(path.c_str(), Doc().GetConfigName());
    EXPECT_FALSE(Doc().IsModified());
    // A header of 128 bytes and one record of 512.
    EXPECT_EQ(128u + 512u, TEMPFOLDER::Read(path).size());

    // An unmodified list with a name writes nothing.
    DeleteFileA(path.c_str());
    EXPECT_TRUE(Doc().Save(nullptr));
    // The file was deleted just before, so a needless write would have made it again.
    EXPECT_EQ("<missing>", TEMPFOLDER::Read(path));

    TMPFILES added;
    // Adding a file sets the modified state, and so the next Save really writes: 128 + 2 * 512 =
    // 1152 bytes.
    Doc().AddNames(NAMELIST({"C:\\b.pkg"}), added);
    EXPECT_TRUE(Doc().Save(nullptr));
    EXPECT_EQ(128u + 2 * 512u, TEMPFOLDER::Read(path).size());

    // A name chosen for a failed write stays the document's name.
    const std::string bad = folder.Path("missing\\x.cxc");
    Doc().AddNames(NAMELIST({"C:\\c.pkg"}), added);
    MSGRECORDER boxes;
    // The folder "missing" does not exist, so the write fails after the name has been taken over.
    // The document also stays modified.
    EXPECT_FALSE(Doc().SaveAs(nullptr, bad.c_str()));
    EXPECT_STREQ(bad.c_str(), Doc().GetConfigName());
    EXPECT_TRUE(Doc().IsModified());
}

TEST_F(DocumentTest, OpeningAConfigurationFile)
{
    TEMPFOLDER folder;
    CXFILES files;
    files.AddPath("C:\\to check.pkg");
    files.AddPath("C:\\done.pkg")->SetPreviouslyChecked(true);
    const std::string path = folder.Path("open.cxc");
    ASSERT_TRUE(WriteConfigFile(nullptr, path.c_str(), files));

    ASSERT_TRUE(Doc().LoadFiles(nullptr, true, path.c_str()));
    EXPECT_STREQ(path.c_str(), Doc().GetConfigName());
    EXPECT_EQ(std::vector<std::string>{"C:\\done.pkg*"}, Marked(Doc().GetPreviouslyChecked()));

    // Five bytes are less than the 128 of a header, so reading must refuse the file.
    const std::string corrupt = folder.Write("bad.cxc", "short");
    MSGRECORDER boxes;
    EXPECT_FALSE(Doc().LoadFiles(nullptr, true, corrupt.c_str()));
    EXPECT_EQ(2u, Doc().GetAllFiles().size()) << "a refused file leaves the list as it was";
    // ReadConfigFile empties the list it is given when it refuses a file, yet the document must
    // still have both of its files, its flags and its name.
    EXPECT_EQ(std::vector<std::string>{"C:\\done.pkg*"}, Marked(Doc().GetPreviouslyChecked()));
    EXPECT_STREQ(path.c_str(), Doc().GetConfigName());
    EXPECT_EQ(1u, boxes.Boxes().size());
}

TEST_F(DocumentTest, LoadingFromTheCommandLineForgetsTheConfigurationAndTheChanges)
{
    TEMPFOLDER folder;
    CXFILES files;
    files.AddPath("C:\\configured.pkg");
    const std::string path = folder.Path("open.cxc");
    ASSERT_TRUE(WriteConfigFile(nullptr, path.c_str(), files));
    ASSERT_TRUE(Doc().LoadFiles(nullptr, true, path.c_str()));
    // With a name and a change in place first, the checks below show that loading from the command
    // line resets both.
    Doc().SetModified(true);

    LoadList({"C:\\named.pkg"});
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_TRUE(Doc().SaveNeedsName());
    EXPECT_STREQ("Untitled", Doc().GetConfigName());
    // The configured file has been replaced, not joined, by the named one.
    EXPECT_EQ(1u, Doc().GetAllFiles().size());
}

// The document holds a checked program file of one name from each listed
// package: the same folder, a different size for each package.
class DocumentEntriesTest : public DocumentTest {
protected:
    void SetUp() override
    {
        DocumentTest::SetUp();
        LoadList({"C:\\a.pkg", "C:\\b.pkg", "C:\\c.pkg"});
        const CXOPTIONS options;
        const FILETIME time = {1, 0x01D00000};
        // The sizes are 100, 101 and 102 with the same name, folder and time, so the size is the
        // only difference that can cause the conflict.
        for (unsigned i = 0; i < Doc().GetAllFiles().size(); ++i) {
            CXFILE& package = *Doc().GetAllFiles().GetAt(i);
            package.SetState(CXFILE_CHECKED);
            m_trees.emplace_back(CMPREC::MakeTopContainer());
            CMPREC* record = new CMPREC("shared.exe", nullptr, -1, 100 + i, CMPREC_FILE, 0, &time);
            // From here on the record AddChild returns is used, not the pointer passed in.
            record = m_trees.back()->EnsureFolderPath("Windows\\System", false)->AddChild(record, false);
            ASSERT_TRUE(AddFileRecord(*record, package, options, Doc().GetSystemEntries(),
                                      Doc().GetProgramEntries()));
        }
        // The rules run once, after all three packages have their records, since a conflict
        // depends on the records being seen together.
        Doc().RerunRules();
    }

    // Looked up anew on each call, because a removal can take the entry away; the result is null
    // when it is gone.
    static const CXENTRY* Shared() { return Doc().GetProgramEntries().Find("shared.exe"); }

    // Owns the record trees. Members are destroyed after TearDown has cleared the document, so the
    // records outlive the entries made from them.
    std::vector<std::unique_ptr<CMPREC>> m_trees;
};

TEST_F(DocumentEntriesTest, RemovingFilesTakesTheirRecordsOut)
{
    // Confirms the conflict exists to begin with; otherwise its absence after the removal would
    // prove nothing.
    ASSERT_TRUE(Shared()->versionConflict);
    TMPFILES chosen;
    chosen.Insert(Doc().GetAllFiles().GetAt(1));
    // With the second and third package removed, only the record of size 100 is left, and one
    // record cannot conflict with itself.
    chosen.Insert(Doc().GetAllFiles().GetAt(2));

    Doc().RemoveFiles(chosen);
    ASSERT_NE(nullptr, Shared());
    EXPECT_FALSE(Shared()->versionConflict) << "one record is left";

    chosen.CopyFrom(Doc().GetAllFiles(), nullptr);
    Doc().RemoveFiles(chosen);
    // Removing the last package takes its last record, and then the entry itself has to go.
    EXPECT_EQ(0u, Doc().GetProgramEntries().GetCount());
}

TEST_F(DocumentEntriesTest, MovingRunsTheRulesAgain)
{
    ASSERT_TRUE(Shared()->versionConflict);
    // Answers Yes if the move asks its question, so the test does not wait for a user.
    MSGRECORDER boxes(IDYES);
    TMPFILES chosen;
    chosen.CopyFrom(Doc().GetFilesToCheck(), nullptr);

    ASSERT_TRUE(Doc().MoveToPreviouslyChecked(nullptr, chosen));
    // The three different sizes are still there. Only the files' list has changed, so the flag can
    // go only if the move runs the rules again.
    EXPECT_FALSE(Shared()->versionConflict) << "previously checked files do not conflict with each other";
}

TEST_F(DocumentEntriesTest, ClearAllEmptiesTheEntries)
{
    Doc().ClearAll();
    // Clearing must reach everything derived from the files too: both sets of entries, the
    // registry conflicts and the file ids.
    EXPECT_EQ(0u, Doc().GetProgramEntries().GetCount());
    EXPECT_EQ(0u, Doc().GetSystemEntries().GetCount());
    EXPECT_EQ(0u, Doc().GetRegistryState().GetConflicts().Count());
    EXPECT_EQ(0u, CXFIDS::Count());
}

}  // namespace
