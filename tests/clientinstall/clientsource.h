// The folder the client install tests install from: the fixture service
// program as the client program and both service binaries, the fixture
// library as the shell extension, and small text files as the rules and
// help files. The optional "IWClient.cnt" is left out.
#ifndef TESTS_CLIENTINSTALL_CLIENTSOURCE_H
#define TESTS_CLIENTINSTALL_CLIENTSOURCE_H

#include <string>

extern const char CLIENT_SOURCE[]; // "C:\\ClientSource"

// Makes the folder afresh.
void MakeClientSource();
// Deletes the folder and its files.
void RemoveClientSource();
// A file at the family's default log path; its path.
std::string MakeFamilyLog();
// The fixture file name beside the test program.
std::string FixturePath(const char* name);

#endif
