#include "../foundation/diskfixture.h"
#include "foundation/ftime.h"
#include "foundation/iwsfile.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/dllmarker.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/filedatasrc.h"
#include "packagefiles/newiwfile.h"
#include "packagefiles/reghierkey.h"
#include "packagefiles/regval.h"
#include "packagefiles/rollbackrecs.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

FILETIME Time(WORD year, WORD month, WORD day)
{
    SYSTEMTIME st = {year, month, 0, day, 12, 0, 0, 0};
    return FTIME(st).Get();
}

FILETIME DiskTime(const std::string& path)
{
    WIN32_FIND_DATAA entry;
    FindClose(FindFirstFileA(path.c_str(), &entry));
    FILETIME local;
    FileTimeToLocalFileTime(&entry.ftLastWriteTime, &local);
    return local;
}

} // namespace

// ---- File data sources --------------------------------------------------

TEST(FileDataSrc, WithoutRecordDescribesTheDiskEntryAndOpensIt)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("data.bin", "hello");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_HIDDEN);
    IWSFILEDATASRC source(path.c_str(), nullptr, REPORT_SILENT);
    ASSERT_TRUE(source.IsValid());
    EXPECT_FALSE(source.IsFolder());
    EXPECT_EQ(source.GetSize(), 5u);
    EXPECT_EQ(source.GetAttributes() & ~FILE_ATTRIBUTE_ARCHIVE, DWORD(FILE_ATTRIBUTE_HIDDEN));
    const FILETIME time = source.GetTime();
    const FILETIME disk = DiskTime(path);
    EXPECT_EQ(CompareFileTime(&time, &disk), 0);
    EXPECT_STREQ(source.GetNamePart(), "data.bin");
    STR text;
    source.GetPathText(text);
    EXPECT_STREQ(text, path.c_str());
    EXPECT_FALSE(source.GetVersion().IsSet());

    DATASOURCE* stream = source.OpenFile();
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(source.OpenFile(), stream);
    char bytes[5] = {};
    ASSERT_TRUE(stream->Read(nullptr, bytes, 5, REPORT_SILENT));
    EXPECT_EQ(std::string(bytes, 5), "hello");
    source.CloseFile();
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(FileDataSrc, RecordDescribesUntilTheStreamIsOpen)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("data.bin", "hello");
    const FILETIME time = Time(2001, 2, 3);
    CMPREC record("data.bin", "DATA~1.BIN", -1, 99, CMPREC_FILE, FILE_ATTRIBUTE_READONLY, &time);
    IWSFILEDATASRC source(path.c_str(), &record, REPORT_SILENT);
    EXPECT_TRUE(source.IsValid());
    EXPECT_EQ(source.GetSize(), 99u);
    EXPECT_EQ(source.GetAttributes(), DWORD(FILE_ATTRIBUTE_READONLY));
    const FILETIME got = source.GetTime();
    EXPECT_EQ(CompareFileTime(&got, &time), 0);
    EXPECT_STREQ(source.GetSecondName(), "DATA~1.BIN");
    ASSERT_NE(source.OpenFile(), nullptr);
    EXPECT_EQ(source.GetSize(), 5u);
    source.CloseFile();
    EXPECT_EQ(source.GetSize(), 99u);
}

TEST(FileDataSrc, MissingPathIsNotValidAndDoesNotOpen)
{
    TEMPFOLDER folder;
    IWSFILEDATASRC source(folder.Path("none.txt").c_str(), nullptr, REPORT_SILENT);
    EXPECT_FALSE(source.IsValid());
    EXPECT_EQ(source.GetSize(), 0u);
    EXPECT_EQ(source.GetAttributes(), 0u);
    EXPECT_EQ(source.OpenFile(), nullptr);
    source.SetPath(folder.Path("other.txt").c_str());
    EXPECT_STREQ(source.GetNamePart(), "other.txt");
}

TEST(FileDataSrc, FolderEntryIsAdmitted)
{
    TEMPFOLDER folder;
    const std::string sub = folder.Path("sub");
    CreateDirectoryA(sub.c_str(), nullptr);
    IWSFILEDATASRC source(sub.c_str(), nullptr, REPORT_SILENT);
    EXPECT_TRUE(source.IsValid());
    EXPECT_TRUE(source.IsFolder());
    RemoveDirectoryA(sub.c_str());
}

// ---- DLL markers ---------------------------------------------------------

TEST(DllMarker, PathsAreExpandedAndKeptOncePerPath)
{
    char windows[MAX_PATH];
    GetWindowsDirectoryA(windows, MAX_PATH);
    DLLMRKARRAY markers;
    EXPECT_TRUE(markers.Add("%WINDIR%\\b.dll", 1));
    EXPECT_TRUE(markers.Add("C:\\z.dll", 2));
    EXPECT_TRUE(markers.Add("C:\\a.dll", 3));
    EXPECT_FALSE(markers.Add("c:\\A.DLL", 4));
    ASSERT_EQ(markers.size(), 3u);
    EXPECT_STREQ(*markers.GetAt(0), "C:\\a.dll");
    EXPECT_EQ(markers.GetAt(0)->flag, 3);
    EXPECT_EQ(STR(*markers.GetAt(1)).CompareNoCase((std::string(windows) + "\\b.dll").c_str()), 0);
    EXPECT_EQ(markers.GetAt(1)->flag, 1);
    EXPECT_STREQ(*markers.GetAt(2), "C:\\z.dll");
}

// ---- Rollback records ----------------------------------------------------

namespace {

// An unapply family file in a folder of its own that counts the disk
// records it stores and extracts, and can be told to fail them.
class TESTROLLBACKFILE : public NEWIWFILE {
public:
    TESTROLLBACKFILE()
        : NEWIWFILE(nullptr, Unique().c_str(), IWMODE_CREATE, REPORT_SILENT, nullptr, true, IWKIND_PACKAGE),
          top(GetRecordTree()),
          table(*GetBlockList())
    {
    }

    // The registry picture of HKEY_LOCAL_MACHINE, made on first use.
    REGHIERKEY& Machine() { return *GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, true); }

    bool AddDiskRecord(HWND owner, CMPREC& record, LPCSTR path, bool storeData, BASEYIELDER* yielder) override
    {
        ++stores;
        return storeSucceeds && NEWIWFILE::AddDiskRecord(owner, record, path, storeData, yielder);
    }
    bool ExtractRecord(HWND owner, const CMPREC& record, LPCSTR path, BASEYIELDER* yielder, int& code) override
    {
        ++extracts;
        code = 3;
        return extractSucceeds && NEWIWFILE::ExtractRecord(owner, record, path, yielder, code);
    }

    CMPREC* top;
    FBLOCKS& table;
    int stores = 0;
    int extracts = 0;
    bool storeSucceeds = true;
    bool extractSucceeds = true;

private:
    static std::string Unique()
    {
        static TEMPFOLDER folder;
        static int made = 0;
        return folder.Path("unapply" + std::to_string(++made) + ".qzr");
    }
};

} // namespace

TEST(RollbackRecords, NullUnapplyFileDoesNothingAndSucceeds)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("a.txt", "abc");
    CMPREC record("a.txt", nullptr, -1, 3, CMPREC_FILE, 0);
    CMPREC* out = &record;
    EXPECT_TRUE(RecordRollbackFile(nullptr, nullptr, path.c_str(), false, out, nullptr));
    EXPECT_EQ(out, nullptr);
    out = &record;
    EXPECT_TRUE(RecordRollbackNewFile(nullptr, nullptr, path.c_str(), false, out, nullptr));
    EXPECT_EQ(out, nullptr);
    EXPECT_TRUE(RefreshRollbackRecord(nullptr, record, "C:\\missing\\x"));
    EXPECT_TRUE(RecordRollbackEntry(nullptr, nullptr, &record, path.c_str(), false, nullptr));
    EXPECT_TRUE(RestoreRollbackFile(nullptr, nullptr, record, nullptr, path.c_str()));
    EXPECT_TRUE(UpdateRollbackRecord(nullptr, &record, path.c_str(), true));
    EXPECT_EQ(TEMPFOLDER::Read(path), "abc");
}

TEST(RollbackRecords, RecordRollbackFileKeepsTheDataInTheDeletionSetOnce)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("a.txt", "abc");
    TESTROLLBACKFILE file;
    CMPREC* record = nullptr;
    ASSERT_TRUE(RecordRollbackFile(nullptr, &file, path.c_str(), false, record, nullptr));
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->IsDeleted());
    EXPECT_TRUE(record->GetParent()->IsDeleted());
    EXPECT_NE(record->flags & CMPREC_STORED, 0);
    EXPECT_EQ(record->size, 3u);
    ASSERT_NE(record->GetRbInfo(), nullptr);
    EXPECT_EQ(record->GetRbInfo()->mode, DWORD(RBMODE_KEEP_DATA));
    EXPECT_STREQ(record->GetRbInfo()->path, path.c_str());
    EXPECT_EQ(file.top->FindByPath(path.c_str(), false, true), record);

    CMPREC* again = nullptr;
    ASSERT_TRUE(RecordRollbackFile(nullptr, &file, path.c_str(), false, again, nullptr));
    EXPECT_EQ(again, record);
    EXPECT_EQ(file.stores, 1);
}

TEST(RollbackRecords, RecordOutsideTheDeletionSetMovesIntoIt)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("a.txt", "abc");
    TESTROLLBACKFILE file;
    ASSERT_TRUE(RecordRollbackEntry(nullptr, &file, nullptr, path.c_str(), false, nullptr));
    CMPREC* outside = file.top->FindByPath(path.c_str(), true, false);
    ASSERT_NE(outside, nullptr);
    EXPECT_EQ(GetRollbackMode(outside->GetRbInfo()), DWORD(RBMODE_NOTHING_KEPT));
    EXPECT_EQ(outside->flags & CMPREC_STORED, 0);

    CMPREC* record = nullptr;
    ASSERT_TRUE(RecordRollbackFile(nullptr, &file, path.c_str(), false, record, nullptr));
    EXPECT_TRUE(record->IsDeleted());
    EXPECT_EQ(file.top->FindByPath(path.c_str(), true, false), nullptr);
    EXPECT_EQ(file.stores, 1);
}

TEST(RollbackRecords, CommonStepFailsCleanly)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("a.txt", "abc");
    TESTROLLBACKFILE file;
    CMPREC* record = file.top;
    EXPECT_FALSE(RecordRollbackFile(nullptr, &file, folder.Path("missing.txt").c_str(), false, record, nullptr));
    EXPECT_EQ(record, nullptr);

    file.storeSucceeds = false;
    EXPECT_FALSE(RecordRollbackFile(nullptr, &file, path.c_str(), false, record, nullptr));
    EXPECT_EQ(record, nullptr);
    EXPECT_EQ(file.top->FindByPath(path.c_str(), true, true), nullptr);
}

TEST(RollbackRecords, NewFileWithKindFlagBecomesAShortcutWithoutData)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("tool.lnk", "link");
    TESTROLLBACKFILE file;
    CMPREC* record = nullptr;
    ASSERT_TRUE(RecordRollbackNewFile(nullptr, &file, path.c_str(), true, record, nullptr));
    EXPECT_FALSE(record->IsDeleted());
    EXPECT_EQ(record->flags & (CMPREC_KINDS | CMPREC_STORED), CMPREC_SHORTCUT);
    EXPECT_EQ(GetRollbackMode(record->GetRbInfo()), DWORD(RBMODE_CREATED));
}

TEST(RollbackRecords, EntryOfARecordIsACopyWithoutData)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("a.txt", "abc");
    TESTROLLBACKFILE file;
    std::unique_ptr<CMPREC> other(CMPREC::MakeTopContainer());
    CMPREC* original = other->EnsureFolderPath("Windows\\Fonts", false)->AddChild(
        new CMPREC("f.ttf", nullptr, 7, 10, CMPREC_FILE | CMPREC_STORED, 0), false);
    ASSERT_TRUE(RecordRollbackEntry(nullptr, &file, original, path.c_str(), false, nullptr));
    ASSERT_TRUE(RecordRollbackEntry(nullptr, &file, original, path.c_str(), false, nullptr));
    CMPREC* copy = file.top->FindByPath("Windows\\Fonts\\f.ttf", true, false);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->block, -1);
    EXPECT_EQ(copy->flags & CMPREC_STORED, 0);
    EXPECT_EQ(copy->size, 10u);
    ASSERT_NE(copy->GetRbInfo(), nullptr);
    EXPECT_EQ(copy->GetRbInfo()->mode, DWORD(RBMODE_NOTHING_KEPT));
    EXPECT_STREQ(copy->GetRbInfo()->path, path.c_str());
    EXPECT_EQ(file.top->CountRecords(), 3);
}

TEST(RollbackRecords, RestoreWritesOnlyAMissingFileThenRemovesTheRecord)
{
    const struct {
        const char* what;
        bool onDisk;
        bool extractSucceeds;
        bool ok;
        int extracts;
        const char* content;
    } cases[] = {
        {"missing file is written", false, true, true, 1, "abc"},
        {"existing file is left", true, true, true, 0, "abc"},
        {"failed write keeps the record", false, false, false, 1, "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TEMPFOLDER folder;
        const std::string path = folder.Write("a.txt", "abc");
        TESTROLLBACKFILE file;
        CMPREC* record = nullptr;
        ASSERT_TRUE(RecordRollbackFile(nullptr, &file, path.c_str(), false, record, nullptr));
        const LONG block = record->block;
        if (!c.onDisk)
            DeleteFileA(path.c_str());
        file.extractSucceeds = c.extractSucceeds;
        EXPECT_EQ(RestoreRollbackFile(nullptr, &file, *record, nullptr, path.c_str()), c.ok);
        EXPECT_EQ(file.extracts, c.extracts);
        EXPECT_EQ(TEMPFOLDER::Read(path), c.content);
        EXPECT_EQ(file.top->FindByPath(path.c_str(), false, true) != nullptr, !c.ok);
        EXPECT_EQ(file.table.GetAt(unsigned(block)).used != 0, !c.ok);
    }
}

TEST(RollbackRecords, UpdateRefreshesCreatedRecordsAndDropsTheDataOfOthers)
{
    TEMPFOLDER folder;
    const std::string created = folder.Write("new.txt", "12345");
    const std::string kept = folder.Write("old.txt", "abc");
    TESTROLLBACKFILE file;
    CMPREC* newRecord = nullptr;
    ASSERT_TRUE(RecordRollbackNewFile(nullptr, &file, created.c_str(), false, newRecord, nullptr));
    CMPREC* oldRecord = nullptr;
    ASSERT_TRUE(RecordRollbackFile(nullptr, &file, kept.c_str(), false, oldRecord, nullptr));
    const LONG block = oldRecord->block;

    folder.Write("new.txt", "1234567");
    ASSERT_TRUE(UpdateRollbackRecord(&file, newRecord, created.c_str(), false));
    EXPECT_EQ(newRecord->GetRbInfo()->size, 7u);
    EXPECT_EQ(newRecord->GetRbInfo()->mode, DWORD(RBMODE_CREATED));
    EXPECT_EQ(newRecord->size, 5u);

    ASSERT_TRUE(UpdateRollbackRecord(&file, oldRecord, kept.c_str(), false));
    EXPECT_EQ(file.top->FindByPath(kept.c_str(), false, true), nullptr);
    CMPREC* replaced = file.top->FindByPath(kept.c_str(), true, false);
    ASSERT_NE(replaced, nullptr);
    EXPECT_EQ(replaced->flags & CMPREC_STORED, 0);
    EXPECT_EQ(replaced->block, -1);
    EXPECT_EQ(replaced->GetRbInfo()->mode, DWORD(RBMODE_NOTHING_KEPT));
    EXPECT_EQ(file.table.GetAt(unsigned(block)).used, 0u);
}

TEST(RollbackRecords, UpdateWithoutRecordAddsOnlyWhenAsked)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("a.txt", "abc");
    TESTROLLBACKFILE file;
    ASSERT_TRUE(UpdateRollbackRecord(&file, nullptr, path.c_str(), false));
    EXPECT_EQ(file.top->FindByPath(path.c_str(), true, true), nullptr);
    ASSERT_TRUE(UpdateRollbackRecord(&file, nullptr, path.c_str(), true));
    EXPECT_NE(file.top->FindByPath(path.c_str(), true, false), nullptr);
}

TEST(RollbackRecords, FileMatchesRecord)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("a.txt", "abc");
    const FILETIME disk = DiskTime(path);
    const FILETIME other = Time(1999, 1, 1);
    CMPREC same("a.txt", nullptr, -1, 3, CMPREC_FILE, 0, &disk);
    CMPREC larger("a.txt", nullptr, -1, 4, CMPREC_FILE, 0, &disk);
    CMPREC older("a.txt", nullptr, -1, 3, CMPREC_FILE, 0, &other);
    CMPREC shortcut("a.txt", nullptr, -1, 9, CMPREC_SHORTCUT, 0, &other);
    CMPREC created("a.txt", nullptr, -1, 9, CMPREC_FILE, 0, &other);
    std::unique_ptr<RBINFO> info(new RBINFO);
    info->mode = RBMODE_CREATED;
    info->time = disk;
    info->size = 3;
    created.SetRbInfo(std::move(info));
    const std::string missing = folder.Path("missing.txt");
    const struct {
        const char* what;
        const std::string& path;
        const CMPREC* record;
        DWORD mode;
        bool matches;
    } cases[] = {
        {"existing file, no record", path, nullptr, 0, false},
        {"missing file, no record", missing, nullptr, 0, true},
        {"missing file, a record", missing, &same, 0, false},
        {"same time and size", path, &same, 0, true},
        {"other size", path, &larger, 0, false},
        {"other time", path, &older, 1, false},
        {"shortcut", path, &shortcut, 0, true},
        {"mode 2 compares the rollback information", path, &created, 2, true},
        {"other modes compare the record", path, &created, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FileMatchesRecord(c.path.c_str(), c.record, c.mode), c.matches);
    }
}

TEST(RollbackRecords, RefreshCopiesTheDiskDescription)
{
    TEMPFOLDER folder;
    const std::string path = folder.Write("a.txt", "abcd");
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    TESTROLLBACKFILE file;
    CMPREC record("a.txt", nullptr, -1, 1, CMPREC_FILE, 0);
    record.SetRollbackMode(RBMODE_CREATED);
    ASSERT_TRUE(RefreshRollbackRecord(&file, record, path.c_str()));
    const FILETIME disk = DiskTime(path);
    EXPECT_EQ(CompareFileTime(&record.GetRbInfo()->time, &disk), 0);
    EXPECT_EQ(record.GetRbInfo()->size, 4u);
    EXPECT_EQ(record.GetRbInfo()->attributes & ~FILE_ATTRIBUTE_ARCHIVE, DWORD(FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(record.GetRbInfo()->mode, DWORD(RBMODE_CREATED));
    EXPECT_FALSE(RefreshRollbackRecord(&file, record, folder.Path("missing.txt").c_str()));
    SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(RollbackRecords, SetRegistryValueDataNeedsRootKeyAndValue)
{
    TESTROLLBACKFILE file;
    REGHIERKEY* key = file.Machine().FindKeyByPath("Software\\Tool", true);
    ASSERT_NE(key->AddValueData("Path", REG_SZ, 2, reinterpret_cast<const BYTE*>("a")), nullptr);
    const DWORD number = 7;
    const REGVAL value("ignored", REG_DWORD, &number, 4);
    const struct {
        const char* path;
        const char* name;
        bool ok;
    } cases[] = {
        {"HKEY_CURRENT_USER\\Software\\Tool", "Path", false},
        {"HKEY_LOCAL_MACHINE\\Software\\Missing", "Path", false},
        {"HKEY_LOCAL_MACHINE\\Software\\Tool", "Other", false},
        {"hkey_local_machine\\software\\tool", "path", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IWFILE::SetRegistryValueData(file, c.path, c.name, value), c.ok);
    }
    const REGHIERVAL* set = key->FindValueByName("Path", nullptr);
    EXPECT_EQ(set->GetDataType(), DWORD(REG_DWORD));
    EXPECT_EQ(*reinterpret_cast<const DWORD*>(set->GetData()), 7u);
}

// The data that rollback records keep are ordinary record data of the
// unapply file: dropping one frees its block in "Block_List", and the saved
// file reopens with its sections, records, data and registry picture whole.
TEST(RollbackRecords, DroppedDataLeaveASavedFileThatReopensWhole)
{
    TEMPFOLDER folder;
    const std::string dropped = folder.Write("dropped.txt", std::string(3000, 'd'));
    const std::string kept = folder.Write("kept.txt", "kept content");
    const std::string unapply = folder.Path("unapply.qzr");
    LONG droppedBlock = -1;
    {
        int result = -1;
        std::unique_ptr<IWFILE> file(OpenIWFile(nullptr, unapply.c_str(), IWMODE_CREATE, REPORT_SILENT, result,
                                                nullptr, true, IWKIND_PACKAGE));
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
        CMPREC* droppedRecord = nullptr;
        CMPREC* keptRecord = nullptr;
        ASSERT_TRUE(RecordRollbackFile(nullptr, file.get(), dropped.c_str(), false, droppedRecord, nullptr));
        ASSERT_TRUE(RecordRollbackFile(nullptr, file.get(), kept.c_str(), false, keptRecord, nullptr));
        REGHIERKEY* machine = file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, true);
        ASSERT_NE(nullptr, machine->FindKeyByPath("Software\\Tool", true)->AddValueData(
                               "Path", REG_SZ, 2, reinterpret_cast<const BYTE*>("a")));
        ASSERT_TRUE(file->Save(nullptr, IWSAVE_PLAIN, nullptr));
        droppedBlock = droppedRecord->block;
        ASSERT_TRUE(UpdateRollbackRecord(file.get(), droppedRecord, dropped.c_str(), false));
        ASSERT_TRUE(file->Save(nullptr, IWSAVE_PLAIN, nullptr));
    }
    int result = -1;
    std::unique_ptr<IWFILE> file(OpenIWFile(nullptr, unapply.c_str(), IWMODE_READ, REPORT_SILENT, result, nullptr,
                                            true, IWKIND_PACKAGE));
    ASSERT_TRUE(file);
    auto& family = static_cast<NEWIWFILE&>(*file);
    for (LPCSTR section : {SECTION_BLOCK_LIST, SECTION_CMP_RECS}) {
        GMEM stream;
        EXPECT_TRUE(family.ReadSection(nullptr, section, stream, nullptr)) << section;
    }
    const CMPREC* keptRecord = file->GetRecordTree()->FindByPath(kept.c_str(), true, true);
    ASSERT_TRUE(keptRecord);
    EXPECT_TRUE(keptRecord->IsDeleted());
    GMEM data;
    ASSERT_TRUE(file->ReadRecordData(nullptr, *keptRecord, data, nullptr));
    EXPECT_EQ("kept content", std::string(reinterpret_cast<const char*>(data.DataAt(0)), data.GetSize()));
    const CMPREC* droppedRecord = file->GetRecordTree()->FindByPath(dropped.c_str(), true, true);
    ASSERT_TRUE(droppedRecord);
    EXPECT_FALSE(droppedRecord->IsDeleted());
    EXPECT_EQ(0, droppedRecord->flags & CMPREC_STORED);
    EXPECT_EQ(-1, droppedRecord->block);
    EXPECT_EQ(0u, (*file->GetBlockList())[droppedBlock].used);
    REGHIERKEY* machine = file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, false);
    ASSERT_TRUE(machine);
    REGHIERKEY* tool = machine->FindKeyByPath("Software\\Tool", false);
    ASSERT_TRUE(tool);
    EXPECT_NE(nullptr, tool->FindValueByName("Path", nullptr));
}
