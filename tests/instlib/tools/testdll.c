/* A DLL that is nothing but its resources, for the version checks. */
#include <windows.h>

int WINAPI TestDllIsLoaded(void) { return 1; }
