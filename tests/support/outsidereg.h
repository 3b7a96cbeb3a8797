// Reads the registry of the machine a test runs on from outside the
// product, with Wine's own reg.exe ("reg query KEY /s"), so that what the
// product wrote is judged by a tool that shares none of its code.
#ifndef TESTS_SUPPORT_OUTSIDEREG_H
#define TESTS_SUPPORT_OUTSIDEREG_H

#include <map>
#include <string>

// Every value below key (a full path such as "HKCU\\Software\\X") and every
// key, as reg.exe lists them: "SUBPATH|NAME" -> "TYPE DATA" for values
// ("(Default)" for the unnamed one), "SUBPATH" -> "key" for keys; SUBPATH
// is the path below key ("" for key itself). Empty when key is missing.
std::map<std::string, std::string> QueryRegistryFromOutside(const std::string& key);

// Runs commandLine (a program of the machine, such as "sc.exe query X")
// through cmd.exe, which sends its output into a file; what it wrote.
std::string RunOutsideCommand(const std::string& commandLine);

// The map as lines "entry = text", sorted, for messages and comparisons.
std::string RegistryText(const std::map<std::string, std::string>& entries);

#endif
