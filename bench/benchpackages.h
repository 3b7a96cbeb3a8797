// The packages the benchmarks check, written by the product's own writer:
// each with FILE_RECORDS file records and REGISTRY_VALUES registry values,
// its own program folder and keys, and a share of system DLLs, SharedDLLs
// counts and class keys that other packages carry too, in versions and
// data that sometimes differ.
#ifndef BENCH_BENCHPACKAGES_H
#define BENCH_BENCHPACKAGES_H

#include <string>

const int FILE_RECORDS = 2000;
const int REGISTRY_VALUES = 2000;

// format with the numbers a and b.
std::string Text(const char* format, int a, int b = 0);
// Writes package number index at path; false when it could not be written.
bool WritePackage(const std::string& path, int index);

#endif
