// Damaged packages in a check: each is marked failed with the message of a
// corrupt file, as a package that cannot be opened is, and adds nothing;
// sound, the same package gives a conflict.
#include "filepatch.h"
#include "tests/checker/checkfixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using fixtures::BYTEVEC;
using fixtures::FILEDESC;
using fixtures::InRoot;
using fixtures::LAYOUT;
using fixtures::PACKAGEBUILDER;
using fixtures::ROOT_WINDOWS;

using DamagedPackageCheckTest = CheckTest;

TEST_F(DamagedPackageCheckTest, DamagedPackageFailsWithItsMessage)
{
    // A package can be spoiled in two ways: build changes what the builder will write, and damage
    // alters bytes of the finished file. A step that is null is skipped.
    struct CASE {
        const char* what;
        std::function<void(PACKAGEBUILDER&)> build;
        std::function<void(const std::string&, const LAYOUT&)> damage;
    } cases[] = {
        {"record tree block CRC", nullptr,
         [](const std::string& path, const LAYOUT& layout) {
             // Overwrites four bytes inside the section, leaving the file's size and the rest of
             // the layout as they were. The offset comes from the layout that Build fills in, so
             // this can only run after the package is written.
             fixtures::PatchFileDword(path, layout.sections.at("Cmp_Recs").offset + 4, 0);
         }},
        {"record tree of directory length 0", [](PACKAGEBUILDER& p) { p.SetDirectoryLength("Cmp_Recs", 0); },
         nullptr},
        {"records that do not read", [](PACKAGEBUILDER& p) { p.SetSectionContent("Cmp_Recs", BYTEVEC{1, 0, 5}); },
         nullptr},
    };
    // Built once and loaded again in each round; only b.pkg is written anew.
    const std::string sound = BuildSimple("a", 10);
    for (const CASE& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the packages of the previous round before b.pkg is replaced under the same path.
        Doc().Clear();
        // A new recorder for each round, so the count of boxes below starts from zero.
        MSGRECORDER shown;
        PACKAGEBUILDER package;
        package.AddFile(InRoot(ROOT_WINDOWS, "App\\a.exe"), FILEDESC().Size(20));
        if (c.build)
            c.build(package);
        const std::string damaged = folder.Path("b.pkg");
        LAYOUT layout;
        ASSERT_TRUE(package.Build(damaged, &layout));
        if (c.damage)
            c.damage(damaged, layout);
        Load({sound, damaged});

        Start();

        // The digit after each name is its state: a is checked, b has failed. One bad package does
        // not stop the check of the other.
        EXPECT_EQ("a1 b3", States());
        // The order matters: first the error naming b.pkg, then the result of the check, which
        // finds nothing because a has no partner left.
        ASSERT_EQ(2u, shown.Boxes().size());
        EXPECT_NE(std::string::npos, shown.Boxes()[0].find("are corrupt")) << shown.Boxes()[0];
        EXPECT_NE(std::string::npos, shown.Boxes()[0].find("b.pkg")) << shown.Boxes()[0];
        EXPECT_EQ("No conflicts found", shown.Boxes()[1]);
        // The file of size 20 from b must not show up as a second place of a.exe.
        EXPECT_EQ((std::vector<std::string>{"a.exe  a:Windows\\App"}), Entries(Doc().GetProgramEntries()));
    }
}

TEST_F(DamagedPackageCheckTest, SoundPackageGivesTheConflict)
{
    // The same content as the damaged package has before it is spoiled. The conflict found here
    // shows that its absence above comes from the damage and not from the files chosen.
    PACKAGEBUILDER package;
    package.AddFile(InRoot(ROOT_WINDOWS, "App\\a.exe"), FILEDESC().Size(20));
    Load({BuildSimple("a", 10), Build("b", package)});

    Start();

    EXPECT_EQ("a1 b1", States());
    ASSERT_EQ(1u, boxes.Boxes().size());
    EXPECT_NE(std::string::npos, boxes.Boxes()[0].find("1 potential file conflict")) << boxes.Boxes()[0];
}

} // namespace
