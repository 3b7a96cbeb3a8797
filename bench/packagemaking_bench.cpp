// Making packages, each time next to a floor measured in the same run:
// - a picture of a tree of 20,000 files against a plain FindFirstFile walk
//   of the tree that reads each file's attributes (target: 2 times);
// - comparing two pictures of the tree with 1% of its files changed into a
//   package against opening and walking the two pictures (target: 3 times);
// - repacking a 100 MB package with half its data removed against copying
//   the file (target: 1.5 times).
// Each time is the best of three runs.
// Usage: packagemaking_bench
#include "bench/besttime.h"
#include "packagefiles/cmpdesc.h"
#include "packagefiles/cmprec.h"
#include "packagefiles/cmpwalk.h"
#include "packagefiles/iwfile.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;
const int RUNS = 3;
const int FOLDERS = 100;
// ChangeOnePercent steps by 100 within a folder, so 200 files give two changed ones per folder:
// 200 of 20,000, which is the 1%. Another value here can shift that share.
const int FILES_PER_FOLDER = 200;

template <class WORK> double BestOf(WORK work)
{
    return BestSeconds(RUNS, work);
}

// Closing counts towards the result because buffered bytes may reach the disk only then. An
// existing file is emptied first, so MakeTree also resets a tree that is already there.
bool WriteBytes(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    return file && std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fclose(file) == 0;
}

std::string FilePath(const std::string& tree, int folder, int file)
{
    return tree + "\\d" + std::to_string(folder) + "\\f" + std::to_string(file) + ".txt";
}

bool MakeTree(const std::string& tree)
{
    CreateDirectoryA(tree.c_str(), nullptr);
    for (int folder = 0; folder < FOLDERS; ++folder) {
        CreateDirectoryA((tree + "\\d" + std::to_string(folder)).c_str(), nullptr);
        for (int file = 0; file < FILES_PER_FOLDER; ++file) {
            if (!WriteBytes(FilePath(tree, folder, file), "file " + std::to_string(file)))
                return false;
        }
    }
    return true;
}

// Every hundredth file grows.
bool ChangeOnePercent(const std::string& tree)
{
    for (int folder = 0; folder < FOLDERS; ++folder) {
        for (int file = 0; file < FILES_PER_FOLDER; file += 100) {
            // The new text is longer than the old one: "file 100" has 8 bytes, "changed file 100"
            // has 16. The change therefore shows in the file's size too.
            if (!WriteBytes(FilePath(tree, folder, file), "changed file " + std::to_string(file)))
                return false;
        }
    }
    return true;
}

// Adds to entries without clearing it, so the caller sets it to 0. Files and folders below the
// given folder count, the folder itself does not.
void Walk(const std::string& folder, DWORD& entries)
{
    WIN32_FIND_DATAA entry;
    const HANDLE search = FindFirstFileA((folder + "\\*.*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::string name = entry.cFileName;
        // Following these two would recurse without end. In a do-while loop, continue still runs
        // the condition, so the search moves on.
        if (name == "." || name == "..")
            continue;
        entries += entry.dwFileAttributes != INVALID_FILE_ATTRIBUTES;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            Walk(folder + "\\" + name, entries);
    } while (FindNextFileA(search, &entry));
    FindClose(search);
}

std::unique_ptr<IWFILE> OpenFamilyFile(const std::string& path, int mode)
{
    // The result code is dropped; callers see a failure as a null pointer.
    int result = 0;
    return std::unique_ptr<IWFILE>(
        OpenIWFile(nullptr, path.c_str(), mode, REPORT_SILENT, result, nullptr, false, IWKIND_PACKAGE));
}

bool TakePictureInto(const std::string& path, const std::string& tree)
{
    CMPDESCS options;
    // One description covers the whole tree, and both pictures are taken with the same options, so
    // the comparison sees only what changed in the tree.
    options.InsertSorted(
        std::unique_ptr<LEITEM>(new CMPDESC(tree.c_str(), "", true, true, CMPDESC_ALL_SYSTEMS, false, true)));
    std::unique_ptr<IWFILE> picture = OpenFamilyFile(path, IWMODE_CREATE);
    return picture && picture->TakePicture(nullptr, options, nullptr, nullptr);
}

// Gives -1 when the file does not open. The caller asks for more than 0, so an empty picture fails
// the run as well.
int CountRecords(const std::string& path)
{
    std::unique_ptr<IWFILE> file = OpenFamilyFile(path, IWMODE_READ);
    if (!file)
        return -1;
    int count = 0;
    CMPRECITER walk(file->GetRecordTree(), WALK_EVERYTHING | WALK_FULL_PATH);
    while (walk.Next())
        count += walk.GetFullPath().GetLength() > 0;
    return count;
}

// The same seed gives the same bytes; the caller passes 1 to 100 so that the records differ.
std::string Noise(size_t n, DWORD seed)
{
    std::string bytes(n, '\0');
    for (char& b : bytes) {
        seed = seed * 1103515245 + 12345;
        b = char(seed >> 16);
    }
    return bytes;
}

// 100 records of 1 MB each that no compressor shrinks; then the even ones
// are removed again.
bool MakeHalfEmptyPackage(const std::string& path)
{
    std::unique_ptr<IWFILE> file = OpenFamilyFile(path, IWMODE_CREATE);
    if (!file)
        return false;
    CMPREC* folder = file->GetRecordTree()->EnsureFolderPath("Windows", false);
    for (int i = 0; i < 100; ++i) {
        const std::string name = "r" + std::to_string(i) + ".bin";
        CMPREC* record = folder->AddChild(new CMPREC(name.c_str(), nullptr, -1, 0, CMPREC_FILE, 0), false);
        GMEM data;
        const std::string bytes = Noise(1048576, DWORD(i + 1));
        // The null test must stay first, since the record is dereferenced in the last part of the
        // condition.
        if (!record || !data.Write(bytes.data(), DWORD(bytes.size()))
            || !file->StoreRecordData(nullptr, *record, CMPREC_FILE, data, nullptr))
            return false;
    }
    // Saved with all 100 records first, so that the removal below works on a package that has
    // really held them.
    if (!file->Save(nullptr, IWSAVE_TRIM, nullptr))
        return false;
    // Removes r0, r2 up to r98: 50 records, or 52,428,800 of the 104,857,600 bytes.
    for (int i = 0; i < 100; i += 2)
        file->RemovePath(("Windows\\r" + std::to_string(i) + ".bin").c_str(), true, false);
    return file->Save(nullptr, IWSAVE_PLAIN, nullptr);
}

void Row(const char* what, double time, double floor, double target, bool& met)
{
    const double ratio = floor > 0 ? time / floor : 0;
    // A failed run comes in as a negative time, whose ratio would lie below any target, so the
    // sign is tested separately. A floor of 0 or less fails too. One bad row clears met for good.
    const bool ok = time >= 0 && floor > 0 && ratio <= target;
    met = met && ok;
    std::printf("%-8s %9.3f %9.3f %7.2f %7.2f  %s\n", what, time, floor, ratio, target, ok ? "ok" : "ABOVE");
}

} // namespace

int main()
{
    char temp[MAX_PATH] = "";
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + "packagemaking_bench";
    const std::string tree = folder + "\\tree";
    CreateDirectoryA(folder.c_str(), nullptr);
    if (!MakeTree(tree)) {
        std::printf("the tree cannot be written\n");
        return 1;
    }
    bool met = true;
    std::printf("work        time s   floor s   ratio  target\n");

    DWORD entries = 0;
    const double walk = BestOf([&] {
        entries = 0;
        Walk(tree, entries);
        // 100 folders with 200 files each make 20,100 entries; any other count means the walk
        // missed something and its time is no floor.
        return entries == DWORD(FOLDERS * (FILES_PER_FOLDER + 1));
    });
    const std::string before = folder + "\\before.exe";
    // Must run before ChangeOnePercent; the picture left by the last run is the older side of the
    // comparison.
    const double picture = BestOf([&] { return TakePictureInto(before, tree); });
    Row("picture", picture, walk, 2.0, met);

    const std::string after = folder + "\\after.exe";
    const std::string package = folder + "\\package.exe";
    const bool changed = ChangeOnePercent(tree) && TakePictureInto(after, tree);
    // The floor opens both pictures inside the timed work, as the comparison does.
    const double read = BestOf([&] { return CountRecords(before) > 0 && CountRecords(after) > 0; });
    const double compare = BestOf([&] {
        std::unique_ptr<IWFILE> older = OpenFamilyFile(before, IWMODE_READ);
        std::unique_ptr<IWFILE> newer = OpenFamilyFile(after, IWMODE_READ);
        std::unique_ptr<IWFILE> made = OpenFamilyFile(package, IWMODE_CREATE);
        // A failed change or second picture fails the comparison here instead of timing it on
        // wrong input. The two pictures are only lent to FindChanges; the pointers above still own
        // them.
        return changed && older && newer && made
            && made->FindChanges(nullptr, *older, newer.get(), nullptr, nullptr, true, true, false);
    });
    Row("compare", compare, read, 3.0, met);

    const std::string full = folder + "\\full.exe";
    const std::string work = folder + "\\work.exe";
    const std::string copy = folder + "\\copy.exe";
    const bool made = MakeHalfEmptyPackage(full);
    const double copying = BestOf([&] { return made && CopyFileA(full.c_str(), copy.c_str(), FALSE); });
    // Timed by hand instead of through BestOf, because each run needs a fresh copy of the full
    // package and the copying must not count. The large start value gives way to the first run's
    // time.
    double repack = 1e9;
    for (int run = 0; made && run < RUNS; ++run) {
        std::unique_ptr<IWFILE> file;
        if (CopyFileA(full.c_str(), work.c_str(), FALSE))
            file = OpenFamilyFile(work, IWMODE_WRITE);
        // The clock starts once the copy is made and opened, so only Repack is measured.
        const Clock::time_point start = Clock::now();
        if (!file || !file->Repack(nullptr, nullptr)) {
            // One failed run spoils the whole row, even after good ones.
            repack = -1;
            break;
        }
        repack = std::min(repack, std::chrono::duration<double>(Clock::now() - start).count());
    }
    // Without a package the loop never runs and repack still holds its start value, so -1 is
    // passed to mark the failure.
    Row("repack", made ? repack : -1, copying, 1.5, met);

    // The package files were closed as their owners went out of scope, which Windows needs before
    // it deletes them.
    for (const std::string& path : {before, after, package, full, work, copy})
        DeleteFileA(path.c_str());
    return met ? 0 : 1;
}
