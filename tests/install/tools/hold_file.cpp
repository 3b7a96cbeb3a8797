// Test-only: holds a file in use for a test. "hold_file DLL" loads the DLL;
// "hold_file /open FILE" opens the file without sharing. Then it signals the
// event named "IwHoldFileReady" and waits until the test ends the process.
#include <windows.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    const bool open = argc == 3 && strcmp(argv[1], "/open") == 0;
    if (argc != 2 && !open) {
        fprintf(stderr, "usage: hold_file DLL | hold_file /open FILE\n");
        return 2;
    }
    const bool held = open
        ? CreateFileA(argv[2], GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr) != INVALID_HANDLE_VALUE
        : LoadLibraryA(argv[1]) != nullptr;
    if (!held)
        return 1;
    HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, "IwHoldFileReady");
    if (!ready || !SetEvent(ready))
        return 1;
    Sleep(INFINITE);
    return 0;
}
