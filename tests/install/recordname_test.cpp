// A record name that would lead out of its root is refused.
#include "install/recordname.h"

#include <gtest/gtest.h>

TEST(RecordNameTest, OnlyNamesBelowTheRootPass)
{
    // A part that is exactly ".." fails with either kind of slash, while "..tool" or "..." is an
    // ordinary name. A colon or a leading slash fails too; the empty name stands for the root
    // itself and passes.
    const struct {
        const char* name;
        bool below;
    } cases[] = {
        {"", true},
        {"Tool\\tool.exe", true},
        {"Tool\\..tool\\a..b\\...", true},
        {"..", false},
        {"Tool\\..\\..\\win.ini", false},
        {"Tool/../x", false},
        {"Tool\\..", false},
        {"C:\\Windows\\win.ini", false},
        {"C:win.ini", false},
        {"Tool\\file.txt:stream", false},
        {"\\Windows\\win.ini", false},
        {"/etc", false},
        {"\\\\server\\share\\x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.below, IsNameBelowRoot(c.name)) << c.name;
}
