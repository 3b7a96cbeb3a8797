/*
 * Tests package files from creation through saving, reopening, copying and extracting, and the
 * status and messages given when one cannot be opened or written. Most tests create a file in a
 * temporary folder, store data through a record or registry tree, save, close and open it again,
 * so that the checks see the disk and not memory. Some read or alter the raw bytes at known
 * offsets to pin down the layout or to damage it. Others swap the file provider to make opening or
 * writing fail at a chosen point.
 */
#include "foundation/gmem.h"
#include "foundation/yielder.h"
#include "packagefiles/blockchain.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/newiwfile.h"
#include "packagefiles/reghierkey.h"
#include "tests/foundation/diskfixture.h"
#include "tests/support/msgrecorder.h"
#include "tests/support/seamswap.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Reads four bytes with the lowest first, whatever the byte order of the machine: 22 01 00 00
// gives 0x122, or 290. The access through at() throws when the offset lies outside the file, so a
// short file fails the test instead of yielding stray values.
DWORD DwordAt(const std::string& bytes, size_t offset)
{
    DWORD value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | BYTE(bytes.at(offset + i));
    return value;
}

// The inverse of DwordAt. It overwrites four existing bytes and never lengthens the string, so the
// other offsets in a damaged file stay as they were.
void PutDword(std::string& bytes, size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = char(value >> (8 * i));
}

// Bytes no compressor can shrink.
std::string Noise(size_t n)
{
    std::string bytes(n, '\0');
    // The fixed seed makes the bytes the same on each run, so sizes and block counts that depend
    // on them can be repeated.
    DWORD seed = 12345;
    for (char& b : bytes) {
        seed = seed * 1103515245 + 12345;
        // Takes bits 16 to 23 of the state, because the low bits of such a generator repeat after
        // a short period and a compressor could use that.
        b = char(seed >> 16);
    }
    return bytes;
}

// Turns a section into its byte form, so that two object trees can be compared as strings without
// walking them. A failed write is reported, but the function still returns what the stream holds.
std::string Serialised(const std::function<bool(GMEM&)>& write)
{
    GMEM stream;
    EXPECT_TRUE(write(stream));
    return std::string(reinterpret_cast<const char*>(stream.DataAt(0)), stream.GetSize());
}

// Holds one package path per test, the result code of the last open and a recorder of message
// boxes. The tests open and close the file through unique_ptr, and its scope decides when the file
// is released for the next open or for a look at the bytes.
class FamilyFileTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_path = m_folder.Path("family.exe");
    }

    std::unique_ptr<IWFILE> Open(int mode, WORD kind = IWKIND_PACKAGE)
    {
        // Reset before each call, so that a code left by an earlier open cannot pass for the
        // result of this one.
        m_result = -1;
        return std::unique_ptr<IWFILE>(
            OpenIWFile(nullptr, m_path.c_str(), mode, REPORT_SHOW, m_result, nullptr, false, kind));
    }

    // Returns the saved file still open, ready for more changes. Tests that only need it on disk
    // call reset() on the result. The expectation does not stop the test, so the pointer can be
    // null after a failure.
    std::unique_ptr<IWFILE> CreateSaved(WORD kind = IWKIND_PACKAGE)
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE, kind);
        EXPECT_TRUE(file && file->WriteFile(nullptr, nullptr));
        return file;
    }

    // A file record under "Windows" whose block holds data.
    static CMPREC* StoreFileRecord(IWFILE& file, LPCSTR name, const std::string& data)
    {
        CMPREC* folder = file.GetRecordTree()->EnsureFolderPath("Windows", false);
        // The tree takes the new record and the tests never delete it. Block -1 means that it has
        // no data yet; StoreRecordData below fills in the block, the size and the stored flag.
        CMPREC* record = folder->AddChild(new CMPREC(name, nullptr, -1, 0, CMPREC_FILE, 0), false);
        GMEM stream;
        EXPECT_TRUE(stream.Write(data.data(), DWORD(data.size())));
        EXPECT_TRUE(file.StoreRecordData(nullptr, *record, CMPREC_FILE, stream, nullptr));
        return record;
    }

    // Gives a marker text when the record is missing or its data cannot be read, so a comparison
    // fails with a readable message instead of going through a null pointer.
    static std::string RecordData(IWFILE& file, LPCSTR path)
    {
        const CMPREC* record = file.GetRecordTree()->FindByPath(path, true, false);
        GMEM data;
        if (!record || !file.ReadRecordData(nullptr, *record, data, nullptr))
            return "<unreadable>";
        return std::string(reinterpret_cast<const char*>(data.DataAt(0)), data.GetSize());
    }

    std::string Bytes() const { return TEMPFOLDER::Read(m_path); }

    TEMPFOLDER m_folder;
    std::string m_path;
    int m_result = -1;

    // Tests that expect success check that this is empty at their end; tests of failures check the
    // count and text of the boxes.
    MSGRECORDER m_boxes;
};

TEST_F(FamilyFileTest, NewFileLayout)
{
    std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE);
    ASSERT_TRUE(file);
    EXPECT_EQ(0, m_result);
    auto& family = static_cast<NEWIWFILE&>(*file);
    const DWORD base = family.GetDataBase();
    EXPECT_EQ(0u, base % 4096);
    ASSERT_TRUE(file->Close(nullptr, REPORT_SHOW));
    std::string bytes = Bytes();
    // The new file ends with its 301-byte header: 7 bytes of tag, 4 of length, 2 for an empty
    // counted field, 32 of fixed fields and 256 zero bytes. Nothing is written yet for the info
    // region, although P2 already points 65536 bytes further.
    ASSERT_EQ(base + 301, bytes.size());
    EXPECT_EQ("MZ", bytes.substr(0, 2));
    EXPECT_EQ("TOLVANE", bytes.substr(base, 7));
    // The length counts what follows the length field itself: 301 - 7 - 4 = 290.
    EXPECT_EQ(290u, DwordAt(bytes, base + 7));
    // The two bytes are the count of the counted field. Their OR is zero only if both are, and
    // then the later fields start at once, with P1 at 17 and P2 at 25.
    EXPECT_EQ(0, bytes[base + 11] | bytes[base + 12]);
    EXPECT_EQ(base + 301, DwordAt(bytes, base + 17));
    EXPECT_EQ(base + 301 + 65536, DwordAt(bytes, base + 25));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file->GetFileId().Get()), 16), bytes.substr(base + 29, 16));
    EXPECT_EQ(std::string(256, '\0'), bytes.substr(base + 45, 256));

    // Opens the same object again instead of a new one. The first save then writes the info region
    // at P2, which the creation only reserved a place for.
    ASSERT_TRUE(file->Open(nullptr, true, REPORT_SHOW));
    ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    file.reset();
    bytes = Bytes();
    const DWORD p2 = base + 301 + 65536;
    // Stops the test here if the file is too short, because the reads of the directory header
    // below would throw.
    ASSERT_GT(bytes.size(), p2 + 16);
    // The directory header points into the info region right after it.
    const DWORD blocksAt = DwordAt(bytes, p2), blocksLength = DwordAt(bytes, p2 + 4);
    const DWORD recsAt = DwordAt(bytes, p2 + 8), recsLength = DwordAt(bytes, p2 + 12);
    EXPECT_GE(blocksAt, p2 + 16);
    EXPECT_GE(recsAt, p2 + 16);
    EXPECT_LE(blocksAt + blocksLength, bytes.size());
    EXPECT_LE(recsAt + recsLength, bytes.size());
    // "IW_Info" is the directory's first entry and its block comes first.
    EXPECT_EQ(4990u, DwordAt(bytes, p2 + 16) & 0xFFFF);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(FamilyFileTest, EverySectionReadsBackAsSaved)
{
    std::string records, descs, versions, bitmap = "bitmap bytes";
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE, IWKIND_SELF_INSTALLING);
        ASSERT_TRUE(file);
        file->GetDefaults() = IWDEFAULTS{7, true, 3, 4};
        StoreFileRecord(*file, "setup.ini", "[Setup]\r\nName=Sample\r\n");
        REGHIERKEY* tree = file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, true);
        ASSERT_TRUE(tree);
        REGHIERKEY* key = tree->FindKeyByPath("Software\\Sample", true);
        ASSERT_TRUE(key);
        const DWORD value = 42;
        key->AddValueData("Answer", REG_DWORD, sizeof value, reinterpret_cast<const BYTE*>(&value));
        // These sections differ in how they are reached: descriptions and versions through lists
        // that the file owns, the defaults through a reference, the add/remove entry and attached
        // blocks through setters. A setter left out of the save would show up only after the
        // reopening below.
        file->GetCmpDescs()->Add(new CMPDESC("Windows", "Fonts", true, false, 0x300005F, false, true));
        VERINFOWRITER writer;
        writer.texts[0] = "Collidex";
        writer.programVersion = MakeProgramVersion(4, 2);
        ASSERT_TRUE(file->GetVerInfos()->AddCurrent(writer));
        ADDREMOVE addRemove;
        addRemove.STR::operator=("Sample Application");
        addRemove.flag = 1;
        file->SetAddRemove(&addRemove);
        GMEM* block = new GMEM;
        // The bitmap follows a small prefix: a DWORD with the count 2, the two bytes "ab" and a
        // zero word, 4 + 2 + 2 = 8 bytes. After loading, the position of the block stands behind
        // the prefix, and the comparison below starts from there.
        block->WriteDword(2);
        block->Write("ab", 2);
        block->WriteWord(0);
        block->Write(bitmap.data(), DWORD(bitmap.size()));
        file->SetAttachedBlock(block, 2);
        file->GetRbRegsHeader()->format1 = 5;
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
        // Taken after the save, so that anything the save itself changes in the records is part of
        // the expected bytes.
        records = Serialised([&](GMEM& s) { return file->GetRecordTree()->WriteTree(s); });
        descs = Serialised([&](GMEM& s) { return file->GetCmpDescs()->Write(s); });
        versions = Serialised([&](GMEM& s) { return file->GetVerInfos()->Write(s); });
    }
    // Opened with the default package kind on purpose of the call's signature only; the kind read
    // from the file is what counts, as the next check shows.
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(IWKIND_SELF_INSTALLING, file->GetKindCode());
    EXPECT_EQ(768, file->GetFormatVersion());
    EXPECT_EQ(7, file->GetDefaults().installMode);
    EXPECT_TRUE(file->GetDefaults().installFlag);
    EXPECT_EQ(3, file->GetDefaults().fileRemoveMode);
    EXPECT_EQ(4, file->GetDefaults().folderRemoveMode);
    EXPECT_EQ(records, Serialised([&](GMEM& s) { return file->GetRecordTree()->WriteTree(s); }));
    EXPECT_EQ(descs, Serialised([&](GMEM& s) { return file->GetCmpDescs()->Write(s); }));
    EXPECT_EQ(versions, Serialised([&](GMEM& s) { return file->GetVerInfos()->Write(s); }));
    EXPECT_EQ("[Setup]\r\nName=Sample\r\n", RecordData(*file, "Windows\\setup.ini"));
    ASSERT_TRUE(file->GetAddRemove());
    EXPECT_STREQ("Sample Application", *file->GetAddRemove());
    EXPECT_EQ(1, file->GetAddRemove()->flag);
    EXPECT_EQ(5, file->GetRbRegsHeader()->format1);
    GMEM* block = file->GetAttachedBlock(2);
    ASSERT_TRUE(block);
    EXPECT_EQ(bitmap, std::string(reinterpret_cast<const char*>(block->DataAt(block->GetPosition())),
                                  block->GetSize() - block->GetPosition()));
    // Block 0 was never set, so it must be null and not an empty block.
    EXPECT_EQ(nullptr, file->GetAttachedBlock(0));
    // The last argument is false, so a missing tree would not be created here: the key and its
    // value can only come from the file.
    REGHIERKEY* tree = file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, false);
    ASSERT_TRUE(tree);
    REGHIERKEY* key = tree->FindKeyByPath("Software\\Sample", false);
    ASSERT_TRUE(key && key->FindValueByName("Answer", nullptr));
    EXPECT_EQ(42u, *reinterpret_cast<const DWORD*>(key->FindValueByName("Answer", nullptr)->GetData()));
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(FamilyFileTest, KindCodeOfAPackageLeavesTheExtensionFieldEmpty)
{
    CreateSaved(IWKIND_PACKAGE).reset();
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(IWKIND_PACKAGE, file->GetKindCode());
    auto& family = static_cast<NEWIWFILE&>(*file);
    GMEM info;
    ASSERT_TRUE(family.ReadSectionRaw(nullptr, SECTION_IW_INFO, info));
    // The section is 17 bytes long. The word read below at offset 2 + 2 + 4 = 8 is the count of
    // the extension field; for a plain package it is zero, so no extension bytes add to the sum.
    EXPECT_EQ(2u + 2 + 4 + 2 + 5 + 2, info.GetSize());
    EXPECT_EQ(0, *reinterpret_cast<const WORD*>(info.DataAt(8)));
}

TEST_F(FamilyFileTest, DataBeyondTheFreeRoomMovesTheInfoRegionUp)
{
    // More than the 65536 bytes that a new file keeps between P1 and P2, and noise, so compression
    // cannot make it fit.
    const std::string big = Noise(200000);
    DWORD oldP2 = 0, newP2 = 0;
    {
        std::unique_ptr<IWFILE> file = CreateSaved();
        ASSERT_TRUE(file);
        auto& family = static_cast<NEWIWFILE&>(*file);
        oldP2 = family.GetInfoRegion();
        StoreFileRecord(*file, "small.txt", "small");
        StoreFileRecord(*file, "big.bin", big);
        // Read before the save: the region moves while the data is stored, not when the file is
        // written. The save must then put the directory at the new place.
        newP2 = family.GetInfoRegion();
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    // The region moves up by at least 1 MB at once, far more than the 200000 bytes need, which
    // leaves room for later blocks.
    EXPECT_GE(newP2, oldP2 + 1048576);
    const std::string bytes = Bytes();
    // The directory header at the new P2 points to the moved blocks.
    EXPECT_GE(DwordAt(bytes, newP2), newP2 + 16);
    EXPECT_GE(DwordAt(bytes, newP2 + 8), newP2 + 16);
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(newP2, static_cast<NEWIWFILE&>(*file).GetInfoRegion());
    EXPECT_EQ("small", RecordData(*file, "Windows\\small.txt"));
    EXPECT_EQ(big, RecordData(*file, "Windows\\big.bin"));
}

TEST_F(FamilyFileTest, TrimmingMovesTheInfoRegionDownToTheData)
{
    {
        std::unique_ptr<IWFILE> file = CreateSaved();
        ASSERT_TRUE(file);
        StoreFileRecord(*file, "note.txt", "a note");
        ASSERT_TRUE(file->Save(nullptr, IWSAVE_TRIM, nullptr));
        auto& family = static_cast<NEWIWFILE&>(*file);
        // After trimming, the info region starts exactly where the data ends, so no free room
        // remains between them and the next stored block has to move the region again.
        EXPECT_EQ(family.GetDataEnd(true), family.GetInfoRegion());
        EXPECT_EQ(0.0, file->GetUnusedDataSpace());
    }
    std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
    ASSERT_TRUE(file);
    EXPECT_EQ("a note", RecordData(*file, "Windows\\note.txt"));
    // The next block grows the region again and the file still reads.
    StoreFileRecord(*file, "later.txt", "later");
    ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    file.reset();
    file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ("a note", RecordData(*file, "Windows\\note.txt"));
    EXPECT_EQ("later", RecordData(*file, "Windows\\later.txt"));
}

TEST_F(FamilyFileTest, StoredDataTakeAnAppendedBlockOnlyAsLargeAsWritten)
{
    std::string text;
    while (text.size() < 20000)
        text += "Stored data of a record. ";
    std::unique_ptr<IWFILE> file = CreateSaved();
    ASSERT_TRUE(file);
    auto& family = static_cast<NEWIWFILE&>(*file);
    CMPREC* folder = file->GetRecordTree()->EnsureFolderPath("Windows", false);
    // The record starts as a shortcut without data. Storing with CMPREC_FILE replaces that type,
    // so the flags checked below are the file type and the stored flag, with nothing of the
    // shortcut left.
    CMPREC* record = folder->AddChild(new CMPREC("a.txt", nullptr, -1, 0, CMPREC_SHORTCUT, 0), false);
    GMEM source;
    ASSERT_TRUE(source.Write(text.data(), DWORD(text.size())));
    ASSERT_TRUE(file->StoreRecordData(nullptr, *record, CMPREC_FILE, source, nullptr));

    EXPECT_EQ(CMPREC_FILE | CMPREC_STORED, record->flags);
    EXPECT_EQ(text.size(), record->size);
    // A copy of the table entry, so the checks on it do not depend on later changes to the list.
    // Capacity equals used because an appended block is as large as the compressed data, not as
    // the 20000 bytes of source text.
    const FBLOCK block = (*file->GetBlockList())[record->block];
    EXPECT_EQ(block.capacity, block.used);
    EXPECT_LT(block.used, text.size());
    // The end kept while storing is the end the table gives.
    EXPECT_EQ(family.GetDataEnd(true), family.GetDataEnd(false));
    // Kept because storing empty data sets record->block to -1, and the released block could not
    // be found afterwards.
    const LONG index = record->block;

    GMEM empty;
    // An empty source is a success, not an error: the record loses its block, size and stored
    // flag, while the old block stays in the table with nothing used and can be taken again.
    EXPECT_TRUE(file->StoreRecordData(nullptr, *record, CMPREC_FILE, empty, nullptr));
    EXPECT_EQ(-1, record->block);
    EXPECT_EQ(CMPREC_FILE, record->flags);
    EXPECT_EQ(0u, record->size);
    EXPECT_EQ(0u, (*file->GetBlockList())[index].used);

    // A source that could not be opened makes the storing fail. The record must not claim stored
    // data afterwards, and no message appears because the file was opened silently.
    IWSFILE missing(m_folder.Path("missing.txt").c_str(), false, REPORT_SILENT);
    EXPECT_FALSE(file->StoreRecordData(nullptr, *record, CMPREC_FILE, missing, nullptr));
    EXPECT_EQ(0, record->flags & CMPREC_STORED);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

TEST_F(FamilyFileTest, RawRecordDataAreTheStoredBlocks)
{
    const std::string text(5000, 'r');
    {
        std::unique_ptr<IWFILE> file = CreateSaved();
        ASSERT_TRUE(file);
        StoreFileRecord(*file, "raw.txt", text);
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    const CMPREC* record = file->GetRecordTree()->FindByPath("Windows\\raw.txt", true, false);
    ASSERT_TRUE(record);
    GMEM raw;
    // With the last argument true, the bytes come back as they lie in the file, still compressed.
    // They can therefore be compared directly with the file's bytes at the block's offset.
    ASSERT_TRUE(file->ReadRecordData(nullptr, *record, raw, nullptr, true));
    const DWORD offset = file->GetBlockList()->GetBlockOffset(record->block, false);
    const std::string stored(reinterpret_cast<const char*>(raw.DataAt(0)), raw.GetSize());
    EXPECT_EQ((*file->GetBlockList())[record->block].used, stored.size());
    EXPECT_EQ(Bytes().substr(offset, stored.size()), stored);
    EXPECT_EQ(1u, DwordAt(stored, 0));
    EXPECT_LT(stored.size(), text.size());
    GMEM expanded;
    DWORD written = 0;
    // Rewinds the stream, so that the expansion starts at the first stored byte.
    ASSERT_TRUE(raw.SeekTo(nullptr, 0, REPORT_SILENT));
    ASSERT_TRUE(DecompressBlocks(nullptr, raw, expanded, nullptr, NO_BLOCK_LIMIT, written, NO_BLOCK_LIMIT));
    EXPECT_EQ(text, std::string(reinterpret_cast<const char*>(expanded.DataAt(0)), expanded.GetSize()));
}

TEST_F(FamilyFileTest, CopyRecordDataToGivesTheDiskFileTheRecordsDataTimeAndAttributes)
{
    std::unique_ptr<IWFILE> file = CreateSaved();
    ASSERT_TRUE(file);
    CMPREC* stored = StoreFileRecord(*file, "data.txt", "new data");
    CMPREC* empty = file->GetRecordTree()->FindByPath("Windows", true, false)->AddChild(
        new CMPREC("empty.txt", nullptr, -1, 0, CMPREC_FILE, 0), false);
    CMPREC* shortcut = file->GetRecordTree()->FindByPath("Windows", true, false)->AddChild(
        new CMPREC("tool.lnk", nullptr, -1, 0, CMPREC_SHORTCUT, 0), false);
    // 3 February 2001, 04:05:06. The third member is the day of the week, which
    // SystemTimeToFileTime ignores, so 0 does no harm.
    SYSTEMTIME when = {2001, 2, 0, 3, 4, 5, 6, 0};
    FILETIME local;
    ASSERT_TRUE(SystemTimeToFileTime(&when, &local));
    for (CMPREC* record : {stored, empty, shortcut}) {
        record->time = local;
        record->attributes = FILE_ATTRIBUTE_HIDDEN;
    }
    const struct {
        const char* what;
        const CMPREC* record;
        bool ok;
        const char* content;
    } cases[] = {
        {"a longer file is cut to the data", stored, true, "new data"},
        {"a record of size 0 empties the file", empty, true, ""},
        {"a shortcut record is refused", shortcut, false, "old, longer content"},
    };
    // The old content has 19 characters and the new 8, so a copy that does not cut the file would
    // leave 11 old ones behind. For the refused shortcut, content, time and attributes must all
    // stay untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = m_folder.Write("target.txt", "old, longer content");
        IWSFILE target(path.c_str(), true, REPORT_SILENT);
        EXPECT_EQ(c.ok, file->CopyRecordDataTo(nullptr, *c.record, target, nullptr));
        // The target is closed before its content and directory entry are read, so both are in
        // their final state.
        target.Close(nullptr, REPORT_SILENT);
        EXPECT_EQ(c.content, TEMPFOLDER::Read(path));
        WIN32_FIND_DATAA entry;
        FindClose(FindFirstFileA(path.c_str(), &entry));
        FILETIME written;
        // NTFS and the directory entry give the time in UTC, while the record holds local time;
        // without the conversion the two would differ by the zone's offset.
        FileTimeToLocalFileTime(&entry.ftLastWriteTime, &written);
        EXPECT_EQ(c.ok, (entry.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) != 0);
        EXPECT_EQ(c.ok, CompareFileTime(&written, &local) == 0);
        // All cases share this path. Windows denies an ordinary overwrite of a hidden file, and a
        // hidden attribute left over could also make the refused case look wrong.
        SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

TEST_F(FamilyFileTest, ExtractRecordWritesANewFileOrSaysWhyNot)
{
    std::unique_ptr<IWFILE> file = CreateSaved();
    ASSERT_TRUE(file);
    CMPREC* stored = StoreFileRecord(*file, "data.txt", "extracted");
    // The record claims 5 bytes but has no block. That differs from an empty record of size 0,
    // which is copied as an empty file: here the data is really missing, and the extraction
    // reports code 3.
    CMPREC* lost = file->GetRecordTree()->FindByPath("Windows", true, false)->AddChild(
        new CMPREC("lost.txt", nullptr, -1, 5, CMPREC_FILE, 0), false);
    const std::string target = m_folder.Path("out.txt");
    const struct {
        const char* what;
        const CMPREC* record;
        std::string path;
        int code;
        const char* content;
    } cases[] = {
        {"written", stored, target, 0, "extracted"},
        {"folder missing", stored, m_folder.Path("none\\out.txt"), 1, "<missing>"},
        {"data missing", lost, target, 3, "<missing>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the output of an earlier case, so that "<missing>" in the last case proves that
        // the failed extraction left no file behind.
        DeleteFileA(target.c_str());
        int code = -1;
        EXPECT_EQ(c.code == 0, file->ExtractRecord(nullptr, *c.record, c.path.c_str(), nullptr, code));
        EXPECT_EQ(c.code, code);
        EXPECT_EQ(c.content, TEMPFOLDER::Read(c.path));
    }
}

// A header whose counted field holds bytes has its later fields further on;
// moving the info region must write P2 where it was read.
TEST_F(FamilyFileTest, FieldsAfterAFilledCountedFieldStayInPlace)
{
    DWORD b = 0;
    {
        std::unique_ptr<IWFILE> file = CreateSaved();
        b = static_cast<NEWIWFILE&>(*file).GetDataBase();
    }
    std::string bytes = Bytes();
    // The 32 bytes from offset 13 hold the fixed fields, P1 and P2 among them. They are kept and
    // only moved behind the new content of the counted field.
    const std::string fields = bytes.substr(b + 13, 32);
    // Replaces 2 + 32 + 4 = 38 bytes by 6 + 32 = 38, so the header keeps its length and the four
    // new bytes come out of the zero area at its end. The literal is split because \x00 would
    // otherwise take the hex digits of "abcd" along, and the length 6 is given because the text
    // contains a zero.
    bytes.replace(b + 11, 2 + 32 + 4, std::string("\x04\x00" "abcd", 6) + fields);
    m_folder.Write("family.exe", bytes);
    // Exceeds the 65536 bytes of free room, so the info region must move and P2 must be written
    // again.
    const std::string big = Noise(100000);
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
        ASSERT_TRUE(file);
        StoreFileRecord(*file, "big.bin", big);
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    bytes = Bytes();
    EXPECT_EQ("abcd", bytes.substr(b + 13, 4));
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    // P2 normally lies at b + 25; the four bytes in the counted field push it to b + 29. Writing
    // it at the usual offset would damage another field and leave the real P2 pointing to the old
    // region.
    EXPECT_EQ(DwordAt(bytes, b + 17 + 12), static_cast<NEWIWFILE&>(*file).GetInfoRegion());
    EXPECT_EQ(big, RecordData(*file, "Windows\\big.bin"));
}

TEST_F(FamilyFileTest, RemovedAttachedBlockLeavesTheDirectory)
{
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE);
        ASSERT_TRUE(file);
        GMEM* block = new GMEM;
        block->WriteDword(0);
        block->WriteWord(0);
        block->Write("picture", 7);
        file->SetAttachedBlock(block, 1);
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
        ASSERT_TRUE(file && file->GetAttachedBlock(1));
        // Setting null removes the block. The save must also drop its entry from the directory, or
        // the next open would find a block that is no longer meant to exist.
        file->SetAttachedBlock(nullptr, 1);
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(nullptr, file->GetAttachedBlock(1));
    EXPECT_EQ(nullptr, static_cast<NEWIWFILE&>(*file).GetDirectory().Find("User_Bmp_1"));
}

// A folder named as a package is no package: not a file in use.
TEST_F(FamilyFileTest, AFolderIsNotInTheCorrectFormat)
{
    const std::string folder = m_folder.Path("folder.qzc");
    ASSERT_TRUE(CreateDirectoryA(folder.c_str(), nullptr));
    // MakeFamilyFile gives an object even when the opening fails and keeps the reason in its open
    // status, whereas OpenIWFile returns null and a result code.
    std::unique_ptr<IWFILE> file(
        MakeFamilyFile(nullptr, folder.c_str(), IWMODE_READ, REPORT_SILENT, nullptr, false, IWKIND_PACKAGE));
    ASSERT_TRUE(file);
    EXPECT_EQ(IWOPEN_WRONG_FORMAT, file->GetOpenStatus());
    file.reset();
    RemoveDirectoryA(folder.c_str());
    std::unique_ptr<IWFILE> missing(
        MakeFamilyFile(nullptr, folder.c_str(), IWMODE_READ, REPORT_SILENT, nullptr, false, IWKIND_PACKAGE));
    ASSERT_TRUE(missing);
    EXPECT_EQ(IWOPEN_MISSING, missing->GetOpenStatus());
}

TEST_F(FamilyFileTest, OpenStatusOfDamagedFiles)
{
    CreateSaved().reset();
    const std::string good = Bytes();
    // Opened only to learn the offsets of the header and the info region, then released before the
    // cases write over the file.
    std::unique_ptr<IWFILE> probe = Open(IWMODE_READ);
    ASSERT_TRUE(probe);
    auto& family = static_cast<NEWIWFILE&>(*probe);
    const DWORD b = family.GetDataBase(), p2 = family.GetInfoRegion();
    probe.reset();

    // Each case changes its own copy of the good bytes, so one kind of damage never adds to
    // another.
    const auto with = [&](std::function<void(std::string&)> change) {
        std::string bytes = good;
        change(bytes);
        return bytes;
    };
    // Result 9 means a file recognised as a package but damaged, 24 one that is no package at all.
    // A header length of 0xFFFFFFF0 also covers overflow: b + 11 plus that length wraps in 32 bits
    // to b - 5, which a plain comparison with the file size would accept. Offset 60 holds the
    // position of the PE header, so those cases break the program itself and give 24, while a
    // broken tag inside a sound program gives 9.
    struct CASE {
        const char* what;
        std::string bytes;
        int result;
        const char* message;
    } cases[] = {
        {"truncated in the header", good.substr(0, b + 20), 9, "are corrupt"},
        {"truncated in the info region", good.substr(0, p2 + 20), 9, "are corrupt"},
        {"header length beyond the file", with([&](std::string& s) { PutDword(s, b + 7, 0xFFFFFFF0); }), 9,
         "are corrupt"},
        {"header length too short", with([&](std::string& s) { PutDword(s, b + 7, 4); }), 9, "are corrupt"},
        {"P2 past the end", with([&](std::string& s) { PutDword(s, b + 25, DWORD(good.size()) + 100); }), 9,
         "are corrupt"},
        {"P1 past the end", with([&](std::string& s) { PutDword(s, b + 17, 0x7FFFFFFF); }), 9, "are corrupt"},
        {"directory before the info region", with([&](std::string& s) { PutDword(s, p2, b); }), 9, "are corrupt"},
        {"directory length past the end", with([&](std::string& s) { PutDword(s, p2 + 12, 0x7FFFFFFF); }), 9,
         "are corrupt"},
        {"tag damaged", with([&](std::string& s) { s[b + 3] = 'X'; }), 9, "are corrupt"},
        {"MZ with its new header outside the file", with([&](std::string& s) { PutDword(s, 60, 0x7FFFFFF0); }), 24,
         "not in the correct format"},
        {"no PE signature", with([&](std::string& s) { s[DwordAt(good, 60)] = 'N'; }), 24,
         "not in the correct format"},
        {"old format without a trailer", "ZORKEL" + std::string(200, '\0'), 9, "are corrupt"},
        {"plain text", "Just some text, no program.", 24, "not in the correct format"},
        {"empty", "", 24, "not in the correct format"},
    };
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        m_boxes.Clear();
        m_folder.Write("family.exe", c.bytes);
        EXPECT_FALSE(Open(IWMODE_READ));
        EXPECT_EQ(c.result, m_result);
        // One box per failed open, no more. The check stops the test when there is none, because
        // the lines below read the first box.
        ASSERT_EQ(1u, m_boxes.Boxes().size());
        EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find(c.message)) << m_boxes.Boxes()[0];
        EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("family.exe")) << m_boxes.Boxes()[0];
    }
}

TEST_F(FamilyFileTest, MissingFileAndRefusedCreation)
{
    // SetUp only chooses the path, so no file exists yet.
    EXPECT_FALSE(Open(IWMODE_READ));
    EXPECT_EQ(10, m_result);
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("does not exist"));
    // No package program of this kind: the creation fails and leaves no file.
    m_boxes.Clear();
    // The known codes are 801 for a package and 803 for a self-installing one; 802 is neither.
    EXPECT_FALSE(Open(IWMODE_CREATE, 802));
    EXPECT_EQ(8, m_result);
    EXPECT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_EQ("<missing>", Bytes());
}

// A section that does not expand is damage, not absence: the file does not
// open as a sound one with the section read as empty.
TEST_F(FamilyFileTest, UnreadableSectionFailsTheOpen)
{
    DWORD recordsAt = 0;
    {
        std::unique_ptr<IWFILE> file = CreateSaved();
        StoreFileRecord(*file, "a.txt", "text");
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
        auto& family = static_cast<NEWIWFILE&>(*file);
        // The directory entry names a block, and the block table gives its offset in the file.
        // That leads to the stored bytes of the record section itself.
        const INFOREC* records = family.GetDirectory().Find(SECTION_CMP_RECS);
        recordsAt = family.GetInfoBlocks().GetBlockOffset(records->block, false);
    }
    std::string bytes = Bytes();
    // The XOR with a value other than zero is sure to change the byte. Header, directory and block
    // table stay intact, so the damage is noticed only when the section is expanded.
    bytes[recordsAt + 20] ^= 0x5A;
    m_folder.Write("family.exe", bytes);
    EXPECT_FALSE(Open(IWMODE_READ));
    EXPECT_EQ(9, m_result);
    ASSERT_EQ(1u, m_boxes.Boxes().size());
    EXPECT_NE(std::string::npos, m_boxes.Boxes()[0].find("are corrupt")) << m_boxes.Boxes()[0];
}

TEST_F(FamilyFileTest, SaveAsCopiesOrConvertsToTheOtherKind)
{
    std::unique_ptr<IWFILE> file = CreateSaved();
    StoreFileRecord(*file, "a.txt", "text");
    ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    const std::string copyPath = m_folder.Path("copy.exe");
    // SaveAs returns the copy as a second open file, and the source stays usable: it is saved
    // again below as the other kind. Reading the data through each copy shows that the blocks came
    // along, not just the records.
    std::unique_ptr<IWFILE> copy(file->SaveAs(nullptr, copyPath.c_str(), nullptr, IWKIND_PACKAGE));
    ASSERT_TRUE(copy);
    EXPECT_EQ("text", RecordData(*copy, "Windows\\a.txt"));
    std::unique_ptr<IWFILE> other(
        file->SaveAs(nullptr, m_folder.Path("other.exe").c_str(), nullptr, IWKIND_SELF_INSTALLING));
    ASSERT_TRUE(other);
    EXPECT_EQ(IWKIND_SELF_INSTALLING, other->GetKindCode());
    EXPECT_EQ("text", RecordData(*other, "Windows\\a.txt"));
}

// A file provider that reports an error code of its own: it cannot open
// anything, or it opens through the system but still has an error to tell.
class REPORTINGFILES : public SYSTEMFILES {
public:
    // Static because the provider objects are created inside the factory given to
    // FILEREDIRECTORSWAP, where the test cannot reach them.
    static bool s_opens;
    static DWORD s_error;

    HANDLE OpenHandle(LPCSTR name, DWORD access, DWORD shareMode, DWORD creation) override
    {
        return s_opens ? SYSTEMFILES::OpenHandle(name, access, shareMode, creation) : INVALID_HANDLE_VALUE;
    }
    DWORD GetErrorCode() override { return s_error; }
};
bool REPORTINGFILES::s_opens = false;
DWORD REPORTINGFILES::s_error = 0;

TEST_F(FamilyFileTest, FileProviderErrorsDecideTheStatus)
{
    m_folder.Write("family.exe", "not a family file");
    const struct {
        bool opens;
        // Without a handle, the provider's code decides the result: 11506 gives 29 and 11508 gives
        // 10, as for a missing file. With a handle, an error code still comes first, so 11509
        // gives 32; only with code 0 is the content looked at, and plain text gives 24.
        DWORD error;
        int result;
    } cases[] = {{false, 11506, 29}, {false, 11508, 10}, {true, 11509, 32}, {true, 0, 24}};
    const FILEREDIRECTORSWAP reporting([](LPCSTR) -> FILEREDIRECTOR* { return new REPORTINGFILES; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        REPORTINGFILES::s_opens = c.opens;
        REPORTINGFILES::s_error = c.error;
        EXPECT_FALSE(Open(IWMODE_READ));
        EXPECT_EQ(c.result, m_result);
    }
}

// The block table of the file, and its size.
struct BLOCKSANDSIZE {
    // Capacity and used bytes of each block, in table order. The order matters, since records
    // refer to blocks by their index.
    std::vector<std::pair<DWORD, DWORD>> blocks;
    size_t size;
    bool operator==(const BLOCKSANDSIZE& other) const { return blocks == other.blocks && size == other.size; }
};

// A registry picture is stored again at every save; saved without a change
// it fits its own block and goes back into it, save after save. (The saves
// write as they are: a save that skips unchanged files may repack.)
TEST_F(FamilyFileTest, SavingUnchangedPicturesKeepsTheBlockTable)
{
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE);
        ASSERT_TRUE(file);
        // One picture for each of the two roots, hence the two blocks expected below, the current
        // user's first.
        for (int rootType : {ROOT_REGISTRY_CURRENT_USER, ROOT_REGISTRY_MACHINE}) {
            REGHIERKEY* tree = file->GetRegistryTree(nullptr, rootType, true, nullptr, true);
            ASSERT_TRUE(tree);
            for (DWORD i = 0; i < 200; ++i)
                tree->FindKeyByPath("Software\\Values", true)->AddValueData(
                    std::to_string(i).c_str(), REG_DWORD, 4, reinterpret_cast<const BYTE*>(&i));
        }
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    // Opens the file anew for each look, so the table comes from the disk and not from the object
    // that saved it.
    const auto state = [&] {
        std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
        BLOCKSANDSIZE seen = {{}, Bytes().size()};
        for (const FBLOCK& block : *file->GetBlockList())
            seen.blocks.emplace_back(block.capacity, block.used);
        return seen;
    };
    const BLOCKSANDSIZE first = state();
    ASSERT_EQ(2u, first.blocks.size());
    // Four rounds, because a block that is freed in one save and reused in the next could bring
    // the table back to its first state after two.
    for (int save = 1; save <= 4; ++save) {
        SCOPED_TRACE(save);
        {
            std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
            ASSERT_TRUE(file);
            // Both trees are loaded but not changed. The save then stores pictures of the same
            // size again, and each must go back into its own block.
            ASSERT_TRUE(file->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, true, nullptr, false));
            ASSERT_TRUE(file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, false));
            ASSERT_TRUE(file->Save(nullptr, IWSAVE_PLAIN, nullptr));
        }
        EXPECT_TRUE(state() == first);
    }
    // A picture that outgrows its block moves to a new one, its size.
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
        REGHIERKEY* tree = file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, false);
        ASSERT_TRUE(tree);
        // Noise, so that the picture needs over 4000 bytes even when compressed and cannot fit the
        // old block.
        const std::string noise = Noise(4000);
        tree->FindKeyByPath("Software\\Values", true)->AddValueData(
            "Noise", REG_BINARY, DWORD(noise.size()), reinterpret_cast<const BYTE*>(noise.data()));
        ASSERT_TRUE(file->Save(nullptr, IWSAVE_PLAIN, nullptr));
    }
    const BLOCKSANDSIZE grown = state();
    ASSERT_EQ(3u, grown.blocks.size());
    EXPECT_EQ(first.blocks[0], grown.blocks[0]);
    // The freed block keeps its place in the table, so the indexes of the others stay valid. The
    // current user's picture at index 0 is untouched, and the larger one is appended at index 2.
    EXPECT_EQ(0u, grown.blocks[1].second) << "the outgrown block is free";
    EXPECT_EQ(grown.blocks[2].first, grown.blocks[2].second);
    EXPECT_GT(grown.blocks[2].first, 4000u);
}

// The deletion-set picture a file stores is what the rollback tree starts
// from; a later save keeps what it held.
TEST_F(FamilyFileTest, RollbackTreeStartsFromTheStoredPicture)
{
    const DWORD one = 1, two = 2;
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_CREATE);
        ASSERT_TRUE(file);
        REGHIERKEY* tree = file->GetRollbackRegistryTree(ROOT_REGISTRY_CURRENT_USER);
        tree->FindKeyByPath("Software\\Old", true)->AddValueData("One", REG_DWORD, 4,
                                                                  reinterpret_cast<const BYTE*>(&one));
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    {
        std::unique_ptr<IWFILE> file = Open(IWMODE_WRITE);
        ASSERT_TRUE(file);
        REGHIERKEY* tree = file->GetRollbackRegistryTree(ROOT_REGISTRY_CURRENT_USER);
        // Must hold before anything is added: it shows that the tree was filled from the stored
        // picture and is not a new, empty one.
        ASSERT_TRUE(tree->FindKeyByPath("Software\\Old", false));
        tree->FindKeyByPath("Software\\New", true)->AddValueData("Two", REG_DWORD, 4,
                                                                  reinterpret_cast<const BYTE*>(&two));
        ASSERT_TRUE(file->WriteFile(nullptr, nullptr));
    }
    std::unique_ptr<IWFILE> file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    // The third argument tells the two pictures of a root apart: false asks for the deletion set,
    // which holds both keys, and true for the other one, which was never stored and so must be
    // null.
    REGHIERKEY* tree = file->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, false, nullptr, false);
    ASSERT_TRUE(tree);
    EXPECT_TRUE(tree->FindKeyByPath("Software\\Old", false));
    EXPECT_TRUE(tree->FindKeyByPath("Software\\New", false));
    EXPECT_EQ(nullptr, file->GetRegistryTree(nullptr, ROOT_REGISTRY_CURRENT_USER, true, nullptr, false));
}

TEST_F(FamilyFileTest, OpeningStoppedThroughTheYielder)
{
    CreateSaved().reset();
    OLDBASEYIELDER stopped(nullptr, false);
    // Cancelled before the open begins, so the first check of the yielder stops it. A stop by the
    // user is no error: result 22 and no message, although messages are switched on.
    stopped.Cancel();
    EXPECT_EQ(nullptr, OpenIWFile(nullptr, m_path.c_str(), IWMODE_READ, REPORT_SHOW, m_result, &stopped, false,
                                  IWKIND_PACKAGE));
    EXPECT_EQ(22, m_result);
    EXPECT_TRUE(m_boxes.Boxes().empty());
}

// The system's file calls, but writes fail once a number of them were made,
// as on a full disk.
class FILLINGDISK : public SYSTEMFILES {
public:
    // Static, since the test sets and reads it while the provider objects are created by the
    // swap's factory.
    static int s_writesLeft;

    BOOL WriteBytes(HANDLE file, const void* buffer, DWORD count, DWORD* done) override
    {
        // The counter keeps falling below zero, so after the first failure all later writes fail
        // too. With 2 left, the first two writes succeed and the third is the first to fail.
        if (s_writesLeft-- > 0)
            return SYSTEMFILES::WriteBytes(file, buffer, count, done);
        *done = 0;
        SetLastError(ERROR_DISK_FULL);
        return FALSE;
    }
};
int FILLINGDISK::s_writesLeft = 0;

// Wherever the writing of a new package fails, in its start or in its first
// save, nothing is left that would not open, and one message says so.
TEST_F(FamilyFileTest, ANewPackageWhoseWritingFailsIsRemoved)
{
    const FILEREDIRECTORSWAP filling([](LPCSTR) -> FILEREDIRECTOR* { return new FILLINGDISK; });
    const int PLENTY = 1000000;
    FILLINGDISK::s_writesLeft = PLENTY;
    // A run without failures counts the writes that a new package takes. The temporary pointer
    // closes the file at the end of this statement, so that it can be deleted below.
    ASSERT_TRUE(std::unique_ptr<IWFILE>(ConvertToPackage(nullptr, m_path.c_str(), false)));
    const int writes = PLENTY - FILLINGDISK::s_writesLeft;
    ASSERT_TRUE(DeleteFileA(m_path.c_str()));
    ASSERT_GT(writes, 2);
    // Lets 0, 1, 2 and so on up to writes - 1 calls succeed, so each write of the run above is
    // once the first to fail.
    for (int failing = 0; failing < writes; ++failing) {
        SCOPED_TRACE(failing);
        m_boxes.Clear();
        FILLINGDISK::s_writesLeft = failing;
        EXPECT_FALSE(std::unique_ptr<IWFILE>(ConvertToPackage(nullptr, m_path.c_str(), false)));
        // A leftover file would be taken for a damaged package at the next open, so its removal is
        // part of the failure. One message must suffice, even if several later writes fail as
        // well.
        EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesA(m_path.c_str()));
        EXPECT_EQ(1u, m_boxes.Boxes().size());
    }
}

TEST_F(FamilyFileTest, ConvertedSelfInstallingPackageHasAnEmptyUninstallRecord)
{
    std::unique_ptr<IWFILE> file(ConvertToPackage(nullptr, m_path.c_str(), true));
    ASSERT_TRUE(file);
    // Released before the next line, because an assignment alone would open the file a second time
    // while the first object still holds it.
    file.reset();
    file = Open(IWMODE_READ);
    ASSERT_TRUE(file);
    EXPECT_EQ(IWKIND_SELF_INSTALLING, file->GetKindCode());
    // The entry must exist although its text is empty: null would mean that the package has no
    // such record.
    ASSERT_TRUE(file->GetAddRemove());
    EXPECT_STREQ("", *file->GetAddRemove());
}

TEST(OpenStatus, ResultCodesOfFileProviderErrors)
{
    // Status and result are separate mappings, and neither follows from the other: 11501 and 11502
    // share status 9 but give 7 and 27, while 11501 and 11510 share result 7 with statuses 9 and
    // 10. Code 5 is an ordinary Windows error, access denied, outside the provider's own range,
    // and gives status 2.
    const struct {
        DWORD code;
        int status;
        int result;
    } cases[] = {{11501, 9, 7},  {11502, 9, 27}, {11505, 9, 27}, {11506, 11, 29}, {11507, 13, 31},
                 {11508, 1, 10}, {11509, 14, 32}, {11510, 10, 7}, {5, 2, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.status, FileErrorToOpenStatus(c.code));
        EXPECT_EQ(c.result, FileErrorToResultCode(c.code));
    }
    EXPECT_EQ(803, PackageKindCode(true));
    EXPECT_EQ(801, PackageKindCode(false));
}

} // namespace
