// A picture of the machine a test runs on, taken from outside the product:
// the whole registry as Wine's own regedit exports it (without the keys Wine
// itself changes as it runs) and the file tree below given folders with each
// file's size and a hash of its bytes, read with plain Windows calls. Two
// snapshots give their difference, so that a test can say "an install and
// its uninstall leave the machine as it was":
//
//   PREFIXSNAPSHOT before = PREFIXSNAPSHOT::Take();
//   ... install, uninstall ...
//   EXPECT_EQ("", PREFIXSNAPSHOT::Take().DifferenceFrom(before));
#ifndef TESTS_SUPPORT_PREFIXSNAPSHOT_H
#define TESTS_SUPPORT_PREFIXSNAPSHOT_H

#include <set>
#include <string>
#include <vector>

class PREFIXSNAPSHOT {
public:
    // The folders whose trees a snapshot takes by default: drive C:, where
    // Wine's own binaries (the system folders, whose hashing would cost
    // seconds) are listed by name and size alone.
    static std::vector<std::string> DefaultFolders();

    // The registry and the trees below folders (each "X:\\..." without a
    // trailing backslash). A failed export leaves a single entry saying so,
    // which no other snapshot has.
    static PREFIXSNAPSHOT Take(const std::vector<std::string>& folders = DefaultFolders());
    // The registry alone, or the trees below folders alone.
    static PREFIXSNAPSHOT TakeRegistry();
    static PREFIXSNAPSHOT TakeFiles(const std::vector<std::string>& folders);

    // Entries of this snapshot that earlier lacks ("+ ...") and entries of
    // earlier that this one lacks ("- ..."), one a line, sorted; "" when equal.
    std::string DifferenceFrom(const PREFIXSNAPSHOT& earlier) const;

    // Each entry: "reg KEY" for a key, "reg KEY | VALUE LINE" for a value as
    // regedit writes it, "dir PATH" for a folder, "file PATH SIZE HASH".
    const std::set<std::string>& Entries() const { return m_entries; }

private:
    void AddRegistry();
    void AddTree(const std::string& folder, bool hashes);

    std::set<std::string> m_entries;
};

#endif
