#include "foundation/resdata.h"
#include "packagefiles/exefile.h"
#include "tests/foundation/diskfixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

const UINT PACKAGE_PROGRAM = 801;

DWORD DwordAt(const std::string& bytes, size_t offset)
{
    DWORD value = 0;
    for (int i = 3; i >= 0; --i)
        value = value << 8 | BYTE(bytes.at(offset + i));
    return value;
}

WORD WordAt(const std::string& bytes, size_t offset)
{
    return WORD(BYTE(bytes.at(offset)) | BYTE(bytes.at(offset + 1)) << 8);
}

void PutDword(std::string& bytes, size_t offset, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes.at(offset + i) = char(value >> (8 * i));
}

void PutWord(std::string& bytes, size_t offset, WORD value)
{
    bytes.at(offset) = char(value);
    bytes.at(offset + 1) = char(value >> 8);
}

DWORD RoundUp(DWORD value, DWORD alignment) { return (value + alignment - 1) / alignment * alignment; }

// The PE headers as this test reads them, independently of the reader.
struct HEADERS {
    explicit HEADERS(const std::string& bytes) : file(bytes)
    {
        optional = DwordAt(bytes, 60) + 24;
        count = WordAt(bytes, optional - 18);
        table = optional + WordAt(bytes, optional - 4);
    }
    DWORD Optional(DWORD field) const { return DwordAt(file, optional + field); }
    DWORD Section(WORD index, DWORD field) const { return DwordAt(file, table + 40 * index + field); }
    std::string Name(WORD index) const { return file.substr(table + 40 * index, 8); }
    DWORD TableEnd() const { return table + 40 * count; }

    const std::string& file;
    DWORD optional;
    WORD count;
    DWORD table;
};

enum : DWORD { VSIZE = 8, VADDRESS = 12, RAWSIZE = 16, RAWPOINTER = 20, FLAGS = 36 };
enum : DWORD { SIZE_OF_CODE = 4, SIZE_OF_DATA = 8, SIZE_OF_BSS = 12, SIZE_OF_IMAGE = 56, SIZE_OF_HEADERS = 60 };

std::string PackageProgram()
{
    RESDATA program(PACKAGE_PROGRAM, RT_RCDATA);
    return std::string(reinterpret_cast<const char*>(program.GetData()), program.GetSize());
}

// A PE32 file of count sections whose headers end exactly at the section
// table when count is 5 (file alignment 0x200, section alignment 0x1000).
// Section i holds 0x200 bytes of value i + 1; ".bss" sections have no raw
// data.
std::string SmallPE(const std::vector<DWORD>& flags)
{
    const DWORD optional = 64 + 24, table = optional + 224;
    std::string bytes(RoundUp(table + 40 * DWORD(flags.size()), 0x200), '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutDword(bytes, 60, 64);
    bytes.replace(64, 4, std::string("PE\0\0", 4));
    PutWord(bytes, 64 + 4, 0x14C);
    PutWord(bytes, 64 + 6, WORD(flags.size()));
    PutWord(bytes, 64 + 20, 224);
    PutWord(bytes, optional, 0x10B);
    PutDword(bytes, optional + 32, 0x1000);
    PutDword(bytes, optional + 36, 0x200);
    PutDword(bytes, optional + SIZE_OF_HEADERS, DWORD(bytes.size()));
    PutDword(bytes, optional + 92, 16);
    for (DWORD i = 0; i < 16; ++i)
        PutDword(bytes, optional + 96 + 8 * i, 0x11110000 + i);
    for (WORD i = 0; i < flags.size(); ++i) {
        const DWORD header = table + 40 * i;
        const bool bss = flags[i] & 0x80;
        bytes.replace(header, 3, ".s" + std::to_string(i));
        PutDword(bytes, header + VSIZE, 0x180);
        PutDword(bytes, header + VADDRESS, 0x1000 * (i + 1));
        PutDword(bytes, header + FLAGS, flags[i]);
        if (bss)
            continue;
        PutDword(bytes, header + RAWSIZE, 0x200);
        PutDword(bytes, header + RAWPOINTER, DWORD(bytes.size()));
        bytes.append(0x200, char(i + 1));
    }
    return bytes;
}

const DWORD CODE = 0x60000020, DATA = 0xC0000040, BSS = 0xC0000080;

class ExeFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes) { return folder.Write("image.exe", bytes); }
    PEXEFILE* Open(const std::string& path) { return new PEXEFILE(new IWSFILE(path.c_str(), true, REPORT_SILENT), true); }

    TEMPFOLDER folder;
};

TEST_F(ExeFileTest, KindIsTheSignatureAtTheNewHeader)
{
    std::string outside = SmallPE({CODE}).substr(0, 64);
    PutDword(outside, 60, 0x1000);
    std::string lastByte = outside + "N";
    PutDword(lastByte, 60, 64);
    std::string ne = outside + "NE" + std::string(62, '\0');
    PutDword(ne, 60, 64);
    const struct {
        const char* what;
        std::string bytes;
        WORD kind;
    } cases[] = {
        {"empty", "", EXE_KIND_NONE},
        {"not MZ", "ZM" + std::string(200, '\0'), EXE_KIND_NONE},
        {"MZ cut before the offset", "MZ" + std::string(50, '\0'), EXE_KIND_MZ},
        {"new header outside the file", outside, EXE_KIND_MZ},
        {"half a signature", lastByte, EXE_KIND_MZ},
        {"NE", ne, EXE_KIND_NE},
        {"PE", SmallPE({CODE}), EXE_KIND_PE},
    };
    for (const auto& c : cases) {
        std::unique_ptr<PEXEFILE> exe(Open(Write(c.bytes)));
        EXPECT_EQ(c.kind, exe->GetKind()) << c.what;
        EXPECT_EQ(c.kind == EXE_KIND_PE, exe->IsPE()) << c.what;
    }
}

TEST_F(ExeFileTest, PackageProgramLeavesRoomForOneMoreSectionHeader)
{
    const std::string program = PackageProgram();
    ASSERT_FALSE(program.empty());
    const HEADERS headers(program);
    EXPECT_GE(headers.Optional(SIZE_OF_HEADERS) - headers.TableEnd(), 40u);
    EXPECT_LE(headers.Optional(SIZE_OF_HEADERS), headers.Section(0, RAWPOINTER));

    std::unique_ptr<PEXEFILE> exe(Open(Write(program)));
    EXPECT_TRUE(exe->IsPE());
    EXPECT_EQ(4096u, exe->GetFileAlignment());
    EXPECT_EQ(headers.count, exe->GetSectionCount());
    EXPECT_EQ(headers.Section(0, RAWPOINTER), exe->FindSectionOffset(".TEXT"));
    EXPECT_EQ(0u, exe->FindSectionOffset(".IWData"));
}

TEST_F(ExeFileTest, DataSectionCoversTheFamilyData)
{
    const std::string path = Write(PackageProgram());
    DWORD base;
    {
        std::unique_ptr<PEXEFILE> exe(Open(path));
        ASSERT_TRUE(exe->PadToFileAlignment());
        base = exe->GetFile().GetSize();
    }
    const std::string program = TEMPFOLDER::Read(path);
    const HEADERS before(program);
    ASSERT_EQ(RoundUp(PackageProgram().size(), 4096), base);
    DWORD end = 0;
    for (WORD i = 0; i < before.count; ++i)
        end = std::max(end, before.Section(i, VADDRESS) + std::max(before.Section(i, VSIZE), before.Section(i, RAWSIZE)));

    for (DWORD length : {10000u, 12288u, 20000u}) {
        Write(program + std::string(length, 'd'));
        DWORD movedBase = base;
        {
            std::unique_ptr<PEXEFILE> exe(Open(path));
            ASSERT_TRUE(exe->UpdateDataSection(movedBase));
            ASSERT_TRUE(exe->UpdateDataSection(movedBase)) << "a second update finds the section";
        }
        EXPECT_EQ(base, movedBase);
        const std::string edited = TEMPFOLDER::Read(path);
        const HEADERS after(edited);
        const WORD last = before.count;
        ASSERT_EQ(before.count + 1, after.count);
        EXPECT_EQ(std::string(".IWData\0", 8), after.Name(last));
        EXPECT_EQ(RoundUp(length, 4096), after.Section(last, VSIZE)) << "the data padded as the file";
        EXPECT_EQ(RoundUp(end, 0x1000), after.Section(last, VADDRESS));
        EXPECT_EQ(RoundUp(length, 4096), after.Section(last, RAWSIZE));
        EXPECT_EQ(base, after.Section(last, RAWPOINTER));
        EXPECT_EQ(0x40000040u, after.Section(last, FLAGS));
        EXPECT_EQ(base + RoundUp(length, 4096), edited.size());
        EXPECT_EQ(after.Section(last, VADDRESS) + RoundUp(length, 0x1000), after.Optional(SIZE_OF_IMAGE));
        EXPECT_EQ(std::string(length, 'd'), edited.substr(base, length));
    }
}

// With full headers the family data move up with the sections; the data
// base follows them.
TEST_F(ExeFileTest, DataSectionFollowsDataMovedByGrownHeaders)
{
    const std::string program = SmallPE({CODE, DATA, BSS, DATA, DATA});
    const std::string data(0x300, 'd');
    const std::string path = Write(program + data);
    DWORD base = DWORD(program.size());
    {
        std::unique_ptr<PEXEFILE> exe(Open(path));
        ASSERT_TRUE(exe->UpdateDataSection(base));
    }
    EXPECT_EQ(program.size() + 0x200, base);
    const std::string edited = TEMPFOLDER::Read(path);
    const HEADERS after(edited);
    EXPECT_EQ(base, after.Section(5, RAWPOINTER));
    EXPECT_EQ(0x400u, after.Section(5, VSIZE));
    EXPECT_EQ(data, edited.substr(base, data.size()));
    EXPECT_EQ(base + 0x400, edited.size());
}

// Sections of code, data and uninitialised data; 5 of them fill the headers.
TEST_F(ExeFileTest, AddSectionGrowsFullHeadersByOneFileAlignment)
{
    const struct {
        std::vector<DWORD> flags;
        DWORD grow;
    } cases[] = {{{CODE, DATA, BSS, DATA}, 0}, {{CODE, DATA, BSS, DATA, DATA}, 0x200}};
    for (const auto& c : cases) {
        const std::string original = SmallPE(c.flags);
        const std::string path = Write(original);
        {
            std::unique_ptr<PEXEFILE> exe(Open(path));
            ASSERT_TRUE(exe->AddSection(".new", -1, 0, 0x300, 0, 0x40000040));
        }
        const std::string edited = TEMPFOLDER::Read(path);
        const HEADERS before(original), after(edited);
        const WORD added = before.count;
        ASSERT_EQ(before.count + 1, after.count);
        EXPECT_EQ(before.Optional(SIZE_OF_HEADERS) + c.grow, after.Optional(SIZE_OF_HEADERS));
        EXPECT_EQ(original.size() + c.grow, edited.size()) << "the header alone adds no data";
        const DWORD gap = c.grow == 0 ? 0 : c.grow - 40;
        EXPECT_EQ(std::string(gap, '\0'), edited.substr(before.TableEnd() + 40, gap)) << "zeroed after the new header";
        for (WORD i = 0; i < before.count; ++i) {
            const DWORD from = before.Section(i, RAWPOINTER);
            const DWORD to = after.Section(i, RAWPOINTER);
            EXPECT_EQ(from == 0 ? 0 : from + c.grow, to);
            EXPECT_EQ(original.substr(from, before.Section(i, RAWSIZE)), edited.substr(to, after.Section(i, RAWSIZE)));
        }
        EXPECT_EQ(std::string(".new\0\0\0\0", 8), after.Name(added));
        EXPECT_EQ(edited.size(), after.Section(added, RAWPOINTER));
        EXPECT_EQ(0x1000u * (before.count + 1), after.Section(added, VADDRESS));
        EXPECT_EQ(0x400u, after.Section(added, RAWSIZE));
        // Image: headers, 0x1000 per section; code, data and bss by file alignment.
        EXPECT_EQ(0x1000u * (after.count + 1), after.Optional(SIZE_OF_IMAGE));
        EXPECT_EQ(0x200u, after.Optional(SIZE_OF_CODE));
        EXPECT_EQ(0x200u * (before.count - 2) + 0x400, after.Optional(SIZE_OF_DATA));
        EXPECT_EQ(0x200u, after.Optional(SIZE_OF_BSS));
    }
}

TEST_F(ExeFileTest, AddSectionAtAPositionShiftsTheLaterHeaders)
{
    const std::string original = SmallPE({CODE, DATA});
    const std::string path = Write(original);
    {
        std::unique_ptr<PEXEFILE> exe(Open(path));
        ASSERT_TRUE(exe->AddSection(".first", 0, 0x1234, 0x10, 0x8000, DATA));
        EXPECT_EQ(0x1234u, exe->FindSectionOffset(".FIRST"));
        ASSERT_TRUE(exe->SetSectionRawPointer(".s1", 0x2000));
        EXPECT_FALSE(exe->SetSectionRawPointer(".none", 0x2000));
        EXPECT_FALSE(exe->SetSectionSize(".none", 1));
    }
    const std::string edited = TEMPFOLDER::Read(path);
    const HEADERS after(edited);
    EXPECT_EQ(std::string(".first\0\0", 8), after.Name(0));
    EXPECT_EQ(0x8000u, after.Section(0, VADDRESS));
    EXPECT_EQ(std::string(".s0\0\0\0\0\0", 8), after.Name(1));
    EXPECT_EQ(0x2000u, after.Section(2, RAWPOINTER));
}

TEST_F(ExeFileTest, ClearDataDirectoryZeroesOnlyAnEntryThatExists)
{
    const std::string original = SmallPE({CODE});
    const std::string path = Write(original);
    {
        std::unique_ptr<PEXEFILE> exe(Open(path));
        EXPECT_TRUE(exe->ClearDataDirectory(4));
        EXPECT_TRUE(exe->ClearDataDirectory(16));
    }
    const std::string edited = TEMPFOLDER::Read(path);
    const HEADERS after(edited);
    for (DWORD i = 0; i < 16; ++i)
        EXPECT_EQ(i == 4 ? 0 : 0x11110000 + i, after.Optional(96 + 8 * i)) << i;
    EXPECT_EQ(original.size(), edited.size());
}

TEST_F(ExeFileTest, FindResourcePositionsTheFileAtTheData)
{
    char self[MAX_PATH];
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, self, MAX_PATH));
    PEXEFILE exe(new IWSFILE(self, false, REPORT_SILENT), true);
    ASSERT_TRUE(exe.IsPE());
    DWORD length = 0;
    ASSERT_TRUE(exe.FindResource(RT_RCDATA, MAKEINTRESOURCEA(PACKAGE_PROGRAM), false, length));
    const std::string expected = PackageProgram();
    ASSERT_EQ(expected.size(), length);
    std::string found(length, '\0');
    ASSERT_TRUE(exe.GetFile().Read(nullptr, &found[0], length, REPORT_SILENT));
    EXPECT_EQ(expected, found);

    length = 7;
    EXPECT_FALSE(exe.FindResource(RT_RCDATA, MAKEINTRESOURCEA(PACKAGE_PROGRAM + 1), false, length));
    EXPECT_FALSE(exe.FindResource(RT_RCDATA, "PACKAGE", false, length));
    EXPECT_FALSE(exe.FindResource(MAKEINTRESOURCEA(0x7777), MAKEINTRESOURCEA(PACKAGE_PROGRAM), false, length));
    EXPECT_EQ(7u, length);
}

TEST_F(ExeFileTest, ReadingKeepsTheCallersPosition)
{
    std::unique_ptr<PEXEFILE> exe(Open(Write(SmallPE({CODE, DATA}))));
    ASSERT_TRUE(exe->GetFile().SeekTo(nullptr, 123, REPORT_SILENT));
    EXPECT_NE(0u, exe->FindSectionOffset(".s1"));
    EXPECT_TRUE(exe->RecomputeSizes());
    EXPECT_EQ(123u, exe->GetFile().GetPosition());
}

// Cut anywhere in the headers, the file is no PE file and every edit fails
// without touching it; cut inside the resources, nothing is found.
TEST_F(ExeFileTest, TruncatedImagesFailCleanly)
{
    const std::string program = PackageProgram();
    const HEADERS headers(program);
    for (DWORD cut : {DWORD(70), headers.optional + 50, headers.TableEnd() - 1}) {
        const std::string path = Write(program.substr(0, cut));
        {
            std::unique_ptr<PEXEFILE> exe(Open(path));
            EXPECT_FALSE(exe->IsPE()) << cut;
            EXPECT_EQ(0u, exe->FindSectionOffset(".text")) << cut;
            EXPECT_FALSE(exe->AddSection(".IWData", -1, 0, 1, 0, 0x40000040)) << cut;
            EXPECT_FALSE(exe->PadToFileAlignment()) << cut;
            DWORD base = 0x1000;
            EXPECT_FALSE(exe->UpdateDataSection(base)) << cut;
        }
        EXPECT_EQ(program.substr(0, cut), TEMPFOLDER::Read(path)) << cut;
    }

    char self[MAX_PATH];
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, self, MAX_PATH));
    const std::string test = TEMPFOLDER::Read(self);
    PEXEFILE whole(new IWSFILE(self, false, REPORT_SILENT), true);
    const DWORD rsrc = whole.FindSectionOffset(".rsrc");
    ASSERT_NE(0u, rsrc);
    for (DWORD inside : {DWORD(8), DWORD(40), DWORD(200)}) {
        std::unique_ptr<PEXEFILE> exe(Open(Write(test.substr(0, rsrc + inside))));
        DWORD length;
        EXPECT_FALSE(exe->FindResource(RT_RCDATA, MAKEINTRESOURCEA(PACKAGE_PROGRAM), false, length)) << inside;
    }
}

// An NE file with resource alignment 16: RCDATA 5 (32 bytes of 'r'), RCDATA
// "BLOB" (16 bytes of 'b') and the string block of ids 32 to 47, which holds
// "" (32), "Hello" (33) and "World" (34).
std::string SmallNE()
{
    const DWORD table = 128;
    std::string bytes(table, '\0');
    bytes[0] = 'M';
    bytes[1] = 'Z';
    PutDword(bytes, 60, 64);
    bytes[64] = 'N';
    bytes[65] = 'E';
    PutWord(bytes, 64 + 0x24, WORD(table - 64));
    const WORD tableWords[] = {4,
                               0x800A, 2, 0, 0,
                               0x10, 2, 0, 0x8005, 0, 0,
                               0x12, 1, 0, 0x38, 0, 0,
                               0x8006, 1, 0, 0,
                               0x13, 2, 0, 0x8003, 0, 0,
                               0};
    for (WORD word : tableWords)
        bytes += std::string{char(word), char(word >> 8)};
    bytes += "\4BLOB";
    bytes.resize(0x100, '\0');
    bytes += std::string(32, 'r') + std::string(16, 'b');
    bytes += std::string("\0\5Hello\5World", 13) + std::string(13, '\0');
    bytes.resize(0x150, '\0');
    return bytes;
}

TEST_F(ExeFileTest, NEResourcesAndStrings)
{
    std::unique_ptr<EXEFILE> exe(new EXEFILE(new IWSFILE(Write(SmallNE()).c_str(), false, REPORT_SILENT), true));
    ASSERT_EQ(EXE_KIND_NE, exe->GetKind());
    EXPECT_EQ(16u, exe->GetResourceAlignment());
    const struct {
        LPCSTR name;
        std::string data;
    } found[] = {{MAKEINTRESOURCEA(5), std::string(32, 'r')}, {"blob", std::string(16, 'b')}};
    for (const auto& c : found) {
        DWORD length = 0;
        ASSERT_TRUE(exe->FindResource(RT_RCDATA, c.name, false, length)) << c.data;
        std::string data(length, '\0');
        ASSERT_TRUE(exe->GetFile().Read(nullptr, &data[0], length, REPORT_SILENT));
        EXPECT_EQ(c.data, data);
    }
    DWORD length = 9;
    EXPECT_FALSE(exe->FindResource(RT_RCDATA, MAKEINTRESOURCEA(6), false, length));
    EXPECT_FALSE(exe->FindResource(RT_RCDATA, "BLOBS", false, length));
    EXPECT_EQ(9u, length);

    const struct {
        UINT id;
        bool found;
        const char* text;
    } strings[] = {{32, true, ""}, {33, true, "Hello"}, {34, true, "World"}, {47, true, ""}, {48, false, "-"}};
    ASSERT_TRUE(exe->GetFile().SeekTo(nullptr, 7, REPORT_SILENT));
    for (const auto& c : strings) {
        STR text("-");
        EXPECT_EQ(c.found, exe->ReadString(c.id, text)) << c.id;
        EXPECT_STREQ(c.text, LPCSTR(text)) << c.id;
    }
    EXPECT_EQ(7u, exe->GetFile().GetPosition());
}

// Cut inside the resource table or before the data, nothing is found.
TEST_F(ExeFileTest, TruncatedNEResourcesAreNotFound)
{
    for (DWORD cut : {DWORD(140), DWORD(0x110)}) {
        EXEFILE exe(new IWSFILE(Write(SmallNE().substr(0, cut)).c_str(), false, REPORT_SILENT), true);
        DWORD length;
        STR text;
        EXPECT_FALSE(exe.FindResource(RT_RCDATA, MAKEINTRESOURCEA(5), false, length)) << cut;
        EXPECT_FALSE(exe.ReadString(34, text)) << cut;
    }
}

}  // namespace

// The test program's own string table, read from its file: a string in the
// middle of its block, one that is missing, and one of a missing block.
TEST(PEStrings, ReadFromTheStringTable)
{
    char path[MAX_PATH];
    ASSERT_NE(0u, GetModuleFileNameA(nullptr, path, MAX_PATH));
    PEXEFILE exe(new IWSFILE(path, false, REPORT_SILENT), true);
    ASSERT_TRUE(exe.IsPE());
    STR text = "unchanged";
    ASSERT_TRUE(exe.ReadString(563, text));
    EXPECT_STREQ("You must supply a file name.", text);
    ASSERT_TRUE(exe.ReadString(550, text));
    EXPECT_STREQ("The contents of the file \"%s\" are corrupt.", text);
    text = "unchanged";
    EXPECT_FALSE(exe.ReadString(562, text));
    EXPECT_FALSE(exe.ReadString(60000, text));
    EXPECT_STREQ("unchanged", text);
}
