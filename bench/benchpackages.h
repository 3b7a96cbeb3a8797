// The packages the benchmarks check, written by the product's own writer:
// each with its file records and registry values, its own program folder and
// keys, and a share of system DLLs, SharedDLLs counts and class keys that
// other packages carry too, in versions and data that sometimes differ.
#ifndef BENCH_BENCHPACKAGES_H
#define BENCH_BENCHPACKAGES_H

#include <windows.h>

#include <string>

// What one package holds. Each package takes sharedPerPackage of the
// pool's shared file names and as many values of the shared keys.
struct PACKAGESHAPE {
    int fileRecords;
    int registryValues;
    int sharedPool;
    int sharedPerPackage;
};

// 2,000 file records and 2,000 registry values.
const PACKAGESHAPE STANDARD_PACKAGE = {2000, 2000, 1000, 300};

// format with the numbers a and b.
std::string Text(const char* format, int a, int b = 0);
// Writes package number index of shape at path; false when it could not be
// written.
bool WritePackage(const std::string& path, int index, const PACKAGESHAPE& shape = STANDARD_PACKAGE);
// Opens the package as the check does (which expands its sections to verify
// them and keeps what it expanded), then takes every section and expands
// every used data block into memory, adding a CRC-32 of the expanded bytes
// to crc: each section and block is read and expanded once. The bytes
// expanded, 0 when the package cannot be read whole.
double ExpandPackage(const std::string& path, DWORD& crc);

#endif
