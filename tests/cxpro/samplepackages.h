// A small set of packages with known conflicts of every kind, written with
// the product's own writer: what `tools/run.sh` checks when it is given no
// packages.
#ifndef TESTS_CXPRO_SAMPLEPACKAGES_H
#define TESTS_CXPRO_SAMPLEPACKAGES_H

#include <string>
#include <vector>

// Writes the samples into folder (which must exist); their paths, or none
// when one could not be written (its message was shown).
std::vector<std::string> WriteSamplePackages(const std::string& folder);

#endif
