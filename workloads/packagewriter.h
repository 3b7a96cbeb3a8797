// Records and registry values put into a package with the product's own
// writer: the benchmarks and the sample packages build their files this way,
// so that what they check is what the product itself writes.
#ifndef WORKLOADS_PACKAGEWRITER_H
#define WORKLOADS_PACKAGEWRITER_H

#include "foundation/version.h"

#include <windows.h>

#include <functional>
#include <string>

class CMPREC;
class IWFILE;
class REGHIERKEY;

// Creates the package path, lets fill put its records and registry values
// into it and writes it whole. False (a message shown) when it could not be
// created or written.
bool WritePackageFile(const std::string& path, const std::function<void(IWFILE&)>& fill);

// A file record name of size, version and last-write time in folder (a path
// below the record tree's top, led by a root's name such as "System").
void AddFileRecord(CMPREC& top, const std::string& folder, const std::string& name, DWORD size, const VERSION& version,
                   const FILETIME& time);
// A record of the deletion set: the package deletes folder\name, last
// written at time.
void AddDeletedFileRecord(CMPREC& top, const std::string& folder, const std::string& name, const FILETIME& time);
// A REG_SZ value name of key (a path below the tree's root) holding data.
void AddTextValue(REGHIERKEY& tree, const std::string& key, const std::string& name, const std::string& data);

#endif
