// The GoogleTest main of the test programs that change the machine. They run
// only in a throwaway Wine prefix (tests/support/throwaway-prefix.sh), never
// in the build's prefix or on a real system, and nothing in them restarts
// the machine: the restarter records the request and refuses it. A message
// box that no test records fails the test and is answered with Cancel at
// once: under a display a real box would wait for a click that never comes.
#include "foundation/msgbox.h"
#include "foundation/restart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

BOOL RefusingRestarter(UINT flags)
{
    fprintf(stderr, "a test asked to restart the machine (flags %#x); refused\n", flags);
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}

int UnexpectedBox(HWND, LPCSTR text, LPCSTR, UINT)
{
    ADD_FAILURE() << "a message box no test expected: " << (text ? text : "");
    return IDCANCEL;
}

}  // namespace

int main(int argc, char** argv)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    testing::InitGoogleTest(&argc, argv);
    const char* throwaway = getenv("IW_THROWAWAY_PREFIX");
    if (!throwaway || strcmp(throwaway, "1") != 0) {
        fprintf(stderr, "These tests change the machine: run them through "
                        "tests/support/throwaway-prefix.sh.\n");
        return 2;
    }
    SetRestarter(&RefusingRestarter);
    SetMessageBoxSink(&UnexpectedBox);
    return RUN_ALL_TESTS();
}
