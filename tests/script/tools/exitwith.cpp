// A program that ends with the exit code given as its first word, after
// sleeping for the milliseconds given as its second (if any): what Run starts
// in the command layer's tests.
#include <windows.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc > 2)
        Sleep(static_cast<DWORD>(atoi(argv[2])));
    return argc > 1 ? atoi(argv[1]) : 0;
}
