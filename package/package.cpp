// The package program: the executable head of every self-installing family
// file. Started on its own it shows nothing and ends at once; the family
// data that follow it are read by the installer, not by this program.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    return 0;
}
