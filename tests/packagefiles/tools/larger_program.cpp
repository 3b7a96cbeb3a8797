// A package program larger than the one the tests head their files with:
// updating a file's program to this one must move the family data up.
#include <windows.h>

namespace {

// Kept by the linker because the program reads it.
volatile const char PADDING[96 * 1024] = {1};

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return PADDING[0] - 1;
}
