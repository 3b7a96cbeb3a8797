// CreatePackage and CreateSIF: new packages and self-installing files, one
// for each name given, each written beside its target and put in place only
// when complete.
#ifndef SCRIPT_CREATECMDS_H
#define SCRIPT_CREATECMDS_H

#include "script/scriptcmds.h"

// Makes a file for each argument in order, stopping at the first that fails.
class CX_CREATEFILE : public CX_FILELIST {
public:
    explicit CX_CREATEFILE(int id) : CX_FILELIST(id) {}
    bool CheckArguments() override { return CX_FILELIST::CheckArguments() && !empty(); }
    int Execute(CMDOWNER* owner, SCRIPTCONTEXT& context) override;
    // Makes the file of name; a result code.
    virtual int CreateFile(CMDOWNER* owner, const STR& name, SCRIPTCONTEXT& context) = 0;
};

// CreatePackage PACKAGE...: a new empty package. An existing file is
// replaced only with OverwriteFiles on (5 otherwise); 9 when the package
// cannot be made.
class CX_CREATEPACKAGE : public CX_CREATEFILE {
public:
    CX_CREATEPACKAGE() : CX_CREATEFILE(69) {}
    int CreateFile(CMDOWNER* owner, const STR& name, SCRIPTCONTEXT& context) override;
};

// CreateSIF NAME...: a self-installing file named after NAME with the
// extension EXE, or "NAME (2).EXE" and so on up to "(1000)" when that exists.
// It carries the package NAME when that is a family file, else it is empty.
// 9 when no name is free or the file cannot be made.
class CX_CREATESIF : public CX_CREATEFILE {
public:
    CX_CREATESIF() : CX_CREATEFILE(54) {}
    int CreateFile(CMDOWNER* owner, const STR& name, SCRIPTCONTEXT& context) override;
};

// The first of "BASE.EXE", "BASE (2).EXE" ... "BASE (1000).EXE" that does
// not exist, BASE being name without its extension; false when all do.
bool FindSelfInstallingName(LPCSTR name, STR& candidate);

#endif
