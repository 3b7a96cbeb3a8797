// Writes the sample packages into the folder given and prints their paths,
// one a line.
// Usage: cxsamples FOLDER
#include "tests/cxpro/samplepackages.h"

#include <windows.h>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: cxsamples FOLDER\n");
        return 2;
    }
    CreateDirectoryA(argv[1], nullptr);
    const std::vector<std::string> paths = WriteSamplePackages(argv[1]);
    if (paths.empty()) {
        std::fprintf(stderr, "cannot write the samples into %s\n", argv[1]);
        return 1;
    }
    for (const std::string& path : paths)
        std::printf("%s\n", path.c_str());
    return 0;
}
