/*
 * Builds repeatable package files for timing runs and expands them again in memory as a measure of
 * the least work a reader must do. Writing fills the record tree and two registry trees of a newly
 * created file, then saves them in one call. Expanding walks the directory's sections first and
 * the data blocks after, passing both through one reused stream and one running CRC. The index
 * alone seeds the random draws, so the same index and shape give the same contents.
 */
#include "bench/benchpackages.h"

#include "foundation/crc32.h"
#include "foundation/gmem.h"
#include "packagefiles/blockchain.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmproots.h"
#include "packagefiles/dirsection.h"
#include "packagefiles/fblocks.h"
#include "packagefiles/iwfile.h"
#include "packagefiles/newiwfile.h"
#include "packagefiles/reghierkey.h"
#include "workloads/packagewriter.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <random>

namespace {

// Own files and values are dealt round these in turn: with the standard shape, 1,700 files make 85
// a folder and 1,400 values make 35 a key.
const int SUBFOLDERS = 20;
const int SUBKEYS = 40;

// Only the low half varies, so two different arguments give times a few 100 ns ticks apart,
// unequal all the same.
FILETIME Time(DWORD low)
{
    return FILETIME{low, 0x01C10000};
}

DWORD CrcOf(const GMEM& stream, DWORD crc)
{
    // An empty stream leaves crc as it was, and DataAt is not asked for a first byte that isn't
    // there.
    return stream.GetSize() ? Crc32Update(stream.DataAt(0), stream.GetSize(), crc) : crc;
}

// Expands the data block at index of the file's block table into stream;
// false when it cannot be read.
bool ExpandBlock(NEWIWFILE& file, FBLOCKS& blocks, LONG index, GMEM& stream)
{
    stream.Free();
    const DWORD offset = blocks.GetBlockOffset(index, false);
    DWORD written = 0;
    // The order matters: the offset is tested before it is used, and the seek places the file
    // where decompression starts reading.
    return offset != NO_BLOCK_OFFSET && file.SeekTo(nullptr, offset, REPORT_SILENT) &&
           DecompressBlocks(nullptr, file, stream, nullptr, NO_BLOCK_LIMIT, written, blocks[index].used);
}

}  // namespace

std::string Text(const char* format, int a, int b)
{
    char text[128];
    // Results over 127 characters are cut. A format with a single %d ignores b.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Package index: its own program folder, program files and keys, and a share
// of the system DLLs, SharedDLLs counts and class keys that others carry too,
// in versions and data that sometimes differ.
bool WritePackage(const std::string& path, int index, const PACKAGESHAPE& shape)
{
    int result = 0;
    std::unique_ptr<IWFILE> file(
        OpenIWFile(nullptr, path.c_str(), IWMODE_CREATE, REPORT_SHOW, result, nullptr, false, IWKIND_PACKAGE));
    if (!file)
        return false;
    std::mt19937 random(index + 1);
    CMPREC& top = *file->GetRecordTree();
    const std::string own = Text("Windows\\Program%d", index);
    // The shared records count towards fileRecords, which must therefore be at least
    // sharedPerPackage.
    for (int i = 0; i < shape.fileRecords - shape.sharedPerPackage; ++i) {
        const char* extension = i % 4 == 0 ? "exe" : i % 4 == 1 ? "dll" : i % 4 == 2 ? "ocx" : "txt";
        AddFileRecord(top, own + Text("\\Part%d", i % SUBFOLDERS), Text("p%dfile%d.", index, i) + extension,
                      1000 + i, VERSION(0x10000, DWORD(i)), Time(DWORD(index)));
    }
    REGHIERKEY& machine = *file->GetRegistryTree(nullptr, ROOT_REGISTRY_MACHINE, true, nullptr, true);
    REGHIERKEY& classes = *file->GetRegistryTree(nullptr, ROOT_REGISTRY_CLASSES, true, nullptr, true);
    for (int i = 0; i < shape.sharedPerPackage; ++i) {
        // Draws are independent, so a number can come up twice in one package.
        const int shared = int(random() % unsigned(shape.sharedPool));
        const int flavour = int(random() % 3);
        AddFileRecord(top, "System", Text("shared%d.dll", shared), 5000 + shared, VERSION(0x50000, DWORD(flavour)),
                      Time(DWORD(flavour)));
        // The count follows the flavour: flavour 2 gives version part 2, time 2 and count 3.
        AddTextValue(machine, "Software\\Microsoft\\Windows\\CurrentVersion\\SharedDLLs",
                     Text("C:\\Windows\\System\\shared%d.dll", shared), Text("%d", flavour + 1));
    }
    // Shared values are added twice, here above and as class keys below: 2000 - 2 * 300 leaves
    // 1,400 own values.
    for (int i = 0; i < shape.registryValues - 2 * shape.sharedPerPackage; ++i)
        AddTextValue(machine, Text("Software\\Vendor%d\\Product\\Key%d", index, i % SUBKEYS), Text("Value%d", i),
                     Text("data %d of %d", i, index));
    for (int i = 0; i < shape.sharedPerPackage; ++i) {
        // Fresh draws, so the class keys need not match the shared files above; their data depends
        // on the number alone and agrees between packages.
        const int shared = int(random() % unsigned(shape.sharedPool));
        AddTextValue(classes, Text("CLSID\\{%08d-0000-0000-0000-000000000000}\\InprocServer32", shared), "",
                     Text("C:\\Windows\\System\\shared%d.dll", shared));
    }
    return file->WriteFile(nullptr, nullptr);
}

double ExpandPackage(const std::string& path, DWORD& crc)
{
    int result = 0;
    std::unique_ptr<IWFILE> opened(
        OpenIWFile(nullptr, path.c_str(), IWMODE_READ, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
    // A failed open also ends as null here, so one test covers both cases.
    NEWIWFILE* file = dynamic_cast<NEWIWFILE*>(opened.get());
    if (!file)
        return 0;
    double expanded = 0;
    GMEM stream;
    INFORECS& sections = file->GetDirectory();
    for (unsigned i = 0; i < sections.size(); ++i) {
        if (!file->ReadSection(nullptr, sections.GetAt(i)->GetName(), stream, nullptr))
            continue;
        crc = CrcOf(stream, crc);
        expanded += stream.GetSize();
    }
    FBLOCKS* blocks = file->GetBlockList();
    for (LONG index = 0; blocks && index < LONG(blocks->size()); ++index) {
        if ((*blocks)[index].used == 0)
            continue;
        // A failed block discards the total, but crc keeps what was added before it.
        if (!ExpandBlock(*file, *blocks, index, stream))
            return 0;
        crc = CrcOf(stream, crc);
        expanded += stream.GetSize();
    }
    return expanded;
}
