// What the tests that play scripts through the command client in a
// throwaway prefix share: the build's programs as the prefix names them, and
// a script played from a folder with the client's outcome.
#ifndef TESTS_SCRIPT_CLIENT_CLIENTPLAY_H
#define TESTS_SCRIPT_CLIENT_CLIENTPLAY_H

#include <windows.h>

#include <string>

namespace clientplay {

// How long one run of the client or of a program it made may take.
const DWORD RUN_MS = 240000;

// A path of the build folder as the prefix sees it: the build folder is
// drive Y:.
std::string BuildPath(const std::string& path);

// Where the package road leaves the package it made, for the apply road to
// take up in a prefix of its own.
std::string RoadPackagePath();

void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Writes script as folder\name and plays it through the client started in
// folder; waits for the run to end, fails the test when an error box shows,
// and closes the client. Its exit code (the run's result), 0xFFFFFFFF when
// it did not start or show its window.
DWORD PlayScript(const std::string& folder, const std::string& name, const std::string& script);

} // namespace clientplay

#endif
